// A sales invoice posted with its collection fees, reopened in the invoice
// page of the accounting-movement edit and saved there unchanged: the fee
// stays in the page's summary and totals and in the stored rows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <cstring>

#include "ContabilizzazioniFixture.h"
#include "EditMovimentoContabile.h"
#include "LetturaMovimenti.h"
#include "ModalRunner.h"
#include "PaginaFatture.h"
#include "ZEFInput.h"

namespace {

using namespace contabilizza_test;
using Fatture = CEditMovimentoContabileFatture;

class FatturaContabilizzataDlgTest : public ContabilizzazioniTest {
 protected:
  win::ScopedScriptedModalRunner runner_;
};

double Campo(Fatture* p, int id) { return CZEFInput::FromItem(p, id).GetEditValue(); }

TEST_F(FatturaContabilizzataDlgTest, AnInvoiceWithCollectionFeesReopenedAndSavedKeepsItsRowsToTheCent) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  const int32_t numero = RigaDi(f1, MCO_FATTURA_EMESSA).Numero();
  std::vector<tag_MCO> prima;
  ASSERT_TRUE(LeggiMovimento(numero, prima));
  const double dare = Dare(kSocieta, 3), spese = Avere(kSpese, 3);
  {
    CEditMovimentoContabile f;
    f.m_nModo = kModifica;
    ASSERT_TRUE(LeggiTestataMovimento(numero, &f.m_Movimento));
    f.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    Fatture* p = f.PagFatture();
    // The fee line on the fees account, its summary row at rate 0 without
    // a VAT causal, and the customer charged the invoice total.
    ASSERT_EQ(p->Linee().size(), 4u);
    EXPECT_EQ(p->Linee()[2].Conto(), kSpese);
    EXPECT_EQ(p->Linee()[2].Imponibile(), 2.5);
    ASSERT_EQ(p->Riepilogo().size(), 3u);
    EXPECT_EQ(p->Riepilogo()[2].CausaleIVA(), "");
    EXPECT_EQ(p->Riepilogo()[2].Aliquota(), 0.0);
    EXPECT_EQ(p->Riepilogo()[2].Imponibile(), 2.5);
    EXPECT_EQ(p->Riepilogo()[2].ImportoIVA(), 0.0);
    EXPECT_EQ(Campo(p, Fatture::kTotImponibile), 152.5);
    EXPECT_EQ(Campo(p, Fatture::kTotIVA), 27.0);
    EXPECT_EQ(Campo(p, Fatture::kTotTotale), f1.Totale());
    auto* memorizza = p->Item<QAbstractButton>(Fatture::kMemorizza);
    ASSERT_TRUE(memorizza && memorizza->isEnabled());
    box_.Clear();
    box_.Answer(win::IDYES);
    memorizza->click();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"});
  }
  std::vector<tag_MCO> dopo;
  ASSERT_TRUE(LeggiMovimento(numero, dopo));
  ASSERT_EQ(dopo.size(), prima.size());
  // Every byte as posted but the time stamps of the write and the VAT
  // causal the page's header (the first stored row) gives the customer's
  // charge and its balancing row.
  for (size_t i = 0; i < prima.size(); ++i) {
    tag_MCO a = prima[i], b = dopo[i];
    for (tag_MCO* r : {&a, &b}) {
      r->SetDataCreazione(0);
      r->SetDataModifica(0);
      r->SetDataRiferimento(0);
      if (r->TipoMovimento() != MCO_FATTURA_EMESSA) continue;
      r->SetAliquotaIVA(0);
      r->SetCausaleIVA("");
      r->SetAliquotaCausale(0);
    }
    size_t diverso = 0;
    while (diverso < tag_MCO::kSize && a.bytes[diverso] == b.bytes[diverso]) ++diverso;
    EXPECT_EQ(diverso, tag_MCO::kSize) << "riga " << i + 1;
  }
  EXPECT_NEAR(Dare(kSocieta, 3), dare, 0.001);
  EXPECT_NEAR(Avere(kSpese, 3), spese, 0.001);
  EXPECT_DATA_SOUND();
}

}  // namespace
