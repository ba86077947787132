// Program-wide globals the shell owns: versions, colours, month names,
// folders, and the company header (identity, decimals, rounding steps,
// edit types, print pictures) loaded from the company record.
#pragma once

#include <cstdint>
#include <string>

// Versions, folders, rounding steps, sales-price decimals and the nation
// of the company are the record layer's globals.
#include "DataGlobals.h"

class QColor;
class QImage;

// Colours of the fields that do not have the focus (the others are the
// controls' shared colours).
extern QColor gColoreCampo;
extern QColor gColoreCampoTesto;

extern std::string gNomiMesi[12];    // "Gennaio" ... "Dicembre"

// Company header, from the company record "D  1".
extern std::string gRagioneSocialeAzienda;  // "*****" before the first company
extern std::string gIndirizzoAzienda;
extern std::string gComuneAzienda;
extern std::string gPartitaIVAAzienda;
extern std::string gProvinciaAzienda;
extern std::string gCapAzienda;
extern std::string gCodiceFiscaleAzienda;
extern std::string gTelefonoAzienda;
extern std::string gEmailAzienda;
extern std::string gRegimeFiscaleAzienda;
extern int gDecimaliPrezziAcq;
extern int gDecimaliTotaliAcq;
extern std::string gFmtPrezziAcq;  // "Real %d" edit types, "Real 2" at start
extern std::string gFmtTotaliAcq;
extern std::string gFmtPrezziVen;
extern std::string gFmtTotaliVen;

// Print pictures of the company folder.
QImage& ImgIntestazione();
QImage& ImgSfondo();
QImage& ImgPiedePagina();

namespace orvshell {

// Sets versions, colours, month names and folders as start-up does.
// Returns false when the versions are missing (both must be non-zero).
bool InitProgramGlobals();

// Fills the company globals and the four edit types from a 1024-byte
// company record (cp1252 text converted to UTF-8).
void ApplyCompanyRecord(const unsigned char* record);

// Empties the three print pictures and loads those present in the folder.
void LoadPrintPictures(const std::string& companyFolder);

// Record text of at most width bytes, up to the first zero byte, as UTF-8.
std::string FieldText(const unsigned char* p, size_t width);
// UTF-8 text into a fixed-width cp1252 field, zero padded.
void SetFieldText(unsigned char* p, size_t width, const std::string& text);

}  // namespace orvshell
