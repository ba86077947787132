// The customer and supplier due-date lists on real files: the last page in
// due-date order at start, the texts of a row (kind, invoice number with
// its series, amount), End in the kind order reaching the last due date,
// and a due date added through the edit standing as the current row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <cstring>

#include "FineEdit.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "RiBaFixture.h"
#include "Scadenze.h"
#include "DaPagare.h"
#include "EditScadenza.h"
#include "CommonRoutines.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace riba_test;

namespace {

class ScadenzeTest : public RiBaFixture {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Fattura(7, Data(10, 1, 2024), kSocieta, kBancaSocieta, 100, "AB");
    Fattura(8, Data(10, 2, 2024), kPrivato, 0, 200);
    // A supplier due date of the kind outside the table.
    tag_SFO& f = m_sfo;
    f.SetDataScadenza(Data(5, 5, 2024));
    f.SetTipoPagamento(7);
    f.SetCliente(kFornitore);
    f.SetDataFattura(Data(1, 4, 2024));
    f.SetNumeroFattura(3);
    f.SetImponibile(10);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&f), 1);
  }
  static void Attendi() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }
  static std::string Cella(CScadenze& d, int row, int col) {
    QTableWidgetItem* it = d.m_pList->List().item(row, col);
    return it ? it->text().toStdString() : std::string();
  }
  static int Righe(CScadenze& d) { return d.m_pList->List().rowCount(); }
  win::ScopedScriptedModalRunner modal_;
  tag_SFO m_sfo;
};

TEST_F(ScadenzeTest, CustomerListShowsRowsWithSeriesKindAndName) {
  CScadenzeClienti d;
  d.show();
  Attendi();
  EXPECT_EQ(d.windowTitle(), "Scadenze Clienti");
  ASSERT_EQ(Righe(d), 4);
  EXPECT_TRUE(d.IsDlgButtonChecked(CScadenze::kOrdineScadenza));
  EXPECT_EQ(Cella(d, 0, 1), "Ric.Ban.");
  EXPECT_EQ(Cella(d, 0, 3), "AB 7") << "the number with its series";
  EXPECT_EQ(Cella(d, 0, 7), "Società Né Più");
  EXPECT_EQ(Cella(d, 0, 5), "102");
  EXPECT_NE(Cella(d, 0, 2).find("61,00"), std::string::npos) << Cella(d, 0, 2);
  EXPECT_EQ(Cella(d, 2, 7), "Mario Rossi");
  EXPECT_FALSE(d.m_pList->List().item(0, 0)->icon().isNull());
  // No purchase movement stands behind the fixture's supplier due date.
  d.close();
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&m_sfo), 1);
  EXPECT_DATA_SOUND();
}

TEST_F(ScadenzeTest, TheAmountShownIsWhatTheDueDateAsksWithItsFee) {
  tag_SCL s = Scadenze().front();
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
  s.SetSpeseIncasso(2);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  const std::string chiede = FormatNumberStr(orv::scadenze::DaPagareScadenza(s), 15, 2, 0);
  CScadenzeClienti d;
  d.show();
  Attendi();
  int riga = -1;
  for (int r = 0; r < Righe(d); ++r)
    if (Cella(d, r, 0) == gUtil.Format10D(s.DataScadenza()) &&
        Cella(d, r, 3) == CCommonDocumenti().GetNumSerie(s.NumeroFattura()))
      riga = r;
  ASSERT_GE(riga, 0);
  EXPECT_EQ(Cella(d, riga, 2), chiede);
  EXPECT_NE(chiede.find(FormatNumberStr(s.Imponibile() + s.IVA() + 2, 15, 2, 0)), std::string::npos);
}

TEST_F(ScadenzeTest, EndInTheKindOrderReachesTheLastDueDate) {
  // A due date of a higher kind than all the others.
  tag_SCL s = Scadenze().front();
  s.SetTipoPagamento(PGM_RID);
  s.SetDataScadenza(Data(1, 12, 2024));
  s.SetImponibile(0);
  s.SetIVA(0);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  CScadenzeClienti d;
  d.show();
  Attendi();
  d.CheckDlgButton(CScadenze::kOrdineScadenza, false);
  d.CheckDlgButton(CScadenze::kOrdineTipo, true);
  d.ApplicaChiave();
  Attendi();
  win::PostMessage(d.m_pList, WM_LIST_END, 0, 0);
  Attendi();
  ASSERT_GT(Righe(d), 0);
  EXPECT_EQ(Cella(d, Righe(d) - 1, 1), "R.I.D.");
}

TEST_F(ScadenzeTest, SupplierListShowsAnUnknownKindAndANewDueDateBecomesCurrent) {
  CScadenzeFornitori d;
  d.show();
  Attendi();
  EXPECT_EQ(d.windowTitle(), "Scadenze Fornitori");
  ASSERT_EQ(Righe(d), 1);
  EXPECT_EQ(Cella(d, 0, 1), "?????");
  EXPECT_EQ(Cella(d, 0, 7), "Fornitore €");
  modal_.Expect([](QDialog& q) {
    auto& e = static_cast<CEditScadenzaFornitore&>(q);
    auto campo = [&](int id) { return CZEFInput::FromItem(&e, id); };
    campo(e.Id().numero).SetEditValueLong(kFornitore);
    campo(e.Id().numero).Control()->Change();
    campo(CEditScadenza::kNumero).SetEditValueLong(44);
    campo(CEditScadenza::kNumero).Control()->Change();
    campo(CEditScadenza::kDataFattura).SetEditDate(Data(2, 6, 2024));
    campo(CEditScadenza::kDataFattura).Control()->Change();
    campo(CEditScadenza::kDataScadenza).SetEditDate(Data(30, 6, 2024));
    campo(CEditScadenza::kDataScadenza).Control()->Change();
    campo(CEditScadenza::kImponibileScadenza).SetEditValue(12.5);
    campo(CEditScadenza::kImponibileScadenza).Control()->Change();
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Answer(win::IDYES);
  d.OnEditRequest(WM_LIST_NEW, 0);
  Attendi();
  EXPECT_EQ(modal_.unexpected, 0);
  ASSERT_EQ(Righe(d), 2);
  EXPECT_EQ(Cella(d, d.m_pList->GetCurRow(), 3), "44");
  EXPECT_EQ(CZEFInput::FromItem(&d, CScadenze::kNumeroFattura).GetEditText(), "44");
}

// The invoice number under the list is written as everywhere else, with
// its series, never packed; typed so, in either case, it finds its invoice.
TEST_F(ScadenzeTest, TheInvoiceNumberUnderTheListShowsAndTakesItsSeries) {
  CScadenzeClienti d;
  d.show();
  Attendi();
  ASSERT_EQ(Cella(d, 0, 3), "AB 7");
  d.m_pList->SelectRow(0);
  Attendi();
  EXPECT_EQ(CZEFInput::FromItem(&d, CScadenze::kNumeroFattura).GetEditText(), "AB 7");
  d.CheckDlgButton(CScadenze::kOrdineScadenza, false);
  d.CheckDlgButton(CScadenze::kOrdineFattura, true);
  CZEFInput::FromItem(&d, CScadenze::kDataFattura).SetEditDate(Data(10, 1, 2024));
  CZEFInput::FromItem(&d, CScadenze::kNumeroFattura).SetEditText("ab7", 8);
  d.ApplicaChiave();
  Attendi();
  ASSERT_GE(d.m_pList->GetCurRow(), 0);
  EXPECT_EQ(Cella(d, d.m_pList->GetCurRow(), 3), "AB 7");
  EXPECT_EQ(Cella(d, d.m_pList->GetCurRow(), 4), "10/01/2024");
  d.close();
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&m_sfo), 1);  // the fixture's, without its purchase
  EXPECT_DATA_SOUND();
}

// How a due date's edit ends: Esci on a change goes on as OK ("Memorizzo
// le variazioni ?"), No cancels unsaved; in delete mode Esci goes on as OK
// ("Confermi la cancellazione ?"), No cancels and keeps the due date, Sì
// deletes it.
TEST_F(ScadenzeTest, EsciGoesOnAsOkAndNoCancels) {
  CScadenzeFornitori d;
  d.show();
  Attendi();
  ASSERT_EQ(Righe(d), 1);
  struct Caso {
    fine_edit::Uscita uscita;
    bool presente;  // the due date is still stored
  };
  const std::string m = "Memorizzo le variazioni ?", c = "Confermi la cancellazione ?";
  for (const Caso& riga : std::vector<Caso>{
           {{"Esci on a change, No", EDIT_MODIFICA, true, false, {win::IDNO}, {m}, win::IDCANCEL}, true},
           {{"OK on a change, No", EDIT_MODIFICA, true, true, {win::IDNO}, {m}, win::IDCANCEL}, true},
           {{"Delete, No", EDIT_CANCELLAZIONE, false, true, {win::IDNO}, {c}, win::IDCANCEL}, true},
           {{"Esci in delete mode, No", EDIT_CANCELLAZIONE, false, false, {win::IDNO}, {c}, win::IDCANCEL}, true},
           {{"Esci in delete mode, Sì", EDIT_CANCELLAZIONE, false, false, {win::IDYES}, {c}, win::IDOK}, false}}) {
    const fine_edit::Uscita& k = riga.uscita;
    SCOPED_TRACE(k.caso);
    box_.Clear();
    int esito = fine_edit::kAperta;
    modal_.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditScadenzaFornitore&>(q);
      if (k.cambia) {
        CZEFInput campo = CZEFInput::FromItem(&e, CEditScadenza::kImponibileScadenza);
        campo.SetEditValue(99.5);
        campo.Control()->Change();
      }
      esito = fine_edit::Chiudi(e, box_, k.ok, k.risposte);
      return fine_edit::FineScript(q);
    });
    d.m_pList->SelectRow(0);
    d.OnEditRequest(k.modo == EDIT_MODIFICA ? WM_LIST_MODIFY : WM_LIST_DELETE, 1);
    Attendi();
    EXPECT_EQ(modal_.Pending(), 0u);
    EXPECT_EQ(box_.Texts(), k.domande);
    EXPECT_EQ(esito, k.esito);
    tag_SFO letta = m_sfo;
    EXPECT_EQ(gCommonRecord.CheckRecordScadenzaFornitore(&letta) != 0, riga.presente);
    if (riga.presente) {
      EXPECT_DOUBLE_EQ(letta.Imponibile(), 10) << "nothing saved";
    }
  }
  EXPECT_DATA_SOUND();
}

// The amounts the supplier due date shows rounded to the company's
// decimals are no change of the clerk's: ticking "Pagata" saves beside
// another clerk's change of an amount, and every amount not typed keeps
// its stored bytes.
TEST_F(ScadenzeTest, TheSupplierDueDateSavesBesideAnotherClerksAmount) {
  tag_SFO f = m_sfo;
  f.SetImponibile(0.1 + 0.2);
  f.SetIVAFattura(1.0 / 3);
  f.SetTotaleFattura(1.0 / 3);
  f.SetFlagScadenza(SCAD_SOSPESA);
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&m_sfo), 1);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&f), 1);
  CEditScadenzaFornitore e;
  e.m_nModo = EDIT_MODIFICA;
  tag_SFO chiave = f;
  e.m_pRecord = &chiave;
  modal_.Expect([&](QDialog&) {
    tag_SFO altro = f, suo = f;
    altro.SetImponibile(50);
    EXPECT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&altro, &suo), 1);
    static_cast<QAbstractButton*>(e.GetDlgItem(CEditScadenza::kPagata))->click();
    box_.Answer(win::IDYES);
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(e.DoModal(), win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  tag_SFO salvata = f;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaFornitore(&salvata), 1);
  EXPECT_EQ(salvata.Imponibile(), 50);
  EXPECT_TRUE(salvata.FlagScadenza() & SCAD_PAGATA);
  tag_SFO atteso = f;
  atteso.SetImponibile(50);
  atteso.SetFlagScadenza(SCAD_SOSPESA | SCAD_PAGATA);
  EXPECT_EQ(std::memcmp(salvata.bytes, atteso.bytes, tag_SFO::kSize), 0);
  // No purchase movement stands behind the fixture's supplier due date.
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaFornitore(&salvata), 1);
  EXPECT_DATA_SOUND();
}

}  // namespace
