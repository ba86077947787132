// The article edit's "Cliente" entries: a changed block is saved alone,
// under the stored number, when the user says so; unsaved edits of the
// article's own fields survive the switch; a duplicate or a renumbered
// article refuses the early save. Also the duplicate's first free number.
#include <gtest/gtest.h>

#include <QComboBox>

#include "Cp1252.h"
#include "DataChecker.h"
#include "EditArticolo.h"
#include "FileSnapshot.h"
#include "RegistrazioniMagazzino.h"
#include "StockTestSupport.h"
#include "ZEFUtil.h"

using namespace stocktest;

namespace cliente_prompt {
namespace {

constexpr int kCarichi = 1703, kArticolo = 1341, kNumero = 1337, kPrezzoVendita = 1701;
const char* const kPrompt = "I valori dell'articolo sono stati variati.\nMemorizzo le variazioni ?";

class ClientePromptTest : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    Tabelle();
    Articolo(15, "A15", "Caffè");
    tag_RecAna c;
    c.SetNumero(7);
    c.SetTipo(ANA_CLIENTE);
    c.SetCodice("CLI7");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&c, nullptr), 1);
    tag_ARC link;
    link.SetArticolo(15);
    link.SetCliente(7);
    ASSERT_EQ(gCommonRecord.PutRecordArticoloCliente(&link, nullptr), 1);
  }
  int Run(int mode, int32_t numero, const std::function<void(CEditArticolo&)>& script) {
    CEditArticolo edit;
    edit.m_nModo = mode;
    RecArt_T a;
    a.SetNumero(numero);
    edit.m_pRecord = a.bytes;
    runner.Expect([&](QDialog& d) {
      script(static_cast<CEditArticolo&>(d));
      return d.isVisible() ? win::IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
    });
    return edit.DoModal();
  }
  win::ScopedScriptedModalRunner runner;
};

// Another clerk's stock load of article 15 (for customer 7's link when
// cliente), stored by the movement rules.
void CaricoAltrove(int32_t cliente, double quantita) {
  tag_CMA causale;
  causale.SetCodice("CAR");
  ASSERT_EQ(gCommonRecord.GetRecordCausaleMagazzino(&causale), 1);
  tag_MMA m;
  m.SetArticolo(15);
  m.SetCausale("CAR");
  m.SetSegnoCarichi(causale.SegnoCarichi());
  m.SetClienteCollegato(cliente);
  m.SetQuantita(quantita);
  m.SetPrezzo(2.5);
  m.SetDataRegistrazione(gUtil.SecondsFromYMD(2024, 6, 1));
  DestinoAvvisi avvisi;
  ASSERT_TRUE(InserisciMovimentoMagazzino(&m, false, false, avvisi));
  EXPECT_TRUE(avvisi.PrendiAvvisi().empty());
}

TEST_F(ClientePromptTest, YesSavesOnlyTheCustomersBlockAndKeepsTheUnsavedFields) {
  Run(EDIT_MODIFICA, 15, [&](CEditArticolo& e) {
    ASSERT_EQ(e.ComboClienti()->count(), 2);
    In(e, kArticolo).SetEditText("Caffè nuovo"_cp, 40);  // not saved yet
    e.ComboClienti()->setCurrentIndex(1);
    e.CambiaCliente(1);
    In(e, kCarichi).SetEditValue(12);
    e.Rivaluta();
    EXPECT_TRUE(e.BloccoModificato());
    box_.Answer(win::IDYES);
    e.ComboClienti()->setCurrentIndex(0);
    e.CambiaCliente(0);
    EXPECT_EQ(In(e, kArticolo).GetEditText(), "Caffè nuovo"_cp);
    EXPECT_EQ(In(e, kCarichi).GetEditValue(), 0);  // the article's own block again
  });
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kPrompt});
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 15, 7), 1);
  EXPECT_DOUBLE_EQ(link.Qta().Carichi(), 12);
  EXPECT_EQ(Leggi(15).Descrizione(), "Caff\xE8");  // the article itself untouched
}

// The block saved at the switch writes only the prices changed on the
// card: a load stored meanwhile stays, in the article and in the link.
TEST_F(ClientePromptTest, TheBlockSavedAtTheSwitchKeepsTheStockStoredMeanwhile) {
  Run(EDIT_MODIFICA, 15, [&](CEditArticolo& e) {
    In(e, kPrezzoVendita).SetEditValue(4.5);
    e.Rivaluta();
    CaricoAltrove(0, 10);
    box_.Answer(win::IDYES);
    e.ComboClienti()->setCurrentIndex(1);
    e.CambiaCliente(1);
    In(e, kPrezzoVendita).SetEditValue(3.25);
    e.Rivaluta();
    CaricoAltrove(7, 7);
    box_.Answer(win::IDYES);
    e.ComboClienti()->setCurrentIndex(0);
    e.CambiaCliente(0);
    EXPECT_EQ(e.ComboClienti()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(In(e, kCarichi).GetEditValue(), 17);  // the article's block as stored
  });
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{kPrompt, kPrompt}));
  const tag_QtaArt articolo = Leggi(15).Qta();
  EXPECT_DOUBLE_EQ(articolo.Carichi(), 17);
  EXPECT_DOUBLE_EQ(articolo.PrezzoVendita(), 4.5);
  tag_ARC link;
  ASSERT_EQ(gCommonRecord.GetRecordArticoloCliente(&link, 0, 15, 7), 1);
  EXPECT_DOUBLE_EQ(link.Qta().Carichi(), 7);
  EXPECT_DOUBLE_EQ(link.Qta().PrezzoVendita(), 3.25);
  EXPECT_DATA_SOUND();
}

// The loads typed on the card while another clerk stored a load: the save
// at the switch is refused with the record layer's text, the card stays on
// the article and the stored load stays.
TEST_F(ClientePromptTest, TheSameFieldChangedMeanwhileRefusesTheBlock) {
  Run(EDIT_MODIFICA, 15, [&](CEditArticolo& e) {
    In(e, kCarichi).SetEditValue(3);
    e.Rivaluta();
    CaricoAltrove(0, 10);
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    e.ComboClienti()->setCurrentIndex(1);
    e.CambiaCliente(1);
    EXPECT_EQ(e.ComboClienti()->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(In(e, kCarichi).GetEditValue(), 3);  // what was typed stays on the card
  });
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{kPrompt, win::Cp1252ToUtf8(kMsgTabellaCambiata)}));
  EXPECT_DOUBLE_EQ(Leggi(15).Qta().Carichi(), 10);
  EXPECT_DATA_SOUND();
}

// Back on the article's own block, what is read then is the baseline: the
// card saves beside another clerk's later load, and keeps it.
TEST_F(ClientePromptTest, AfterSwitchingBackTheCardSavesBesideAnotherClerksLoad) {
  Run(EDIT_MODIFICA, 15, [&](CEditArticolo& e) {
    e.ComboClienti()->setCurrentIndex(1);
    e.CambiaCliente(1);
    CaricoAltrove(0, 10);
    e.ComboClienti()->setCurrentIndex(0);
    e.CambiaCliente(0);
    EXPECT_DOUBLE_EQ(In(e, kCarichi).GetEditValue(), 10);
    CaricoAltrove(0, 5);
    In(e, kArticolo).SetEditText("Caffè in grani"_cp, 40);
    e.Rivaluta();
    box_.Answer(win::IDYES);
    PressOk(e);
  });
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  const RecArt_T a = Leggi(15);
  EXPECT_EQ(a.Descrizione(), "Caff\xE8 in grani");
  EXPECT_DOUBLE_EQ(a.Qta().Carichi(), 15);
  EXPECT_DATA_SOUND();
}

TEST_F(ClientePromptTest, ADuplicateRefusesTheEarlySaveAndGetsTheFirstFreeNumber) {
  Articolo(16, "A16", "Sedici");
  Articolo(17, "A17", "Diciassette");
  ChiudiTuttiIFile();
  const FileSnapshot before = FileSnapshot::Of(Root());
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  Run(EDIT_INSERIMENTO, 15, [&](CEditArticolo& e) {
    EXPECT_EQ(In(e, kNumero).GetEditValue(), 18);
    e.ComboClienti()->setCurrentIndex(1);
    e.CambiaCliente(1);
    In(e, kCarichi).SetEditValue(3);
    e.Rivaluta();
    box_.Answer(win::IDYES);
    e.ComboClienti()->setCurrentIndex(0);
    e.CambiaCliente(0);
    EXPECT_EQ(e.ComboClienti()->currentIndex(), 1);  // stays on the customer
  });
  ASSERT_EQ(box_.shown.size(), 2u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.shown[0].text, kPrompt);
  EXPECT_EQ(box_.shown[1].text.substr(0, 11), "Attenzione!");
  ChiudiTuttiIFile();
  EXPECT_EQ(before.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace cliente_prompt
using cliente_prompt::ClientePromptTest;
