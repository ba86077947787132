// Company and fiscal-year selection: one row per year folder of every
// company folder of the data root; confirming reopens the data files for
// the choice, or puts the previous company and year back when it fails.
#pragma once

#include "ArchiviDitta.h"
#include "DataSource.h"
#include "Dialog.h"

class QTreeWidget;

class CSelezioneAzienda : public win::CDialog {
  Q_OBJECT

 public:
  // ds: the data source in use (the main frame's); archivi opens and
  // closes its files.
  CSelezioneAzienda(CDataSource& ds, ArchiviDitta archivi, QWidget* parent);

  QTreeWidget* List() const { return list_; }
  void OnOK() override;

 private:
  void Fill();
  void SelectCurrent();
  CDataSource& ds_;
  ArchiviDitta archivi_;
  QTreeWidget* list_;
};
