// Program-wide globals the shell owns: month names, the current article,
// and the start-up of versions, colours and folders. The company header
// and its print pictures are the record layer's (DataGlobals.h,
// PrintPictures.h), the colours the controls' (UiGlobals.h).
#pragma once

#include <cstdint>
#include <string>

#include "DataGlobals.h"
#include "PrintPictures.h"

extern std::string gNomiMesi[12];  // "Gennaio" ... "Dicembre"

namespace orv::shell {

// Sets versions, colours, month names and folders as start-up does.
// Returns false when the versions are missing (both must be non-zero).
bool InitProgramGlobals();

// Record text of at most width bytes, up to the first zero byte.
std::string FieldText(const unsigned char* p, size_t width);
// Text into a fixed-width field, zero padded.
void SetFieldText(unsigned char* p, size_t width, const std::string& text);

}  // namespace orv::shell
