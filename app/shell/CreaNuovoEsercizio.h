// The creation of the next fiscal year of the company in use: a new year
// folder receives a copy of every data file of the current year, the
// accounting movements (and on request the documents and the stock
// movements, these with the articles' movement totals) emptied, the
// folder built under another name and renamed into place when whole; then
// the totals reset runs on the new year. The program stays on the current
// year.
#pragma once

#include <string>

#include "ArchiviDitta.h"
#include "DataSource.h"
#include "Dialog.h"

namespace orv::shell {

// Makes the new year folder, which must not exist yet, while no other
// program creates a year of the company (one that does is named, and
// nothing is done): every "*.btr" file
// (any case, no sub-folders) of the current year folder copied as one
// committed state of the year (locally every file held by the record
// engine meanwhile, what a program cut off left half written settled
// first; a file another program holds is waited for a few seconds, then
// named with that program), the files to empty replaced by empty ones of
// the current definition and, with the stock movements, the articles'
// totals cleared, all in a folder of a fresh name beside it that is
// renamed into place only when whole. Folders such a creation cut off
// left beside the year go first when no live program builds them, or are
// named. The current year is only read. On any failure the reason is
// shown, the folder built is removed (or, when it cannot be, named with
// what to do with it) and 0 returned.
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
