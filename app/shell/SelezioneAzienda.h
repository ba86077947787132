// Company and fiscal-year selection: one row per year folder of every
// company folder of the data root; confirming reopens the data files for
// the choice, or puts the previous company and year back when it fails.
#pragma once

#include <QDialog>

class CMainFrame;
class QTreeWidget;

class CSelezioneAzienda : public QDialog {
  Q_OBJECT

 public:
  CSelezioneAzienda(CMainFrame* frame, QWidget* parent);

  QTreeWidget* List() const { return list_; }
  void OnOK();

 private:
  void Fill();
  void SelectCurrent();
  CMainFrame* frame_;
  QTreeWidget* list_;
};
