// Purchases per month on real files: the period is the supplier's note
// date, returns count negative, lines without an article are ignored, the
// rows are sorted by code with the total row last; the XML report and its
// HTML through the shipped stylesheet; an interrupted run writes a report
// that says it is partial and has no total; the scan alone stops at a line
// whose article cannot be read, and reads nothing once stopped.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>

#include "BolleFixture.h"
#include "ReportList.h"
#include "RiepilogoAcquisti.h"
#include "RiepilogoAcquistiPerMese.h"
#include "XmlDocument.h"
#include "XmlTransform.h"
#include "ZEFInput.h"

#undef EXPECT_HAS
#define EXPECT_HAS(text, s) EXPECT_NE((text).find(s), std::string::npos) << "missing: " << (s)
#undef EXPECT_HASNT
#define EXPECT_HASNT(text, s) EXPECT_EQ((text).find(s), std::string::npos) << "present: " << (s)

namespace {

class RiepilogoAcquistiTest : public BolleFixture {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    if (HasFatalFailure()) return;
    gDirTemp = dir_.path().toStdString() + "/";
    Articolo(7, "AAA", "Zucchero");
  }

  // A purchase note with its supplier's date and lines (article, quantity).
  void Nota(int32_t numero, double data, double dataVs, const std::string& causale,
            const std::vector<std::pair<int32_t, double>>& righe) {
    tag_BDA h;
    h.SetData(data);
    h.SetNumero(numero);
    h.SetDataVsBolla(dataVs);
    h.SetVsBolla(Cp("Vs-" + std::to_string(numero)));
    h.SetFornitore(201);
    tag_CausaleTrasporto e;
    e.SetCausaleMagazzino(causale);
    h.SetEntryCausaleTrasporto(e);
    ASSERT_EQ(gCommonRecord.PutRecordBollaDiAcquisto(&h), 1);
    int16_t n = 1;
    for (const auto& [articolo, quantita] : righe) {
      tag_DBA r;
      r.SetData(data);
      r.SetNumero(numero);
      r.SetRiga(n++);
      r.SetArticolo(articolo);
      r.SetQuantita(quantita);
      ASSERT_EQ(gCommonRecord.PutRecordDettaglioBollaDiAcquisto(&r), 1);
    }
  }

  std::unique_ptr<CRiepilogoAcquistiPerMese> Apri(double da, double a) {
    auto dlg = std::make_unique<CRiepilogoAcquistiPerMese>();
    dlg->show();
    CZEFInput::FromItem(dlg.get(), CRiepilogoAcquistiPerMese::kDaData).SetEditDate(da);
    CZEFInput::FromItem(dlg.get(), CRiepilogoAcquistiPerMese::kAData).SetEditDate(a);
    return dlg;
  }
  std::string Report() {
    std::string xml;
    CXmlDocument doc;
    bool ok = false;
    doc.Load(CRiepilogoAcquistiPerMese::PercorsoXml(), &ok);
    EXPECT_TRUE(ok);
    doc.GetXml(&xml);
    // Without the indentation of the saved text.
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
      if (xml[i] == '\n') {
        while (i + 1 < xml.size() && xml[i + 1] == ' ') ++i;
        continue;
      }
      out += xml[i];
    }
    return out;
  }
};

TEST_F(RiepilogoAcquistiTest, MonthsOfTheSuppliersDateWithReturnsAndATotalRow) {
  // Inside by the supplier's date though dated in 2023; outside by it though dated in 2024.
  Nota(1, D(30, 12, 2023), D(15, 1, 2024), "CAR", {{kArtA, 10}, {0, 99}, {7, 2.5}});
  Nota(2, D(3, 3, 2024), D(1, 3, 2024), "CAR", {{kArtA, 4}});
  Nota(3, D(5, 3, 2024), D(20, 12, 2023), "CAR", {{kArtA, 1000}});
  Nota(4, D(9, 3, 2024), D(8, 3, 2024), "RES", {{kArtA, 1.5}});
  auto dlg = Apri(D(1, 1, 2024), D(31, 12, 2024));
  dlg->OnElabora();
  ASSERT_EQ(dlg->m_Righe.size(), 3u);
  EXPECT_EQ(std::string(dlg->m_Righe[0].Codice, 3), "AAA");
  EXPECT_DOUBLE_EQ(dlg->m_Righe[0].Mesi[0], 2.5);
  const tag_FatRAPM& caffe = dlg->m_Righe[1];
  EXPECT_EQ(caffe.Articolo, kArtA);
  EXPECT_DOUBLE_EQ(caffe.Mesi[0], 10);
  EXPECT_DOUBLE_EQ(caffe.Mesi[2], 2.5);  // 4 bought, 1.5 returned
  EXPECT_DOUBLE_EQ(caffe.Totale, 12.5);
  EXPECT_EQ(dlg->m_Righe[2].Articolo, CRiepilogoAcquistiPerMese::kRigaTotale);
  EXPECT_DOUBLE_EQ(dlg->m_Righe[2].Totale, 15);
  EXPECT_EQ(dlg->m_pLista->GetItemCount(), 3);
  EXPECT_EQ(dlg->m_pLista->GetItemText(1, 1), Cp("Caffè macinato"));
  EXPECT_EQ(dlg->m_pLista->GetItemText(1, 4), " 2,50");
  EXPECT_TRUE(dlg->GetDlgItem(CRiepilogoAcquistiPerMese::kStampa)->isEnabled());

  const std::string xml = Report();
  EXPECT_HAS(xml, "<CodArt>CAFFE1</CodArt><DesArt>Caff\xE8 macinato</DesArt><Tot001> 10,00</Tot001>");
  EXPECT_HAS(xml, "<Tota><CodArt>* Totali *</CodArt><DesArt> ----&gt; </DesArt><Tot001> 12,50</Tot001>");
  EXPECT_HAS(xml, "<Tot013> 15,00</Tot013></Tota>");
  EXPECT_HASNT(xml, "Parziale");
  std::string html, error;
  ASSERT_TRUE(TransformReportFile(CRiepilogoAcquistiPerMese::PercorsoXml(), &html, &error)) << error;
  EXPECT_HAS(html, "Riepilogo acquisti per mese");
  EXPECT_HASNT(html, "parziale");

  // A second run gives the same.
  dlg->OnElabora();
  EXPECT_EQ(dlg->m_Righe.size(), 3u);
  EXPECT_EQ(Report(), xml);
}

TEST_F(RiepilogoAcquistiTest, AnEmptyPeriodGivesOnlyTheTotal) {
  auto dlg = Apri(D(1, 1, 2024), D(31, 1, 2024));
  dlg->OnElabora();
  ASSERT_EQ(dlg->m_Righe.size(), 1u);
  EXPECT_EQ(std::string(dlg->m_Righe[0].Codice, 20), std::string(20, '~'));
  const std::string xml = Report();
  EXPECT_HAS(xml, "<Tota>");
  EXPECT_HASNT(xml, "<Riga>");
}

TEST_F(RiepilogoAcquistiTest, AnInterruptedRunWritesAReportMarkedPartial) {
  Nota(1, D(2, 2, 2024), D(2, 2, 2024), "CAR", {{kArtA, 1}, {kArtB, 2}});
  Nota(2, D(3, 2, 2024), D(3, 2, 2024), "CAR", {{kArtA, 3}});
  auto dlg = Apri(D(1, 1, 2024), D(31, 12, 2024));
  // The second click of "Interrompi", seen while the first line is read.
  QTimer::singleShot(0, dlg.get(), [&] { dlg->OnElabora(); });
  dlg->OnElabora();
  EXPECT_FALSE(dlg->InElaborazione());
  EXPECT_EQ(dlg->m_pLista->GetItemCount(), 0);
  EXPECT_TRUE(dlg->GetDlgItem(CRiepilogoAcquistiPerMese::kStampa)->isEnabled());
  const std::string xml = Report();
  EXPECT_HAS(xml, "<Parziale>Dati parziali: elaborazione interrotta, report incompleto</Parziale>");
  EXPECT_HASNT(xml, "<Tota>");
  std::string html, error;
  ASSERT_TRUE(TransformReportFile(CRiepilogoAcquistiPerMese::PercorsoXml(), &html, &error)) << error;
  EXPECT_HAS(html, "Dati parziali: elaborazione interrotta");
}

TEST_F(RiepilogoAcquistiTest, TheScanStopsAtAnUnreadableArticleAndReadsNothingOnceStopped) {
  Nota(1, D(2, 2, 2024), D(2, 2, 2024), "CAR", {{kArtA, 1}, {99, 5}, {kArtB, 2}});
  Nota(2, D(3, 2, 2024), D(3, 2, 2024), "CAR", {{kArtB, 3}});
  std::vector<tag_FatRAPM> righe(1);
  int pompe = 0;
  std::atomic<int> running{1};
  box_.Clear();
  DestinoAvvisi avvisi;
  EXPECT_FALSE(ElaboraAcquistiPerMese(
      D(1, 1, 2024), D(31, 12, 2024), running, [&] { ++pompe; }, &righe, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  ASSERT_EQ(righe.size(), 1u) << "no row after the unreadable article, no total";
  EXPECT_EQ(righe[0].Articolo, kArtA);
  EXPECT_DOUBLE_EQ(righe[0].Mesi[1], 1);
  EXPECT_GE(pompe, 2);
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_HAS(box_.Texts()[0], "Articolo Non trovato.");

  running.store(0);
  box_.Clear();
  EXPECT_FALSE(ElaboraAcquistiPerMese(D(1, 1, 2024), D(31, 12, 2024), running, {}, &righe, avvisi));
  EXPECT_TRUE(avvisi.Avvisi().empty());
  EXPECT_TRUE(righe.empty());
  EXPECT_TRUE(box_.Texts().empty());
}

}  // namespace
