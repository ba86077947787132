// The stock-movement edit: the stored customer chosen again on opening (a
// save keeps it and its link's quantities), a movement made by a document
// keeps its article and references, Esc follows the edit protocol, and a
// zero quantity needs a price-only causal.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include "CommonMagazzino.h"
#include "DataChecker.h"
#include "EditMovimento.h"
#include "StockTestSupport.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace {

class MovimentoEditTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    Articolo(10, "A10", "Caffè");
    tag_RecAna c;
    c.SetNumero(7);
    c.SetTipo(ANA_CLIENTE);
    c.SetCodice("CLI7");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, nullptr), 1);
    tag_ARC link;
    link.SetArticolo(10);
    link.SetCliente(7);
    ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&link, nullptr), 1);
  }
  tag_MMA Inserisci(int32_t clienteCollegato, int32_t bolla) {
    tag_CMA c;
    c.SetCodice("CAR");
    EXPECT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&c), 1);
    tag_MMA m;
    CCommonMagazzino mag;
    mag.SetCausaleMMA(&c, &m);
    m.SetArticolo(10);
    m.SetQuantita(5);
    m.SetDataRegistrazione(gUtil.DatNow());
    m.SetClienteCollegato(clienteCollegato);
    m.SetNumeroBolla(bolla);
    EXPECT_EQ(gBtFile.InitTran(), 1);
    EXPECT_EQ(mag.InsMMA(&m, 1), 1);
    EXPECT_EQ(gBtFile.CloseTran(0), 0);
    return m;
  }
  int Apri(const tag_MMA& m, const std::function<int(CEditMovimentoDiMagazzino&)>& script) {
    CEditMovimentoDiMagazzino edit;
    edit.m_nModo = EDIT_MODIFICA;
    tag_MMA copia = m;
    edit.m_pRecord = copia.bytes;
    runner.Expect([&](QDialog& d) { return script(static_cast<CEditMovimentoDiMagazzino&>(d)); });
    return edit.DoModal();
  }
  win::ScopedScriptedModalRunner runner;
};

TEST_F(MovimentoEditTest, TheStoredCustomerIsChosenAgainAndASaveKeepsIt) {
  const tag_MMA m = Inserisci(7, 0);
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 10, 7), 1);
  ASSERT_DOUBLE_EQ(link.Qta().Carichi(), 5);
  Apri(m, [&](CEditMovimentoDiMagazzino& e) {
    EXPECT_EQ(e.ComboClienti()->currentIndex(), 1);
    EXPECT_FALSE(OkEnabled(e));  // nothing changed by opening
    In(e, 1084).SetEditValue(8);
    e.LeggiCampi();
    box_.Answer(win::IDYES);
    PressOk(e);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 10, 7), 1);
  EXPECT_DOUBLE_EQ(link.Qta().Carichi(), 8);
  EXPECT_EQ(Tutti<tag_MMA>(PB_MMA)[0].ClienteCollegato(), 7);
  EXPECT_DATA_SOUND();
}

TEST_F(MovimentoEditTest, ADocumentsMovementKeepsItsArticleAndEscAsksBeforeLeaving) {
  const tag_MMA m = Inserisci(0, 5);
  const int result = Apri(m, [&](CEditMovimentoDiMagazzino& e) {
    EXPECT_FALSE(e.GetDlgItem(1713)->isEnabled());
    In(e, 1084).SetEditValue(6);
    e.LeggiCampi();
    box_.Answer(win::IDCANCEL);  // back to the dialog
    QTest::keyClick(&e, Qt::Key_Escape);
    EXPECT_TRUE(e.isVisible());
    box_.Answer(win::IDNO);  // leave without saving
    QTest::keyClick(&e, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(result, win::IDCANCEL);
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Memorizzo le variazioni ?", "Memorizzo le variazioni ?"}));
  EXPECT_DOUBLE_EQ(Tutti<tag_MMA>(PB_MMA)[0].Quantita(), 5);
}

TEST_F(MovimentoEditTest, AZeroQuantityNeedsAPriceOnlyCausal) {
  tag_CMA prezzo;
  prezzo.SetCodice("PRZ");
  prezzo.SetDescrizione("Solo prezzo");
  prezzo.SetAggPrezzoAcquisto('S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaleMagazzino(&prezzo, nullptr), 1);
  CEditMovimentoDiMagazzino edit;
  edit.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& d) {
    auto& e = static_cast<CEditMovimentoDiMagazzino&>(d);
    Type(d, 1064, "CAR", 12);
    TypeValue(d, 1337, 10);
    e.LeggiCampi();
    EXPECT_FALSE(OkEnabled(d));
    Type(d, 1064, "PRZ", 12);
    e.LeggiCampi();
    EXPECT_TRUE(OkEnabled(d));
    return win::IDCANCEL;
  });
  edit.DoModal();
}

}  // namespace
