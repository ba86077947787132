// The print and the e-invoice of one sales invoice read it through one
// loader: the same lines in the same order with the same texts, the same
// VAT groups and the same due dates, to the cent.
#include <algorithm>
#include <sstream>

#include "FatturaElettronicaFixture.h"
#include "LetturaFattura.h"
#include "MessageBox.h"
#include "PagineFattura.h"
#include "TestoAvvisi.h"

namespace fe_test {
namespace {

class VistaFatturaTest : public FatturaElettronicaFixture {};

void AggiungiParole(const std::string& testo, std::vector<std::string>* parole) {
  std::istringstream in(testo);
  for (std::string p; in >> p;) parole->push_back(p);
}

// A text longer than a line's description, over its description and its
// additional description, cut where the invoice edit cuts it.
const std::string kTestoLungo =
    "Caffè arabica tostato a legna nella torrefazione di Città di Castello, confezione da un chilo con valvola, "
    "prezzo di listino 12,50 € al chilo, consegna in cartoni da dodici pezzi su bancale con etichetta "
    "personalizzata e scadenza a diciotto mesi dalla tostatura indicata sul fondo.";

TEST_F(VistaFatturaTest, ThePrintAndTheEInvoiceOfASplitPaymentInvoiceAgree) {
  const std::string lungo = Cp(kTestoLungo);
  ASSERT_GT(lungo.size(), static_cast<size_t>(kLarghezzaTestoRiga));
  tag_FDV f = Documento(D(3, 3, 2024), kPA, "BB 3060", FDV_PA);
  Salva(&f, Riga(2, 12.5, 22, "", "Caffè in grani"));
  tag_DFV r = Riga(3, 41.33, 10);
  r.SetDescrizione(lungo.substr(0, kLarghezzaTestoRiga));
  r.SetDesAgg(lungo.substr(kLarghezzaTestoRiga));
  Salva(&f, r);
  Salva(&f, Testo("Consegna a Città della Pieve"));
  Salva(&f, Riga(1, 7.99, 22, "", "Tazzine €"));

  // The e-invoice: collected, built, written and checked against the schema.
  const std::vector<DatiFatturaXML> raccolte = Raccogli();
  ASSERT_EQ(raccolte.size(), 1u);
  const DatiFatturaXML& d = raccolte[0];
  const std::string xml = Scrivi(d);
  ASSERT_FALSE(xml.empty());
  EXPECT_NE(xml.find("<Descrizione>Caffè in grani</Descrizione>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("Città di Castello"), std::string::npos) << xml;
  EXPECT_NE(xml.find("12,50 EUR al chilo"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<EsigibilitaIVA>S</EsigibilitaIVA>"), std::string::npos) << xml;
  orv::exchange::FatturaElettronica fe;
  DestinoAvvisi avvisi;
  ASSERT_TRUE(orv::exchange::CostruisciFattura(d, orv::exchange::ContestoAzienda(), &fe, avvisi))
      << TestoAvvisi(avvisi);

  // The print's pages of the same invoice.
  tag_FDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letta, f.Data(), f.Numero()), 1);
  orv::invoicing::RecordStampa rec;
  orv::invoicing::LeggiRecordStampa(letta, &rec);
  std::vector<tag_PagFDV> pagine(1);
  orv::invoicing::PagineFattura stampa(&pagine, 6, 0, 0);
  ASSERT_TRUE(stampa.Carica(rec));
  ASSERT_GE(pagine.size(), 2u);  // the long text runs onto a second page

  // The texts, word by word: the print's rows of 40 characters and the
  // e-invoice's lines and rows of 180 hold the same words in one order.
  std::vector<std::string> parolePrint, paroleXml;
  for (const tag_PagFDV& p : pagine)
    for (const tag_DFV& riga : p.Dettagli) AggiungiParole(riga.Descrizione(), &parolePrint);
  for (const RigaRaccolta& riga : d.righe) AggiungiParole(riga.riga.Descrizione(), &paroleXml);
  EXPECT_EQ(parolePrint, paroleXml);
  EXPECT_EQ(std::count(paroleXml.begin(), paroleXml.end(), Cp("€")), 2);
  for (const tag_PagFDV& p : pagine)
    for (const tag_DFV& riga : p.Dettagli) EXPECT_LE(riga.Descrizione().size(), 40u);
  size_t lineePrezzate = 0;
  for (const orv::exchange::Linea& l : fe.linee) lineePrezzate += l.conQuantita ? 1 : 0;
  EXPECT_EQ(lineePrezzate, 3u);

  // The VAT groups, to the cent.
  const tag_PagFDV& ultima = pagine.back();
  ASSERT_EQ(ultima.bUltima, 1);
  std::vector<std::tuple<double, double, double>> gruppiPrint, gruppiXml;
  for (const auto& g : ultima.RiepIVA.Gruppi)
    if (g.dImponibile != 0)
      gruppiPrint.emplace_back(g.dAliquota, orv::exchange::Centesimi(g.dImponibile), orv::exchange::Centesimi(g.dIVA));
  for (const orv::exchange::Riepilogo& g : fe.riepiloghi)
    gruppiXml.emplace_back(g.aliquota, orv::exchange::Centesimi(g.imponibile), orv::exchange::Centesimi(g.imposta));
  std::sort(gruppiPrint.begin(), gruppiPrint.end());
  std::sort(gruppiXml.begin(), gruppiXml.end());
  EXPECT_EQ(gruppiPrint, gruppiXml);
  ASSERT_EQ(gruppiXml.size(), 2u);

  // The due dates: the split-payment VAT is in neither.
  std::vector<std::pair<double, double>> scadenzePrint, scadenzeXml;
  for (int i = 0; i < kScadenzePagina && ultima.dScadenze[i] != 0; ++i)
    scadenzePrint.emplace_back(ultima.dScadenze[i], orv::exchange::Centesimi(ultima.dImpScadenze[i]));
  for (const orv::exchange::Pagamento& p : fe.pagamenti) scadenzeXml.emplace_back(p.scadenza, p.importo);
  EXPECT_EQ(scadenzePrint, scadenzeXml);
  ASSERT_EQ(scadenzeXml.size(), 2u);
  double pagato = 0;
  for (const auto& s : scadenzeXml) pagato += s.second;
  EXPECT_NEAR(pagato, orv::exchange::Centesimi(std::fabs(letta.Totale() - letta.IVA())), 0.005);
}

// Both read the lines and the due dates of the invoice whole, in order.
TEST_F(VistaFatturaTest, TheLoaderReadsLinesFromOneAndDueDatesOfTheInvoiceOnly) {
  tag_FDV f = Documento(D(4, 3, 2024), kDitta, "BB 3060");
  Salva(&f, Riga(1, 100, 22));
  Salva(&f, Riga(2, 30, 22, "", "Città"));
  tag_FDV altra = Documento(D(4, 3, 2024), kDitta, "RD");
  Salva(&altra, Riga(1, 5, 22));
  tag_FDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letta, f.Data(), f.Numero()), 1);
  const FatturaLetta l = LeggiFattura(letta);
  EXPECT_TRUE(l.Letta());
  ASSERT_EQ(l.righe.size(), 2u);
  EXPECT_EQ(l.righe[0].Riga(), 1);
  EXPECT_EQ(win::Cp1252ToUtf8(l.righe[1].Descrizione()), "Città");
  ASSERT_EQ(l.scadenze.size(), 2u);
  EXPECT_LT(l.scadenze[0].DataScadenza(), l.scadenze[1].DataScadenza());
  for (const tag_SCL& s : l.scadenze) EXPECT_EQ(s.NumeroFattura(), f.Numero());
}

// A read the print could not finish is said once, with the loader's own
// text of where it failed, and the print stops.
TEST_F(VistaFatturaTest, APrintThatCannotReadTheInvoiceSaysTheLoadersFailedRead) {
  tag_FDV f = Documento(D(5, 3, 2024), kDitta, "BB 3060");
  Salva(&f, Riga(1, 100, 22, "", "Caffè"));
  tag_FDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordFatturaDiVendita(&letta, f.Data(), f.Numero()), 1);
  orv::invoicing::RecordStampa rec;
  orv::invoicing::LeggiRecordStampa(letta, &rec);
  // The due dates' file first, then the lines' too.
  struct Caso {
    int pb;
    const char* testo;
  };
  const Caso casi[] = {
      {PB_SCL, "Operazione 8 - BtGetGreater\nErrore 3 - Il file non è aperto\nGetDet Sca"},
      {PB_DFV, "Operazione 8 - BtGetGreater\nErrore 3 - Il file non è aperto\nGetDet Prn DFV"},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.testo);
    ASSERT_EQ(gBtFile.CloseFile(&gPB[c.pb], BtSilenzio::Tace), 0);
    box_.Clear();
    box_.Answer(win::IDOK);
    std::vector<tag_PagFDV> pagine(1);
    orv::invoicing::PagineFattura stampa(&pagine, 6, 0, 0);
    EXPECT_FALSE(stampa.Carica(rec));
    ASSERT_EQ(box_.shown.size(), 1u) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(box_.shown[0].text, c.testo);
    EXPECT_EQ(box_.shown[0].type, win::MB_OK | win::MB_ICONSTOP);
  }
}

}  // namespace
}  // namespace fe_test
