// A year of a small firm told as one story: invoices to public bodies,
// a bank-receipt invoice charged its collection fees, a credit note typed
// with a bank-receipt payment, an invoice whose due dates come from a
// file, a purchase from a bank-receipt supplier; their e-invoices, the
// posting, two bank-receipt lists of one day to one bank with their CBI
// flows, part payments, the year-end closing and the next year's opening.
// After every step each invoice says the same to the cent everywhere: its
// e-invoice's payment lines, the customer's posting, its due dates, what
// it asks and what it still asks; and the data files stay sound.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CbiChecker.h"
#include "ChiusureContabili.h"
#include "ContabilizzazioniFixture.h"
#include "DaPagare.h"
#include "EFatturaDiProva.h"
#include "DataRoot.h"
#include "ImportTxt.h"
#include "Importazioni.h"
#include "PagamentiFattura.h"
#include "RiBaChecker.h"
#include "TotaliPDC.h"

namespace contabilizza_test {
namespace {

using orv::scadenze::AncoraDovuto;
using orv::scadenze::DaPagareFattura;
using orv::scadenze::DaPagareScadenza;

// Customers of the year: an office of a public body not flagged P.A.
// (its invoice marked so), a town council flagged P.A., a coffee bar paying
// by bank receipts.
constexpr int32_t kUfficio = 110, kComune = 111, kBar = 112;

// The sum of the ImportoPagamento values of an e-invoice.
double PagamentiXml(const std::string& xml) {
  double somma = 0;
  const std::string apre = "<ImportoPagamento>";
  for (size_t p = xml.find(apre); p != std::string::npos; p = xml.find(apre, p + 1))
    somma += std::stod(xml.substr(p + apre.size()));
  return gMath.AdjustDouble(somma);
}

class AnnoCompletoTest : public PagamentiContabiliTest {
 protected:
  void SetUp() override {
    PagamentiContabiliTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(dir_.isValid());
    gCapAzienda = "06012";
    gProvinciaAzienda = "PG";
    gNazioneAzienda = "ITA";
    gRegimeFiscaleAzienda = "RF01";
    NuovoCliente(kUfficio, "Ufficio del Catasto di Forlì", 0, "UFE123");
    NuovoCliente(kComune, "Comune di Città di Castello", ANA_CLIENTE_PA, "UFC456");
    NuovoCliente(kBar, "Bar Caffè Città", 0, "ABC1234");
    tag_PGM bonifico;
    bonifico.SetCodice("BB 30");
    bonifico.SetTipo(PGM_BONIFICO);
    bonifico.SetGiorni(0, 30);
    bonifico.SetPercImponibile(0, 100);
    bonifico.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&bonifico), 1);
    // The firm's collection fee: 2,00 a bank receipt up to 1.000,00,
    // 3,00 above.
    tag_TabSRIB srib;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
    srib.SetImportoDa(0, 0);
    srib.SetImportoA(0, 1000);
    srib.SetSpese(0, 2);
    srib.SetImportoDa(1, 1000.01);
    srib.SetImportoA(1, 1000000);
    srib.SetSpese(1, 3);
    uint32_t len = tag_TabSRIB::kSize;
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
    // The supplier paid by three bank receipts, flagged for fees.
    PagamentoTreRate(DFC_BOLLI);
    tag_CCO acq;
    acq.SetCodice("ACQ");
    acq.SetDescrizione("Fatture ricevute");
    acq.SetRegistroIVAAcquisti('S');
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&acq), 1);
  }

  // ---- Steps of the year ----

  // A sales invoice of March handed to the invoicing rules: totals, the
  // collection fees (addebita) and the due dates as the invoice edit makes
  // them.
  tag_FDV Vendita(int32_t numero, int giorno, int32_t cliente, int32_t flags, const char* pagamento,
                  const std::vector<RigaDoc>& righe, bool addebita = false) {
    tag_FDV f = Documento(numero, Data(giorno, 3, 2024), cliente, flags, pagamento, righe);
    f.SetBancaEffetti(kBancaAzienda);
    f.SetFlagsAnaFat(addebita ? 1 : 0);
    EXPECT_EQ(gCommonRecord.UpdateRecordFatturaDiVendita(&f), 1);
    tag_FDV prima = f;
    prima.SetTotale(-1);  // the amounts changed: fees and due dates made again
    CCommonFDV fdv;
    EXPECT_EQ(fdv.AggImpRecFDV(&f, &prima), 1) << ::testing::PrintToString(TestiAvvisi(fdv.PrendiAvvisi()));
    EXPECT_DATA_SOUND();
    return Rileggi(f);
  }

  // The due dates of the invoices named in the file's lines replaced by
  // them, through the import's three steps.
  void ImportaScadenze(const std::string& righe) {
    const std::string path = dir_.path().toStdString() + "/scadenze.txt";
    std::ofstream(path, std::ios::binary)
        << "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tTOTALE\tDATASCADENZA\tIMPORTO\tNRATA\n" + righe;
    auto imp = orv::exchange::ImportazioneScadenze();
    orv::exchange::CImportTxt t(*imp);
    ASSERT_TRUE(t.Leggi(path) && t.Controlla()) << ::testing::PrintToString(t.Rifiuti());
    ASSERT_EQ(t.Acquisisci(), orv::exchange::CImportTxt::Esito::Completa) << t.Messaggio();
    EXPECT_DATA_SOUND();
  }

  // Two bank-receipt lists presented on the same day to the same bank, the
  // second taking the day's next name; each list file and CBI flow written
  // into cartella as the list window names them. The flows read back.
  std::vector<FlussoCBI> DueListe(const std::vector<tag_TmpRIBA>& prima, const std::vector<tag_TmpRIBA>& seconda,
                                  double data, const std::string& cartella) {
    std::vector<FlussoCBI> letti;
    for (const auto& righe : {prima, seconda}) {
      const int32_t banca = righe.at(0).ContoBanca();
      const NomeRiBa nome{data, banca, ProgressivoNuovaListaRiBa(data, banca, nullptr)};
      const std::string lrb = NomeFileListaRiBa(cartella, data, banca, nome.progressivo) + ".LRB";
      std::vector<tag_TmpRIBA> lista = righe;
      DestinoAvvisi avvisi;
      const auto scrivi = [&](const std::vector<tag_TmpRIBA>& r) {
        std::ofstream(lrb, std::ios::binary) << CodificaListaRiBa({0, 0, data, 0, 0, banca}, r);
        return true;
      };
      EXPECT_EQ(SalvaListaRiBa(&lista, nome, true, scrivi, avvisi), 1);
      EXPECT_EQ(TestoAvvisi(avvisi), "");
      const std::vector<tag_TmpRIBA> flusso = RigheFlussoRiBa(lista, nome, avvisi);
      EXPECT_EQ(TestoAvvisi(avvisi), "");
      DatiCreditoreCBI c = Creditore(data);
      c.progressivo = nome.progressivo;
      std::string errore;
      const std::string bytes = Flusso(flusso, c, &errore);
      EXPECT_EQ(errore, "");
      std::ofstream(NomeFileCBI(cartella, data, banca, nome.progressivo) + ".CBS", std::ios::binary) << bytes;
      FlussoCBI letto;
      EXPECT_EQ(ControllaCBI(bytes, &letto), "");
      letti.push_back(letto);
    }
    return letti;
  }

  // A payment of the invoice saved as the payment edit saves it.
  void Paga(const tag_FDV& f, int giorno, int16_t progressivo, double importo, int32_t conto) {
    tag_PFV p;
    p.SetChiave(f.Cliente());
    p.SetDataFattura(f.Data());
    p.SetNumeroFattura(f.Numero());
    p.SetDataPagamento(Data(giorno, 4, 2024));
    p.SetProgressivo(progressivo);
    p.SetDescrizione(win::Utf8ToCp1252("Bonifico Città"));
    p.SetImporto(importo);
    p.SetConto(conto);
    tag_FDV testata = Rileggi(f);
    DestinoAvvisi avvisi;
    ASSERT_TRUE(RegistraPagamentoFattura(&p, nullptr, false, &testata, avvisi));
    ASSERT_TRUE(avvisi.Avvisi().empty());
  }

  // ---- What is compared ----

  std::vector<tag_SCL> ScadenzeDi(const tag_FDV& f) {
    std::vector<tag_SCL> out;
    for (const tag_SCL& s : Scadenze())
      if (s.NumeroFattura() == f.Numero() && s.DataFattura() == f.Data()) out.push_back(s);
    return out;
  }
  double SommaScadenze(const tag_FDV& f) {
    double somma = 0;
    for (const tag_SCL& s : ScadenzeDi(f)) somma += DaPagareScadenza(s);
    return gMath.AdjustDouble(somma);
  }
  // Balance of an account over the year, Dare positive.
  static double Saldo(int32_t conto) {
    double s = 0;
    for (int m = 0; m <= 12; ++m) s += Dare(conto, m) - Avere(conto, m);
    return gMath.AdjustDouble(s);
  }

  struct Attesa {
    tag_FDV* f;
    double chiede;  // what the invoice asks
    double xml;     // its e-invoice's payment lines (absolute amounts)
  };
  // Every figure of every invoice against the one rule, to the cent. The
  // e-invoice is checked once its due dates are final; the posting once
  // posted.
  void OgniFiguraConcorda(const std::vector<Attesa>& attese, const char* quando, bool eFattura, bool postate) {
    SCOPED_TRACE(quando);
    for (const Attesa& a : attese) {
      SCOPED_TRACE(a.f->Numero());
      const tag_FDV f = Rileggi(*a.f);
      const double chiede = DaPagareFattura(f);
      EXPECT_DOUBLE_EQ(chiede, a.chiede);
      EXPECT_DOUBLE_EQ(SommaScadenze(f), chiede);
      if (eFattura) {
        EXPECT_DOUBLE_EQ(PagamentiXml(EFatturaDiProva(f, dir_.path().toStdString())), a.xml);
      }
      if (postate) {
        EXPECT_DOUBLE_EQ(ChiestoDallaContabilita(f), chiede);
      }
      double residuo = 0;
      DestinoAvvisi letti;
      ASSERT_TRUE(ResiduoFattura(f, nullptr, &residuo, letti));
      EXPECT_DOUBLE_EQ(residuo, AncoraDovuto(f));
      EXPECT_DOUBLE_EQ(AncoraDovuto(f), gMath.AdjustDouble(chiede - f.Pagato()));
    }
    EXPECT_DATA_SOUND();
  }

  QTemporaryDir dir_;
};

TEST_F(AnnoCompletoTest, WhatEachDebtorOwesAgreesEverywhereThroughTheYear) {
  // (a) The office's invoice marked P.A. and the council's, by bank
  // transfer: each asks its taxable only, the bodies pay the VAT to the
  // Treasury.
  tag_FDV ufficio = Vendita(1, 4, kUfficio, FDV_PA, "BB 30", {{200, "22", 22, kRicaviPA}});
  tag_FDV comune = Vendita(2, 5, kComune, 0, "BB 30", {{300, "22", 22, kRicaviPA}});
  // (b) The bar's invoice charged the fee of its two bank receipts.
  tag_FDV bar = Vendita(3, 6, kBar, 0, "RB 30 60", {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}}, true);
  EXPECT_DOUBLE_EQ(bar.SpeseIncasso(), 4);
  // (c) A credit note typed with the bar's bank-receipt payment.
  tag_FDV nota = Vendita(4, 20, kBar, FDV_NOTA_CREDITO, "RB 30 60", {{-40, "22", 22, kRicavi22}});
  for (const tag_SCL& s : ScadenzeDi(nota)) EXPECT_NE(s.TipoPagamento(), PGM_RICEVUTA_BANCARIA);
  // (d) An invoice whose due dates come from a file: 300,00 + 66,00 in
  // two bank receipts of its own amounts.
  tag_FDV importata = Vendita(5, 8, kBar, 0, "RB 30 60", {{300, "22", 22, kRicavi22}});
  ImportaScadenze("Fattura\t5\t8/3/2024\tC00112\t366\t30/4/2024\t166\t1\n"
                  "Fattura\t5\t8/3/2024\tC00112\t366\t31/5/2024\t200,00\t2\n");
  const std::vector<tag_SCL> file = ScadenzeDi(importata);
  ASSERT_EQ(file.size(), 2u);
  EXPECT_DOUBLE_EQ(DaPagareScadenza(file[0]), 166);
  EXPECT_DOUBLE_EQ(DaPagareScadenza(file[1]), 200);
  const std::vector<Attesa> attese = {
      {&ufficio, 200, 200}, {&comune, 300, 300}, {&bar, 181, 181}, {&nota, -48.8, 48.8}, {&importata, 366, 366}};
  OgniFiguraConcorda(attese, "invoices made", true, false);

  // (e) The supplier's purchase: its three bank receipts carry no fee of
  // the firm's table.
  Acquisto(11, {Linea(kCosti, "22", 22, 1000, 220)});
  double fornitore = 0;
  for (const tag_SCL& s : ScadenzeFornitore()) {
    EXPECT_DOUBLE_EQ(s.SpeseIncasso(), 0);
    fornitore += DaPagareScadenza(s);
  }
  EXPECT_DOUBLE_EQ(gMath.AdjustDouble(fornitore), 1220);
  EXPECT_DOUBLE_EQ(-Saldo(kFornitore), 1220);
  EXPECT_DATA_SOUND();

  // (g) The posting of March.
  EsitoFatture posta = Posta();
  ASSERT_EQ(posta.status, 9) << ::testing::PrintToString(posta.avvisi.Avvisi().size());
  OgniFiguraConcorda(attese, "posted", false, true);

  // (f) Two lists presented on 2 April to the firm's bank: the bar's
  // invoice, then the imported one. Each flow holds its own receipts,
  // each receipt once, at what its due date asks.
  const std::vector<tag_TmpRIBA> tutte = Raccogli({Data(1, 3, 2024), Data(31, 3, 2024)});
  ASSERT_EQ(tutte.size(), 4u);
  std::vector<tag_TmpRIBA> prima, seconda;
  for (const tag_TmpRIBA& r : tutte) (r.NumeroFattura() == bar.Numero() ? prima : seconda).push_back(r);
  ASSERT_EQ(prima.size(), 2u);
  const double presentazione = Data(2, 4, 2024);
  const std::string cartella = dir_.path().toStdString() + "/liste";
  std::filesystem::create_directory(cartella);
  const std::vector<FlussoCBI> flussi = DueListe(prima, seconda, presentazione, cartella);
  ASSERT_EQ(flussi.size(), 2u);
  EXPECT_NE(flussi[0].nomeSupporto.substr(0, 20), flussi[1].nomeSupporto.substr(0, 20));
  EXPECT_TRUE(std::filesystem::exists(NomeFileListaRiBa(cartella, presentazione, tutte[0].ContoBanca(), 0) + ".LRB"));
  EXPECT_EQ(NomeFileListaRiBa(cartella, presentazione, tutte[0].ContoBanca(), 1).substr(cartella.size()),
            "/LRB20240402_00801_2");
  EXPECT_EQ(::testing::PrintToString(CheckListeRiBa({cartella})), "{}");
  std::multiset<std::pair<std::string, int64_t>> ricevute, scadenze;
  for (const FlussoCBI& f : flussi) {
    int64_t totale = 0;
    for (const RicevutaCBI& r : f.ricevute) {
      ricevute.insert({r.scadenza, r.centesimi});
      totale += r.centesimi;
    }
    EXPECT_EQ(f.totale, totale);
    EXPECT_EQ(f.ricevute.size(), 2u);
  }
  for (const tag_FDV* f : {&bar, &importata})
    for (const tag_SCL& s : ScadenzeDi(*f)) {
      EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA);
      const std::string d = gUtil.Format10D(s.DataScadenza());
      scadenze.insert({d.substr(0, 2) + d.substr(3, 2) + d.substr(8, 2), std::llround(DaPagareScadenza(s) * 100)});
    }
  EXPECT_EQ(ricevute, scadenze);
  OgniFiguraConcorda(attese, "presented", false, true);

  // (g) April: the office pays in full, the council part, the bar part of
  // its credit; the payments posted.
  Paga(ufficio, 10, 1, 200, kBancaAzienda);
  Paga(comune, 12, 1, 120.5, kBancaAzienda);
  Paga(nota, 15, 1, -20, kCassa);
  OgniFiguraConcorda(attese, "paid in part", false, true);
  EXPECT_DOUBLE_EQ(AncoraDovuto(Rileggi(ufficio)), 0);
  EXPECT_DOUBLE_EQ(AncoraDovuto(Rileggi(comune)), 179.5);
  EXPECT_DOUBLE_EQ(AncoraDovuto(Rileggi(nota)), -28.8);
  EsitoPagamenti pagamenti = PostaP();
  ASSERT_EQ(pagamenti.status, 9) << ::testing::PrintToString(pagamenti.scartati);
  EXPECT_EQ(pagamenti.contabilizzati, 3);
  OgniFiguraConcorda(attese, "payments posted", false, true);
  // The bar's invoices went to the bank: its account holds the credit left.
  const std::map<int32_t, double> aperti = {{kUfficio, 0}, {kComune, 179.5}, {kBar, -28.8}};
  for (const auto& [cliente, resta] : aperti) EXPECT_DOUBLE_EQ(Saldo(cliente), resta) << cliente;

  // (h) The year closed and the next opened: each account opens with what
  // its invoices still ask, and they still ask it.
  std::map<int32_t, double> ancora;
  for (const Attesa& a : attese) ancora[a.f->Numero()] = AncoraDovuto(Rileggi(*a.f));
  FineAnno();
  if (HasFatalFailure()) return;
  for (const auto& [cliente, resta] : aperti) EXPECT_DOUBLE_EQ(Saldo(cliente), resta) << cliente;
  EXPECT_DOUBLE_EQ(-Saldo(kFornitore), 1220);
  for (const Attesa& a : attese) {
    EXPECT_DOUBLE_EQ(AncoraDovuto(Rileggi(*a.f)), ancora[a.f->Numero()]) << a.f->Numero();
    double residuo = 0;
    DestinoAvvisi letti;
    ASSERT_TRUE(ResiduoFattura(Rileggi(*a.f), nullptr, &residuo, letti));
    EXPECT_DOUBLE_EQ(residuo, ancora[a.f->Numero()]) << a.f->Numero();
  }
  EXPECT_DATA_SOUND();
}

}  // namespace
}  // namespace contabilizza_test
