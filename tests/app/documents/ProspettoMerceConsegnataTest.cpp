// The delivered-goods report on real files: rows per article and transport
// causal from the delivery notes, accompanying invoices added to the first
// row of their article, credit notes and plain invoices never counted, the
// category filter, a zero quantity with no average price, the missing
// customer, the print of 81 rows on two pages with the total after the
// last, and the export with and without prices read back by LibreOffice.
#include <gtest/gtest.h>

#include "DataChecker.h"
#include "PdfCheck.h"
#include "ProspettoMerceConsegnata.h"
#include "ReportList.h"
#include "RiepiloghiFixture.h"
#include "ZEFInput.h"

using namespace riepiloghi_test;

namespace {

class ProspettoMerceConsegnataTest : public RiepiloghiFixture {
 protected:
  static void Selezione(CProspettoMerceConsegnata& d, int32_t cliente, double da = 0, double a = 0, int categoria = 0) {
    CZEFInput::FromItem(&d, CProspettoMerceConsegnata::kNumCliente).SetEditValueLong(cliente);
    CZEFInput::FromItem(&d, CProspettoMerceConsegnata::kDaData).SetEditDate(da);
    CZEFInput::FromItem(&d, CProspettoMerceConsegnata::kAData).SetEditDate(a);
    CZEFInput::FromItem(&d, CProspettoMerceConsegnata::kCategoria).SetEditValueLong(categoria);
  }
};

TEST_F(ProspettoMerceConsegnataTest, NotesByCausalInvoicesOnTheFirstRowAndAZeroQuantity) {
  tag_BDV b1 = Bolla(D(5, 2, 2024), 1);
  SalvaRigaBolla(&b1, 1, 4, 2.5);
  SalvaRigaBolla(&b1, 2, 2, 3);
  tag_BDV b2 = Bolla(D(6, 2, 2024), 2);
  SalvaRigaBolla(&b2, 1, 1, 4);
  SalvaRigaBolla(&b2, 2, -2, 3);  // article 2 back: nothing left on balance
  tag_BDV altro = Bolla(D(6, 2, 2024), 1, kClienteCF);
  SalvaRigaBolla(&altro, 1, 50, 1);
  // An accompanying invoice adds to the first row of article 1, whatever
  // its causal; a plain invoice and a credit note count for nothing.
  tag_FDV acc = Documento(D(7, 2, 2024), kCliente, "  ", FDV_ACCOMPAGNATORIA);
  Salva(&acc, Riga(2, 3.5, 22, 0, kConto, 1));
  tag_FDV plain = Documento(D(8, 2, 2024));
  Salva(&plain, Riga(9, 1, 22, 0, kConto, 1));
  tag_FDV nc = Documento(D(9, 2, 2024), kCliente, "NC", FDV_NOTA_CREDITO | FDV_ACCOMPAGNATORIA);
  Salva(&nc, Riga(-9, 1, 22, 0, kConto, 1));

  CProspettoMerceConsegnata d;
  d.show();
  d.OnElabora();  // no customer
  EXPECT_EQ(box_.Texts(), (std::vector<std::string>{"Selezionare un cliente"}));
  EXPECT_TRUE(d.Righe().empty());
  box_.Clear();

  Selezione(d, kCliente);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 4u);
  const tag_ProVen& r0 = d.Righe()[0];  // causal 1, article 1: 4 x 2.5 + 2 x 3.5
  EXPECT_EQ(r0.Causale, 1);
  EXPECT_EQ(r0.Articolo, 1);
  EXPECT_DOUBLE_EQ(r0.Quantita, 6);
  EXPECT_DOUBLE_EQ(r0.Valore, 17);
  EXPECT_NEAR(r0.PrezzoMedio, 2.83333, 1e-9);
  EXPECT_EQ(d.Righe()[1].Articolo, 2);  // causal 1, article 2
  EXPECT_EQ(d.Righe()[2].Causale, 2);   // causal 2: article 1, then 2
  EXPECT_EQ(d.Righe()[2].Articolo, 1);
  EXPECT_DOUBLE_EQ(d.Righe()[3].Quantita, -2);
  CReportList* l = d.Lista();
  ASSERT_EQ(l->GetItemCount(), 4);
  EXPECT_EQ(l->GetItemText(0, 0), "1 - Vendita");
  EXPECT_EQ(l->GetItemText(2, 0), "2 - Conto visione Città"_cp);
  EXPECT_EQ(l->GetItemText(0, 3), "Caffè in grani"_cp);
  EXPECT_EQ(l->GetItemText(0, 4), "6,000");
  EXPECT_EQ(l->GetItemText(0, 5), "2,83");
  EXPECT_DOUBLE_EQ(d.Totale(), 17 + 6 + 4 - 6);

  // Article 2 delivered again under causal 2: quantity 0 on balance, no
  // average price (not a division by zero).
  tag_BDV b3 = Bolla(D(10, 2, 2024), 2);
  SalvaRigaBolla(&b3, 2, 2, 3);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 4u);
  const tag_ProVen& zero = d.Righe()[3];
  EXPECT_EQ(zero.Articolo, 2);
  EXPECT_DOUBLE_EQ(zero.Quantita, 0);
  EXPECT_DOUBLE_EQ(zero.Valore, 0);
  EXPECT_DOUBLE_EQ(zero.PrezzoMedio, 0);
  EXPECT_EQ(l->GetItemText(3, 5), "");
  EXPECT_DOUBLE_EQ(d.Totale(), 27);

  // Category 2 only, from the second note on.
  Selezione(d, kCliente, D(6, 2, 2024), 0, 2);
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 1u);
  EXPECT_EQ(d.Righe()[0].Articolo, 2);
  // The accompanying invoice's day alone: a row of causal 0.
  Selezione(d, kCliente, D(7, 2, 2024), D(7, 2, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 1u);
  EXPECT_DOUBLE_EQ(d.Righe()[0].Quantita, 2);
  EXPECT_EQ(d.Righe()[0].Causale, 0);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(ProspettoMerceConsegnataTest, EightyOneRowsPrintOnTwoPagesAndExportWithAndWithoutPrices) {
  for (int a = 10; a < 91; ++a) Articolo(a, "A" + std::to_string(a), "Caffè n." + std::to_string(a));
  tag_BDV b = Bolla(D(3, 3, 2024), 1);
  for (int a = 10; a < 91; ++a) SalvaRigaBolla(&b, a, 1, 1.25);
  StampanteDiProva stampante;
  CProspettoMerceConsegnata d;
  d.show();
  Selezione(d, kCliente, D(1, 3, 2024), D(31, 3, 2024));
  d.OnElabora();
  ASSERT_EQ(d.Righe().size(), 81u);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  std::string pdf = stampante.printers.jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  const std::string p1 = pdfcheck::Text(pdf, 1), p2 = pdfcheck::Text(pdf, 2);
  EXPECT_NE(p1.find("Prospetto merce consegnata dal 01/03/2024 al 31/03/2024 - Stampato il"), std::string::npos) << p1;
  EXPECT_NE(p1.find("Pagina 1 di 2"), std::string::npos);
  EXPECT_NE(p1.find("Caffè n.10"), std::string::npos);
  EXPECT_NE(p1.find("Pr.medio"), std::string::npos);
  EXPECT_EQ(p1.find("TOTALE"), std::string::npos);
  EXPECT_NE(p2.find("Caffè n.90"), std::string::npos) << p2;
  // "T O T A L E": pdftotext joins the spaced letters.
  EXPECT_NE(p2.find("TOTALE"), std::string::npos) << p2;
  EXPECT_NE(p2.find("101,25"), std::string::npos);

  // Without "Prezzi": no price columns and no total line.
  d.CheckDlgButton(CProspettoMerceConsegnata::kPrezzi, false);
  d.OnDirectPrint();
  ASSERT_EQ(stampante.printers.jobFiles.size(), 2u);
  pdf = stampante.printers.jobFiles[1];
  EXPECT_EQ(pdfcheck::Text(pdf, 2).find("TOTALE"), std::string::npos);
  EXPECT_EQ(pdfcheck::Text(pdf, 1).find("Pr.medio"), std::string::npos);

  QTemporaryDir dir;
  win::ScopedScriptedFileChooser chooser;
  chooser.Answer(dir.path().toStdString() + "/Merce Città.XML");
  chooser.Answer(dir.path().toStdString() + "/Prezzi");
  d.OnEstrazione();
  EXPECT_EQ(d.m_strFileXml, dir.path().toStdString() + "/Merce Città.XML");
  d.CheckDlgButton(CProspettoMerceConsegnata::kPrezzi, true);
  d.OnEstrazione();
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{"Operazione terminata con successo.", "Operazione terminata con successo."}));
  ASSERT_EQ(chooser.asked.size(), 2u);
  EXPECT_EQ(chooser.asked[0].fileName, "MerceConsegnata");
  // Numbers with the point whatever the desktop's locale.
  EXPECT_NE(Leggi(dir.path().toStdString() + "/Prezzi.xml").find("<Data ss:Type=\"Number\">1.25</Data>"),
            std::string::npos);
  // Both files in one run of LibreOffice.
  const std::vector<std::string> csv =
      lotest::ComeCsv({dir.path().toStdString() + "/Merce Città.XML", dir.path().toStdString() + "/Prezzi.xml"},
                      dir.path().toStdString() + "/csv");
  if (!lotest::ReadsBack()) GTEST_SKIP() << lotest::kNoReadBack;
  const std::string& senza = csv[0];
  EXPECT_EQ(senza.substr(0, senza.find('\n', senza.find('\n') + 1) + 1),
            "Cod.Causale,Causale di trasporto,Num. Articolo,Codice Articolo,Articolo,Quantità\n"
            "1,Vendita,10,A10,Caffè n.10,1.00\n")
      << senza;
  const std::string& con = csv[1];
  EXPECT_EQ(con.substr(0, con.find('\n', con.find('\n') + 1) + 1),
            "Cod.Causale,Causale di trasporto,Num. Articolo,Codice Articolo,Articolo,Quantità,Pr.Medio,Valore\n"
            "1,Vendita,10,A10,Caffè n.10,1.00,1.25,1.25\n")
      << con;
  EXPECT_DATA_SOUND();
}

}  // namespace
