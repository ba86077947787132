// Opens the demonstration dialog of the input fields on screen, with the
// program's Qt services, and prints whether the record was changed. With
// "--png FILE" it saves a picture of the dialog instead (works headless).
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <cstring>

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
  if (argc == 3 && std::strcmp(argv[1], "--png") == 0) {
    dialog.show();
    QApplication::processEvents();
    return dialog.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
  }
  const int result = dialog.DoModal();
  std::printf("%s\n", result == win::IDOK ? "Record modificato e confermato" : "Uscita senza salvare");
  return 0;
}
