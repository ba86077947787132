// The print pictures of the open company.
#include "PrintPictures.h"

#include <QDir>
#include <QFile>
#include <QImage>

// Built at the first call and then shared: callers get the picture itself, so a reload shows
// through references they already hold.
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
  // Emptied first, or a company without one of the files would go on printing the previous
  // company's picture.
  ImgIntestazione() = QImage();
  ImgSfondo() = QImage();
  ImgPiedePagina() = QImage();
  struct {
    const char* name;
    QImage& img;
  } pictures[] = {{"Intestazione.BMP", ImgIntestazione()}, {"Sfondo.BMP", ImgSfondo()}, {"PiedePagina.BMP", ImgPiedePagina()}};
  QDir dir(QFile::decodeName(companyFolder.c_str()));
  for (auto& p : pictures) {
    // Names copied from elsewhere may differ in case.
    QString found;
    for (const QString& entry : dir.entryList(QDir::Files)) {
      // The first name that matches is taken; without a match the picture stays null.
      if (entry.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
        found = dir.filePath(entry);
        break;
      }
    }
    if (!found.isEmpty()) p.img.load(found);
  }
}

