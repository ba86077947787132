// E-invoices built from stored invoices: every fixture file passes the
// published schema and content rules; each invalid datum refuses its
// invoice with its reason; numbers never follow the locale.
#include <cctype>
#include <clocale>
#include <functional>

#include "FatturaElettronicaFixture.h"
#include "TestoAvvisi.h"

namespace fattura_elettronica {
using namespace fe_test;

namespace {

// Plain substring search over the serialised file, so an assertion depends on the exact text the
// writer emits, including its blanks, tabs and line breaks where the pattern holds them.
bool Contiene(const std::string& xml, const std::string& s) { return xml.find(s) != std::string::npos; }
// Counts occurrences by restarting one character after each hit, so overlapping matches would
// count too; the tags searched here cannot overlap, which makes the result the number of elements.
int Conta(const std::string& xml, const std::string& s) {
  int n = 0;
  for (size_t p = xml.find(s); p != std::string::npos; p = xml.find(s, p + 1)) ++n;
  return n;
}

// The tests share one path: Documento makes a header, Salva stores it with each line, Raccogli
// reads the stored invoices back as DatiFatturaXML and Scrivi turns one of those into XML. Several
// tests change the collected copy between the last two steps, which gives invalid or unusual data
// to the builder without touching the stored records.
class FatturaElettronicaTest : public FatturaElettronicaFixture {
 protected:
  // An immediate invoice at 22 % and 10 % with an exempt N2.2 line, a 10 %
  // header discount, a description with "€" and curly quotes.
  void Immediata() {
    // The date matters to the refusal cases: delivery notes dated 16 and 20 January 2024 are
    // refused there because they come after this 15 January.
    tag_FDV f = Documento(D(15, 1, 2024), kDitta);
    f.SetSconto1(10);
    // 2 x 50 = 100 less the 10 % header discount gives the 90.00 asserted later. The description
    // carries characters that have no Latin-1 form, so it exercises their replacement as well.
    Salva(&f, Riga(2, 50, 22, "", "Caffè “speciale” € 5"));
    Salva(&f, Riga(3, 10.5, 10));
    // This is the third line, hence righe[2] in the tests and "riga 3" in the refusal texts. Its
    // rate is 0, so its causal N22 must supply the natura.
    Salva(&f, Riga(1, 40, 0, "N22", "Servizio esente"));
  }
};

TEST_F(FatturaElettronicaTest, FixtureInvoicesPassTheSchemaAndTheContentRules) {
  Immediata();
  // Deferred from two delivery notes of February.
  tag_FDV dif = Documento(D(1, 3, 2024), kDitta, "RIBA 30");
  Salva(&dif, Testo("* Doc.di Tr. 5 del 28/02/24 *"));
  Salva(&dif, Riga(1, 100, 22));
  Salva(&dif, Testo("* Doc.di Tr. 6 del 29/02/24 *"));
  Salva(&dif, Riga(2, 30, 22));
  // Stored here with a positive quantity, whereas a later test stores the note negative; both must
  // come out with positive amounts.
  tag_FDV nc = Documento(D(2, 3, 2024), kDitta, "RD", FDV_NOTA_CREDITO, "NC");
  Salva(&nc, Riga(1, 20, 22));
  tag_FDV pa = Documento(D(3, 3, 2024), kPA, "BB 3060", FDV_PA);
  // The purchase document's number has to go with the CUP and CIG set below: without it the
  // builder refuses the invoice, as the case "CIG senza documento" shows.
  pa.SetIDDocumento("ORD-2024/15");
  pa.SetDataDocumento(D(1, 2, 2024));
  pa.SetCodiceCUP("J12B34000560007");
  pa.SetCodiceCIG("Z1234567AB");
  Salva(&pa, Riga(1, 100, 22));
  tag_FDV ue = Documento(D(4, 3, 2024), kEstero, "BB 3060");
  // The natura N3.2 expected in the file comes from this causal, which the line below refers to by
  // its code N32.
  Causale("N32", 2, "N3.2");
  Salva(&ue, Riga(1, 200, 0, "N32"));
  tag_FDV pr = Documento(D(5, 3, 2024), kPrivato, "RD");
  Salva(&pr, Riga(1, 80, 22));

  // The documents were stored in rising date order, from 15 January to 5 March, and the indices
  // xml[0] to xml[5] below rely on the collection returning them in that same order.
  const std::vector<DatiFatturaXML> tutte = Raccogli();
  ASSERT_EQ(tutte.size(), 6u);
  std::vector<std::string> xml;
  for (size_t i = 0; i < tutte.size(); ++i)
    xml.push_back(Scrivi(tutte[i], win::Format("%05d", static_cast<int>(i) + 1)));
  ASSERT_EQ(xml.size(), 6u);

  // Immediate: accents in UTF-8, "€" and curly quotes in Latin, the header
  // discount on every priced line after its own, the exemption's natura
  // and law reference, the transfer method of the payment type with IBAN.
  const std::string& imm = xml[0];
  EXPECT_TRUE(Contiene(imm, "<TipoDocumento>TD01</TipoDocumento>"));
  EXPECT_TRUE(Contiene(imm, "<Denominazione>Società Né Più S.p.A.</Denominazione>"));
  EXPECT_TRUE(Contiene(imm, "<Comune>Forlì</Comune>"));
  EXPECT_TRUE(Contiene(imm, "<Descrizione>Caffè &quot;speciale&quot; EUR 5</Descrizione>")) << imm;
  EXPECT_EQ(Conta(imm, "<Tipo>SC</Tipo>"), 4);
  // 2 x 50 less 10 %: the header discount is already inside the line total, not only listed as a
  // discount element.
  EXPECT_TRUE(Contiene(imm, "<PrezzoTotale>90.00</PrezzoTotale>"));
  EXPECT_TRUE(Contiene(imm, "<Natura>N2.2</Natura>"));
  EXPECT_TRUE(Contiene(imm, "<RiferimentoNormativo>Art.10 DPR 633/72</RiferimentoNormativo>"));
  EXPECT_TRUE(Contiene(imm, "<CodiceDestinatario>ABC1234</CodiceDestinatario>"));
  // Two instalments, each repeating the payment method; this is why the condition expected next is
  // TP01, payment by instalments.
  EXPECT_EQ(Conta(imm, "<ModalitaPagamento>MP05</ModalitaPagamento>"), 2);
  EXPECT_TRUE(Contiene(imm, "<CondizioniPagamento>TP01</CondizioniPagamento>"));
  EXPECT_TRUE(Contiene(imm, std::string("<IBAN>") + kIban + "</IBAN>"));
  // Searched without angle brackets, so the element may not appear in any form. It is expected in
  // the public administration invoice further down.
  EXPECT_FALSE(Contiene(imm, "EsigibilitaIVA"));

  const std::string& d = xml[1];
  EXPECT_TRUE(Contiene(d, "<TipoDocumento>TD24</TipoDocumento>"));
  EXPECT_EQ(Conta(d, "<DatiDDT>"), 2);
  EXPECT_TRUE(Contiene(d, "<NumeroDDT>5</NumeroDDT>"));
  EXPECT_TRUE(Contiene(d, "<DataDDT>2024-02-29</DataDDT>"));
  EXPECT_TRUE(Contiene(d, "<RiferimentoNumeroLinea>4</RiferimentoNumeroLinea>"));
  EXPECT_TRUE(Contiene(d, "<ModalitaPagamento>MP12</ModalitaPagamento>"));

  EXPECT_TRUE(Contiene(xml[2], "<TipoDocumento>TD04</TipoDocumento>"));
  EXPECT_TRUE(Contiene(xml[2], "<Numero>NC 1</Numero>"));
  // A negative amount would start right after the closing bracket of its tag, so this one search
  // covers every element of the file.
  EXPECT_FALSE(Contiene(xml[2], ">-"));

  const std::string& p = xml[3];
  EXPECT_TRUE(Contiene(p, "versione=\"FPA12\""));
  EXPECT_TRUE(Contiene(p, "<CodiceDestinatario>UFE123</CodiceDestinatario>"));
  EXPECT_TRUE(Contiene(p, "<IdDocumento>ORD-2024/15</IdDocumento>"));
  EXPECT_TRUE(Contiene(p, "<CodiceCIG>Z1234567AB</CodiceCIG>"));
  EXPECT_TRUE(Contiene(p, "<EsigibilitaIVA>S</EsigibilitaIVA>"));
  // With split payment the buyer does not pay the VAT to the seller: the 100 taxable is halved
  // into 50.00 and 50.00, while dividing the full 122 would give 61.00 twice.
  EXPECT_EQ(Conta(p, "<ImportoPagamento>50.00</ImportoPagamento>"), 2);  // taxable parts only

  const std::string& est = xml[4];
  EXPECT_TRUE(Contiene(est, "<CodiceDestinatario>XXXXXXX</CodiceDestinatario>"));
  // The line break and five tabs are part of the match. They tie the code to its country as
  // neighbouring elements at that depth, so a change in the writer's indentation breaks this check
  // even when the data are right.
  EXPECT_TRUE(Contiene(est, "<IdPaese>DE</IdPaese>\n\t\t\t\t\t<IdCodice>123456789</IdCodice>"));
  // A foreign buyer gets a fixed postcode of five zeros; the same value on an Italian customer is
  // refused in the cases further down.
  EXPECT_TRUE(Contiene(est, "<CAP>00000</CAP>"));
  EXPECT_TRUE(Contiene(est, "<Nazione>DE</Nazione>"));
  EXPECT_EQ(Conta(est, "<Provincia>"), 1);  // the seller's only
  EXPECT_TRUE(Contiene(est, "<Natura>N3.2</Natura>"));

  const std::string& pv = xml[5];
  EXPECT_TRUE(Contiene(pv, "<Nome>Mario</Nome>"));
  EXPECT_TRUE(Contiene(pv, "<Cognome>Rossi</Cognome>"));
  EXPECT_TRUE(Contiene(pv, "<CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale>"));
  // A private customer without a recipient code gets seven zeros, and the certified mail address
  // then tells where the file goes.
  EXPECT_TRUE(Contiene(pv, "<CodiceDestinatario>0000000</CodiceDestinatario>"));
  EXPECT_TRUE(Contiene(pv, "<PECDestinatario>mario.rossi@pec.it</PECDestinatario>"));
  EXPECT_TRUE(Contiene(pv, "<ModalitaPagamento>MP01</ModalitaPagamento>"));
}

TEST_F(FatturaElettronicaTest, TheFileWritesTheStoredAmountsAndTheCollectionFees) {
  // Forty lines whose stored amount (the line's discount rounded, then the
  // header's) is 0.26 where one rounding of the whole would give 0.25.
  tag_TabSRIB srib;
  // The record is read first because the update writes all its bytes back: only band 0 is changed
  // and the other fields keep their stored values.
  ASSERT_EQ(gCommonRecord.GetRecordScadenzeRiBa(&srib), 1);
  srib.SetImportoDa(0, 0);
  // Band 0 spans 0 to 100000, so this invoice falls in it whether it is measured by its taxable
  // 10.40 or by its 12.69 with VAT.
  srib.SetImportoA(0, 100000);
  srib.SetSpese(0, 3.50);
  uint32_t len = tag_TabSRIB::kSize;
  ASSERT_EQ(gBtFile.UpdateTabRec(&gPB[PB_TAB], srib.bytes, &len), 0);
  tag_FDV f = Documento(D(20, 1, 2024), kDitta, "RIBA 30");
  f.SetSconto1(50);
  f.SetFlagsAnaFat(1);  // the customer is charged the collection fees
  // Worked for one line: 1.01 less 50 % is 0.505, rounded to 0.51; less the header's 50 % it is
  // 0.255, rounded to 0.26. Rounding once gives 1.01 x 0.25 = 0.2525, so 0.25. Over forty lines
  // the gap grows to 0.40, too much to pass unnoticed in the totals.
  for (int i = 0; i < 40; ++i) {
    tag_DFV r = Riga(1, 1.01, 22);
    r.SetSconto1(50);
    Salva(&f, r);
  }
  const std::vector<DatiFatturaXML> tutte = Raccogli();
  ASSERT_EQ(tutte.size(), 1u);
  const tag_FDV& h = tutte[0].fattura;
  // 40 x 0.26 = 10.40, VAT 22 % = 2.288 rounded to 2.29, and with the 3.50 of fees the total is
  // 16.19. These check the stored header first, so a failure further down points at the writer.
  ASSERT_DOUBLE_EQ(h.Imponibile(), 10.40);
  ASSERT_DOUBLE_EQ(h.IVA(), 2.29);
  ASSERT_DOUBLE_EQ(h.SpeseIncasso(), 3.50);
  ASSERT_DOUBLE_EQ(h.Totale(), 16.19);
  const std::string xml = Scrivi(tutte[0]);
  // The file must repeat the stored line amounts. Recomputing them from price and discounts could
  // make the lines disagree with the 10.40 of the summary.
  EXPECT_EQ(Conta(xml, "<PrezzoTotale>0.26</PrezzoTotale>"), 40) << xml;
  EXPECT_TRUE(Contiene(xml, "<ImponibileImporto>10.40</ImponibileImporto>")) << xml;
  EXPECT_TRUE(Contiene(xml, "<Imposta>2.29</Imposta>"));
  EXPECT_TRUE(Contiene(xml, "<ImportoTotaleDocumento>16.19</ImportoTotaleDocumento>"));
  // The fees: a line out of the VAT base, its summary and the due date.
  EXPECT_TRUE(Contiene(xml, "<Descrizione>Spese di incasso</Descrizione>"));
  EXPECT_TRUE(Contiene(xml, "<PrezzoTotale>3.50</PrezzoTotale>"));
  EXPECT_TRUE(Contiene(xml, "<ImponibileImporto>3.50</ImponibileImporto>"));
  // Once on the fee line and once on its own summary group, which keeps the 3.50 apart from the 22
  // % base.
  EXPECT_EQ(Conta(xml, "<Natura>N1</Natura>"), 2);
  // The due date asks for the whole 16.19, fees included, so that payments and document total
  // agree.
  EXPECT_TRUE(Contiene(xml, "<ImportoPagamento>16.19</ImportoPagamento>")) << xml;
}

TEST_F(FatturaElettronicaTest, ACreditNoteStoredNegativeIsWrittenPositive) {
  tag_FDV nc = Documento(D(2, 3, 2024), kDitta, "RD", FDV_NOTA_CREDITO, "NC");
  Salva(&nc, Riga(-2, 20, 22));  // as the credit-note edit stores it
  const std::vector<DatiFatturaXML> tutte = Raccogli();
  ASSERT_EQ(tutte.size(), 1u);
  // -2 x 20 = -40 taxable and -8.80 of VAT. The sign is checked in the collected data before
  // writing, which shows that the writer is what turns the amounts positive.
  ASSERT_DOUBLE_EQ(tutte[0].fattura.Totale(), -48.8);
  const std::string xml = Scrivi(tutte[0]);
  EXPECT_TRUE(Contiene(xml, "<TipoDocumento>TD04</TipoDocumento>"));
  EXPECT_TRUE(Contiene(xml, "<PrezzoTotale>40.00</PrezzoTotale>")) << xml;
  EXPECT_TRUE(Contiene(xml, "<Imposta>8.80</Imposta>"));
  EXPECT_TRUE(Contiene(xml, "<ImportoTotaleDocumento>48.80</ImportoTotaleDocumento>"));
  EXPECT_FALSE(Contiene(xml, ">-"));
}

TEST_F(FatturaElettronicaTest, EachInvalidDatumRefusesTheInvoiceWithItsReason) {
  Immediata();
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  ASSERT_EQ(raccolte.size(), 1u);
  // Kept const and copied for each case, so it can also serve as the valid control at the end.
  const DatiFatturaXML base = raccolte[0];
  ASSERT_EQ(base.righe.size(), 3u);
  // One row is one fault: cambia spoils a datum of the invoice or of the company context, and
  // motivo is the complete text the refusal must give. Both arguments are passed because the last
  // cases concern the company's own data.
  struct Caso {
    const char* nome;
    std::function<void(DatiFatturaXML&, orv::exchange::Contesto&)> cambia;
    std::string motivo;
  };
  // Line numbers in the messages start from 1 while righe starts from 0. The customer's code
  // ABC1234 has seven characters, so marking either the customer or the invoice as public
  // administration is enough to break the six-character rule.
  const std::vector<Caso> casi = {
      {"natura generica", [](auto& d, auto&) { d.righe[2].causale.SetNatura("N2"); },
       "riga 3: natura IVA N2 non ammessa"},
      {"aliquota 0 senza causale", [](auto& d, auto&) { d.righe[2].haCausale = false; },
       "riga 3: aliquota 0 senza natura IVA"},
      {"ufficio P.A. di 7 caratteri", [](auto& d, auto&) { d.cliente.SetFlags(ANA_CLIENTE_PA); },
       "codice univoco ufficio (6 caratteri) del cliente P.A. mancante o errato"},
      {"fattura P.A. con codice di 7 caratteri", [](auto& d, auto&) { d.fattura.SetFlags(FDV_PA); },
       "codice univoco ufficio (6 caratteri) del cliente P.A. mancante o errato"},
      {"codice destinatario corto", [](auto& d, auto&) { d.note.SetCodiceDestinatario("AB12"); },
       "codice destinatario del cliente (AB12) errato"},
      {"PEC errata", [](auto& d, auto&) { d.note.SetCodiceDestinatario(""), d.note.SetPECDestinatario("rossi.it"); },
       "PEC del cliente (rossi.it) errata"},
      {"nazione sconosciuta", [](auto& d, auto&) { d.cliente.SetNazione("XYZ"); },
       "nazione del cliente (XYZ) sconosciuta"},
      {"estero senza identificativo", [](auto& d, auto&) { d.cliente.SetNazione("FRA"), d.cliente.SetPartitaIVA(""); },
       "cliente estero senza identificativo IVA valido"},
      {"partita IVA errata", [](auto& d, auto&) { d.cliente.SetPartitaIVA("09876540016"); },
       "partita IVA del cliente (09876540016) errata"},
      {"codice fiscale accentato",
       [](auto& d, auto&) {
         // The literal is split because a hex escape takes in every hex digit that follows:
         // without the break, the 8, 0, A, 0 and 1 after \xC8 would be read as part of the same
         // character.
         d.cliente.SetCodiceFiscale("RSSMR\xC8"
                                    "80A01H501U");
       },
       "codice fiscale del cliente (RSSMR\xC8"
       "80A01H501U) errato"},
      {"senza identificativi", [](auto& d, auto&) { d.cliente.SetPartitaIVA(""); },
       "cliente senza partita IVA e senza codice fiscale"},
      {"CAP mancante", [](auto& d, auto&) { d.cliente.SetCAP(""); }, "CAP del cliente () mancante o errato"},
      {"CAP 00000", [](auto& d, auto&) { d.cliente.SetCAP("00000"); }, "CAP del cliente (00000) mancante o errato"},
      {"provincia inesistente", [](auto& d, auto&) { d.cliente.SetProvincia("XX"); },
       "provincia del cliente (XX) errata"},
      {"data della causale inesistente",
       [](auto& d, auto&) {
         d.righe[2].causale.SetXmlTipoDato("INTENTO");
         // Well formed, yet February 2024 ends on the 29th: matching the year-month-day pattern is
         // not enough, the day has to exist.
         d.righe[2].causale.SetXmlData("2024-02-31");
       },
       "riga 3: data della causale IVA N22 (2024-02-31) errata"},
      {"data della causale in giorni e mesi",
       [](auto& d, auto&) {
         d.righe[2].causale.SetXmlTipoDato("INTENTO");
         // The day-first form is refused with the same reason, and the message quotes the text as
         // it was typed.
         d.righe[2].causale.SetXmlData("31/02/2024");
       },
       "riga 3: data della causale IVA N22 (31/02/2024) errata"},
      {"documento di trasporto successivo",
       [](auto& d, auto&) {
         // Five days after the invoice of 15 January. This delivery note stands in the header; the
         // next case puts one in a line's description, and there the reason names the line too.
         d.fattura.SetDataBolla(D(20, 1, 2024));
         d.fattura.SetNumeroBolla(7);
       },
       "documento di trasporto n. 7 del 20/01/2024 successivo alla fattura"},
      {"riferimento a un trasporto successivo",
       [](auto& d, auto&) { d.righe[0].riga.SetDescrizione("* Doc.di Tr. 9 del 16/01/24 *"); },
       "riga 1: documento di trasporto n. 9 del 16/01/2024 successivo alla fattura"},
      {"IBAN errato", [](auto& d, auto&) { d.contoPagamento.SetIBAN("IT60X0542811101000000123457"); },
       "IBAN IT60X0542811101000000123457 errato"},
      {"CIG senza documento",
       [](auto& d, auto&) {
         d.fattura.SetFlags(FDV_PA), d.fattura.SetCodiceCIG("Z1234567AB");
         // A valid six-character office code is set together with the flag; otherwise the office
         // code would be refused and the CIG rule would not be the one reported.
         d.note.SetCodiceDestinatario("UFE123");
       },
       "CIG, CUP o commessa senza il numero del documento d'acquisto (IdDocumento)"},
      {"autofattura verso altri", [](auto& d, auto&) { d.fattura.SetFlags(FDV_AUTOFATTURA); },
       "autofattura (TD27) con un cliente diverso dall'azienda"},
      {"undici gruppi IVA",
       [](auto& d, auto&) {
         // The invoice already has three groups: 22 %, 10 % and the exempt one. Copies of the
         // first line at rates 1 to 9 add nine more, which goes past the limit of ten.
         for (int a = 1; a <= 9; ++a) {
           RigaRaccolta r = d.righe[0];
           r.riga.SetAliquotaIVA(a);
           d.righe.push_back(r);
         }
       },
       "più di 10 gruppi IVA"_cp},
      {"riga illeggibile", [](auto& d, auto&) { d.errore = "errore 2 nella lettura delle righe"; },
       "errore 2 nella lettura delle righe"},
      {"azienda senza partita IVA", [](auto&, auto& c) { c.partitaIVA = "0123456001"; },
       "partita IVA dell'azienda errata"},
      {"azienda senza regime", [](auto&, auto& c) { c.regimeFiscale = "RF03"; },
       "regime fiscale dell'azienda mancante o errato"},
  };
  for (const Caso& c : casi) {
    // A fresh copy for each row, so that a fault never carries over into the next case.
    DatiFatturaXML d = base;
    // The context is rebuilt as well, since the last rows alter the company's VAT number and tax
    // regime.
    orv::exchange::Contesto ctx = orv::exchange::ContestoAzienda();
    ctx.progressivo = "00001";
    c.cambia(d, ctx);
    orv::exchange::FatturaElettronica f;
    DestinoAvvisi avvisi;
    EXPECT_FALSE(orv::exchange::CostruisciFattura(d, ctx, &f, avvisi)) << c.nome;
    // Compared whole, not searched: a second notice caused by the same fault would fail the case,
    // so each datum must yield exactly one reason.
    EXPECT_EQ(TestoAvvisi(avvisi), c.motivo) << c.nome;
  }
  // The untouched invoice is written.
  EXPECT_FALSE(Scrivi(base).empty());
}

// The buyer's VAT id as typed, less its punctuation and a leading copy of
// its country's VAT prefix: no letter of the id itself is cut. Every file
// passes the schema.
TEST_F(FatturaElettronicaTest, ForeignVatIdLosesOnlyALeadingCopyOfTheCountryCode) {
  tag_FDV f = Documento(D(4, 3, 2024), kEstero, "BB 3060");
  Causale("N32", 2, "N3.2");
  Salva(&f, Riga(1, 200, 0, "N32"));
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  ASSERT_EQ(raccolte.size(), 1u);
  struct Caso {
    // Every row fills just one of the two source fields, the ordinary VAT number or the foreign
    // one, because the id must be found in either. paese and codice are the expected output.
    const char *nazione, *partitaIVA, *estera, *paese, *codice;
  };
  // The prefix goes only when it is the country's own: ATU12345678 becomes AT and U12345678, and
  // ESX1234567R keeps its X. Swiss ids are the exception, since CHE belongs to the id although it
  // starts with CH.
  const Caso casi[] = {
      {"ITA", "09876540015", "", "IT", "09876540015"},
      {"DEU", "", "DE123456789", "DE", "123456789"},
      {"DEU", "", "de 123 456 789", "DE", "123456789"},
      {"DEU", "", "123456789", "DE", "123456789"},
      {"DEU", "DE123456789", "", "DE", "123456789"},
      {"AUT", "", "ATU12345678", "AT", "U12345678"},
      {"ESP", "", "ESX1234567R", "ES", "X1234567R"},
      {"CHE", "", "CHE123456789", "CH", "CHE123456789"},
      {"CHE", "", "CHE123456789MWST", "CH", "CHE123456789MWST"},
      {"CHE", "CH123456789", "", "CH", "CHE123456789"},  // a Swiss id is its UID whatever its prefix
      {"GBR", "", "GB123456789", "GB", "123456789"},
      {"GBR", "", "123456789", "GB", "123456789"},
      {"USA", "", "123456789", "US", "123456789"},
      {"USA", "", "US123456789", "US", "123456789"},
      // Punctuation goes before the checks; Greece's VAT prefix is "EL",
      // its ISO code "GR" is taken off as well.
      {"CHE", "", "CHE-123.456.789", "CH", "CHE123456789"},  // the field holds 16 characters
      {"USA", "", "12-3456789", "US", "123456789"},
      {"GRC", "", "EL123456789", "GR", "123456789"},
      {"GRC", "", "el 094.259.216", "GR", "094259216"},
      {"GRC", "", "GR123456789", "GR", "123456789"},  // the ISO code typed for "EL"
      {"GRC", "gr094259216", "", "GR", "094259216"},
      {"FRA", "", "FR 12-345678901", "FR", "12345678901"},
  };
  for (const Caso& c : casi) {
    // Only the collected copy changes from row to row; the stored customer stays the German one
    // the invoice was made for.
    DatiFatturaXML d = raccolte[0];
    d.cliente.SetNazione(c.nazione);
    d.cliente.SetPartitaIVA(c.partitaIVA);
    d.cliente.SetPartitaIVAEstera(c.estera);
    // The base customer has a foreign address. As an Italian one it needs a real postcode and
    // province, or the invoice would be refused before its VAT id could be checked.
    if (std::string(c.nazione) == "ITA") d.cliente.SetCAP("47121"), d.cliente.SetProvincia("FC");
    const std::string xml = Scrivi(d);
    // Country and code are matched as one piece, with the writer's own indentation, so the right
    // code beside a wrong country does not pass.
    EXPECT_TRUE(
        Contiene(xml, win::Format("<IdPaese>%s</IdPaese>\n\t\t\t\t\t<IdCodice>%s</IdCodice>", c.paese, c.codice)))
        << c.nazione << " " << c.partitaIVA << c.estera << "\n"
        << xml;
  }
}

// The causal's document number is a text, whatever its digits; its date a
// real one. Both pass the schema and the content rules.
TEST_F(FatturaElettronicaTest, CausalNumberIsWrittenAsTextAndItsDateAsADate) {
  Immediata();
  DatiFatturaXML d = Raccogli()[0];
  // A reference into d, so each change below reaches the next Scrivi(d). It stays valid only while
  // no line is added to or removed from d.righe.
  tag_CIV& c = d.righe[2].causale;
  c.SetXmlTipoDato("INTENTO");
  c.SetXmlNumero("12345678901234567-000001");
  c.SetXmlData("2024-02-29");
  std::string xml = Scrivi(d);
  EXPECT_TRUE(Contiene(xml, "<RiferimentoTesto>12345678901234567-000001</RiferimentoTesto>")) << xml;
  EXPECT_TRUE(Contiene(xml, "<RiferimentoData>2024-02-29</RiferimentoData>"));
  // This string is also the beginning of RiferimentoNumeroLinea, so the check works only on an
  // invoice without delivery-note references, as this one is.
  EXPECT_FALSE(Contiene(xml, "RiferimentoNumero"));
  // Seventeen digits exceed what a double holds exactly: above 2^53 only even integers fit here,
  // and this value would become 12345678901234568. The last assertion looks for that very number.
  c.SetXmlNumero("12345678901234567");
  c.SetXmlTesto("Dich. intento");
  xml = Scrivi(d);
  // With both a text and a number set, the text comes first and a blank separates them in a single
  // element.
  EXPECT_TRUE(Contiene(xml, "<RiferimentoTesto>Dich. intento 12345678901234567</RiferimentoTesto>")) << xml;
  EXPECT_FALSE(Contiene(xml, "12345678901234568"));
}

// A private customer's surname and first name split where the fiscal
// code's letters say; at the first blank when no split matches.
TEST_F(FatturaElettronicaTest, PrivateNameSplitsWhereTheFiscalCodeSays) {
  tag_FDV pr = Documento(D(5, 3, 2024), kPrivato, "RD");
  Salva(&pr, Riga(1, 80, 22));
  const DatiFatturaXML base = Raccogli()[0];
  // The first three letters of cf stand for the surname and the next three for the name. For "De
  // Luca Maria", DLC fits "De Luca" and MRA fits "Maria", whereas cutting at the first blank would
  // give "De". In "D'Àngelo" the apostrophe is skipped and the accented letter counts as a vowel,
  // which leaves DNG.
  struct Caso {
    const char* nome;
    const char* cf;
    const char* cognome;
    const char* nomeProprio;
  } casi[] = {
      {"De Luca Maria", "DLCMRA85T41F205E", "De Luca", "Maria"},
      {"Rossi Mario", "RSSMRA80A01H501U", "Rossi", "Mario"},
      {"Rossi Mario Luigi", "RSSMRA80A01H501U", "Rossi", "Mario Luigi"},
      {"D'Àngelo Gian Maria", "DNGGMR80A01H501Z", "D'Àngelo", "Gian Maria"},
      {"Verdi Anna", "RSSMRA80A01H501U", "Verdi", "Anna"},  // no match: the first blank
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    DatiFatturaXML d = base;
    // The table is written in UTF-8 while the records hold Windows-1252, so the name is converted
    // before it is stored in the field.
    d.cliente.SetRagioneSociale(win::Utf8ToCp1252(c.nome));
    std::string cf = c.cf;
    // A final Z marks a code whose check letter has still to be worked out; the other rows already
    // carry theirs.
    if (cf.back() == 'Z') {  // the check letter computed here
      // Values for the 1st, 3rd, 5th and further odd characters of the code. A digit uses the same
      // entry as the letter of equal rank, 0 with A and 9 with J, so 26 entries serve both.
      static const int dispari[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                      20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
      int somma = 0;
      for (size_t i = 0; i < 15; ++i) {
        const int v = std::isdigit(static_cast<unsigned char>(cf[i])) ? cf[i] - '0' : cf[i] - 'A';
        // i starts from 0, so even values of i are the odd positions and go through the table,
        // while the others add their plain rank.
        somma += i % 2 ? v : dispari[v];
      }
      // The remainder of the sum selects the letter. For DNGGMR80A01H501 the sum is 116, and 116 %
      // 26 = 12 gives M, which replaces the Z.
      cf[15] = static_cast<char>('A' + somma % 26);
    }
    d.cliente.SetCodiceFiscale(cf);
    const std::string xml = Scrivi(d);
    EXPECT_TRUE(Contiene(xml, std::string("<Cognome>") + c.cognome + "</Cognome>")) << xml;
    EXPECT_TRUE(Contiene(xml, std::string("<Nome>") + c.nomeProprio + "</Nome>")) << xml;
  }
}

TEST_F(FatturaElettronicaTest, MoreThanThirtyDueDatesAreAllWritten) {
  tag_FDV f = Documento(D(10, 1, 2024), kDitta, "RD");
  Salva(&f, Riga(1, 31, 0, "E10"));
  // The due dates made when the invoice was saved are removed first, so the 31 written below are
  // the only ones to be collected.
  ASSERT_EQ(fdv.DelScadenzeCliente(&f), 1);
  for (int i = 0; i < 31; ++i) {
    tag_SCL s;
    // Dates count in seconds, hence 86400 for a day. The last one is 1 February plus 30 days: 2024
    // is a leap year, so it falls on 2 March, the date asserted at the end.
    s.SetDataScadenza(D(1, 2, 2024) + i * 86400.0);
    s.SetCliente(kDitta);
    // Customer, invoice date and invoice number together link the due date to its invoice; all
    // three must match the header saved above.
    s.SetDataFattura(f.Data());
    s.SetNumeroFattura(f.Numero());
    // 31 instalments of 1 make up the invoice total of 31, which bears no VAT.
    s.SetImponibile(1);
    s.SetImponibileFattura(31);
    s.SetTotaleFattura(31);
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s), 1);
  }
  const std::vector<DatiFatturaXML> r = Raccogli();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].scadenze.size(), 31u);
  const std::string xml = Scrivi(r[0]);
  EXPECT_EQ(Conta(xml, "<DettaglioPagamento>"), 31);
  EXPECT_TRUE(Contiene(xml, "<DataScadenzaPagamento>2024-03-02</DataScadenzaPagamento>"));
}

TEST_F(FatturaElettronicaTest, CollectionReadsTextsAndLeavesTheDataFilesAlone) {
  tag_TXT t;
  t.SetCodice("CONDIZ");
  // The two pieces are adjacent, 40 characters from 16 and 40 from 56, and each must become a
  // description line of its own.
  t.SetText(16, 40, Cp("Merce resa franco Città"));
  t.SetText(56, 40, "Pagamento anticipato");
  t.SetDocumenti(0x08);
  ASSERT_EQ(gCommonRecord.PutRecordTesto(&t), 1);
  tag_FDV f = Documento(D(12, 1, 2024), kSenzaNote, "RD");
  tag_DFV r = Riga(1, 10, 22);
  // The line break inside the additional description must split it into two further lines, placed
  // right after the line they belong to.
  r.SetDesAgg("prima riga\nseconda riga");
  Salva(&f, r);
  // A description made of @ and a code stands for the stored text. It is typed in lower case and
  // must still find CONDIZ.
  Salva(&f, Testo("@condiz"));
  // An invoice of another customer, there to show that the filter leaves it out.
  tag_FDV altra = Documento(D(13, 1, 2024), kDitta, "RD");
  Salva(&altra, Riga(1, 5, 22));

  FiltroFatture flt;
  flt.cliente = kSenzaNote;
  const std::vector<DatiFatturaXML> raccolte = Raccogli(flt);
  ASSERT_EQ(raccolte.size(), 1u);
  std::vector<std::string> descrizioni;
  for (const RigaRaccolta& x : raccolte[0].righe) descrizioni.push_back(win::Cp1252ToUtf8(x.riga.Descrizione()));
  EXPECT_EQ(descrizioni, (std::vector<std::string>{"Caffè in grani", "prima riga", "seconda riga",
                                                   "Merce resa franco Città", "Pagamento anticipato"}));
  // A customer without notes gets no notes record from the collection.
  tag_NPC n;
  n.SetNumeroAnagrafica(kSenzaNote);
  // 0 means that no record was found: collecting must not create the missing notes as a side
  // effect.
  EXPECT_EQ(gCommonRecord.CheckRecordNoteAnagrafica(&n), 0);
  EXPECT_FALSE(Scrivi(raccolte[0]).empty());
}

TEST_F(FatturaElettronicaTest, ALineReadErrorRefusesOnlyThatInvoice) {
  Immediata();
  // Closing only the line file lets the header be read while every read of its lines fails.
  ASSERT_EQ(gBtFile.CloseFile(&gPB[PB_DFV], BtSilenzio::Tace), 0);
  EsitoRaccolta e = RaccogliFatture({}, false, [] { return true; });
  // Reopened before any assertion on the result, because a failed ASSERT leaves the test at once
  // and the file would stay closed.
  ASSERT_EQ(gBtFile.OpenFile(&gPB[PB_DFV], 0, nullptr, BtSilenzio::Tace), 0);
  // The invoice is still returned, with its error inside, so the user can be told which one could
  // not be read instead of finding it absent.
  ASSERT_EQ(e.fatture.size(), 1u);
  EXPECT_FALSE(e.fatture[0].errore.empty());
  orv::exchange::FatturaElettronica f;
  DestinoAvvisi avvisi;
  EXPECT_FALSE(orv::exchange::CostruisciFattura(e.fatture[0], orv::exchange::ContestoAzienda(), &f, avvisi));
  const std::string motivo = TestoAvvisi(avvisi);
  EXPECT_NE(motivo.find("lettura delle righe"), std::string::npos) << motivo;
  box_.Clear();
}

TEST_F(FatturaElettronicaTest, NumbersKeepTheDecimalPointUnderTheItalianLocale) {
  Immediata();
  // Collected before the locale changes, so only the writing runs under the Italian one.
  const std::vector<DatiFatturaXML> r = Raccogli();
  ASSERT_EQ(r.size(), 1u);
  const char* prima = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, since a later setlocale may overwrite the text the returned pointer refers to.
  const std::string salvata = prima ? prima : "C";
  bool italiano = false;
  for (const char* nome : {"it_IT.UTF-8", "it_IT.utf8", "it_IT"})
    if (!italiano && std::setlocale(LC_NUMERIC, nome)) italiano = true;
  // Skipping here leaves nothing to restore: a failed setlocale does not change the locale.
  if (!italiano) GTEST_SKIP() << "locale it_IT assente";
  const std::string xml = Scrivi(r[0]);
  // Restored before the checks, so the Italian locale does not reach beyond the single call it is
  // meant for.
  std::setlocale(LC_NUMERIC, salvata.c_str());
  EXPECT_TRUE(Contiene(xml, "<AliquotaIVA>22.00</AliquotaIVA>"));
  EXPECT_TRUE(Contiene(xml, "<Quantita>3.000000</Quantita>"));
  EXPECT_FALSE(Contiene(xml, ",00<"));
}

TEST(FatturaElettronicaHelpers, IbanNaturaNazioniAndDecimals) {
  EXPECT_EQ(orv::exchange::IbanValido(" it60 x054 2811 1010 0000 0123 456 "), kIban);
  // The length is right but the last digit is 7 instead of 6, so the check digits no longer agree;
  // the next one is two characters short of the 27 of an Italian IBAN.
  EXPECT_EQ(orv::exchange::IbanValido("IT60X0542811101000000123457"), "");
  EXPECT_EQ(orv::exchange::IbanValido("IT60X05428111010000001234"), "");
  for (const char* n : {"N1", "N2.1", "N2.2", "N3.5", "N6.9", "N7"}) EXPECT_TRUE(orv::exchange::NaturaAmmessa(n)) << n;
  // N2, N3 and N6 need a subcode, N2.3 does not exist, and the comparison respects case.
  for (const char* n : {"N2", "N3", "N6", "N2.3", "", "n2.2"}) EXPECT_FALSE(orv::exchange::NaturaAmmessa(n)) << n;
  EXPECT_EQ(orv::exchange::PaeseIso("ITA"), "IT");
  // A blank country counts as Italy, while an unknown code gives an empty text that the builder
  // can refuse.
  EXPECT_EQ(orv::exchange::PaeseIso("   "), "IT");
  EXPECT_EQ(orv::exchange::PaeseIso("deu"), "DE");
  EXPECT_EQ(orv::exchange::PaeseIso("FR"), "FR");
  EXPECT_EQ(orv::exchange::PaeseIso("XYZ"), "");
  // 1.005 and 2.675 are stored slightly below their written value, so simple rounding would give
  // 1.00 and 2.67. Halves must go away from zero, for negative amounts too.
  EXPECT_EQ(orv::exchange::Decimale(orv::exchange::Centesimi(1.005), 2), "1.01");
  EXPECT_EQ(orv::exchange::Decimale(orv::exchange::Centesimi(-2.675), 2), "-2.68");
  // Negative zero would otherwise print with a minus sign.
  EXPECT_EQ(orv::exchange::Decimale(-0.0, 2), "0.00");
  EXPECT_EQ(orv::exchange::Decimale(1234567.5, 6), "1234567.500000");
  // The control character and the unassigned \x81 are dropped, curly quotes become straight, the
  // ellipsis becomes three dots and trailing blanks go; the accented letter comes out in UTF-8.
  // The literal is split because A, B and C are hex digits and would be absorbed by the escape
  // before them.
  EXPECT_EQ(orv::exchange::TestoLatino("\x01"
                                       "A\x81"
                                       "B\x93"
                                       "C\x94\x85 \xe0  "),
            "AB\"C\"... \xc3\xa0");
  EXPECT_EQ(orv::exchange::TestoAscii("Citt\xe0 \x80"), "Citta EUR");
}

}  // namespace
}  // namespace fattura_elettronica
