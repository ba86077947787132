// Shared pieces of the report dialogs.
#include "RiepiloghiUi.h"

#include <cstring>
#include <strings.h>

#include "Choosers.h"
#include "CommonDocumenti.h"
#include "CommonRoutines.h"
#include "FileChoosers.h"
#include "Format.h"
#include "SpreadsheetXml.h"
#include "ZEFUtil.h"

namespace orv::invoicing {

std::string Importo(double v, int decimali, int larghezza) { return FormatNumberStr(v, larghezza, decimali, 0); }

std::string ImportoStampa(double v, int decimali, int larghezza) {
  std::string s = Importo(v, decimali, larghezza);
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

std::string DataNumero(double data, int32_t numero) {
  int32_t n = 0;
  char serie[3] = {' ', ' ', 0};
  CCommonDocumenti().DecodificaNumSerie(numero, &n, serie);
  return win::Format("%-10.10s %-2.2s %ld", gUtil.Format10D(data).c_str(), serie, static_cast<long>(n));
}

bool ChiediFileXml(QWidget* owner, const char* nomePredefinito, std::string* path) {
  return ChooseExportFile(owner, "File XML per Excel (*.XML)|*..xml||", "xml", nomePredefinito ? nomePredefinito : "",
                          path);
}

int CellaData(CSpreadsheetXml& x, double data, const char* style) { return x.AddCellProgramDate(data, style); }

}  // namespace orv::invoicing
