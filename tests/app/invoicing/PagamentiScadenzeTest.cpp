// The invoice payment edit and the due-date edits on real files: what a new
// payment proposes, the paid amount kept equal to the payments in the
// payment's own transaction (also when a write fails at any step), when OK
// turns on, the customer's due-date rule, series packed into the number,
// a due date re-keyed by its new date, and refused deletions.
#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <functional>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonFDV.h"
#include "CommonRoutines.h"
#include "ContabilitaFixture.h"
#include "EditPagamentoFattura.h"
#include "EditScadenza.h"
#include "FineEdit.h"
#include "PagamentiFattura.h"
#include "ScadenzePresentate.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace contabilita_test;

namespace {

// Drives the payment and due-date windows as a clerk would and checks the result on the files. A
// test sets the mode and the record pointers, shows the window, types into its fields and ends it
// with OK or Esci; then it compares the questions asked, the window's result and the records read
// back. Answers to message boxes are queued before the call that raises them. The tests start from
// one invoice of 1000 with 400 already paid, so 600 is open, and the due-date tests inherit that
// same invoice.
class PagamentiTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    // Without this check a fatal failure in the base SetUp would not stop the records below from
    // being written.
    if (HasFatalFailure()) return;
    tag_PGM p;
    p.SetCodice("BB 30");
    p.SetTipo(PGM_BONIFICO);
    // A single instalment at 30 days: slot 0 has the days here and the full 100% of taxable amount
    // and VAT below.
    p.SetGiorni(0, 30);
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    fattura_.SetData(Data(15, 3, 2024));
    fattura_.SetNumero(7);
    fattura_.SetCliente(kCliente);
    // 22% of 819.67 is 180.33 after rounding, and the two add up to the 1000 of the total.
    fattura_.SetImponibile(819.67);
    fattura_.SetIVA(180.33);
    fattura_.SetTotale(1000);
    fattura_.SetPagamento("BB 30");
    ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&fattura_), 1);
    Pagamento(Data(20, 3, 2024), "Acconto in contanti", 400);
    // Pagamento writes only the payment record. This call brings the paid amount of the header,
    // stored and in memory, up to the 400.
    ASSERT_EQ(CCommonFDV().AggPagatoFDV(&fattura_), 1);
    ASSERT_DOUBLE_EQ(fattura_.Pagato(), 400);
  }

  // Stores a payment directly, without the window and its checks. The invoice's paid amount does
  // not follow, so callers that need it run AggPagatoFDV afterwards.
  tag_PFV Pagamento(double data, const char* descrizione, double importo) {
    tag_PFV p;
    p.SetChiave(kCliente);
    p.SetDataFattura(fattura_.Data());
    p.SetNumeroFattura(fattura_.Numero());
    p.SetDataPagamento(data);
    p.SetDescrizione(win::Utf8ToCp1252(descrizione));
    p.SetImporto(importo);
    EXPECT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
    return p;
  }
  // The cast is unchecked: d must really be a win::CDialog, which the callers ensure by passing
  // their own windows.
  static CZEFInput Campo(QWidget* d, int id) { return CZEFInput::FromItem(static_cast<win::CDialog*>(d), id); }
  // Typing into a field: the value, then its Change event (texts given in
  // UTF-8, held in cp1252).
  static void Testo(QWidget* d, int id, const char* t, int16_t n) {
    Campo(d, id).SetEditText(win::Utf8ToCp1252(t), n);
    Campo(d, id).Control()->Change();
  }
  static void Valore(QWidget* d, int id, double v) {
    Campo(d, id).SetEditValue(v);
    Campo(d, id).Control()->Change();
  }
  static void Intero(QWidget* d, int id, int v) {
    Campo(d, id).SetEditValueLong(v);
    Campo(d, id).Control()->Change();
  }
  static void DataIn(QWidget* d, int id, double v) {
    Campo(d, id).SetEditDate(v);
    Campo(d, id).Control()->Change();
  }
  static bool OkAttivo(win::CDialog& d) { return d.GetDlgItem(win::IDOK)->isEnabled(); }
  // Reads the header again from the file, because the caller's copy may be updated, or left alone,
  // apart from what was stored.
  static double PagatoInArchivio(const tag_FDV& f) {
    tag_FDV t;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&t, f.Data(), f.Numero()), 1);
    return t.Pagato();
  }
  // Payments of the invoice in key order.
  std::vector<tag_PFV> Pagamenti() {
    std::vector<tag_PFV> out;
    orv::RecordKey k;
    // The key parts after the invoice number are zero and so come before those of a stored
    // payment; reading strictly greater still finds the first one.
    k.F64(fattura_.Data()).I32(fattura_.Numero()).I32(0).F64(0).I16(0);
    tag_PFV p;
    int st = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 0, "", BtSilenzio::Tace);
    while (st == 0 && p.NumeroFattura() == fattura_.Numero()) {
      out.push_back(p);
      st = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 0, "", BtSilenzio::Tace);
    }
    return out;
  }

  // The windows receive a pointer to this header and a successful save updates its paid amount, so
  // its value changes as a test goes on.
  tag_FDV fattura_;
};

TEST_F(PagamentiTest, NewPaymentProposesTheOpenAmountAndKeepsPaidEqualToThePayments) {
  CEditPagamentoFattura dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  tag_PFV vuoto;
  dlg.m_pRecord = &vuoto;
  dlg.m_pTestataFattura = &fattura_;
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Scheda Pagamento Fattura - Inserimento");
  // The proposal is what is still open: 1000 less the 400 paid on account.
  EXPECT_DOUBLE_EQ(Campo(&dlg, CEditPagamentoFattura::kImporto).GetEditValue(), 600);
  EXPECT_EQ(Campo(&dlg, CEditPagamentoFattura::kData).GetEditDate(), gUtil.DatNow());
  // Amount and date are already proposed; the missing description is what keeps OK off.
  EXPECT_FALSE(OkAttivo(dlg));
  Testo(&dlg, CEditPagamentoFattura::kDescrizione, "   ", 40);
  EXPECT_FALSE(OkAttivo(dlg)) << "a blank description";
  Testo(&dlg, CEditPagamentoFattura::kDescrizione, "Saldo Caffè €", 40);
  EXPECT_TRUE(OkAttivo(dlg));

  // The answer has to be waiting before OnOK, which asks its question inside the call.
  box_.Answer(win::IDYES);
  dlg.OnOK();
  EXPECT_EQ(dlg.result(), win::IDOK);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
  const auto pagamenti = Pagamenti();
  // The new payment is dated today and so sorts after the one of 20 March 2024, which makes it the
  // second element.
  ASSERT_EQ(pagamenti.size(), 2u);
  EXPECT_EQ(win::Cp1252ToUtf8(pagamenti[1].Descrizione()), "Saldo Caffè €");
  EXPECT_DOUBLE_EQ(pagamenti[1].Importo(), 600);
  EXPECT_DOUBLE_EQ(PagatoInArchivio(fattura_), 1000);
  EXPECT_DOUBLE_EQ(fattura_.Pagato(), 1000) << "the caller's header follows";
  EXPECT_DATA_SOUND();
}

// The invoice's payments cannot be read: what it still asks is not known,
// so the new payment is not proposed, and a changed one is not saved.
TEST_F(PagamentiTest, PaymentsThatCannotBeReadStopTheWindow) {
  // Read while the file is still open; the second half of the test needs this record after the
  // close.
  const tag_PFV acconto = Pagamenti().at(0);
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_PFV], BtSilenzio::Tace), 0);
  const std::string detto =
      "Non è stato possibile leggere i pagamenti della fattura:\nquanto resta da pagare non è noto e il "
      "pagamento non viene registrato.";
  {
    CEditPagamentoFattura dlg;
    dlg.m_nModo = EDIT_INSERIMENTO;
    tag_PFV vuoto;
    dlg.m_pRecord = &vuoto;
    dlg.m_pTestataFattura = &fattura_;
    // Spare answers, since messages about the failed read may come before the window's own. Only
    // the last text is compared.
    for (int i = 0; i < 3; ++i) box_.Answer(win::IDOK);
    dlg.show();
    ASSERT_FALSE(box_.Texts().empty());
    EXPECT_EQ(box_.Texts().back(), detto);
    // Nothing was pressed: the window ends itself with Cancel while it is being shown.
    EXPECT_EQ(dlg.result(), win::IDCANCEL);
  }
  box_.Clear();
  // The payment itself read before the file went: a change above what was
  // open is refused, not saved unasked.
  CEditPagamentoFattura dlg;
  dlg.m_nModo = EDIT_MODIFICA;
  tag_PFV p = acconto;
  dlg.m_pRecord = &p;
  dlg.m_pTestataFattura = &fattura_;
  // The file is opened again so that the window can load normally, and closed once more after
  // show. The failed read then falls on OK and not on the opening.
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  dlg.show();
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_PFV], BtSilenzio::Tace), 0);
  // A changed amount makes OK measure it against the other payments, which it can no longer read.
  Valore(&dlg, CEditPagamentoFattura::kImporto, 900);
  for (int i = 0; i < 3; ++i) box_.Answer(win::IDOK);
  dlg.OnOK();
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), detto);
  EXPECT_TRUE(dlg.isVisible());
  box_.Clear();
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  // Checked only after opening the files again, as the closed payments file could not show whether
  // the 400 had been kept.
  EXPECT_DOUBLE_EQ(Pagamenti().at(0).Importo(), 400);
}

TEST_F(PagamentiTest, DeletingAPaymentRecomputesPaidAndNoKeepsBoth) {
  const tag_PFV p = Pagamenti()[0];
  // No comes first because it leaves the payment in place; Yes deletes it and has to be the last
  // pass.
  for (int risposta : {win::IDNO, win::IDYES}) {
    CEditPagamentoFattura dlg;
    dlg.m_nModo = EDIT_CANCELLAZIONE;
    // A fresh copy for each pass, since the window works through the pointer and p must stay as it
    // was read.
    tag_PFV copia = p;
    dlg.m_pRecord = &copia;
    dlg.m_pTestataFattura = &fattura_;
    dlg.show();
    EXPECT_TRUE(OkAttivo(dlg));
    box_.Answer(risposta);
    dlg.OnOK();
    EXPECT_EQ(dlg.result(), risposta == win::IDYES ? win::IDOK : win::IDCANCEL);
    EXPECT_EQ(Pagamenti().size(), risposta == win::IDYES ? 0u : 1u);
    EXPECT_DOUBLE_EQ(PagatoInArchivio(fattura_), risposta == win::IDYES ? 0 : 400);
  }
  EXPECT_DATA_SOUND();
}

// The delete takes only the payment the window showed: deleted, changed,
// or deleted and entered again with another amount by another clerk, it is
// refused once in words and nothing is deleted.
TEST_F(PagamentiTest, TheDeleteTakesOnlyThePaymentShown) {
  const tag_PFV p = Pagamenti()[0];
  // Plays the other clerk: it reads the payment afresh and deletes it through the same function
  // that saves changes, with true for a delete. The paid amount of the invoice follows.
  const auto cancella = [&] {
    tag_PFV letto = Pagamenti()[0];
    DestinoAvvisi avvisi;
    ASSERT_TRUE(RegistraPagamentoFattura(&letto, &letto, true, &fattura_, avvisi));
  };
  struct Caso {
    const char* nome;
    std::function<void()> altro;
    const char* rifiuto;
    double pagato;  // the invoice's paid amount afterwards (the payment left)
  };
  for (const Caso& c : std::vector<Caso>{
           {"deleted", cancella, kMsgCancellazioneRecordCancellato, 0},
           {"changed",
            [&] {
              tag_PFV letto = Pagamenti()[0], mio = letto;
              // Changes the amount from 400 to 350 against the image just read. The window still
              // holds the 400, which is how the delete finds out.
              mio.SetImporto(350);
              DestinoAvvisi avvisi;
              ASSERT_TRUE(RegistraPagamentoFattura(&mio, &letto, false, &fattura_, avvisi));
            },
            kMsgCancellazioneRecordCambiato, 350},
           {"deleted and entered again with another amount",
            [&] {
              cancella();
              // Same invoice, date and description as the deleted payment, only the amount
              // differs. The expected refusal is still the one for a deleted record, so the new
              // entry must not be taken for the payment shown.
              Pagamento(p.DataPagamento(), "Acconto in contanti", 300);
              ASSERT_EQ(CCommonFDV().AggPagatoFDV(&fattura_), 1);
            },
            kMsgCancellazioneRecordCancellato, 300},
       }) {
    SCOPED_TRACE(c.nome);
    // Puts the start back for each case: what the previous case left is removed, the 400 is stored
    // again and the paid amount recomputed. The list is complete before the first deletion, so
    // deleting does not disturb the loop.
    for (tag_PFV x : Pagamenti()) ASSERT_EQ(gCommonRecord.DelRecordPagamentoFattura(&x), 1);
    Pagamento(p.DataPagamento(), "Acconto in contanti", 400);
    ASSERT_EQ(CCommonFDV().AggPagatoFDV(&fattura_), 1);
    box_.Clear();
    CEditPagamentoFattura dlg;
    dlg.m_nModo = EDIT_CANCELLAZIONE;
    tag_PFV copia = p;
    dlg.m_pRecord = &copia;
    dlg.m_pTestataFattura = &fattura_;
    dlg.show();
    // Runs between show and OK, so the window has already loaded the payment when the other clerk
    // touches it.
    c.altro();
    box_.Answer(win::IDYES);
    // The first answer confirms the deletion, this one closes the refusal.
    box_.Answer(win::IDOK);
    dlg.OnOK();
    EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Confermi la cancellazione ?", win::Cp1252ToUtf8(c.rifiuto)}));
    EXPECT_EQ(box_.unexpected, 0);
    const std::vector<tag_PFV> rimasti = Pagamenti();
    // A paid amount of 0 also stands for no payment left, as in the first case; 350 and 300 each
    // belong to the one payment that remains.
    EXPECT_EQ(rimasti.size(), c.pagato != 0 ? 1u : 0u);
    if (!rimasti.empty()) {
      EXPECT_DOUBLE_EQ(rimasti[0].Importo(), c.pagato);
    }
    EXPECT_DOUBLE_EQ(PagatoInArchivio(fattura_), c.pagato);
  }
  EXPECT_DATA_SOUND();
}

// Esci on a change goes on as OK: "Memorizzo le variazioni ?", No cancels
// unsaved; in delete mode Esci asks "Confermi la cancellazione ?", No
// cancels and Sì deletes.
TEST_F(PagamentiTest, EsciGoesOnAsOkInEveryMode) {
  const tag_PFV p = Pagamenti()[0];
  struct Caso {
    fine_edit::Uscita uscita;
    size_t rimasti;  // the payments left
  };
  // In the cases below the two flags after the mode say whether the description is changed first
  // and whether the window is closed with OK (true) or Esci (false). Then come the answers, the
  // questions expected and the result.
  const std::string m = "Memorizzo le variazioni ?", c = "Confermi la cancellazione ?";
  // The case that deletes comes last, since the ones before it need the payment in place.
  for (const auto& [k, rimasti] : std::vector<Caso>{
           {{"Esci on a change, No", EDIT_MODIFICA, true, false, {win::IDNO}, {m}, win::IDCANCEL}, 1},
           {{"OK on a change, No", EDIT_MODIFICA, true, true, {win::IDNO}, {m}, win::IDCANCEL}, 1},
           {{"Esci in delete mode, No", EDIT_CANCELLAZIONE, false, false, {win::IDNO}, {c}, win::IDCANCEL}, 1},
           {{"Esci in delete mode, Sì", EDIT_CANCELLAZIONE, false, false, {win::IDYES}, {c}, win::IDOK}, 0}}) {
    SCOPED_TRACE(k.caso);
    box_.Clear();
    CEditPagamentoFattura dlg;
    dlg.m_nModo = k.modo;
    tag_PFV copia = p;
    dlg.m_pRecord = &copia;
    dlg.m_pTestataFattura = &fattura_;
    dlg.show();
    // Differs from the stored description, so there is an unsaved change for the question to be
    // about.
    if (k.cambia) Testo(&dlg, CEditPagamentoFattura::kDescrizione, "Acconto Città", 40);
    EXPECT_EQ(fine_edit::Chiudi(dlg, box_, k.ok, k.risposte), k.esito);
    EXPECT_EQ(box_.Texts(), k.domande);
    const auto pagamenti = Pagamenti();
    ASSERT_EQ(pagamenti.size(), rimasti);
    if (!pagamenti.empty()) {
      // In the cases that keep the payment the answer was No, so the typed description must not
      // have reached the file.
      EXPECT_EQ(pagamenti[0].Descrizione(), p.Descrizione()) << "nothing saved";
    }
  }
  EXPECT_DATA_SOUND();
}

TEST_F(PagamentiTest, DuplicateKeyTakesTheNextProgressiveAndEqualAmountsCountAsUnchanged) {
  const tag_PFV p = Pagamenti()[0];
  {
    CEditPagamentoFattura dlg;
    dlg.m_nModo = EDIT_MODIFICA;
    tag_PFV copia = p;
    dlg.m_pRecord = &copia;
    dlg.m_pTestataFattura = &fattura_;
    dlg.show();
    // The difference is 0.0000004, below the 0.000001 at which amounts count as different, so OK
    // has nothing to save.
    Valore(&dlg, CEditPagamentoFattura::kImporto, 400.0000004);
    EXPECT_FALSE(OkAttivo(dlg)) << "within 0.000001 of the loaded amount";
  }
  CEditPagamentoFattura dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  dlg.m_pTestataFattura = &fattura_;
  dlg.show();
  // The date of the existing payment is used on purpose: invoice, customer and date coincide, so
  // only the progressive can tell the two records apart.
  DataIn(&dlg, CEditPagamentoFattura::kData, p.DataPagamento());
  Valore(&dlg, CEditPagamentoFattura::kImporto, -100);
  Testo(&dlg, CEditPagamentoFattura::kDescrizione, "Reso", 40);
  // One answer is enough: a negative amount does not raise the question about paying more than is
  // open.
  box_.Answer(win::IDYES);
  dlg.OnOK();
  const auto pagamenti = Pagamenti();
  ASSERT_EQ(pagamenti.size(), 2u);
  EXPECT_EQ(pagamenti[1].Progressivo(), 1);
  EXPECT_DOUBLE_EQ(pagamenti[1].Importo(), -100);
  // 400 less the refund of 100.
  EXPECT_DOUBLE_EQ(PagatoInArchivio(fattura_), 300) << "a refund counts once";
  EXPECT_DATA_SOUND();
}

TEST_F(PagamentiTest, AWriteFailingAtAnyStepLeavesEveryFileAndKeepsTheDialogOpen) {
  OgniScritturaFallita(
      [this] {
        // Each run works on its own copy of the header, so an attempt that does save cannot change
        // the start of the next one.
        tag_FDV testata = fattura_;
        CEditPagamentoFattura dlg;
        dlg.m_nModo = EDIT_INSERIMENTO;
        dlg.m_pTestataFattura = &testata;
        dlg.show();
        Testo(&dlg, CEditPagamentoFattura::kDescrizione, "Saldo", 40);
        box_.Answer(win::IDYES);
        // More answers than a failure may need, because the number of messages depends on the step
        // that fails.
        for (int i = 0; i < 4; ++i) box_.Answer(win::IDOK);
        // Clears the result first, so that IDOK below can only come from this call of OnOK.
        dlg.setResult(0);
        dlg.OnOK();
        if (dlg.result() != win::IDOK) {
          EXPECT_TRUE(dlg.isVisible()) << "a failed save keeps the dialog open";
          // Said once: the disk's error naming what was not saved, or the
          // payment's own text where the engine left the outcome to say.
          const std::string& detto = box_.Texts().back();
          EXPECT_TRUE(detto.find("Il pagamento non è stato registrato.") != std::string::npos ||
                      detto.find("Le modifiche non sono state salvate") != std::string::npos)
              << detto;
          // The header in memory must not run ahead of the files: after a failed save it still
          // says 400, not the 1000 of a completed one.
          EXPECT_DOUBLE_EQ(testata.Pagato(), 400);
          // Tells the caller that the save failed; 1 below tells it that the save went through.
          return 0;
        }
        return 1;
      },
      2);
}

// A customer may pay more than the invoice still asks: the clerk is asked,
// with both amounts; No keeps the dialog open with nothing written.
TEST_F(PagamentiTest, APaymentAboveWhatTheInvoiceStillAsksIsAskedNamingBoth) {
  const std::string domanda =
      "L'importo del pagamento (900,00) supera quanto resta da pagare\ndella fattura (600,00).\nConfermi l'importo ?";
  // No goes first as it writes nothing, so the Yes pass still finds 600 open and the same
  // question.
  for (int risposta : {win::IDNO, win::IDYES}) {
    SCOPED_TRACE(risposta);
    box_.Clear();
    CEditPagamentoFattura dlg;
    dlg.m_nModo = EDIT_INSERIMENTO;
    dlg.m_pTestataFattura = &fattura_;
    dlg.show();
    Valore(&dlg, CEditPagamentoFattura::kImporto, 900);
    Testo(&dlg, CEditPagamentoFattura::kDescrizione, "Saldo Caffè €", 40);
    ASSERT_DOUBLE_EQ(Campo(&dlg, CEditPagamentoFattura::kImporto).GetEditValue(), 900);
    box_.Answer(risposta);
    dlg.OnOK();
    if (risposta == win::IDNO) {
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(Pagamenti().size(), 1u);
      box_.Clear();
      continue;
    }
    // Confirmed once: no "Memorizzo le variazioni ?" after it.
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{domanda});
    EXPECT_EQ(dlg.result(), win::IDOK);
    // The 400 on account plus the 900 just confirmed: the paid amount may exceed the invoice's
    // 1000.
    EXPECT_DOUBLE_EQ(PagatoInArchivio(fattura_), 1300);
  }
  // A change is measured against the other payments only: without the 400
  // being changed, 100,00 is left after the 900 paid.
  tag_PFV acconto = Pagamenti()[0];
  ASSERT_DOUBLE_EQ(acconto.Importo(), 400);
  tag_FDV f = fattura_;
  // Reads the header again, so the calls below work on the invoice as it stands after the 900.
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, f.Data(), f.Numero()), 1);
  tag_PFV cambiato = acconto;
  // The other payments make 900, so 1000 less 900 leaves 100, and 1100 is above it.
  cambiato.SetImporto(1100);
  DestinoAvvisi avvisi;
  EXPECT_EQ(DomandaPagamentoOltreResiduo(cambiato, &acconto, f, avvisi),
            "L'importo del pagamento (1.100,00) supera quanto resta da pagare\ndella fattura (100,00).\nConfermi "
            "l'importo ?");
  // Within what is left, a refund, or an amount kept: nothing to ask.
  cambiato.SetImporto(100);
  EXPECT_EQ(DomandaPagamentoOltreResiduo(cambiato, &acconto, f, avvisi), "");
  cambiato.SetImporto(-50);
  EXPECT_EQ(DomandaPagamentoOltreResiduo(cambiato, &acconto, f, avvisi), "");
  tag_PFV nuovo = acconto;
  nuovo.SetDataPagamento(Data(1, 4, 2024));
  // With no old payment given, both stored ones count: 1300 is paid out of 1000, so even one cent
  // is too much.
  nuovo.SetImporto(0.01);
  EXPECT_NE(DomandaPagamentoOltreResiduo(nuovo, nullptr, f, avvisi), "") << "nothing is left to pay";
  // The 400 is more than the 100 left by the other payment, yet nothing is asked because the
  // amount is the one already stored.
  EXPECT_EQ(DomandaPagamentoOltreResiduo(acconto, &acconto, f, avvisi), "");
  EXPECT_DATA_SOUND();
}

// ---- due dates ---------------------------------------------------------------

class ScadenzeEditTest : public PagamentiTest {
 protected:
  template <class Dlg>
  void Riempi(Dlg& d, int32_t nome, const char* serie, int numero, double dataFattura, double scadenza) {
    // The field for the name is found through d.Id(), so one helper fills both the customer's and
    // the supplier's card.
    Intero(&d, d.Id().numero, nome);
    Testo(&d, CEditScadenza::kSerie, serie, 2);
    Intero(&d, CEditScadenza::kNumero, numero);
    DataIn(&d, CEditScadenza::kDataFattura, dataFattura);
    DataIn(&d, CEditScadenza::kDataScadenza, scadenza);
  }
  // Shows d in the mode on the record, which it reads and writes.
  static void Apri(CEditScadenzaCliente& d, int modo, tag_SCL* record) {
    d.m_nModo = modo;
    d.m_pRecord = record;
    d.show();
  }
  // Stores s as a due date on 30/04/2024 of the customer's invoice.
  bool Memorizza(tag_SCL& s) {
    // Writes the key fields into the caller's record too, so afterwards s can be used to find the
    // due date again. Amounts and flags must be set by the caller beforehand.
    s.SetDataScadenza(Data(30, 4, 2024));
    s.SetCliente(kCliente);
    s.SetDataFattura(fattura_.Data());
    s.SetNumeroFattura(fattura_.Numero());
    return gCommonRecord.PutRecordScadenzaCliente(&s) == 1;
  }
};

TEST_F(ScadenzeEditTest, OkNeedsNameInvoiceAndDueDateAndForCustomersNoEarlierDueDate) {
  // The refused rows are spoilt in different ways: no name, number and invoice date; a due date of
  // 1 March before an invoice of 10 March; number 0; no invoice date. The supplier's row repeats
  // the early due date and is accepted.
  struct Caso {
    bool fornitore;
    int32_t nome;
    int numero;
    double fattura, scadenza;
    bool ok;
  } casi[] = {
      {false, 0, 0, 0, Data(31, 3, 2024), false},
      {false, kCliente, 5, Data(10, 3, 2024), Data(31, 3, 2024), true},
      {false, kCliente, 5, Data(10, 3, 2024), Data(1, 3, 2024), false},
      {true, kFornitore, 5, Data(10, 3, 2024), Data(1, 3, 2024), true},
      {false, kCliente, 0, Data(10, 3, 2024), Data(31, 3, 2024), false},
      {false, kCliente, 5, 0, Data(31, 3, 2024), false},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome * 1000 + c.numero);
    std::unique_ptr<CEditScadenza> d;
    if (c.fornitore)
      d = std::make_unique<CEditScadenzaFornitore>();
    else
      d = std::make_unique<CEditScadenzaCliente>();
    d->m_nModo = EDIT_INSERIMENTO;
    d->show();
    // An empty card must start with OK off, otherwise the check after filling could pass without
    // the rule having run.
    EXPECT_FALSE(OkAttivo(*d));
    Riempi(*d, c.nome, "", c.numero, c.fattura, c.scadenza);
    EXPECT_EQ(OkAttivo(*d), c.ok);
  }
}

TEST_F(ScadenzeEditTest, LeavingAnEarlierDueDateSaysSoForCustomersOnly) {
  CEditScadenzaCliente d;
  d.m_nModo = EDIT_INSERIMENTO;
  d.show();
  Riempi(d, kCliente, "", 5, Data(10, 3, 2024), Data(1, 3, 2024));
  box_.Answer(win::IDOK);
  // Calls the field's LostFocus by name, which runs the check without the test having to move the
  // real focus.
  QMetaObject::invokeMethod(d.GetDlgItem(CEditScadenza::kDataScadenza), "LostFocus");
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"La data della scadenza deve essere uguale o superiore alla data della fattura!"});
  // Closes the card without saving; the supplier's card then starts with an empty message box.
  d.reject();
  box_.Clear();
  CEditScadenzaFornitore f;
  f.m_nModo = EDIT_INSERIMENTO;
  f.show();
  Riempi(f, kFornitore, "", 5, Data(10, 3, 2024), Data(1, 3, 2024));
  // No answer is queued here, as the supplier's card must accept the same dates without a message.
  QMetaObject::invokeMethod(f.GetDlgItem(CEditScadenza::kDataScadenza), "LostFocus");
  EXPECT_TRUE(box_.Texts().empty());
}

TEST_F(ScadenzeEditTest, SeriesIsPackedAndAChangedDueDateReKeysTheRecord) {
  tag_SCL rec;
  {
    CEditScadenzaCliente d;
    Apri(d, EDIT_INSERIMENTO, &rec);
    Riempi(d, kCliente, "NC", 15, Data(10, 3, 2024), Data(30, 4, 2024));
    // The invoice fields below add up to the total checked afterwards: 100 taxable, 22 VAT and 2
    // of fees make 124.
    Valore(&d, CEditScadenza::kImponibileScadenza, 100);
    Valore(&d, CEditScadenza::kIVAScadenza, 22);
    Valore(&d, CEditScadenza::kImponibileFattura, 100);
    Valore(&d, CEditScadenza::kIVAFattura, 22);
    Valore(&d, CEditScadenza::kSpeseFattura, 2);
    box_.Answer(win::IDYES);
    d.OnOK();
    EXPECT_EQ(d.result(), win::IDOK);
  }
  CCommonDocumenti doc = ConAvvisi<CCommonDocumenti>();
  // The window writes the saved record back through its pointer, so rec now holds the number with
  // the series NC packed into it.
  EXPECT_EQ(rec.NumeroFattura(), doc.CodificaNumSerie(15, "NC"));
  EXPECT_DOUBLE_EQ(rec.TotaleFattura(), 124);
  tag_SCL letto = rec;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letto), 1);

  CEditScadenzaCliente d;
  // The card works on this copy, so rec keeps the old due date for the search under the old key
  // further down.
  tag_SCL chiave = rec;
  Apri(d, EDIT_MODIFICA, &chiave);
  EXPECT_EQ(Campo(&d, CEditScadenza::kSerie).GetEditText(), "NC");
  EXPECT_EQ(Campo(&d, CEditScadenza::kNumero).GetEditValue(), 15);
  // The collection fees are labelled as such, not as stamp duty.
  QStringList etichette;
  for (const QLabel* l : d.findChildren<QLabel*>()) etichette << l->text();
  EXPECT_TRUE(etichette.contains("Spese incasso")) << etichette.join('|').toStdString();
  EXPECT_FALSE(etichette.contains("Bolli"));
  EXPECT_EQ(Campo(&d, CEditScadenza::kSpeseFattura).GetEditValue(), 2);
  EXPECT_FALSE(OkAttivo(d));
  d.Item<QCheckBox>(CEditScadenza::kPresentata)->click();
  EXPECT_TRUE(OkAttivo(d));
  // The click reaches the window's working record at once, before anything is saved.
  EXPECT_EQ(d.m_pRecordLavoro->FlagScadenza(), SCAD_PRESENTATA);
  // The due date is part of the key, so this save must move the record from 30 April to 31 May and
  // not add a second one.
  DataIn(&d, CEditScadenza::kDataScadenza, Data(31, 5, 2024));
  box_.Answer(win::IDYES);
  d.OnOK();
  EXPECT_EQ(d.result(), win::IDOK);
  tag_SCL vecchio = rec;
  // Queued for a message that the search for a missing record may show.
  box_.Answer(win::IDOK);
  EXPECT_EQ(gCommonRecord.CheckRecordScadenzaCliente(&vecchio), 0) << "nothing left under the old key";
  // After the save chiave carries the new date and so finds the record under its new key.
  tag_SCL nuovo = chiave;
  EXPECT_EQ(nuovo.DataScadenza(), Data(31, 5, 2024));
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&nuovo), 1);
  EXPECT_EQ(nuovo.FlagScadenza(), SCAD_PRESENTATA);
}

// A due date of a public body's invoice, stored with its VAT share by the
// previous version: shown without the VAT the body does not pay; a VAT
// typed in is refused saying why; stored, it holds what the body owes.
TEST_F(ScadenzeEditTest, ADueDateOfASplitPaymentInvoiceHoldsNoVat) {
  // The image before the flag is set; the write below needs it to replace the stored invoice.
  tag_FDV vecchia = fattura_;
  fattura_.SetFlags(FDV_PA);
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&fattura_, &vecchia), 1);
  tag_SCL s;
  // Stored with the full 180.33 of VAT, so the zeros expected in the card must come from the card
  // itself and not from the record.
  s.SetImponibile(819.67);
  s.SetIVA(180.33);
  s.SetImponibileFattura(819.67);
  s.SetIVAFattura(180.33);
  s.SetTotaleFattura(1000);
  ASSERT_TRUE(Memorizza(s));
  tag_SCL chiave = s;
  CEditScadenzaCliente d;
  Apri(d, EDIT_MODIFICA, &chiave);
  EXPECT_EQ(Campo(&d, CEditScadenza::kIVAScadenza).GetEditValue(), 0);
  EXPECT_EQ(Campo(&d, CEditScadenza::kIVAFattura).GetEditValue(), 0);
  // Without the VAT the due date asks the taxable amount only: 1000 less 180.33.
  EXPECT_DOUBLE_EQ(Campo(&d, CEditScadenza::kTotaleScadenza).GetEditValue(), 819.67);
  EXPECT_DOUBLE_EQ(Campo(&d, CEditScadenza::kTotaleFattura).GetEditValue(), 819.67);

  Valore(&d, CEditScadenza::kIVAScadenza, 180.33);
  box_.Answer(win::IDOK);
  d.OnOK();
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{
                "La fattura è in scissione dei pagamenti: il cliente non paga l'IVA,\n"
                "che la scadenza non può contenere (Importo IVA della scadenza e della fattura a zero)."});
  EXPECT_TRUE(d.isVisible());
  box_.Clear();
  // Takes the refused VAT out again; the card is still open, so the same edit can go on.
  Valore(&d, CEditScadenza::kIVAScadenza, 0);
  // Changes another field as well, and the stored flag is compared at the end.
  d.Item<QCheckBox>(CEditScadenza::kSospesa)->click();
  box_.Answer(win::IDYES);
  d.OnOK();
  EXPECT_EQ(d.result(), win::IDOK);
  tag_SCL letta = chiave;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letta), 1);
  // The record held 180.33 before this save, so the zero shows that the VAT was removed on the
  // file and not just in the fields.
  EXPECT_EQ(letta.IVA(), 0);
  EXPECT_EQ(letta.IVAFattura(), 0);
  EXPECT_DOUBLE_EQ(letta.TotaleFattura(), 819.67);
  EXPECT_EQ(letta.FlagScadenza(), SCAD_SOSPESA);
}

// The invoice of the due date cannot be read: what it asks is not known,
// the edit says so and ends.
TEST_F(ScadenzeEditTest, AnInvoiceThatCannotBeReadEndsTheEdit) {
  tag_SCL s;
  s.SetImponibile(100);
  // The due date has to be stored before the invoice file is closed.
  ASSERT_TRUE(Memorizza(s));
  // Only the invoices become unreadable; the due date itself can still be loaded, so the failure
  // is the one the test is about.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_FDV], BtSilenzio::Tace), 0);
  tag_SCL chiave = s;
  CEditScadenzaCliente d;
  for (int i = 0; i < 3; ++i) box_.Answer(win::IDOK);
  Apri(d, EDIT_MODIFICA, &chiave);
  ASSERT_FALSE(box_.Texts().empty());
  EXPECT_EQ(box_.Texts().back(), "Non è stato possibile leggere la fattura della scadenza o il suo cliente:\n"
                                 "quanto la scadenza chiede al cliente non è noto.");
  EXPECT_EQ(d.result(), win::IDCANCEL);
  box_.Clear();
  // Opens the whole set again, so that the fixture ends with its files in their usual state.
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
}

TEST_F(ScadenzeEditTest, DeleteAnsweredNoFromEsciEndsWithCancelAndKeepsTheRecord) {
  tag_SCL s;
  ASSERT_TRUE(Memorizza(s));
  CEditScadenzaCliente d;
  tag_SCL chiave = s;
  Apri(d, EDIT_CANCELLAZIONE, &chiave);
  box_.Answer(win::IDNO);
  // Esci in delete mode asks the same question as OK; No has to leave the window with Cancel, not
  // keep it open.
  d.OnCancel();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  EXPECT_EQ(d.result(), win::IDCANCEL);
  tag_SCL letto = s;
  EXPECT_EQ(gCommonRecord.CheckRecordScadenzaCliente(&letto), 1);
}

// The card opened to delete a due date: OK is on and deletes it after the
// question, as Esci does.
TEST_F(ScadenzeEditTest, TheDeleteCardsOkDeletesAfterTheQuestion) {
  tag_SCL s;
  ASSERT_TRUE(Memorizza(s));
  CEditScadenzaCliente d;
  tag_SCL chiave = s;
  Apri(d, EDIT_CANCELLAZIONE, &chiave);
  // Needed before the click: a disabled button ignores click(), and the test would then fail
  // further on with a less clear message.
  ASSERT_TRUE(OkAttivo(d));
  box_.Answer(win::IDYES);
  // Goes through the button and not through OnOK, so the link between the two is tested as well.
  d.Item<QPushButton>(win::IDOK)->click();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Confermi la cancellazione ?"});
  EXPECT_EQ(d.result(), win::IDOK);
  tag_SCL letto = s;
  // Queued in case the search for the deleted record shows a message.
  box_.Answer(win::IDOK);
  EXPECT_EQ(gCommonRecord.CheckRecordScadenzaCliente(&letto), 0);
  EXPECT_DATA_SOUND();
}

// The firm's bank typed by number, or by code, and left: the sub-account
// fills number, code and description, and the saved due date holds it.
TEST_F(ScadenzeEditTest, TheFirmsBankTypedByNumberOrCodeFillsTheCard) {
  Conto(402, kMastroCassa, ANA_CONTO, 0, "Banca c/c Città");
  tag_SCL rec;
  CEditScadenzaCliente d;
  Apri(d, EDIT_INSERIMENTO, &rec);
  // Raises LostFocus on the field, which is what makes the card look the bank up; typing alone is
  // not what the test relies on.
  auto lascia = [&](int id) { QMetaObject::invokeMethod(d.GetDlgItem(id), "LostFocus"); };
  Intero(&d, CEditScadenza::kBancaNumero, 402);
  lascia(CEditScadenza::kBancaNumero);
  EXPECT_EQ(Campo(&d, CEditScadenza::kBancaCodice).GetEditText(), "C00402");
  EXPECT_EQ(win::Cp1252ToUtf8(Campo(&d, CEditScadenza::kBancaNome).GetEditText()), "Banca c/c Città");
  // Number 402 is cleared first, so that the code typed next decides which sub-account is found.
  Intero(&d, CEditScadenza::kBancaNumero, 0);
  Testo(&d, CEditScadenza::kBancaCodice, "C00601", 15);
  lascia(CEditScadenza::kBancaCodice);
  EXPECT_EQ(Campo(&d, CEditScadenza::kBancaNumero).GetEditValue(), kCassa);
  EXPECT_EQ(Campo(&d, CEditScadenza::kBancaNome).GetEditText(), "Cassa");
  // Neither lookup may have shown a message, since both accounts exist.
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  Riempi(d, kCliente, "", 7, fattura_.Data(), Data(30, 4, 2024));
  Valore(&d, CEditScadenza::kImponibileScadenza, 819.67);
  Valore(&d, CEditScadenza::kIVAScadenza, 180.33);
  box_.Answer(win::IDYES);
  d.OnOK();
  EXPECT_EQ(d.result(), win::IDOK);
  tag_SCL letto = rec;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letto), 1);
  // The bank chosen last, by code, is the one stored, not the 402 typed before it.
  EXPECT_EQ(letto.BancaEffetti(), kCassa);
  EXPECT_DATA_SOUND();
}

// A due date presented to the bank: its delete is refused naming the list
// and the flow that hold it; a change of what the bank holds is asked for,
// the paid mark is not; taking it out of its presentation says so.
TEST_F(ScadenzeEditTest, APresentedDueDateNamesItsListAndFlowBeforeAnyChange) {
  tag_SCL s;
  s.SetDataScadenza(Data(30, 4, 2024));
  s.SetTipoPagamento(PGM_RICEVUTA_BANCARIA);
  s.SetCliente(kCliente);
  s.SetDataFattura(fattura_.Data());
  s.SetNumeroFattura(fattura_.Numero());
  s.SetImponibile(819.67);
  s.SetIVA(180.33);
  s.SetFlagScadenza(SCAD_PRESENTATA);
  // Date and bank give the file names expected below: 2 April 2024 and bank 801 become
  // 20240402_00801, the bank padded to five digits.
  s.SetDataPresentazione(Data(2, 4, 2024));
  s.SetBancaPresentazione(801);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  const std::string presentata =
      "La scadenza del 30/04/2024 della fattura 7 del 15/03/2024 è stata presentata alla banca\nnella lista Ri.Ba. "
      "LRB20240402_00801.lrb (flusso CBI CBSTII20240402_00801.cbs).";
  // Nothing records that the list's flow was written: what the bank holds
  // is said as depending on it.
  const std::string kRicevuta =
      "\nSe il flusso CBI della lista è stato scritto e inviato, la banca ha la ricevuta con i dati presentati.\n"
      "Confermi la modifica ?";
  tag_SCL chiave;
  auto apri = [&](CEditScadenzaCliente& d, int modo) {
    // The card writes into the record it is given, so chiave goes back to s at each opening. It is
    // declared outside the lambda because the window keeps using it after the lambda has returned.
    chiave = s;
    Apri(d, modo, &chiave);
  };
  {
    CEditScadenzaCliente d;
    apri(d, EDIT_CANCELLAZIONE);
    // One OK is enough: the refusal comes in place of the usual question whether to delete.
    box_.Answer(win::IDOK);
    d.OnOK();
    EXPECT_EQ(box_.Texts(),
              std::vector<std::string>{presentata + "\nLa scadenza non si può cancellare.\nSe la banca ha restituito "
                                                    "la ricevuta, togliere prima il segno \"Presentata\" dalla "
                                                    "scadenza."});
    EXPECT_NE(d.result(), win::IDOK);
    tag_SCL letto = s;
    EXPECT_EQ(gCommonRecord.CheckRecordScadenzaCliente(&letto), 1) << "still there";
  }
  // Taken before the change that is answered No, to compare the files with afterwards.
  const FileSnapshot prima = Fotografia();
  {
    box_.Clear();
    CEditScadenzaCliente d;
    apri(d, EDIT_MODIFICA);
    Valore(&d, CEditScadenza::kImponibileScadenza, 1000);
    box_.Answer(win::IDNO);
    d.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{presentata + kRicevuta});
    EXPECT_TRUE(d.isVisible()) << "No: back to the dialog";
    // After No the card is still open with its change; this closes it without saving.
    d.reject();
  }
  // The files are closed before the comparison so that what is on disk is complete. An empty
  // difference means that answering No wrote nothing.
  ChiudiTuttiIFile();
  EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "");
  ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  {
    // Esci on a change: the check's question, once, and Sì saves.
    box_.Clear();
    CEditScadenzaCliente d;
    apri(d, EDIT_MODIFICA);
    Valore(&d, CEditScadenza::kImponibileScadenza, 1000);
    box_.Answer(win::IDYES);
    d.OnCancel();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{presentata + kRicevuta});
    EXPECT_EQ(d.result(), win::IDOK);
    tag_SCL letto = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letto), 1);
    EXPECT_DOUBLE_EQ(letto.Imponibile(), 1000);
  }
  {
    box_.Clear();
    CEditScadenzaCliente d;
    apri(d, EDIT_MODIFICA);
    // The paid mark set here stays on the file and is expected again in the last block, so the
    // order of the blocks matters.
    d.Item<QCheckBox>(CEditScadenza::kPagata)->click();
    box_.Answer(win::IDYES);
    d.OnOK();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"}) << "the paid mark is ours";
    EXPECT_EQ(d.result(), win::IDOK);
  }
  {
    box_.Clear();
    CEditScadenzaCliente d;
    apri(d, EDIT_MODIFICA);
    // The mark is on in the stored record, so this click takes it off.
    d.Item<QCheckBox>(CEditScadenza::kPresentata)->click();
    box_.Answer(win::IDYES);
    d.OnOK();
    // Confirmed once: no "Memorizzo le variazioni ?" after it.
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{presentata + "\nSenza il segno \"Presentata\" la scadenza torna tra "
                                                     "quelle da presentare.\nConfermi la modifica ?"}));
    EXPECT_EQ(d.result(), win::IDOK);
    tag_SCL letto = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letto), 1);
    // Only the presented mark is gone; the paid one comes from the block before.
    EXPECT_EQ(letto.FlagScadenza(), SCAD_PAGATA);
    EXPECT_EQ(letto.DataPresentazione(), 0) << "no list named any more";
    // With the presentation removed, the delete that was refused at the start of the test is no
    // longer refused.
    EXPECT_EQ(CancellazioneScadenzaRifiutata(letto), "");
  }
}

// A due date presented by another workstation's list while its card was
// open: neither the change nor the delete goes, each says so naming the
// list, and the due date stays as the list marked it.
TEST_F(ScadenzeEditTest, ADueDatePresentedWhileItsCardIsOpenIsNeitherChangedNorDeleted) {
  tag_SCL s;
  s.SetTipoPagamento(PGM_RICEVUTA_BANCARIA);
  s.SetImponibile(819.67);
  s.SetIVA(180.33);
  ASSERT_TRUE(Memorizza(s));
  const std::string presentata =
      "La scadenza del 30/04/2024 della fattura 7 del 15/03/2024 è stata presentata alla banca\nnella lista Ri.Ba. "
      "LRB20240402_00801.lrb (flusso CBI CBSTII20240402_00801.cbs).";
  for (int modo : {EDIT_MODIFICA, EDIT_CANCELLAZIONE}) {
    SCOPED_TRACE(modo);
    tag_SCL stored = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&stored), 1);
    // The first pass leaves the due date marked as presented, so the mark, its date and its bank
    // are cleared before the card is opened again.
    stored.SetFlagScadenza(0);
    stored.SetDataPresentazione(0);
    stored.SetBancaPresentazione(0);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&stored), 1);
    box_.Clear();
    CEditScadenzaCliente d;
    tag_SCL chiave = s;
    Apri(d, modo, &chiave);
    // Gives OK something to save; the delete needs no change.
    if (modo == EDIT_MODIFICA) Valore(&d, CEditScadenza::kImponibileScadenza, 1000);
    // The list, saved meanwhile.
    stored.SetFlagScadenza(SCAD_PRESENTATA);
    // Saved after show and before OK, so the card still holds the due date as not presented.
    stored.SetDataPresentazione(Data(2, 4, 2024));
    stored.SetBancaPresentazione(801);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&stored), 1);
    box_.Answer(win::IDYES);
    // The first answer confirms the usual question, this one closes the refusal. The conflict is
    // found only when the record is about to be written.
    box_.Answer(win::IDOK);
    d.OnOK();
    const bool modifica = modo == EDIT_MODIFICA;
    EXPECT_EQ(box_.Texts(),
              (std::vector<std::string>{
                  modifica ? "Memorizzo le variazioni ?" : "Confermi la cancellazione ?",
                  std::string("Nel frattempo un'altra postazione ha modificato la scadenza: ") +
                      (modifica ? "la modifica non è stata salvata." : "la cancellazione non è stata eseguita.") +
                      "\n" + presentata + "\nRileggere i dati e ripetere l'operazione."}));
    EXPECT_NE(d.result(), win::IDOK);
    // The card is still there after the refusal, so it is closed before the next pass.
    d.reject();
    tag_SCL letto = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&letto), 1) << "still there";
    // Compares the whole record byte by byte, zeros included, so neither the 1000 typed in the
    // card nor a lost mark could go unnoticed.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(letto.bytes), tag_SCL::kSize),
              std::string(reinterpret_cast<const char*>(stored.bytes), tag_SCL::kSize))
        << "as the list left it";
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
