// What the order and delivery-note line edits share, run on each of the
// four: an article typed by its code fills the line, and Cancel with a
// pending change asks whether to save (Cancel keeps the edit open, No
// leaves it without storing anything). A stored line opened in delete mode
// is deleted as the edit read it.
#include <gtest/gtest.h>

#include <cstring>

#include "BolleFixture.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "CommonRoutines.h"
#include "EditDettaglioBolleAcquisto.h"
#include "EditDettaglioBolleVendita.h"
#include "EditDettaglioOrdineCliente.h"
#include "EditDettaglioOrdineFornitore.h"
#include "FileSnapshot.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

class RigheDocumentoTest : public BolleFixture {
 protected:
  template <class Edit, class Testata>
  void ProvaRiga(const char* nome) {
    SCOPED_TRACE(nome);
    Testata testata, salvata;
    testata.SetData(gUtil.DatNow());
    testata.SetNumero(900);
    salvata = testata;
    Edit e;
    e.m_nModo = EDIT_INSERIMENTO;
    e.m_pTestata = &testata;
    e.m_pTestataSalvata = &salvata;
    e.m_pParametriFatturazione = &f1;
    e.show();
    CZEFInput codice = CZEFInput::FromItem(&e, Edit::kCodice);
    codice.SetEditText("TAZZA", 20);
    codice.Control()->Change();
    e.OnLostFocusCodiceArticolo();
    EXPECT_EQ(e.m_Dettaglio.Articolo(), kArtB);
    EXPECT_EQ(e.m_Dettaglio.Descrizione(), Cp("Tazzina € Città"));
    EXPECT_EQ(CZEFInput::FromItem(&e, Edit::kArticolo).GetEditValue(), kArtB);
    EXPECT_TRUE(e.m_bModificato);

    ChiudiTuttiIFile();
    const FileSnapshot prima = FileSnapshot::Of(Root());
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Answer(win::IDCANCEL);
    e.OnCancel();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
    EXPECT_TRUE(e.isVisible()) << "Cancel keeps the edit open";
    box_.Clear();
    box_.Answer(win::IDNO);
    e.OnCancel();
    EXPECT_EQ(e.result(), win::IDOK);
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "No stores nothing";
    ASSERT_EQ(ApriTuttiIFile(Source(), 0), 1);
    box_.Clear();
  }
};

TEST_F(RigheDocumentoTest, ArticleByCodeAndCancelWithAChange) {
  ProvaRiga<CEditDettaglioOrdineCliente, tag_OCL>("customer order");
  ProvaRiga<CEditDettaglioOrdineFornitore, tag_OFO>("supplier order");
  ProvaRiga<CEditDettaglioBolleVendita, tag_BDV>("sales note");
  ProvaRiga<CEditDettaglioBolleAcquisto, tag_BDA>("purchase note");
}

// A stored line of a sales note opened again: OK with nothing changed does
// nothing; Esci leaves a delete without a question; No at the delete
// question ends with OK (the list reloads) and keeps the line.
TEST_F(RigheDocumentoTest, AStoredLineOnNoChangeAndInDeleteMode) {
  gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
  tag_BDV b = Bolla(gUtil.DatNow());
  tag_DBV r = Riga(kArtA, 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1) << ::testing::PrintToString(box_.Texts());
  struct Caso {
    int modo;
    bool ok;  // OK, else Esci
    std::vector<std::string> domande;
    int esito;
  };
  for (const Caso& k : {Caso{EDIT_MODIFICA, true, {}, -1}, Caso{EDIT_CANCELLAZIONE, false, {}, win::IDCANCEL},
                        Caso{EDIT_CANCELLAZIONE, true, {"Confermi la cancellazione ?"}, win::IDOK}}) {
    SCOPED_TRACE(std::to_string(k.modo) + (k.ok ? " OK" : " Esci"));
    box_.Clear();
    tag_BDV testata = b, salvata = b;
    CEditDettaglioBolleVendita e;
    e.m_nModo = k.modo;
    e.m_pTestata = &testata;
    e.m_pTestataSalvata = &salvata;
    e.m_pParametriFatturazione = &f1;
    e.m_Dettaglio = r;
    e.show();
    QApplication::processEvents();
    EXPECT_TRUE(k.modo == EDIT_CANCELLAZIONE || !e.m_bModificato) << "opened as stored";
    box_.Answer(win::IDNO);
    if (k.ok)
      e.OnOK();
    else
      e.OnCancel();
    EXPECT_EQ(box_.Texts(), k.domande);
    EXPECT_EQ(e.isVisible() ? -1 : e.result(), k.esito);
    tag_DBV letta = r;
    EXPECT_EQ(gCommonRecord.CheckRecordDettaglioBollaDiVendita(&letta), 1) << "the line stays";
  }
  EXPECT_DATA_SOUND();
}

// A note line opened in delete mode is deleted as the card read it, with
// the bytes its fields do not show (left after a description's end, as
// older data hold them); changed meanwhile by another clerk, it stays and
// the refusal is said once in words.
TEST_F(RigheDocumentoTest, DeleteModeDeletesTheLineAsRead) {
  gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
  tag_BDV b = Bolla(gUtil.DatNow());
  tag_DBV righe[2] = {Riga(kArtA, 1), Riga(kArtB, 2, false)};
  for (tag_DBV& r : righe) {
    ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1) << ::testing::PrintToString(box_.Texts());
    tag_DBV l = r;
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&l), 1);
    std::memcpy(l.DescrizionePtr() + 30, "resto", 5);
    ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioBollaDiVendita(&l), 1);
  }
  const std::vector<std::string> conferma = {"Confermi la cancellazione ?"};
  for (const bool cambiata : {false, true}) {
    SCOPED_TRACE(cambiata ? "changed meanwhile" : "as read");
    const tag_DBV& r = righe[cambiata ? 1 : 0];
    box_.Clear();
    tag_BDV testata = b, salvata = b;
    ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&testata, b.Data(), b.Numero()), 1);
    salvata = testata;
    CEditDettaglioBolleVendita e;
    e.m_nModo = EDIT_CANCELLAZIONE;
    e.m_pTestata = &testata;
    e.m_pTestataSalvata = &salvata;
    e.m_pParametriFatturazione = &f1;
    e.m_Dettaglio = r;
    e.show();
    QApplication::processEvents();
    if (cambiata) {
      tag_BDV t = testata;
      tag_DBV vecchia = r, nuova;
      ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&vecchia), 1);
      nuova = vecchia;
      nuova.SetQuantita(5);
      ASSERT_EQ(bdv.UpdRigaBDV(&f1, &t, &vecchia, &nuova), 1) << ::testing::PrintToString(box_.Texts());
    }
    box_.Answer(win::IDYES);
    box_.Answer(win::IDOK);
    e.OnOK();
    std::vector<std::string> detti = conferma;
    if (cambiata) detti.push_back(win::Cp1252ToUtf8(kMsgCancellazioneRecordCambiato));
    EXPECT_EQ(box_.Texts(), detti);
    tag_DBV letta = r;
    EXPECT_EQ(gCommonRecord.CheckRecordDettaglioBollaDiVendita(&letta), cambiata ? 1 : 0);
    if (cambiata) {
      EXPECT_EQ(letta.Quantita(), 5);
    }
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
