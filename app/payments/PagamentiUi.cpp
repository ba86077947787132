// Shared pieces of the due-date dialogs.
#include "PagamentiUi.h"

#include <cstring>

namespace orv::payments {

std::string Testo(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

}  // namespace orv::payments
