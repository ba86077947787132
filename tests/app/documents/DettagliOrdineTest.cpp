// The lines page of both order edits, opened on a stored order: the
// article number in "N.Art.", the side's columns, and the column widths
// kept in the profile by the customer page only (the supplier page has
// fixed widths and writes nothing).
#include <gtest/gtest.h>

#include <memory>

#include "CommonOFO.h"
#include "CommonRoutines.h"
#include "DettagliOrdineCliente.h"
#include "DettagliOrdineFornitore.h"
#include "EditOrdineCliente.h"
#include "EditOrdineFornitore.h"
#include "MyListCtrl.h"
#include "OrdiniFixture.h"
#include "Settings.h"

namespace {

class DettagliOrdineTest : public OrdiniFixture {
 protected:
  static std::unique_ptr<win::SettingsKey> Profilo() {
    return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
  }
  static uint32_t LarghezzaSalvata() {
    uint32_t w = 0;
    Profilo()->GetDword("Width Col LC DOC NumArt", &w);
    return w;
  }

  struct Vista {
    std::string nArt, articolo;
    int colonne = 0, larghezza = 0;
  };

  // Opens the edit in modify mode on a stored order, reads the first line
  // and the first column, widens it to `nuova` and leaves with Esci.
  template <class Edit, class Testata>
  Vista Apri(const Testata& ordine, int nuova) {
    Vista v;
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    Testata buffer = ordine;
    Edit edit;
    edit.m_nModo = EDIT_MODIFICA;
    edit.m_pRecord = &buffer;
    edit.m_pParametriFatturazione = &f1;
    runner.Expect([&](QDialog& q) {
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      CMyListCtrl* lista = static_cast<Edit&>(q).Dettagli()->m_pList;
      EXPECT_EQ(lista->GetItemCount(), 1);
      v.nArt = lista->GetItemText(0, 0);
      v.articolo = lista->GetItemText(0, 3);
      v.colonne = lista->List().columnCount();
      v.larghezza = lista->List().columnWidth(0);
      lista->List().setColumnWidth(0, nuova);
      Premi(q, win::IDCANCEL);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    edit.DoModal();
    box_.Clear();
    return v;
  }
};

TEST_F(DettagliOrdineTest, ArticleNumberAndColumnWidthsOfBothPages) {
  ASSERT_TRUE(Profilo()->SetDword("Width Col LC DOC NumArt", 77));

  const tag_OCL cliente = Ordine(D(5, 3, 2024), {{3, 2}});
  const Vista c = Apri<CEditOrdineCliente>(cliente, 91);
  EXPECT_EQ(c.nArt, "    3");
  EXPECT_EQ(c.articolo, "Caffè riga"_cp);
  EXPECT_EQ(c.colonne, 14);
  EXPECT_EQ(c.larghezza, 77);  // from the profile
  EXPECT_EQ(LarghezzaSalvata(), 91u);

  tag_OFO fornitore;
  fornitore.SetData(D(6, 3, 2024));
  fornitore.SetFornitore(kFornitore);
  fornitore.SetPagamento("RB30");
  tag_DOF riga;
  riga.SetArticolo(2);
  riga.SetDescrizione("Miscela Città"_cp);
  riga.SetQuantita(4);
  ASSERT_EQ(CCommonOFO().InsRigaOFO(&f1, &fornitore, &riga), 1) << ::testing::PrintToString(box_.Texts());
  const Vista f = Apri<CEditOrdineFornitore>(fornitore, 120);
  EXPECT_EQ(f.nArt, "    2");
  EXPECT_EQ(f.articolo, "Miscela Città"_cp);
  EXPECT_EQ(f.colonne, 8);
  EXPECT_EQ(f.larghezza, 70);          // fixed, whatever the profile says
  EXPECT_EQ(LarghezzaSalvata(), 91u);  // and left alone

  for (const char* voce : {"NumArt", "CodBar", "CodArt", "DesArt", "UniMis", "QuaOrd", "QuaCon", "QuaRes", "DatCon",
                           "ValArt", "ScoRig", "AumRig", "TotArt", "ImpPro"})
    Profilo()->Remove(std::string("Width Col LC DOC ") + voce);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
