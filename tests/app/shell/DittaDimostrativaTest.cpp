// The company the start command makes on an empty data folder works for
// the whole program at once: from the creation by the start path's own
// code, an order, its delivery note, the invoice with the bank receipts'
// collection fee, its posting, the journal, the VAT register, the
// bank-receipt list with its CBI file and the e-invoice, with no record
// added by hand. A company made without the
// demonstration data has the same tables and gets the chart through the
// sample loader.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CbiChecker.h"
#include "Choosers.h"
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "Contabilizzazioni.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataServices.h"
#include "DatiIniziali.h"
#include "FatturaElettronica.h"
#include "FatturaPAChecker.h"
#include "FatturaXml.h"
#include "GenerazioneFatture.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "PianoDeiContiEsempio.h"
#include "RaccoltaFatture.h"
#include "ReportList.h"
#include "ShellGlobals.h"
#include "StampaListaRiBa.h"
#include "StampaRegistriIVA.h"
#include "StampeContabili.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"
#include "TestoAvvisi.h"

namespace {

using namespace dimostrativa;
using orv::accounting::RigaGiornale;
using orv::accounting::ScansioneGiornale;

// Names the company's year both when it is created and when it is opened. The helper below writes
// the same year as a number, so the two must change together.
constexpr const char* kAnno = "2026";
// Takes the day first and the month second, the reverse of SecondsFromYMD: D(5, 3) is 5 March
// 2026.
double D(int g, int m) { return gUtil.SecondsFromYMD(2026, m, g); }
// Record and list texts are held in cp1252, while the literals of this file are UTF-8, so accented
// names are converted before they are compared.
std::string U(const std::string& cp) { return win::Cp1252ToUtf8(cp); }

class DittaDimostrativaTest : public ::testing::Test {
 protected:
  // The program's globals are initialised first and gDirTemp is set after, so the temporary folder
  // is the value that stays.
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = (tmp_.path() + "/dati").toStdString();
    std::filesystem::create_directories(root_);
    orv::shell::InitProgramGlobals();
    gDirTemp = tmp_.path().toStdString() + "/";
  }
  // Runs before the fixture's members are destroyed, so the data files are closed by the time tmp_
  // removes their folder.
  void TearDown() override { ChiudiTuttiIFile(); }
  // Opens a company that must already exist under root_. The texts of the message boxes go into
  // the failure, since a refused opening may have explained itself there.
  void Apri(const char* codice) {
    ASSERT_EQ(ApriTuttiIFile(DataSource{"", root_, codice, kAnno}, 1), 1) << ::testing::PrintToString(box_.Texts());
    tag_TabD1 d1;
    ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
    // Reading the record only fills d1; this step applies it to the program. Checks on globals
    // such as gPartitaIVAAzienda and gParametriFatturazione come after it for that reason.
    ApplyCompanyRecord(d1);
  }
  static int Conta(int pb) { return static_cast<int>(gBtFile.GetRecordCount(&gPB[pb], 0)); }
  // The sales causals, VAT rates, payment types and parameters every new
  // company starts with.
  void TabelleComuni() {
    // EXPECT rather than ASSERT, with the code printed, so one run reports each missing causal
    // instead of stopping at the first.
    for (const char* codice :
         {"FE", "NCE", "FR", "NCR", "FRC", "COR", "INC", "PAG", "RIBA", "INS", "GIRO", "CHI", "APE"}) {
      tag_CCO c;
      c.SetCodice(codice);
      EXPECT_EQ(gCommonRecord.CheckRecordCausaleContabile(&c), 1) << codice;
    }
    tag_CCO fe;
    fe.SetCodice("FE");
    ASSERT_EQ(gCommonRecord.CheckRecordCausaleContabile(&fe), 1);
    // TD01 is the e-invoice type of a plain invoice and TD04 that of a credit note. These are the
    // causals' own types; the invoice of the journey below goes out as TD24 because it follows a
    // delivery note.
    EXPECT_EQ(fe.TipoDocumento(), "TD01");
    EXPECT_EQ(fe.RegistroIVAVendite(), 1);
    tag_CCO nce;
    nce.SetCodice("NCE");
    ASSERT_EQ(gCommonRecord.CheckRecordCausaleContabile(&nce), 1);
    EXPECT_EQ(nce.TipoDocumento(), "TD04");
    tag_CIV rc;
    rc.SetCodice("RC22");
    ASSERT_EQ(gCommonRecord.CheckRecordCausaleIVA(&rc), 1);
    // A reverse-charge code still carries its rate, because the tax is worked out even though the
    // seller does not charge it.
    EXPECT_EQ(rc.ReverseCharge(), 1);
    EXPECT_DOUBLE_EQ(rc.Aliquota(), 22);
    for (const char* codice : {"RD", "BB30", "RB3060FM"}) {
      tag_PGM p;
      EXPECT_EQ(gCommonRecord.CheckRecordTipoPagamento(&p, codice), 1) << codice;
    }
    tag_PGM rb;
    // The journey rests on this payment type: its two terms, 30 and 60 days, are why one invoice
    // later gives two bank receipts. Only the lowest bit of the flags is checked, so the others
    // may vary.
    ASSERT_EQ(gCommonRecord.CheckRecordTipoPagamento(&rb, "RB3060FM"), 1);
    EXPECT_EQ(rb.Tipo(), PGM_RICEVUTA_BANCARIA);
    EXPECT_EQ(rb.Giorni(0), 30);
    EXPECT_EQ(rb.Giorni(1), 60);
    EXPECT_EQ(rb.Flags() & 1, 1);
    tag_TabC1 c1;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    // The parameters name their accounts even in a company whose chart is still empty, which is
    // why the sample chart must use these same account numbers.
    EXPECT_EQ(c1.ContoIVAVendite(), kIVAVendite);
    EXPECT_EQ(c1.ContoIVAAcquisti(), kIVAAcquisti);
    EXPECT_EQ(c1.ContoIVAVenditePA(), kIVASplitPayment);
    EXPECT_EQ(c1.ContoEffettiAttivi(), kEffettiAttivi);
    EXPECT_EQ(c1.CausaleFattureEmesse(), "FE");
    // Read from the global and not from a record, so it holds only after Apri has run.
    EXPECT_EQ(gParametriFatturazione.ContoVendite(), kVendite);
  }
  // Reads the bytes unchanged. A file that cannot be opened gives an empty string, which the
  // checks on the content then report.
  static std::string Leggi(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Declared first and so destroyed last, after the path and the scripted message box.
  QTemporaryDir tmp_;
  std::string root_;
  win::ScopedScriptedMessageBox box_;
};

// The preparation of invoice posting is the probe here: it returns the list of what is missing,
// which has entries before the chart is loaded and none after it.
TEST_F(DittaDimostrativaTest, ACompanyWithoutDemonstrationDataHasTheTablesAndGetsTheChartOnF12) {
  ASSERT_TRUE(DataServices().CreateCompany(root_, "NUOVA", "Caffè Città"_cp, kAnno));
  Apri("NUOVA");
  TabelleComuni();
  EXPECT_EQ(Conta(PB_PDC), 0);
  EXPECT_EQ(Conta(PB_MAG), 0);
  orv::accounting::ContestoFatture ctx;
  EXPECT_FALSE(orv::accounting::PreparaFatture(ctx).empty()) << "the accounts come with the chart";
  ASSERT_EQ(CaricaPianoDeiContiEsempio(), 1) << ::testing::PrintToString(box_.Texts());
  // Comparing the printed list with "{}" instead of calling empty() makes a failure show the
  // entries themselves.
  EXPECT_EQ(::testing::PrintToString(orv::accounting::PreparaFatture(ctx)), "{}");
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// Each step uses what the one before has stored, so the order is fixed. Most results are read back
// from the data files, and ASSERT guards those without which the later steps would mean nothing.
TEST_F(DittaDimostrativaTest, TheStartCommandsCompanyRunsTheJourneyWithNoRecordAddedByHand) {
  ASSERT_TRUE(DataServices().CreateDemoCompany(root_, "DEMO", "Azienda Dimostrativa", kAnno))
      << ::testing::PrintToString(box_.Texts());
  Apri("DEMO");
  TabelleComuni();
  EXPECT_EQ(U(gRagioneSocialeAzienda), "Azienda Dimostrativa");
  EXPECT_EQ(gPartitaIVAAzienda, "04152300408");
  // Ledgers of the right kinds, the names and articles.
  tag_RecAna a;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kMastroClienti), 1);
  EXPECT_EQ(a.TipoMastro(), ANA_CLIENTE);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kMastroFornitori), 1);
  EXPECT_EQ(a.TipoMastro(), ANA_FORNITORE);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kBanca), 1);
  // The bank codes inside this IBAN come back in the CBI file: after IT25F, 05034 is the bank and
  // 13200 the branch.
  EXPECT_EQ(a.IBAN(), "IT25F0503413200000000012345");
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kClienteSocieta), 1);
  EXPECT_EQ(U(a.RagioneSociale()), "Caffè Rossi S.r.l.");
  EXPECT_EQ(a.Mastro(), kMastroClienti);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kFornitore), 1);
  EXPECT_EQ(a.Tipo(), ANA_FORNITORE);
  EXPECT_EQ(Conta(PB_MAG), 3);
  orv::accounting::ContestoFatture ctx;
  // ctx is filled here and used again for the posting in step 4, so this call must succeed first.
  ASSERT_EQ(::testing::PrintToString(orv::accounting::PreparaFatture(ctx)), "{}");
  orv::accounting::ContestoPagamenti cp;
  EXPECT_EQ(::testing::PrintToString(orv::accounting::PreparaPagamenti(cp)), "{}");
  EXPECT_DATA_SOUND();

  // The customer's invoicing data go into each header, as the dialogs do.
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(kClienteSocieta);
  // The record is found by the customer number set just before. The same dfc is then copied into
  // the order and the note, which is how the payment type reaches the invoice.
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.Pagamento(), "RB3060FM");
  EXPECT_EQ(dfc.Flags() & DFC_BOLLI, DFC_BOLLI) << "charged the collection fee";
  tag_TabSRIB srib;
  ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
  // The fee depends on the band the receipt's amount falls in. The receipts below are of about 144
  // €, inside 0.01 to 1000, so each costs 2.50 and not the 4.00 of the next band.
  EXPECT_DOUBLE_EQ(srib.ImportoDa(0), 0.01);
  EXPECT_DOUBLE_EQ(srib.ImportoA(0), 1000);
  EXPECT_DOUBLE_EQ(srib.Spese(0), 2.50);
  EXPECT_DOUBLE_EQ(srib.Spese(1), 4.00);
  // One copy serves the order, the note and the invoicing, so whatever those calls update in it is
  // carried to the next one.
  tag_TabF1 f1 = gParametriFatturazione;
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();

  // 1. The order: 10 kg of coffee beans and 4 boxes of cups.
  tag_OCL ordine;
  ordine.SetData(D(2, 3));
  ordine.SetCliente(kClienteSocieta);
  ordine.SetAnaFat(dfc);
  struct Riga {
    int32_t articolo;
    double quantita;
  };
  // Articles 1 and 3 with their quantities. The note's loop must list them in the same order,
  // because it counts the order's rows as it goes.
  for (const Riga& r : {Riga{1, 10}, Riga{3, 4}}) {
    RecArt_T art;
    art.SetNumero(r.articolo);
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art), 1);
    tag_DOC d;
    d.SetArticolo(r.articolo);
    d.SetCodiceArticolo(art.Codice());
    d.SetDescrizione(art.Descrizione());
    d.SetUM(art.UM());
    d.SetQuantita(r.quantita);
    // Price, VAT causal and sales account come from the article, so the amounts expected below
    // also check the demonstration articles. The rate alone is written by hand.
    d.SetPrezzo(art.Qta().PrezzoVendita());
    d.SetCausaleIVA(art.CausaleIVA());
    d.SetAliquotaIVA(22);
    d.SetContoVendite(art.ContoVendite());
    ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &d), 1) << ::testing::PrintToString(box_.Texts());
  }
  // 10 × 18.50 = 185.00 and 4 × 12.90 = 51.60, so 236.60 in all.
  EXPECT_DOUBLE_EQ(ordine.Imponibile(), 10 * 18.50 + 4 * 12.90);
  EXPECT_DATA_SOUND();

  // 2. The delivery note that fulfils it, with the transport causal 1.
  tag_TabCATR catr;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  tag_BDV bolla;
  bolla.SetData(D(5, 3));
  bolla.SetCliente(kClienteSocieta);
  bolla.SetAnaFat(dfc);
  bolla.SetCausaleTrasporto(1);
  // The header holds causal 1 together with a copy of its table entry. The table is indexed from
  // 0, so causal 1 is entry 0.
  tag_CausaleTrasporto entry;
  entry.SetDescrizione(catr.Descrizione(0));
  entry.SetCausaleMagazzino(catr.CausaleMagazzino(0));
  entry.SetTipoRicerca(catr.TipoRicerca(0));
  entry.SetFlagFatturazione(catr.FlagFatturazione(0));
  bolla.SetEntryCausaleTrasporto(entry);
  bolla.SetFlagFatturazione(catr.FlagFatturazione(0));
  int16_t rigaOrdine = 0;
  for (const Riga& r : {Riga{1, 10}, Riga{3, 4}}) {
    RecArt_T art;
    art.SetNumero(r.articolo);
    ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art), 1);
    tag_DBV d;
    d.SetArticolo(r.articolo);
    d.SetCodiceArticolo(art.Codice());
    d.SetDescrizione(art.Descrizione());
    d.SetUM(art.UM());
    d.SetQuantita(r.quantita);
    d.SetPrezzo(art.Qta().PrezzoVendita());
    d.SetCausaleIVA(art.CausaleIVA());
    d.SetAliquotaIVA(22);
    d.SetContoVendite(art.ContoVendite());
    d.SetCausaleMagazzino(catr.CausaleMagazzino(0));
    d.SetDataOrdine(ordine.Data());
    d.SetNumeroOrdine(ordine.Numero());
    // Date, number and row name the order row being delivered. The increment comes first, so
    // article 1 points to row 1 and article 3 to row 2.
    d.SetRigaOrdine(++rigaOrdine);
    ASSERT_EQ(bdv.InsRigaBDV(&f1, &bolla, &d), 1) << ::testing::PrintToString(box_.Texts());
  }
  // Read again into a fresh record, because the note's insertion was never given ordine and can
  // mark only the stored order as fulfilled.
  tag_OCL letto;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&letto, ordine.Data(), ordine.Numero()), 1);
  EXPECT_EQ(letto.Flags() & ORD_EVASO, ORD_EVASO);
  RecArt_T grani;
  grani.SetNumero(1);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&grani), 1);
  // The 10 kg of the note show up as goods issued, so the transport causal's stock movement has
  // reached the article.
  EXPECT_DOUBLE_EQ(grani.Qta().Scarichi(), 10);
  EXPECT_DATA_SOUND();

  // 3. The invoice from the note.
  CCommonGenFat gen = ConAvvisi<CCommonGenFat>();
  tag_SelGenFat sel;
  sel.DataRiferimento = D(31, 3);
  sel.DataFatture = D(31, 3);
  // Works from the dates in sel, so it must follow their assignment.
  CCommonGenFat::CalcolaPeriodi(&sel);
  TotaliGenFat totali;
  // The prospect must come before the invoices: GeneraFatture receives neither sel nor the note,
  // so gen itself carries the selection from one call to the other.
  ASSERT_EQ(gen.GeneraProspetto(sel, D(31, 3), &totali), 1) << ::testing::PrintToString(box_.Texts());
  int fatte = 0;
  ASSERT_EQ(gen.GeneraFatture(&f1, &fatte), 1) << ::testing::PrintToString(box_.Texts());
  ASSERT_EQ(fatte, 1);
  // Two bank receipts of about 144 € each: 2,50 € of fee each.
  const double imponibile = 10 * 18.50 + 4 * 12.90, iva = 52.05, spese = 5.00, totale = imponibile + iva + spese;
  tag_BDV fatturata;
  // The test does not know the invoice's number. It reads the stored note again and follows the
  // invoice date and number written there.
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&fatturata, bolla.Data(), bolla.Numero()), 1);
  tag_FDV fattura;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&fattura, fatturata.DataFattura(), fatturata.NumeroFattura()), 1);
  EXPECT_DOUBLE_EQ(fattura.Imponibile(), imponibile);
  EXPECT_DOUBLE_EQ(fattura.IVA(), iva);
  EXPECT_DOUBLE_EQ(fattura.SpeseIncasso(), spese);
  EXPECT_DOUBLE_EQ(fattura.Totale(), totale);
  EXPECT_EQ(fattura.Pagamento(), "RB3060FM");
  EXPECT_DATA_SOUND();

  // 4. Its posting: the invoice and its two bank receipts.
  orv::accounting::IntervalloFatture intervallo{D(1, 3), D(31, 3), INT32_MAX};
  // The interval must pass this check with an empty list before anything is posted.
  ASSERT_EQ(::testing::PrintToString(orv::accounting::ControllaIntervalloFatture(ctx, intervallo, 0)), "{}");
  const orv::accounting::EsitoFatture posta = orv::accounting::ContabilizzaFatture(ctx, intervallo, 0, nullptr);
  ASSERT_EQ(posta.status, 9) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(posta.contabilizzate, 1);
  EXPECT_EQ(posta.movimentiRiBa, 2);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kIVAVendite), 1);
  // The invoice is dated 31 March and index 2 is read, since the months count from 0. The sales
  // account gets the goods alone, 236.60, without the 5.00 of fees.
  EXPECT_DOUBLE_EQ(a.Avere(2), iva);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kVendite), 1);
  EXPECT_DOUBLE_EQ(a.Avere(2), imponibile);
  EXPECT_DATA_SOUND();

  // 5. The journal of March: every movement, Dare equal to Avere.
  std::vector<RigaGiornale> giornale;
  std::atomic<int> running{1};
  DestinoAvvisi avvisiGiornale;
  ASSERT_TRUE(ScansioneGiornale(
      D(1, 3), D(31, 3), running, [&](const RigaGiornale& r) { giornale.push_back(r); }, avvisiGiornale));
  EXPECT_EQ(TestoAvvisi(avvisiGiornale), "");
  // Without this check an empty journal would pass the balance below, as 0 equals 0.
  ASSERT_FALSE(giornale.empty());
  double dare = 0, avere = 0;
  bool conCliente = false;
  for (const RigaGiornale& r : giornale) {
    dare += r.dare;
    avere += r.avere;
    conCliente = conCliente || r.contoDare == kClienteSocieta;
  }
  EXPECT_TRUE(conCliente);
  // A tolerance is needed because each side is a sum of many doubles.
  EXPECT_NEAR(dare, avere, 0.001);

  // 6. The sales VAT register of March.
  {
    CStampaRegistriIVA d;
    d.m_nTipoRegistro = REGIVA_VENDITE;
    d.show();
    CZEFInput::FromItem(&d, CStampaRegistriIVA::kPeriodo).SetEditValueLong(3);
    d.OnElabora();
    // The invoice's VAT group, then its collection fee outside the VAT.
    ASSERT_EQ(d.Lista()->GetItemCount(), 2) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(U(d.Lista()->GetItemText(0, 3)), "Caffè Rossi S.r.l.");
    // The texts are compared with their padding, 15 characters in all. The first row is goods plus
    // VAT, 236.60 + 52.05 = 288.65, and the fee stands alone in the second.
    EXPECT_EQ(d.Lista()->GetItemText(0, 7), "         288,65");
    EXPECT_EQ(d.Lista()->GetItemText(1, 5), "") << "the fee is no taxable";
    EXPECT_EQ(d.Lista()->GetItemText(1, 7), "           5,00");
    EXPECT_EQ(d.Lista()->GetItemText(1, 11), "Escluse art. 15");
    EXPECT_EQ(d.ListaRiepilogo()->GetItemText(0, 4), "          52,05");
  }

  // 7. The bank-receipt list at the firm's bank and its CBI file.
  win::ScopedScriptedFileChooser files;
  win::ScopedScriptedModalRunner modal;
  {
    CStampaListaRiBa d;
    d.show();
    CZEFInput::FromItem(&d, CStampaListaRiBa::kDaData).SetEditDate(D(1, 3));
    CZEFInput::FromItem(&d, CStampaListaRiBa::kAData).SetEditDate(D(31, 3));
    CZEFInput::FromItem(&d, CStampaListaRiBa::kDataPresentazione).SetEditDate(D(1, 4));
    CZEFInput::FromItem(&d, CStampaListaRiBa::kBanca).SetEditValueLong(kBanca);
    // Setting a field from code moves no focus, so the handler is called by hand; the SIA code
    // checked next is the one it fills in from the bank.
    d.OnBancaKillFocus();
    EXPECT_EQ(CZEFInput::FromItem(&d, CStampaListaRiBa::kCodiceSIA).GetEditText(), "D1234");
    // The run is started, waited for, and then the events still queued are delivered, before its
    // rows are read.
    d.OnElabora();
    d.AttendiFine();
    QApplication::processEvents();
    ASSERT_EQ(d.m_arrRiBa.size(), 2u) << ::testing::PrintToString(box_.Texts());
    EXPECT_NEAR(d.m_dTotale, totale, 0.001);
    const std::string lrb = tmp_.path().toStdString() + "/lista.LRB";
    const std::string cbs = tmp_.path().toStdString() + "/flusso.CBS";
    box_.Clear();
    // Each answer must be queued before the command that asks for a file name: first the saved
    // list, then the CBI file.
    files.Answer(lrb);
    d.OnSalva();
    files.Answer(cbs);
    d.OnFileCBSTII();
    FlussoCBI flusso;
    EXPECT_EQ(ControllaCBI(Leggi(cbs), &flusso), "");
    EXPECT_EQ(flusso.sia, "D1234");
    // Positions 6 to 10 and 11 to 15 of the firm's IBAN, as checked at the start.
    EXPECT_EQ(flusso.abiCreditore, "05034");
    EXPECT_EQ(flusso.cabCreditore, "13200");
    ASSERT_EQ(flusso.ricevute.size(), 2u);
    EXPECT_EQ(flusso.ricevute[0].abiDebitore, "03069");
    EXPECT_EQ(flusso.ricevute[0].cabDebitore, "13298");
  }

  // 8. The e-invoice, valid under the schema and the rules.
  const EsitoRaccolta raccolta = RaccogliFatture(FiltroFatture{}, false, [] { return true; });
  ASSERT_TRUE(raccolta.completo) << raccolta.errore;
  ASSERT_EQ(raccolta.fatture.size(), 1u);
  orv::exchange::Contesto contesto = orv::exchange::ContestoAzienda();
  // The same progressive number ends the file name below, after the country and the VAT number of
  // the sender.
  contesto.progressivo = "00001";
  orv::exchange::FatturaElettronica elettronica;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(orv::exchange::CostruisciFattura(raccolta.fatture[0], contesto, &elettronica, avvisi))
      << TestoAvvisi(avvisi);
  const std::string xml = orv::exchange::ScriviFatturaXml(elettronica);
  const std::string path = tmp_.path().toStdString() + "/IT04152300408_00001.xml";
  // The stream is a temporary, destroyed at the end of this statement. The file is therefore
  // closed and complete before the schema check opens it.
  std::ofstream(path, std::ios::binary) << xml;
  EXPECT_EQ(fatturapa::ValidaSchema(path), "") << xml;
  EXPECT_EQ(::testing::PrintToString(fatturapa::ControllaRegole(path)), "{}") << xml;
  // TD24 is the type of a deferred invoice, one issued after the delivery note, in place of the
  // causal's own TD01.
  EXPECT_NE(xml.find("<TipoDocumento>TD24</TipoDocumento>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<ImportoTotaleDocumento>293.65</ImportoTotaleDocumento>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<Descrizione>Spese di incasso</Descrizione>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<IBAN>IT25F0503413200000000012345</IBAN>"), std::string::npos) << xml;

  // Shows that no file or modal window was opened beyond those the test had prepared for.
  EXPECT_EQ(files.unexpected, 0);
  EXPECT_EQ(modal.unexpected, 0);
  EXPECT_DATA_SOUND();
}

}  // namespace
