// The lists that a window too large for its screen moves onto the page it
// scrolls, on a company with records: at the default fonts of desktops
// (9, 10 and 11 points) on a 1280x800 screen, at 100 % and at 122 % (the
// headless platform with that screen and scaling, and openbox on Xvfb,
// each in a child process), at 125 % and on 1366x768 and 1024x768
// screens, each shows its stored rows and its New (the list's "+", or Ins on the
// list) opens the edit; the invoice generation's list shows the note to
// invoice and Enter on it turns the row off.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "Clock.h"
#include "CommonBDV.h"
#include "CommonRecord.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataServices.h"
#include "DatiIniziali.h"
#include "DesktopFont.h"
#include "Dialog.h"
#include "GenerazioneFatture.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "MessageBox.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "ShellGlobals.h"
#include "ShellTestSupport.h"
#include "XDesktop.h"
#include "ZEFUtil.h"

namespace liste_con_dati {
namespace {

using namespace dimostrativa;

constexpr const char* kAnno = "2026";
constexpr const char* kDitta = "LISTE";
// A child run on the scaled screen reads the company made by the run
// around it from this folder, and names its screen as told.
constexpr const char* kDatiFatti = kDittaConDatiEnv;
constexpr const char* kSchermo = "ORV_TEST_LISTE_SCHERMO";
double D(int g, int m) { return gUtil.SecondsFromYMD(2026, m, g); }

// The demonstration company (its chart, names and three articles) with a
// customer order and the sales note that delivers it, a purchase note, a
// supplier order and a due date of each side, all of March.
void FaiDitta(const std::string& root) {
  win::ScopedScriptedMessageBox box;
  ASSERT_TRUE(DataServices().CreateDemoCompany(root, kDitta, "Caff\xE8 Citt\xE0", kAnno))
      << ::testing::PrintToString(box.Texts());
  ASSERT_EQ(ApriTuttiIFile(DataSource{"", root, kDitta, kAnno}, 1), 1) << ::testing::PrintToString(box.Texts());
  tag_TabD1 d1;
  ASSERT_EQ(gCommonRecord.GetParametriAzienda(&d1), 1);
  ApplyCompanyRecord(d1);
  tag_TabF1 f1 = gParametriFatturazione;
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(kClienteSocieta);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&dfc), 1);
  RecArt_T art;
  art.SetNumero(1);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art), 1);
  CCommonBDV bdv = ConAvvisi<CCommonBDV>();

  tag_OCL ordine;
  ordine.SetData(D(2, 3));
  ordine.SetCliente(kClienteSocieta);
  ordine.SetAnaFat(dfc);
  tag_DOC d;
  d.SetArticolo(1);
  d.SetCodiceArticolo(art.Codice());
  d.SetDescrizione(art.Descrizione());
  d.SetUM(art.UM());
  d.SetQuantita(10);
  d.SetPrezzo(art.Qta().PrezzoVendita());
  d.SetCausaleIVA(art.CausaleIVA());
  d.SetAliquotaIVA(22);
  d.SetContoVendite(art.ContoVendite());
  ASSERT_EQ(bdv.InsRigaOCL(&f1, &ordine, &d), 1) << ::testing::PrintToString(box.Texts());

  tag_TabCATR catr;
  ASSERT_EQ(gCommonRecord.GetRecordCausaliDiTrasporto(&catr), 1);
  tag_BDV bolla;
  bolla.SetData(D(5, 3));
  bolla.SetCliente(kClienteSocieta);
  bolla.SetAnaFat(dfc);
  bolla.SetCausaleTrasporto(1);
  tag_CausaleTrasporto entry;
  entry.SetDescrizione(catr.Descrizione(0));
  entry.SetCausaleMagazzino(catr.CausaleMagazzino(0));
  entry.SetTipoRicerca(catr.TipoRicerca(0));
  entry.SetFlagFatturazione(catr.FlagFatturazione(0));
  bolla.SetEntryCausaleTrasporto(entry);
  bolla.SetFlagFatturazione(catr.FlagFatturazione(0));
  tag_DBV r;
  r.SetArticolo(1);
  r.SetCodiceArticolo(art.Codice());
  r.SetDescrizione(art.Descrizione());
  r.SetUM(art.UM());
  r.SetQuantita(10);
  r.SetPrezzo(art.Qta().PrezzoVendita());
  r.SetCausaleIVA(art.CausaleIVA());
  r.SetAliquotaIVA(22);
  r.SetContoVendite(art.ContoVendite());
  r.SetCausaleMagazzino(catr.CausaleMagazzino(0));
  r.SetDataOrdine(ordine.Data());
  r.SetNumeroOrdine(ordine.Numero());
  r.SetRigaOrdine(1);
  ASSERT_EQ(bdv.InsRigaBDV(&f1, &bolla, &r), 1) << ::testing::PrintToString(box.Texts());

  tag_BDA acquisto;
  acquisto.SetData(D(6, 3));
  acquisto.SetNumero(1);
  acquisto.SetFornitore(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordBollaDiAcquisto(&acquisto), 1) << ::testing::PrintToString(box.Texts());
  tag_OFO ordineFornitore;
  ordineFornitore.SetData(D(3, 3));
  ordineFornitore.SetNumero(1);
  ordineFornitore.SetFornitore(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordOrdineFornitore(&ordineFornitore), 1) << ::testing::PrintToString(box.Texts());
  tag_SCL scadenza;
  scadenza.SetDataScadenza(D(30, 4));
  scadenza.SetCliente(kClienteSocieta);
  scadenza.SetDataFattura(D(31, 3));
  scadenza.SetNumeroFattura(1);
  scadenza.SetImponibile(185);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&scadenza), 1) << ::testing::PrintToString(box.Texts());
  tag_SFO debito = scadenza;
  debito.SetCliente(kFornitore);
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaFornitore(&debito), 1) << ::testing::PrintToString(box.Texts());
  EXPECT_TRUE(box.shown.empty()) << ::testing::PrintToString(box.Texts());
  ChiudiTuttiIFile();
}

struct Lista {
  int command;
  const char* nome;
  int righe;  // rows stored; -1: at least one
};
const Lista kListe[] = {
    {cmd::kArchivioArticoli, "Archivio articoli", 3},
    {cmd::kBolleVendita, "Bolle di vendita", 1},
    {cmd::kBolleAcquisto, "Bolle di acquisto", 1},
    {cmd::kGenerazioneFattureDaBolle, "Generazione fatture da bolle", 1},
    {cmd::kArchivioAnagrafica, "Archivio anagrafiche", -1},
    {cmd::kOrdiniClienti, "Ordini clienti", 1},
    {cmd::kOrdiniFornitori, "Ordini fornitori", 1},
    {cmd::kScadenzeClienti, "Scadenze clienti", 1},
    {cmd::kScadenzeFornitori, "Scadenze fornitori", 1},
};

QAbstractButton* Pulsante(QDialog& d, const QString& testo) {
  for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
    if (QString(b->text()).remove(u'&') == testo && b->isEnabled()) return b;
  return nullptr;
}

// The rows of the list, its New and its Enter, in the window as it opened.
void VisitaLista(QDialog& d, const Lista& l, const std::string& dove, win::ScriptedModalRunner& runner,
                 std::vector<std::string>& faults) {
  CMyListCtrl* lista = nullptr;
  for (CMyListCtrl* c : d.findChildren<CMyListCtrl*>())
    if (!lista && c->isVisibleTo(&d)) lista = c;
  if (!lista) {
    faults.push_back(dove + "no list");
    return;
  }
  const bool generazione = l.command == cmd::kGenerazioneFattureDaBolle;
  if (generazione) {
    QAbstractButton* prospetto = Pulsante(d, "Genera Prospetto");
    if (!prospetto) {
      faults.push_back(dove + "no \"Genera Prospetto\"");
      return;
    }
    prospetto->click();
  }
  const int attese = l.righe < 0 ? 1 : l.righe;
  static_cast<void>(QTest::qWaitFor([&] { return lista->GetItemCount() >= attese; }, 2000));
  const int righe = lista->GetItemCount();
  if (l.righe < 0 ? righe == 0 : righe != l.righe)
    faults.push_back(dove + "shows " + std::to_string(righe) + " rows of " + std::to_string(attese) +
                     (l.righe < 0 ? " or more" : ""));
  if (generazione) {
    // Enter on the note's row turns it off, as the dialog keeps it.
    if (righe == 0) return;
    QTest::keyClick(&lista->List(), Qt::Key_Return);
    tag_GenFatDaBol riga;
    std::memcpy(riga.bytes, lista->GetRowRecord(0), tag_GenFatDaBol::kSize);
    if (riga.Disattivata() != 1) faults.push_back(dove + "Enter on the row leaves it on");
    return;
  }
  std::string aperta;
  runner.Expect([&](QDialog& edit) {
    aperta = edit.metaObject()->className();
    return win::IDCANCEL;
  });
  // The list's own "+", or Ins on the list.
  auto* piu = qobject_cast<QAbstractButton*>(lista->Button(CMyListCtrl::kBtnNew));
  if (piu && piu->isVisibleTo(&d))
    piu->click();
  else
    QTest::keyClick(&lista->List(), Qt::Key_Insert);
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  if (aperta.empty()) {
    faults.push_back(dove + "New opens no window");
    runner.Clear();
  }
}

// Each list at one font size, on the company in root.
std::vector<std::string> FaultsAt(const std::string& root, int points, const std::string& schermo) {
  const desktop_test::DesktopFont desktop(points);
  win::ScopedScriptedMessageBox box;
  win::ScopedScriptedModalRunner runner;
  CMainFrame frame;
  frame.m_ds = {"", "", kDitta, root, kAnno};
  std::vector<std::string> faults;
  for (const Lista& l : kListe) {
    const std::string dove = std::to_string(points) + " pt " + schermo + ", " + l.nome;
    runner.Clear();
    box.Clear();
    bool aperta = false;
    runner.Expect([&](QDialog& d) {
      aperta = true;
      auto* c = qobject_cast<win::CDialog*>(&d);
      const bool pagina = c && c->ScrollArea();
      VisitaLista(d, l, dove + (pagina ? " (on a scroll page): " : ": "), runner, faults);
      return win::IDCANCEL;
    });
    QAction* a = frame.ActionOf(l.command);
    if (!a || !a->isEnabled()) {
      faults.push_back(dove + ": no menu entry");
      continue;
    }
    a->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    if (!aperta) faults.push_back(dove + ": the window did not open");
    for (const std::string& t : box.Texts()) faults.push_back(dove + ": box \"" + t + "\"");
  }
  ChiudiTuttiIFile();
  return faults;
}

std::vector<std::string> FaultsAtEveryFont(const std::string& root, const std::string& schermo) {
  std::vector<std::string> faults;
  for (int points : {9, 10, 11})
    for (const std::string& f : FaultsAt(root, points, schermo)) faults.push_back(f);
  return faults;
}

std::string Ditta() { return CompanyWithData().root; }

// Runs the lists' test of this program in a child process with env, on
// the company in root; its screen is named schermo in its faults.
void RunChild(QProcessEnvironment env, const std::string& root, const QString& schermo) {
  env.insert(kDatiFatti, QString::fromStdString(root));
  env.insert(kSchermo, schermo);
  PassInAChild(env, "ListeConDati.EveryListShowsItsRowsAndOpensItsEditAtEveryDesktopSize", 600, "1 test.");
}

TEST(ListeConDati, EveryListShowsItsRowsAndOpensItsEditAtEveryDesktopSize) {
  // Today the last of March: the invoice generation's monthly period is March.
  win::ScopedFakeClock clock;
  clock.Set(2026, 3, 31, 9, 0, 0);
  if (qEnvironmentVariableIsSet(kDatiFatti)) {
    // A child run on the scaled screen, on the company of the run around it.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    ProgramFolders(tmp);
    const std::vector<std::string> faults =
        FaultsAtEveryFont(qEnvironmentVariable(kDatiFatti).toStdString(), qEnvironmentVariable(kSchermo).toStdString());
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);
    return;
  }
  const std::string root = Ditta();
  ASSERT_FALSE(root.empty());
  const std::vector<std::string> faults = FaultsAtEveryFont(root, "at 100 %");
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:" << Listed(faults);

  // The same on a 1280x800 screen at 122 %.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcessEnvironment env = Headless122(dir);
  RunChild(env, root, "at 122 %");
}

// At 125 % on a 1280x800 screen, and on 1366x768 and 1024x768 screens.
TEST(ListeConDati, EveryListShowsItsRowsAt125PercentAndOnOtherScreens) {
  if (qEnvironmentVariableIsSet(kDatiFatti)) GTEST_SKIP() << "a child run";
  const std::string root = Ditta();
  ASSERT_FALSE(root.empty());
  for (const auto& [w, h, scale] : {std::tuple{1280, 800, "1.25"}, {1366, 768, "1"}, {1024, 768, "1"}}) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RunChild(HeadlessScreen(dir, w, h, scale), root, QStringLiteral("%1x%2 at %3").arg(w).arg(h).arg(scale));
  }
}

// At 122 % under a real window manager (openbox on Xvfb), where the
// desktop's frames come as they are.
TEST(ListeConDati, EveryListShowsItsRowsUnderAWindowManagerAt122Percent) {
  if (qEnvironmentVariableIsSet(kDatiFatti)) GTEST_SKIP() << "a child run";
  if (const std::string missing = TestDesktop::Missing(); !missing.empty())
    GTEST_SKIP() << "not installed: " << missing << " (tools/install-deps.sh installs it)";
  const std::string root = Ditta();
  ASSERT_FALSE(root.empty());
  const TestDesktop desktop;
  ASSERT_EQ(desktop.Error(), "");
  QProcessEnvironment env = Desktop122(desktop.Display());
  RunChild(env, root, "at 122 % under a window manager");
}

}  // namespace
}  // namespace liste_con_dati

const DittaConDati& CompanyWithData() {
  static QTemporaryDir tmp;
  static DittaConDati dati{"", liste_con_dati::kDitta, liste_con_dati::kAnno};
  static bool fatta = false;
  if (fatta) return dati;
  fatta = true;
  if (qEnvironmentVariableIsSet(kDittaConDatiEnv)) {
    dati.root = qEnvironmentVariable(kDittaConDatiEnv).toStdString();
  } else if (tmp.isValid()) {
    const std::string root = ProgramFolders(tmp);
    // Made when the making adds no failure to the test that asks.
    const auto parti = [] {
      const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
      return t ? t->result()->total_part_count() : 0;
    };
    const int prima = parti();
    liste_con_dati::FaiDitta(root);
    if (parti() == prima) dati.root = root;
  }
  return dati;
}
