// Tests of the row builder of the dialogs laid out in a grid: where each
// item goes, the settings the fields take, and the Tab order it gives.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "CampiGriglia.h"
#include "Dialog.h"
#include "TableDecl.h"
#include "ZEFInputCtrl.h"

namespace {

// Members are built in the order they are declared: the dialog, the layout parented to it, then
// the builder that takes both pointers. Moving `righe` above `grid` would hand it a pointer not
// yet set. Each test makes its own Griglia, so rows and item ids start afresh.
struct Griglia {
  win::CDialog dlg;
  QGridLayout* grid = new QGridLayout(&dlg);
  orv::ui::CRighe righe{&dlg, grid};

  // Row, column and column span of the item at id (-1 when not in the grid).
  std::tuple<int, int, int> Posto(int id) const {
    const int i = grid->indexOf(dlg.GetDlgItem(id));
    // indexOf gives -1 for a widget the layout does not hold; the position is then not read and
    // the result stays {-1, -1, -1}. The row span is fetched only because getItemPosition asks for
    // it.
    int r = -1, c = -1, rs = 0, cs = -1;
    if (i >= 0) grid->getItemPosition(i, &r, &c, &rs, &cs);
    return {r, c, cs};
  }
  // An empty cell and a cell holding something other than a label both give "<nessuna>", so a
  // label that was never made differs from one made with empty text.
  QString Testo(int r, int c) const {
    QLayoutItem* it = grid->itemAtPosition(r, c);
    auto* l = it ? qobject_cast<QLabel*>(it->widget()) : nullptr;
    return l ? l->text() : QString("<nessuna>");
  }
  zef::CZEFInputCtrl* Campo(int id) const { return dlg.Item<zef::CZEFInputCtrl>(id); }
};

}  // namespace

TEST(CampiGriglia, RowsPlaceEachItemInTheNextColumn) {
  Griglia g;
  auto* filiale = new QComboBox(&g.dlg);
  g.righe.Riga("Città").Campo(101, "Integer", 6).Campo(102, "Alpha uppercase", 15).Vista(103, "Alpha", 40, 2);
  // This button lands in column 5: item 103 starts in column 3 and spans two, and the next free
  // column is 3 + 2.
  g.righe.Cerca(104, "Cerca un cliente", {101});
  g.righe.Riga().Campo(105, "Date DD MM YYYY", 10).Etichetta("Però", 106).Metti(filiale, 107, 3);
  g.righe.Riga("").Colonna(4).Pulsante(108, "+", "Aggiungi una filiale");
  // Vai jumps straight to row 5, leaving rows 3 and 4 empty, and the row count read below follows
  // it.
  g.righe.Vai(5, 2).Campo(109, "Real 2", 15);
  const struct {
    int id, riga, colonna, span;
  } posti[] = {{101, 0, 1, 1}, {102, 0, 2, 1}, {103, 0, 3, 2}, {104, 0, 5, 1}, {105, 1, 1, 1},
               {106, 1, 2, 1}, {107, 1, 3, 3}, {108, 2, 4, 1}, {109, 5, 2, 1}};
  for (const auto& p : posti) EXPECT_EQ(g.Posto(p.id), std::make_tuple(p.riga, p.colonna, p.span)) << "item " << p.id;
  EXPECT_EQ(g.righe.NumeroRiga(), 5);
  EXPECT_EQ(g.Testo(0, 0), "Città");
  EXPECT_EQ(g.Testo(1, 2), "Però");
  EXPECT_EQ(g.Testo(1, 0), "<nessuna>");  // a row without a label, null or empty
  EXPECT_EQ(g.Testo(2, 0), "<nessuna>");
  // Metti files the caller's own widget under the id instead of making a new one, so the very same
  // pointer comes back.
  EXPECT_EQ(g.dlg.GetDlgItem(107), filiale);
  EXPECT_TRUE(g.Campo(103)->NoEdit());
  EXPECT_FALSE(g.Campo(102)->NoEdit());
  EXPECT_EQ(g.Campo(102)->EditType(), "Alpha uppercase");
  EXPECT_EQ(g.righe.Ultimo().Control(), g.Campo(109));
  auto* cerca = g.dlg.Item<QPushButton>(104);
  auto* piu = g.dlg.Item<QPushButton>(108);
  ASSERT_TRUE(cerca && piu);
  EXPECT_EQ(cerca->toolTip(), "Cerca un cliente");
  EXPECT_EQ(cerca->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(piu->text(), "+");
  EXPECT_EQ(piu->toolTip(), "Aggiungi una filiale");
  // Qt makes push buttons inside a QDialog auto-default unless told otherwise, and Enter could
  // then press them.
  EXPECT_FALSE(piu->autoDefault());
}

TEST(CampiGriglia, FieldsTakeTheSettingsInForceWhenMade) {
  Griglia g;
  int cambi = 0;
  g.righe.Riga("Prima").Campo(201, "Integer", 9);
  // The settings are changed between the two rows on purpose: field 201 already exists and must
  // keep its defaults, while 202 and 203 are made under the new ones.
  g.righe.Formattati().Adatta(5).AlCambio([&] { ++cambi; });
  g.righe.Riga("Dopo").Campo(202, "Integer", 9).Vista(203, "Alpha", 40);
  zef::CZEFInputCtrl *prima = g.Campo(201), *dopo = g.Campo(202);
  EXPECT_FALSE(prima->Formatted());
  EXPECT_TRUE(dopo->Formatted());
  EXPECT_EQ(prima->maximumWidth(), QWIDGETSIZE_MAX);  // as the grid gives
  // The expected width comes from a reference field fitted to 5 characters, not from a pixel
  // count, which would change with the font.
  zef::CZEFInputCtrl* cinque = CZEFInput::CreateTyped(&g.dlg, 299, "Integer", 9, true).Control();
  orv::ui::FitWidth(cinque, 5);
  EXPECT_EQ(dopo->minimumWidth(), cinque->minimumWidth());  // the width fitted to 5 characters
  EXPECT_EQ(dopo->maximumWidth(), cinque->maximumWidth());
  EXPECT_LT(g.Campo(203)->maximumWidth(), QWIDGETSIZE_MAX);
  QTest::keyClicks(prima, "7");
  EXPECT_EQ(cambi, 0);
  QTest::keyClicks(dopo, "12");
  // Only "more than zero" is asked, so the test does not fix how many notifications two typed
  // digits cause.
  EXPECT_GT(cambi, 0);
}

TEST(CampiGriglia, TabGoesFromFieldToFieldPastTheLookUpButton) {
  Griglia g;
  g.righe.Riga("Cliente").Campo(301, "Integer", 6).Cerca(302, "Cerca", {301}).Campo(303, "Alpha uppercase", 15);
  g.righe.Riga("Note").Campo(304, "Alpha", 40);
  g.dlg.show();
  QApplication::setActiveWindow(&g.dlg);
  // Qt reports a focus widget only while one of the application's windows is active, so the Tab
  // steps must wait for this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&g.dlg));
  g.Campo(301)->setFocus(Qt::TabFocusReason);
  for (int atteso : {303, 304}) {
    // The key goes to whatever has the focus now, so each step starts where the last one ended:
    // 301 to 303, passing over button 302, then on to 304 in the next row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), g.dlg.GetDlgItem(atteso));
  }
}
