// One VAT figure through a quarter: sales made by the invoice edit (with
// header discounts, split payment, collection fees, a credit note) and by
// the import (an invoice and a credit note), posted; receipts; purchases
// at 50 %, 60 % and 100 % non-deductible, reverse charge and intra-EU with
// their group first and not first, some saved again through the entry
// page's save. For each month the register totals, the progressives, the
// settlement and the VAT accounts agree to the cent, and each e-invoice's
// summary is the stored invoice's and its register rows'.
#include <cmath>
#include <map>

#include "Contabilizzazioni.h"
#include "FatturaElettronicaFixture.h"
#include "ImportTxt.h"
#include "Importazioni.h"
#include "LetturaMovimenti.h"
#include "LiquidazioneIva.h"
#include "RegistrazioniContabili.h"
#include "RegistroIva.h"
#include "ZEFMath.h"
#include "TestoAvvisi.h"

namespace trimestre_iva {
using namespace fe_test;

namespace {

constexpr int32_t kMastroIVA = 300, kIvaVendite = 301, kIvaAcquisti = 302, kIvaPA = 303, kCosti = 501, kCassa = 601,
                  kEffetti = 602, kRicavi = 701, kSpese = 702, kImportato = 106, kFornitore = 5001;

class TrimestreIvaTest : public FatturaElettronicaFixture {
 protected:
  void SetUp() override {
    FatturaElettronicaFixture::SetUp();
    if (HasFatalFailure()) return;
    Conto(kMastroIVA, 0, ANA_MASTRO, "Erario IVA");
    for (int32_t c : {kIvaVendite, kIvaAcquisti, kIvaPA}) Conto(c, kMastroIVA, ANA_CONTO, "IVA");
    Conto(kCosti, 0, ANA_CONTO, "Costi");
    Conto(kCassa, 0, ANA_CONTO, "Cassa");
    Conto(kEffetti, 0, ANA_CONTO, "Effetti attivi");
    Conto(kRicavi, 0, ANA_CONTO, "Ricavi Città");
    Conto(kSpese, 0, ANA_CONTO, "Spese d'incasso");
    Conto(kFornitore, 0, ANA_FORNITORE, "Fornitore €");
    // The customer of the imports, coded as their files name it.
    Nome(kImportato, "Caffè Città S.r.l.", "Forlì", "FC", "ITA", "12345678903", "", 0);
    Note(kImportato, "ABC1234", "");
    tag_RecAna a;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, kImportato), 1);
    tag_RecAna vecchio = a;
    a.SetCodice("C 001");
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &vecchio), 1);
    for (const char* c : {"FE", "EFF"}) {
      tag_CCO cco;
      cco.SetCodice(c);
      cco.SetDescrizione(c);
      cco.SetGiornaleContabile('S');
      cco.SetRegistroIVAVendite(c[0] == 'F' ? 'S' : 0);
      ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&cco), 1);
    }
    CausaleIva("22", 22);
    CausaleIva("10", 10);
    CausaleIva("22I50", 22, 50);
    CausaleIva("22I60", 22, 60);
    CausaleIva("22I100", 22, 100);
    CausaleIva("RC22", 22, 0, 'R');
    CausaleIva("RC22I50", 22, 50, 'R');
    CausaleIva("UE22", 22, 0, 'U');
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&parametri), 1);
    parametri.SetMastroIVAVendite(kMastroIVA);
    parametri.SetContoIVAVendite(kIvaVendite);
    parametri.SetMastroIVAAcquisti(kMastroIVA);
    parametri.SetContoIVAAcquisti(kIvaAcquisti);
    parametri.SetContoIVAVenditePA(kIvaPA);
    parametri.SetContoEffettiAttivi(kEffetti);
    parametri.SetContoSpeseIncasso(kSpese);
    parametri.SetCausaleFattureEmesse("FE");
    parametri.SetCausaleEffetti("EFF");
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&parametri), 1);
    tag_TabSRIB srib;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
    srib.SetImportoA(0, 100000);
    srib.SetSpese(0, 3.50);
    uint32_t len = tag_TabSRIB::kSize;
    ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  }

  void Conto(int32_t numero, int32_t mastro, int16_t tipo, const char* nome) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetMastro(mastro);
    a.SetTipo(tipo);
    a.SetCodice(win::Format("S%d", numero));
    a.SetRagioneSociale(Cp(nome));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1) << numero;
  }
  // flag 'R' reverse charge, 'U' intra-EU.
  void CausaleIva(const char* codice, double aliquota, double indetraibile = 0, char flag = 0) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(codice);
    c.SetAliquota(aliquota);
    c.SetIndetraibile(indetraibile);
    c.SetReverseCharge(flag == 'R');
    c.SetIntracomunitari(flag == 'U');
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
    causali_[codice] = c;
  }

  // A sales line on the revenue account.
  static tag_DFV Vendita(double quantita, double prezzo, const char* causale, double aliquota, double sconto = 0) {
    tag_DFV r = Riga(quantita, prezzo, aliquota, causale);
    r.SetContoVendite(kRicavi);
    r.SetSconto1(sconto);
    return r;
  }

  // A purchase line: taxable and its VAT under a causal.
  tag_CPar Costo(const char* causale, double imponibile) {
    tag_CPar l;
    l.SetConto(kCosti);
    l.SetDocumento("A/1");
    l.SetDescrizione(Cp("Caffè"));
    l.SetCausaleIVA(causali_.at(causale));
    l.SetImponibile(imponibile);
    l.SetImportoIVA(orv::accounting::CalcolaIVA(imponibile, causali_.at(causale).Aliquota()));
    l.SetTotale(gMath.AdjustDouble(l.Imponibile() + l.ImportoIVA()));
    return l;
  }
  // The received invoice through the entry page's save: a new one, or the
  // stored movement saved again with these lines (the page's header is
  // its first stored row).
  int32_t Acquisto(double data, CCParArray linee, int32_t movimento = 0) {
    linee.push_back(tag_CPar());
    tag_MovCon t;
    if (movimento) {
      std::vector<tag_MCO> righe;
      EXPECT_EQ(LeggiMovimento(movimento, righe), 1);
      t = righe.at(0).MovCon();
    } else {
      t.SetTipoMovimento(MCO_FATTURA_RICEVUTA);
      t.SetDataRegistrazione(data);
      t.SetDataDocumento(data);
      t.SetAttivita(1);
      t.SetDocumento(Cp("Fatt. A/Città"));
      CCommonContabilita().GetNextRiferimento(&t);  // as the page proposes it
    }
    const tag_MovCon memorizzata = t;
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    CMovConArray righe;
    const int modo = movimento ? orv::accounting::kModifica : orv::accounting::kInserimento;
    DestinoAvvisi detti;
    EXPECT_EQ(orv::accounting::SalvaFattura(modo, &t, MCO_FATTURA_RICEVUTA, parametri, linee,
                                            movimento ? &memorizzata : nullptr, righe, &totali, detti),
              orv::accounting::Esito::Ok)
        << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(TestoAvvisi(detti, Avviso::Tipo::Messaggio), "");
    return movimento ? movimento : CCommonContabilita().GetLastNumMovCon();
  }
  void Corrispettivo(double data, double imponibile, double iva) {
    tag_MovCon t;
    t.SetTipoMovimento(MCO_CORRISPETTIVI);
    t.SetDataRegistrazione(data);
    t.SetDataDocumento(data);
    tag_MCor c;
    c.SetContoDare(kCassa);
    c.SetContoAvere(kRicavi);
    c.SetTotale(imponibile + iva);
    c.SetImponibile(imponibile);
    c.SetImportoIVA(iva);
    c.SetCausaleIVA(causali_.at("22"));
    CMovConArray righe;
    EXPECT_EQ(orv::accounting::SalvaCorrispettivi(orv::accounting::kInserimento, &t, parametri, {c}, righe),
              orv::accounting::Esito::Ok);
  }

  // Avere − Dare of the VAT accounts in a month.
  static double ContiIVA(int m) {
    double t = 0;
    for (int32_t c : {kIvaVendite, kIvaAcquisti, kIvaPA}) {
      tag_RecAna a;
      EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, c), 1);
      t += a.GetF64(283 + 16 * m) - a.GetF64(275 + 16 * m);
    }
    return std::round(t * 100) / 100;
  }

  // What the invoice's movement charges its customer.
  static double AddebitoCliente(const tag_FDV& f) {
    double dare = 0;
    unsigned char k[KEY_BUFFER_SIZE] = {};
    const int32_t n = INT32_MIN;
    std::memcpy(k, &n, 4);
    tag_MCO m;
    int st = gBtFile.GetGreaterEqualRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    while (st == 0) {
      if (m.DataFattura() == f.Data() && m.NumeroFattura() == f.Numero() && m.TipoMovimento() == MCO_FATTURA_EMESSA &&
          m.DareAvere() == 'D' && m.Conto() == f.Cliente())
        dare = gMath.AdjustDouble(dare + m.ImportoDare());
      st = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 0, nullptr, BtSilenzio::Tace);
    }
    return dare;
  }

  tag_TabC1 parametri;
  std::map<std::string, tag_CIV> causali_;
};

TEST_F(TrimestreIvaTest, RegistersProgressivesSettlementAccountsAndEInvoicesAgree) {
  // January: the invoice edit.
  tag_FDV f = Documento(D(10, 1, 2024), kDitta);
  f.SetSconto1(10);
  Salva(&f, Vendita(3, 10.33, "22", 22, 5));
  Salva(&f, Vendita(7, 1.01, "22", 22, 50));
  Salva(&f, Vendita(2, 12.35, "10", 10));
  tag_FDV pa = Documento(D(12, 1, 2024), kPA, "BB 3060", FDV_PA);
  Salva(&pa, Vendita(1, 333.33, "22", 22));
  tag_FDV nc = Documento(D(20, 1, 2024), kDitta, "RD", FDV_NOTA_CREDITO, "NC");
  Salva(&nc, Vendita(-2, 20.05, "22", 22));
  const int32_t rcPrima = Acquisto(D(15, 1, 2024), {Costo("RC22", 300), Costo("22", 400)});
  Acquisto(D(16, 1, 2024), {Costo("22I50", 100.05), Costo("22I60", 100.05), Costo("22I100", 50)});
  Acquisto(D(17, 1, 2024), {Costo("22I50", 10.03), Costo("22I50", 10.03)});
  Corrispettivo(D(31, 1, 2024), 100, 22);

  // February: the import, an invoice and a credit note.
  const std::string testa =
      "DOCUMENTO\tNUMERO\tDATA\tCODICECLIENTE\tSPESETRASPORTO\tID_PAGAMENTO\tID_BANCA\tSCONTOTOT\tCODPRODOTTO\t"
      "DESCRIZIONE\tPREZZOUNITARIO\tQTATOT\tIVA\tSCONTOP\tSCONTOA\tTOTALE\tTIPOANAG\tECONOMICO\n";
  const std::string file =
      testa + "Fattura\t50\t10/2/2024\t001\t0\t0\t0\t0\t\tCaffè\t100\t2\t22\t0\t0\t244\tCliente\t701\n"
              "Nota di credito\t50\t12/2/2024\t001\t0\t0\t0\t0\t\tReso Città\t50\t-1\t22\t0\t0\t-61\tCliente\t701\n";
  const std::string path = dir_.path().toStdString() + "/fatture.txt";
  std::ofstream(path, std::ios::binary) << file;
  {
    auto imp = orv::exchange::ImportazioneFatture();
    orv::exchange::CImportTxt t(*imp);
    ASSERT_TRUE(t.Leggi(path) && t.Controlla()) << ::testing::PrintToString(t.Rifiuti()) << t.Messaggio();
    ASSERT_EQ(t.Acquisisci(), orv::exchange::CImportTxt::Esito::Completa) << t.Messaggio();
  }
  const int32_t ue = Acquisto(D(14, 2, 2024), {Costo("22", 200), Costo("UE22", 500)});
  const int32_t rc50 = Acquisto(D(15, 2, 2024), {Costo("22", 100), Costo("RC22I50", 100)});
  Corrispettivo(D(28, 2, 2024), 50, 11);

  // March: collection fees, reverse charge at 60 % first.
  tag_FDV riba = Documento(D(5, 3, 2024), kDitta, "RIBA 30");
  riba.SetFlagsAnaFat(1);
  Salva(&riba, Vendita(4, 25.25, "22", 22));
  const int32_t rcUltima = Acquisto(D(6, 3, 2024), {Costo("22", 80)});

  // Saved again through the entry page: unchanged, and with a group added.
  Acquisto(0, {Costo("RC22", 300), Costo("22", 400)}, rcPrima);
  Acquisto(0, {Costo("22", 100), Costo("RC22I50", 100)}, rc50);
  Acquisto(0, {Costo("22", 200), Costo("UE22", 500)}, ue);
  Acquisto(0, {Costo("22", 80), Costo("RC22", 45.45)}, rcUltima);

  // The sales invoices posted.
  orv::accounting::ContestoFatture ctx;
  ASSERT_EQ(::testing::PrintToString(orv::accounting::PreparaFatture(ctx)), "{}");
  const orv::accounting::EsitoFatture e =
      orv::accounting::ContabilizzaFatture(ctx, {D(1, 1, 2024), D(31, 3, 2024), INT32_MAX}, 0, nullptr);
  ASSERT_EQ(e.status, 9) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(e.contabilizzate, 6);

  // The settlements by hand from the rows above.
  //  January: sales 6.53 (29.69 at 22 %) + 2.22 (22.23 at 10 %) − 8.82
  //  (credit note) + 66.00 reverse charge due; receipts 22.00; purchases
  //  66.00 + 88.00, the deductible 11.00 + 8.80 + 0.00 of 22.01, 22.01 and
  //  11.00, and 2.20 of the element 4.41 (two lines of 2.21).
  //  February: sales 44.00 − 11.00 (imported) + 110.00 intra-EU + 22.00
  //  reverse charge due in full; receipts 11.00; purchases 44.00 + 110.00
  //  + 22.00 + 11.00 (the deductible half of 22.00).
  //  March: sales 22.22 + 10.00 reverse charge added by an edit;
  //  purchases 17.60 + 10.00.
  const double attese[] = {6.53 + 2.22 - 8.82 + 66.0 + 22.0 - (66.0 + 88.0 + 11.0 + 8.80 + 0.0 + 2.20),
                           44.0 - 11.0 + 110.0 + 22.0 + 11.0 - (44.0 + 110.0 + 22.0 + 11.0),
                           22.22 + 10.0 - (17.6 + 10.0)};
  tag_TabCIVA crediti;
  ASSERT_EQ(CCommonContabilita().GetRecordCreditiIVA(&crediti), 1);
  for (int m = 1; m <= 3; ++m) {
    SCOPED_TRACE(m);
    CRegistroIVA reg[3];
    for (int tipo = 0; tipo < 3; ++tipo) {
      ASSERT_EQ(reg[tipo].Raccogli(tipo, m, m, false), CRegistroIVA::COMPLETO);
      DestinoAvvisi avvisi;
      ASSERT_EQ(AggiornaProgressiviIVA(reg[tipo], avvisi), 1)
          << ::testing::PrintToString(box_.Texts()) << TestoAvvisi(avvisi);
    }
    const LiquidazioneIVA l = CalcolaLiquidazioneIVA(MesiPeriodoIVA(m, false), crediti);
    EXPECT_DOUBLE_EQ(l.vendite, reg[0].totali.ivaLiquidazione);
    EXPECT_DOUBLE_EQ(l.acquisti, reg[1].totali.ivaLiquidazione);
    EXPECT_DOUBLE_EQ(l.corrispettivi, reg[2].totali.ivaLiquidazione);
    EXPECT_NEAR(l.debito, attese[m - 1], 0.001);
    EXPECT_NEAR(l.debito, ContiIVA(m), 0.001);

    // Each invoice of the month: its e-invoice summary, its stored summary
    // and its register rows. The collection fees the e-invoices declare
    // excluded (N1) are the register's exempt total, out of its taxable.
    double escluse = 0;
    for (const DatiFatturaXML& d : Raccogli()) {
      const tag_FDV& h = d.fattura;
      if (gUtil.MonthFromDate(h.Data()) != m) continue;
      SCOPED_TRACE(h.Numero());
      Scrivi(d);
      orv::exchange::Contesto c = orv::exchange::ContestoAzienda();
      c.progressivo = "00001";
      orv::exchange::FatturaElettronica x;
      DestinoAvvisi avvisi;
      ASSERT_TRUE(orv::exchange::CostruisciFattura(d, c, &x, avvisi)) << TestoAvvisi(avvisi);
      // Every summary row, the collection fees' (N1, rate 0) among them,
      // and the total: the e-invoice, the register and the customer's
      // charge in the posting.
      const double segno = h.Totale() < 0 ? -1 : 1;
      std::map<double, std::pair<double, double>> file, registro;
      for (const orv::exchange::Riepilogo& r : x.riepiloghi) {
        if (r.aliquota == 0) {
          EXPECT_EQ(r.natura, "N1");
          escluse = gMath.AdjustDouble(escluse + segno * r.imponibile);
        }
        file[r.aliquota] = {segno * r.imponibile, segno * r.imposta};
      }
      double totaleRegistro = 0;
      for (const tag_RegIVA& g : reg[0].righe) {
        const tag_MovCon r = g.Riga();
        if (r.NumeroFattura() != h.Numero() || r.DataFattura() != h.Data()) continue;
        auto& v = registro[r.AliquotaIVA()];
        v.first = gMath.AdjustDouble(v.first + r.Imponibile());
        v.second = gMath.AdjustDouble(v.second + r.ImportoIVA());
        totaleRegistro = gMath.AdjustDouble(totaleRegistro + r.Imponibile() + r.ImportoIVA());
      }
      ASSERT_EQ(file.size(), registro.size());
      for (const auto& [aliquota, v] : file) {
        EXPECT_NEAR(v.first, registro[aliquota].first, 0.001) << aliquota;
        EXPECT_NEAR(v.second, registro[aliquota].second, 0.001) << aliquota;
      }
      EXPECT_NEAR(segno * x.totale, h.Totale(), 0.001);
      EXPECT_NEAR(totaleRegistro, h.Totale(), 0.001);
      EXPECT_NEAR(AddebitoCliente(h), h.Totale(), 0.001);
    }
    EXPECT_NEAR(reg[0].totali.esente, escluse, 0.001);
    if (m == 3) {
      EXPECT_GT(escluse, 0.0);
    }
  }
}

}  // namespace
}  // namespace trimestre_iva
