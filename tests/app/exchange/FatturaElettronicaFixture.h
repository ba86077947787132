// A company for the e-invoice tests: customers of every kind (an Italian
// firm with accents, a public administration with split payment, an EU
// firm, a private person), payment types with their e-invoice methods, a
// bank account with its IBAN, VAT causals with and without a specific
// natura; helpers that store invoices through the document rules, collect
// and build them, and write and check their files.
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonFDV.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FatturaElettronica.h"
#include "FatturaPAChecker.h"
#include "FatturaXml.h"
#include "Format.h"
#include "RaccoltaFatture.h"
#include "StockFixture.h"
#include "ZEFUtil.h"
#include "TestoAvvisi.h"

namespace fe_test {

// Record numbers used across the fixture: 101 to 105 are customers, kConto is an account in the
// same master table, and kBanca belongs to the separate bank table. kSenzaNote is the one customer
// for whom SetUp stores no Note record.
constexpr int32_t kDitta = 101, kPA = 102, kEstero = 103, kPrivato = 104, kSenzaNote = 105, kConto = 201, kBanca = 7;
// The compact form of the IBAN that SetUp stores on kConto with blanks between its groups. The two
// must stay the same once the blanks are removed.
constexpr const char* kIban = "IT60X0542811101000000123456";

// Takes day, month, year and turns them round for SecondsFromYMD, which wants the year first:
// D(31, 1, 2024) asks for 2024, 1, 31.
inline double D(int g, int m, int a) { return gUtil.SecondsFromYMD(a, m, g); }

class FatturaElettronicaFixture : public StockFixture {
 protected:
  void SetUp() override {
    StockFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // tested here or the records below would be written to a fixture that is not ready.
    if (HasFatalFailure()) return;
    gArrotondamentoImporti = 0.01;
    gArrotondamentoPrezziVen = 0.0001;
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 2;
    // Text with accents passes through Cp because the source literals are UTF-8 while the
    // program's strings are code page 1252. Plain ASCII values, such as the address, are the same
    // in both and need no conversion.
    gRagioneSocialeAzienda = Cp("Caffè Orvia S.r.l.");
    gIndirizzoAzienda = "Via Roma 1";
    gCapAzienda = "06012";
    gComuneAzienda = Cp("Città di Castello");
    gProvinciaAzienda = "PG";
    gNazioneAzienda = "ITA";
    gPartitaIVAAzienda = "01234560017";
    gCodiceFiscaleAzienda = "01234560017";
    gTelefonoAzienda = "0755551234";
    gEmailAzienda = "info@orvia.it";
    gRegimeFiscaleAzienda = "RF01";
    f1.SetCausaleScaricoVendita("VEN");

    Nome(kDitta, "Società Né Più S.p.A.", "Forlì", "FC", "ITA", "09876540015", "", 0);
    Note(kDitta, "ABC1234", "");
    Nome(kPA, "Comune di Forlì", "Forlì", "FC", "ITA", "04455660011", "80200100545",
         ANA_CLIENTE_PA | ANA_SPLIT_PAYMENT);
    Note(kPA, "UFE123", "");
    Nome(kEstero, "Müller GmbH", "München", "", "DEU", "", "", 0);
    {
      // Nome has no parameter for the foreign VAT number, so the stored record is read back and
      // completed. The copy is taken before the change, because Put receives it as the previous
      // state of the record.
      tag_RecAna a;
      a.SetNumero(kEstero);
      ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a), 1);
      tag_RecAna old = a;
      a.SetPartitaIVAEstera("DE123456789");
      ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &old), 1);
    }
    Note(kEstero, "", "");
    // The private person has a fiscal code but neither VAT number nor nation, and the Note below
    // gives a certified mail address with an empty recipient code.
    Nome(kPrivato, "Rossi Mario", "Roma", "RM", "", "", "RSSMRA80A01H501U", 0);
    Note(kPrivato, "", "mario.rossi@pec.it");
    // The ampersand in the name is a reserved character in XML, so an invoice to this customer
    // also exercises escaping.
    Nome(kSenzaNote, "Bianchi & Figli", "Perugia", "PG", "ITA", "01234560017", "", 0);
    Nome(kConto, "Banca c/c", "", "", "", "", "", 0, ANA_CONTO);
    {
      tag_RecAna a;
      a.SetNumero(kConto);
      ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a), 1);
      tag_RecAna old = a;
      // Stored with blanks on purpose: a test that compares with kIban then also shows that they
      // are removed on the way to the file.
      a.SetIBAN("IT60X054 2811 1010 0000 0123 456");
      ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a, &old), 1);
    }
    tag_BAN b;
    b.SetNumero(kBanca);
    b.SetDescrizione(Cp("Banca Popolare di Città"));
    ASSERT_EQ(gCommonRecord.PutRecordBanca(&b), 1);

    // Two terms, so Pagamento splits taxable and VAT 50 and 50 between 30 and 60 days. The other
    // two types have a single term that carries 100.
    Pagamento("BB 3060", PGM_BONIFICO, 4, {30, 60});
    Pagamento("RIBA 30", PGM_RICEVUTA_BANCARIA, 11, {30});
    Pagamento("RD", PGM_RIMESSA_DIRETTA, 0, {0});

    // The exemption names live in one shared record, so it is read first and only three of its
    // names are replaced before it is put back.
    tag_TabESE1 ese;
    ASSERT_EQ(gCommonRecord.GetRecordEsenzioni(&ese), 1);
    ese.SetNome(0, "Art.10 DPR 633/72");
    ese.SetNome(1, "Art.15 DPR 633/72");
    ese.SetNome(2, "Art.2 generico");
    ASSERT_EQ(gCommonRecord.PutRecordEsenzioni(&ese), 1);
    Causale("E10", 1, "N4");
    Causale("E15", 2, "N1");
    // Has the same exemption number as E10 but another natura, so the natura cannot be worked out
    // from the exemption alone.
    Causale("N22", 1, "N2.2");
    Causale("GEN", 3, "N2");
  }

  void TearDown() override {
    // Has to run before the base TearDown, while the test's data is still in place. Every test on
    // this fixture thus ends with a check of the data it leaves.
    EXPECT_DATA_SOUND();
    StockFixture::TearDown();
  }

  static std::string Cp(const std::string& utf8) { return win::Utf8ToCp1252(utf8); }

  // Stores one master record, with code C101 for number 101. The street is the same for all and
  // holds an accent and an apostrophe. The default type makes a customer; accounts must pass
  // ANA_CONTO.
  void Nome(int32_t numero, const char* nome, const char* citta, const char* prov, const char* naz, const char* piva,
            const char* cf, int32_t flags, int16_t tipo = ANA_CLIENTE) {
    tag_RecAna a;
    a.SetNumero(numero);
    a.SetTipo(tipo);
    a.SetCodice(win::Format("C%d", numero));
    a.SetRagioneSociale(Cp(nome));
    a.SetIndirizzo(Cp("Via dell'Università 3"));
    // Only customers get a postcode, and German ones are left without. An empty nation counts as
    // not German, so the private person gets 47121 too.
    a.SetCAP(tipo == ANA_CLIENTE && std::string(naz) != "DEU" ? "47121" : "");
    a.SetCitta(Cp(citta));
    a.SetProvincia(prov);
    a.SetNazione(naz);
    a.SetPartitaIVA(piva);
    a.SetCodiceFiscale(cf);
    a.SetFlags(flags);
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&a), 1) << numero;
  }
  void Note(int32_t numero, const char* codice, const char* pec) {
    tag_NPC n;
    n.SetNumeroAnagrafica(numero);
    n.SetCodiceDestinatario(codice);
    n.SetPECDestinatario(pec);
    ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&n), 1);
  }
  void Pagamento(const char* codice, int16_t tipo, int16_t metodo, std::vector<int> giorni) {
    tag_PGM p;
    p.SetCodice(codice);
    p.SetTipo(tipo);
    p.SetModalita(metodo);
    for (size_t i = 0; i < giorni.size(); ++i) {
      p.SetGiorni(static_cast<int>(i), static_cast<int16_t>(giorni[i]));
      // Integer division: one term gives 100, two give 50 each. Use a number of terms that divides
      // 100, or the shares will not add up to the whole.
      p.SetPercImponibile(static_cast<int>(i), static_cast<int16_t>(100 / giorni.size()));
      p.SetPercIVA(static_cast<int>(i), static_cast<int16_t>(100 / giorni.size()));
    }
    ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&p), 1);
  }
  void Causale(const char* codice, int16_t esenzione, const char* natura) {
    tag_CIV c;
    c.SetCodice(codice);
    c.SetDescrizione(codice);
    c.SetEsenzione(esenzione);
    c.SetNatura(natura);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&c), 1);
  }

  // Prepares a header with the next number of the series but does not store it; Salva does that
  // together with a line. The checks here and in Riga are EXPECT because an ASSERT cannot be used
  // in a function that returns a value.
  tag_FDV Documento(double data, int32_t cliente, const char* pagamento = "BB 3060", int32_t flags = 0,
                    const char* serie = "  ") {
    tag_FDV f;
    f.SetData(data);
    int32_t n = 0;
    EXPECT_EQ(fdv.GetNextNumFDV(&n, serie), 1);
    f.SetNumero(fdv.CodificaNumSerie(n, serie));
    f.SetCliente(cliente);
    f.SetPagamento(pagamento);
    f.SetBanca(kBanca);
    f.SetBancaEffetti(kConto);
    f.SetFlags(flags);
    return f;
  }
  static tag_DFV Riga(double quantita, double prezzo, double aliquota, const char* causale = "",
                      const char* descrizione = "Caffè in grani") {
    tag_DFV r;
    r.SetDescrizione(win::Utf8ToCp1252(descrizione));
    r.SetQuantita(quantita);
    r.SetPrezzo(prezzo);
    r.SetAliquotaIVA(aliquota);
    r.SetCausaleIVA(causale);
    // With a causal, the exemption is copied from its stored record, so the line agrees with what
    // SetUp wrote. An unknown causal fails the test. The pointer is read here and must not be
    // null; "" means no causal.
    if (*causale) {
      tag_CIV c;
      c.SetCodice(causale);
      EXPECT_EQ(gCommonRecord.CheckRecordCausaleIVA(&c), 1);
      r.SetEsenzione(c.Esenzione());
    }
    r.SetUM("kg");
    return r;
  }
  static tag_DFV Testo(const char* descrizione) { return Riga(0, 0, 0, "", descrizione); }
  // The line is taken by value, so one Riga can be stored several times without the caller's copy
  // changing. The header goes by pointer and is the same object from one line to the next. On
  // failure the message boxes shown so far are printed.
  void Salva(tag_FDV* f, tag_DFV r) {
    ASSERT_EQ(fdv.InsRigaFDV(&f1, f, &r), 1) << ::testing::PrintToString(box_.Texts());
  }

  // Every invoice of the year, collected.
  std::vector<DatiFatturaXML> Raccogli(FiltroFatture flt = {}) {
    EsitoRaccolta e = RaccogliFatture(flt, false, [] { return true; });
    EXPECT_TRUE(e.completo) << e.errore;
    return e.fatture;
  }
  // Builds, writes and checks the file of a collected invoice; the XML
  // text, or empty with a test failure.
  std::string Scrivi(const DatiFatturaXML& d, const std::string& progressivo = "00001") {
    orv::exchange::Contesto ctx = orv::exchange::ContestoAzienda();
    ctx.progressivo = progressivo;
    orv::exchange::FatturaElettronica f;
    DestinoAvvisi avvisi;
    if (!orv::exchange::CostruisciFattura(d, ctx, &f, avvisi)) {
      ADD_FAILURE() << "rifiutata: " << TestoAvvisi(avvisi);
      return "";
    }
    // The file's summaries are the stored invoice's: its taxable (and the
    // collection fees the total holds) and its VAT, together its total.
    double imponibile = 0, imposta = 0;
    for (const orv::exchange::Riepilogo& r : f.riepiloghi) {
      imponibile += r.imponibile;
      imposta += r.imposta;
    }
    const tag_FDV& h = d.fattura;
    // The file's amounts are compared with the absolute stored ones, so a document with negative
    // totals must still give positive summaries. With a total of 122 and VAT of 22 the summaries
    // must add up to 100 and 22, within half a cent.
    EXPECT_NEAR(imponibile, std::fabs(h.Totale() - h.IVA()), 0.005) << progressivo;
    EXPECT_NEAR(imposta, std::fabs(h.IVA()), 0.005) << progressivo;
    EXPECT_NEAR(imponibile + imposta, f.totale, 0.005) << progressivo;
    const std::string xml = orv::exchange::ScriviFatturaXml(f);
    // The progressive number is also part of the file name, so two calls with the same one in a
    // test write to the same path and the later file replaces the earlier.
    const std::string path = dir_.path().toStdString() + "/IT01234560017_" + progressivo + ".xml";
    // The stream is a temporary: it is closed at the end of this statement, so the whole text is
    // on disk before the checkers open the path. Binary mode keeps the line ends as written.
    std::ofstream(path, std::ios::binary) << xml;
    EXPECT_EQ(fatturapa::ValidaSchema(path), "") << xml;
    // An empty list of broken rules prints as {}. Comparing the printed form makes a failure show
    // the rules themselves, followed by the XML.
    EXPECT_EQ(::testing::PrintToString(fatturapa::ControllaRegole(path)), "{}") << xml;
    return xml;
  }

  CCommonFDV fdv = ConAvvisi<CCommonFDV>();
  tag_TabF1 f1;
};

}  // namespace fe_test
