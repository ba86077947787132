// Shared pieces of the report dialogs.
#include "RiepiloghiUi.h"

#include <cstring>
#include <strings.h>

#include "Choosers.h"
#include "CommonDocumenti.h"
#include "CommonRoutines.h"
#include "FileChoosers.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "SpreadsheetXml.h"
#include "ZEFUtil.h"

namespace orv::invoicing {

// Thin wrappers that fix the argument order and defaults with which report dialogs format amounts
// and dates and write to a spreadsheet.
std::string Importo(double v, int decimali, int larghezza) { return FormatNumberStr(v, larghezza, decimali, 0); }

std::string ImportoStampa(double v, int decimali, int larghezza) {
  std::string s = Importo(v, decimali, larghezza);
  // An amount that is entirely blank, as zero is, has no first non-blank character, so the whole
  // string is erased and the result is empty.
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

std::string DataNumero(double data, int32_t numero) {
  // The date is padded or cut to ten characters, so numbers start at the eleventh place after one
  // blank.
  return win::Format("%-10.10s %s", gUtil.Format10D(data).c_str(), TestoNumeroSerie(numero).c_str());
}

bool ChiediFileXml(QWidget* owner, const char* nomePredefinito, std::string* path) {
  return ChooseExportFile(owner, "File XML per Excel (*.XML)|*..xml||", "xml", nomePredefinito ? nomePredefinito : "",
                          path);
}

int CellaData(CSpreadsheetXml& x, double data, const char* style) { return x.AddCellProgramDate(data, style); }

}  // namespace orv::invoicing
