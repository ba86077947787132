// The scans of the general journal and of the account statement on real
// data files: journal lines paired only within one movement (an odd row
// keeps a line of its own), their order and numbering; the statement's
// rows of one account with the running balance, the VAT rows only for the
// VAT accounts, the causal filter and a contra account missing from the
// names file; the extended list of a range of accounts and its XML
// report, read back by xmllint and transformed by its shipped stylesheet;
// the movement print's movements by kind, every row of an odd movement,
// and its report with its period; the invoice check's rows and its pages
// breaking between invoice blocks.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <atomic>

#include "ContabilitaFixture.h"
#include "RegistrazioniContabili.h"
#include "StampeContabili.h"
#include "XmlDocument.h"

using namespace contabilita_test;
using namespace orv::accounting;

namespace {

class StampeContabiliTest : public ContabilitaFixture {
 protected:
  void SetUp() override {
    ContabilitaFixture::SetUp();
    if (HasFatalFailure()) return;
    for (auto [codice, des] : {std::pair{"GIRO", "Giroconto Città"}, std::pair{"FR", "Fattura ricevuta"}}) {
      tag_CCO c;
      c.SetCodice(codice);
      c.SetDescrizione(win::Utf8ToCp1252(des));
      ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&c), 1);
    }
  }
  // A row of a hand-made movement.
  static tag_MovCon Riga(double data, char da, int32_t conto, int32_t contro, double importo) {
    tag_MovCon r = Modello(0, data);
    r.SetCausale("GIRO");
    r.SetDareAvere(da);
    r.SetConto(conto);
    r.SetContropartita(contro);
    if (da == 'D')
      r.SetImportoDare(importo);
    else
      r.SetImportoAvere(importo);
    return r;
  }
  void Memorizza(CMovConArray righe) {
    ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Nessuno, RiferimentiIva::Mantieni, Transazione::Propria,
                                       NumeroMovimento::Nuovo),
              1);
  }
  void Giroconto(double data, int32_t dare, int32_t avere, double importo) {
    tag_MovCon t = Modello(0, data);
    t.SetCausale("GIRO");
    tag_MCon p;
    p.SetContoDare(dare);
    p.SetContoAvere(avere);
    p.SetImportoDare(importo);
    p.SetImportoAvere(importo);
    CMovConArray righe;
    cc.GeneraRigheNormale(&t, {p}, righe);
    Memorizza(righe);
  }
  void Acquisto(double data) {
    tag_MovCon t = Modello(MCO_FATTURA_RICEVUTA, data);
    t.SetCausale("FR");
    tag_TotFat totali;
    totali.SetCliFor(kFornitore);
    CMovConArray righe;
    DestinoAvvisi detti;
    ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_RICEVUTA, parametri,
                           {Linea(kCosti, "22", 22, 100, 22), tag_CPar()}, nullptr, righe, &totali, detti),
              Esito::Ok);
    detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  }
  // Movements 1 (three rows, the first with the contra account
  // kSenzaMastro), 2 (one pair) and 3 (a purchase invoice, reference 1)
  // on 5 March; movement 4 on 6 March.
  void Anno() {
    const double d = Data(5, 3, 2024);
    Memorizza({Riga(d, 'D', kCassa, kSenzaMastro, 100), Riga(d, 'A', kRicavi22, kCassa, 60),
               Riga(d, 'A', kRicavi10, kCassa, 40)});
    Giroconto(d, kCassa, kRicavi22, 10);
    Acquisto(d);
    Giroconto(Data(6, 3, 2024), kCosti, kCassa, 30);
  }
  std::vector<RigaGiornale> Giornale(double da, double a, int32_t ultima = 0) {
    std::vector<RigaGiornale> righe;
    std::atomic<int> running{1};
    DestinoAvvisi avvisi;
    EXPECT_TRUE(ScansioneGiornale(
        da, a, running, [&](const RigaGiornale& r) { righe.push_back(r); }, avvisi));
    EXPECT_TRUE(avvisi.Avvisi().empty());
    OrdinaGiornale(righe, ultima);
    return righe;
  }
};

TEST_F(StampeContabiliTest, JournalPairsRowsWithinOneMovementAndKeepsAnOddRow) {
  Anno();
  const auto righe = Giornale(Data(5, 3, 2024), Data(5, 3, 2024), 120);
  const auto acquisto = Righe(3);
  ASSERT_EQ(righe.size(), acquisto.size() / 2 + 3);
  // The invoice (reference 1) comes before the movements without one.
  EXPECT_EQ(righe[0].riga, 121);
  EXPECT_EQ(righe[0].movimento.Numero(), 3);
  EXPECT_EQ(righe[0].causale, "Fattura ricevuta");
  const size_t m1 = acquisto.size() / 2;
  const RigaGiornale &coppia = righe[m1], &sola = righe[m1 + 1], &giro = righe[m1 + 2];
  EXPECT_EQ(coppia.movimento.Numero(), 1);
  EXPECT_EQ(coppia.movimento.Riferimento(), 9999);
  EXPECT_EQ(coppia.causale, win::Utf8ToCp1252("Giroconto Città"));
  EXPECT_EQ(std::make_pair(coppia.contoDare, coppia.contoAvere), std::make_pair(kCassa, kRicavi22));
  EXPECT_EQ(coppia.nomeDare, "Cassa");
  // The odd last row has a line of its own, within its movement.
  EXPECT_EQ(sola.movimento.Numero(), 1);
  EXPECT_EQ(sola.movimento.Riga(), 3);
  EXPECT_EQ(std::make_pair(sola.contoDare, sola.contoAvere), std::make_pair(0, kRicavi10));
  EXPECT_DOUBLE_EQ(sola.avere, 40.0);
  // The next movement is paired with itself, not with that row.
  EXPECT_EQ(giro.movimento.Numero(), 2);
  EXPECT_EQ(giro.movimento.Riga(), 1);
  EXPECT_EQ(std::make_pair(giro.contoDare, giro.contoAvere), std::make_pair(kCassa, kRicavi22));
  EXPECT_EQ(giro.riga, static_cast<int32_t>(120 + righe.size()));
  // A purchases VAT row counts no Avere.
  for (const auto& r : righe)
    if (r.movimento.TipoMovimento() == MCO_IVA_ACQUISTI) {
      EXPECT_EQ(r.avere, 0.0);
    }
  // The range ends with its last day.
  EXPECT_EQ(Giornale(Data(5, 3, 2024), Data(6, 3, 2024)).size(), righe.size() + 1);
  EXPECT_TRUE(Giornale(Data(7, 3, 2024), Data(31, 3, 2024)).empty());
  // A stopped scan is not complete.
  std::atomic<int> fermo{0};
  DestinoAvvisi avvisi;
  EXPECT_FALSE(ScansioneGiornale(
      Data(1, 3, 2024), Data(31, 3, 2024), fermo, [](const RigaGiornale&) {}, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());  // stopping is no error
  EXPECT_DATA_SOUND();
}

// The VAT rows of the collection fee (excluded from the base) and of an
// exempt sale carry no VAT: they make no journal line, while the fee's own
// line on the fees account keeps its amount.
TEST_F(StampeContabiliTest, JournalHasNoLineWithoutAnAmount) {
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(5, 3, 2024));
  cc.GetNextRiferimento(&t);
  tag_CPar esente = Linea(kRicavi10, "N4", 0, 50, 0);
  esente.SetEsenzione(4);
  CCParArray linee = {Linea(kRicavi22, "22", 22, 1917, 421.74), esente, tag_CPar()};
  CTipIVAArray riepilogo;
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  cc.CalcRiepilogoIVA(linee, riepilogo, &totali);
  cc.AggiungiSpeseIncasso(8, kCassa, "1", linee, riepilogo, &totali);
  CMovConArray righe;
  ASSERT_EQ(cc.GeneraRigheFattura(&t, &parametri, linee, riepilogo, righe, &totali), 1);
  ASSERT_EQ(cc.PutMovimentoContabile(righe, RegistroIva::Vendite, RiferimentiIva::NuoviSilenzio, Transazione::Propria,
                                     NumeroMovimento::Nuovo),
            1);
  const auto giornale = Giornale(Data(5, 3, 2024), Data(5, 3, 2024));
  ASSERT_FALSE(giornale.empty());
  bool spese = false;
  for (const RigaGiornale& r : giornale) {
    EXPECT_TRUE(r.dare != 0 || r.avere != 0) << "riga " << r.movimento.Riga();
    spese = spese || (r.contoAvere == kCassa && r.avere == 8);
  }
  EXPECT_TRUE(spese) << "the fee's line on its account";
  EXPECT_EQ(giornale.back().riga, static_cast<int32_t>(giornale.size())) << "numbered without gaps";
  EXPECT_DATA_SOUND();
}

TEST_F(StampeContabiliTest, StatementOfOneAccountWithItsRunningBalance) {
  Anno();
  SelezioneEstratto sel;
  sel.conto = kCassa;
  sel.daData = Data(1, 1, 2024);
  sel.aData = Data(31, 12, 2024);
  auto esegui = [](const SelezioneEstratto& s) {
    std::vector<RigaEstratto> righe;
    std::atomic<int> running{1};
    int letture = 0;
    EXPECT_TRUE(ScansioneEstratto(s, running, &righe, [&] { ++letture; }));
    EXPECT_GT(letture, 0);
    return righe;
  };
  EXPECT_DATA_SOUND();
  // A contra account gone from the names file.
  tag_RecAna via;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&via, 0, kSenzaMastro), 1);
  ASSERT_EQ(gCommonRecord.DelRecordAnagrafica(&via), 1);
  auto righe = esegui(sel);
  ASSERT_EQ(righe.size(), 3u);
  const TotaliEstratto t = CalcolaSaldi(righe);
  EXPECT_DOUBLE_EQ(righe[0].saldo, 100.0);
  EXPECT_DOUBLE_EQ(righe[1].saldo, 110.0);
  EXPECT_DOUBLE_EQ(righe[2].saldo, 80.0);
  EXPECT_DOUBLE_EQ(t.dare, 110.0);
  EXPECT_DOUBLE_EQ(t.avere, 30.0);
  // The contra account missing from the names file: blank, and the run went on.
  EXPECT_EQ(righe[0].movimento.Contropartita(), kSenzaMastro);
  EXPECT_EQ(righe[0].contropartita.Numero(), 0);
  EXPECT_EQ(righe[1].contropartita.Numero(), kRicavi22);
  EXPECT_EQ(righe[0].causale.Codice(), "GIRO");
  // One day only; the causal filter.
  sel.aData = Data(5, 3, 2024);
  EXPECT_EQ(esegui(sel).size(), 2u);
  sel.causale = std::string("FR") + std::string(10, '\0');
  EXPECT_TRUE(esegui(sel).empty());
  // VAT rows only on the VAT accounts.
  SelezioneEstratto iva = sel;
  iva.causale.clear();
  iva.conto = kIVAAcquisti;
  EXPECT_TRUE(esegui(iva).empty());
  iva.contoIVA = true;
  EXPECT_EQ(esegui(iva).size(), 1u);
}

TEST_F(StampeContabiliTest, PagesAndReferenceTexts) {
  EXPECT_EQ(PagineGiornale(70, false), 1);
  EXPECT_EQ(PagineGiornale(71, false), 2);
  EXPECT_EQ(PagineGiornale(35, true), 1);
  EXPECT_EQ(PagineGiornale(36, true), 2);
  EXPECT_EQ(PagineEstratto(40), 1);
  EXPECT_EQ(PagineEstratto(41), 2);
  const struct {
    int16_t rif, vendite, acquisti;
    const char* testo;
  } casi[] = {{12, 12, 0, "12"}, {12, 7, 0, "12 (7)"}, {12, 0, 5, "12 (5)"}, {12, 0, 0, " 12"}, {0, 0, 0, ""}};
  for (const auto& c : casi) {
    tag_MovCon m;
    m.SetRiferimento(c.rif);
    m.SetRiferimentoVendite(c.vendite);
    m.SetRiferimentoAcquisti(c.acquisti);
    EXPECT_EQ(TestoRiferimento(m), c.testo) << c.rif << "/" << c.vendite << "/" << c.acquisti;
  }
}

// The text of an XPath expression over a file, by xmllint.
std::string XPath(const std::string& file, const std::string& expr) {
  QProcess p;
  p.start("xmllint", {"--xpath", QString::fromStdString(expr), QString::fromStdString(file)});
  p.waitForFinished();
  std::string out = p.readAllStandardOutput().toStdString();
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TEST_F(StampeContabiliTest, ExtendedListOfARangeOfAccountsAndItsReport) {
  Anno();
  Conto(650, kMastroCassa, ANA_CONTO, 0, "banca Città");
  // A description with a control byte and an accented letter.
  tag_MovCon t = Modello(0, Data(8, 3, 2024));
  t.SetCausale("GIRO");
  tag_MCon p;
  p.SetContoDare(650);
  p.SetContoAvere(kCassa);
  p.SetImportoDare(5);
  p.SetImportoAvere(5);
  p.SetDescrizione(win::Utf8ToCp1252("Caffè\x01 bar"));
  CMovConArray righe;
  cc.GeneraRigheNormale(&t, {p}, righe);
  Memorizza(righe);
  auto leggi = [](int32_t numero) {
    tag_RecAna a;
    EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, numero), 1);
    return a;
  };
  auto numeri = [](const std::vector<ContoElenco>& conti) {
    std::vector<int32_t> out;
    for (const auto& c : conti) out.push_back(c.conto.Numero());
    return out;
  };
  SelezioneElencoEsteso sel;
  sel.daData = Data(1, 1, 2024);
  sel.aData = Data(31, 12, 2024);
  sel.dal = leggi(kCassa);
  sel.al = leggi(kRicavi22);
  // The ends come in the order's sequence.
  EXPECT_TRUE(OrdinaEstremi(0, &sel.dal, &sel.al));
  EXPECT_EQ(sel.dal.Numero(), kRicavi22);
  auto esegui = [](const SelezioneElencoEsteso& s) {
    std::vector<ContoElenco> conti;
    std::atomic<int> running{1};
    EXPECT_TRUE(ScansioneElencoEsteso(s, running, &conti, nullptr));
    return conti;
  };
  auto conti = esegui(sel);
  // The purchases VAT account has only VAT rows: no account element.
  EXPECT_EQ(numeri(conti), (std::vector<int32_t>{kRicavi22, kRicavi10, kFornitore, kCosti, kCassa}));
  // The balance restarts with every account.
  ASSERT_EQ(conti[1].righe.size(), 1u);
  EXPECT_DOUBLE_EQ(conti[1].righe[0].saldo, -40.0);
  EXPECT_DOUBLE_EQ(conti[4].totali.saldo, 75.0);  // 100 + 10 - 30 - 5
  sel.tipo = 3;                                   // suppliers
  EXPECT_EQ(numeri(esegui(sel)), (std::vector<int32_t>{kFornitore}));
  // No end account: no upper bound.
  sel.tipo = 0;
  sel.dal = leggi(kFornitore);
  sel.al.Clear();
  EXPECT_EQ(numeri(esegui(sel)), (std::vector<int32_t>{kFornitore, kCosti, kCassa, 650}));
  // Descriptions compare as their case-insensitive key orders them.
  sel.ordine = 2;
  sel.dal = leggi(650);
  sel.al = leggi(kCassa);
  EXPECT_FALSE(OrdinaEstremi(2, &sel.dal, &sel.al));
  EXPECT_EQ(numeri(esegui(sel)), (std::vector<int32_t>{650, kCassa}));

  QTemporaryDir dir;
  const std::string file = dir.filePath("ElencoMovimentiContabili.Xml").toStdString();
  ASSERT_EQ(ScriviElencoMovimentiXml(conti, sel.daData, sel.aData, file), 1);
  EXPECT_EQ(XPath(file, "count(/ROOT/Conto)"), "5");
  EXPECT_EQ(XPath(file, "count(/ROOT/Conto[Num='601']/Row)"), "4");
  EXPECT_EQ(XPath(file, "string(/ROOT/Conto[Num='601']/Totali/TotS)"), " 75,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/Conto[Num='202']/Row[1]/ImpS)"), "         -40,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/Periodo)"), "Dal 01/01/2024 al 31/12/2024");
  EXPECT_EQ(XPath(file, "string(/ROOT/Conto[Num='601']/Row[4]/DDes)"), "Caffè bar");
  // The contra account of the first Cassa row.
  EXPECT_EQ(XPath(file, "string(/ROOT/Conto[Num='601']/Row[1]/DAna)"), "Senza mastro");
  CXmlDocument xml, xsl;
  bool ok = false;
  ASSERT_EQ(xml.Load(file, &ok), S_OK);
  ASSERT_TRUE(ok);
  ASSERT_EQ(xsl.Load(ReportStylesheetPath("ElencoMovimentiContabili"), &ok), S_OK);
  ASSERT_TRUE(ok);
  std::string html;
  ASSERT_EQ(xml.TransformNode(xsl, &html), S_OK);
  EXPECT_NE(html.find("Elenco movimenti contabili"), std::string::npos);
  EXPECT_NE(html.find("75,00"), std::string::npos);
  EXPECT_DATA_SOUND();
}

TEST_F(StampeContabiliTest, MovementPrintTakesWholeMovementsOfTheChosenKinds) {
  Anno();
  // A movement whose causal is not in the causals file: among the others.
  tag_MovCon t = Modello(0, Data(6, 3, 2024));
  t.SetCausale("NOPE");
  tag_MCon p;
  p.SetContoDare(kCosti);
  p.SetContoAvere(kCassa);
  p.SetImportoDare(1);
  p.SetImportoAvere(1);
  CMovConArray righe;
  cc.GeneraRigheNormale(&t, {p}, righe);
  Memorizza(righe);
  tag_CCO fr;
  fr.SetCodice("FR");
  ASSERT_EQ(gCommonRecord.CheckRecordCausaleContabile(&fr), 1);
  tag_CCO vecchia = fr;
  fr.SetRegistroIVAAcquisti(1);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleContabile(&fr, &vecchia), 1);
  SelezioneStampaMovimenti sel;
  sel.daNumero = 1;
  sel.aNumero = 5;
  sel.daData = Data(1, 1, 2024);
  sel.aData = Data(31, 12, 2024);
  auto esegui = [](const SelezioneStampaMovimenti& s) {
    std::vector<MovimentoStampa> m;
    std::atomic<int> running{1};
    EXPECT_TRUE(ScansioneStampaMovimenti(s, running, &m, nullptr));
    return m;
  };
  auto numeri = [](const std::vector<MovimentoStampa>& m) {
    std::vector<int32_t> out;
    for (const auto& x : m) out.push_back(x.numero);
    return out;
  };
  auto tutti = esegui(sel);
  EXPECT_EQ(numeri(tutti), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  ASSERT_EQ(tutti[0].righe.size(), 3u);  // the odd row too
  EXPECT_EQ(tutti[0].righe[2].conto.Numero(), kRicavi10);
  sel.altri = false;
  EXPECT_EQ(numeri(esegui(sel)), (std::vector<int32_t>{3}));
  sel.altri = true;
  sel.ricevute = false;
  sel.aData = Data(5, 3, 2024);  // the first row's date decides
  EXPECT_EQ(numeri(esegui(sel)), (std::vector<int32_t>{1, 2}));

  QTemporaryDir dir;
  const std::string file = dir.filePath("StampaMovCon.Xml").toStdString();
  ASSERT_EQ(ScriviStampaMovimentiXml(tutti, Data(1, 1, 2024), Data(31, 12, 2024), true, file), 1);
  EXPECT_EQ(XPath(file, "count(/ROOT/Movimento)"), "5");
  EXPECT_EQ(XPath(file, "count(/ROOT/Movimento[NumMov='1']/Row)"), "3");
  EXPECT_EQ(XPath(file, "string(/ROOT/Movimento[NumMov='1']/Row[3]/ImpA)"), " 40,00");
  EXPECT_EQ(XPath(file, "string(/ROOT/Periodo)"), "Dal 01/01/2024 al 31/12/2024");
  EXPECT_EQ(XPath(file, "string(/ROOT/Parziale)"), kReportParziale);
  CXmlDocument xml, xsl;
  bool ok = false;
  ASSERT_EQ(xml.Load(file, &ok), S_OK);
  ASSERT_EQ(xsl.Load(ReportStylesheetPath("StampaMovCon"), &ok), S_OK);
  ASSERT_TRUE(ok);
  std::string html;
  ASSERT_EQ(xml.TransformNode(xsl, &html), S_OK);
  EXPECT_NE(html.find("Stampa movimenti"), std::string::npos);
  EXPECT_NE(html.find("Dal 01/01/2024 al 31/12/2024"), std::string::npos);
}

TEST_F(StampeContabiliTest, InvoiceCheckRowsAndPagesBreakingBetweenBlocks) {
  Anno();  // movement 3: a purchase
  // A sales invoice whose second line names a VAT causal that does not exist.
  tag_MovCon t = Modello(MCO_FATTURA_EMESSA, Data(7, 3, 2024));
  t.SetCausale("GIRO");
  tag_TotFat totali;
  totali.SetCliFor(kCliente);
  CMovConArray righe;
  DestinoAvvisi detti;
  ASSERT_EQ(SalvaFattura(kInserimento, &t, MCO_FATTURA_EMESSA, parametri,
                         {Linea(kRicavi22, "22", 22, 100, 22), Linea(kRicavi10, "XX", 10, 50, 5), tag_CPar()}, nullptr,
                         righe, &totali, detti),
            Esito::Ok);
  detti.PrendiAvvisi();  // the reference the save gave: not looked at here
  tag_CIV iva;
  iva.SetCodice("22");
  iva.SetDescrizione("Aliquota 22");
  iva.SetAliquota(22);
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&iva), 1);
  SelezioneControllo sel;
  sel.daNumero = 1;
  sel.aNumero = 5;
  sel.daData = Data(1, 1, 2024);
  sel.aData = Data(31, 12, 2024);
  auto esegui = [](const SelezioneControllo& s) {
    std::vector<RigaControllo> r;
    std::atomic<int> running{1};
    EXPECT_TRUE(ScansioneControlloFatture(s, running, &r, nullptr));
    return r;
  };
  const auto tutte = esegui(sel);
  std::vector<std::pair<int32_t, int32_t>> tipi;
  for (const auto& r : tutte) tipi.push_back({r.fattura, r.tipo});
  // In the rows' order: the VAT rows come first in a stored invoice.
  EXPECT_EQ(tipi, (std::vector<std::pair<int32_t, int32_t>>{{1, CTR_IVA_RICEVUTA},
                                                            {1, CTR_RICEVUTA},
                                                            {1, CTR_COSTO},
                                                            {2, CTR_IVA_EMESSA},
                                                            {2, CTR_IVA_EMESSA},
                                                            {2, CTR_EMESSA},
                                                            {2, CTR_RICAVO},
                                                            {2, CTR_RICAVO}}));
  for (const auto& r : tutte) {
    const bool xx = r.riga.CausaleIVA() == "XX";
    EXPECT_EQ(r.causaleMancante, xx);
    if (xx) {
      EXPECT_EQ(r.causale.Descrizione(), "*** ERRORE ***");
    }
  }
  sel.emesse = false;
  const auto ricevute = esegui(sel);
  ASSERT_FALSE(ricevute.empty());
  EXPECT_EQ(ricevute.back().fattura, 1);

  // Pages: five plain invoices a page; a block with many lines grows and
  // takes the room of the others, never split.
  auto fatture = [](std::vector<int> linee) {
    std::vector<RigaControllo> r;
    for (size_t i = 0; i < linee.size(); ++i) {
      RigaControllo m;
      m.fattura = static_cast<int32_t>(i + 1);
      m.tipo = CTR_EMESSA;
      r.push_back(m);
      for (int k = 0; k < linee[i]; ++k) {
        m.tipo = CTR_RICAVO;
        r.push_back(m);
      }
    }
    return r;
  };
  EXPECT_EQ(ImpaginaFatture(fatture({1, 1, 1, 1, 1})), (std::vector<int32_t>{1}));
  EXPECT_EQ(ImpaginaFatture(fatture({1, 1, 1, 1, 1, 1})), (std::vector<int32_t>{1, 6}));
  EXPECT_EQ(AltezzaBloccoFattura(4), 580);
  EXPECT_GT(AltezzaBloccoFattura(6), 580);
  EXPECT_EQ(ImpaginaFatture(fatture({1, 12, 1, 1, 1})), (std::vector<int32_t>{1, 5}));
  EXPECT_DATA_SOUND();
}

}  // namespace
