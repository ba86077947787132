// An exception escaping an event handler: logged with its time in the
// user's private data folder and shown with one message; the program goes on.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Applicazione.h"
#include "MessageBox.h"

namespace {

class Lanciatore : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("indice fuori dai limiti: Città");
    if (e->type() == QEvent::User + 1) return true;
    return QObject::event(e);
  }
};

// The user's data folder moved under a temporary one for the test.
class CartellaDati {
 public:
  explicit CartellaDati(const QString& path) : before_(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
  }
  ~CartellaDati() {
    if (before_.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", before_);
  }

 private:
  QByteArray before_;
};

TEST(ErroriImprevistiTest, EccezioneDiUnGestoreScrittaNelLogEMostrata) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString dati = dir.filePath("Però");
  CartellaDati cartella(dati);
  const std::string file = orv::shell::FileErroriImprevisti();
  EXPECT_TRUE(QFile::decodeName(QByteArray::fromStdString(file)).startsWith(dati + "/"));

  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  Lanciatore target;
  QEvent ev(QEvent::User);
  const QDateTime start = QDateTime::currentDateTime();
  // The delivery the application's notify wraps.
  EXPECT_FALSE(orv::shell::ConsegnaProtetta([&] { return QCoreApplication::sendEvent(&target, &ev); }));
  // Ordinary events still go through and answer as before.
  QEvent altro(static_cast<QEvent::Type>(QEvent::User + 1));
  EXPECT_TRUE(orv::shell::ConsegnaProtetta([&] { return QCoreApplication::sendEvent(&target, &altro); }));

  ASSERT_EQ(box.Texts().size(), 1u);
  EXPECT_EQ(box.unexpected, 0);
  EXPECT_EQ(box.Texts()[0], "Si è verificato un errore imprevisto. Il dettaglio è stato scritto in " + file + ".");
  EXPECT_EQ(box.shown[0].type & win::MB_ICONMASK, win::MB_ICONSTOP);

  QFile log(QFile::decodeName(QByteArray::fromStdString(file)));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString line = QString::fromUtf8(log.readAll());
  ASSERT_TRUE(line.endsWith(QStringLiteral(" indice fuori dai limiti: Città\n"))) << line.toStdString();
  EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
  const QDateTime when = QDateTime::fromString(line.left(19), "yyyy-MM-dd hh:mm:ss");
  ASSERT_TRUE(when.isValid()) << line.toStdString();
  EXPECT_LE(std::abs(when.secsTo(start)), 2);
  EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST(ErroriImprevistiTest, DaUnAltroThreadIlMessaggioLoMostraIlThreadPrincipale) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  CartellaDati cartella(dir.filePath("dati"));
  win::ScopedScriptedMessageBox box;
  box.Answer(win::IDOK);
  std::unique_ptr<QThread> worker(QThread::create(
      [] { orv::shell::ConsegnaProtetta([]() -> bool { throw std::logic_error("stato non valido"); }); }));
  worker->start();
  ASSERT_TRUE(worker->wait(10000));
  EXPECT_TRUE(box.shown.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"Si è verificato un errore imprevisto. Il dettaglio è stato scritto in " +
                                     orv::shell::FileErroriImprevisti() + "."});
}

}  // namespace
