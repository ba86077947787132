// What an invoice and its due dates ask, read by one rule everywhere: the
// e-invoice's payment lines, the due dates, the bank-receipt list, the
// residuals and the payment window agree to the cent, also on due dates
// that hold the VAT a split-payment customer does not pay; a company
// stored by the previous version (paid amounts, due dates and fee counters
// of the old rules) is realigned once when opened and reads as a new one.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BtrTesting.h"
#include "CbiChecker.h"
#include "ContabilizzazioniFixture.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "EFatturaDiProva.h"
#include "ListaRiBa.h"
#include "PagamentiFattura.h"
#include "ResiduoPagamenti.h"
#include "Riallineamenti.h"
#include "SyncsFailing.h"
#include "ZEFOrvFile.h"

namespace contabilizza_test {
namespace {

// The ImportoPagamento values of a file, in order, and their modes.
std::vector<double> ImportiPagamento(const std::string& xml) {
  std::vector<double> out;
  const std::string apre = "<ImportoPagamento>";
  for (size_t p = xml.find(apre); p != std::string::npos; p = xml.find(apre, p + 1))
    out.push_back(std::stod(xml.substr(p + apre.size())));
  return out;
}
int Conta(const std::string& xml, const std::string& s) {
  int n = 0;
  for (size_t p = xml.find(s); p != std::string::npos; p = xml.find(s, p + 1)) ++n;
  return n;
}

class DovutoTest : public PagamentiContabiliTest {
 protected:
  void SetUp() override {
    PagamentiContabiliTest::SetUp();
    if (HasFatalFailure()) return;
    gCapAzienda = "06012";
    gProvinciaAzienda = "PG";
    gNazioneAzienda = "ITA";
    gRegimeFiscaleAzienda = "RF01";
    // A program of the version that realigns; the company was made at the
    // build's.
    versione_ = gVersioneDatabase;
    gVersioneDatabase = std::max(gVersioneDatabase, kVersioneRiallineamentoDati);
    ASSERT_TRUE(cartella_.isValid());
  }
  void TearDown() override {
    ImpostaRiallineamentoDati(nullptr);
    gVersioneDatabase = versione_;
    PagamentiContabiliTest::TearDown();
  }

  // A P.A. invoice of 150,00 + VAT 27,00 by two bank receipts: the
  // customer owes 150,00.
  tag_FDV FatturaPA(int32_t numero) {
    NuovoCliente(1200 + numero, "Comune di Città", ANA_CLIENTE_PA, "UFE123");
    return Documento(numero, Data(6, 3, 2024), 1200 + numero, FDV_PA, "RB 30 60",
                     {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}});
  }
  static std::vector<tag_SCL> ScadenzeDi(const tag_FDV& f) {
    std::vector<tag_SCL> out;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    tag_SCL s;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_SCL], &s, k, 0, nullptr, BtSilenzio::Tace);
    for (; st == 0; st = gBtFile.GetGreaterRec(&gPB[PB_SCL], &s, k, 0, nullptr, BtSilenzio::Tace))
      if (s.DataFattura() == f.Data() && s.NumeroFattura() == f.Numero()) out.push_back(s);
    return out;
  }
  // The due dates as the previous version stored them: each with its
  // share of the invoice's VAT, the invoice fields with all of it.
  void ScadenzeConIva(const tag_FDV& f) {
    const std::vector<tag_SCL> scadenze = ScadenzeDi(f);
    ASSERT_EQ(scadenze.size(), 2u);
    for (tag_SCL s : scadenze) {
      tag_SCL vecchia = s;
      s.SetIVA(gMath.AdjustDouble(f.IVA() / 2));
      s.SetIVAFattura(f.IVA());
      s.SetTotaleFattura(f.Totale());
      ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
    }
  }
  // The amounts of the bank-receipt list of the invoice; its invoice
  // totals into totaliRiBa_.
  std::vector<double> ImportiRiBa(const tag_FDV& f) {
    totaliRiBa_.clear();
    SelezioneRiBa sel;
    sel.daData = sel.aData = f.Data();
    sel.daNumero = sel.aNumero = f.Numero();
    sel.selezione = 2;
    std::atomic<int> inCorso{1};
    std::vector<double> out;
    EsitoRaccoltaRiBa e = RaccogliRiBa(sel, inCorso, [&](const tag_TmpRIBA& r) {
      out.push_back(r.Importo());
      totaliRiBa_.push_back(r.TotaleFattura());
    });
    EXPECT_TRUE(e.completo);
    EXPECT_EQ(TestoAvvisi(e.avvisi), "");
    return out;
  }
  // Opens the company as the program does, the realignment given and
  // every question answered Yes; what was said into detti_.
  int Apri() {
    ChiudiTuttiIFile();
    ImpostaRiallineamentoDati(RiallineaDatiVersione);
    DestinoAvvisi avvisi;
    avvisi.SetInterlocutore([this](const Avviso& a) {
      detti_.push_back(a.testo);
      return true;
    });
    const int ok = ApriTuttiIFile(Source(anno_), 1, avvisi);
    ImpostaRiallineamentoDati(nullptr);
    return ok;
  }
  // A company of the previous version: a P.A. invoice paid at its gross
  // total, its due dates with the VAT, the collection fee of invoice 1
  // counted among the exempt operations; the P.A. invoice.
  tag_FDV VersionePrecedente() {
    Mese();
    const tag_FDV pa = FatturaPA(12);
    EXPECT_EQ(Posta().status, 9);
    ScadenzeConIva(pa);
    tag_FDV vecchia = Rileggi(pa);
    tag_FDV h = vecchia;
    h.SetPagato(pa.Totale());
    EXPECT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&h, &vecchia), 1);
    EXPECT_NEAR(orv::scadenze::AncoraDovuto(Rileggi(pa)), -27.0, 0.001) << "the old figure";
    tag_RecAna c = Leggi(kSocieta);
    EXPECT_NEAR(c.FuoriCampoIVA(), 2.5, 0.001);
    c.SetEsente(gMath.AdjustDouble(c.Esente() + 2.5));
    c.SetFuoriCampoIVA(0);
    tag_RecAna vecchio = Leggi(kSocieta);
    EXPECT_EQ(gCommonRecord.PutRecordAnagrafica(&c, &vecchio), 1);
    EXPECT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
    EXPECT_NE(::testing::PrintToString(CheckDataFiles()), "{}");
    return pa;
  }
  static std::pair<int, int> Versione() {
    int p = 0, d = 0;
    EXPECT_EQ(gOrvFile.GetDBVersion(&gPB[PB_TAB], &p, &d), 0);
    return {p, d};
  }

  QTemporaryDir cartella_;
  int versione_ = 0;
  std::vector<double> totaliRiBa_;
  std::vector<std::string> detti_;
};

// The due dates of a split-payment invoice hold VAT (typed, or stored by
// the previous version): the e-invoice, the bank-receipt list and the rule
// ask what the customer owes; after the upgrade every reader agrees to the
// cent, the residuals and the payment window too.
TEST_F(DovutoTest, EveryReaderAsksWhatTheCustomerOwesWhateverVatTheDueDatesHold) {
  const tag_FDV f = FatturaPA(11);
  ScadenzeConIva(f);
  int32_t flags = 0;
  ASSERT_TRUE(orv::scadenze::LeggiFlagsCliente(f, &flags));
  for (const tag_SCL& s : ScadenzeDi(f)) {
    EXPECT_NEAR(s.IVA(), 13.5, 0.001);
    EXPECT_NEAR(orv::scadenze::DaPagareScadenza(s, f, flags), 75.0, 0.001);
  }
  std::string xml = EFatturaDiProva(f, cartella_.path().toStdString());
  EXPECT_EQ(ImportiPagamento(xml), (std::vector<double>{75.0, 75.0})) << xml;
  EXPECT_EQ(ImportiRiBa(f), (std::vector<double>{75.0, 75.0}));
  EXPECT_EQ(totaliRiBa_, (std::vector<double>{150.0, 150.0}));

  // The old paid amount (the gross total) is the upgrade's to mend.
  tag_FDV vecchia = Rileggi(f);
  tag_FDV h = vecchia;
  h.SetPagato(f.Totale());
  ASSERT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&h, &vecchia), 1);
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  ASSERT_EQ(Apri(), 1) << ::testing::PrintToString(detti_);

  const tag_FDV g = Rileggi(f);
  double finestra = -1;
  DestinoAvvisi letti;
  ASSERT_TRUE(ResiduoFattura(g, nullptr, &finestra, letti));
  std::atomic<int> running{1};
  std::vector<orv::payments::RigaRiepilogoPagamento> riepilogo;
  orv::payments::SelezioneRiepilogoPagamenti sel;
  sel.cliente = f.Cliente();
  ASSERT_TRUE(orv::payments::ScansioneRiepilogoPagamenti(sel, running, &riepilogo, nullptr));
  ASSERT_EQ(riepilogo.size(), 1u);
  xml = EFatturaDiProva(g, cartella_.path().toStdString());
  const std::vector<double> linee = ImportiPagamento(xml), riba = ImportiRiBa(g);
  const std::vector<tag_SCL> scadenze = ScadenzeDi(g);
  ASSERT_EQ(linee.size(), 2u);
  ASSERT_EQ(riba.size(), 2u);
  ASSERT_EQ(scadenze.size(), 2u);
  double somma = 0;
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::lround(linee[i] * 100), std::lround(orv::scadenze::DaPagareScadenza(scadenze[i]) * 100));
    EXPECT_EQ(std::lround(riba[i] * 100), std::lround(orv::scadenze::DaPagareScadenza(scadenze[i]) * 100));
    EXPECT_EQ(std::lround(totaliRiBa_[i] * 100), std::lround(riepilogo[0].totale * 100));
    EXPECT_EQ(scadenze[i].IVA(), 0.0);
    somma += linee[i];
  }
  EXPECT_EQ(std::lround(somma * 100), 15000);
  EXPECT_EQ(std::lround(riepilogo[0].totale * 100), 15000);
  EXPECT_EQ(std::lround(g.Pagato() * 100), 15000);
  // Paid by its bank receipts: nothing is owed, in the summary and in the
  // payment window alike.
  EXPECT_EQ(std::lround(riepilogo[0].daPagare * 100), 0);
  EXPECT_EQ(std::lround(finestra * 100), 0);
  EXPECT_EQ(std::lround(orv::scadenze::AncoraDovuto(g) * 100), 0);
  EXPECT_DATA_SOUND();
}

// A company of the previous version: a P.A. invoice paid at its gross
// total, its due dates with the VAT, the collection fee of a posted
// invoice counted among the exempt operations. Opening it asks once,
// realigns all of it, says what it did, and the checker is clean; the next
// opening asks nothing.
// A bank-receipt list of a P.A. invoice saved by the previous version (its
// rows asking the VAT share the due dates then held, nothing kept of their
// collection), loaded again after the upgrade took that share off the due
// dates: its flow and its print hold every row as the list presented it,
// and say what the due dates ask now.
TEST_F(DovutoTest, AListOfThePreviousVersionGivesItsFlowAfterTheUpgrade) {
  const tag_FDV f = FatturaPA(21);
  ScadenzeConIva(f);
  SelezioneRiBa sel;
  sel.daData = sel.aData = f.Data();
  sel.daNumero = sel.aNumero = f.Numero();
  sel.selezione = 2;
  std::atomic<int> inCorso{1};
  std::vector<tag_TmpRIBA> righe;
  EsitoRaccoltaRiBa e = RaccogliRiBa(sel, inCorso, [&](const tag_TmpRIBA& r) { righe.push_back(r); });
  EXPECT_EQ(TestoAvvisi(e.avvisi), "");
  ASSERT_EQ(righe.size(), 2u);
  const NomeRiBa nome{Data(1, 4, 2024), 801, 0};
  for (tag_TmpRIBA& r : righe) {
    tag_SCL s = ChiaveScadenzaRiBa(r);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    std::memset(r.bytes + 62, 0, 64);
    r.SetImporto(orv::scadenze::DaPagareScadenza(s));
    r.SetTotaleFattura(s.TotaleFattura());
    r.SetContoBanca(nome.banca);
    r.SetABI("03069");
    r.SetCAB("13200");
    tag_SCL vecchia = s;
    s.SetFlagScadenza(s.FlagScadenza() | SCAD_PRESENTATA);
    s.SetDataPresentazione(nome.data);
    s.SetBancaPresentazione(nome.banca);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
  }
  EXPECT_DOUBLE_EQ(righe[0].Importo(), 88.5);
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  ASSERT_EQ(Apri(), 1) << ::testing::PrintToString(detti_);
  for (const tag_SCL& s : ScadenzeDi(f)) EXPECT_DOUBLE_EQ(orv::scadenze::DaPagareScadenza(s), 75.0);

  DatiCreditoreCBI c;
  c.sia = "A1B2C";
  c.iban = "IT60X0542811101000000123456";
  c.ragioneSociale = "Ditta Srl";
  c.indirizzo = "Via Roma 1";
  c.comune = "Perugia";
  c.partitaIVA = "01234567897";
  c.dataPresentazione = nome.data;
  c.banca = nome.banca;
  c.arrotondamento = 0.01;
  const std::string cbs = cartella_.path().toStdString() + "/flusso.CBS";
  const std::string ora =
      "queste scadenze chiedono ora un altro importo:\n\nLa scadenza del 05/04/2024 della fattura 21 del 06/03/2024 "
      "(Comune di Città) chiede ora 75,00, la lista 88,50.\nLa scadenza del 05/05/2024 della fattura 21 del "
      "06/03/2024 (Comune di Città) chiede ora 75,00, la lista 88,50.";
  DestinoAvvisi avvisi;
  ASSERT_TRUE(ScriviFlussoRiBa(righe, nome, c, nullptr, cbs, avvisi));
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "(other kind) Il file CBI riporta gli importi presentati nella lista, salvata da una versione "
            "precedente;\n" +
                ora);
  std::ifstream in(cbs, std::ios::binary);
  FlussoCBI flusso;
  EXPECT_EQ(ControllaCBI(std::string(std::istreambuf_iterator<char>(in), {}), &flusso), "");
  ASSERT_EQ(flusso.ricevute.size(), 2u);
  EXPECT_EQ(flusso.ricevute[0].centesimi, 8850);
  EXPECT_EQ(flusso.totale, 17700);
  const std::vector<tag_TmpRIBA> stampa = RigheStampaRiBa(righe, avvisi);
  EXPECT_EQ(stampa[0].Disabilitata() + stampa[1].Disabilitata(), 0);
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "(other kind) La stampa riporta gli importi presentati nella lista, salvata da una versione "
            "precedente;\n" +
                ora);
  EXPECT_DATA_SOUND();
}

TEST_F(DovutoTest, TheUpgradeRealignsWhatThePreviousVersionStoredOnce) {
  const tag_FDV pa = VersionePrecedente();
  const tag_RecAna prima = Leggi(kSocieta);
  ASSERT_NEAR(prima.FuoriCampoIVA(), 0, 0.001);

  // Every write failing in turn leaves every file as it was.
  OgniScritturaFallita(
      [this] {
        const int ok = Apri();
        if (!ok) {
          EXPECT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
        }
        return ok;
      },
      4);
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
  EXPECT_EQ(Versione(), std::make_pair(gVersioneProgramma, kVersioneRiallineamentoDati - 1));

  detti_.clear();
  ASSERT_EQ(Apri(), 1) << ::testing::PrintToString(detti_);
  EXPECT_EQ(detti_, (std::vector<std::string>{
                        win::Utf8ToCp1252("È necessario aggiornare il database dalla versione 1.14 alla versione "
                                          "1.15?\nProcedo con l'aggiornamento del database"),
                        win::Utf8ToCp1252("Il database è stato aggiornato alla versione 1.15.\n"
                                          "Riallineati secondo le regole attuali:\n"
                                          "- fatture di vendita con il pagato ricalcolato: 1\n"
                                          "- conti con le spese d'incasso passate dalle operazioni esenti a quelle "
                                          "fuori campo IVA: 1\n"
                                          "- scadenze di fatture in scissione dei pagamenti, senza l'IVA che il "
                                          "cliente non paga: 2")}));
  EXPECT_EQ(Versione(), std::make_pair(gVersioneProgramma, kVersioneRiallineamentoDati));
  EXPECT_NEAR(orv::scadenze::AncoraDovuto(Rileggi(pa)), 0.0, 0.001);
  const tag_RecAna dopo = Leggi(kSocieta);
  EXPECT_NEAR(dopo.Esente(), prima.Esente() - 2.5, 0.001);
  EXPECT_NEAR(dopo.FuoriCampoIVA(), 2.5, 0.001);
  EXPECT_DATA_SOUND();
  // Posted again, the movements take back from the counters what they gave.
  ASSERT_EQ(Posta(1).status, 9);
  EXPECT_NEAR(Leggi(kSocieta).FuoriCampoIVA(), 2.5, 0.001);
  EXPECT_NEAR(Leggi(kSocieta).Esente(), prima.Esente() - 2.5, 0.001);
  EXPECT_DATA_SOUND();

  detti_.clear();
  ASSERT_EQ(Apri(), 1);
  EXPECT_EQ(detti_, std::vector<std::string>{});
}

// The upgrade on a disk whose syncs fail from each of them on (its commit
// failing before its end, at it or after it): what it says is what the
// next opening finds stored, the realignment with the new version or
// neither.
TEST_F(DovutoTest, TheUpgradeOnADiskThatFailsSaysWhatIsStored) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  const tag_FDV pa = VersionePrecedente();
  const FileSnapshot prima = Fotografia();
  ChiudiTuttiIFile();
  faulttest::SyncsFailing disco(Root());
  int fatti = 0, falliti = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "syncs failing from " << n);
    ASSERT_LT(n, 300);
    disco.Arm(n);
    detti_.clear();
    const int ok = Apri();
    const bool finito = !disco.Reached();
    std::string testi;
    for (const std::string& t : detti_) testi += win::Cp1252ToUtf8(t) + "|";
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
    const bool aggiornato = Versione().second == kVersioneRiallineamentoDati;
    EXPECT_NEAR(orv::scadenze::AncoraDovuto(Rileggi(pa)), aggiornato ? 0.0 : -27.0, 0.001) << testi;
    if (ok) {
      EXPECT_TRUE(aggiornato) << "said done: " << testi;
      EXPECT_DATA_SOUND();
    } else if (testi.find("Non si sa se l'aggiornamento") == std::string::npos) {
      EXPECT_FALSE(aggiornato) << "said not done: " << testi;
    }
    ok ? ++fatti : ++falliti;
    if (finito || HasFailure()) break;
    Ripristina(prima);
  }
  std::printf("%d rounds said done, %d not\n", fatti, falliti);
  EXPECT_GT(falliti, 3);
  EXPECT_GE(fatti, 1);
}

// The due dates of a P.A. invoice carried into the next year, with the
// VAT the previous version put in them: realigned by the invoice of the
// year they came from.
TEST_F(DovutoTest, CarriedDueDatesAreRealignedByTheirYearsInvoice) {
  const tag_FDV pa = FatturaPA(13);
  NuovoAnno("2025");
  ASSERT_FALSE(HasFatalFailure());
  // In 2025 only the due dates are left of it.
  tag_FDV h = Rileggi(pa);
  ASSERT_EQ(gCommonRecord.DelRecordFatturaDiVendita(&h), 1);
  for (int16_t riga = 1; riga <= 2; ++riga) {
    tag_DFV d;
    d.SetData(pa.Data());
    d.SetNumero(pa.Numero());
    d.SetRiga(riga);
    ASSERT_EQ(gCommonRecord.GetRecordDettaglioFatturaDiVendita(&d), 1);
    ASSERT_EQ(gCommonRecord.DelRecordDettaglioFatturaDiVendita(&d), 1);
  }
  ScadenzeConIva(pa);
  EXPECT_NE(::testing::PrintToString(CheckDataFiles()), "{}");
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  ASSERT_EQ(Apri(), 1) << ::testing::PrintToString(detti_);
  ASSERT_EQ(detti_.size(), 2u);
  EXPECT_NE(detti_[1].find("senza l'IVA che il cliente non paga: 2"), std::string::npos) << detti_[1];
  for (const tag_SCL& s : ScadenzeDi(pa)) {
    EXPECT_EQ(s.IVA(), 0.0);
    EXPECT_NEAR(orv::scadenze::DaPagareScadenza(s), 75.0, 0.001);
  }
  EXPECT_DATA_SOUND();
}

// A list row whose due date went meanwhile is not saved back, and why is
// said to the row edit, never in a box.
TEST_F(DovutoTest, ARowSavedIntoADueDateGoneIsSaidToTheRowEdit) {
  const tag_FDV f = FatturaPA(15);
  SelezioneRiBa sel;
  sel.daData = sel.aData = f.Data();
  sel.daNumero = sel.aNumero = f.Numero();
  sel.selezione = 2;
  std::atomic<int> inCorso{1};
  std::vector<tag_TmpRIBA> righe;
  EsitoRaccoltaRiBa e = RaccogliRiBa(sel, inCorso, [&](const tag_TmpRIBA& r) { righe.push_back(r); });
  EXPECT_EQ(TestoAvvisi(e.avvisi), "");
  ASSERT_EQ(righe.size(), 2u);
  tag_SCL s = ScadenzeDi(f).front();
  ASSERT_EQ(gCommonRecord.DelRecordScadenzaCliente(&s), 1);
  tag_TmpRIBA riga = righe.front().DataScadenza() == s.DataScadenza() ? righe.front() : righe.back();
  const tag_TmpRIBA aperta = riga;
  box_.Clear();
  DestinoAvvisi avvisi;
  EXPECT_EQ(SalvaRigaNellaScadenza(aperta, &riga, avvisi, &righe), 0);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{});
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(avvisi)),
            "La scadenza del 05/04/2024 della fattura 15 del 06/03/2024 (Comune di Città) non è più tra le scadenze "
            "della fattura: è stata cancellata dopo la raccolta della lista.");
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  EXPECT_DATA_SOUND();
}

// The year the carried due dates came from cannot be read: the upgrade
// stops and says why to the one who opened the company, never in a box.
TEST_F(DovutoTest, AnUnreadableYearOfCarriedDueDatesIsSaidToWhoOpensTheCompany) {
  const tag_FDV pa = FatturaPA(14);
  const std::string precedente = dataroot::Join(dataroot::Join(Root(), "ALFA"), anno_);
  NuovoAnno("2025");
  ASSERT_FALSE(HasFatalFailure());
  tag_FDV h = Rileggi(pa);
  ASSERT_EQ(gCommonRecord.DelRecordFatturaDiVendita(&h), 1);
  ScadenzeConIva(pa);
  ASSERT_EQ(gOrvFile.SetDBVersion(&gPB[PB_TAB], gVersioneProgramma, kVersioneRiallineamentoDati - 1), 0);
  ChiudiTuttiIFile();
  // Its invoices' file is no data file any more.
  const std::string fatture = DataFilePath(precedente, "FDV_INT");
  ASSERT_EQ(dataroot::Remove(fatture), dataroot::Result::Ok);
  ASSERT_EQ(dataroot::WriteFile(fatture, "Città: non un archivio"), dataroot::Result::Ok);
  box_.Clear();
  std::vector<Avviso> detti;
  ImpostaRiallineamentoDati(RiallineaDatiVersione);
  DestinoAvvisi avvisi;
  avvisi.SetInterlocutore([&](const Avviso& a) {
    detti.push_back(a);
    return true;
  });
  EXPECT_NE(ApriTuttiIFile(Source(anno_), 1, avvisi), 1);
  ImpostaRiallineamentoDati(nullptr);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{});
  const auto aperta = std::find_if(detti.begin(), detti.end(), [](const Avviso& a) {
    return a.operazione == B_OPEN && a.dove == "Fatture di vendita dell'esercizio precedente";
  });
  EXPECT_NE(aperta, detti.end());
}

// A bank-receipt invoice of 1.000,00 whose receipt came back: the
// residuals by zone say 1.000,00 still to pay, as the invoice list does.
TEST_F(DovutoTest, TheResidualsByZoneOweAReturnedReceiptOnce) {
  const tag_FDV f = Documento(21, Data(7, 3, 2024), kSocieta, 0, "RB 30 60", {{819.67, "22", 22, kRicavi22}});
  Pagamento(f, Data(9, 4, 2024), 0, -1000, kBancaAzienda);
  EXPECT_NEAR(orv::scadenze::AncoraDovuto(Rileggi(f)), 1000.0, 0.001);
  std::atomic<int> running{1};
  std::vector<orv::payments::RigaResiduo> righe;
  ASSERT_TRUE(orv::payments::ScansioneResiduo({}, running, &righe, nullptr));
  const std::string path = cartella_.path().toStdString() + "/Residuo.xml";
  ASSERT_EQ(orv::payments::ScriviResiduoXml(righe, path), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream testo;
  testo << in.rdbuf();
  const std::string xml = testo.str();
  EXPECT_EQ(Conta(xml, "<ImpFat> 1.000,00</ImpFat>"), 1) << xml;
  EXPECT_EQ(Conta(xml, "-1.000,00</ImpVer>"), 1) << xml;
  for (const char* t : {"<CliDaP> 1.000,00</CliDaP>", "<ZonDaP> 1.000,00</ZonDaP>", "<TotDaP> 1.000,00</TotDaP>"})
    EXPECT_EQ(Conta(xml, t), 1) << t << "\n" << xml;
  EXPECT_DATA_SOUND();
  // Invoicing data that cannot be read end both scans: no list goes out
  // with its customers under the wrong zone.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_DFC], BtSilenzio::Tace), 0);
  righe.clear();
  EXPECT_FALSE(orv::payments::ScansioneResiduo({}, running, &righe, nullptr));
  std::vector<orv::payments::RigaRiepilogoPagamento> riepilogo;
  EXPECT_FALSE(orv::payments::ScansioneRiepilogoPagamenti({}, running, &riepilogo, nullptr));
  box_.Clear();
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
}

// A credit note whose payment type is a bank receipt: its due dates are
// direct remittances, and so are its e-invoice's payment lines.
TEST_F(DovutoTest, ACreditNotesPaymentLinesFollowItsDueDates) {
  // The payment type names its own method, Ri.Ba.
  tag_PGM pgm;
  ASSERT_EQ(gCommonRecord.GetRecordTipoPagamento(&pgm, "RB 30 60"), 1);
  pgm.SetModalita(11);
  ASSERT_EQ(gCommonRecord.UpdateRecordTipoPagamento(&pgm), 1);
  NuovoCliente(1301, "Società Né Più", 0, "ABC1234");
  const tag_FDV nc = Documento(31, Data(8, 3, 2024), 1301, FDV_NOTA_CREDITO, "RB 30 60", {{100, "22", 22, kRicavi22}});
  for (const tag_SCL& s : ScadenzeDi(nc)) EXPECT_EQ(s.TipoPagamento(), PGM_RIMESSA_DIRETTA);
  const std::string xml = EFatturaDiProva(nc, cartella_.path().toStdString());
  EXPECT_EQ(Conta(xml, "<ModalitaPagamento>MP01</ModalitaPagamento>"), 2) << xml;
  EXPECT_EQ(Conta(xml, "MP12"), 0) << xml;
  EXPECT_DATA_SOUND();
}

// The payment window's read of what is still owed fails: it says so and
// the payment is not entered.
TEST_F(DovutoTest, APaymentWhoseInvoicesPaymentsCannotBeReadIsRefused) {
  const tag_FDV f = Documento(41, Data(9, 3, 2024), kSocieta, 0, " ", {{100, "22", 22, kRicavi22}});
  tag_PFV p;
  p.SetChiave(f.Cliente());
  p.SetDataFattura(f.Data());
  p.SetNumeroFattura(f.Numero());
  p.SetDataPagamento(Data(10, 3, 2024));
  p.SetImporto(500);
  DestinoAvvisi avvisi;
  ASSERT_EQ(DomandaPagamentoOltreResiduo(p, nullptr, f, avvisi).value_or("?").substr(0, 24),
            "L'importo del pagamento ");
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_PFV], BtSilenzio::Tace), 0);
  double residuo = 0;
  EXPECT_FALSE(ResiduoFattura(f, nullptr, &residuo, avvisi));
  EXPECT_FALSE(DomandaPagamentoOltreResiduo(p, nullptr, f, avvisi).has_value());
  // Said to the caller, never past it to a box.
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{});
  const std::vector<Avviso> detti = avvisi.PrendiAvvisi();
  ASSERT_EQ(detti.size(), 2u);
  for (const Avviso& a : detti)
    EXPECT_EQ(std::make_tuple(a.operazione, a.stato, a.dove),
              std::make_tuple(int(B_GET_GREATER), int(B_FILE_NOT_OPEN), std::string("PFV Residuo")));
  ChiudiTuttiIFile();
  ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
}

}  // namespace
}  // namespace contabilizza_test
