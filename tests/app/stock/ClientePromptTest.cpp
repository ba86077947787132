// The article edit's "Cliente" entries: a changed block is saved alone,
// under the stored number, when the user says so; unsaved edits of the
// article's own fields survive the switch; a duplicate or a renumbered
// article refuses the early save. Also the duplicate's first free number.
#include <gtest/gtest.h>

#include <QComboBox>

#include "DataChecker.h"
#include "EditArticolo.h"
#include "FileSnapshot.h"
#include "StockTestSupport.h"

using namespace stocktest;

namespace cliente_prompt {
namespace {

constexpr int kCarichi = 1703, kArticolo = 1341, kNumero = 1337;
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
