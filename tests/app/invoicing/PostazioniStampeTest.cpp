// A print from a list while another clerk, in a process of its own on the
// server data root, changes the same document: the note invoiced, the
// invoice paid, the order delivered. The print stamps its date on the
// document as stored and the other clerk's change stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <functional>

#include "BolleVendita.h"
#include "CommonFDV.h"
#include "ContabilitaFixture.h"
#include "Cp1252.h"
#include "DocumentiVendita.h"
#include "FattureVendita.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "OrdiniClienti.h"
#include "PagamentiFattura.h"
#include "PostazioniServer.h"
#include "WinTypes.h"
#include "ZEFMath.h"

using namespace contabilita_test;

namespace postazioni_stampe {
namespace {

// Numbers that key the stored documents, always together with giorno_. In the Bolla case the other
// clerk writes invoice 11 onto note 5, while kOrdine serves both the customer's and the supplier's
// order.
constexpr int32_t kNota = 5, kFattura = 11, kOrdine = 3;

// The supplier's order is looked up through the record itself, so date and number are filled in
// before the read; the customer's read takes them as arguments instead.
tag_OFO Fornitore(double giorno) {
  tag_OFO o;
  o.SetData(giorno);
  o.SetNumero(kOrdine);
  return o;
}

// Handling one event can post others, so the queue is run five times; the fixed count keeps the
// call from waiting for an idle state.
void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class PostazioniStampeTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // A failed ASSERT in the base set-up only leaves that function, so it is checked here before
    // anything is stored.
    if (HasFatalFailure()) return;
    giorno_ = Data(15, 3, 2024);
    tag_PGM p;
    p.SetCodice("RD");
    p.SetDescrizione("Rimessa diretta");
    p.SetTipo(PGM_RIMESSA_DIRETTA);
    // All of the taxable amount and all of the VAT fall in entry 0: for the invoice below 100 + 22
    // gives a single 122.
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }

  // A stored invoice of one line of 100,00 at 22 % paid by one direct
  // remittance.
  void Fattura(int32_t flags) {
    // The flags go on both the heading and its line: 0 for a plain invoice,
    // FDV_FLAG_ACCOMPAGNATORIA for the accompanying one. The totals are set by hand and must agree
    // with the line, 100 + 22 = 122. The due dates are generated last, from the heading already
    // stored.
    tag_FDV t;
    t.SetData(giorno_);
    t.SetNumero(kFattura);
    t.SetCliente(kCliente);
    t.SetFlags(flags);
    t.SetPagamento("RD");
    tag_DFV d;
    d.SetData(giorno_);
    d.SetNumero(kFattura);
    d.SetRiga(1);
    d.SetDescrizione("Caffè in grani €"_cp);
    d.SetQuantita(1);
    d.SetPrezzo(100);
    d.SetImporto(100);
    d.SetImportoScontato(100);
    d.SetAliquotaIVA(22);
    d.SetContoVendite(kRicavi22);
    d.SetFlagsBolla(flags);
    ASSERT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d), 1);
    t.SetImponibile(100);
    t.SetIVA(22);
    t.SetTotale(122);
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&t), 1);
    ASSERT_EQ(CCommonFDV().GeneraScadenzeCliente(&t), 1);
  }
  // The note is stored without an invoice number or date, so those found at the end can only come
  // from the other clerk.
  void Nota() {
    tag_BDV b;
    b.SetData(giorno_);
    b.SetNumero(kNota);
    b.SetCliente(kCliente);
    b.SetFlagFatturazione('S');
    ASSERT_EQ(gCommonRecord.PutRecordBollaDiVendita(&b), 1);
  }
  // Only the heading is stored and its flags are not set, leaving ORD_EVASO to the other clerk.
  void Ordine(bool clienti) {
    if (clienti) {
      tag_OCL o;
      o.SetData(giorno_);
      o.SetNumero(kOrdine);
      o.SetCliente(kCliente);
      ASSERT_EQ(gCommonRecord.PutRecordOrdineCliente(&o), 1);
    } else {
      tag_OFO o;
      o.SetData(giorno_);
      o.SetNumero(kOrdine);
      o.SetFornitore(kFornitore);
      ASSERT_EQ(gCommonRecord.PutRecordOrdineFornitore(&o), 1);
    }
  }

  // The list shown with its one row selected; stampa prints it, and while
  // the print window is open the other clerk works in a process of its own.
  // The print ends as printed.
  void StampaMentre(QDialog& lista, CMyListCtrl* righe, const std::function<void()>& stampa,
                    const std::function<int()>& altro) {
    // The script must be queued before stampa() is called, because it runs inside that call, when
    // the print window opens.
    win::ScopedScriptedModalRunner runner;
    lista.show();
    Pump();
    ASSERT_EQ(righe->GetItemCount(), 1);
    righe->SelectRow(0);
    runner.Expect([&](QDialog&) {
      // One process is started and must exit with 0; in the scripts below 1 means the document was
      // not found and 2 that the change was not stored.
      EXPECT_EQ(postazioni_test::TuttiInsieme(Source(), box_, 1, [&](int) { return altro(); }), std::vector<int>{0});
      return win::IDOK;
    });
    stampa();
    // Shows that the print window did open, since otherwise the other clerk's change was never
    // made.
    EXPECT_EQ(runner.Pending(), 0u);
    lista.reject();
  }

  // The date of every document here, 15 March 2024; it has to fall in the year "2024" opened on
  // the server.
  double giorno_ = 0;
};

// Fattura and Accompagnatoria take the same path and differ only in the flags stored.
enum class Caso { Bolla, Fattura, Accompagnatoria, OrdineCliente, OrdineFornitore };

class PostazioniStampeCasi : public PostazioniStampeTest, public ::testing::WithParamInterface<Caso> {};

// The note invoiced, the invoice (and the accompanying invoice) paid, the
// customer's and supplier's order delivered by another clerk while the
// print window is open: each keeps that change, with its print date.
TEST_P(PostazioniStampeCasi, APrintKeepsWhatAnotherClerkChangedWhileItsWindowWasOpen) {
  const Caso caso = GetParam();
  switch (caso) {
    case Caso::Bolla:
      // The invoice is stored too, so that the number the other clerk puts on the note belongs to
      // an existing one.
      Fattura(0);
      Nota();
      break;
    case Caso::Fattura:
      Fattura(0);
      break;
    case Caso::Accompagnatoria:
      Fattura(FDV_FLAG_ACCOMPAGNATORIA);
      break;
    case Caso::OrdineCliente:
      Ordine(true);
      break;
    case Caso::OrdineFornitore:
      Ordine(false);
      break;
  }
  // An ASSERT that fails in a helper returns only from the helper, so the test stops here by
  // itself.
  if (HasFatalFailure()) return;
  std::string why;
  // The documents are stored before the server is brought up on the same root. An empty result
  // means no server, and the test is skipped with the reason in why.
  server_ = postazioni_test::SulServer(Root(), "2024", why);
  if (server_.empty()) PGTEST_SKIP(why);
  const double g = giorno_;
  if (caso == Caso::Bolla) {
    CBolleVendita lista;
    StampaMentre(
        lista, lista.m_pList, [&] { lista.StampaBolla(); },
        [g] {
          tag_BDV b;
          if (!gCommonRecord.GetRecordBollaDiVendita(&b, g, kNota)) return 1;
          b.SetDataFattura(g);
          b.SetNumeroFattura(kFattura);
          return gCommonRecord.UpdateRecordBollaDiVendita(&b) ? 0 : 2;
        });
    tag_BDV b;
    // Read back from the store, not from the list. A print that wrote back the note as it was
    // before its window opened would lose the invoice number, and one that skipped the stamp would
    // leave the print date at 0.
    ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&b, g, kNota), 1);
    EXPECT_EQ(b.NumeroFattura(), kFattura);
    EXPECT_EQ(b.DataFattura(), g);
    EXPECT_NE(b.DataStampa(), 0);
  } else if (caso == Caso::Fattura || caso == Caso::Accompagnatoria) {
    CFattureVendita lista;
    StampaMentre(
        lista, lista.m_pList, [&] { lista.StampaFattura(); },
        [g] {
          tag_FDV f;
          if (!gCommonRecord.GetRecordFatturaDiVendita(&f, g, kFattura)) return 1;
          tag_PFV p;
          p.SetDataFattura(g);
          p.SetNumeroFattura(kFattura);
          p.SetDataPagamento(g);
          p.SetDescrizione("Acconto Città"_cp);
          // A part payment, 50 of 122, which the heading must still show as paid after the print.
          p.SetImporto(50);
          DestinoAvvisi avvisi;
          return RegistraPagamentoFattura(&p, nullptr, false, &f, avvisi) ? 0 : 2;
        });
    tag_FDV f;
    ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, g, kFattura), 1);
    EXPECT_DOUBLE_EQ(f.Pagato(), 50);
    EXPECT_NE(f.DataStampa(), 0);
  } else {
    const bool clienti = caso == Caso::OrdineCliente;
    // Both order lists are driven through their common base, so one call to StampaMentre covers
    // the two cases.
    std::unique_ptr<COrdiniLista> lista;
    if (clienti)
      lista = std::make_unique<COrdiniClienti>();
    else
      lista = std::make_unique<COrdiniFornitori>();
    StampaMentre(
        *lista, lista->m_pList, [&] { lista->StampaOrdine(); },
        [&] {
          if (clienti) {
            tag_OCL o;
            if (!gCommonRecord.GetRecordOrdineCliente(&o, g, kOrdine)) return 1;
            o.SetFlags(ORD_EVASO);
            return gCommonRecord.UpdateRecordOrdineCliente(&o) ? 0 : 2;
          }
          tag_OFO o = Fornitore(g);
          if (!gCommonRecord.GetRecordOrdineFornitore(&o)) return 1;
          o.SetFlags(ORD_EVASO);
          return gCommonRecord.UpdateRecordOrdineFornitore(&o) ? 0 : 2;
        });
    // Only one of the two records is read, and the same condition picks it in each check below; f
    // carries its key beforehand.
    tag_OCL c;
    tag_OFO f = Fornitore(g);
    ASSERT_EQ(
        clienti ? gCommonRecord.GetRecordOrdineCliente(&c, g, kOrdine) : gCommonRecord.GetRecordOrdineFornitore(&f), 1);
    // Equality, not a bit test: any further flag set by the print would fail here.
    EXPECT_EQ(clienti ? c.Flags() : f.Flags(), ORD_EVASO);
    EXPECT_NE(clienti ? c.DataStampa() : f.DataStampa(), 0);
  }
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// A new Caso runs only if listed here, and needs its own branch above, as the last one treats
// whatever is not OrdineCliente as a supplier's order.
INSTANTIATE_TEST_SUITE_P(Stampe, PostazioniStampeCasi,
                         ::testing::Values(Caso::Bolla, Caso::Fattura, Caso::Accompagnatoria, Caso::OrdineCliente,
                                           Caso::OrdineFornitore));

}  // namespace
}  // namespace postazioni_stampe
