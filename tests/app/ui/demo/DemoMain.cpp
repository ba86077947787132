// Opens the demonstration dialog of the input fields on screen, with the
// program's Qt services, and prints whether the record was changed.
#include <QApplication>
#include <cstdio>

#include "Beep.h"
#include "Choosers.h"
#include "DemoRecordDialog.h"
#include "ModalRunner.h"
#include "QtMessageBox.h"
#include "WinTypes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  win::InstallQtMessageBox();
  win::InstallQtBeep();
  win::InstallQtModalRunner();
  win::InstallQtChoosers();
  CDemoRecordDialog dialog(CDemoRecordDialog::Sample());
  const int result = dialog.DoModal();
  std::printf("%s\n", result == win::IDOK ? "Record modificato e confermato" : "Uscita senza salvare");
  return 0;
}
