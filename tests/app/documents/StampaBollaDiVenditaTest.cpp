// The sales delivery-note print on real files: the pages built from the
// note's lines (order references, standard texts, the continuation mark
// and the totals and transport data on the last page), the copies, the
// pre-printed variant, and the PDF mailed to a local SMTP server.
#include <gtest/gtest.h>

#include <QLabel>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BolleFixture.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "EditBolleVendita.h"
#include "FileChoosers.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "PostazioniServer.h"
#include "PrinterSystem.h"
#include "SmtpSecret.h"
#include "SmtpTestServer.h"
#include "StampaBollaDiVendita.h"
#include "StampaOrdine.h"
#include "WinTypes.h"

#undef EXPECT_HAS
// A failure names only the string looked for, because gtest by itself would show just two
// positions. As an EXPECT it lets the test go on, so one run reports each string a page lacks.
#define EXPECT_HAS(text, s) EXPECT_NE((text).find(s), std::string::npos) << "missing: " << (s)
#undef EXPECT_HASNT
// The opposite check. It needs a string that is not empty, since find gives 0 for an empty one and
// the check would then fail on any text.
#define EXPECT_HASNT(text, s) EXPECT_EQ((text).find(s), std::string::npos) << "present: " << (s)

namespace {

// Adds a fake printer, whose jobs are PDF files in a temporary folder, and two standard texts to
// the notes fixture. Tests store a note with Nota, print it with Stampa and read the spool file
// back with pdfcheck.
class StampaBollaTest : public BolleFixture {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // set-up would go on over a fixture that is not ready.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(spool_.isValid());
    printers_ = std::make_unique<win::FakePrinterSystem>(spool_.path().toStdString());
    printers_->printers = {{"Stampante di prova"}};
    printers_->defaultPrinter = "Stampante di prova";
    tag_TXT t;
    t.SetCodice("CONDIZIONI");
    // The first part has 26 characters, so the 14 spaces make the second begin at position 40. The
    // tests look for the two parts separately and so do not depend on what the print puts between
    // them.
    t.SetTesto(std::string("Merce viaggiante a rischio") + std::string(14, ' ') + "del destinatario");
    t.SetDocumenti(TXT_BOLLE);
    ASSERT_EQ(gCommonRecord.PutRecordTesto(&t), 1);
    tag_TXT f;
    f.SetCodice("SOLOFATTURE");
    f.SetTesto("Testo delle sole fatture");
    // The counterpart of the first text: a line can recall it by its code, but since it is meant
    // for invoices its words must not come out on a note.
    f.SetDocumenti(TXT_FATTURE);
    ASSERT_EQ(gCommonRecord.PutRecordTesto(&f), 1);
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the fake printer goes while the base fixture still stands and
    // before the spool folder is deleted.
    printers_.reset();
    BolleFixture::TearDown();
  }

  // A note of n article lines, the first half on the order and the rest on
  // none, with a standard text line after the first.
  tag_BDV Nota(int n, int32_t flags = 0) {
    tag_BDV b = Bolla(D(15, 3, 2024));
    // Set before the first line is inserted, so that the header already carries the flags when it
    // is stored. The tests pass 4 for the pre-printed form.
    b.SetFlagsAnaFat(flags);
    tag_DatiTrasporto tr;
    tr.SetAspetto("Cartoni");
    tr.SetColli(7);
    tr.SetTrasportoACura("Vettore");
    b.SetTrasporto(tr);
    for (int i = 1; i <= n; ++i) {
      tag_DBV r = Riga(kArtB, 1, i <= n / 2);
      r.SetDescrizione(Cp("Tazzina riga " + std::to_string(i)));
      r.SetCausaleMagazzino("");
      // The insert gets the same header each time, so all lines join one note. EXPECT is used
      // because an ASSERT cannot stand in a function that returns a value.
      EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1);
      if (i == 1) {
        tag_DBV t;
        // An @ followed by a code recalls a standard text. The code is stored in capitals and
        // written here in small letters, so the lookup has to ignore case.
        t.SetDescrizione("@condizioni");
        EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &t), 1);
        tag_DBV g;
        g.SetDescrizione("@SOLOFATTURE");
        EXPECT_EQ(bdv.InsRigaBDV(&f1, &b, &g), 1);
      }
    }
    // Callers get the header as stored after the last insert, not the copy built up here, so that
    // later comparisons and updates start from the real record.
    EXPECT_EQ(gCommonRecord.GetRecordBollaDiVendita(&b, b.Data(), b.Numero()), 1);
    return b;
  }

  // Runs the print dialog on the note with a direct print; the spool files.
  std::vector<std::string> Stampa(tag_BDV& b, int copie, CStampaBollaDiVendita** out = nullptr) {
    // The dialog takes its own copy of the header and a pointer to the caller's, through which it
    // can bring the caller's copy up to date. Both are set before show, and b must outlive the
    // dialog.
    auto dlg = std::make_unique<CStampaBollaDiVendita>();
    dlg->m_Testata = b;
    dlg->m_pTestata = &b;
    dlg->show();
    dlg->m_nCopies = copie;
    dlg->OnDirectPrint();
    // The list is taken and emptied at each call, so a test that prints twice counts only the jobs
    // of its latest print.
    std::vector<std::string> jobs = printers_->jobFiles;
    printers_->jobFiles.clear();
    dlg->OnCancel();
    // Leaving by Cancel after a real print still gives OK, which is how the caller learns that
    // there is a print to record.
    EXPECT_EQ(dlg->result(), win::IDOK);
    // With out given, the dialog passes to the caller, who must delete it. Otherwise it is
    // destroyed on return.
    if (out) *out = dlg.release();
    if (!jobs.empty()) {
      const QString dir = QStringLiteral(DOCUMENTS_TEST_OUTPUT);
      QDir().mkpath(dir);
      const QString base = dir + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // QFile::copy refuses to overwrite, so the PDF of an earlier run or print has to go first. A
      // test that prints more than once leaves the first job of its last print.
      QFile::remove(base + ".pdf");
      QFile::copy(QString::fromStdString(jobs[0]), base + ".pdf");
    }
    return jobs;
  }

  // Declared before printers_ so that it is destroyed after it. The folder and the spool files in
  // it are deleted with this object.
  QTemporaryDir spool_;
  std::unique_ptr<win::FakePrinterSystem> printers_;
};

// A line another workstation adds while the print window is open is on
// the paper: the pages are the note as stored when it prints.
TEST_F(StampaBollaTest, ALineAddedWhileThePrintWindowIsOpenIsPrinted) {
  tag_BDV b = Nota(2);
  CStampaBollaDiVendita dlg;
  dlg.m_Testata = b;
  dlg.m_pTestata = &b;
  dlg.show();
  // The other workstation works on its own header copy. Neither b nor the dialog hears of the new
  // line, so the print can find it only by reading the files again.
  tag_BDV altra = b;
  tag_DBV r = Riga(kArtB, 1, false);
  r.SetDescrizione(Cp("Zucchero di Città"));
  r.SetCausaleMagazzino("");
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &altra, &r), 1);
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(printers_->jobFiles[0]);
  EXPECT_HAS(testo, "Zucchero di Città");
  // The transport data must survive the fresh read along with the new line.
  EXPECT_HAS(testo, "Cartoni");
  dlg.reject();
}

// On a server data root, a line another workstation changed whose notice
// has not reached this one yet is printed as stored all the same.
TEST_F(StampaBollaTest, OnAServerALineChangedWhoseNoticeHasNotArrivedIsPrintedAsStored) {
  tag_BDV b = Nota(2);
  std::string why;
  // An empty result means the data could not be put on a server. The test is then skipped with the
  // reason in why, not failed.
  if (postazioni_test::SulServer(Root(), "2024", why).empty()) PGTEST_SKIP(why);
  CStampaBollaDiVendita dlg;
  dlg.m_Testata = b;
  dlg.m_pTestata = &b;
  dlg.show();
  tag_DBV r;
  orv::RecordKey k;
  // Walks the lines in key order from the starting key until the description matches in full. If
  // the line is not there the status stops being 0, which ends the loop and fails the ASSERT
  // below.
  int status = gBtFile.GetGreaterEqualRec(FileOf(PB_DBV), &r, k.b, 0, nullptr, BtSilenzio::Tace);
  while (status == 0 && r.Descrizione() != "Tazzina riga 1")
    status = gBtFile.GetGreaterRec(FileOf(PB_DBV), &r, k.b, 0, nullptr, BtSilenzio::Tace);
  ASSERT_EQ(status, 0);
  int64_t id = 0;
  // Takes the identity of the record the walk stopped on, so no other read of this file may come
  // between the two.
  ASSERT_TRUE(gBtFile.IdentitaCorrente(FileOf(PB_DBV), &id));
  r.SetDescrizione(Cp("Zucchero di Città"));
  // Stores the changed bytes without the notice that would tell this workstation. A print that
  // trusted rows read earlier would still show the old description.
  ASSERT_TRUE(postazioni_test::CommitNonAvvisato(*FileOf(PB_DBV), id, r.bytes, sizeof r.bytes));
  dlg.OnDirectPrint();
  ASSERT_EQ(printers_->jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(printers_->jobFiles[0]);
  EXPECT_HAS(testo, "Zucchero di Città");
  // The old words must be gone too: this shows that the row was replaced, not printed a second
  // time.
  EXPECT_HASNT(testo, "Tazzina riga 1");
  dlg.reject();
}

TEST_F(StampaBollaTest, ATwoPageNoteContinuesAndEndsWithTotalsAndTransport) {
  // Thirty article lines and the standard text do not fit on one page, which gives one page that
  // continues and one that closes.
  tag_BDV b = Nota(30);
  const std::vector<std::string> jobs = Stampa(b, 1);
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(pdfcheck::Pages(jobs[0]), 2);
  const std::string p1 = pdfcheck::Text(jobs[0], 1), p2 = pdfcheck::Text(jobs[0], 2);
  for (const std::string& p : {p1, p2}) {
    EXPECT_HAS(p, "DOCUMENTO DI TRASPORTO");
    EXPECT_HAS(p, "Caffè Rossi S.r.l.");
    EXPECT_HAS(p, "Idem");
  }
  // The order rows, the standard text of notes only, the rows after it.
  EXPECT_HAS(p1, "Ns. Ord. 1 del 10/03/2024");
  EXPECT_HAS(p1, "Merce viaggiante a rischio");
  EXPECT_HAS(p1, "del destinatario");
  EXPECT_HASNT(p1, "Testo delle sole fatture");
  EXPECT_HAS(p1, "---------------------------");
  EXPECT_HAS(p1, "Tazzina riga 1");
  EXPECT_HAS(p1, "/* Segue */");
  // Transport data belongs to the last page alone. Here it would mean that the first page was
  // closed as if the note ended there.
  EXPECT_HASNT(p1, "Cartoni");
  EXPECT_HAS(p2, "Tazzina riga 30");
  EXPECT_HAS(p2, "Cartoni");
  EXPECT_HAS(p2, "109,80");  // 30 x 3.00 + 22 %
  EXPECT_HASNT(p2, "/* Segue */");
  // The real print marks the note printed through its caller.
  EXPECT_DATA_SOUND();
}

// Components the customer owns are listed under the note's rows unless
// the invoicing parameters switch the component rows off.
TEST_F(StampaBollaTest, ComponentRowsFollowTheirSwitch) {
  // Article B becomes a component of article A. The note below has a line for A only, so B's
  // description can reach the paper only through the component rows.
  tag_DIB dib;
  dib.SetPadre(kArtA);
  dib.SetComponente(kArtB);
  dib.SetQuantita(2);
  dib.SetFlags(1);
  ASSERT_EQ(gCommonRecord.PutRecordDistintaBase(&dib), 1);
  tag_BDV b = Bolla(D(15, 3, 2024));
  tag_DBV r = Riga(kArtA, 3, false);
  r.SetCausaleMagazzino("");
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1);
  std::vector<std::string> jobs = Stampa(b, 1);
  ASSERT_EQ(jobs.size(), 1u);
  std::string testo = pdfcheck::Text(jobs[0], 1);
  EXPECT_HAS(testo, "Comprensivi di:");
  EXPECT_HAS(testo, "Tazzina € Città");

  // The switch is changed in the stored parameters and not in f1. Stampa hands the dialog no
  // parameters, so the second print shows the change only if the dialog reads them itself.
  tag_TabF1 parametri;
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&parametri), 1);
  parametri.SetRigheComponentiBolle('N');
  ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&parametri), 1);
  jobs = Stampa(b, 1);
  ASSERT_EQ(jobs.size(), 1u);
  testo = pdfcheck::Text(jobs[0], 1);
  EXPECT_HASNT(testo, "Comprensivi di:");
  // Only the component rows go: the row of the article itself stays.
  EXPECT_HAS(testo, "Caffè € Città");
}

TEST_F(StampaBollaTest, CopiesAndThePrePrintedForm) {
  tag_BDV b = Nota(2);
  // Two copies are two jobs, each with its own spool file, not one file with the pages doubled.
  EXPECT_EQ(Stampa(b, 2).size(), 2u);
  tag_BDV p = Nota(45, 4);
  const std::vector<std::string> jobs = Stampa(p, 1);
  ASSERT_EQ(jobs.size(), 1u);
  ASSERT_EQ(pdfcheck::Pages(jobs[0]), 2);
  const std::string p1 = pdfcheck::Text(jobs[0], 1);
  EXPECT_HASNT(p1, "DOCUMENTO DI TRASPORTO");  // the form carries its captions
  EXPECT_HAS(p1, "/* Segue */");
  // Every line is printed: a page holds the rows its layout draws.
  const std::string all = pdfcheck::Text(jobs[0]);
  // The line end closes the number. Without it "Tazzina riga 4" would also be found in the rows 40
  // to 45, and a lost row 4 would pass unseen.
  for (int i = 1; i <= 45; ++i) EXPECT_HAS(all, "Tazzina riga " + std::to_string(i) + "\n");
}

TEST_F(StampaBollaTest, TheNoteIsHeadedByTheFirmOrByItsHeadingPicture) {
  // These globals are shared by the whole test program, so their values are kept here and put back
  // at the end for the tests that follow.
  const std::string nome = gRagioneSocialeAzienda, piva = gPartitaIVAAzienda;
  gRagioneSocialeAzienda = "Torrefazione Prova S.r.l.";
  gPartitaIVAAzienda = "02345678906";
  tag_BDV b = Nota(2);
  // at(0) throws when no job was printed, so the test fails there and does not read past the end
  // of an empty list.
  std::string t = pdfcheck::Text(Stampa(b, 1).at(0));
  EXPECT_HAS(t, "Torrefazione Prova S.r.l.");
  EXPECT_HAS(t, "Partita IVA 02345678906");
  // The firm's own heading picture takes their place.
  QImage logo(50, 25, QImage::Format_RGB32);
  logo.fill(Qt::black);
  // The pictures are passed by address, so logo must live through the print. The empty set given
  // after it drops the pointer before logo goes out of scope and before another test prints.
  SetImmaginiStampaOrdini(LayoutPictures{nullptr, &logo, nullptr});
  t = pdfcheck::Text(Stampa(b, 1).at(0));
  SetImmaginiStampaOrdini(LayoutPictures{});
  EXPECT_HASNT(t, "Torrefazione");
  EXPECT_HAS(t, "DOCUMENTO DI TRASPORTO");
  gRagioneSocialeAzienda = nome;
  gPartitaIVAAzienda = piva;
}

TEST_F(StampaBollaTest, AnOrderInTheHeaderPrintsTheCustomersReference) {
  tag_OCL o;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&o, ordine.Data(), ordine.Numero()), 1);
  // The customer's own number and date go on the stored order. The print must show 01/03/2024, the
  // customer's date, and not 10/03/2024, the date of the order itself.
  o.SetRifOrdineCliente(Cp("VS-Città/9"));
  o.SetDataOrdineCliente(D(1, 3, 2024));
  ASSERT_EQ(gCommonRecord.UpdateRecordOrdineCliente(&o), 1);
  tag_BDV b = Bolla(D(15, 3, 2024));
  tag_DBV r = Riga(kArtA, 2);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &r), 1);
  // A second line tied to no order, so the note mixes both kinds and the reference must still be
  // printed.
  tag_DBV s = Riga(kArtB, 1, false);
  s.SetDataOrdine(0);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &b, &s), 1);
  const std::string t = pdfcheck::Text(Stampa(b, 1).at(0));
  EXPECT_HAS(t, "Vs. Ord. VS-Città/9 del 01/03/2024");
}

TEST_F(StampaBollaTest, TheMailCarriesTheNoteAsAPdfWithItsNumberInTheSubject) {
  if (!SmtpServer::Available()) GTEST_SKIP() << "aiosmtpd missing";
  const QString serverDir = dir_.path() + "/server";
  QDir().mkpath(serverDir);
  SmtpServer server(serverDir, "ditta", "Pw-9f3k!x");
  // The port stays 0 when the server does not start or its first line is not a number, so this
  // stops the test before any mail is tried.
  ASSERT_GT(server.port, 0);
  // An accented folder, held by the record in cp1252.
  const QString pdfDir = dir_.path() + QString::fromUtf8("/Fatture Però");
  QDir().mkpath(pdfDir);
  // Must come before the password is stored: it keeps the test's secrets inside its own temporary
  // folder.
  SetSecretStoreFolder(dir_.path().toStdString() + "/segreti");
  ASSERT_EQ(StoreSmtpPassword(TAB_SMTP_BOLLE, "Pw-9f3k!x"), 1);
  tag_TabSMTP smtp;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPBdv(&smtp), 1);
  smtp.SetServer("127.0.0.1");
  // The field is a signed 16-bit number. A free port such as 40000 is held as -25536, so whoever
  // reads it must take it as unsigned to reach the server.
  smtp.SetPorta(static_cast<int16_t>(server.port));
  smtp.SetSicurezza(0);
  smtp.SetUtente("ditta");
  smtp.SetIndirizzoMittente("ditta@example.com");
  // The two marks are filled in by the dialog: (#nr) becomes "DDT 123" and (#dt) becomes
  // "16/03/2024", as the subject checked below shows.
  smtp.SetOggetto("Documento (#nr) del (#dt)");
  smtp.SetTesto(0, Cp("In allegato il (#nr). Cordiali saluti, Caffè"));
  smtp.SetCartellaPDF(win::QStringToCp1252(pdfDir));
  ASSERT_EQ(gCommonRecord.PutRecordSMTPBdv(&smtp), 1);
  tag_NPC note;
  note.SetNumeroAnagrafica(kCliente);
  ASSERT_EQ(gCommonRecord.GetRecordNoteAnagrafica(&note), 1);
  // The copy is taken before the address changes, because the write wants the record as it was
  // read beside the new one.
  tag_NPC vecchie = note;
  note.SetEmailFatture("cliente@example.com");
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note, &vecchie), 1);

  // The counter holds the last number given, so the first line inserted in a new note makes it
  // number 123.
  ASSERT_EQ(bdv.SetNumBDV(122), 1);
  tag_BDV n123 = Bolla(D(16, 3, 2024));
  tag_DBV r = Riga(kArtA, 1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &n123, &r), 1);
  ASSERT_EQ(n123.Numero(), 123);
  auto dlg = std::make_unique<CStampaBollaDiVendita>();
  dlg->m_Testata = n123;
  dlg->m_pTestata = &n123;
  dlg->show();
  EXPECT_EQ(dlg->windowTitle().toStdString(), "DDT_123");
  // The folder went into the record in cp1252 and must come back as UTF-8, or the accented letter
  // would give a path that does not exist.
  EXPECT_EQ(dlg->m_PrmMail.strAttachment, pdfDir.toStdString() + "/DDT_123.pdf");
  EXPECT_EQ(dlg->m_PrmMail.strSubject, "Documento DDT 123 del 16/03/2024");
  EXPECT_TRUE(dlg->GetDlgItem(CStampaBollaDiVendita::kEMail)->isEnabled());
  dlg->OnEMail();
  EXPECT_EQ(dlg->m_bMailSent, 1) << ::testing::PrintToString(box_.Texts());
  const std::string ricevuto = LeggiFile(serverDir + "/message.eml");
  EXPECT_HAS(ricevuto, "Subject: Documento DDT 123 del 16/03/2024");
  EXPECT_HAS(ricevuto, "DDT_123.pdf");
  // The sender comes from the mail settings and the recipient from the customer's notes record,
  // one address per line.
  EXPECT_EQ(LeggiFile(serverDir + "/envelope.txt"), "ditta@example.com\ncliente@example.com\n");
  // The mail date goes into the stored note and the caller's copy.
  tag_BDV letta;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, n123.Data(), 123), 1);
  EXPECT_NE(letta.DataEmail(), 0);
  EXPECT_EQ(n123.DataEmail(), letta.DataEmail());
  // The date is cleared in the stored note and in the caller's copy. Otherwise the zeros checked
  // after the refused login would prove nothing, as the first mail had already written it.
  letta.SetDataEmail(0);
  ASSERT_EQ(gCommonRecord.UpdateRecordBollaDiVendita(&letta), 1);
  n123.SetDataEmail(0);

  // A refused login: nothing went, and the dialog says so.
  ASSERT_EQ(StoreSmtpPassword(TAB_SMTP_BOLLE, "sbagliata"), 1);
  auto rifiutato = std::make_unique<CStampaBollaDiVendita>();
  rifiutato->m_Testata = n123;
  rifiutato->m_pTestata = &n123;
  rifiutato->show();
  box_.Clear();
  rifiutato->OnEMail();
  EXPECT_EQ(rifiutato->m_bMailSent, 0);
  EXPECT_FALSE(box_.Texts().empty());
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&letta, n123.Data(), 123), 1);
  EXPECT_EQ(letta.DataEmail(), 0);
  EXPECT_EQ(n123.DataEmail(), 0);
  box_.Clear();
}

// A note another clerk deletes while its window prints it: the stamp of
// the print finds it gone and says so once, in the record layer's words.
TEST_F(StampaBollaTest, APrintOfANoteDeletedMeanwhileSaysItOnce) {
  tag_BDV b = Nota(2);
  win::ScopedScriptedModalRunner runner;
  auto edit = ApriBolla<CEditBolleVendita>(EDIT_MODIFICA, &b);
  QCoreApplication::processEvents();
  // The rows are loaded while events are processed. Printing before they arrive would test an edit
  // that has not finished opening.
  ASSERT_GT(edit->m_pDettagli->m_pList->GetItemCount(), 0);
  // Runs inside StampaBolla, while the print window is open. The order matters: the print succeeds
  // first, then the note goes, so the edit meets the deletion only when it records the print.
  runner.Expect([&](QDialog& d) {
    auto& dlg = static_cast<CStampaBollaDiVendita&>(d);
    dlg.OnDirectPrint();
    tag_BDV altra = b;
    EXPECT_EQ(CCommonBDV().CancellaBollaBDV(&altra, &f1), 1);
    dlg.OnCancel();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Clear();
  box_.Answer(win::IDOK);
  edit->StampaBolla();
  EXPECT_EQ(runner.runs.size(), 1u);
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgRecordCancellato)});
  tag_BDV h;
  // The note must stay deleted: recording the print may not write its header back.
  EXPECT_EQ(gCommonRecord.CheckRecordBollaDiVendita(&h, b.Data(), b.Numero()), 0);
  box_.Clear();
  EXPECT_DATA_SOUND();
}

// A layout that cannot be read (a folder in its place) or that gives no
// rows per page is said once, and nothing reaches the printer: the print
// buttons are off and a print asked all the same starts no job.
TEST_F(StampaBollaTest, ALayoutThatCannotBeReadStopsThePrintBeforeThePrinter) {
  tag_BDV b = Nota(2);
  // This order is local to the test and hides the fixture's member of the same name. It feeds the
  // third case, the customer order print.
  tag_OCL ordine;
  ordine.SetData(D(12, 3, 2024));
  ordine.SetCliente(kCliente);
  ordine.SetPagamento("RD");
  tag_DOC r = RigaOrdine(kArtA, 3);
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &r), 1);
  // Builds the exact message expected for a folder in the layout's place. The path is made from
  // gDirEsercizio at run time, as the test folder changes with each run.
  auto cartella = [](const char* nome) {
    const std::string path = gDirEsercizio + "/" + nome + ".Lay";
    return "Il modulo di stampa \"" + std::string(nome) + "\"\n" + path +
           "\nnon è un file che si possa leggere.\nStampa non possibile.";
  };
  struct Caso {
    const char* nome;
    bool cartella;
    std::string detto, finestra;
  } casi[] = {
      {"BolVen", true, cartella("BolVen"), "Stampa non possibile: il modulo \"BolVen\" non si è potuto leggere."},
      {"BolVen", false,
       "Attenzione!\nIl modulo BolVen non indica quante righe di dettaglio stampare per pagina (NumeroDettagli).\n"
       "Stampa annullata.",
       "Stampa non possibile: il modulo BolVen non indica quante righe di dettaglio stampare per pagina."},
      {"OrdCli", true, cartella("OrdCli"), "Stampa non possibile: il modulo \"OrdCli\" non si è potuto leggere."},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(std::string(c.nome) + (c.cartella ? " folder" : " without rows"));
    const std::filesystem::path lay = std::filesystem::path(gDirEsercizio) / (std::string(c.nome) + ".Lay");
    // A folder with the layout's name exists but cannot be read as a file. The other case is a
    // readable file with a section and no NumeroDettagli, which reaches the second message.
    if (c.cartella)
      std::filesystem::create_directory(lay);
    else
      std::ofstream(lay) << "[LAYOUT]\n";
    box_.Clear();
    std::unique_ptr<CZEFPrnPreViewDlg> dlg;
    if (std::string(c.nome) == "BolVen") {
      auto bolla = std::make_unique<CStampaBollaDiVendita>();
      bolla->m_Testata = b;
      bolla->m_pTestata = &b;
      dlg = std::move(bolla);
    } else {
      auto stampa = std::make_unique<CStampaOrdineCliente>();
      stampa->m_Testata = ordine;
      dlg = std::move(stampa);
    }
    // The layout is read on show, so the bad one has to be in place and the header set before this
    // call.
    dlg->show();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
    EXPECT_FALSE(dlg->Stampabile());
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW})
      EXPECT_FALSE(dlg->GetDlgItem(id)->isEnabled()) << id;
    // The window says why.
    ASSERT_NE(dlg->PercheNonStampa(), nullptr);
    EXPECT_TRUE(dlg->PercheNonStampa()->isVisible());
    EXPECT_EQ(dlg->PercheNonStampa()->text().toStdString(), c.finestra);
    EXPECT_EQ(dlg->GetDlgItem(ID_FILE_PRINT)->toolTip().toStdString(), c.finestra);
    // Calls the print directly, past the disabled button. The count checked below stays 1: the
    // second refusal adds no message.
    dlg->OnDirectPrint();
    EXPECT_TRUE(printers_->jobFiles.empty()) << "nothing reached the printer";
    EXPECT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
    dlg->reject();
    // Clears a folder or a file alike. The first two cases use the same name, so a folder left
    // behind would keep the second from writing its file.
    std::filesystem::remove_all(lay);
  }
  box_.Clear();
}

}  // namespace
