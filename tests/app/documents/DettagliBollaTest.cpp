// The line lists of the delivery-note edits, both sides: the columns each
// shows and what a stored line shows in them (N.Art. is the article's
// number, the sales side adds the commission, the purchase side shows its
// third discount).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <memory>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "BolleFixture.h"
#include "CommonBDA.h"
#include "CommonRoutines.h"
#include "DettagliBollaAcquisto.h"
#include "DettagliBollaVendita.h"
#include "MyListCtrl.h"
#include "Settings.h"

namespace {

class DettagliBollaTest : public BolleFixture {
 protected:
  // The first row of the page over the note, one text per column.
  template <class TPagina, class TTestata>
  std::vector<std::string> PrimaRiga(TTestata* testata) {
    TPagina pagina;
    pagina.m_pTestata = testata;
    pagina.resize(900, 300);
    pagina.show();
    pagina.OnInitDialog();
    pagina.RefreshDettagli();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    std::vector<std::string> testi;
    // N.Art. holds "%5d" whole beside the row icon, whatever width the
    // profile kept (one made for another font).
    const QFontMetrics fm(pagina.m_pList->List().font());
    EXPECT_GE(pagina.m_pList->List().columnWidth(0), fm.horizontalAdvance("99999") + 16);
    if (pagina.m_pList->GetItemCount() < 1) return testi;
    for (int c = 0; c < pagina.m_pList->List().columnCount(); ++c) testi.push_back(pagina.m_pList->GetItemText(0, c));
    return testi;
  }

  template <class TRiga>
  static void Riempi(TRiga* r) {
    r->SetArticolo(kArtB);
    r->SetCodiceArticolo("B-5");
    r->SetDescrizione(Cp("Caffè in grani"));
    r->SetQuantita(4);
    r->SetPrezzo(2.5);
    r->SetSconto1(10);
    r->SetAliquotaIVA(22);
  }
};

TEST_F(DettagliBollaTest, EachSideShowsTheArticleNumberAndItsOwnColumns) {
  tag_BDA acquisto;
  acquisto.SetData(D(12, 3, 2024));
  acquisto.SetFornitore(kCliente);
  tag_DBA ra;
  Riempi(&ra);
  ra.SetSconto3(5);
  CCommonBDA bda = ConAvvisi<CCommonBDA>();
  ASSERT_EQ(bda.InsRigaBDA(&f1, &acquisto, &ra), 1);

  tag_BDV vendita;
  vendita.SetData(D(12, 3, 2024));
  vendita.SetCliente(kCliente);
  tag_DBV rv;
  Riempi(&rv);
  rv.SetPercProvvigione(10);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &vendita, &rv), 1);
  ASSERT_EQ(gCommonRecord.GetRecordDettaglioBollaDiVendita(&rv), 1);
  ASSERT_NE(rv.Provvigione(), 0);

  std::unique_ptr<win::SettingsKey> profilo(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
  for (const char* voce : {"Width Col LC DBA NumArt", "Width Col LC DBV NumArt"})
    ASSERT_TRUE(profilo->SetDword(voce, 30));
  const std::vector<std::string> a = PrimaRiga<CDettagliBollaAcquisto>(&acquisto);
  const std::vector<std::string> v = PrimaRiga<CDettagliBollaVendita>(&vendita);
  ASSERT_EQ(a.size(), 10u);
  ASSERT_EQ(v.size(), 11u);
  for (const auto* riga : {&a, &v}) {
    EXPECT_EQ((*riga)[0], FormatStr("%5d", kArtB));
    EXPECT_EQ((*riga)[2], "B-5");
    EXPECT_EQ((*riga)[3], Cp("Caffè in grani"));
  }
  EXPECT_EQ(a[7], FormatSconti(10, 0, 5));
  EXPECT_EQ(v[7], FormatSconti(10, 0, 0));
  EXPECT_EQ(v[10], FormatNumberStr(rv.Provvigione(), 15, gDecimaliTotaliVen, 4));
  for (const char* voce : {"Width Col LC DBA NumArt", "Width Col LC DBV NumArt"}) profilo->Remove(voce);
  EXPECT_DATA_SOUND();
}

}  // namespace
