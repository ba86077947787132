// The background dialog: load another picture for the main window, show
// the built-in one, or leave only the colour.
#pragma once

#include "Dialog.h"
#include <string>

class CMDIClient;
class QLineEdit;
class QRadioButton;

class DlgSfondo : public win::CDialog {
  Q_OBJECT

 public:
  DlgSfondo(CMDIClient* client, QWidget* parent);

  QLineEdit* FileField() const { return file_; }
  QRadioButton* Radio(int index) const { return radios_[index]; }  // 0..3

  // "...": the file chooser, opened in the given folder when the field
  // names no file.
  void SetCartella(const std::string& folder) { folder_ = folder; }
  void OnSfoglia();
  void OnBrowse(const QString& path);  // the path chosen in "..."
  void OnRadio(int index);
  void OnReset();

 private:
  CMDIClient* client_;
  std::string folder_;
  QLineEdit* file_;
  QRadioButton* radios_[4];
};

// Command "S&fondo": runs the dialog on the main window's background; the
// chooser starts in the company folder.
void RunSfondo(CMDIClient* client, const std::string& cartellaAzienda, QWidget* parent);
