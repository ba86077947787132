// The fixture year of the fiscal communications: customers and suppliers
// with fiscal codes and VAT numbers (a company "Rossi; Bianchi & C.", an
// accented person, a one-word person, a public administration, a customer
// with only a foreign VAT number), the VAT causals with their natures, the
// accounting causals with their document types, and invoices posted by the
// row builders.
#pragma once

#include "ContabilitaFixture.h"

namespace fiscale_test {

using namespace contabilita_test;

constexpr int32_t kSocieta = 110, kPersona = 111, kPA = 112, kEstero = 113, kSenzaCodici = 114;

class FiscaleFixture : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    Nome(kSocieta, ANA_CLIENTE, "Rossi; Bianchi & C.", "01234567897", "", "", "Città di Castello", "PG");
    Nome(kCliente, ANA_CLIENTE, "Caffè Rossi", "", "VRDGPP70M10F205O", "", "Città", "MI");
    Nome(kPersona, ANA_CLIENTE, "Verdì", "", "BNCLCU85T50L219G", "", "Torino", "TO");
    Nome(kPA, ANA_CLIENTE, "Comune di Città", "12345678903", "", "", "Roma", "RM");
    Nome(kEstero, ANA_CLIENTE, "Müller GmbH", "", "", "DE123456789", "Berlin", "");
    Nome(kSenzaCodici, ANA_CLIENTE, "Senza codici", "", "", "", "Napoli", "NA");
    Nome(kFornitore, ANA_FORNITORE, "Fornitore €", "07654321095", "", "", "Città", "BO");
    CausaleIVA("22", 22, "", 0);
    CausaleIVA("22B", 22, "", 0);
    CausaleIVA("10", 10, "", 0);
    CausaleIVA("7,3", 7.3, "", 0);
    CausaleIVA("N4", 0, "N4", 8);
    CausaleIVA("N3.2", 0, "N3.2", 9);
    Causale("FATT", "TD01");
    Causale("FTRI", "TD01");
  }

  void Nome(int32_t n, int16_t tipo, const char* nome, const char* piva, const char* cf, const char* estera,
            const char* citta, const char* prov) {
    tag_RecAna a;
    const bool nuovo = gCommonRecord.GetRecordAnagrafica(&a, 0, n) == 0;
    box_.Clear();
    if (nuovo) {
      a.Clear();
      a.SetNumero(n);
      a.SetMastro(tipo == ANA_CLIENTE ? kMastroClienti : kMastroFornitori);
      a.SetCodice(win::Format("C%05d", n));
    }
    const tag_RecAna vecchio = a;
    a.SetTipo(tipo);
    a.SetRagioneSociale(win::Utf8ToCp1252(nome));
    a.SetPartitaIVA(piva);
    a.SetCodiceFiscale(cf);
    a.SetPartitaIVAEstera(estera);
    a.SetIndirizzo(win::Utf8ToCp1252("Via Caffè 1"));
    a.SetCAP("00100");
    a.SetCitta(win::Utf8ToCp1252(citta));
    a.SetProvincia(prov);
    tag_RecAna v = vecchio;
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, nuovo ? nullptr : &v), 1) << n;
  }
  static void CausaleIVA(const char* codice, double aliquota, const char* natura, int16_t esenzione) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(codice);
    c.SetAliquota(aliquota);
    c.SetEsenzione(esenzione);
    c.SetNatura(natura);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1) << codice;
  }
  static void Causale(const char* codice, const char* tipoDoc) {
    tag_CCO c;
    c.SetCodice(codice);
    c.SetDescrizione(codice);
    c.SetTipoDocumento(tipoDoc);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1) << codice;
  }

  // A contra line with the VAT causal's data.
  static tag_CPar Riga(int32_t conto, const char* causale, double imp, double iva) {
    tag_CIV c;
    c.SetCodice(causale);
    EXPECT_EQ(gCommonRecord.GetRecordCausaleIVA(&c), 1) << causale;
    tag_CPar l = Linea(conto, causale, c.Aliquota(), imp, iva);
    l.SetCausaleIVA(c);
    l.SetTotale(imp + iva);
    return l;
  }
  static tag_CPar Split(tag_CPar l) {
    l.SetSplitPayment(1);
    return l;
  }
  static tag_CPar Intra(tag_CPar l) {
    l.SetIntracomunitari(1);
    return l;
  }

  // Posts an invoice of the customer or supplier, number as given, with
  // the collection fees given on the revenue account at 10 %.
  int32_t Fattura(int32_t cliFor, double data, const char* numero, CCParArray linee, double spese = 0) {
    const bool emessa = cliFor != kFornitore;
    const int16_t tipo = emessa ? MCO_FATTURA_EMESSA : MCO_FATTURA_RICEVUTA;
    tag_MovCon t = Modello(tipo, data);
    t.SetDocumento(win::Utf8ToCp1252(numero));
    t.SetCausale(emessa ? "FATT" : "FTRI");
    cc.GetNextRiferimento(&t);
    for (tag_CPar& l : linee) l.SetDocumento(win::Utf8ToCp1252(numero));
    linee.push_back(tag_CPar());
    CTipIVAArray riepilogo;
    tag_TotFat totali;
    totali.SetCliFor(cliFor);
    cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
    if (spese != 0) cc.AggiungiSpeseIncasso(spese, kRicavi10, t.Documento().c_str(), linee, riepilogo, &totali);
    CMovConArray righe;
    EXPECT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
    EXPECT_EQ(cc.PutMovimentoContabile(righe, emessa ? RegistroIva::Vendite : RegistroIva::Acquisti,
                                       RiferimentiIva::NuoviSilenzio, Transazione::Propria, NumeroMovimento::Nuovo),
              1)
        << ::testing::PrintToString(box_.Texts());
    return cc.GetLastNumMovCon();
  }

  // January to April: issued invoices at two rates with an exempt sale,
  // split payment, a credit note, a sale under the threshold as a whole,
  // one over it only as a whole, an intra-EU sale, a received intra-EU
  // purchase.
  void Anno() {
    Fattura(kSocieta, Data(10, 1, 2024), "FT2024/00000001",
            {Riga(kRicavi22, "22", 1000, 220), Riga(kRicavi10, "10", 500, 50), Riga(kRicavi22, "N4", 300, 0),
             Riga(kRicavi22, "22B", 200, 44)});
    Fattura(kPA, Data(5, 2, 2024), "2", {Split(Riga(kRicaviPA, "22", 200, 44))});
    Fattura(kSocieta, Data(6, 2, 2024), "3", {Riga(kRicavi22, "22", -100, -22)});
    Fattura(kPersona, Data(7, 2, 2024), "4", {Riga(kRicavi22, "22", 80, 17.6), Riga(kRicavi10, "10", 40, 4)});
    Fattura(kPersona, Data(8, 2, 2024), "5", {Riga(kRicavi22, "22", 60, 13.2)});
    Fattura(kCliente, Data(9, 3, 2024), "6", {Riga(kRicavi22, "7,3", 100, 7.3), Intra(Riga(kRicavi10, "22", 150, 33))});
    Fattura(kFornitore, Data(12, 3, 2024), "A-77", {Intra(Riga(kCosti, "22", 1000, 220))});
    Fattura(kFornitore, Data(15, 4, 2024), "A-78", {Riga(kCosti, "10", 250.6, 25.06)});
  }
};

}  // namespace fiscale_test
