// A month of sales on a fresh data root for the postings: the parameters
// and causals of the postings, an invoice at two rates paid by two bank
// receipts (with collection charges), an invoice to a split-payment
// customer, a credit note and a delivery voucher; their payments.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "ChiusureContabili.h"
#include "CommonDocumenti.h"
#include "Format.h"
#include "Contabilizzazioni.h"
#include "RegistrazioniContabili.h"
#include "RiBaFixture.h"
#include "ZEFMath.h"

namespace contabilizza_test {

using namespace riba_test;
using namespace orv::accounting;

constexpr int32_t kEffetti = 602, kSpese = 204;

class ContabilizzazioniTest : public RiBaFixture {
 protected:
  // What the invoice movement asks the customer: its Dare less its Avere
  // on the customer's rows, the VAT not owed given back included (a D row
  // of type 3 adds nothing).
  static double ChiestoDallaContabilita(const tag_FDV& f) {
    unsigned char k[KEY_BUFFER_SIZE] = {};
    const int32_t n = INT32_MIN;
    std::memcpy(k, &n, 4);
    tag_MCO m;
    double netto = 0;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      const tag_MovCon r = m.MovCon();
      if (r.NumeroFattura() == f.Numero() && r.DataFattura() == f.Data() && r.Causale() == "FE" &&
          r.Conto() == f.Cliente()) {
        if (r.DareAvere() == 'D' && r.TipoMovimento() != 3) netto += r.ImportoDare();
        if (r.DareAvere() == 'A') netto -= r.ImportoAvere();
      }
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    }
    return gMath.AdjustDouble(netto);
  }

  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Conto(kEffetti, kMastroCassa, ANA_CONTO, 0, "Effetti attivi");
    Conto(kSpese, kMastroRicavi, ANA_CONTO, 0, "Recupero spese d'incasso");
    Causale("FE", "Fatture emesse", 'S');
    Causale("EFF", "Effetti attivi", 0);
    Causale("PAG", "Pagamenti clienti", 0);
    Causale("INS", "Insoluti €", 0);
    CausaleIVA("22", 22);
    CausaleIVA("10", 10);
    tag_TabC1 p;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
    p.SetMastroIVAVendite(kMastroIVA);
    p.SetContoIVAVendite(kIVAVendite);
    p.SetMastroIVAAcquisti(kMastroIVA);
    p.SetContoIVAAcquisti(kIVAAcquisti);
    p.SetContoIVAVenditePA(kIVAVenditePA);
    p.SetContoEffettiAttivi(kEffetti);
    p.SetContoSpeseIncasso(kSpese);
    p.SetCausaleFattureEmesse("FE");
    p.SetCausaleEffetti("EFF");
    p.SetCausalePagamentiClienti("PAG");
    p.SetCausaleInsoluti("INS");
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&p), 1);
    tag_RecAna pa = Leggi(kPrivato);
    tag_RecAna vecchio = pa;
    pa.SetFlags(ANA_SPLIT_PAYMENT);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&pa, &vecchio), 1);
  }

  void Causale(const char* codice, const char* des, char vendite) {
    tag_CCO c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Utf8ToCp1252(des));
    c.SetGiornaleContabile('S');
    c.SetRegistroIVAVendite(vendite);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
  }
  void CausaleIVA(const char* codice, double aliquota) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(win::Format("IVA %.0f%%", aliquota));
    c.SetAliquota(aliquota);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }
  struct RigaDoc {
    double prezzo;
    const char* iva;
    double aliquota;
    int32_t conto;
    int16_t esenzione = 0;
  };
  // An invoice with its lines, totals as the lines give them, and the due
  // dates of its payment type.
  tag_FDV Documento(int32_t numero, double data, int32_t cliente, int32_t flags, const char* pagamento,
                    const std::vector<RigaDoc>& righe, double spese = 0) {
    tag_FDV f;
    f.SetData(data);
    f.SetNumero(CCommonDocumenti().CodificaNumSerie(numero, "  "));
    f.SetCliente(cliente);
    f.SetFlags(flags);
    f.SetPagamento(pagamento);
    f.SetBanca(kBancaSocieta);
    std::map<double, double> gruppi;
    int16_t n = 0;
    for (const RigaDoc& r : righe) {
      tag_DFV d;
      d.SetData(data);
      d.SetNumero(f.Numero());
      d.SetRiga(++n);
      d.SetDescrizione(win::Utf8ToCp1252("Caffè di Città"));
      d.SetQuantita(r.prezzo != 0 ? 1 : 0);
      d.SetPrezzo(r.prezzo);
      d.SetImporto(r.prezzo);
      d.SetCausaleIVA(r.iva);
      d.SetAliquotaIVA(r.aliquota);
      d.SetEsenzione(r.esenzione);
      d.SetContoVendite(r.conto);
      EXPECT_EQ(gCommonRecord.PutRecordDettaglioFatturaDiVendita(&d), 1);
      gruppi[r.aliquota] += r.prezzo;
    }
    double imponibile = 0, iva = 0;
    for (const auto& [a, v] : gruppi) {
      imponibile += v;
      iva += gMath.AdjustDouble(std::round(v * a) / 100.0);
    }
    f.SetImponibile(imponibile);
    f.SetIVA(iva);
    if (spese != 0) {
      // Charged fees come from the bank-receipt fee table, as the invoice
      // edit takes them: the fixture's payment types have two instalments.
      tag_TabSRIB srib;
      EXPECT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
      srib.SetImportoDa(0, 0);
      srib.SetImportoA(0, 1000000);
      srib.SetSpese(0, spese / 2);
      uint32_t len = tag_TabSRIB::kSize;
      EXPECT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
      f.SetFlagsAnaFat(1);
    }
    f.SetSpeseIncasso(spese);
    f.SetTotale(gMath.AdjustDouble(imponibile + iva + spese));
    EXPECT_EQ(gCommonRecord.PutRecordFatturaDiVendita(&f), 1);
    if (pagamento[0] != ' ') {
      EXPECT_EQ(CCommonFDV().GeneraScadenzeCliente(&f), 1);
    }
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&f, data, f.Numero()), 1);
    EXPECT_EQ(CCommonFDV().AggPagatoFDV(&f), 1);
    return f;
  }
  tag_FDV Rileggi(const tag_FDV& f) {
    tag_FDV r;
    EXPECT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&r, f.Data(), f.Numero()), 1);
    return r;
  }

  // A customer with a VAT number of its own (ten digits from its number and
  // their check digit), its flags and its e-invoice recipient code.
  void NuovoCliente(int32_t numero, const char* nome, int32_t flags, const char* codice) {
    std::string piva = win::Format("5550%06d", static_cast<int>(numero));
    int somma = 0;
    for (size_t i = 0; i < piva.size(); ++i) {
      const int v = (piva[i] - '0') * (i % 2 ? 2 : 1);
      somma += v > 9 ? v - 9 : v;
    }
    piva += static_cast<char>('0' + (10 - somma % 10) % 10);
    Cliente(numero, nome, piva.c_str(), "", "Forlì", "FC");
    tag_RecAna a = Leggi(numero);
    tag_RecAna vecchio = a;
    a.SetFlags(flags);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &vecchio), 1);
    tag_NPC n;
    n.SetNumeroAnagrafica(numero);
    n.SetCodiceDestinatario(codice);
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&n), 1);
  }

  // The month: invoice 1 at two rates paid by two bank receipts (with
  // collection charges), 2 to a split-payment customer, 3 a credit note,
  // 4 a delivery voucher.
  void Mese() {
    f1 = Documento(1, Data(5, 3, 2024), kSocieta, 0, "RB 30 60",
                   {{100, "22", 22, kRicavi22}, {50, "10", 10, kRicavi10}, {0, "22", 22, 0}}, 2.5);
    f2 = Documento(2, Data(10, 3, 2024), kPrivato, 0, " ", {{200, "22", 22, kRicaviPA}});
    f3 = Documento(3, Data(20, 3, 2024), kSocieta, FDV_NOTA_CREDITO, " ", {{40, "22", 22, kRicavi22}});
    f4 = Documento(4, Data(25, 3, 2024), kSocieta, FDV_BUONO_CONSEGNA, " ", {{10, "22", 22, kRicavi22}});
  }

  ContestoFatture Contesto() {
    ContestoFatture c;
    EXPECT_EQ(::testing::PrintToString(PreparaFatture(c)), "{}");
    return c;
  }
  static IntervalloFatture Marzo() {
    return {gUtil.SecondsFromYMD(2024, 3, 1), gUtil.SecondsFromYMD(2024, 3, 31), INT32_MAX};
  }
  EsitoFatture Posta(int forzato = 0) { return ContabilizzaFatture(Contesto(), Marzo(), forzato, nullptr); }

  // Bank-receipt movements by due-date description.
  std::map<std::string, int> RiBa() {
    std::map<std::string, int> out;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    const int32_t n = INT32_MIN;
    std::memcpy(k, &n, 4);
    tag_MCO m;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      if (m.Riga() == 1 && RigaRiBa(m.MovCon(), "EFF")) ++out[m.Descrizione()];
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    }
    return out;
  }
  // The first movement row that names the invoice with the given type.
  tag_MCO RigaDi(const tag_FDV& f, int16_t tipo, const char* causale = nullptr) {
    unsigned char k[KEY_BUFFER_SIZE] = {};
    const int32_t n = INT32_MIN;
    std::memcpy(k, &n, 4);
    tag_MCO m;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      if (m.NumeroFattura() == f.Numero() && m.DataFattura() == f.Data() && m.TipoMovimento() == tipo &&
          (!causale || m.Causale() == causale))
        return m;
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    }
    ADD_FAILURE() << "nessuna riga";
    return m;
  }

  tag_FDV f1, f2, f3, f4;
};

class PagamentiContabiliTest : public ContabilizzazioniTest {
 protected:
  static constexpr int32_t kMastroChiusura = 900, kStatoFinale = 901, kContoEconomico = 902, kStatoIniziale = 903;

  // A purchase invoice of March under the causale "ACQ", entered with its
  // supplier due dates.
  void Acquisto(int giorno, CCParArray linee) {
    tag_TabC1 p;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
    p.SetGeneraScadenzeFornitore(1);
    tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, Data(giorno, 3, 2024));
    t.SetCausale("ACQ");
    linee.push_back(tag_CPar());
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    CMovConArray righe;
    DestinoAvvisi detti;
    ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_RICEVUTA, p, linee, nullptr, righe, &totali, detti),
              Esito::Ok);
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  }

  // The closing of 2024 and the opening of 2025 from it, 2025 a copy of
  // 2024 with its movements and totals emptied; 2025 is left open. The
  // data files are checked after the closing.
  void FineAnno() {
    for (const auto& [n, a] : TuttiINomi()) {
      if (a.Tipo() != ANA_MASTRO) continue;
      tag_RecAna m = Leggi(n);
      m.SetClasseBilancio(n == kMastroRicavi || n == kMastroCosti ? 'E' : 'P');
      ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&m), 1);
    }
    Conto(kMastroChiusura, 0, ANA_MASTRO, ANA_CONTO, "Chiusura e apertura");
    tag_RecAna m = Leggi(kMastroChiusura);
    m.SetClasseBilancio('P');
    ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&m), 1);
    Conto(kStatoFinale, kMastroChiusura, ANA_CONTO, 0, "Stato patrimoniale finale");
    Conto(kContoEconomico, kMastroChiusura, ANA_CONTO, 0, "Conto economico");
    Conto(kStatoIniziale, kMastroChiusura, ANA_CONTO, 0, "Stato patrimoniale iniziale");
    tag_RecAna senza = Leggi(kSenzaMastro);
    ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&senza), 1);
    Causale("CHI", "Chiusura conti", 0);
    Causale("APE", "Apertura conti", 0);
    // The year's own folder opened as the program opens it.
    ChiudiTuttiIFile();
    ASSERT_EQ(ApriTuttiIFile(Source(anno_), 1), 1);
    std::atomic<int> running{1};
    const auto passo = [](const std::string&) {};
    ASSERT_EQ(orv::accounting::EseguiChiusura(ParametriFineAnno(false, Data(31, 12, 2024)), running, passo).status, 0);
    EXPECT_DATA_SOUND();
    NuovoAnno("2025");
    if (HasFatalFailure()) return;
    ASSERT_EQ(orv::accounting::EseguiApertura(ParametriFineAnno(true, Data(1, 1, 2025)), running, passo).status, 0);
  }
  static orv::accounting::ParametriChiusura ParametriFineAnno(bool apertura, double data) {
    orv::accounting::ParametriChiusura p;
    p.contoPatrimoniale = apertura ? kStatoIniziale : kStatoFinale;
    p.contoEconomico = apertura ? 0 : kContoEconomico;
    p.causale.SetCodice(apertura ? "APE" : "CHI");
    EXPECT_EQ(gCommonRecord.GetRecordCausaleContabile(&p.causale), 1);
    p.dataRegistrazione = p.dataDocumento = data;
    return p;
  }

  tag_PFV Pagamento(const tag_FDV& f, double data, int16_t prog, double importo, int32_t conto) {
    tag_PFV p;
    p.SetChiave(f.Cliente());
    p.SetDataFattura(f.Data());
    p.SetNumeroFattura(f.Numero());
    p.SetDataPagamento(data);
    p.SetProgressivo(prog);
    p.SetDescrizione(win::Utf8ToCp1252("Bonifico Città"));
    p.SetImporto(importo);
    p.SetConto(conto);
    EXPECT_EQ(gCommonRecord.PutRecordPagamentoFattura(&p), 1);
    tag_FDV h;
    if (gCommonRecord.CheckRecordFatturaDiVendita(&h, f.Data(), f.Numero())) {
      EXPECT_EQ(CCommonFDV().AggPagatoFDV(&h), 1);
    }
    return p;
  }
  bool Segnato(tag_PFV p) {
    EXPECT_EQ(gCommonRecord.GetRecordPagamentoFattura(&p), 1);
    return (p.FlagPagamento() & PAG_CONTABILIZZATO) != 0;
  }
  ContestoPagamenti ContestoP() {
    ContestoPagamenti c;
    EXPECT_EQ(::testing::PrintToString(PreparaPagamenti(c)), "{}");
    return c;
  }
  IntervalloPagamenti Aprile(int usaData = 0) {
    return {Data(1, 4, 2024), Data(30, 4, 2024), Data(30, 4, 2024), usaData};
  }
  EsitoPagamenti PostaP(int usaData = 0) { return ContabilizzaPagamenti(ContestoP(), Aprile(usaData), nullptr); }
  EsitoControllo Controllo() {
    tag_TabC1 p;
    EXPECT_EQ(gCommonRecord.GetParametriContabilita(&p), 1);
    return ControllaPagamenti(p, Data(1, 4, 2024), Data(30, 4, 2024), nullptr);
  }
  void MeseConPagamenti() {
    Mese();
    ASSERT_EQ(Posta().status, 9);
    pOrdinario = Pagamento(f1, Data(4, 4, 2024), 1, 88.5, kBancaAzienda);
    pInsoluto = Pagamento(f1, Data(10, 4, 2024), 2, -88.5, kBancaAzienda);
    pNegativo = Pagamento(f2, Data(12, 4, 2024), 1, -10, kCassa);  // not a bank receipt
    pZero = Pagamento(f2, Data(13, 4, 2024), 2, 0, kCassa);
    pSenzaConto = Pagamento(f2, Data(14, 4, 2024), 3, 5, 0);
  }
  tag_PFV pOrdinario, pInsoluto, pNegativo, pZero, pSenzaConto;
};

}  // namespace contabilizza_test
