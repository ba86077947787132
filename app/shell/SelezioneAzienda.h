// Company and fiscal-year selection: one row per year folder of every
// company folder of the data root; confirming reopens the data files for
// the choice, or puts the previous company and year back when it fails.
#pragma once

#include "Dialog.h"

class CMainFrame;
class QTreeWidget;

class CSelezioneAzienda : public win::CDialog {
  Q_OBJECT

 public:
  CSelezioneAzienda(CMainFrame* frame, QWidget* parent);

  QTreeWidget* List() const { return list_; }
  void OnOK() override;

 private:
  void Fill();
  void SelectCurrent();
  CMainFrame* frame_;
  QTreeWidget* list_;
};
