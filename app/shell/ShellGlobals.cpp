// Definitions of the shell's globals and the loading of the company header
// and of the print pictures.
#include "ShellGlobals.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <cstring>

#include "Cp1252.h"
#include "DataRoot.h"

#include "Format.h"
#include "BusyUi.h"
#include "UiGlobals.h"

QColor gColoreCampo(255, 255, 255);
QColor gColoreCampoTesto(0, 0, 0);

std::string gNomiMesi[12];
unsigned char gArticoloCorrente[1024];

std::string gRagioneSocialeAzienda = "*****";
std::string gIndirizzoAzienda;
std::string gComuneAzienda;
std::string gPartitaIVAAzienda;
std::string gProvinciaAzienda;
std::string gCapAzienda;
std::string gCodiceFiscaleAzienda;
std::string gTelefonoAzienda;
std::string gEmailAzienda;
std::string gRegimeFiscaleAzienda;
int gDecimaliPrezziAcq = 0;
int gDecimaliTotaliAcq = 0;
std::string gFmtPrezziAcq = "Real 2";
std::string gFmtTotaliAcq = "Real 2";
std::string gFmtPrezziVen = "Real 2";
std::string gFmtTotaliVen = "Real 2";

QImage& ImgIntestazione() {
  static QImage img;
  return img;
}
QImage& ImgSfondo() {
  static QImage img;
  return img;
}
QImage& ImgPiedePagina() {
  static QImage img;
  return img;
}

namespace orvshell {

namespace {
int16_t ReadShort(const unsigned char* p) {
  int16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
}  // namespace

bool InitProgramGlobals() {
  gVersioneProgramma = ORV_VERSIONE_PROGRAMMA;
  gVersioneDatabase = ORV_VERSIONE_DATABASE;
  std::memset(gArticoloCorrente, 0, sizeof gArticoloCorrente);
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
  QDir().mkpath(temp);
  QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  gDirTemp = temp.toStdString();
  return gVersioneProgramma != 0 && gVersioneDatabase != 0;
}

std::string FieldText(const unsigned char* p, size_t width) {
  size_t n = 0;
  while (n < width && p[n] != 0) ++n;
  return win::Cp1252ToUtf8(reinterpret_cast<const char*>(p), n);
}

void SetFieldText(unsigned char* p, size_t width, const std::string& text) {
  std::string bytes = win::Utf8ToCp1252(text);
  std::memset(p, 0, width);
  std::memcpy(p, bytes.data(), std::min(width, bytes.size()));
}

void ApplyCompanyRecord(const unsigned char* r) {
  gRagioneSocialeAzienda = FieldText(r + 4, 40);
  gIndirizzoAzienda = FieldText(r + 44, 40);
  gComuneAzienda = FieldText(r + 84, 40);
  gPartitaIVAAzienda = FieldText(r + 124, 11);
  gProvinciaAzienda = FieldText(r + 294, 2);
  gCapAzienda = FieldText(r + 321, 5);
  gCodiceFiscaleAzienda = FieldText(r + 326, 16);
  gTelefonoAzienda = FieldText(r + 342, 12);
  gEmailAzienda = FieldText(r + 354, 256);
  gRegimeFiscaleAzienda = FieldText(r + 610, 4);
  gDecimaliPrezziAcq = ReadShort(r + 135);
  gDecimaliTotaliAcq = ReadShort(r + 137);
  // Rounding steps (0.01 for a stored 0 amount step), sales decimals
  // and nation go to the record layer's globals.
  tag_TabD1 d1;
  std::memcpy(d1.bytes, r, sizeof d1.bytes);
  LoadCompanyGlobals(d1);
  gFmtPrezziAcq = win::Format("Real %d", gDecimaliPrezziAcq);
  gFmtTotaliAcq = win::Format("Real %d", gDecimaliTotaliAcq);
  gFmtPrezziVen = win::Format("Real %d", gDecimaliPrezziVen);
  gFmtTotaliVen = win::Format("Real %d", gDecimaliTotaliVen);
}

void LoadPrintPictures(const std::string& companyFolder) {
  ImgIntestazione() = QImage();
  ImgSfondo() = QImage();
  ImgPiedePagina() = QImage();
  struct {
    const char* name;
    QImage& img;
  } pictures[] = {{"Intestazione.BMP", ImgIntestazione()}, {"Sfondo.BMP", ImgSfondo()}, {"PiedePagina.BMP", ImgPiedePagina()}};
  std::vector<dataroot::Entry> entries;
  dataroot::List(companyFolder, entries);
  for (auto& p : pictures) {
    // Names copied from elsewhere may differ in case.
    for (const auto& entry : entries) {
      if (!entry.folder && QString::fromStdString(entry.name).compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
        std::string bytes;
        if (dataroot::ReadFile(dataroot::Join(companyFolder, entry.name), bytes) == dataroot::Result::Ok)
          p.img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        break;
      }
    }
  }
}

}  // namespace orvshell
