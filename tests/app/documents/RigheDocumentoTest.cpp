// What the order and delivery-note line edits share, run on each of the
// four: an article typed by its code fills the line, and Cancel with a
// pending change asks whether to save (Cancel keeps the edit open, No
// leaves it without storing anything).
#include <gtest/gtest.h>

#include "BolleFixture.h"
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

}  // namespace
