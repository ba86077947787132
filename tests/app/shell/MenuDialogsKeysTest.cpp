// Every dialog a menu entry opens, and the edit its "Nuovo" opens, on a
// new company: "OK", "Conferma" and "Esci" have their Alt letter and no
// two buttons the clerk sees share one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QDate>
#include <QDialog>
#include <QTemporaryDir>
#include <map>
#include <set>

#include "DataFiles.h"
#include "DataServices.h"
#include "Dialog.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "ShellTestSupport.h"

namespace {

// Letters two items of one dialog carry by their own texts: the store button
// of the invoicing-data page ("&Ok") beside the note's "&OK", and check or
// radio boxes beside "&Stampa" and "&Anteprima".
const std::set<std::pair<std::string, std::string>> kLettereDelleMaschere = {
    {"&Ok", "&OK"},
    {"&Sottoconti", "&Stampa"},
    {"T&abella situazione del periodo", "&Anteprima"},
    {"&Solo gli articoli codificati al Cliente", "&Stampa"},
};

// The faults of one dialog's visible buttons, one line each.
std::vector<std::string> KeyFaults(QDialog& d) {
  std::vector<std::string> faults;
  std::map<QChar, QString> seen;
  const std::string where = d.windowTitle().toStdString() + " (" + d.metaObject()->className() + "): ";
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
    if (!b->isVisibleTo(&d) || b->text().isEmpty()) continue;
    const QString text = b->text();
    const QString plain = QString(text).remove(u'&').trimmed();
    const QChar c = win::AltLetter(text);
    for (const char* closing : {"OK", "Conferma", "Esci"})
      if (plain.compare(QLatin1String(closing), Qt::CaseInsensitive) == 0 && c.isNull())
        faults.push_back(where + "\"" + text.toStdString() + "\" has no Alt letter");
    if (c.isNull()) continue;
    if (seen.count(c) && !kLettereDelleMaschere.count({seen[c].toStdString(), text.toStdString()}) &&
        !kLettereDelleMaschere.count({text.toStdString(), seen[c].toStdString()}))
      faults.push_back(where + "\"" + seen[c].toStdString() + "\" and \"" + text.toStdString() + "\"");
    seen[c] = text;
  }
  return faults;
}

TEST(MenuDialogsKeys, ClosingButtonsHaveTheirAltLetterAndNoTwoButtonsShareOne) {
  std::vector<std::string> faults;
  const int dialogs = VisitMenuDialogs([&](QDialog& d, const std::string& where) {
    for (auto& f : KeyFaults(d)) faults.push_back(where + " > " + f);
  });
  EXPECT_GE(dialogs, 140);  // each entry's dialog and the edits of their "Nuovo"
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
