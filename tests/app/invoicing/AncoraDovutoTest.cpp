// What an issued invoice still asks, as every window and list shows or
// proposes it: a split-payment invoice to a public body, a plain invoice
// partly paid and a credit note typed with a bank-receipt payment, posted
// with their payments. The payment edit's proposal and its question, the
// residual, the history page, the invoice list and the payment summary
// (scanned and refreshed after an edit) all give the one figure; the
// credit note stays open, also in the next year, until a payment settles
// it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <charconv>

#include "ChiusureContabili.h"
#include "CommonRoutines.h"
#include "ContabilizzazioniFixture.h"
#include "DaPagare.h"
#include "DataRoot.h"
#include "DocumentiVendita.h"
#include "EditFatturaDiVenditaStorico.h"
#include "EditPagamentoFattura.h"
#include "FattureVendita.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "PagamentiFattura.h"
#include "ReportList.h"
#include "ResiduoPagamenti.h"
#include "RiepilogoPagamenti.h"
#include "TotaliPDC.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace contabilizza_test {
namespace {

class AncoraDovutoTest : public PagamentiContabiliTest {
 protected:
  void SetUp() override {
    PagamentiContabiliTest::SetUp();
    if (HasFatalFailure()) return;
    // 819,67 + 180,33 of VAT the body pays to the Treasury.
    pa_ = Documento(11, Data(5, 3, 2024), kPrivato, FDV_PA, " ", {{819.67, "22", 22, kRicaviPA}});
    normale_ = Documento(12, Data(6, 3, 2024), kSocieta, 0, " ", {{500, "22", 22, kRicavi22}});
    nota_ = Documento(13, Data(7, 3, 2024), kSocieta, FDV_NOTA_CREDITO, "RB 30 60", {{-300, "22", 22, kRicavi22}});
    ASSERT_DOUBLE_EQ(pa_.Totale(), 1000);
    ASSERT_DOUBLE_EQ(orv::scadenze::DaPagareFattura(pa_), 819.67);
    ASSERT_EQ(Posta().status, 9);
    Pagamento(normale_, Data(4, 4, 2024), 1, 200, kCassa);
  }

  static CZEFInput Campo(win::CDialog* d, int id) { return CZEFInput::FromItem(d, id); }
  static void Scrivi(win::CDialog* d, int id, const char* testo) {
    Campo(d, id).SetEditText(win::Utf8ToCp1252(testo), 40);
    Campo(d, id).Control()->Change();
  }
  // An amount typed as a clerk types it ("1000", "819,67"), the field
  // entered and left by Tab.
  static void Batti(win::CDialog* d, int id, const char* tasti) {
    QWidget* w = Campo(d, id).Control();
    QApplication::setActiveWindow(d);
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(w, tasti);
    QTest::keyClick(w, Qt::Key_Tab);
  }
  // The payment window on a new payment of testata, shown.
  struct NuovoPagamento {
    explicit NuovoPagamento(tag_FDV* testata) {
      dlg.m_nModo = EDIT_INSERIMENTO;
      dlg.m_pRecord = &vuoto;
      dlg.m_pTestataFattura = testata;
      dlg.show();
    }
    tag_PFV vuoto;
    CEditPagamentoFattura dlg;
  };
  // A cash payment typed into the window.
  static void Digita(CEditPagamentoFattura* dlg, const char* importo, double data, const char* descrizione) {
    Batti(dlg, CEditPagamentoFattura::kImporto, importo);
    Campo(dlg, CEditPagamentoFattura::kData).SetEditDate(data);
    Campo(dlg, CEditPagamentoFattura::kContoNumero).SetEditValueLong(kCassa);
    Scrivi(dlg, CEditPagamentoFattura::kDescrizione, descrizione);
  }
  // An amount as a list shows it ("1.000,00", blank for none), read
  // whatever the process locale.
  static double Cifra(const std::string& testo) {
    std::string t;
    for (char c : testo)
      if (c == ',')
        t += '.';
      else if (c != '.' && c != ' ')
        t += c;
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  }
  // What the one function says of the invoice as stored.
  double Dovuto(const tag_FDV& f) { return orv::scadenze::AncoraDovuto(Rileggi(f)); }

  // Every reader against the one function, to the cent.
  void OgniLettoreDice(const char* quando) {
    SCOPED_TRACE(quando);
    for (const tag_FDV* f : {&pa_, &normale_, &nota_}) {
      SCOPED_TRACE(f->Numero());
      const double dovuto = Dovuto(*f);
      double residuo = 0;
      DestinoAvvisi letti;
      ASSERT_TRUE(ResiduoFattura(*f, nullptr, &residuo, letti));
      EXPECT_DOUBLE_EQ(residuo, dovuto);

      tag_FDV testata = Rileggi(*f);
      NuovoPagamento p(&testata);
      CEditPagamentoFattura& dlg = p.dlg;
      EXPECT_DOUBLE_EQ(Campo(&dlg, CEditPagamentoFattura::kImporto).GetEditValue(), dovuto);
      dlg.reject();

      CEditFatturaDiVenditaStorico storico;
      storico.m_nCliente = f->Cliente();
      storico.resize(800, 400);
      storico.show();
      storico.RefreshStorico();
      for (int i = 0; i < 5; ++i) QApplication::processEvents();
      bool trovata = false;
      for (int r = 0; r < storico.List()->GetItemCount(); ++r) {
        if (storico.List()->GetItemText(r, 1) != orv::invoicing::NumeroConSerie(f->Numero())) continue;
        trovata = true;
        EXPECT_DOUBLE_EQ(Cifra(storico.List()->GetItemText(r, 4)), dovuto);
      }
      EXPECT_TRUE(trovata);
    }

    CFattureVendita lista;
    lista.m_nTipoDocVendita = DOCVEN_NOTA_ACCREDITO;
    lista.show();
    QApplication::processEvents();
    std::map<std::string, double> colonna;
    for (int r = 0; r < lista.m_pList->GetItemCount(); ++r)
      colonna[lista.m_pList->GetItemText(r, 5)] = Cifra(lista.m_pList->GetItemText(r, 10));
    for (const tag_FDV* f : {&pa_, &normale_, &nota_}) {
      auto it = colonna.find(orv::invoicing::NumeroConSerie(f->Numero()));
      ASSERT_NE(it, colonna.end()) << f->Numero();
      EXPECT_DOUBLE_EQ(it->second, Dovuto(*f)) << f->Numero();
    }
    lista.reject();
  }

  // The summary's rows of the three invoices, by number.
  std::map<int32_t, orv::payments::RigaRiepilogoPagamento> Righe(CRiepilogoPagamenti& d) {
    std::map<int32_t, orv::payments::RigaRiepilogoPagamento> out;
    for (const auto& r : d.Righe()) out[r.numeroFattura] = r;
    return out;
  }
  static void Periodo(CRiepilogoPagamenti& d, int stato) {
    CZEFInput::FromItem(&d, CRiepilogoPagamenti::kDaData).SetEditDate(Data(1, 3, 2024));
    CZEFInput::FromItem(&d, CRiepilogoPagamenti::kAData).SetEditDate(Data(31, 3, 2024));
    for (int b : {CRiepilogoPagamenti::kTutte, CRiepilogoPagamenti::kDaPagare, CRiepilogoPagamenti::kPagate})
      d.CheckDlgButton(b, b == stato);
    d.OnElabora();
  }

  static double Saldo(int32_t numero) {
    const tag_RecAna a = Leggi(numero);
    double s = 0;
    for (int m = 0; m < 12; ++m) s += a.Dare(m) - a.Avere(m);
    return gMath.AdjustDouble(s);
  }

  tag_FDV pa_, normale_, nota_;
};

TEST_F(AncoraDovutoTest, EveryReaderShowsWhatTheInvoiceStillAsks) {
  EXPECT_DOUBLE_EQ(Dovuto(pa_), 819.67);
  EXPECT_DOUBLE_EQ(Dovuto(normale_), 410);
  EXPECT_DOUBLE_EQ(Dovuto(nota_), -366) << "a credit note by bank receipt is not settled by its due dates";
  OgniLettoreDice("nothing paid on the body's invoice");

  // Paying the body's invoice its total asks first: it asks 819,67.
  tag_FDV testata = Rileggi(pa_);
  {
    NuovoPagamento p(&testata);
    CEditPagamentoFattura& dlg = p.dlg;
    Digita(&dlg, "1000", Data(10, 4, 2024), "Mandato Città €");
    box_.Answer(win::IDNO);
    dlg.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'importo del pagamento (1.000,00) supera quanto resta da "
                                                     "pagare\ndella fattura (819,67).\nConfermi l'importo ?"});
    EXPECT_TRUE(dlg.isVisible());
    box_.Clear();
    Batti(&dlg, CEditPagamentoFattura::kImporto, "819,67");
    box_.Answer(win::IDYES);
    dlg.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
    EXPECT_EQ(dlg.result(), win::IDOK);
    box_.Clear();
  }
  EXPECT_DOUBLE_EQ(Rileggi(pa_).Pagato(), 819.67);
  EXPECT_DOUBLE_EQ(Dovuto(pa_), 0);
  OgniLettoreDice("the body's invoice paid");
  // A further payment of the paid invoice: nothing is left, said as an amount.
  {
    testata = Rileggi(pa_);
    NuovoPagamento p(&testata);
    CEditPagamentoFattura& dlg = p.dlg;
    Digita(&dlg, "100", Data(11, 4, 2024), "Saldo Città");
    box_.Answer(win::IDNO);
    dlg.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"L'importo del pagamento (100,00) supera quanto resta da "
                                                     "pagare\ndella fattura (0,00).\nConfermi l'importo ?"});
    EXPECT_TRUE(dlg.isVisible());
    dlg.reject();
    box_.Clear();
  }
  EXPECT_DOUBLE_EQ(Rileggi(pa_).Pagato(), 819.67);

  // The summary: the credit note stays open, with nothing paid.
  CRiepilogoPagamenti d;
  d.show();
  Periodo(d, CRiepilogoPagamenti::kTutte);
  auto righe = Righe(d);
  ASSERT_EQ(righe.size(), 3u);
  for (const tag_FDV* f : {&pa_, &normale_, &nota_}) {
    const auto& r = righe[f->Numero()];
    EXPECT_DOUBLE_EQ(r.daPagare, Dovuto(*f)) << f->Numero();
    EXPECT_DOUBLE_EQ(r.pagato, Rileggi(*f).Pagato()) << f->Numero();
  }
  EXPECT_DOUBLE_EQ(righe[nota_.Numero()].pagato, 0);
  EXPECT_DOUBLE_EQ(righe[nota_.Numero()].daPagare, -366);
  Periodo(d, CRiepilogoPagamenti::kDaPagare);
  EXPECT_EQ(Righe(d).count(nota_.Numero()), 1u) << "the credit is still to settle";
  EXPECT_EQ(Righe(d).count(pa_.Numero()), 0u);
  Periodo(d, CRiepilogoPagamenti::kPagate);
  EXPECT_EQ(Righe(d).count(nota_.Numero()), 0u);
  EXPECT_EQ(Righe(d).count(pa_.Numero()), 1u);

  // A row refreshed after an edit keeps the same figures.
  Periodo(d, CRiepilogoPagamenti::kTutte);
  int riga = -1;
  for (size_t i = 0; i < d.Righe().size(); ++i)
    if (d.Righe()[i].numeroFattura == pa_.Numero()) riga = static_cast<int>(i);
  ASSERT_GE(riga, 0);
  const auto prima = d.Righe()[static_cast<size_t>(riga)];
  d.Lista()->SetSelectedRow(riga);
  win::ScopedScriptedModalRunner runner;
  runner.Expect([](QDialog&) { return win::IDCANCEL; });
  d.ModificaFattura();
  const auto dopo = d.Righe()[static_cast<size_t>(riga)];
  EXPECT_DOUBLE_EQ(dopo.totale, prima.totale);
  EXPECT_DOUBLE_EQ(dopo.pagato, prima.pagato);
  EXPECT_DOUBLE_EQ(dopo.daPagare, Dovuto(pa_));
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(&d, CRiepilogoPagamenti::kTotaleDaPagare).GetEditValue(), 410 - 366);

  // The credit settled by a payment leaves nothing open.
  Pagamento(nota_, Data(8, 4, 2024), 1, -366, kCassa);
  EXPECT_DOUBLE_EQ(Dovuto(nota_), 0);
  ASSERT_EQ(PostaP().status, 9);
  EXPECT_DATA_SOUND();
}

// The credit note's credit is open at the year end: the next year opens
// the customer with what its invoices still ask, and the summary there
// shows the credit until a payment settles it.
// Esci on a payment checks it first: an amount over what the invoice
// still asks, refused, asks whether to close (Sì closes with nothing
// saved, No stays); confirmed, it is saved without another question; an
// amount the check passes asks whether to save.
TEST_F(AncoraDovutoTest, EsciChecksThePaymentBeforeAskingToSave) {
  const std::string oltre =
      "L'importo del pagamento (1.000,00) supera quanto resta da pagare\ndella fattura (819,67).\nConfermi l'importo ?";
  struct Caso {
    const char* nome;
    tag_FDV* fattura;
    const char* importo;
    std::vector<int> risposte;
    std::vector<std::string> testi;
    bool aperta;
    int esito;
    double pagato;  // what the payment adds to the invoice's paid amount
  } casi[] = {
      {"refused, stays", &pa_, "1000", {win::IDNO, win::IDNO}, {oltre, "Vuoi chiudere la finestra ?"}, true, 0, 0},
      {"refused, closes",
       &pa_,
       "1000",
       {win::IDNO, win::IDYES},
       {oltre, "Vuoi chiudere la finestra ?"},
       false,
       win::IDCANCEL,
       0},
      {"passed, asked", &normale_, "410", {win::IDYES}, {"Memorizzo le variazioni ?"}, false, win::IDOK, 410},
      {"confirmed, saved", &pa_, "1000", {win::IDYES}, {oltre}, false, win::IDOK, 1000},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    box_.Clear();
    const double prima = Rileggi(*c.fattura).Pagato();
    tag_FDV testata = Rileggi(*c.fattura);
    {
      NuovoPagamento p(&testata);
      CEditPagamentoFattura& dlg = p.dlg;
      Digita(&dlg, c.importo, Data(10, 4, 2024), "Mandato Città €");
      for (int r : c.risposte) box_.Answer(r);
      dlg.OnCancel();
      EXPECT_EQ(box_.Texts(), c.testi);
      EXPECT_EQ(dlg.isVisible(), c.aperta);
      if (!c.aperta) {
        EXPECT_EQ(dlg.result(), c.esito);
      }
      dlg.reject();
    }
    EXPECT_NEAR(Rileggi(*c.fattura).Pagato() - prima, c.pagato, 0.001);
  }
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(AncoraDovutoTest, AnOpenCreditNoteIsCarriedIntoTheNextYear) {
  ASSERT_EQ(PostaP().status, 9);
  FineAnno();
  if (HasFatalFailure()) return;
  EXPECT_DOUBLE_EQ(Saldo(kSocieta), 44);
  EXPECT_DOUBLE_EQ(Dovuto(normale_) + Dovuto(nota_), 44);

  CRiepilogoPagamenti d;
  d.show();
  Periodo(d, CRiepilogoPagamenti::kDaPagare);
  auto righe = Righe(d);
  ASSERT_EQ(righe.count(nota_.Numero()), 1u);
  EXPECT_DOUBLE_EQ(righe[nota_.Numero()].daPagare, -366);
  EXPECT_DOUBLE_EQ(righe[normale_.Numero()].daPagare, 410);

  Pagamento(nota_, Data(10, 1, 2025), 1, -366, kCassa);
  Periodo(d, CRiepilogoPagamenti::kDaPagare);
  EXPECT_EQ(Righe(d).count(nota_.Numero()), 0u);
  Periodo(d, CRiepilogoPagamenti::kPagate);
  EXPECT_EQ(Righe(d).count(nota_.Numero()), 1u);
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace contabilizza_test
