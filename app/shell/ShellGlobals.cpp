// Definitions of the shell's globals and their start-up.
#include "ShellGlobals.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstring>

#include "ArchivioArticoli.h"
#include "BusyUi.h"
#include "FieldText.h"
#include "UiGlobals.h"

// Fills the program-wide globals at start-up and moves text between std::string and fixed-width
// byte fields. The start-up function sets versions, colours, month names and folder paths, which
// other code then reads straight from the globals, so it has to run before code that relies on
// them. The two field helpers work on the caller's bytes and share no state with it.
std::string gNomiMesi[12];

namespace orv::shell {

bool InitProgramGlobals() {
  gVersioneProgramma = ORV_VERSIONE_PROGRAMMA;
  gVersioneDatabase = ORV_VERSIONE_DATABASE;
  gArticoloCorrente.Clear();
  gColoreEdit = QColor(208, 255, 0);
  gColoreEditTesto = QColor(0, 0, 0);
  gColoreCampo = QColor(255, 255, 255);
  gColoreCampoTesto = QColor(0, 0, 0);
  gColoreLista = QColor(245, 245, 245);
  gColoreListaSel = QColor(245, 245, 245);
  gColoriTab = {QColor(0, 0, 255), QColor(255, 128, 0)};
  InstallBusyUi();
  static const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                                        "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
  for (int i = 0; i < 12; ++i) gNomiMesi[i] = kMesi[i];

  QString common = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/ZEF/OrviaBtrv/";
  gDirCommonFiles = common.toStdString();
  // Temporary files go to a private folder of the user, never a shared one.
  QString temp = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/ZEF/OrviaBtrv/tmp/";
  // The folder has to exist before its permissions can be narrowed; the owner's execute bit is
  // what lets the folder be entered.
  QDir().mkpath(temp);
  QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  gDirTemp = temp.toStdString();
  return gVersioneProgramma != 0 && gVersioneDatabase != 0;
}

std::string FieldText(const unsigned char* p, size_t width) {
  return win::FieldText(reinterpret_cast<const char*>(p), width);
}

// Text longer than the field is cut and text of the full width leaves no closing zero, so readers
// must pass the width: with width 4, "AB" is stored as A, B, 0, 0 and "ABCDE" as "ABCD".
void SetFieldText(unsigned char* p, size_t width, const std::string& text) {
  std::memset(p, 0, width);
  std::memcpy(p, text.data(), std::min(width, text.size()));
}

}  // namespace orv::shell
