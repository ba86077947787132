// The print pictures of the open company.
#include "PrintPictures.h"

#include <QFile>
#include <QImage>
#include <vector>

#include "DataRoot.h"

// The picture is created on the first call and every caller gets the same object, so loading
// through the reference replaces what later callers see.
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

void LoadPrintPictures(const std::string& companyFolder) {
  // Cleared first, so a picture of the previously opened company cannot remain when this folder
  // lacks its own.
  ImgIntestazione() = QImage();
  ImgSfondo() = QImage();
  ImgPiedePagina() = QImage();
  struct {
    const char* name;
    QImage& img;
  } pictures[] = {
      {"Intestazione.BMP", ImgIntestazione()}, {"Sfondo.BMP", ImgSfondo()}, {"PiedePagina.BMP", ImgPiedePagina()}};
  std::vector<dataroot::Entry> entries;
  dataroot::List(companyFolder, entries);
  for (auto& p : pictures) {
    // Names copied from elsewhere may differ in case.
    for (const auto& entry : entries) {
      if (!entry.folder &&
          QFile::decodeName(entry.name.c_str()).compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
        std::string bytes;
        // Opens the name as listed, not p.name, since the case may differ, as in "sfondo.bmp".
        if (dataroot::ReadFile(dataroot::Join(companyFolder, entry.name), bytes) == dataroot::Result::Ok)
          p.img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()));
        // The first matching file ends the search, even when reading it failed.
        break;
      }
    }
  }
}
