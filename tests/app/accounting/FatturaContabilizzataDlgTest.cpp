// Invoices reopened in the invoice page of the accounting-movement edit and
// saved there unchanged: a sales invoice posted with its collection fees
// keeps the fee in the page's summary and total (out of the taxable
// total), and every kind of invoice, posted or entered in the page, keeps
// every stored row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <cstring>
#include <functional>

#include "ContabilizzazioniFixture.h"
#include "EditMovimentoContabile.h"
#include "LetturaMovimenti.h"
#include "ModalRunner.h"
#include "PaginaFatture.h"
#include "ReportList.h"
#include "RegistrazioniContabili.h"
#include "TestoAvvisi.h"
#include "ZEFInput.h"

namespace {

using namespace contabilizza_test;
using Fatture = CEditMovimentoContabileFatture;

class FatturaContabilizzataDlgTest : public ContabilizzazioniTest {
 protected:
  win::ScopedScriptedModalRunner runner_;

  // The movement reopened in the invoice page and saved there unchanged.
  void SalvaInvariato(int32_t numero) {
    CEditMovimentoContabile f;
    f.m_nModo = kModifica;
    ASSERT_TRUE(LeggiTestataMovimento(numero, &f.m_Movimento));
    f.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    auto* memorizza = f.PagFatture()->Item<QAbstractButton>(Fatture::kMemorizza);
    ASSERT_TRUE(memorizza && memorizza->isEnabled()) << numero;
    box_.Clear();
    box_.Answer(win::IDYES);
    memorizza->click();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi l'operazione ?"}) << numero;
  }
};

double Campo(Fatture* p, int id) { return CZEFInput::FromItem(p, id).GetEditValue(); }

// Every byte as stored but the time stamps of the write.
void StesseRighe(const std::vector<tag_MCO>& prima, const std::vector<tag_MCO>& dopo, const std::string& nome) {
  ASSERT_EQ(dopo.size(), prima.size()) << nome;
  for (size_t i = 0; i < prima.size(); ++i) {
    tag_MCO a = prima[i], b = dopo[i];
    for (tag_MCO* r : {&a, &b}) {
      r->SetDataCreazione(0);
      r->SetDataModifica(0);
      r->SetDataRiferimento(0);
    }
    size_t diverso = 0;
    while (diverso < tag_MCO::kSize && a.bytes[diverso] == b.bytes[diverso]) ++diverso;
    EXPECT_EQ(diverso, tag_MCO::kSize) << nome << ", riga " << i + 1 << ", byte " << diverso;
  }
}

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
    // The fee is excluded from the base: named in the summary, counted in
    // the total only, out of the taxable total; it takes no VAT.
    EXPECT_EQ(Campo(p, Fatture::kTotImponibile), 150.0);
    EXPECT_EQ(Campo(p, Fatture::kTotIVA), 27.0);
    EXPECT_EQ(Campo(p, Fatture::kTotTotale), f1.Totale());
    auto* riepilogo = p->Item<CReportList>(Fatture::kRiepilogo);
    ASSERT_TRUE(riepilogo);
    EXPECT_EQ(riepilogo->GetItemText(2, 0), "Escluse art. 15");
    EXPECT_EQ(riepilogo->GetItemText(2, 1), "");
    EXPECT_EQ(riepilogo->GetItemText(2, 3), " 2,50");
    p->CorreggiIVA(2, 0.55);
    EXPECT_EQ(p->Riepilogo()[2].ImportoIVA(), 0.0);
    EXPECT_EQ(Campo(p, Fatture::kTotTotale), f1.Totale());
  }
  SalvaInvariato(numero);
  std::vector<tag_MCO> dopo;
  ASSERT_TRUE(LeggiMovimento(numero, dopo));
  StesseRighe(prima, dopo, "spese d'incasso");
  EXPECT_NEAR(Dare(kSocieta, 3), dare, 0.001);
  EXPECT_NEAR(Avere(kSpese, 3), spese, 0.001);
  EXPECT_DATA_SOUND();
}

// A posted invoice reopened and left with Esci: looked at only, it closes
// without a question; a changed header, a line typed and not confirmed,
// or a line taken away asks "Vuoi uscire comunque?" (No stays). Nothing is
// written either way.
TEST_F(FatturaContabilizzataDlgTest, AnInvoiceLeftAsLoadedClosesWithoutAQuestionAChangedOneAsks) {
  Mese();
  ASSERT_EQ(Posta().status, 9);
  const int32_t numero = RigaDi(f1, MCO_FATTURA_EMESSA).Numero();
  std::vector<tag_MCO> prima;
  ASSERT_TRUE(LeggiMovimento(numero, prima));
  const std::string domanda = "È in corso la registrazione o la modifica di una fattura.\n\nVuoi uscire comunque?";
  const struct {
    const char* nome;
    std::function<void(CEditMovimentoContabile&)> cambia;
  } casi[] = {
      {"looked at", [](CEditMovimentoContabile&) {}},
      {"the header's document",
       [](CEditMovimentoContabile& f) {
         CZEFInput::FromItem(&f, CEditMovimentoContabile::kDocumento).SetEditText(win::Utf8ToCp1252("Città 7"), 15);
       }},
      {"an amount typed on the entry row",
       [](CEditMovimentoContabile& f) {
         CZEFInput::FromItem(f.PagFatture(), Fatture::kImponibile).SetEditValue(9.99);
       }},
      {"a line taken away",
       [](CEditMovimentoContabile& f) {
         f.PagFatture()->VaiARiga(0);
         f.PagFatture()->OnAnnullaRiga();
       }},
  };
  for (const auto& c : casi) {
    SCOPED_TRACE(c.nome);
    const bool chiede = std::string(c.nome) != "looked at";
    for (int risposta : {win::IDNO, win::IDYES}) {
      CEditMovimentoContabile f;
      f.m_nModo = kModifica;
      ASSERT_TRUE(LeggiTestataMovimento(numero, &f.m_Movimento));
      f.show();
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      ASSERT_EQ(f.PagFatture()->Linee().size(), 4u);
      c.cambia(f);
      box_.Clear();
      if (chiede) box_.Answer(risposta);
      f.OnCancel();
      EXPECT_EQ(box_.Texts(), chiede ? std::vector<std::string>{domanda} : std::vector<std::string>{});
      EXPECT_EQ(f.isVisible(), chiede && risposta == win::IDNO);
      if (!chiede) break;
    }
  }
  std::vector<tag_MCO> dopo;
  ASSERT_TRUE(LeggiMovimento(numero, dopo));
  StesseRighe(prima, dopo, "Esci");
  EXPECT_DATA_SOUND();
}

// Every kind of invoice, posted from the sales invoices or entered in the
// page, saved there unchanged: every row as it was, the customer's or
// supplier's row and its balancing row without a VAT causal as the
// posting writes them.
TEST_F(FatturaContabilizzataDlgTest, EveryKindOfInvoiceSavedUnchangedKeepsEveryRow) {
  tag_CIV esente;
  esente.SetCodice("E8");
  esente.SetDescrizione("Esente art. 8");
  esente.SetEsenzione(8);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&esente), 1);
  for (const char* codice : {"RC22", "UE22"}) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(codice);
    c.SetAliquota(22);
    c.SetReverseCharge(codice[0] == 'R');
    c.SetIntracomunitari(codice[0] == 'U');
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }
  tag_CCO acquisti;
  acquisti.SetCodice("FA");
  acquisti.SetDescrizione("Fatture ricevute");
  acquisti.SetGiornaleContabile('S');
  acquisti.SetRegistroIVAAcquisti('S');
  ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&acquisti), 1);

  Mese();  // fees at two rates, split payment, a credit note
  const tag_FDV ordinaria = Documento(5, Data(21, 3, 2024), kSocieta, 0, " ", {{80, "22", 22, kRicavi22}});
  const tag_FDV esenti =
      Documento(6, Data(22, 3, 2024), kSocieta, 0, " ", {{100, "E8", 0, kRicavi22}, {50, "22", 22, kRicavi10}});
  {
    // Its first line exempt under article 8, as the causal says.
    tag_DFV d;
    d.SetData(esenti.Data());
    d.SetNumero(esenti.Numero());
    d.SetRiga(1);
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&d), 1);
    d.SetEsenzione(8);
    ASSERT_EQ(gCommonRecord.UpdateRecordDettaglioFatturaDiVendita(&d), 1);
  }
  ASSERT_EQ(Posta().status, 9);
  std::vector<std::pair<std::string, int32_t>> movimenti = {
      {"spese d'incasso", RigaDi(f1, MCO_FATTURA_EMESSA).Numero()},
      {"split payment", RigaDi(f2, MCO_FATTURA_EMESSA).Numero()},
      {"nota di credito", RigaDi(f3, MCO_FATTURA_EMESSA).Numero()},
      {"ordinaria", RigaDi(ordinaria, MCO_FATTURA_EMESSA).Numero()},
      {"esente", RigaDi(esenti, MCO_FATTURA_EMESSA).Numero()}};

  // Purchases entered in the page: reverse charge and intra-EU, alone and
  // after an ordinary group.
  tag_TabC1 parametri;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&parametri), 1);
  auto acquisto = [&](const char* nome, CCParArray linee) {
    tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, Data(25, 3, 2024));
    t.SetCausale("FA");
    t.SetDocumento(win::Utf8ToCp1252("Fatt. Città"));
    cc.GetNextRiferimento(&t);
    linee.push_back(tag_CPar());
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    CMovConArray righe;
    DestinoAvvisi detti;
    ASSERT_EQ(orv::accounting::SalvaFattura(orv::accounting::kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri, linee,
                                            nullptr, righe, &totali, detti),
              orv::accounting::Esito::Ok)
        << nome;
    EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), "");
    movimenti.push_back({nome, cc.GetLastNumMovCon()});
  };
  auto linea = [](const char* codice, double imp) {
    tag_CIV c;
    EXPECT_EQ(gCommonRecord.GetRecordCausaleIVA(&c, codice), 1);
    tag_CPar l = Linea(kCosti, codice, 22, imp, gMath.AdjustDouble(imp * 0.22));
    l.SetCausaleIVA(c);
    return l;
  };
  acquisto("reverse charge", {linea("RC22", 300)});
  acquisto("reverse charge e ordinaria", {linea("22", 400), linea("RC22", 300)});
  acquisto("intracomunitaria", {linea("UE22", 500)});
  acquisto("intracomunitaria e ordinaria", {linea("22", 200), linea("UE22", 500)});

  for (const auto& [nome, numero] : movimenti) {
    SCOPED_TRACE(nome);
    std::vector<tag_MCO> prima, dopo;
    ASSERT_TRUE(LeggiMovimento(numero, prima));
    SalvaInvariato(numero);
    ASSERT_TRUE(LeggiMovimento(numero, dopo));
    StesseRighe(prima, dopo, nome);
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
