// The creation of the next fiscal year of the company in use: a new year
// folder receives a copy of every data file of the current year, the
// accounting movements (and on request the documents and the stock
// movements, these with the articles' movement totals) emptied, then the
// totals reset runs on the new year. The program stays on the current
// year.
#pragma once

#include <string>

#include "ArchiviDitta.h"
#include "DataSource.h"
#include "Dialog.h"

namespace orv::shell {

// Copies every "*.btr" file (any case, no sub-folders) of the current year
// folder into the new one, which must not exist yet, and replaces the
// files to empty by empty ones of the current definition. On any failure
// the reason is shown, the new folder is removed whole and 0 returned.
int CreaCartellaEsercizio(const std::string& cartellaCorrente, const std::string& cartellaNuova, bool azzeraDocumenti,
                          bool azzeraMagazzino);

}  // namespace orv::shell

class CCreaNuovoEsercizio : public win::CDialog {
  Q_OBJECT

 public:
  // ds: the data source in use (the main frame's); archivi opens and
  // closes its files.
  CCreaNuovoEsercizio(CDataSource& ds, ArchiviDitta archivi, QWidget* parent);

  bool OnInitDialog() override;
  void OnOK() override;

  // Replaces a data file (found by name ignoring case) by an empty one of
  // the current definition; the creation's engine status (0 = created).
  static int CreaFileVuoto(const std::string& cartella, const char* nome, int tipo);

 private:
  CDataSource& ds_;
  ArchiviDitta archivi_;
};
