// The bank-receipt list dialog on real files: the scenario of a month at
// the bank (collection by the worker, two rows edited, the list saved with
// its due dates marked, the CBI flow written and clean under the checker,
// the list loaded again writing the same flow, nothing left to present),
// the save with a write failing at each step, malformed list files, the
// row edit's fixes, and the print of 15 and 16 receipts.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>

#include "CbiChecker.h"
#include "Choosers.h"
#include "CommonRoutines.h"
#include "EditRecordListaRiBa.h"
#include "ModalRunner.h"
#include "PdfCheck.h"
#include "ReportList.h"
#include "RiBaFixture.h"
#include "RiBaChecker.h"
#include "ScadenzePresentate.h"
#include "StampaListaRiBa.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace riba_test;

namespace {

constexpr const char* kSalvarePrima =
    "Salvare prima la lista con \"Salva\":\nil file CBI contiene solo le scadenze che la lista ha presentato.";

class StampaListaRiBaTest : public RiBaFixture {
 protected:
  void SetUp() override {
    RiBaFixture::SetUp();
    if (HasFatalFailure()) return;
    Fattura(12345, Data(10, 3, 2024), kSocieta, kBancaSocieta, 1000);
    Fattura(12349, Data(10, 3, 2024), kPrivato, kBancaPrivato, 500);
    tag_TabSIA sia;
    ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&sia), 1);
    sia.SetCodiceSIA("A1B2C");
    ASSERT_EQ(gCommonRecord.PutRecordCodiceSIA(&sia), 1);
  }
  static CZEFInput F(QWidget* d, int id) { return CZEFInput::FromItem(static_cast<win::CDialog*>(d), id); }
  static void Scrivi(QWidget* d, int id, double v) {
    F(d, id).SetEditValue(v);
    F(d, id).Control()->Change();
    F(d, id).Control()->LostFocus();
  }
  void Seleziona(CStampaListaRiBa& d) {
    F(&d, CStampaListaRiBa::kDaData).SetEditDate(Data(1, 3, 2024));
    F(&d, CStampaListaRiBa::kAData).SetEditDate(Data(31, 3, 2024));
    F(&d, CStampaListaRiBa::kDataPresentazione).SetEditDate(Data(1, 4, 2024));
    F(&d, CStampaListaRiBa::kBanca).SetEditValueLong(kBancaAzienda);
    d.OnBancaKillFocus();
  }
  static void Raccogli(CStampaListaRiBa& d) {
    d.OnElabora();
    d.AttendiFine();
    QApplication::processEvents();
  }
  std::string Percorso(const char* nome) { return dir_.path().toStdString() + "/" + nome; }
  // Shows the dialog on the saved lists, the file chooser to answer lrb.
  void ListaSalvata(CStampaListaRiBa& l, const std::string& lrb) {
    l.show();
    l.CheckDlgButton(CStampaListaRiBa::kDaPresentare, false);
    l.CheckDlgButton(CStampaListaRiBa::kPresentate, true);
    l.OnSelezione();
    files_.Answer(lrb);
  }
  // Writes the list's CBI flow to cbs, with no message; answers how many
  // receipts the flow holds (it is checked sound).
  size_t FlussoScritto(CStampaListaRiBa& d, const std::string& cbs) {
    files_.Answer(cbs);
    d.OnFileCBSTII();
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    FlussoCBI f;
    EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
    return f.ricevute.size();
  }
  win::ScopedScriptedModalRunner modal_;
  win::ScopedScriptedFileChooser files_;
};

TEST_F(StampaListaRiBaTest, AMonthAtTheBank) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  EXPECT_EQ(F(&d, CStampaListaRiBa::kCodiceSIA).GetEditText(), "A1B2C");
  d.OnElabora();
  EXPECT_TRUE(d.InElaborazione());
  EXPECT_FALSE(d.GetDlgItem(CStampaListaRiBa::kModifica)->isEnabled()) << "no row edit while collecting";
  d.OnCancel();
  EXPECT_TRUE(d.isVisible()) << "no closing while collecting";
  d.AttendiFine();
  QApplication::processEvents();
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  EXPECT_EQ(d.Lista()->GetItemText(0, 3), "Società Né Più"_cp);
  EXPECT_TRUE(d.GetDlgItem(CStampaListaRiBa::kSalva)->isEnabled());
  EXPECT_DOUBLE_EQ(d.m_dTotale, 1830);

  // Row 2: the due date moves a day later and is written back.
  d.Lista()->SetSelectedRow(1);
  const double nuova = d.m_arrRiBa[1].DataScadenza() + 86400;
  modal_.Expect([nuova](QDialog& q) {
    auto& e = static_cast<CEditRecordListaRiBa&>(q);
    CZEFInput::FromItem(&e, CEditRecordListaRiBa::kDataScadenza).SetEditDate(nuova);
    CZEFInput::FromItem(&e, CEditRecordListaRiBa::kDataScadenza).Control()->Change();
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Answer(win::IDYES);  // save the changes
  box_.Answer(win::IDYES);  // into the due date
  d.EditRecord(EDIT_MODIFICA);
  EXPECT_EQ(d.m_arrRiBa[1].DataScadenza(), nuova);
  // Row 4: excluded.
  d.Lista()->SetSelectedRow(3);
  d.OnEscludi();
  EXPECT_DOUBLE_EQ(d.m_dTotale, 1830 - 305);

  const std::string lrb = Percorso("lista.LRB"), cbs = Percorso("flusso.CBS"), cbs2 = Percorso("ancora.CBS");
  files_.Answer(lrb);
  d.OnSalva();
  EXPECT_TRUE(box_.Texts().size() == 2) << ::testing::PrintToString(box_.Texts());
  ASSERT_TRUE(std::filesystem::exists(lrb));
  EXPECT_EQ(std::filesystem::file_size(lrb), 40u + 466u * 4);
  int presentate = 0, sospese = 0;
  for (const tag_SCL& s : Scadenze()) {
    presentate += (s.FlagScadenza() & SCAD_PRESENTATA) != 0;
    sospese += (s.FlagScadenza() & SCAD_SOSPESA) != 0;
  }
  EXPECT_EQ(presentate, 4);
  EXPECT_EQ(sospese, 1);

  files_.Answer(cbs);
  d.OnFileCBSTII();
  const std::string flusso = Leggi(cbs);
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(flusso, &f), "");
  EXPECT_EQ(f.ricevute.size(), 3u);
  EXPECT_EQ(f.ricevute[0].debitore, "Societa' Ne' Piu'");

  // The list loaded again writes the same flow.
  CStampaListaRiBa l;
  ListaSalvata(l, lrb);
  l.OnElabora();
  ASSERT_EQ(l.m_arrRiBa.size(), 4u);
  EXPECT_EQ(F(&l, CStampaListaRiBa::kNomeBanca).GetEditText(), "Banca Popolare") << "the bank is read again";
  files_.Answer(cbs2);
  l.OnFileCBSTII();
  EXPECT_EQ(Leggi(cbs2), flusso);
  // A row of the presented list changed: writing it back into the due date
  // says which list and flow the bank holds it in.
  l.Lista()->SetSelectedRow(0);
  modal_.Expect([](QDialog& q) {
    auto& e = static_cast<CEditRecordListaRiBa&>(q);
    CZEFInput scadenza = CZEFInput::FromItem(&e, CEditRecordListaRiBa::kDataScadenza);
    scadenza.SetEditDate(scadenza.GetEditDate() + 86400);
    scadenza.Control()->Change();
    e.OnOK();
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  box_.Clear();
  box_.Answer(win::IDYES);  // save the changes
  box_.Answer(win::IDNO);   // not into the due date
  l.EditRecord(EDIT_MODIFICA);
  EXPECT_EQ(box_.Texts(),
            (std::vector<std::string>{
                "Memorizzo le variazioni ?",
                "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 è stata presentata alla "
                "banca\nnella lista Ri.Ba. LRB20240401_00801.lrb (flusso CBI CBSTII20240401_00801.cbs).\nSalvo i "
                "dati relativi alle banche\ne la data nel record della scadenza ?"}));

  // Nothing left to present.
  CStampaListaRiBa n;
  n.show();
  Seleziona(n);
  Raccogli(n);
  EXPECT_TRUE(n.m_arrRiBa.empty());
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_EQ(modal_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// Two lists of one day for one bank: the second takes the next name for
// its file, its flow and its due dates; the first stays as it was, and
// each loaded again writes its own flow.
TEST_F(StampaListaRiBaTest, ASecondListOfTheDayTakesTheNextName) {
  const std::string cartella = dir_.path().toStdString() + "/";
  const std::string proposta = ExportDefaultFolder(gDirEsercizio) + "/";
  struct Lista {
    int32_t fattura;
    std::string lrb, cbs, nomeFlusso;
  } liste[] = {
      {12345, "LRB20240401_00801", "CBSTII20240401_00801", "CBSTII2024040100801 "},
      {12349, "LRB20240401_00801_2", "CBSTII20240401_00801_2", "CBSTII20240401008012"},
  };
  std::vector<std::string> flussi;
  std::string primaLista;
  for (const Lista& l : liste) {
    SCOPED_TRACE(l.lrb);
    CStampaListaRiBa d;
    d.show();
    Seleziona(d);
    F(&d, CStampaListaRiBa::kDaNumero).SetEditValueLong(l.fattura);
    F(&d, CStampaListaRiBa::kANumero).SetEditValueLong(l.fattura);
    Raccogli(d);
    ASSERT_EQ(d.m_arrRiBa.size(), 2u);
    files_.Answer(cartella + l.lrb + ".LRB");
    d.OnSalva();
    EXPECT_EQ(files_.asked.back().fileName, proposta + l.lrb);
    files_.Answer(cartella + l.cbs + ".CBS");
    d.OnFileCBSTII();
    EXPECT_EQ(files_.asked.back().fileName, proposta + l.cbs);
    flussi.push_back(Leggi(cartella + l.cbs + ".CBS"));
    FlussoCBI f;
    EXPECT_EQ(ControllaCBI(flussi.back(), &f), "");
    EXPECT_EQ(f.ricevute.size(), 2u);
    EXPECT_EQ(flussi.back().substr(19, 20), l.nomeFlusso);
    if (primaLista.empty()) primaLista = Leggi(cartella + liste[0].lrb + ".LRB");
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(Leggi(cartella + liste[0].lrb + ".LRB"), primaLista);
  EXPECT_EQ(Leggi(cartella + liste[0].cbs + ".CBS"), flussi[0]);
  for (const tag_SCL& s : Scadenze()) {
    EXPECT_EQ(s.ProgressivoPresentazione(), s.NumeroFattura() == 12345 ? 0 : 1);
    if (s.NumeroFattura() == 12349) {
      EXPECT_NE(win::Cp1252ToUtf8(PresentazioneScadenza(s))
                    .find("nella lista Ri.Ba. LRB20240401_00801_2.lrb (flusso CBI CBSTII20240401_00801_2.cbs)."),
                std::string::npos);
    }
  }
  for (size_t i = 0; i < 2; ++i) {
    CStampaListaRiBa l;
    ListaSalvata(l, cartella + liste[i].lrb + ".LRB");
    l.OnElabora();
    files_.Answer(Percorso("ancora.CBS"));
    l.OnFileCBSTII();
    EXPECT_EQ(Leggi(Percorso("ancora.CBS")), flussi[i]) << liste[i].lrb;
  }
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_EQ(::testing::PrintToString(CheckListeRiBa({cartella})), "{}");
  EXPECT_DATA_SOUND();
}

// Due dates without the presenting bank chosen: the clerk is told why the
// list stays empty; the SIA code shows whole.
TEST_F(StampaListaRiBaTest, ACollectionThatFindsNothingSaysWhyAndTheSIAShowsWhole) {
  for (tag_SCL s : Scadenze()) {
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetBancaEffetti(0);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  CStampaListaRiBa d;
  d.show();
  QApplication::processEvents();
  QWidget* sia = d.GetDlgItem(CStampaListaRiBa::kCodiceSIA);
  EXPECT_GE(sia->width(), sia->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")) + 8);
  Seleziona(d);
  box_.Clear();
  Raccogli(d);
  EXPECT_TRUE(d.m_arrRiBa.empty());
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_EQ(box_.Texts()[0], "Nessuna ricevuta bancaria trovata.\n"
                             "\nScadenze Ri.Ba. senza banca di presentazione: 4\n(per presentarle indicare la banca "
                             "nelle loro scadenze, poi elaborare di nuovo)");
  EXPECT_TRUE(d.GetDlgItem(CStampaListaRiBa::kElabora)->isEnabled());
}

// A list not saved yet, or a datum the bank would refuse: the flow is
// refused before the file is chosen, naming the row and the field;
// corrected, the flow is written.
TEST_F(StampaListaRiBaTest, CbiFlowRefusedBeforeAnyFile) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  const std::string cbs = Percorso("flusso.CBS"), lrb = Percorso("lista.LRB");
  // Not saved yet: the flow would ask the bank for receipts no list holds.
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kSalvarePrima});
  box_.Clear();
  files_.Answer(lrb);
  d.OnSalva();
  d.m_arrRiBa[2].SetCAP("00000");
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Riga 3 (Mario Rossi): CAP del cliente (00000) mancante o errato."});
  EXPECT_FALSE(std::filesystem::exists(cbs));
  box_.Clear();
  d.m_arrRiBa[2].SetCAP("00187");
  EXPECT_EQ(FlussoScritto(d, cbs), 4u);
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The CBI file marks nothing and waits for "Salva": closing a collected list that "Salva" has
// not saved asks first; once saved, or loaded from its file, it closes.
TEST_F(StampaListaRiBaTest, ClosingAListNotSavedSaysItsDueDatesAreNotPresented) {
  const std::string kDomanda =
      "La lista non è stata salvata con \"Salva\":\nle sue scadenze non risultano presentate.\n\n"
      "Vuoi uscire comunque?";
  auto presentate = [this] {
    int n = 0;
    for (const tag_SCL& s : Scadenze()) n += (s.FlagScadenza() & SCAD_PRESENTATA) != 0;
    return n;
  };
  const std::string lrb = Percorso("lista.LRB"), cbs = Percorso("flusso.CBS");
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  box_.Clear();
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kSalvarePrima});
  EXPECT_FALSE(std::filesystem::exists(cbs));
  EXPECT_EQ(presentate(), 0);
  box_.Clear();
  box_.Answer(win::IDNO);
  d.OnCancel();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kDomanda});
  EXPECT_TRUE(d.isVisible());

  files_.Answer(lrb);
  d.OnSalva();
  EXPECT_EQ(presentate(), 4);
  // A row excluded after the save is a change the next "Salva" marks.
  d.Lista()->SetSelectedRow(0);
  d.OnEscludi();
  box_.Clear();
  box_.Answer(win::IDNO);
  d.OnCancel();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{kDomanda});
  d.OnIncludi();
  files_.Answer(lrb);
  d.OnSalva();
  box_.Clear();
  d.OnCancel();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_FALSE(d.isVisible());

  CStampaListaRiBa l;
  ListaSalvata(l, lrb);
  l.OnElabora();
  ASSERT_EQ(l.m_arrRiBa.size(), 4u);
  l.OnCancel();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_FALSE(l.isVisible());
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The bank number emptied leaves no bank (its code does not fill it
// again); a list collected without a presentation bank is only printed:
// "Salva" and "File CBSTII" stay grey and closing asks nothing.
TEST_F(StampaListaRiBaTest, AListWithoutAPresentationBankIsOnlyPrintedAndClosesWithoutAsking) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  EXPECT_EQ(F(&d, CStampaListaRiBa::kCodiceBanca).GetEditText(), Leggi(kBancaAzienda).Codice());
  Scrivi(&d, CStampaListaRiBa::kBanca, 0);
  EXPECT_EQ(F(&d, CStampaListaRiBa::kBanca).GetEditValue(), 0);
  EXPECT_EQ(F(&d, CStampaListaRiBa::kCodiceBanca).GetEditText(), "");
  EXPECT_EQ(F(&d, CStampaListaRiBa::kNomeBanca).GetEditText(), "");
  F(&d, CStampaListaRiBa::kCodiceBanca).SetEditText("", 15);
  F(&d, CStampaListaRiBa::kCodiceBanca).Control()->LostFocus();
  EXPECT_EQ(F(&d, CStampaListaRiBa::kBanca).GetEditValue(), 0);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  EXPECT_TRUE(d.GetDlgItem(ID_FILE_PRINT)->isEnabled());
  EXPECT_FALSE(d.GetDlgItem(CStampaListaRiBa::kSalva)->isEnabled());
  EXPECT_FALSE(d.GetDlgItem(CStampaListaRiBa::kFileCBI)->isEnabled());
  box_.Clear();
  d.OnCancel();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_FALSE(d.isVisible());
  EXPECT_DATA_SOUND();
}

// "Salva" keeps only its own checks: a customer's bank without ABI and
// CAB, or the firm without its SIA code, is said after the save (the
// printed list can go to the bank), and "File CBSTII" refuses the flow
// until it is corrected; corrected, the flow is written.
TEST_F(StampaListaRiBaTest, SalvaSavesAListWhoseFlowTheBankWouldRefuseAndSaysWhy) {
  struct Caso {
    const char* cosa;
    std::function<void(CStampaListaRiBa&)> guasta, ripara;
    const char* detto;
  };
  const Caso casi[] = {
      {"customer's ABI and CAB", [](CStampaListaRiBa& d) { d.m_arrRiBa[2].SetABI(""), d.m_arrRiBa[2].SetCAB(""); },
       [](CStampaListaRiBa& d) { d.m_arrRiBa[2].SetABI("02008"), d.m_arrRiBa[2].SetCAB("05077"); },
       "Riga 3 (Mario Rossi): ABI e CAB della banca del cliente mancanti o errati (5 cifre, non 00000)."},
      {"firm's SIA code", [](CStampaListaRiBa& d) { F(&d, CStampaListaRiBa::kCodiceSIA).SetEditText("", 5); },
       [](CStampaListaRiBa& d) { F(&d, CStampaListaRiBa::kCodiceSIA).SetEditText("A1B2C", 5); },
       "Manca il codice SIA dell'azienda."},
  };
  const std::string lrb = Percorso("LRB20240401_00801.LRB"), cbs = Percorso("flusso.CBS");
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.cosa);
    CStampaListaRiBa d;
    d.show();
    Seleziona(d);
    Raccogli(d);
    ASSERT_EQ(d.m_arrRiBa.size(), 4u);
    c.guasta(d);
    box_.Clear();
    box_.Answer(win::IDOK);
    files_.Answer(lrb);
    d.OnSalva();
    EXPECT_EQ(box_.Texts(),
              std::vector<std::string>{std::string("La lista è salvata, ma il file CBI non si può ancora scrivere:\n") +
                                       c.detto});
    EXPECT_TRUE(std::filesystem::exists(lrb));
    for (const tag_SCL& s : Scadenze()) EXPECT_TRUE(ScadenzaPresentata(s));
    box_.Clear();
    box_.Answer(win::IDOK);
    d.OnFileCBSTII();
    EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.detto});
    EXPECT_FALSE(std::filesystem::exists(cbs));
    c.ripara(d);
    box_.Clear();
    EXPECT_EQ(FlussoScritto(d, cbs), 4u);
    EXPECT_EQ(::testing::PrintToString(CheckListeRiBa({dir_.path().toStdString()})), "{}");
    EXPECT_DATA_SOUND();
    // The next case starts from due dates still to present.
    for (tag_SCL s : Scadenze()) {
      ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
      s.SetFlagScadenza(0);
      s.SetDataPresentazione(0);
      ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
    }
    std::filesystem::remove(lrb);
    std::filesystem::remove(cbs);
  }
  EXPECT_EQ(files_.unexpected, 0);
}

// A saved list whose due dates were all moved in their card since (which
// keeps their "Presentata" mark), loaded again: it knows its name, and
// "File CBSTII" chooses no file, gives them back to be presented by a new
// list and says where each went.
TEST_F(StampaListaRiBaTest, AListWhoseDueDatesAllMovedGivesThemBackFromItsWindow) {
  const std::string lrb = Percorso("LRB20240401_00801.LRB");
  {
    CStampaListaRiBa d;
    d.show();
    Seleziona(d);
    Raccogli(d);
    ASSERT_EQ(d.m_arrRiBa.size(), 4u);
    files_.Answer(lrb);
    d.OnSalva();
    ASSERT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  }
  for (const tag_SCL& s : Scadenze()) {
    tag_SCL vista = s;
    tag_SCL nuova = s;
    nuova.SetDataScadenza(s.DataScadenza() + 11 * 86400.0);
    std::string rifiuto;
    ASSERT_EQ(ScriviScadenzaCliente(&vista, &nuova, &rifiuto), 1) << rifiuto;
  }
  CStampaListaRiBa l;
  ListaSalvata(l, lrb);
  l.OnElabora();
  ASSERT_EQ(l.m_arrRiBa.size(), 4u);
  box_.Answer(win::IDOK);
  l.OnFileCBSTII();
  ASSERT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
  const std::string detto = box_.Texts()[0];
  EXPECT_EQ(detto.find("Salvare prima"), std::string::npos) << detto;
  EXPECT_EQ(detto.rfind("Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto.", 0), 0u)
      << detto;
  EXPECT_NE(detto.find("La scadenza del 09/04/2024 della fattura 12349 del 10/03/2024 (Mario Rossi) non è più tra le "
                       "scadenze della fattura: è stata spostata o data a un altro cliente dopo la raccolta della "
                       "lista; la fattura ha ora queste altre scadenze: 20/04/2024, 20/05/2024. Torna tra le scadenze "
                       "da presentare."),
            std::string::npos)
      << detto;
  EXPECT_EQ(detto.find("cancellata"), std::string::npos) << detto;
  box_.Clear();
  for (const tag_SCL& s : Scadenze()) EXPECT_FALSE(ScadenzaPresentata(s));
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// A saved list loaded again gives its flow again and saves again, whatever
// version marked its due dates: this one (the excluded row's due date in no
// list), the one that named the excluded row's list, and those before
// presentations were recorded (or "Presentata" ticked by hand). Saved
// again, every due date holds what this version writes.
TEST_F(StampaListaRiBaTest, AListOfAnyAgeLoadedAgainGivesItsFlowAndSavesAgain) {
  struct Eta {
    const char* cosa;
    std::function<void(tag_SCL&)> invecchia;
  };
  const Eta eta[] = {
      {"this version", [](tag_SCL&) {}},
      {"excluded row named after its list",
       [](tag_SCL& s) {
         if ((s.FlagScadenza() & SCAD_SOSPESA) == 0) return;
         s.SetDataPresentazione(Data(1, 4, 2024));
         s.SetBancaPresentazione(kBancaAzienda);
       }},
      {"no presentation recorded",
       [](tag_SCL& s) {
         s.SetDataPresentazione(0);
         s.SetBancaPresentazione(0);
         s.SetProgressivoPresentazione(0);
       }},
  };
  const std::string lrb = Percorso("LRB20240401_00801.LRB");
  for (const Eta& e : eta) {
    SCOPED_TRACE(e.cosa);
    std::string flusso;
    {
      CStampaListaRiBa d;
      d.show();
      Seleziona(d);
      Raccogli(d);
      ASSERT_EQ(d.m_arrRiBa.size(), 4u);
      d.Lista()->SetSelectedRow(3);
      d.OnEscludi();
      files_.Answer(lrb);
      d.OnSalva();
      ASSERT_EQ(FlussoScritto(d, Percorso("flusso.CBS")), 3u);
      flusso = Leggi(Percorso("flusso.CBS"));
    }
    for (tag_SCL s : Scadenze()) {
      ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
      e.invecchia(s);
      ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
    }
    CStampaListaRiBa l;
    ListaSalvata(l, lrb);
    l.OnElabora();
    ASSERT_EQ(l.m_arrRiBa.size(), 4u);
    box_.Clear();
    ASSERT_EQ(FlussoScritto(l, Percorso("ancora.CBS")), 3u);
    EXPECT_EQ(Leggi(Percorso("ancora.CBS")), flusso);
    files_.Answer(lrb);
    l.OnSalva();
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(l.m_arrRiBa.size(), 4u) << "the list stays whole";
    ASSERT_EQ(FlussoScritto(l, Percorso("ancora.CBS")), 3u);
    EXPECT_EQ(Leggi(Percorso("ancora.CBS")), flusso);
    for (const tag_SCL& s : Scadenze()) {
      if ((s.FlagScadenza() & SCAD_SOSPESA) != 0)
        EXPECT_TRUE(ScadenzaEsclusa(s));
      else
        EXPECT_TRUE(PresentataNellaLista(s, {Data(1, 4, 2024), kBancaAzienda, 0}));
    }
    EXPECT_EQ(::testing::PrintToString(CheckListeRiBa({dir_.path().toStdString()})), "{}");
    EXPECT_DATA_SOUND();
    for (tag_SCL s : Scadenze()) {
      ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
      s.SetFlagScadenza(0);
      s.SetDataPresentazione(0);
      s.SetBancaPresentazione(0);
      ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
    }
  }
  EXPECT_EQ(files_.unexpected, 0);
}

// A list file a kill left before its due dates were marked holds no
// list: the next "Salva" proposes its name again, to write over it.
TEST_F(StampaListaRiBaTest, AListFileLeftUnsavedGivesItsNameToTheNextList) {
  if (OnServer()) GTEST_SKIP() << "the folder proposed is the clerk's own";
  const std::string cartella = ExportDefaultFolder(gDirEsercizio);
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  const std::string orfana = cartella + "/LRB20240401_00801.LRB";
  std::ofstream(orfana, std::ios::binary) << CodificaListaRiBa({}, d.m_arrRiBa);
  box_.Clear();
  files_.Answer(orfana);
  d.OnSalva();
  EXPECT_EQ(files_.asked.back().fileName, cartella + "/LRB20240401_00801");
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  for (const tag_SCL& s : Scadenze()) EXPECT_TRUE(PresentataNellaLista(s, {Data(1, 4, 2024), kBancaAzienda, 0}));
  EXPECT_EQ(::testing::PrintToString(CheckListeRiBa({cartella})), "{}");
  EXPECT_DATA_SOUND();
}

// The file chooser saves a proposed name with its extension in lower case:
// a flow file so saved holds the name, and the next list of the day takes
// the one after it.
TEST_F(StampaListaRiBaTest, AFlowFileSavedUnderTheProposedNameKeepsItsName) {
  if (OnServer()) GTEST_SKIP() << "the folder proposed is the clerk's own";
  const std::string cartella = ExportDefaultFolder(gDirEsercizio);
  std::ofstream(cartella + "/CBSTII20240401_00801.cbs", std::ios::binary) << "IB";
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  box_.Clear();
  files_.Answer(cartella + "/LRB20240401_00801_2.lrb");
  d.OnSalva();
  EXPECT_EQ(files_.asked.back().fileName, cartella + "/LRB20240401_00801_2");
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  for (const tag_SCL& s : Scadenze()) EXPECT_TRUE(PresentataNellaLista(s, {Data(1, 4, 2024), kBancaAzienda, 1}));
  EXPECT_DATA_SOUND();
}

TEST_F(StampaListaRiBaTest, AFailedMarkingLeavesNoListFile) {
  const std::string lrb = Percorso("lista.LRB");
  OgniScritturaFallita(
      [&] {
        CStampaListaRiBa d;
        d.show();
        Seleziona(d);
        Raccogli(d);
        files_.Answer(lrb);
        box_.Answer(win::IDOK);
        box_.Answer(win::IDOK);
        d.OnSalva();
        const bool scritto = std::filesystem::exists(lrb);
        if (!scritto) {
          EXPECT_NE(::testing::PrintToString(box_.Texts()).find("il file della lista è stato cancellato"),
                    std::string::npos);
          return 0;
        }
        std::filesystem::remove(lrb);
        return 1;
      },
      4);
}

TEST_F(StampaListaRiBaTest, MalformedListFilesAreRefused) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  const std::string lrb = Percorso("lista.LRB");
  files_.Answer(lrb);
  d.OnSalva();
  const std::string buono = Leggi(lrb);
  std::string negativo = buono;
  const int32_t meno = -3;
  std::memcpy(&negativo[36], &meno, 4);
  for (const std::string& cattivo : {buono.substr(0, buono.size() - 10), buono + "xx", negativo}) {
    { std::ofstream(lrb, std::ios::binary | std::ios::trunc) << cattivo; }
    CStampaListaRiBa l;
    ListaSalvata(l, lrb);
    box_.Clear();
    box_.Answer(win::IDOK);
    l.OnElabora();
    EXPECT_TRUE(l.m_arrRiBa.empty());
    ASSERT_EQ(box_.Texts().size(), 1u);
    EXPECT_EQ(box_.Texts()[0],
              "Il file non è una lista Ri.Ba. valida:\nla sua lunghezza non corrisponde al numero di righe.");
    EXPECT_TRUE(l.GetDlgItem(CStampaListaRiBa::kElabora)->isEnabled());
  }
}

TEST_F(StampaListaRiBaTest, RowEditCopiesTheTypedCustomerAndBankAndWantsThem) {
  tag_TmpRIBA r;
  r.SetCliente(kSocieta);
  CopiaClienteRiBa(&r, Leggi(kSocieta));
  r.SetBancaCliente(kBancaSocieta);
  r.SetABI("03069");
  r.SetCAB("13200");
  r.SetImporto(10);
  CEditRecordListaRiBa e;
  e.m_pRecord = &r;
  e.m_nModo = EDIT_MODIFICA;
  e.show();
  Scrivi(&e, CEditRecordListaRiBa::kCliente, kPrivato);
  EXPECT_EQ(r.RagioneSociale(), "Mario Rossi");
  EXPECT_EQ(r.PartitaIVA(), "");
  Scrivi(&e, CEditRecordListaRiBa::kBancaCliente, kBancaPrivato);
  EXPECT_EQ(r.ABI(), "02008");
  EXPECT_EQ(r.CAB(), "05077");
  Scrivi(&e, CEditRecordListaRiBa::kBancaCliente, 0);
  box_.Answer(win::IDOK);
  e.OnOK();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(box_.Texts().back(), "Mancano ABI e CAB della banca del cliente.");
  e.OnCancel();
  EXPECT_EQ(r.RagioneSociale(), win::Utf8ToCp1252("Società Né Più")) << "Esc restores the row";
}

TEST_F(StampaListaRiBaTest, RowEditEnablesOkWhileTheRowDiffersAndAlwaysInDelete) {
  tag_TmpRIBA r;
  r.SetCliente(kSocieta);
  CopiaClienteRiBa(&r, Leggi(kSocieta));
  r.SetImporto(10);
  for (const int modo : {EDIT_MODIFICA, EDIT_CANCELLAZIONE}) {
    SCOPED_TRACE(modo);
    tag_TmpRIBA riga = r;
    CEditRecordListaRiBa e;
    e.m_pRecord = &riga;
    e.m_nModo = modo;
    e.show();
    QWidget* ok = e.GetDlgItem(win::IDOK);
    EXPECT_EQ(ok->isEnabled(), modo == EDIT_CANCELLAZIONE);
    if (modo != EDIT_MODIFICA) continue;
    Scrivi(&e, CEditRecordListaRiBa::kImportoScadenza, 12.5);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(e.m_bModificato);
    EXPECT_DOUBLE_EQ(riga.Importo(), 12.5);
    Scrivi(&e, CEditRecordListaRiBa::kImportoScadenza, 10);
    EXPECT_FALSE(ok->isEnabled()) << "back to the row as opened";
    EXPECT_FALSE(e.m_bModificato);
  }
}

// How a row's edit ends: OK with nothing changed hands the row back with
// OK; No at "Memorizzo le variazioni ?" and Esci put the row back as it
// was opened and cancel; a row OK cannot take says why and stays; in
// delete mode OK confirms the removal without a question and Esci cancels.
TEST_F(StampaListaRiBaTest, RowEditEndsAsTheRowWasLeft) {
  constexpr int kAperta = -1;
  struct Caso {
    const char* caso;
    int modo;
    bool cambia;
    bool senzaBanca;  // the row has no ABI and CAB
    bool ok;          // OK, else Esci
    std::vector<int> risposte;
    std::vector<std::string> domande;
    int esito;
    double importo;  // the row's amount afterwards
  };
  const std::string m = "Memorizzo le variazioni ?";
  for (const Caso& c : std::vector<Caso>{
           {"OK on no change", EDIT_MODIFICA, false, false, true, {}, {}, win::IDOK, 10},
           {"OK on a change, No", EDIT_MODIFICA, true, false, true, {win::IDNO}, {m}, win::IDCANCEL, 10},
           {"OK on a change, Annulla", EDIT_MODIFICA, true, false, true, {win::IDCANCEL}, {m}, kAperta, 12.5},
           {"OK on a row without a bank",
            EDIT_MODIFICA,
            true,
            true,
            true,
            {win::IDOK},
            {"Mancano ABI e CAB della banca del cliente."},
            kAperta,
            12.5},
           {"Esci on a change", EDIT_MODIFICA, true, false, false, {}, {}, win::IDCANCEL, 10},
           {"Esci on a row without a bank", EDIT_MODIFICA, true, true, false, {}, {}, win::IDCANCEL, 10},
           {"OK in delete mode", EDIT_CANCELLAZIONE, false, false, true, {}, {}, win::IDOK, 10},
           {"Esci in delete mode", EDIT_CANCELLAZIONE, false, false, false, {}, {}, win::IDCANCEL, 10},
       }) {
    SCOPED_TRACE(c.caso);
    tag_TmpRIBA riga;
    riga.SetCliente(kSocieta);
    CopiaClienteRiBa(&riga, Leggi(kSocieta));
    if (!c.senzaBanca) {
      riga.SetBancaCliente(kBancaSocieta);
      riga.SetABI("03069");
      riga.SetCAB("13200");
    }
    riga.SetImporto(10);
    riga.SetManuale(1);
    box_.Clear();
    for (int r : c.risposte) box_.Answer(r);
    CEditRecordListaRiBa e;
    e.m_pRecord = &riga;
    e.m_nModo = c.modo;
    e.show();
    if (c.cambia) Scrivi(&e, CEditRecordListaRiBa::kImportoScadenza, 12.5);
    if (c.ok)
      e.OnOK();
    else
      e.OnCancel();
    QApplication::processEvents();
    EXPECT_EQ(box_.Texts(), c.domande);
    EXPECT_EQ(box_.unexpected, 0);
    EXPECT_EQ(e.isVisible() ? kAperta : e.result(), c.esito);
    EXPECT_DOUBLE_EQ(riga.Importo(), c.importo);
  }
}

// The row edit's save-back of a collected row: the customer bank the
// clerk set, changed meanwhile to another in the due date's card, is
// refused with the record layer's merge text and the row stays to
// confirm; the due date moved meanwhile to another day is refused naming
// the day. The due date keeps what its card set.
TEST_F(StampaListaRiBaTest, RowEditSaveBackRefusesWhatTheDueDatesCardChangedMeanwhile) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  const std::string confermare = "La scadenza non è stata aggiornata:\nla riga resta da confermare.";
  struct Caso {
    const char* caso;
    std::function<void(tag_SCL&)> scheda;
    std::string detto;
  } casi[] = {
      {"the customer bank", [](tag_SCL& s) { s.SetBanca(0); }, win::Cp1252ToUtf8(kMsgTabellaCambiata)},
      {"the day", [](tag_SCL& s) { s.SetDataScadenza(Data(20, 4, 2024)); },
       "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) è stata spostata al "
       "20/04/2024 dopo la raccolta della lista."},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.caso);
    tag_SCL s = ChiaveScadenzaRiBa(d.m_arrRiBa[0]);
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    const tag_SCL originale = s;
    c.scheda(s);
    tag_SCL vecchia = originale;
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
    const tag_TmpRIBA prima = d.m_arrRiBa[0];
    CEditRecordListaRiBa e;
    e.m_pRecord = &d.m_arrRiBa[0];
    e.m_pLista = &d.m_arrRiBa;
    e.m_nModo = EDIT_MODIFICA;
    e.show();
    Scrivi(&e, CEditRecordListaRiBa::kBancaCliente, kBancaPrivato);
    box_.Clear();
    box_.Answer(win::IDYES);  // save the changes
    box_.Answer(win::IDYES);  // into the due date
    box_.Answer(win::IDOK);
    box_.Answer(win::IDOK);
    e.OnOK();
    QApplication::processEvents();
    ASSERT_EQ(box_.Texts().size(), 4u) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(box_.Texts()[2], c.detto);
    EXPECT_EQ(box_.Texts()[3], confermare);
    EXPECT_TRUE(e.isVisible()) << "the row stays to confirm";
    e.OnCancel();
    EXPECT_EQ(std::memcmp(d.m_arrRiBa[0].bytes, prima.bytes, tag_TmpRIBA::kSize), 0);
    tag_SCL ora = s;
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&ora), 1);
    EXPECT_EQ(std::memcmp(ora.bytes, s.bytes, tag_SCL::kSize), 0) << "as its card left it";
    tag_SCL indietro = originale;
    ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&indietro, &ora), 1);
  }
  EXPECT_DATA_SOUND();
}

TEST_F(StampaListaRiBaTest, FifteenReceiptsPrintOnOnePageSixteenOnTwo) {
  for (int i = 0; i < 6; ++i) Fattura(200 + i, Data(12, 3, 2024), kSocieta, kBancaSocieta, 10 + i);
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 16u);
  for (int n : {15, 16}) {
    StampanteDiProva stampante;
    d.m_arrRiBa[0].SetDisabilitata(n == 15 ? 1 : 0);
    d.OnDirectPrint();
    ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
    const std::string pdf = stampante.printers.jobFiles[0];
    EXPECT_EQ(pdfcheck::Pages(pdf), n == 15 ? 1 : 2);
    const std::string testo = pdfcheck::Text(pdf);
    EXPECT_NE(testo.find("Lista Ri.Ba. Fatture dal 10/03/2024 al 12/03/2024"), std::string::npos);
    EXPECT_NE(testo.find("Società Né Più"), std::string::npos);
  }
}

// A list whose rows the clerk excluded all is saved: its file written,
// its due dates marked presented and suspended (no later list takes them),
// printed with its heading, with nothing said; no flow is written for it.
// Its rows included and the list saved again, the due dates are presented
// and no longer suspended. A saved list whose due dates all changed since
// writes no flow, and the clerk is told, once, that no row is left.
TEST_F(StampaListaRiBaTest, AListTheClerkExcludedWholeIsSavedAndPrintedButGivesNoFlow) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    d.Lista()->SetSelectedRow(i);
    d.OnEscludi();
  }
  const std::string lrb = Percorso("LRB20240401_00801.LRB");
  box_.Clear();
  files_.Answer(lrb);
  d.OnSalva();
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_TRUE(std::filesystem::exists(lrb));
  for (const tag_SCL& s : Scadenze()) EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA | SCAD_SOSPESA);
  {
    StampanteDiProva stampante;
    box_.Clear();
    d.OnDirectPrint();
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
    const std::string pdf = stampante.printers.jobFiles[0];
    EXPECT_EQ(pdfcheck::Pages(pdf), 1);
    const std::string testo = pdfcheck::Text(pdf);
    EXPECT_NE(testo.find("Lista Ri.Ba. Fatture dal 10/03/2024 al 10/03/2024"), std::string::npos) << testo;
    EXPECT_EQ(testo.find("Società Né Più"), std::string::npos) << "no receipt printed";
  }
  const std::string cbs = Percorso("CBSTII20240401_00801.CBS");
  box_.Clear();
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto."});
  EXPECT_FALSE(std::filesystem::exists(cbs));
  EXPECT_FALSE(ListaRiBaNonSalvata(d.m_arrRiBa, {Data(1, 4, 2024), kBancaAzienda, 0})) << "its name is taken";

  // Loaded again, the list is the one saved: no flow, then its rows
  // included and saved again.
  CStampaListaRiBa l;
  ListaSalvata(l, lrb);
  box_.Clear();
  l.OnElabora();
  ASSERT_EQ(l.m_arrRiBa.size(), 4u);
  box_.Answer(win::IDOK);
  l.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto."});
  for (int i = 0; i < 4; ++i) {
    l.Lista()->SetSelectedRow(i);
    l.OnIncludi();
  }
  box_.Clear();
  files_.Answer(lrb);
  l.OnSalva();
  ASSERT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  for (const tag_SCL& s : Scadenze()) EXPECT_EQ(s.FlagScadenza(), SCAD_PRESENTATA);
  for (tag_SCL s : Scadenze()) {
    ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
    s.SetBanca(0);
    ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  }
  // The check leaves no receipt: one box says it with the due dates.
  const std::string svuotato =
      "Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto. Queste scadenze ne sono "
      "state tolte:\n\n";
  box_.Clear();
  box_.Answer(win::IDOK);
  l.OnFileCBSTII();
  ASSERT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts()[0].substr(0, svuotato.size()), svuotato);
  EXPECT_NE(box_.Texts()[0].find("(Società Né Più) è cambiata dopo la raccolta della lista: ha un'altra banca del "
                                 "cliente: nessuna invece di 1 Banca Forlì."),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(cbs));
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The one receipt of a saved list (the others excluded by the clerk),
// its due date moved to another day after the collection: the flow and
// the print, left with no receipt, are refused in one box naming it, and
// nothing is written.
TEST_F(StampaListaRiBaTest, ADueDateMovedAfterTheCollectionRefusesTheFlowAndThePrintInOneBox) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  for (int i = 1; i < 4; ++i) {
    d.Lista()->SetSelectedRow(i);
    d.OnEscludi();
  }
  box_.Clear();
  files_.Answer(Percorso("LRB20240401_00801.LRB"));
  d.OnSalva();
  ASSERT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  tag_SCL s = ChiaveScadenzaRiBa(d.m_arrRiBa[0]);
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  tag_SCL vecchia = s;
  s.SetDataScadenza(Data(20, 4, 2024));
  ASSERT_EQ(gCommonRecord.PutRecordScadenzaCliente(&s, &vecchia), 1);
  // Where it went is said as the rows' check says it elsewhere.
  const std::string scadenza = "La scadenza del 09/04/2024 della fattura 12345 del 10/03/2024 (Società Né Più) ";
  auto unaSola = [&](const std::string& testa) {
    ASSERT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
    const std::string t = box_.Texts()[0];
    EXPECT_EQ(t.substr(0, testa.size() + scadenza.size()), testa + scadenza) << t;
    EXPECT_EQ(t.find('\n', testa.size()), std::string::npos) << "one due date: " << t;
  };
  box_.Clear();
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();  // no file chosen: files_ would count it
  unaSola("Nessuna riga della lista resta da presentare:\nil file CBI non è stato scritto. Queste scadenze ne sono "
          "state tolte:\n\n");
  {
    StampanteDiProva stampante;
    box_.Clear();
    box_.Answer(win::IDOK);
    d.OnDirectPrint();
    unaSola("Nessuna riga della lista resta da presentare:\nnon c'è nulla da stampare. Queste scadenze ne sono "
            "state tolte:\n\n");
    EXPECT_TRUE(stampante.printers.jobFiles.empty());
  }
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// The SIA code typed in the list goes onto its record through the record
// layer's merge when the flow is written: another workstation's change to
// it since the list opened refuses the flow with the merge's text, nothing
// written; without one, the code typed is saved with the flow.
TEST_F(StampaListaRiBaTest, TheSIACodeTypedIsRefusedWhenAnotherWorkstationChangedIt) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  const std::string lrb = Percorso("LRB20240401_00801.LRB");
  files_.Answer(lrb);
  box_.Clear();
  d.OnSalva();
  ASSERT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  F(&d, CStampaListaRiBa::kCodiceSIA).SetEditText("Z9Y8X", 5);
  tag_TabSIA loro;
  ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&loro), 1);
  loro.SetCodiceSIA("Q1W2E");
  ASSERT_EQ(gCommonRecord.PutRecordCodiceSIA(&loro), 1);
  const std::string cbs = Percorso("CBSTII20240401_00801.CBS");
  box_.Answer(win::IDOK);
  d.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{win::Cp1252ToUtf8(kMsgTabellaCambiata)});
  EXPECT_FALSE(std::filesystem::exists(cbs));
  tag_TabSIA sia;
  ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&sia), 1);
  EXPECT_EQ(sia.CodiceSIA(), "Q1W2E");

  CStampaListaRiBa l;
  ListaSalvata(l, lrb);
  l.OnElabora();
  EXPECT_EQ(F(&l, CStampaListaRiBa::kCodiceSIA).GetEditText(), "Q1W2E");
  F(&l, CStampaListaRiBa::kCodiceSIA).SetEditText("Z9Y8X", 5);
  box_.Clear();
  EXPECT_EQ(FlussoScritto(l, cbs), 4u);
  ASSERT_EQ(gCommonRecord.GetRecordCodiceSIA(&sia), 1);
  EXPECT_EQ(sia.CodiceSIA(), "Z9Y8X");

  // The code shown left as it is, another workstation stores one: the flow
  // is refused, said, and the window shows the code stored; written again,
  // the flow carries it.
  loro = sia;
  loro.SetCodiceSIA("Y1Y2Y");
  ASSERT_EQ(gCommonRecord.PutRecordCodiceSIA(&loro), 1);
  std::filesystem::remove(cbs);
  box_.Clear();
  files_.Answer(cbs);
  box_.Answer(win::IDOK);
  l.OnFileCBSTII();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Un'altra postazione ha cambiato il codice SIA dell'azienda in "
                                                   "Y1Y2Y (la finestra mostra Z9Y8X):\nil file CBI non è stato "
                                                   "scritto. Controllare il codice e scrivere di nuovo il file."});
  EXPECT_FALSE(std::filesystem::exists(cbs));
  EXPECT_EQ(F(&l, CStampaListaRiBa::kCodiceSIA).GetEditText(), "Y1Y2Y");
  box_.Clear();
  EXPECT_EQ(FlussoScritto(l, cbs), 4u);
  FlussoCBI f;
  EXPECT_EQ(ControllaCBI(Leggi(cbs), &f), "");
  EXPECT_EQ(f.sia, "Y1Y2Y");
  EXPECT_EQ(files_.unexpected, 0);
  EXPECT_DATA_SOUND();
}

// A due date changed by another clerk after the list was collected: the
// print leaves its row out, says which, and its total is that of the rows
// printed.
TEST_F(StampaListaRiBaTest, APrintLeavesOutADueDateChangedSinceTheCollection) {
  CStampaListaRiBa d;
  d.show();
  Seleziona(d);
  Raccogli(d);
  ASSERT_EQ(d.m_arrRiBa.size(), 4u);
  tag_SCL s;
  s.SetDataScadenza(d.m_arrRiBa[0].DataScadenza());
  s.SetTipoPagamento(d.m_arrRiBa[0].TipoPagamento());
  s.SetCliente(d.m_arrRiBa[0].Cliente());
  s.SetDataFattura(d.m_arrRiBa[0].DataFattura());
  s.SetNumeroFattura(d.m_arrRiBa[0].NumeroFattura());
  ASSERT_EQ(gCommonRecord.GetRecordScadenzaCliente(&s), 1);
  s.SetImponibile(s.Imponibile() + 10);
  ASSERT_EQ(gCommonRecord.UpdateRecordScadenzaCliente(&s), 1);
  StampanteDiProva stampante;
  box_.Clear();
  box_.Answer(win::IDOK);
  d.OnDirectPrint();
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{
                              "La stampa non contiene queste scadenze:\n\nLa scadenza del 09/04/2024 della fattura "
                              "12345 del 10/03/2024 (Società Né Più) è cambiata dopo la raccolta della lista: chiede "
                              "620,00 invece di 610,00."});
  ASSERT_EQ(stampante.printers.jobFiles.size(), 1u);
  const std::string testo = pdfcheck::Text(stampante.printers.jobFiles[0]);
  EXPECT_NE(testo.find("1.220,00"), std::string::npos) << testo;
  EXPECT_EQ(testo.find("1.830,00"), std::string::npos) << testo;
  EXPECT_EQ(d.m_arrRiBa.size(), 4u) << "the list itself stays as collected";
}

}  // namespace
