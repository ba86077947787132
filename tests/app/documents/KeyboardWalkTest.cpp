// The order and delivery-note dialogs walked as a new user takes them,
// keyboard only, from the dialog its menu entry opens: every action is a
// key pressed on the widget that has the focus (Tab to move, Alt and the
// underlined letter for a button, Insert, Page Down, F10, Enter, Esc);
// prompts are answered through the message hook, the system print dialog
// through the fake printer system (print to a PDF file), and the prints
// are read back with pdftotext.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BolleFixture.h"
#include "BolleMenu.h"
#include "CommonBDA.h"
#include "DettagliOrdineCliente.h"
#include "DataChecker.h"
#include "EditBolleAcquisto.h"
#include "EditAnaDatiFatturazione.h"
#include "EditBolleVendita.h"
#include "EditDettaglioBolleAcquisto.h"
#include "EditDettaglioBolleVendita.h"
#include "EditDettaglioOrdineCliente.h"
#include "EditDettaglioOrdineFornitore.h"
#include "EditOrdineCliente.h"
#include "EditOrdineFornitore.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "Ordini.h"
#include "OrdiniFixture.h"
#include "PdfCheck.h"
#include "PrinterSystem.h"
#include "SmtpSecret.h"
#include "SmtpTestServer.h"
#include "StampaBollaDiVendita.h"
#include "XTabCtrl.h"
#include "ZEFInput.h"

#undef EXPECT_HAS
#define EXPECT_HAS(text, part) EXPECT_NE((text).find(part), std::string::npos) << "missing: " << (part)

namespace {

using Runner = win::ScriptedModalRunner;

void Pump() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The widget that has the keyboard focus in the dialog (its window made
// active first, as the user's click on it would).
QWidget* Fuoco(QWidget& d) {
  if (QApplication::activeWindow() != d.window()) {
    QApplication::setActiveWindow(d.window());
    Pump();
  }
  QWidget* w = QApplication::focusWidget();
  if (w && (w == &d || d.isAncestorOf(w))) return w;
  return d.focusWidget() ? d.focusWidget() : &d;
}
void Tasto(QWidget& d, Qt::Key key, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  QTest::keyClick(Fuoco(d), key, mod);
  Pump();
}
void Scrivi(QWidget& d, const QString& testo) {
  for (QChar c : testo) {
    QWidget* w = Fuoco(d);
    if (c.unicode() < 128) {
      QTest::keyClick(w, c.toLatin1());
    } else {  // an accented letter or the euro sign, as the keyboard layout sends it
      QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  Pump();
}
bool InItem(win::CDialog& d, int id) {
  QWidget* item = d.GetDlgItem(id);
  QWidget* f = Fuoco(d);
  return item && (f == item || item->isAncestorOf(f));
}
// Presses Tab (Shift+Tab going back) until the focus is in the item; false
// when 40 presses do not reach it.
bool TabFino(win::CDialog& d, int id, bool indietro = false) {
  for (int i = 0; i < 40; ++i) {
    if (InItem(d, id)) return true;
    Tasto(d, Qt::Key_Tab, indietro ? Qt::ShiftModifier : Qt::NoModifier);
  }
  return InItem(d, id);
}
// Tab to the field, select what it holds and type over it.
void Campo(win::CDialog& d, int id, const QString& testo, bool indietro = false) {
  ASSERT_TRUE(TabFino(d, id, indietro)) << "field " << id << " not reached in " << d.windowTitle().toStdString();
  Tasto(d, Qt::Key_A, Qt::ControlModifier);
  Scrivi(d, testo);
}
// Esc until the dialog is closed (a page of lines first hands the focus
// back to the header).
void Esci(QDialog& d) {
  for (int i = 0; i < 3 && d.result() == 0; ++i) Tasto(d, Qt::Key_Escape);
}
// The print button: Tab to it and Enter (the print dialog then prints to the file).
void Stampa(win::CDialog& d) {
  EXPECT_TRUE(TabFino(d, ID_FILE_PRINT)) << "no print button in " << d.windowTitle().toStdString();
  Tasto(d, Qt::Key_Return);
}
// Enter in an input field does not confirm: Tab to OK and press Enter there.
void Conferma(win::CDialog& d) {
  EXPECT_TRUE(TabFino(d, win::IDOK)) << "OK not reached in " << d.windowTitle().toStdString();
  Tasto(d, Qt::Key_Return);
}
std::string Testo(const win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id).GetEditText(); }
double Valore(const win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }

// Runs the dialog of a menu entry as the main window does.
int DaMenu(const std::function<std::unique_ptr<QDialog>(QWidget*)>& create) {
  std::unique_ptr<QDialog> d = create(nullptr);
  return win::RunModal(*d);
}

// Opens the dialogs as a real display does: a new window is made active
// by the window system only after its first posted events have run (the
// opener is still the active window meanwhile); then the script.
class AttivazioneTardiva : public win::ScriptedModalRunner {
 public:
  AttivazioneTardiva() : previous_(&win::ModalRunnerService()) { win::SetModalRunnerService(this); }
  ~AttivazioneTardiva() override { win::SetModalRunnerService(previous_); }
  int Run(QDialog& dialog) override {
    dialog.show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return ScriptedModalRunner::Run(dialog);
  }

 private:
  win::IModalRunner* previous_;
};

// The list the menu opens makes a new record with Insert: check runs on
// its window, which then closes with the list.
void SuNuovoDallaLista(Runner& runner, const std::function<void(QDialog&)>& check) {
  runner.Expect([&runner, check](QDialog& lista) {
    runner.Expect([check](QDialog& q) {
      check(q);
      q.done(win::IDCANCEL);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);
    Esci(lista);
    return Runner::kUseDialogResult;
  });
}

// The first key typed in a new window lands in the field that has the
// focus, which is the one the dialog opens on.
void PrimoTasto(QDialog& q, int campo, const char* atteso) {
  auto& d = static_cast<win::CDialog&>(q);
  EXPECT_EQ(QApplication::focusWidget(), d.GetDlgItem(campo)) << q.windowTitle().toStdString();
  QTest::keyClick(q.windowHandle(), Qt::Key_7, Qt::NoModifier);
  Pump();
  EXPECT_EQ(Testo(d, campo), atteso) << q.windowTitle().toStdString();
}

// The "Dati Fatturazione" page of a document at the dialog's size: on each
// of its two pages no two visible items overlap and none is cut by the
// page's edge.
void DatiFatturazioneSenzaSovrapposizioni(QDialog& q) {
  auto* dati = q.findChild<CEditAnaDatiFatturazione*>();
  ASSERT_NE(dati, nullptr);
  auto* esterno = qobject_cast<CXTabCtrl*>(dati->parentWidget());
  ASSERT_NE(esterno, nullptr);
  for (int i = 0; i < esterno->GetItemCount(); ++i)
    if (esterno->GetPage(i) == dati) esterno->SelectTab(i);
  auto* interno = dati->findChild<CXTabCtrl*>();
  ASSERT_NE(interno, nullptr);
  for (int p = 0; p < interno->GetItemCount(); ++p) {
    interno->SelectTab(p);
    Pump();
    auto* pagina = static_cast<win::CDialog*>(interno->GetPage(p));
    std::vector<QWidget*> visibili;
    for (QWidget* w : pagina->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) visibili.push_back(w);
    ASSERT_GT(visibili.size(), 10u);
    for (size_t a = 0; a < visibili.size(); ++a) {
      EXPECT_TRUE(pagina->rect().contains(visibili[a]->geometry()))
          << q.windowTitle().toStdString() << " page " << p << ": item " << pagina->GetDlgCtrlID(visibili[a]) << " cut";
      for (size_t b = a + 1; b < visibili.size(); ++b)
        EXPECT_FALSE(visibili[a]->geometry().intersects(visibili[b]->geometry()))
            << q.windowTitle().toStdString() << " page " << p << ": items " << pagina->GetDlgCtrlID(visibili[a])
            << " and " << pagina->GetDlgCtrlID(visibili[b]) << " overlap";
    }
  }
}

// The printer system of the walks: one printer; its print dialog prints to
// the PDF file of the next answer.
class Stampanti {
 public:
  Stampanti() : fake_(spool_.path().toStdString()) {
    fake_.printers = {{"Stampante di prova"}};
    fake_.defaultPrinter = "Stampante di prova";
  }
  std::string AlProssimoPdf(const char* nome) {
    const std::string pdf = spool_.path().toStdString() + "/" + nome;
    fake_.AnswerDialog({true, 0, 0, 0, "", pdf});
    return pdf;
  }
  win::FakePrinterSystem& fake() { return fake_; }

 private:
  QTemporaryDir spool_;
  win::FakePrinterSystem fake_;
};

// ---- Orders ----

class OrdiniTastiera : public OrdiniFixture {
 protected:
  void SetUp() override {
    OrdiniFixture::SetUp();
    if (HasFatalFailure()) return;
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
    gDecimaliTotaliVen = 2;
    gDecimaliPrezziVen = 3;
    box_.Clear();
  }
  std::function<std::unique_ptr<QDialog>(QWidget*)> Voce(int comando) {
    for (auto& d : orv::documents::MenuDialogs())
      if (d.command == comando) return d.create;
    ADD_FAILURE() << "no menu entry " << comando;
    return [](QWidget*) { return std::unique_ptr<QDialog>(); };
  }
  // The line edit, the focus where it opens: article (its data loads on
  // leaving it), quantity, price, Enter and Yes to "Memorizzo le variazioni ?".
  template <class Riga>
  void Riga_(const QString& articolo, const QString& quantita, const QString& prezzo) {
    runner.Expect([=, this](QDialog& q) {
      auto& r = static_cast<win::CDialog&>(q);
      Campo(r, Riga::kArticolo, articolo);
      Tasto(r, Qt::Key_Tab);
      EXPECT_FALSE(Testo(r, Riga::kDescrizione).empty());
      Campo(r, Riga::kQuantita, quantita);
      Campo(r, Riga::kPrezzo, prezzo);
      Tasto(r, Qt::Key_Tab);
      box_.Answer(win::IDYES);
      Conferma(r);
      EXPECT_EQ(r.result(), win::IDOK) << "the line edit stayed open";
      return Runner::kUseDialogResult;
    });
  }
  Stampanti stampanti_;
};

TEST_F(OrdiniTastiera, CustomerOrderOfTwoLinesFromTheMenuToThePdf) {
  std::string pdf;
  runner.Expect([&](QDialog& lista) {
    EXPECT_EQ(lista.windowTitle().toStdString(), "Ordini Clienti");
    runner.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditOrdineCliente&>(q);
      EXPECT_EQ(q.windowTitle().toStdString(), "Scheda Ordine Cliente - Inserimento");
      Campo(e, CEditOrdineCliente::kCliente, "101");
      Tasto(e, Qt::Key_Tab);
      EXPECT_EQ(Testo(e, CEditOrdineCliente::kNomeCliente), "Caffè Rossi S.r.l."_cp);
      Riga_<CEditDettaglioOrdineCliente>("1", "2", "10");  // the bill of materials
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_EQ(q.windowTitle().toStdString(), "Scheda Ordine Cliente - Modifica");
      Riga_<CEditDettaglioOrdineCliente>("3", "5", "2");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_DOUBLE_EQ(Valore(e, CEditOrdineCliente::kImponibile), 30);
      Esci(e);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);  // a new record from the list
    runner.Expect([&](QDialog& q) {
      pdf = stampanti_.AlProssimoPdf("ordine-cliente.pdf");
      Stampa(static_cast<win::CDialog&>(q));
      Esci(q);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_F10);
    Esci(lista);
    return Runner::kUseDialogResult;
  });
  DaMenu(Voce(cmd::kOrdiniClienti));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());

  // Committed: the article, its components and theirs, and the second line.
  EXPECT_EQ(Impegnato(1), 2);
  EXPECT_EQ(Impegnato(2), 6);
  EXPECT_EQ(Impegnato(3), 29);
  tag_OCL o;
  ASSERT_EQ(gCommonRecord.GetRecordOrdineCliente(&o, gUtil.DatNow(), 1), 1);
  EXPECT_NE(o.DataStampa(), 0);
  ASSERT_FALSE(pdf.empty());
  const std::string t = pdfcheck::Text(pdf);
  for (const char* parte : {"Caffè Rossi S.r.l.", "Caffè in grani", "Cialda €", "20,00", "10,00", "30,00"})
    EXPECT_HAS(t, parte);
  EXPECT_DATA_SOUND();
}

// The order date typed without separators shows them once left; a line
// edit closed by Esc asks "Memorizzo le variazioni ?" only when something
// was typed in it, new or stored.
TEST_F(OrdiniTastiera, TypedDateShowsItsSlashesAndEscAsksOnlyAfterAChange) {
  using Riga = CEditDettaglioOrdineCliente;
  const std::string oggi = gUtil.Format10D(gUtil.DatNow());
  const QString cifre = QString::fromStdString(oggi).remove('/');
  auto esc = [&](const QString& quantita, int risposta) {
    runner.Expect([=, this](QDialog& q) {
      auto& r = static_cast<win::CDialog&>(q);
      if (!quantita.isEmpty()) Campo(r, Riga::kQuantita, quantita);
      if (risposta) box_.Answer(risposta);
      Tasto(r, Qt::Key_Escape);
      EXPECT_NE(r.result(), 0) << "the line edit stayed open";
      return Runner::kUseDialogResult;
    });
  };
  runner.Expect([&](QDialog& lista) {
    runner.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditOrdineCliente&>(q);
      Campo(e, CEditOrdineCliente::kData, cifre);
      Tasto(e, Qt::Key_Tab);
      EXPECT_EQ(Testo(e, CEditOrdineCliente::kData), oggi);
      Campo(e, CEditOrdineCliente::kCliente, "101");
      Tasto(e, Qt::Key_Tab);
      esc("", 0);  // a new line left untouched
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
      esc("3", win::IDNO);  // a quantity typed: asked, No stores nothing
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Memorizzo le variazioni ?"});
      Riga_<Riga>("1", "2", "10");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      box_.Clear();
      esc("", 0);  // the stored line opened and left untouched
      Pump();
      e.Dettagli()->m_pList->SelectRow(0);
      e.Dettagli()->EditDettaglio(EDIT_MODIFICA);
      EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
      Esci(e);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);
    Esci(lista);
    return Runner::kUseDialogResult;
  });
  DaMenu(Voce(cmd::kOrdiniClienti));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Impegnato(1), 2);  // only the line stored with Yes
  EXPECT_DATA_SOUND();
}

TEST_F(OrdiniTastiera, SupplierOrderPrintedOnlyWhenReallyPrinted) {
  std::string pdf;
  tag_OFO o;
  o.SetData(gUtil.DatNow());
  o.SetNumero(1);
  runner.Expect([&](QDialog& lista) {
    EXPECT_EQ(lista.windowTitle().toStdString(), "Ordini Fornitori");
    runner.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditOrdineFornitore&>(q);
      Campo(e, CEditOrdineFornitore::kFornitore, "201");
      Tasto(e, Qt::Key_Tab);
      EXPECT_EQ(Testo(e, CEditOrdineFornitore::kNomeFornitore), "Torrefazione Città S.p.A."_cp);
      Riga_<CEditDettaglioOrdineFornitore>("3", "10", "2");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      Riga_<CEditDettaglioOrdineFornitore>("2", "4", "3");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      Esci(e);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);  // a new record from the list
    // Enter in the print dialog closes it; nothing was printed, so the order
    // is not marked printed.
    runner.Expect([&](QDialog& q) {
      Tasto(q, Qt::Key_Return);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_F10);
    EXPECT_EQ(gCommonRecord.GetRecordOrdineFornitore(&o), 1);
    EXPECT_EQ(o.DataStampa(), 0);
    runner.Expect([&](QDialog& q) {
      pdf = stampanti_.AlProssimoPdf("ordine-fornitore.pdf");
      Stampa(static_cast<win::CDialog&>(q));
      Tasto(q, Qt::Key_Escape);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_F10);
    Esci(lista);
    return Runner::kUseDialogResult;
  });
  DaMenu(Voce(cmd::kOrdiniFornitori));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());

  EXPECT_EQ(Leggi(3).Qta().OrdiniFornitori(), 10);
  EXPECT_EQ(Leggi(2).Qta().OrdiniFornitori(), 4);
  ASSERT_EQ(gCommonRecord.GetRecordOrdineFornitore(&o), 1);
  EXPECT_NE(o.DataStampa(), 0);
  ASSERT_FALSE(pdf.empty());
  const std::string t = pdfcheck::Text(pdf);
  for (const char* parte : {"Torrefazione Città S.p.A.", "1 di 1", "Cialda €", "Miscela Città", "20,00", "12,00"})
    EXPECT_HAS(t, parte);
  EXPECT_DATA_SOUND();
}

// ---- Delivery notes ----

class BolleTastiera : public BolleFixture {
 protected:
  void SetUp() override {
    BolleFixture::SetUp();
    if (HasFatalFailure()) return;
    gEsercizio = gUtil.YearFromDate(gUtil.DatNow());
    tag_CIV iva;
    iva.SetCodice("22");
    iva.SetDescrizione("IVA 22%");
    iva.SetAliquota(22);
    ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&iva), 1);
    tag_DFC vecchi;
    vecchi.SetNumeroAnagrafica(kCliente);
    ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&vecchi), 1);
    tag_DFC fat = vecchi;
    fat.SetCausaleIVA("22");
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&fat, &vecchi), 1);
    box_.Clear();
  }
  std::function<std::unique_ptr<QDialog>(QWidget*)> Voce(int comando) {
    for (auto& c : orv::documents::MenuBolle())
      if (c.command == comando) return c.create;
    ADD_FAILURE() << "no menu entry " << comando;
    return [](QWidget*) { return std::unique_ptr<QDialog>(); };
  }
  win::ScopedScriptedModalRunner runner;
  Stampanti stampanti_;
};

TEST_F(BolleTastiera, SalesNoteByKeyboardPrintedAndMailed) {
  if (!SmtpServer::Available()) GTEST_SKIP() << "aiosmtpd missing";
  const QString serverDir = dir_.path() + "/server";
  const QString pdfDir = dir_.path() + "/pdf";
  QDir().mkpath(serverDir);
  QDir().mkpath(pdfDir);
  SmtpServer server(serverDir, "ditta", "Pw-9f3k!x");
  ASSERT_GT(server.port, 0);
  SetSecretStoreFolder(dir_.path().toStdString() + "/segreti");
  ASSERT_EQ(StoreSmtpPassword(TAB_SMTP_BOLLE, "Pw-9f3k!x"), 1);
  tag_TabSMTP smtp;
  ASSERT_EQ(gCommonRecord.GetRecordSMTPBdv(&smtp), 1);
  smtp.SetServer("127.0.0.1");
  smtp.SetPorta(static_cast<int16_t>(server.port));
  smtp.SetUtente("ditta");
  smtp.SetIndirizzoMittente("ditta@example.com");
  smtp.SetOggetto("Documento (#nr) del (#dt)");
  smtp.SetCartellaPDF(pdfDir.toStdString());
  ASSERT_EQ(gCommonRecord.PutRecordSMTPBdv(&smtp), 1);
  tag_NPC note;
  note.SetNumeroAnagrafica(kCliente);
  ASSERT_EQ(gCommonRecord.GetRecordNoteAnagrafica(&note), 1);
  tag_NPC vecchie = note;
  note.SetEmailFatture("cliente@example.com");
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note, &vecchie), 1);

  using Riga = CEditDettaglioBolleVendita;
  auto riga = [&](const QString& articolo, const QString& quantita, const QString& prezzo, const QString& agg) {
    runner.Expect([=, this](QDialog& q) {
      auto& r = static_cast<win::CDialog&>(q);
      Campo(r, Riga::kArticolo, articolo);
      Tasto(r, Qt::Key_Tab);
      EXPECT_TRUE(InItem(r, Riga::kQuantita));  // the article loaded, the focus on the quantity
      Campo(r, Riga::kQuantita, quantita);
      if (!agg.isEmpty()) {
        Campo(r, Riga::kDesAgg, agg, true);
        Tasto(r, Qt::Key_Tab);  // Tab leaves the additional description
        EXPECT_FALSE(InItem(r, Riga::kDesAgg));
      }
      Campo(r, Riga::kPrezzo, prezzo);
      Tasto(r, Qt::Key_Tab);
      box_.Answer(win::IDYES);
      Conferma(r);
      return Runner::kUseDialogResult;
    });
  };
  std::string pdf;
  runner.Expect([&](QDialog& lista) {
    EXPECT_EQ(lista.windowTitle().toStdString(), "Bolle di Vendita");
    runner.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditBolleVendita&>(q);
      Campo(e, CEditBolleVendita::kCliente, "101");
      Tasto(e, Qt::Key_Tab);
      EXPECT_EQ(Testo(e, CEditBolleVendita::kNomeCliente), "Caffè Rossi S.r.l."_cp);
      // The name beside the code only shows the customer: Tab passes it by.
      EXPECT_TRUE(InItem(e, CEditBolleVendita::kCodiceCliente));
      Tasto(e, Qt::Key_Tab);
      EXPECT_FALSE(InItem(e, CEditBolleVendita::kNomeCliente));
      riga("4", "3", "4", "Consegna in Città");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      riga("5", "1", "2", "");
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_DOUBLE_EQ(Valore(e, CEditBolleVendita::kImponibile), 14);
      Esci(e);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);  // a new record from the list
    runner.Expect([&](QDialog& q) {
      auto& s = static_cast<CStampaBollaDiVendita&>(q);
      pdf = stampanti_.AlProssimoPdf("bolla.pdf");
      Stampa(s);
      EXPECT_TRUE(TabFino(s, CStampaBollaDiVendita::kEMail));
      box_.Answer(win::IDOK);  // "E-mail inviata correttamente"
      Tasto(s, Qt::Key_Return);
      EXPECT_EQ(s.m_bMailSent, 1) << ::testing::PrintToString(box_.Texts());
      Esci(s);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_F10);
    Esci(lista);
    return Runner::kUseDialogResult;
  });
  DaMenu(Voce(cmd::kBolleVendita));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());

  tag_BDV b;
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiVendita(&b, gUtil.DatNow(), 1), 1);
  EXPECT_NE(b.DataStampa(), 0);
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().Scarichi(), 3);
  ASSERT_FALSE(pdf.empty());
  const std::string t = pdfcheck::Text(pdf);
  for (const char* parte :
       {"Caffè Rossi S.r.l.", "Caffè macinato", "Tazzina € Città", "Consegna in Città", "14,00", "17,08"})
    EXPECT_HAS(t, parte);
  const std::string mail = LeggiFile(serverDir + "/message.eml");
  EXPECT_HAS(mail, "Subject: Documento DDT 1 del ");
  EXPECT_HAS(mail, "DDT_1.pdf");
  EXPECT_EQ(LeggiFile(serverDir + "/envelope.txt"), "ditta@example.com\ncliente@example.com\n");
  EXPECT_DATA_SOUND();
}

TEST_F(BolleTastiera, PurchaseNoteByKeyboard) {
  constexpr int32_t kFornitore = 201;
  Causale("ACO", "+.....-....S.");
  f1.SetCausaleCaricoAcquisto("CAR");
  f1.SetCausaleCaricoAcquistoOrdine("ACO");
  ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
  tag_RecAna s;
  s.SetNumero(kFornitore);
  s.SetTipo(ANA_FORNITORE);
  s.SetCodice("F201");
  s.SetRagioneSociale(Cp("Torrefazione Città"));
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&s), 1);
  tag_DFC fat;
  fat.SetNumeroAnagrafica(kFornitore);
  fat.SetPagamento("RD");
  fat.SetCausaleIVA("22");
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&fat), 1);
  ASSERT_NO_FATAL_FAILURE(CausaleTrasportoAcquisto());

  using Riga = CEditDettaglioBolleAcquisto;
  runner.Expect([&](QDialog& lista) {
    EXPECT_EQ(lista.windowTitle().toStdString(), "Bolle di Acquisto");
    runner.Expect([&](QDialog& q) {
      auto& e = static_cast<CEditBolleAcquisto&>(q);
      Campo(e, CEditBolleAcquisto::kFornitore, "201");
      Tasto(e, Qt::Key_Tab);
      EXPECT_EQ(Testo(e, CEditBolleAcquisto::kNomeFornitore), "Torrefazione Città"_cp);
      // Back with Shift+Tab, past the causals, to the supplier's note.
      Campo(e, CEditBolleAcquisto::kDataVs, "11032024", true);
      Campo(e, CEditBolleAcquisto::kNumeroVs, "VS-77", true);
      Tasto(e, Qt::Key_Tab);
      runner.Expect([&](QDialog& d) {
        auto& r = static_cast<win::CDialog&>(d);
        Campo(r, Riga::kArticolo, "4");
        Tasto(r, Qt::Key_Tab);
        EXPECT_TRUE(InItem(r, Riga::kQuantita));
        Campo(r, Riga::kQuantita, "6");
        Campo(r, Riga::kDesAgg, "Sacchi da 5 kg", true);
        Tasto(r, Qt::Key_Tab);
        EXPECT_FALSE(InItem(r, Riga::kDesAgg));
        Campo(r, Riga::kPrezzo, "3");
        Tasto(r, Qt::Key_Tab);
        box_.Answer(win::IDYES);
        Conferma(r);
        return Runner::kUseDialogResult;
      });
      Tasto(e, Qt::Key_PageDown);
      Tasto(e, Qt::Key_Insert);
      EXPECT_DOUBLE_EQ(Valore(e, CEditBolleAcquisto::kImponibile), 18);
      Esci(e);
      return Runner::kUseDialogResult;
    });
    Tasto(lista, Qt::Key_Insert);  // a new record from the list
    Esci(lista);
    return Runner::kUseDialogResult;
  });
  DaMenu(Voce(cmd::kBolleAcquisto));
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());

  tag_BDA b;
  b.SetData(gUtil.DatNow());
  b.SetNumero(1);
  ASSERT_EQ(gCommonRecord.GetRecordBollaDiAcquisto(&b), 1);
  EXPECT_EQ(b.DataVsBolla(), D(11, 3, 2024));
  EXPECT_DOUBLE_EQ(Leggi(kArtA).Qta().Carichi(), 6);
  tag_CAC cac;
  ASSERT_EQ(gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, kArtA, kFornitore), 1);
  EXPECT_DOUBLE_EQ(cac.Prezzo(), 3);
  EXPECT_DATA_SOUND();
}

// A new order opens on its first field, the number; a new note on its
// counterpart, where the proposed transport causal sends the focus.
TEST_F(OrdiniTastiera, ANewOrderTakesTheFirstKeyInItsFirstField) {
  for (int comando : {cmd::kOrdiniClienti, cmd::kOrdiniFornitori}) {
    AttivazioneTardiva tardiva;
    SuNuovoDallaLista(tardiva, [&](QDialog& q) { PrimoTasto(q, CEditTestataOrdine::kNumero, "7"); });
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    DaMenu(Voce(comando));
    EXPECT_EQ(tardiva.unexpected, 0);
    EXPECT_EQ(tardiva.Pending(), 0u);
  }
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(BolleTastiera, ANewNoteTakesTheFirstKeyInItsCounterpart) {
  // Without the purchase causal proposed, the purchase note opens on its
  // first field, the number.
  const struct {
    int comando, campo;
  } casi[] = {{cmd::kBolleAcquisto, CEditBolleAcquisto::kNumero},
              {cmd::kBolleVendita, CEditBolleVendita::kCliente},
              {cmd::kBolleAcquisto, CEditBolleAcquisto::kFornitore}};
  for (const auto& caso : casi) {
    if (&caso == &casi[1]) {
      ASSERT_NO_FATAL_FAILURE(CausaleTrasportoAcquisto());
    }
    AttivazioneTardiva tardiva;
    SuNuovoDallaLista(tardiva, [&](QDialog& q) { PrimoTasto(q, caso.campo, "7"); });
    DaMenu(Voce(caso.comando));
    EXPECT_EQ(tardiva.unexpected, 0);
    EXPECT_EQ(tardiva.Pending(), 0u);
  }
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

// The invoicing page of the orders and the notes, laid out at the size
// the dialogs open with.
TEST_F(OrdiniTastiera, TheInvoicingPageOfTheOrdersHasNothingOverlapping) {
  for (int comando : {cmd::kOrdiniClienti, cmd::kOrdiniFornitori}) {
    SuNuovoDallaLista(runner, DatiFatturazioneSenzaSovrapposizioni);
    box_.Answer(win::IDYES);
    box_.Answer(win::IDYES);
    DaMenu(Voce(comando));
  }
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
}

TEST_F(BolleTastiera, TheInvoicingPageOfTheNotesHasNothingOverlapping) {
  for (int comando : {cmd::kBolleVendita, cmd::kBolleAcquisto}) {
    SuNuovoDallaLista(runner, DatiFatturazioneSenzaSovrapposizioni);
    DaMenu(Voce(comando));
  }
  EXPECT_EQ(runner.unexpected, 0);
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
}

}  // namespace
