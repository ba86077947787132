// A company for the report tests: customers with and without identifiers,
// an agent, a sales account, exemptions and transport causals, articles of
// two categories, and helpers that store invoices, credit notes, vouchers
// and delivery notes through the document rules; a fake printer whose jobs
// are PDF files, and the conversion of an export by LibreOffice.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "AvvisiDocumentoUi.h"
#include "LibreOffice.h"
#include "CommonBDV.h"
#include "Choosers.h"
#include "CommonFDV.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "Format.h"
#include "PrinterSystem.h"
#include "StockFixture.h"
#include "ZEFUtil.h"

namespace riepiloghi_test {

// kCliente has a VAT number only, kClienteCF a tax code only and kClienteSenza neither. Customers,
// agents and the sales account all go through PutRecordAnagrafica, so their numbers must stay
// distinct. Several tests quote them as text.
constexpr int32_t kCliente = 101, kClienteCF = 102, kClienteSenza = 103, kAgente = 401, kAltroAgente = 402,
                  kConto = 201;

// Takes day, month, year, the reverse of SecondsFromYMD: D(2, 5, 2024) is 2 May.
inline double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

// SetUp fills the master data once per test; a test then takes a header from Documento and passes
// it with each Riga to Salva. Rows refer to tables by one-based position, with 0 for none, while
// the tables themselves are filled from index 0.
class RiepiloghiFixture : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the inserts below would run on a company that was not set up.
    if (HasFatalFailure()) return;
    // These settings are globals: the totals the tests expect, to the cent, rest on them.
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 2;
    f1.SetCausaleScaricoVendita("VEN");
    Nome(kCliente, ANA_CLIENTE, "CAF", "Caffè Rossi", "Città di Castello", "01234560017", "");
    Nome(kClienteCF, ANA_CLIENTE, "BIA", "Città Bianchi", "Roma", "", "RSSMRA80A01H501U");
    Nome(kClienteSenza, ANA_CLIENTE, "SEN", "Senza Codici", "Milano", "", "");
    Nome(kAgente, ANA_FORNITORE, "AGE", "Agente Caffè", "Torino", "", "");
    Nome(kAltroAgente, ANA_FORNITORE, "AG2", "Secondo Agente", "Bari", "", "");
    Nome(kConto, ANA_CONTO, "RIC", "Ricavi Città", "", "", "");
    tag_PGM p;
    p.SetCodice("BB 30");
    p.SetTipo(PGM_BONIFICO);
    p.SetGiorni(0, 30);
    // A single instalment at index 0 carries the whole taxable amount and the whole VAT. Documento
    // puts this payment code on every invoice it makes.
    p.SetPercImponibile(0, 100);
    p.SetPercIVA(0, 100);
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
    tag_TabESE1 ese;
    ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
    // Index 0 is exemption 1 on a document row and index 1 is exemption 2. The table is read first
    // so that its other entries are written back as they were.
    ese.SetNome(0, Cp("Esente Città art.10"));
    ese.SetNome(1, "Non imponibile");
    ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
    tag_TabCATR catr;
    ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
    tag_CausaleTrasporto v;
    v.SetDescrizione("Vendita");
    v.SetCausaleMagazzino("VEN");
    catr.SetEntry(0, v);
    v.SetDescrizione(Cp("Conto visione Città"));
    catr.SetEntry(1, v);
    ASSERT_EQ(gCommonRecord.PutRecordCausaliDiTrasporto(&catr), 1);
    Articolo(1, "CAF-1", "Caffè in grani", 1);
    Articolo(2, "TE-2", "Tè verde", 2);
  }

  // Only the name and the city are converted to the code page, so accented letters belong in those
  // two arguments alone. A failed assertion leaves this helper but not SetUp, hence the number in
  // the message.
  void Nome(int32_t numero, int16_t tipo, const char* codice, const char* nome, const char* citta, const char* piva,
            const char* cf) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetTipo(tipo);
    a.SetCodice(codice);
    a.SetRagioneSociale(Cp(nome));
    a.SetCitta(Cp(citta));
    a.SetProvincia("PG");
    a.SetPartitaIVA(piva);
    a.SetCodiceFiscale(cf);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1) << numero;
  }

  // A new document of the series with the counter's next number.
  tag_FDV Documento(double data, int32_t cliente = kCliente, const char* serie = "  ", int32_t flags = 0) {
    tag_FDV f;
    f.SetData(data);
    int32_t n = 0;
    EXPECT_EQ(fdv.GetNextNumFDV(&n, serie), 1);
    // The stored number packs series and counter into one integer, so Numero() is not the plain
    // invoice number. No call here stores the header: it is handed to Salva with its rows.
    f.SetNumero(fdv.CodificaNumSerie(n, serie));
    f.SetCliente(cliente);
    f.SetPagamento("BB 30");
    f.SetFlags(flags);
    return f;
  }
  // By default a row has no article and no agent and goes to kConto; a conto of 0 makes a row
  // without sales account. Credit notes use a negative quantity: Riga(-1, 20, 22) gives -20
  // taxable and -4.40 VAT.
  static tag_DFV Riga(double quantita, double prezzo, double aliquota, int16_t esenzione = 0, int32_t conto = kConto,
                      int32_t articolo = 0, int32_t agente = 0, double provvigione = 0) {
    tag_DFV r;
    r.SetArticolo(articolo);
    r.SetCodiceArticolo(articolo ? win::Format("ART%d", articolo) : "");
    r.SetDescrizione(win::Utf8ToCp1252("Caffè € Città"));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(aliquota);
    r.SetEsenzione(esenzione);
    r.SetContoVendite(conto);
    r.SetAgente(agente);
    r.SetPercProvvigione(provvigione);
    return r;
  }
  // The header goes in by pointer, so the caller keeps using the same one for further rows and for
  // payments. The row is a copy, so one built in the call will do.
  void Salva(tag_FDV* f, tag_DFV r) {
    ASSERT_EQ(fdv.InsRigaFDV(&f1, f, &r), 1) << ::testing::PrintToString(box_.Texts());
  }

  tag_BDV Bolla(double data, int16_t causale, int32_t cliente = kCliente) {
    tag_BDV b;
    b.SetData(data);
    b.SetCliente(cliente);
    b.SetCausaleTrasporto(causale);
    tag_TabCATR catr;
    EXPECT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
    // The causal is one-based, so it must be at least 1: causal 2 reads entry 1, "Conto visione
    // Città".
    b.SetEntryCausaleTrasporto(catr.Entry(causale - 1));
    return b;
  }
  void SalvaRigaBolla(tag_BDV* b, int32_t articolo, double quantita, double prezzo) {
    tag_DBV r;
    r.SetArticolo(articolo);
    r.SetDescrizione(Cp("Caffè"));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(22);
    r.SetCausaleMagazzino("VEN");
    ASSERT_EQ(bdv.InsRigaBDV(&f1, b, &r), 1) << ::testing::PrintToString(box_.Texts());
  }

  static std::string Leggi(const std::string& path) {
    // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
    // not a failure.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The first sheet of a spreadsheet as CSV (UTF-8) by LibreOffice; empty
  // when it is not installed.
  static std::string ComeCsv(const std::string& xml, const QTemporaryDir& dir) {
    return lotest::ComeCsv({xml}, dir.path().toStdString() + "/csv")[0];
  }

  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();
  // Passed to every row insertion; SetUp gives it the stock causal for sales before any document
  // is stored.
  tag_TabF1 f1;
};

// A printer whose jobs are PDF files in a temporary folder.
struct StampanteDiProva {
  // Must stay declared before printers: members are built in this order, and printers needs the
  // path. Destruction runs the other way, so the folder outlives the printer system that writes
  // into it.
  QTemporaryDir spool;
  win::FakePrinterSystem printers{spool.path().toStdString()};
  StampanteDiProva() {
    printers.printers = {{"Stampante di prova"}};
    printers.defaultPrinter = "Stampante di prova";
  }
};

}  // namespace riepiloghi_test
