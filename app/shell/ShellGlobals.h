// Program-wide globals the shell owns: month names, the current article,
// the print pictures of the company folder, and the start-up of versions,
// colours and folders. The company header is the record layer's
// (DataGlobals.h), the colours the controls' (UiGlobals.h).
#pragma once

#include <cstdint>
#include <string>

#include "DataGlobals.h"

class QImage;

extern std::string gNomiMesi[12];    // "Gennaio" ... "Dicembre"
extern unsigned char gArticoloCorrente[1024];

// Print pictures of the company folder.
QImage& ImgIntestazione();
QImage& ImgSfondo();
QImage& ImgPiedePagina();

namespace orvshell {

// Sets versions, colours, month names and folders as start-up does.
// Returns false when the versions are missing (both must be non-zero).
bool InitProgramGlobals();

// Empties the three print pictures and loads those present in the folder.
void LoadPrintPictures(const std::string& companyFolder);

// Record text of at most width bytes, up to the first zero byte.
std::string FieldText(const unsigned char* p, size_t width);
// Text into a fixed-width field, zero padded.
void SetFieldText(unsigned char* p, size_t width, const std::string& text);

}  // namespace orvshell
