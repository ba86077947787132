// Loading of Qt's Italian translations.
#include "QtItaliano.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace orv::shell {

bool CaricaTraduzioniQt() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  auto* t = new QTranslator(QCoreApplication::instance());
  // "qt_it" gathers the translations of every Qt module installed.
  if (!t->load("qt_it", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

}  // namespace orv::shell
