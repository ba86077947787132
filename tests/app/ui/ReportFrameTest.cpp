// The report frame over a small report dialog: a worker run hands its rows
// to the dialog's thread, print is enabled only after a complete run with
// rows and disabled at the next start, the selection is read-only while it
// runs, a stop or a close stops and joins the worker, a scan on the
// dialog's thread closed midway closes when it returns; the run's XML
// report (a control byte and "è" in a name) is shown and printed, and a
// run without rows leaves no report to print; a commit of unknown outcome
// reaches the end of its run on either thread.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>
#include <vector>

#include "Avvisi.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "DataGlobals.h"
#include "EsitoIgnoto.h"
#include "ExplorerPrint.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "ReportFrame.h"
#include "WinTypes.h"
#include "XmlDocument.h"
#include "XmlTransform.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

// The scan: n records, the running flag tested at each; it waits at the
// gate (when closed) after handing over each record.
bool Conta(int n, std::atomic<int>& running, const std::atomic<int>* gate, const std::function<void(int)>& riga) {
  for (int i = 0; i < n; ++i) {
    if (running.load() != 1) return false;
    riga(i);
    while (gate && gate->load() == 0 && running.load() == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class ProvaReport : public CReportFrame {
 public:
  static constexpr int kElabora = 2086, kDaData = 1481, kCerca = 1445;

  ProvaReport(std::string report) : CReportFrame(9001), m_strReport(std::move(report)) {
    auto* layout = new QVBoxLayout(this);
    CZEFInput f = CZEFInput::CreateTyped(this, kDaData, "Integer", 8, true);
    layout->addWidget(f.Control());
    for (auto [id, text] : {std::pair{kCerca, "..."},
                            {kElabora, "&Elabora"},
                            {ID_FILE_PRINT, "&Stampa"},
                            {ID_FILE_PRINT_PREVIEW, "&Anteprima"}}) {
      auto* b = new QPushButton(QString::fromUtf8(text), this);
      SetDlgItem(id, b);
      layout->addWidget(b);
    }
    SetElabora(kElabora);
    SetSelezione({kDaData, kCerca});
    SetStampe({ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  }

  int m_nRighe = 0;
  bool m_bWorker = true;
  std::atomic<int> m_nGate{1};
  std::function<void(int)> m_fnSuRiga;  // on the dialog's thread, per row
  std::vector<int> m_Righe;
  std::vector<bool> m_SulThread;  // each row added on the dialog's thread
  int m_nFini = 0;

 protected:
  bool PrimaDiElaborare() override {
    std::remove(m_strReport.c_str());  // only this run's report is ever shown
    m_Righe.clear();
    m_SulThread.clear();
    return true;
  }
  void Avvia() override {
    const int n = m_nRighe;
    if (m_bWorker) {
      AvviaLavoro([this, n](std::atomic<int>& running) {
        return Conta(n, running, &m_nGate, [this](int i) { Consegna([this, i] { Aggiungi(i); }); });
      });
    } else {
      EseguiQui([&](std::atomic<int>& running) {
        return Conta(n, running, nullptr, [this](int i) {
          Aggiungi(i);
          QApplication::processEvents();
        });
      });
    }
  }
  bool HaRighe() const override { return !m_Righe.empty(); }
  void FineElaborazione(bool completa) override {
    ++m_nFini;
    if (m_Righe.empty()) return;  // no report: an earlier one is removed at once
    CXmlDocument doc;
    doc.Create();
    doc.AddProcessingInstruction("xml", "version=\"1.0\" encoding=\"Windows-1252\"");
    const std::string href = ReportStylesheetPath("ElencoPagamenti");
    doc.AddProcessingInstruction("xml-stylesheet", ("type=\"text/xsl\" href=\"" + href + "\"").c_str());
    doc.CreateRoot("ROOT");
    if (!completa) MarkReportPartial(doc);
    for (int i : m_Righe) {
      XmlNode row = nullptr;
      doc.AddElement(&row, "ElePag");
      doc.AddElement(nullptr, "DtNFat", ("N. " + std::to_string(i + 1)).c_str(), NODE_ELEMENT, row);
      doc.AddElement(nullptr, "DesCli", win::Utf8ToCp1252("Caffè\x01 Rossi").c_str(), NODE_ELEMENT, row);
    }
    if (SaveReportDocument(doc, m_strReport) != S_OK) AbilitaStampe(false);
  }

 private:
  void Aggiungi(int i) {
    m_Righe.push_back(i);
    m_SulThread.push_back(QThread::currentThread() == thread());
    if (m_fnSuRiga) m_fnSuRiga(i);
  }
  std::string m_strReport;
};

class ReportFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(dir_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
  }
  std::string Report() const { return dir_.filePath("ElencoPagamenti.Xml").toStdString(); }
  static bool Abilitato(const ProvaReport& d, int id) { return d.GetDlgItem(id)->isEnabled(); }
  static bool Modificabile(const ProvaReport& d) {
    return !CZEFInput::FromItem(&d, ProvaReport::kDaData).Control()->NoEdit() &&
           d.GetDlgItem(ProvaReport::kCerca)->isEnabled();
  }

  QTemporaryDir dir_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
};

TEST_F(ReportFrameTest, WorkerRowsReachTheDialogThreadAndPrintFollowsACompleteRun) {
  ProvaReport d(Report());
  d.show();
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  d.m_nRighe = 200;
  d.m_nGate = 0;
  d.OnElabora();
  EXPECT_TRUE(d.InElaborazione());
  EXPECT_EQ(d.GetDlgItemText(ProvaReport::kElabora), "Interrompi");
  EXPECT_FALSE(Modificabile(d));
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  d.m_nGate = 1;
  d.AttendiFine();
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_TRUE(d.Completa());
  ASSERT_EQ(d.m_Righe.size(), 200u);
  EXPECT_EQ(std::count(d.m_SulThread.begin(), d.m_SulThread.end(), true), 200);
  EXPECT_EQ(d.m_Righe[199], 199);
  EXPECT_EQ(d.GetDlgItemText(ProvaReport::kElabora), "&Elabora");
  EXPECT_TRUE(Modificabile(d));
  EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT));
  EXPECT_TRUE(Abilitato(d, ID_FILE_PRINT_PREVIEW));

  // A second run without rows: print disabled, no report left to show.
  d.m_nRighe = 0;
  d.OnElabora();
  d.AttendiFine();
  EXPECT_TRUE(d.Completa());
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT_PREVIEW));
  EXPECT_EQ(d.m_nFini, 2);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Report())));
}

// The report of a complete run: the name with its control byte dropped,
// shown and printed.
TEST_F(ReportFrameTest, TheReportOfACompleteRunIsShownAndPrinted) {
  ProvaReport d(Report());
  d.show();
  d.m_nRighe = 200;
  d.OnElabora();
  d.AttendiFine();
  ASSERT_TRUE(d.Completa());
  CExplorerPrint view;
  view.m_strFile = Report();
  win::ScopedScriptedModalRunner runner;
  runner.Expect([&](QDialog&) {
    EXPECT_TRUE(view.m_Browser->toPlainText().contains(QString::fromUtf8("Caffè Rossi")));
    printers_->AnswerDialog({true, 0, 0, 0, "", dir_.filePath("report.pdf").toStdString()});
    view.OnCommand(CExplorerPrint::IDC_STAMPA);
    view.OnCommand(win::IDCANCEL);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  view.DoModal();
  const std::string text = pdfcheck::Text(dir_.filePath("report.pdf").toStdString());
  EXPECT_NE(text.find("Caffè Rossi"), std::string::npos) << text;
  EXPECT_NE(text.find("N. 200"), std::string::npos);
}

TEST_F(ReportFrameTest, StoppedRunKeepsPrintDisabledAndMarksItsReportPartial) {
  ProvaReport d(Report());
  d.show();
  d.m_nRighe = 1000;
  d.m_nGate = 0;
  d.OnElabora();
  for (int i = 0; i < 5000 && d.m_Righe.empty(); ++i) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  d.OnElabora();  // "Interrompi"
  d.AttendiFine();
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_FALSE(d.Completa());
  EXPECT_LT(d.m_Righe.size(), 1000u);
  EXPECT_FALSE(Abilitato(d, ID_FILE_PRINT));
  EXPECT_TRUE(Modificabile(d));
  std::string html, error, partial;
  ASSERT_TRUE(TransformReportFile(Report(), &html, &error, &partial)) << error;
  EXPECT_EQ(partial, kReportParziale);
  CExplorerPrint view;
  view.m_strFile = Report();
  view.show();
  EXPECT_TRUE(view.m_Browser->toPlainText().contains(kReportParziale));
}

// "Esci" while the worker waits: the dialog stops it and joins it before
// it closes; the rows it queued are applied on the dialog's thread.
TEST_F(ReportFrameTest, ClosingDuringAWorkerRunStopsAndJoins) {
  for (bool destroyOnly : {false, true}) {
    auto d = std::make_unique<ProvaReport>(Report());
    d->show();
    d->m_nRighe = 1000;
    d->m_nGate = 0;
    d->OnElabora();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!destroyOnly) {
      d->OnCommand(win::IDCANCEL);
      EXPECT_FALSE(d->InElaborazione());
      EXPECT_FALSE(d->isVisible());
      EXPECT_EQ(d->m_nFini, 1);
      EXPECT_EQ(std::count(d->m_SulThread.begin(), d->m_SulThread.end(), false), 0);
    }
    d.reset();  // destroyed with its worker blocked: joined, its rows dropped
    QApplication::processEvents();
  }
}

// A scan on the dialog's thread: "Esci" pressed while it pumps messages
// stops it, and the dialog closes once the scan has returned.
TEST_F(ReportFrameTest, ClosingDuringAScanOnTheDialogThreadClosesAfterIt) {
  ProvaReport d(Report());
  d.show();
  d.m_bWorker = false;
  d.m_nRighe = 100;
  d.m_fnSuRiga = [&](int i) {
    if (i == 3) d.OnCommand(win::IDCANCEL);
    EXPECT_TRUE(d.isVisible());  // still open while the scan is on the stack
  };
  d.OnElabora();
  EXPECT_EQ(d.m_Righe.size(), 4u);
  EXPECT_FALSE(d.InElaborazione());
  EXPECT_FALSE(d.Completa());
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(d.result(), win::IDCANCEL);
}

// ---- A commit of unknown outcome ----

// A run that commits one account, on a worker or on the dialog's thread;
// its end notes what the frame says of the commit's outcome.
class ReportCheScrive : public CReportFrame {
 public:
  explicit ReportCheScrive(bool worker) : CReportFrame(9001), m_bWorker(worker) {}
  std::vector<bool> m_Incerti;  // CommitIncerto() at the end of each run

 protected:
  void Avvia() override {
    static int32_t conto = 900000;
    auto scrivi = [n = ++conto](std::atomic<int>&) {
      unsigned char rec[1024] = {};
      std::memcpy(rec, &n, 4);
      const std::string codice = "Caff\xE8 " + std::to_string(n);
      std::memcpy(rec + 13, codice.data(), codice.size());
      DestinoAvvisi avvisi;  // the engine's words kept off the worker's widgets
      bool ok = false;
      {
        SegnalazioniVerso verso(avvisi);
        CTransazione t;
        gPB[PB_PDC].DataLen = 1024;
        ok = t.Inizia() && gBtFile.InsertRec(&gPB[PB_PDC], rec, "test") == 0 && t.Conferma();
      }
      avvisi.PrendiAvvisi();  // the test looks at the outcome only
      return ok;
    };
    if (m_bWorker)
      AvviaLavoro(scrivi);
    else
      EseguiQui(scrivi);
  }
  bool HaRighe() const override { return false; }
  void FineElaborazione(bool) override { m_Incerti.push_back(CommitIncerto()); }

 private:
  bool m_bWorker;
};

class ReportFrameEsitoTest : public DataFixture {};

// Whichever thread ran the work, its end knows that a commit had an
// outcome not known (as the engine said it), and the next run starts
// without it.
TEST_F(ReportFrameEsitoTest, AnUnknownCommitOutcomeReachesTheEndOfTheRunOnEitherThread) {
  if (OnServer()) GTEST_SKIP() << "the fault is injected below the engine's local files";
  for (const bool worker : {true, false}) {
    SCOPED_TRACE(worker ? "worker" : "dialog's thread");
    std::vector<bool> incerti;
    const int n = faulttest::EsitoIgnoto::Ogni(
        Root(), Source(),
        [&] {
          ReportCheScrive d(worker);
          d.show();
          d.OnElabora();
          d.AttendiFine();
          incerti = d.m_Incerti;
          d.m_Incerti.clear();
          faulttest::EsitoIgnoto::Sano();
          d.OnElabora();
          d.AttendiFine();
          incerti.insert(incerti.end(), d.m_Incerti.begin(), d.m_Incerti.end());
        },
        [&](int) {
          EXPECT_EQ(incerti.size(), 2u);
          EXPECT_FALSE(incerti.back());
          return !incerti.empty() && incerti.front();
        });
    EXPECT_GE(n, 1);
  }
}

// A row from its table: buttons in order with the stretch where the table
// puts it, captions and tooltips from UTF-8, no tooltip where none is given,
// only the marked button auto-default, each click a command of the dialog.
TEST(RigaBottoniTest, LaysOutTheTableInOrder) {
  win::CDialog d;
  auto* riga = new QHBoxLayout();
  auto* outer = new QVBoxLayout(&d);
  outer->addLayout(RigaBottoni(&d, riga,
                               {{2086, "&Elabora", "Elabora", true},
                                {ID_FILE_PRINT, "&Stampa", nullptr},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Caffè già pronto"}}));
  ASSERT_EQ(riga->count(), 4);
  EXPECT_NE(riga->itemAt(2)->spacerItem(), nullptr);
  const struct {
    int pos, id;
    const char* testo;
    const char* tip;
    bool autoDefault;
  } attesi[] = {{0, 2086, "&Elabora", "Elabora", true},
                {1, ID_FILE_PRINT, "&Stampa", "", false},
                {3, win::IDCANCEL, "Esci", "Caffè già pronto", false}};
  std::vector<int> comandi;
  for (const auto& a : attesi) {
    auto* b = qobject_cast<QPushButton*>(riga->itemAt(a.pos)->widget());
    ASSERT_NE(b, nullptr) << a.id;
    EXPECT_EQ(d.GetDlgItem(a.id), b);
    EXPECT_EQ(b->text(), QString::fromUtf8(a.testo));
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(a.tip));
    EXPECT_EQ(b->autoDefault(), a.autoDefault) << a.id;
    d.OnCommandId(a.id, [&comandi, id = a.id] { comandi.push_back(id); });
    b->click();
  }
  EXPECT_EQ(comandi, (std::vector<int>{2086, ID_FILE_PRINT, win::IDCANCEL}));
}

}  // namespace
