// The print dialog base on real PDF output: the sample dialog's pages read
// back with poppler (pixels where the tenths of a millimetre put them, and
// texts), page ranges, copies, job names, the mail step with scripted curl
// runs and waits, the preview window, drawing without a device, printers.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "MessageBox.h"
#include "Cp1252.h"
#include "PdfCheck.h"
#include "PrnView.h"
#include "Process.h"
#include "SampleDialog.h"

namespace {

// Counts the events of one type that an object receives.
class EventCounter : public QObject {
 public:
  // The counter must be destroyed before, or live no longer than needed by, the watched object's
  // checks; Qt drops the filter when the counter goes.
  EventCounter(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
  // Returning false lets the event go on to the watched object, so counting does not change its
  // behaviour.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count;
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

class PrintTest : public ::testing::Test {
 protected:
  // Replaces the printers, the boundary source and the waiting with fixed ones, so that runs are
  // repeatable and a wait of a second takes no time. The sleep is recorded before onSleep runs, so
  // a hook that reads sleeps.size() already counts the current wait.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(dir_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}, {"Ufficio"}};
    printers_->defaultPrinter = "Stampante di prova";
    prn::SetBoundarySource([] { return std::make_pair(1, 2); });
    prn::SetSleepFunction([this](int ms) {
      sleeps.push_back(ms);
      if (onSleep) onSleep();
    });
  }
  // The sleep function holds a pointer to this fixture, so it has to be taken out before the
  // fixture is destroyed.
  void TearDown() override {
    prn::SetSleepFunction(nullptr);
    prn::SetBoundarySource(nullptr);
    printers_.reset();
  }
  std::string Path(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  QTemporaryDir dir_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
  std::vector<int> sleeps;
  std::function<void()> onSleep;
};

// Prints the sample dialog once without margins and reads the PDF back in three ways: pixels for
// lines, fills and pictures, word boxes for alignment, and plain text for the content. Positions
// in logical units can be used as pixel coordinates because the scale is 1 and the rendering has
// one pixel per tenth of a millimetre.
TEST_F(PrintTest, SamplePagesLandWhereTheTenthsOfMillimetrePutThem) {
  CSampleDlg dlg;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string pdf = printers_->jobFiles[0];
  ASSERT_EQ(pdfcheck::Pages(pdf), 2);
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(dlg.m_bPrinted, 1);
  EXPECT_EQ(dlg.m_bAborted, 0);
  EXPECT_EQ(dlg.m_pDC, nullptr);  // not left pointing at the finished job
  EXPECT_EQ(dlg.lastCaps.dLogPixelsX, 600);
  // With no margin the 2100 logical units fall on 2100 tenths of a millimetre of paper, hence a
  // scale of 1.
  EXPECT_NEAR(dlg.lastCaps.dScaleX, 1.0, 0.001);

  // Rendered at 254 dpi one pixel is one tenth of a millimetre.
  QImage page = pdfcheck::Render(pdf, 1);
  // 210 mm, the width of an A4 sheet, in tenths. The pixel checks below rest on this size.
  ASSERT_EQ(page.width(), 2100);
  using pdfcheck::Dark;
  using pdfcheck::DarkNear;
  // Cell borders at y 300, 400, 500 and x 100, 1000, 2000; white inside.
  for (int y : {300, 400, 500, 560}) EXPECT_TRUE(DarkNear(page, 550, y, 2)) << y;
  // A radius of 5 looks at y 345 to 355, well clear of the borders at 300 and 400.
  EXPECT_FALSE(DarkNear(page, 550, 350, 5));
  EXPECT_FALSE(DarkNear(page, 550, 530, 5));
  for (int x : {100, 1000, 2000}) EXPECT_TRUE(DarkNear(page, x, 350, 2)) << x;
  // The line at y 600, and nothing a few pixels off it.
  EXPECT_TRUE(DarkNear(page, 1500, 600, 2));
  // Looks at y 606 to 610, so a line much thicker than asked or shifted downwards would be caught.
  EXPECT_FALSE(DarkNear(page, 1500, 608, 2));
  // The line must not reach into the left margin.
  EXPECT_FALSE(DarkNear(page, 50, 600, 5));
  // The red fill and the blue picture, stretched into their rectangles.
  QColor red = page.pixelColor(350, 800), blue = page.pixelColor(1400, 800);
  // Limits instead of exact colours, since only the dominant channel matters here.
  EXPECT_GT(red.red(), 200);
  EXPECT_LT(red.green(), 60);
  EXPECT_GT(blue.blue(), 200);
  EXPECT_LT(blue.red(), 60);
  EXPECT_FALSE(DarkNear(page, 1400, 920, 5));
  // Cell texts: left 8 units in, right ending 8 units before the edge,
  // centred on the cell; right-aligned texts end where asked.
  struct Box {
    // at is the expected edge in tenths of a millimetre, and right tells whether it is the word's
    // right or left edge. 0 asks only that the word is there. "Sinistra" starts at 100 + 8 = 108,
    // "Destra" ends at 2000 - 8 = 1992.
    const char* word;
    double at;
    bool right;
  } boxes[] = {{"Sinistra", 108, false},
               {"Destra", 1992, true},
               {"Allineato", 0, false},
               {"destra", 1992, true},
               {"riquadro", 2000, true}};
  for (const auto& b : boxes) {
    auto box = pdfcheck::WordBox(pdf, 1, b.word);
    ASSERT_TRUE(box.found) << b.word;
    if (b.at > 0) {
      EXPECT_NEAR(b.right ? box.xMax : box.xMin, b.at, 2.5) << b.word;
    }
  }
  auto centro = pdfcheck::WordBox(pdf, 1, "Centro");
  // The middle between 100 and 2000 is 1050. A word that was not found has an all-zero box, so its
  // middle of 0 fails here too.
  EXPECT_NEAR((centro.xMin + centro.xMax) / 2, 1050, 2.5);
  auto header = pdfcheck::WordBox(pdf, 1, "Ditta");
  EXPECT_NEAR(header.yMin, 0, 10);
  // The text rotated by 90 degrees runs upwards from (200, 2500).
  bool upwards = false;
  // Looks 100 and 150 units above the starting point, in a strip 45 pixels wide. Single pixels are
  // enough to find the strokes, but a letter gap may fall on one of the two heights, so either
  // will do.
  for (int x = 200; x < 245; ++x)
    if (DarkNear(page, x, 2400, 0) || DarkNear(page, x, 2350, 0)) upwards = true;
  EXPECT_TRUE(upwards);
  EXPECT_FALSE(DarkNear(page, 300, 2520, 10));

  // Page 2: a cell round the whole logical page outlines the printable area.
  QImage page2 = pdfcheck::Render(pdf, 2);
  // The outline lies on the edge of the sheet: x near 0 and 2100, y near 2970. The small radii
  // keep the check tight, and the middle of the page must stay white.
  EXPECT_TRUE(DarkNear(page2, 1, 1000, 1));
  EXPECT_TRUE(DarkNear(page2, 2098, 1000, 2));
  EXPECT_TRUE(DarkNear(page2, 1000, 2968, 2));
  EXPECT_FALSE(DarkNear(page2, 1000, 1000, 10));
  // Pictures: loaded and stretched, a failed load draws nothing, a bitmap
  // placed at (left, top) with width right and height bottom; AdjustRect.
  EXPECT_EQ(dlg.loadResult, 0);
  // Two points in each of two pictures, which shows that they fill their rectangles. The white
  // points further down lie between the pictures and below the second one.
  for (int x : {150, 250, 750, 850}) {
    QColor c = page2.pixelColor(x, 150);
    EXPECT_GT(c.green(), 150) << x;
    EXPECT_LT(c.red(), 60) << x;
  }
  EXPECT_EQ(page2.pixelColor(500, 150), QColor(Qt::white));
  EXPECT_EQ(page2.pixelColor(750, 230), QColor(Qt::white));
  // The placed bitmap covers y 150 and has ended before y 207, the top of the area searched on the
  // next line.
  EXPECT_TRUE(Dark(page2, 1100, 150));
  EXPECT_FALSE(DarkNear(page2, 1100, 210, 3));

  const std::string text1 = pdfcheck::Text(pdf, 1);
  for (const char* t :
       {"Ditta Prova Srl - Via Roma 1 - Milano - 01234567890 - (Codice 001 - Esercizio 2015)", "Elenco di prova",
        "Sinistra", "Destra", "Centro", "Testo in grassetto", "Fine & riquadro", "Allineato a destra"})
    EXPECT_NE(text1.find(t), std::string::npos) << t << "\n" << text1;
  // "Par" without "Parziale" shows that the text was cut short and not left out altogether.
  EXPECT_NE(text1.find("Par"), std::string::npos);
  EXPECT_EQ(text1.find("Parziale"), std::string::npos);
  EXPECT_NE(pdfcheck::Text(pdf, 2).find("Pagina numero due"), std::string::npos);
}

TEST_F(PrintTest, PrintableAreaWithMarginsIsFilledByTheLogicalPage) {
  printers_->printers[0].marginMm = 5;  // printable 200 x 287 mm
  CSampleDlg dlg;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  // 5 mm off both sides leaves 200 of 210 mm and 287 of 297 mm, so the logical page shrinks to
  // about 0.952 across and 0.966 down.
  EXPECT_NEAR(dlg.lastCaps.dScaleX, 2000.0 / 2100, 0.001);
  EXPECT_NEAR(dlg.lastCaps.dScaleY, 2870.0 / 2970, 0.001);
  // The offset is in device pixels: 5 mm at 600 dpi is about 118.
  EXPECT_NEAR(dlg.lastCaps.dPhysicalOffsetX, 5 * 600 / 25.4, 2);
  QImage page2 = pdfcheck::Render(printers_->jobFiles[0], 2);
  // The same outline as on a sheet without margins now sits 50 pixels in: left at 50, right near
  // 2100 - 50, bottom near 2970 - 50. Further out, at x 25 to 35, the margin stays blank.
  EXPECT_TRUE(pdfcheck::DarkNear(page2, 50, 1000, 2));
  EXPECT_TRUE(pdfcheck::DarkNear(page2, 2049, 1000, 2));
  EXPECT_TRUE(pdfcheck::DarkNear(page2, 1000, 2919, 2));
  EXPECT_FALSE(pdfcheck::DarkNear(page2, 30, 1000, 5));
}

// A layout print in mode 0: one unit is one tenth of a millimetre on paper.
class ModeZeroDlg : public CZEFPrnPreViewDlg {
 public:
  ModeZeroDlg() : CZEFPrnPreViewDlg(102) {}
  // One page is enough here; the range is set before the base class prepares the job.
  int OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(1);
    return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo*) override {
    InitializeDC(pDC, 0);
    // Read after InitializeDC, so that caps holds the scales mode 0 has set.
    GetDevPrm(&caps);
    Linea(0, 100, 100, 100);
  }
  tag_PrmDeviceCaps caps{};
};

TEST_F(PrintTest, ModeZeroKeepsTenthsOfMillimetreOnPaper) {
  printers_->printers[0].marginMm = 5;
  ModeZeroDlg dlg;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  // Exactly 1 in spite of the margins, where mode 1 would shrink the page to fit the printable
  // area.
  EXPECT_EQ(dlg.caps.dScaleX, 1);
  EXPECT_EQ(dlg.caps.dScaleY, 1);
  // 10 mm from the printable area's corner, 5 mm in from the sheet's edges.
  QImage page = pdfcheck::Render(printers_->jobFiles[0], 1);
  // The line from (0, 100) to (100, 100) moves by the 50 units of margin, so on the sheet it runs
  // from x 50 to 150 at y 150. The points at 55 and 145 are just inside its ends, those at 40 and
  // 160 just outside.
  EXPECT_TRUE(pdfcheck::DarkNear(page, 55, 150, 2));
  EXPECT_TRUE(pdfcheck::DarkNear(page, 145, 150, 2));
  EXPECT_FALSE(pdfcheck::DarkNear(page, 160, 150, 3));
  EXPECT_FALSE(pdfcheck::DarkNear(page, 40, 150, 3));
}

TEST_F(PrintTest, DirectPrintSpoolsOneJobPerCopyNamedByTheCaption) {
  CSampleDlg dlg;
  // The caption is "Fatt." and 35 letters, 40 characters in all. The title read back has 5 + 26 =
  // 31, so the job name is cut there.
  dlg.setWindowTitle(QString(40, QChar('X')).replace(0, 5, "Fatt."));
  dlg.m_nCopies = 2;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 2u);
  // Both pages of copy 0 come before those of copy 1; copies are not collated page by page.
  EXPECT_EQ(dlg.copyOfPage, (std::vector<int>{0, 0, 1, 1}));
  for (const auto& f : printers_->jobFiles) {
    EXPECT_EQ(pdfcheck::Pages(f), 2);
    EXPECT_EQ(pdfcheck::Title(f), "Fatt." + std::string(26, 'X'));
  }
  EXPECT_TRUE(printers_->dialogs.empty());

  CSampleDlg none;
  // Zero copies print nothing, so the number of jobs stays at the two from above.
  none.m_nCopies = 0;
  none.OnDirectPrint();
  EXPECT_EQ(printers_->jobFiles.size(), 2u);
  EXPECT_TRUE(none.printedPages.empty());
}

TEST_F(PrintTest, PrintDialogPresetsAndPageRange) {
  CSampleDlg dlg;
  dlg.m_nPages = 5;
  dlg.m_nCopies = 3;
  // The answer gives, in order, acceptance, first page, last page, copies, printer and file. It is
  // queued before the print, because the dialog is answered while OnDialogPrint runs.
  printers_->AnswerDialog({true, 2, 3, 1, "", ""});
  dlg.OnDialogPrint();
  ASSERT_EQ(printers_->dialogs.size(), 1u);
  const win::PrintDialogData& shown = printers_->dialogs[0];
  // The dialog opens with the whole range and the dialog's own number of copies. The answer
  // overrides both: pages 2 to 3, one copy, hence a single job of two pages.
  EXPECT_EQ(shown.minPage, 1);
  EXPECT_EQ(shown.maxPage, 5);
  EXPECT_EQ(shown.fromPage, 1);
  EXPECT_EQ(shown.toPage, 5);
  EXPECT_EQ(shown.copies, 3);
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{2, 3}));
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  EXPECT_EQ(pdfcheck::Pages(printers_->jobFiles[0]), 2);
  EXPECT_EQ(dlg.m_nPrintMode, 0);

  // A range given backwards prints backwards; a range past the end is cut.
  dlg.printedPages.clear();
  printers_->AnswerDialog({true, 4, 2, 1, "", ""});
  dlg.OnDialogPrint();
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{4, 3, 2}));
  dlg.printedPages.clear();
  printers_->AnswerDialog({true, 4, 9, 1, "", ""});
  dlg.OnDialogPrint();
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{4, 5}));
}

TEST_F(PrintTest, CopiesToAFileAreWrittenOneAfterTheOther) {
  CSampleDlg dlg;
  const std::string file = Path("copie.pdf");
  // Zeros for first and last page leave the range as it was, so both pages print. Two copies of
  // two pages make four in the one file, where a direct print makes a separate job per copy.
  printers_->AnswerDialog({true, 0, 0, 2, "", file});
  dlg.OnDialogPrint();
  EXPECT_EQ(pdfcheck::Pages(file), 4);
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{1, 2, 1, 2}));
}

TEST_F(PrintTest, CancelledDialogAndJobThatCannotStart) {
  win::ScopedScriptedMessageBox box;
  CSampleDlg dlg;
  win::FakePrinterSystem::DialogAnswer cancelled;
  cancelled.accept = false;
  printers_->AnswerDialog(cancelled);
  // Set beforehand so that the check below proves that a cancelled dialog resets it.
  dlg.m_bPrinted = 1;
  dlg.OnDialogPrint();
  EXPECT_EQ(dlg.m_bPrinted, 0);
  EXPECT_TRUE(dlg.printedPages.empty());

  // The folder does not exist, so the file cannot be created and the job fails to start.
  printers_->AnswerDialog({true, 0, 0, 0, "", Path("manca/cartella/x.pdf")});
  dlg.OnDialogPrint();
  EXPECT_EQ(dlg.m_bPrinted, 0);
  EXPECT_TRUE(dlg.printedPages.empty());
  // A single text: the failed start is reported, the cancelled dialog before it was silent.
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Impossibile avviare il processo di stampa."});
  box.Clear();
}

TEST_F(PrintTest, DirectPrintWithoutDefaultPrinterAsksForOne) {
  printers_->defaultPrinter.clear();
  CSampleDlg dlg;
  // With no default printer a direct print falls back on the print dialog, and the printer chosen
  // there takes the job.
  printers_->AnswerDialog({true, 0, 0, 0, "Ufficio", ""});
  dlg.OnDirectPrint();
  EXPECT_EQ(printers_->dialogs.size(), 1u);
  EXPECT_EQ(dlg.printedPages, (std::vector<unsigned>{1, 2}));
}

class MailPrintTest : public PrintTest {
 protected:
  // dlg is a member, so it is built before the fake printers exist and outlives them after
  // TearDown. Only the tests themselves may print with it.
  void SetUp() override {
    PrintTest::SetUp();
    dlg.m_bSendMail = 1;
    dlg.m_PrmMail.strServer = "smtp.example.com";
    dlg.m_PrmMail.nPort = 587;
    dlg.m_PrmMail.nSecurity = 2;
    dlg.m_PrmMail.strUser = "ditta";
    dlg.m_PrmMail.strPassword = "segreta";
    dlg.m_PrmMail.strSender = "ditta@example.com";
    dlg.m_PrmMail.strTo = "cliente@example.com";
    dlg.m_PrmMail.strSubject = "Fattura";
    dlg.m_PrmMail.strAttachment = Path("Fattura 1.pdf");
  }
  CSampleDlg dlg;
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedProcessRunner curl;
};

TEST_F(MailPrintTest, PdfGoesStraightToTheAttachmentAndIsMailed) {
  dlg.m_nCopies = 2;
  dlg.OnDirectPrint();
  // The default printer is not involved: the PDF is written where the mail expects it.
  EXPECT_TRUE(printers_->jobFiles.empty());
  // Two pages although two copies are asked for: each copy writes the attachment anew and is
  // mailed by itself, hence two curl runs and two messages.
  EXPECT_EQ(pdfcheck::Pages(dlg.m_PrmMail.strAttachment), 2);
  ASSERT_EQ(curl.requests.size(), 2u);
  // The login goes to curl through standard input. The loop below makes sure that the password
  // does not show up in the arguments, which other processes on the machine can list.
  EXPECT_EQ(curl.requests[0].stdinData, "user = \"ditta:segreta\"\n");
  for (const auto& a : curl.requests[0].args) EXPECT_EQ(a.find("segreta"), std::string::npos);
  EXPECT_EQ(curl.requests[0].args.back(), prn::MailMessageFilePath(dlg.m_PrmMail.strAttachment));
  EXPECT_EQ(box.Texts(), (std::vector<std::string>{"E-mail inviata correttamente", "E-mail inviata correttamente"}));
  EXPECT_EQ(box.shown[0].type & win::MB_ICONMASK, win::MB_ICONINFORMATION);
  // The PDF is there at the first look, so there is no wait.
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(dlg.m_bMailSent, 1);
  box.Clear();
}

TEST_F(MailPrintTest, OnlyFlagOneMails) {
  // Any value but 1 has to count as no mail; a plain test for non-zero would send here.
  dlg.m_bSendMail = 2;
  dlg.OnDirectPrint();
  EXPECT_TRUE(curl.requests.empty());
  EXPECT_EQ(printers_->jobFiles.size(), 1u);  // not a mail print: the default printer
}

TEST_F(MailPrintTest, PreviousPdfAndMessageFileAreRemovedEvenWhenCancelled) {
  const std::string pdf = dlg.m_PrmMail.strAttachment;
  const std::string msg = prn::MailMessageFilePath(pdf);
  // Creates both files empty, as if left by an earlier mail. They must go even though the
  // preparation fails, or an old PDF could be taken for the new one.
  for (const auto& f : {pdf, msg}) std::fclose(std::fopen(f.c_str(), "w"));
  dlg.m_bFailPrepare = true;
  dlg.OnDirectPrint();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(msg)));
  EXPECT_EQ(dlg.m_bPrinted, 0);
  EXPECT_TRUE(curl.requests.empty());
}

TEST_F(MailPrintTest, LatePdfIsMailedAtTheFourthTry) {
  const std::string pdf = dlg.m_PrmMail.strAttachment;
  const std::string away = Path("altrove.pdf");
  // Moves the finished PDF away, and the third wait brings it back. The first three looks miss it
  // and the fourth finds it, which makes three waits of 1000 ms and one mail.
  dlg.onEndPrinting = [&] { std::rename(pdf.c_str(), away.c_str()); };
  onSleep = [&] {
    if (sleeps.size() == 3) std::rename(away.c_str(), pdf.c_str());
  };
  dlg.OnDirectPrint();
  EXPECT_EQ(sleeps, (std::vector<int>{1000, 1000, 1000}));
  EXPECT_EQ(curl.requests.size(), 1u);
  box.Clear();
}

TEST_F(MailPrintTest, PdfThatNeverComesIsNotMailed) {
  const std::string pdf = dlg.m_PrmMail.strAttachment;
  dlg.onEndPrinting = [&] { std::remove(pdf.c_str()); };
  // A value left by an earlier success must not survive a job that sends nothing.
  dlg.m_bMailSent = 1;  // from an earlier job: every job starts it again
  dlg.OnDirectPrint();
  // After five waits the job gives up, without running curl.
  EXPECT_EQ(sleeps.size(), 5u);
  EXPECT_TRUE(curl.requests.empty());
  // The user is told that nothing was sent.
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Impossibile leggere il file PDF da allegare:\n" + pdf +
                                                  "\nL'e-mail non è stata inviata."});
  EXPECT_EQ(dlg.m_bMailSent, 0);
}

TEST_F(MailPrintTest, RetriesAndWhatEndsThem) {
  // A connection failure is tried five times in all.
  for (int i = 0; i < 5; ++i) curl.AnswerExit(7);
  dlg.OnDirectPrint();
  EXPECT_EQ(curl.requests.size(), 5u);
  // The user sees a message after each failed try, not only after the last.
  EXPECT_EQ(box.shown.size(), 5u);
  EXPECT_EQ(dlg.m_bMailSent, 0);
  EXPECT_EQ(box.Texts()[0], "Errore nell'invio (Codice 7).\nCURLE_COULDNT_CONNECT: Connessione fallita");

  // A refused login is not tried again.
  box.Clear();
  curl.requests.clear();
  // A wrong password would fail the same way again, so one answer and one request are expected.
  curl.AnswerExit(67);
  dlg.OnDirectPrint();
  EXPECT_EQ(curl.requests.size(), 1u);
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Errore nell'invio (Codice 67).\nCURLE_LOGIN_DENIED: Login negato"});

  // Success at the second attempt.
  box.Clear();
  curl.requests.clear();
  // Only the first run is scripted to fail; the second has no scripted answer and succeeds.
  curl.AnswerExit(56);
  dlg.OnDirectPrint();
  EXPECT_EQ(curl.requests.size(), 2u);
  EXPECT_EQ(box.Texts().back(), "E-mail inviata correttamente");
  EXPECT_EQ(dlg.m_bMailSent, 1);

  // A recipient list that would add a header is refused before curl runs.
  box.Clear();
  curl.requests.clear();
  // The line break would end the recipient header and start a Bcc header of its own. The flag is
  // still 1 from the success above, so the check for 0 also shows that a refusal resets it.
  dlg.m_PrmMail.strTo = "a@b.it\r\nBcc: spia@x.it";
  dlg.OnDirectPrint();
  EXPECT_TRUE(curl.requests.empty());
  EXPECT_EQ(dlg.m_bMailSent, 0);
  EXPECT_EQ(box.Texts(),
            std::vector<std::string>{"Impossibile inviare l'e-mail: i destinatari contiene caratteri non ammessi "
                                     "(virgolette, a capo o caratteri di controllo)."});
  box.Clear();
}

TEST_F(PrintTest, PreviewShowsThePagesAndItsPrintButtonPrintsThroughTheDialog) {
  QMainWindow main;
  main.show();
  CSampleDlg dlg(&main);
  dlg.show();
  // Goes through the button and not the method, so the connection between the two is tested as
  // well.
  dlg.Item<QPushButton>(ID_FILE_PRINT_PREVIEW)->click();
  auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(dlg.m_bPreviewMode, 1);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->windowTitle(), "Anteprima di stampa");
  // The whole window on the screen, title bar included.
  const QRect schermo = frame->screen()->availableGeometry();
  // Leaves 40 pixels for the title bar, which height() does not include.
  EXPECT_LE(frame->height() + 40, schermo.height());
  EXPECT_LE(frame->width(), schermo.width());
  EXPECT_TRUE(main.isVisible());  // under the preview, which takes the input
  EXPECT_TRUE(frame->isModal());
  EXPECT_FALSE(dlg.isEnabled());
  // Lets the preview handle its pending events before the page count and the drawn pages are read.
  QApplication::processEvents();
  EXPECT_EQ(frame->PageCount(), 2);
  EXPECT_NE(std::find(dlg.printedPages.begin(), dlg.printedPages.end(), 2u), dlg.printedPages.end());
  QStringList texts;
  for (QAction* a : frame->findChildren<QAction*>()) texts << a->text();
  for (const char* t : {"&Stampa...", "Pagina s&uccessiva", "Pagina &precedente", "1/2 Pag.", "Zoom &avanti",
                        "Zoom &indietro", "&Chiudi"})
    EXPECT_TRUE(texts.contains(t)) << t;

  // Queued before the action is triggered, because the print dialog is answered later, from the
  // event loop.
  printers_->AnswerDialog({true, 0, 0, 0, "", Path("da_anteprima.pdf")});
  frame->findChild<QAction*>("print")->trigger();
  EXPECT_EQ(dlg.m_pPreviewFrame, nullptr);
  EXPECT_EQ(dlg.m_bPreviewMode, 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(dlg.isEnabled());
  EXPECT_TRUE(printers_->dialogs.empty());  // the print comes after the preview has ended
  // Runs the print that was put off until the preview had closed. Before this call the list of
  // dialogs must still be empty, after it there is one.
  QApplication::processEvents();
  ASSERT_EQ(printers_->dialogs.size(), 1u);
  EXPECT_EQ(pdfcheck::Pages(Path("da_anteprima.pdf")), 2);
}

// The main window stays shown and in place under the preview, a maximized
// one maximized (the test under a window manager: PreviewDesktopTest.cpp).
TEST_F(PrintTest, ClosingThePreviewLeavesTheMainWindowWhereItWas) {
  for (const bool maximized : {false, true}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    QMainWindow main;
    main.setGeometry(123, 77, 640, 480);
    if (maximized)
      main.showMaximized();
    else
      main.show();
    // The position is read only once the window is really on the screen; before that the geometry
    // may still change.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QRect before = main.geometry();
    // Counts from here on, after the window is shown. A window hidden and shown again would pass
    // the isVisible check but not this one.
    EventCounter hides(&main, QEvent::Hide);
    CSampleDlg dlg(&main);
    dlg.show();
    dlg.OnDialogPrintPreview();
    auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(main.isVisible());
    frame->findChild<QAction*>("close")->trigger();
    EXPECT_EQ(dlg.m_pPreviewFrame, nullptr);
    EXPECT_EQ(hides.count, 0);
    EXPECT_EQ(main.isMaximized(), maximized);
    // Compared in both states, so that a maximized window restored to its normal size is noticed
    // too.
    EXPECT_EQ(main.geometry(), before);
  }
}

TEST_F(PrintTest, PreviewAnswersTheKeyboard) {
  // Its commands have Alt letters, and Esc closes it as Chiudi does.
  for (auto [key, mod] : {std::pair{Qt::Key_Escape, Qt::NoModifier}, std::pair{Qt::Key_C, Qt::AltModifier},
                          std::pair{Qt::Key_S, Qt::AltModifier}}) {
    CSampleDlg dlg;
    dlg.show();
    dlg.OnDialogPrintPreview();
    auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
    ASSERT_NE(frame, nullptr);
    frame->activateWindow();
    // Shortcuts work only in the active window, so the key must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The answer is a refusal: the test needs to see the print dialog come up, not a printed page.
    if (key == Qt::Key_S) printers_->AnswerDialog({false, 0, 0, 0, "", ""});
    QTest::keyClick(frame, key, mod);
    EXPECT_EQ(dlg.m_pPreviewFrame, nullptr) << key;
    QApplication::processEvents();
    EXPECT_EQ(printers_->dialogs.size(), key == Qt::Key_S ? 1u : 0u) << key;  // Alt+S prints
    // The printers are shared by the three rounds, so the count must start from zero again.
    printers_->dialogs.clear();
  }
}

TEST_F(PrintTest, PreviewThatCannotStartGivesTheWindowsBack) {
  win::ScopedScriptedMessageBox box;
  QMainWindow main;
  main.show();
  CSampleDlg dlg(&main);
  // The preparation fails after the preview was asked for. The message appears, and preview mode,
  // frame pointer and disabled dialog must all be back as before.
  dlg.m_bFailPrepare = true;
  dlg.OnDialogPrintPreview();
  EXPECT_EQ(box.Texts(), std::vector<std::string>{"Comando non riuscito."});
  EXPECT_EQ(dlg.m_pPreviewFrame, nullptr);
  EXPECT_EQ(dlg.m_bPreviewMode, 0);
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(dlg.isEnabled());
  box.Clear();
}

TEST_F(PrintTest, PreviewWithoutPrintersUsesAnA4Page) {
  printers_->printers.clear();
  printers_->defaultPrinter.clear();
  CSampleDlg dlg;
  dlg.OnDialogPrintPreview();
  auto* frame = static_cast<CZEFPrnPreviewFrame*>(dlg.m_pPreviewFrame);
  ASSERT_NE(frame, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(frame->PageCount(), 2);
  // With no printer to ask, the page is 2100 tenths of a millimetre wide, give or take the
  // rounding to device pixels.
  EXPECT_NEAR(dlg.lastCaps.dPrintableWidth, 2100, 3);
  // Closing the window directly must clear the dialog's pointer just as the close action does.
  frame->close();
  EXPECT_EQ(dlg.m_pPreviewFrame, nullptr);
}

TEST(PrintDrawing, WithoutDeviceNothingIsDrawn) {
  win::ScopedScriptedMessageBox box;
  CSampleDlg dlg;
  EXPECT_EQ(dlg.OkpDC(), 0);
  dlg.Cella(0, 0, 10, 10, "x", 0);
  dlg.Linea(0, 0, 10, 10);
  dlg.DevOutText(0, 0, "x", 0, 0, 0);
  // One message for each of the four calls above, OkpDC included: the drawing methods check for a
  // device first and return without drawing.
  EXPECT_EQ(box.Texts(), std::vector<std::string>(4, "Inizializzare pDC"));
  EXPECT_EQ(box.shown[0].type, win::MB_OK);
  box.Clear();
}

TEST(PrintDrawing, FreshDialogState) {
  CSampleDlg dlg;
  EXPECT_EQ(dlg.m_bSendMail, 0);
  EXPECT_EQ(dlg.m_nCopies, 1);
  EXPECT_EQ(dlg.m_nPrintMode, 0);
  // 254 units to the inch are tenths of a millimetre, and 2100 by 2970 of them are an A4 sheet.
  // The scale stays 0 until a device is there.
  EXPECT_EQ(dlg.m_DevPrm.dUnitsPerInch, 254);
  EXPECT_EQ(dlg.m_DevPrm.dPageWidth, 2100);
  EXPECT_EQ(dlg.m_DevPrm.dPageHeight, 2970);
  EXPECT_EQ(dlg.m_DevPrm.dScaleX, 0);
  EXPECT_TRUE(dlg.m_PrmMail.strAttachment.empty());
}

// A dialog that prints only page headers, one variant per page.
class HeaderDlg : public CZEFPrnPreViewDlg {
 public:
  HeaderDlg() : CZEFPrnPreViewDlg(101) {}
  // Six pages, one for each case in OnPrint.
  int OnPreparePrinting(CPrintInfo* pInfo) override {
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(6);
    return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
  }
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
    InitializeDC(pDC, 1);
    const std::string longName(120, 'M');
    switch (pInfo->m_nCurPage) {
      case 1:
        StampaIntestazione(nullptr, nullptr, nullptr, nullptr, nullptr, 2015, nullptr);
        break;
      case 2:
        StampaIntestazione("A", "", "   ", nullptr, nullptr, 2015, "Titolo");
        break;  // blank parts left out
      case 3:
        StampaIntestazione(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        break;
      case 4:
        StampaIntestazione(longName.c_str(), nullptr, nullptr, nullptr, nullptr, 0, "Titolo breve");
        // Read right after the header is printed, while the font it ended up with is still
        // selected. The test compares both values once the job is done.
        shrunkHeight = m_pDC->GetCurrentFont().height;
        fits = m_pDC->GetTextWidth(longName) <= m_DevPrm.dHorzRes;
        break;
      case 5:
        // 20000 letters do not fit at any size, so this page shows that the shrinking comes to an
        // end.
        StampaIntestazione(std::string(20000, 'W').c_str(), nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        break;
      case 6:  // record texts are cp1252
        StampaIntestazione("Caffè Città"_cp, nullptr, nullptr, nullptr, nullptr, 2024, "Forlì €"_cp);
        m_pDC->TextOut(100, 1000, "Più è già"_cp);
        break;
    }
  }
  int shrunkHeight = 0;
  bool fits = false;
};

TEST_F(PrintTest, PageHeaderTextsAndShrinking) {
  HeaderDlg dlg;
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string pdf = printers_->jobFiles[0];
  EXPECT_NE(pdfcheck::Text(pdf, 1).find("(Esercizio 2015)"), std::string::npos);
  // Empty, blank and null parts leave no separator behind: only "A" and the year are joined by a
  // dash.
  EXPECT_NE(pdfcheck::Text(pdf, 2).find("A - (Esercizio 2015)"), std::string::npos);
  EXPECT_NE(pdfcheck::Text(pdf, 2).find("Titolo"), std::string::npos);
  // Year 0 and no parts print nothing. pdftotext still ends the page with a form feed, so blanks,
  // line ends and form feeds are passed over.
  EXPECT_EQ(pdfcheck::Text(pdf, 3).find_first_not_of(" \n\f"), std::string::npos);
  const std::string accented = pdfcheck::Text(pdf, 6);
  EXPECT_NE(accented.find("Caffè Città"), std::string::npos) << accented;
  EXPECT_NE(accented.find("Forlì €"), std::string::npos) << accented;
  EXPECT_NE(accented.find("Più è già"), std::string::npos) << accented;
  // The long line shrinks until it fits; the title is no larger than it.
  EXPECT_TRUE(dlg.fits);
  // 34 tenths of a millimetre at 600 dpi are 80 pixels. The font must have become smaller than
  // that, but not vanished.
  EXPECT_LT(dlg.shrunkHeight, static_cast<int>(34 * 600 / 254.0));
  EXPECT_GT(dlg.shrunkHeight, 0);
  EXPECT_EQ(dlg.m_bPrinted, 1);  // the line that never fits still ends
}

TEST_F(PrintTest, PrintersAndDefaultOrientation) {
  CSampleDlg dlg;
  std::vector<win::PrinterEntry> list;
  // Starts at a value no list can have, so the check proves that the call sets it.
  int count = -1;
  dlg.GetListPrinterInfo(&list, &count);
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(list[0].isDefault);
  // The call returns the orientation that was set before. The second call therefore gives back the
  // landscape set by the first.
  EXPECT_EQ(dlg.SetDefaultPrinterOrientation(win::DMORIENT_LANDSCAPE), win::DMORIENT_PORTRAIT);
  EXPECT_EQ(dlg.SetDefaultPrinterOrientation(win::DMORIENT_PORTRAIT), win::DMORIENT_LANDSCAPE);
  printers_->printers[0].canChangeOrientation = false;
  // 0 means that nothing was changed, either because the printer does not allow it or, below,
  // because there is no default printer.
  EXPECT_EQ(dlg.SetDefaultPrinterOrientation(win::DMORIENT_LANDSCAPE), 0);
  printers_->defaultPrinter.clear();
  EXPECT_EQ(dlg.SetDefaultPrinterOrientation(win::DMORIENT_LANDSCAPE), 0);
  printers_->printers.clear();
  // The list may be null when only the count is wanted.
  dlg.GetListPrinterInfo(nullptr, &count);
  EXPECT_EQ(count, 0);
}

TEST(QtPrinters, UnknownPrinterIsLeftAlone) {
  // The real Qt printer system, not the fake one. The name must not match an installed printer, so
  // the test changes no settings of the machine it runs on.
  win::QtPrinterSystem system;
  EXPECT_EQ(system.DefaultOrientation("Nessuna stampante"), 0);
  EXPECT_FALSE(system.SetDefaultOrientation("Nessuna stampante", win::DMORIENT_LANDSCAPE));
  EXPECT_FALSE(system.SetDefaultOrientation("Nessuna stampante", 7));
}

}  // namespace
