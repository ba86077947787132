// The combos of the document dialogs and the order-line pick: the fixed
// item lists, notes wrapped into lines, branches and linked customers read
// from real files, and the pick played through a fake list (chosen with a
// payment-type question, refused, cancelled, nothing registered).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPlainTextEdit>
#include <cstring>

#include "Beep.h"
#include "CommonCombo.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFixture.h"
#include "Dialog.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"

using namespace win;

namespace common_combo {
namespace {

// Drives CCommonCombo through a real QComboBox and checks entries, selection, enabled state and
// return values. Records are first stored through gCommonRecord under customer 501, then the fill
// calls read them back by that number. Successive fills reuse one combo, so the exact counts also
// prove that earlier entries are gone. The order-line pick gets its answer from a registered
// callback instead of a window. Text goes into the records as Windows-1252 and is compared as
// Unicode once it reaches the widgets.
std::string W(const char* utf8) { return Utf8ToCp1252(utf8); }

// Googletest builds a new fixture for each test, so the combo starts empty and no selection
// carries over between tests.
class CommonComboTest : public DataFixture {
 protected:
  QStringList Items() const {
    QStringList l;
    for (int i = 0; i < combo.count(); ++i) l << combo.itemText(i);
    return l;
  }
  QComboBox combo;
  CCommonCombo c;
};

TEST_F(CommonComboTest, FixedCombos) {
  c.FillComboRaggruppamento(&combo);
  EXPECT_EQ(combo.count(), 6);
  EXPECT_EQ(combo.itemText(5), "5 - Totale");
  EXPECT_EQ(combo.currentIndex(), 0);
  c.SetComboRaggruppamento(&combo, 4);
  EXPECT_EQ(c.GetComboRaggruppamento(&combo), 4);
  // Six entries give indexes 0 to 5, so 6 is out of range and must read back as 0, not as the 4
  // set before.
  c.SetComboRaggruppamento(&combo, 6);
  EXPECT_EQ(c.GetComboRaggruppamento(&combo), 0);
  c.FillComboTipoPagamento(&combo);
  EXPECT_EQ(combo.itemText(4), "Rapporti Interbancari Diretti");
  c.FillComboModalitaPagamento(&combo);
  EXPECT_EQ(combo.count(), 15);
  EXPECT_EQ(combo.itemText(14), QString::fromUtf8("MP15 - giroconto su conti di contabilità speciale"));
  // Index -1 means no selection in Qt; the getter must turn it into 0 rather than pass -1 on.
  combo.setCurrentIndex(-1);
  EXPECT_EQ(c.GetComboModalitaPagamento(&combo), 0);
}

TEST_F(CommonComboTest, NotesBranchesAndLinkedCustomers) {
  // The name before its pages.
  tag_RecAna ana;
  ana.SetNumero(501);
  ana.SetCodice("ROSSI");
  ana.SetRagioneSociale(W("Rossi Caffè"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ana), 1);
  tag_NPC npc;
  npc.SetNumeroAnagrafica(501);
  // The note has 145 characters, so with at most 80 per line it needs two lines or more; the blank
  // first entry brings the count to at least 3.
  npc.SetNote(W("Consegnare solo al mattino, citofonare alla portineria della Città vecchia; "
                "pagamento alla consegna con assegno circolare intestato alla società."));
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&npc), 1);
  int32_t numero = 501;
  c.FillComboNote(&numero, &combo);
  ASSERT_GE(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "");
  for (int i = 1; i < combo.count(); ++i) EXPECT_LE(combo.itemText(i).size(), 80);
  EXPECT_TRUE(combo.itemText(1).startsWith("Consegnare solo al mattino"));
  EXPECT_TRUE(combo.isEnabled());
  // A null number still leaves one entry, but the combo is disabled.
  c.FillComboNote(nullptr, &combo);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_FALSE(combo.isEnabled());

  for (int n : {1, 2}) {
    tag_FIL fil;
    fil.SetNumeroAnagrafica(501);
    fil.SetNumeroFiliale(n);
    fil.SetDescrizione(W("Magazzino Città"));
    fil.SetCitta("Milano");
    fil.SetIndirizzo("Via Roma 1");
    ASSERT_EQ(gCommonRecord.PutRecordFiliale(&fil), 1);
  }
  // Branch 2 is preselected. It sits at index 2 because one entry precedes the branches, and the
  // item data carries the branch number itself.
  EXPECT_TRUE(c.FillComboFiliali(501, &combo, 2));
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(combo.currentData().toInt(), 2);
  EXPECT_EQ(combo.itemText(1), QString::fromUtf8(" N. 1: - Magazzino Città - Milano - Via Roma 1"));
  EXPECT_TRUE(combo.isEnabled());
  // Customer 400 has no branches: the call still succeeds, with a single entry and a disabled
  // combo.
  EXPECT_TRUE(c.FillComboFiliali(400, &combo, 0));
  EXPECT_EQ(combo.count(), 1);
  EXPECT_FALSE(combo.isEnabled());

  tag_ARC arc;
  arc.SetArticolo(12);
  arc.SetCliente(501);
  ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&arc), 1);
  // The same record is stored again under another article, so the fill for article 12 must leave
  // this second link out.
  arc.SetArticolo(13);
  ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&arc), 1);
  EXPECT_EQ(c.FillComboArtCli(&combo, 12, 501), 1);
  ASSERT_EQ(combo.count(), 2);
  // The name is padded to 40 columns: 11 characters plus 29 spaces.
  EXPECT_EQ(combo.itemText(1), QString::fromUtf8(" N.     501  ROSSI            Cli. Rossi Caffè") + QString(29, ' '));
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(c.FillComboArtCli(&combo, 99, 0), 1);
  EXPECT_EQ(combo.count(), 1);
  EXPECT_FALSE(combo.isEnabled());
}

// Registration lasts as long as the object. The destructor clears it even when an ASSERT leaves
// the test early, so no callback outlives the locals it captured by reference.
struct Fake {
  Fake(SelectionDialog run) { RegisterSelectionDialog("CHelpArtFromOrdCli", std::move(run)); }
  ~Fake() { RegisterSelectionDialog("CHelpArtFromOrdCli", nullptr); }
};

TEST_F(CommonComboTest, OrderLinePick) {
  CDialog dlg;
  CZEFInput codice = CZEFInput::CreateTyped(&dlg, 1001, "Alpha", 20);
  CZEFInput numero = CZEFInput::CreateTyped(&dlg, 1002, "Integer", 10);
  CZEFInput quantita = CZEFInput::CreateTyped(&dlg, 1003, "Real 2", 12);
  CZEFInput agente = CZEFInput::CreateTyped(&dlg, 1004, "Alpha", 40);
  QPlainTextEdit desAgg;
  tag_RecAna ag;
  // Stored so that agent number 31 on the picked line can be turned into a name.
  ag.SetNumero(31);
  ag.SetRagioneSociale(W("Agente Città"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&ag), 1);

  tag_ArtFromOrdCli b;
  b.selezione.cliente = 501;
  b.pCodiceArticolo = &codice;
  b.pNumeroArticolo = &numero;
  b.pQuantita = &quantita;
  b.pDesAgg = &desAgg;
  b.pNomeAna2 = &agente;
  int32_t articolo = 0;
  b.pArticolo = &articolo;
  std::memcpy(b.szPagamento, "RB30", 4);

  ScopedRecordingBeep beep;
  // With no dialog registered yet, the pick returns 0 and beeps once.
  EXPECT_EQ(c.GetArtFromOrdCli(&b), 0);
  EXPECT_EQ(beep.beeps.size(), 1u);

  bool samePayment = false;
  // Captures by reference, so changing samePayment later alters the next answer without
  // registering again.
  Fake fake([&](SelectionRequest& r) {
    EXPECT_EQ(static_cast<const SelArtFromOrdCli*>(r.selection)->cliente, 501);
    auto* riga = static_cast<tag_DOC*>(r.record);
    riga->SetArticolo(12);
    riga->SetCodiceArticolo("ART-12");
    riga->SetResiduo(7.5);
    riga->SetDesAgg(W("Tostatura media – Caffè"));
    riga->SetAgente(31);
    static_cast<tag_OCL*>(r.record2)->SetPagamento(samePayment ? "RB30" : "RD");
    return IDOK;
  });
  // A different payment type: No stops, Yes copies.
  box_.Answer(IDNO);
  EXPECT_EQ(c.GetArtFromOrdCli(&b), 0);
  ASSERT_EQ(box_.shown.size(), 1u);
  EXPECT_EQ(box_.shown[0].text,
            "Il tipo di pagamento nella bolla è:\nRB30\nquello nell'ordine è:RD\nVuoi proseguire ugualmente?");
  EXPECT_EQ(box_.shown[0].type, MB_YESNO | MB_DEFBUTTON2);
  // Answering No leaves the target fields untouched.
  EXPECT_EQ(codice.GetEditText(), "");
  samePayment = true;
  EXPECT_EQ(c.GetArtFromOrdCli(&b), 1);
  EXPECT_EQ(codice.GetEditText(), "ART-12");
  EXPECT_EQ(quantita.GetEditValue(), 7.5);
  EXPECT_EQ(desAgg.toPlainText(), QString::fromUtf8("Tostatura media – Caffè"));
  EXPECT_EQ(agente.GetEditText(), "Agente Città"_cp);
  EXPECT_EQ(articolo, 12);
  // Still one box: equal payment types, RB30 on both sides, raise no question.
  EXPECT_EQ(box_.shown.size(), 1u);
}

}  // namespace
}  // namespace common_combo
using common_combo::CommonComboTest;
