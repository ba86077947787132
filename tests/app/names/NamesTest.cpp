// Customers, suppliers, ledgers and sub-accounts: the proposals of a new
// customer, the saves and deletes over several files (all or nothing),
// renumbering and re-filing, the pages of the edits and the archive's
// picker, on real data files.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <cctype>
#include <memory>
#include <optional>
#include <cstring>
#include <fstream>
#include <functional>

#include "AnagraficaRules.h"
#include "ArchivioAnagrafica.h"
#include "BtrTesting.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataChecker.h"
#include "DataFixture.h"
#include "EditAnaDatiFatturazione.h"
#include "EditAnaNote.h"
#include "EditAnaSaldi.h"
#include "EditCliente.h"
#include "EditMastro.h"
#include "EditSottoconto.h"
#include "FileSnapshot.h"
#include "Filiali.h"
#include "ListMessages.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "SelectionDialogs.h"
#include "Storico.h"
#include "Tabelle.h"
#include "TestoAvvisi.h"
#include "WinTypes.h"
#include "XTabCtrl.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"
#include <QPlainTextEdit>

using win::IDCANCEL;
using win::IDOK;
using win::IDYES;

namespace {

// The cast is not checked, so q has to be one of the program's dialogs, all of which are reached
// here through win::CDialog.
bool OkEnabled(QDialog& d) { return static_cast<win::CDialog&>(d).GetDlgItem(IDOK)->isEnabled(); }
// A click on a disabled button does nothing in Qt. A test that presses OK therefore has to bring
// the dialog to a state where it is enabled, or the dialog simply stays open.
void PressOk(QDialog& d) { static_cast<QPushButton*>(static_cast<win::CDialog&>(d).GetDlgItem(IDOK))->click(); }
// Field texts are cp1252: the helpers speak UTF-8.
void Text(win::CDialog& d, int id, const std::string& s) {
  CZEFInput::FromItem(&d, id).SetEditText(win::Utf8ToCp1252(s), 60);
}
std::string GetText(win::CDialog& d, int id) { return win::Cp1252ToUtf8(CZEFInput::FromItem(&d, id).GetEditText()); }
// Rows and columns count from 0, and the cell comes back as UTF-8 so that it can be compared with
// the texts in this source.
std::string Item(CMyListCtrl* l, int row, int col) { return win::Cp1252ToUtf8(l->GetItemText(row, col)); }
// Gives the number held by a field as a double, whole numbers included. A field left empty is not
// told apart here from one with its empty value.
double Value(win::CDialog& d, int id) { return CZEFInput::FromItem(&d, id).GetEditValue(); }
std::string Cp(const std::string& utf8) { return win::Utf8ToCp1252(utf8); }

// Adds to the data files of DataFixture the helpers to store names, to look for records by key and
// to photograph the files. Most tests store their records with Put, open an edit whose steps are
// queued in the runner, and then read the files again.
class Names : public DataFixture {
 protected:
  // The base comes first, since it prepares the data files. The selection dialogs are registered
  // because they are opened by class name, as the picker's test does.
  void SetUp() override {
    DataFixture::SetUp();
    orv::tables::RegisterSelectionDialogs();
    orv::names::RegisterSelection();
  }
  // A names record of a kind, with code and name.
  tag_RecAna Ana(int32_t numero, int16_t tipo, int32_t mastro, const std::string& codice, const std::string& nome,
                 int16_t tipoMastro = 0) {
    tag_RecAna r;
    r.SetNumero(numero);
    r.SetTipo(tipo);
    r.SetMastro(mastro);
    r.SetTipoMastro(tipoMastro);
    r.SetCodice(Cp(codice));
    r.SetRagioneSociale(Cp(nome));
    return r;
  }
  // Takes a copy, so what the store does to the record does not reach the caller. The ASSERT ends
  // this helper alone: the test goes on after a failed Put, with the failure recorded.
  void Put(tag_RecAna r) {
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1) << ::testing::PrintToString(box_.Texts());
  }
  // Looks up a key and not a record. The key is copied into a zeroed buffer of full size, because
  // the engine takes a buffer and the caller may pass four bytes. A key in two parts needs its own
  // size, as the eight bytes of a branch. Any status but 0 counts as absent.
  bool Exists(int pb, const void* key, size_t size = 4, int8_t keyNumber = 0) {
    unsigned char k[KEY_BUFFER_SIZE] = {};
    std::memcpy(k, key, size);
    return gBtFile.GetEqualKey(&gPB[pb], k, keyNumber, nullptr, BtSilenzio::Tace) == 0;
  }
  bool NameExists(int32_t n) { return Exists(PB_PDC, &n); }
  // Reads the parameters first and changes four fields, so the others keep the values of the data
  // set. Ledgers run from 1 to 99, customers start at the number given and suppliers at 5000.
  void Parametri(int32_t clientiDa) {
    tag_TabC1 c1;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    c1.SetMastriDa(1);
    c1.SetMastriA(99);
    c1.SetClientiDa(clientiDa);
    c1.SetFornitoriDa(5000);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  }
  // Writes a record straight through the engine, without the routines of the program that would
  // check it.
  void Insert(int pb, void* rec) { ASSERT_EQ(gBtFile.InsertRec(&gPB[pb], rec, "test"), 0); }

  // Snapshots for the all-or-nothing runs.
  FileSnapshot Fotografia() {
    // The files are closed before they are read, so that what the engine still holds is on disk,
    // and opened again afterwards. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    ChiudiTuttiIFile();
    FileSnapshot s = FileSnapshot::Of(Root());
    EXPECT_EQ(ApriTuttiIFile(Source(), 1), 1);
    return s;
  }
  // Puts back the bytes of the files the snapshot holds. The files have to be closed while they
  // are overwritten, and each stream closes at the end of its turn, before the reopening. A file
  // created after the snapshot is left where it is.
  void Ripristina(const FileSnapshot& s) {
    ChiudiTuttiIFile();
    for (const auto& [name, bytes] : s.files) {
      std::ofstream out(std::filesystem::path(Root()) / name, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }

  // The steps queued with Expect are run in place of the user when a dialog is opened with
  // DoModal. They have to be queued before that call.
  win::ScopedScriptedModalRunner runner;
};

// ---- A new customer ----

TEST_F(Names, NewCustomerTakesTheNextFreeNumberAndItsCodeThenSavesThreeFiles) {
  // Customers start at 100, and 100 and 101 are used below, so 102 is the first free number.
  Parametri(100);
  // A ledger of sub-accounts with a lower number than the customers' one: the proposal must pass
  // over it and take ledger 5.
  Put(Ana(3, ANA_MASTRO, 0, "M03", "Mastro sottoconti", ANA_CONTO));
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti Italia", ANA_CLIENTE));
  Put(Ana(100, ANA_CLIENTE, 5, "C100", "Primo"));
  Put(Ana(101, ANA_CLIENTE, 5, "C101", "Secondo"));
  struct Case {
    int32_t numero;
    const char* taken;  // a code already used, or nothing
    const char* code;
  };
  // The proposed code is the ledger in two digits and the number in six: 05 and 000102. For the
  // second customer 05000103 is already the code of another name, so -01 is added. The second row
  // gets 103 because the first one has stored 102.
  for (const Case c : {Case{102, nullptr, "05000102"}, Case{103, "05000103", "05000103-01"}}) {
    SCOPED_TRACE(c.code);
    if (c.taken) Put(Ana(900, ANA_CONTO, 3, c.taken, "Omonimo"));
    tag_RecAna saved;
    CEditCliente dlg;
    dlg.m_nModo = EDIT_INSERIMENTO;
    // The dialog writes the stored record back here, for the caller that opened it.
    dlg.m_pRecord = saved.bytes;
    runner.Expect([&](QDialog& q) {
      auto& d = static_cast<CEditCliFor&>(q);
      EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Cliente - Inserimento");
      EXPECT_EQ(Value(d, CEditCliFor::kNumero), c.numero);
      EXPECT_EQ(GetText(d, CEditCliFor::kCodice), c.code);
      EXPECT_EQ(Value(d, CEditCliFor::kMastro), 5);
      EXPECT_EQ(GetText(d, CEditCliFor::kDesMastro), "Clienti Italia");
      // The proposals alone are not enough to store: without a name OK stays disabled.
      EXPECT_FALSE(OkEnabled(q));  // no name yet
      Text(d, d.NomeId(), "Caffè Città S.r.l.");
      Text(d, CEditCliFor::kIndirizzo, "Via dei Mille 1");
      Text(d, d.CAPId(), "06012");
      Text(d, CEditCliFor::kCitta, "Città di Castello");
      Text(d, CEditCliFor::kCodiceFiscale, "RSSMRA85T10A562S");
      // Texts set from code do not count as typed, so the dialog is asked to look at its fields
      // again before OK is checked.
      d.ControllaModifiche();
      EXPECT_TRUE(OkEnabled(q));
      PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << ::testing::PrintToString(box_.Texts());
    tag_RecAna r;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, c.numero), 1);
    EXPECT_EQ(r.Tipo(), ANA_CLIENTE);
    EXPECT_EQ(r.Mastro(), 5);
    EXPECT_EQ(r.Codice(), c.code);
    // The field is fixed in size, so 18 bytes are compared, the length of the name in cp1252.
    EXPECT_EQ(std::string(r.RagioneSocialePtr(), 18), Cp("Caffè Città S.r.l."));
    // The first 95 bytes of the caller's record must be those of the file.
    EXPECT_EQ(std::memcmp(saved.bytes, r.bytes, 95), 0);
    int32_t n = c.numero;
    // The save also created the invoicing data and the notes, both under the customer's number.
    EXPECT_TRUE(Exists(PB_DFC, &n));
    EXPECT_TRUE(Exists(PB_NPC, &n));
  }
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  EXPECT_DATA_SOUND();
}

TEST_F(Names, AccentedNameRoundTripsThroughListAndDescriptionSearch) {
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti", ANA_CLIENTE));
  Put(Ana(102, ANA_CLIENTE, 5, "C102", "Caffè Città S.r.l."));
  Put(Ana(103, ANA_CLIENTE, 5, "C103", "Zeta"));
  CArchivioAnagrafica list;
  list.show();
  QApplication::processEvents();
  // The first order is unchecked by hand before the third is checked: the test sets the buttons
  // and does not count on them to exclude one another.
  list.CheckDlgButton(CArchivioAnagrafica::kOrdine[0], false);
  list.CheckDlgButton(CArchivioAnagrafica::kOrdine[2], true);
  list.ApplicaChiave();
  Text(list, CArchivioAnagrafica::kDescrizione, "Caffè");
  list.ApplicaChiave();
  QApplication::processEvents();
  ASSERT_GE(list.m_pList->GetCurRow(), 0);
  // By description, case-insensitive: the accented name first, shown whole.
  EXPECT_EQ(list.m_pList->m_nKeyNumber, 2);
  // The search moves the list to the first match and does not filter it: "Caffè" comes first and
  // the ledger "Clienti" follows, being next in the order.
  EXPECT_EQ(Item(list.m_pList, 0, 4), "Caffè Città S.r.l.");
  EXPECT_EQ(Item(list.m_pList, 0, 1), "Cli");
  EXPECT_EQ(Item(list.m_pList, 1, 4), "Clienti");
}

TEST_F(Names, LedgerBoxKeepsToOneLedgerAKindReplacesItAndTheOrderIsKeptForTheNextRun) {
  Put(Ana(3, ANA_MASTRO, 0, "M03", "Banche e casse", ANA_CONTO));
  Put(Ana(4, ANA_MASTRO, 0, "M04", "Altri conti", ANA_CONTO));
  Put(Ana(301, ANA_CONTO, 3, "S-B", "Banca"));
  Put(Ana(302, ANA_CONTO, 3, "S-A", "Cassa"));
  Put(Ana(401, ANA_CONTO, 4, "S-0", "Città"));
  Put(Ana(501, ANA_CLIENTE, 0, "C-0", "Cliente"));
  // Column 2 holds the codes. The list is read from its rows, so what is compared is what the user
  // would see, in that order.
  auto codes = [](CArchivioAnagrafica& l) {
    std::vector<std::string> out;
    for (int row = 0; row < l.m_pList->GetItemCount(); ++row) out.push_back(Item(l.m_pList, row, 2));
    return out;
  };
  using A = CArchivioAnagrafica;
  {
    // The first list lives in this block and is gone before the second is built, so what the
    // second shows can come just from what the first one kept.
    A list;
    list.show();
    QApplication::processEvents();
    list.CheckDlgButton(A::kOrdine[1], true);
    list.CheckDlgButton(A::kCheckMastro, true);
    list.ApplicaChiave();
    QApplication::processEvents();
    CZEFInput::FromItem(&list, A::kMastro).SetEditValueLong(3);
    list.ApplicaChiave();
    QApplication::processEvents();
    // Ledger 3 by code, and End stays within it.
    EXPECT_EQ(list.m_pList->m_nKeyNumber, 7);
    // Accounts 301 and 302 come in the order of their codes and not of their numbers. S-0 belongs
    // to ledger 4 and C-0 to none, so neither is shown.
    EXPECT_EQ(codes(list), (std::vector<std::string>{"S-A", "S-B"}));
    // Going to the end works on the same key as the other movements. If it left the ledger's
    // range, S-0 of ledger 4 would appear.
    win::SendMessage(list.m_pList, WM_LIST_END, 0, 0);
    QApplication::processEvents();
    EXPECT_EQ(codes(list), (std::vector<std::string>{"S-A", "S-B"}));

    // Sub-accounts: the ledger box is cleared and disabled, F2 keeps the order.
    list.CheckDlgButton(A::kSelezione[2], true);
    list.ApplicaChiave();
    list.SendMessage(WM_LIST_F2, 1);
    QApplication::processEvents();
    EXPECT_FALSE(list.IsDlgButtonChecked(A::kCheckMastro));
    EXPECT_FALSE(list.GetDlgItem(A::kCheckMastro)->isEnabled());
    EXPECT_EQ(list.m_pList->m_nKeyNumber, 4);
    // The three sub-accounts of both ledgers, by code. The ledgers themselves and the customer are
    // left out.
    EXPECT_EQ(codes(list), (std::vector<std::string>{"S-0", "S-A", "S-B"}));
  }
  A again;
  again.show();
  QApplication::processEvents();
  // The order is remembered, the kind is not: the new list shows the first selection again.
  EXPECT_TRUE(again.IsDlgButtonChecked(A::kOrdine[1]));
  EXPECT_TRUE(again.IsDlgButtonChecked(A::kSelezione[0]));
  EXPECT_EQ(again.m_pList->m_nKeyNumber, 1);
  // F2 on a plain key moves to the next order.
  again.SendMessage(WM_LIST_F2, 1);
  QApplication::processEvents();
  EXPECT_EQ(again.m_pList->m_nKeyNumber, 2);
  // By description the ledger "Altri conti" comes before the other names, which shows that the
  // order changed and not just the key's number.
  EXPECT_EQ(Item(again.m_pList, 0, 4), "Altri conti");
  // The order outlives this list, so it is put back to the first one for the lists opened by later
  // tests.
  again.CheckDlgButton(A::kOrdine[0], true);
  again.ApplicaChiave();
}

// ---- Delete of a customer ----

TEST_F(Names, CustomerDeleteIsRefusedWhileAnInvoiceHoldsItThenRemovesEverything) {
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti", ANA_CLIENTE));
  Put(Ana(120, ANA_CLIENTE, 5, "C120", "Rossi"));
  int32_t n = 120;
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(n);
  // From here on the customer gets one record or more in each of the dependent files: invoicing
  // data, notes, two branches, one history record. The full delete has to take them along.
  ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&dfc), 1);
  tag_NPC note;
  note.SetNumeroAnagrafica(n);
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);
  for (int32_t b : {1, 2}) {
    tag_FIL f;
    f.SetNumeroAnagrafica(n);
    f.SetNumeroFiliale(b);
    ASSERT_EQ(gCommonRecord.PutRecordFiliale(&f), 1);
  }
  tag_STO s;
  s.SetNumeroAnagrafica(n);
  s.SetValidoFino(1.6e9);
  ASSERT_EQ(gCommonRecord.PutRecordStorico(&s), 1);
  tag_FDV fdv;
  fdv.SetData(1.7e9);
  fdv.SetNumero(1);
  // The invoice refers to the customer by number. This is what must stop the delete.
  fdv.SetCliente(n);
  Insert(PB_FDV, fdv.bytes);

  auto deleteRun = [&] {
    CEditCliente dlg;
    dlg.m_nModo = EDIT_CANCELLAZIONE;
    dlg.SetNumero(n);
    runner.Expect([&](QDialog& q) {
      // A refused dialog has already set its result when the step runs, so OK is pressed just in
      // one that is still undecided.
      if (q.result() == 0) PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    return dlg.DoModal();
  };
  // The refusal comes without the question that precedes a delete: the one box shown is the
  // message checked next.
  EXPECT_EQ(deleteRun(), IDCANCEL);
  ASSERT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts()[0], "Cliente non cancellabile in quanto presente in\nArchivio Fatture di Vendita\n");
  EXPECT_TRUE(NameExists(n));

  // Without the invoice the name goes with all it has.
  unsigned char key[KEY_BUFFER_SIZE] = {};
  // The invoice's key is the first 12 bytes of the record, so the record just stored serves to
  // look it up.
  std::memcpy(key, fdv.bytes, 12);
  tag_FDV scratch;
  // The engine deletes the record it is positioned on, so the invoice has to be read before
  // DeleteRec.
  ASSERT_EQ(gBtFile.GetEqualRec(&gPB[PB_FDV], &scratch, key, 0, "test"), 0);
  ASSERT_EQ(gBtFile.DeleteRec(&gPB[PB_FDV], "test"), 0);
  box_.Clear();
  box_.Answer(IDYES);  // "Confermi la cancellazione ?"
  EXPECT_EQ(deleteRun(), IDOK);
  EXPECT_FALSE(NameExists(n));
  EXPECT_FALSE(Exists(PB_DFC, &n));
  EXPECT_FALSE(Exists(PB_NPC, &n));
  // A branch key has two parts, the customer and the branch, so both numbers are passed with their
  // full eight bytes.
  int32_t fil[2] = {n, 1};
  EXPECT_FALSE(Exists(PB_FIL, fil, sizeof fil));
  unsigned char sk[KEY_BUFFER_SIZE] = {};
  std::memcpy(sk, &n, 4);
  // The history is looked up by the customer alone. The search for a key equal or greater may stop
  // at a later customer, and the key it brings back is compared with n: just a match would mean
  // that a record was left.
  EXPECT_NE(
      gBtFile.GetGreaterEqualKey(&gPB[PB_STO], sk, 0, nullptr, BtSilenzio::Tace) == 0 && std::memcmp(sk, &n, 4) == 0,
      true);
  EXPECT_DATA_SOUND();
}

TEST_F(Names, CustomerFullDeleteFailingAtAnyWriteLeavesEveryFileAsItWas) {
  Put(Ana(120, ANA_CLIENTE, 0, "C120", "Rossi"));
  for (int32_t b : {1, 2}) {
    tag_FIL f;
    f.SetNumeroAnagrafica(120);
    f.SetNumeroFiliale(b);
    ASSERT_EQ(gCommonRecord.PutRecordFiliale(&f), 1);
  }
  tag_NPC note;
  note.SetNumeroAnagrafica(120);
  ASSERT_EQ(gCommonRecord.PutRecordNoteAnagrafica(&note), 1);
  const FileSnapshot prima = Fotografia();
  // Reads the record again on each run, since the files are put back in between. A name that is
  // not found gives 0 and would be taken for a failed delete, which is why the first run must give
  // 1.
  auto op = [] {
    tag_RecAna r;
    return gCommonRecord.GetRecordAnagrafica(&r, 0, 120) == 1 ? orv::names::CancellaCliFor(&r) : 0;
  };
  btr::CountWrites();
  ASSERT_EQ(op(), 1);
  // The run that succeeds tells how many writes there are: at least the name, its notes and two
  // branches. The loop then follows the code by itself if a delete comes to write more.
  const int writes = btr::WritesCounted();
  ASSERT_GE(writes, 4);
  for (int w = 1; w <= writes; ++w) {
    // Comes first in the loop, because the first turn finds the files as the successful delete
    // left them.
    Ripristina(prima);
    box_.Clear();
    // Makes write w fail. With w from 1 to the last, the delete is interrupted after nothing,
    // after one write and so on up to the last but one.
    btr::FailWriteAt(w, B_IO_ERROR);
    EXPECT_EQ(op(), 0) << "write " << w;
    // Goes back to plain counting before the files are closed and opened again, so that a failure
    // still armed does not strike there.
    btr::CountWrites();
    ChiudiTuttiIFile();
    // Compared with the files closed, on their bytes: an empty text means no difference. A record
    // put back with other contents or left half deleted would show.
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "write " << w;
    // The next turn starts by closing the files, and the end of the fixture expects them open as
    // well.
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
}

// ---- Modify: number fixed, failed save, agents, balances ----

// A customer saved as the e-invoice would refuse it: the card says every
// refusal, in the e-invoice's own words, and saves; a complete customer and
// a supplier are saved without a word.
TEST_F(Names, ACustomerTheEInvoiceWouldRefuseIsWarnedAtSaveAndSaved) {
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti", ANA_CLIENTE));
  Put(Ana(6, ANA_MASTRO, 0, "M06", "Fornitori", ANA_FORNITORE));
  Put(Ana(120, ANA_CLIENTE, 5, "C120", "Rossi"));
  Put(Ana(600, ANA_FORNITORE, 6, "F600", "Bianchi"));
  // The fields to fill, as pairs of control number and text, and the refusals expected, in the
  // order in which the message lists them. With no refusals no message may appear.
  struct Caso {
    const char* nome;
    bool fornitore;
    std::vector<std::pair<int, const char*>> campi;
    bool pa;
    std::vector<std::string> rifiuti;
  };
  // Control 1119 is the customer's postcode and 1115 the nation. The foreign customer has no
  // postcode and no Italian number, yet the one refusal is about the VAT identifier: "CHE." has
  // the country and no digits.
  const Caso casi[] = {
      {"without a town",
       false,
       {{1119, "47121"}, {CEditCliFor::kPartitaIVA, "00743110157"}},
       false,
       {"comune del cliente mancante"}},
      {"nothing but a name",
       false,
       {},
       false,
       {"cliente senza partita IVA e senza codice fiscale", "comune del cliente mancante",
        "CAP del cliente () mancante o errato"}},
      {"a public office without its code",
       false,
       {{1119, "47121"}, {CEditCliFor::kCitta, "Forlì"}, {CEditCliFor::kPartitaIVA, "00743110157"}},
       true,
       {"codice univoco ufficio (6 caratteri) del cliente P.A. mancante o errato"}},
      {"complete",
       false,
       {{1119, "47121"}, {CEditCliFor::kCitta, "Forlì"}, {CEditCliFor::kPartitaIVA, "00743110157"}},
       false,
       {}},
      {"a Swiss customer with \"CHE\" alone",
       false,
       {{1115, "CHE"}, {CEditCliFor::kVAT, "CHE."}, {CEditCliFor::kCitta, "Zürich"}},
       false,
       {"cliente estero senza identificativo IVA valido"}},
      {"a supplier without a town", true, {}, false, {}},
  };
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    box_.Clear();
    std::unique_ptr<CEditCliFor> dlg;
    if (c.fornitore)
      dlg = std::make_unique<CEditFornitore>();
    else
      dlg = std::make_unique<CEditCliente>();
    dlg->m_nModo = EDIT_MODIFICA;
    dlg->SetNumero(c.fornitore ? 600 : 120);
    runner.Expect([&](QDialog& q) {
      auto& d = static_cast<CEditCliFor&>(q);
      // The same customer is saved by one row after the other, so what the row before stored has
      // to be emptied first. A town left over would hide the missing one.
      for (int id : {d.CAPId(), CEditCliFor::kCitta, CEditCliFor::kPartitaIVA, CEditCliFor::kCodiceFiscale,
                     CEditCliFor::kVAT, 1112, 1115})
        Text(d, id, "");
      // The name changes from row to row, so there is something to store even where no field is
      // filled.
      Text(d, d.NomeId(), std::string("Rossi ") + c.nome);
      Text(d, CEditCliFor::kIndirizzo, "Via Roma 1");
      for (const auto& [id, testo] : c.campi) Text(d, id, testo);
      // The button is clicked just when it differs from what the row wants, since a click turns it
      // over. The pointer is checked for a dialog that has no such button.
      if (auto* pa = static_cast<QAbstractButton*>(d.GetDlgItem(CEditCliFor::kPA)); pa && pa->isChecked() != c.pa)
        pa->click();
      d.ControllaModifiche();
      // The answer is queued just for the rows with a warning. In the others a box would meet no
      // answer, and the check for no texts would fail.
      if (!c.rifiuti.empty()) box_.Answer(IDOK);
      PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    ASSERT_EQ(dlg->DoModal(), IDOK) << ::testing::PrintToString(box_.Texts());
    if (c.rifiuti.empty()) {
      EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    } else {
      std::string atteso = "Attenzione!\nLa fattura elettronica di questo cliente sarà rifiutata:\n";
      for (const std::string& r : c.rifiuti) atteso += "- " + r + "\n";
      atteso += "Il cliente viene memorizzato comunque.";
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{atteso});
      ASSERT_EQ(box_.shown.size(), 1u);
      // The type also carries the buttons, so the icon is taken out with its mask.
      EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, win::MB_ICONEXCLAMATION);
    }
    tag_RecAna r;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, c.fornitore ? 600 : 120), 1);
    // Also read back for the rows with a warning: the warning must not have stopped the save. The
    // stored name is 40 bytes at most, so the expected one is cut the same way.
    EXPECT_EQ(r.RagioneSociale(), Cp(std::string("Rossi ") + c.nome).substr(0, 40));
  }
  EXPECT_DATA_SOUND();
}

TEST_F(Names, ModifyKeepsNumberKindAndBalanceCorrectionsAndAFailedSaveKeepsTheDialog) {
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Fornitori", ANA_FORNITORE));
  // An agent is edited through the supplier's card. Its kind is not the supplier's, and the save
  // has to leave it as it was.
  Put(Ana(300, ANA_AGENTE, 5, "AG300", "Agente Bianchi"));
  CEditFornitore dlg;
  dlg.m_nModo = EDIT_MODIFICA;
  dlg.SetNumero(300);
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CEditCliFor&>(q);
    EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Fornitore - Modifica");
    // A correction of the current year's taxable amount reaches the record.
    CZEFInput::FromItem(d.m_pSaldi, CEditAnaSaldi::kDestra[0][0]).SetEditValue(1234.5);
    Text(d, d.NomeId(), "Agente Bianchi Srl");
    d.ControllaModifiche();
    // The value typed on the balances page is already in the dialog's record before OK, so the
    // save has just one record to write.
    EXPECT_DOUBLE_EQ(d.Ana()->Imponibile(), 1234.5);
    EXPECT_TRUE(OkEnabled(q));
    // The first write fails: the message is shown, the dialog stays.
    btr::FailWriteAt(1, B_IO_ERROR);
    PressOk(q);
    // Ends the failure, so that the second press of OK writes normally.
    btr::CountWrites();
    EXPECT_EQ(q.result(), 0);
    EXPECT_FALSE(box_.Texts().empty());
    box_.Clear();
    // Pressed again without typing anything: the dialog still holds the changes after the failed
    // save, and this time they are stored.
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK) << ::testing::PrintToString(box_.Texts());
  tag_RecAna r;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, 300), 1);
  // The kind read from the file is still that of an agent, although the card was the supplier's.
  EXPECT_EQ(r.Tipo(), ANA_AGENTE);
  EXPECT_EQ(r.RagioneSociale(), "Agente Bianchi Srl");
  EXPECT_DOUBLE_EQ(r.Imponibile(), 1234.5);
  EXPECT_DATA_SOUND();
}

// ---- Branches ----

TEST_F(Names, NewBranchTakesTheFirstFreeNumber) {
  Put(Ana(120, ANA_CLIENTE, 0, "C120", "Rossi"));
  // Branches 1, 2 and 4 leave a gap at 3, which is proposed before 5.
  for (int32_t b : {1, 2, 4}) {
    tag_FIL f;
    f.SetNumeroAnagrafica(120);
    f.SetNumeroFiliale(b);
    f.SetDescrizione("Sede");
    ASSERT_EQ(gCommonRecord.PutRecordFiliale(&f), 1);
  }
  int32_t cliente = 120, nuova = 0;
  CEditFiliale dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  // The dialog reads the customer through the first pointer and hands the new branch's number back
  // through the second.
  dlg.m_pNumeroAnagrafica = &cliente;
  dlg.m_pNuovoNumero = &nuova;
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CEditFiliale&>(q);
    EXPECT_EQ(Value(d, CEditFiliale::kNumero), 3);
    // A branch with no description cannot be stored, so OK waits for the text.
    EXPECT_FALSE(OkEnabled(q));
    Text(d, CEditFiliale::kFiliale, "Magazzino Città");
    d.ControllaModifiche();
    EXPECT_TRUE(OkEnabled(q));
    box_.Answer(IDYES);  // "Memorizzo le variazioni ?"
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(nuova, 3);
  tag_FIL f;
  f.SetNumeroAnagrafica(120);
  f.SetNumeroFiliale(3);
  ASSERT_EQ(gCommonRecord.GetRecordFiliale(&f), 1);
  // "Magazzino Città" is 15 bytes in cp1252, and that many are compared.
  EXPECT_EQ(std::string(f.DescrizionePtr(), 15), Cp("Magazzino Città"));
  EXPECT_DATA_SOUND();
}

// Keys as the window system hands them: queued on the window, delivered
// to whatever has the focus when their turn comes.
void DigitaNames(QWidget* window, const std::vector<std::pair<int, QString>>& keys) {
  for (const auto& [key, text] : keys) {
    // The application takes over a posted event and deletes it, so the bare new is not a leak. The
    // whole row of keys is queued before the first is delivered: nothing waits for the checks that
    // run when a field is left.
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
  QCoreApplication::processEvents();
}

TEST_F(Names, TabFromTheTownReachesTheProvinceAndKeysTypedRightAfterItAreKept) {
  Put(Ana(120, ANA_CLIENTE, 0, "C120", "Rossi"));
  int32_t cliente = 120, nuova = 0;
  auto customer = std::make_unique<CEditCliente>();
  auto supplier = std::make_unique<CEditFornitore>();
  auto branch = std::make_unique<CEditFiliale>();
  // A branch needs its customer before it is opened. The other two dialogs stand by themselves.
  branch->m_pNumeroAnagrafica = &cliente;
  branch->m_pNuovoNumero = &nuova;
  // The three dialogs have different types, so the type of the list is written out for them to
  // meet as win::CDialog.
  for (win::CDialog* dlg : std::initializer_list<win::CDialog*>{customer.get(), supplier.get(), branch.get()}) {
    SCOPED_TRACE(dlg->metaObject()->className());
    static_cast<CTableEditDlg*>(dlg)->m_nModo = EDIT_INSERIMENTO;
    runner.Expect([&](QDialog& q) {
      // The search buttons are reached by F1 or a click, never by Tab.
      for (QPushButton* b : q.findChildren<QPushButton*>())
        if (b->text() == "...") {
          EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus) << b->toolTip().toStdString();
        }
      // The town, the province and the nation have the same control numbers in the three dialogs:
      // 1045, 1112 and 1115.
      Text(*dlg, 1045, "Forlì");
      dlg->GetDlgItem(1045)->setFocus();
      // The province's leave-check (its name looked up) runs between the
      // Tab and the nation's letters.
      DigitaNames(&q, {{Qt::Key_Tab, "\t"},
                       {Qt::Key_F, "F"},
                       {Qt::Key_C, "C"},
                       {Qt::Key_Tab, "\t"},
                       {Qt::Key_I, "I"},
                       {Qt::Key_T, "T"}});
      // The town is unchanged, the province took FC and the nation IT. A letter that went to the
      // wrong field, or was lost while the province was being checked, would show in one of the
      // three.
      EXPECT_EQ(GetText(*dlg, 1045), "Forlì");
      EXPECT_EQ(GetText(*dlg, 1112), "FC");
      EXPECT_EQ(GetText(*dlg, 1115), "IT");
      // The last key was a letter, so the focus must still be where it was typed, with no late
      // check having moved it.
      EXPECT_EQ(QApplication::focusWidget(), dlg->GetDlgItem(1115));
      return IDCANCEL;
    });
    dlg->DoModal();
  }
  // No step is left waiting, which proves that the three dialogs were really opened and their
  // checks run.
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

// Enter in a field goes to the next one as Tab does; OK stays unpressed.
TEST_F(Names, EnterInAFieldMovesToTheNextOne) {
  CEditCliente dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& q) {
    dlg.GetDlgItem(CEditCliFor::kNumero)->setFocus();
    // The first Enter leads from the number to the code, where C is typed, and the second leaves
    // the code. Had Enter not moved the focus, the C would have gone to the number.
    DigitaNames(&q, {{Qt::Key_7, "7"}, {Qt::Key_Return, "\r"}, {Qt::Key_C, "C"}, {Qt::Key_Return, "\r"}});
    EXPECT_EQ(GetText(dlg, CEditCliFor::kCodice), "C");
    EXPECT_NE(QApplication::focusWidget(), dlg.GetDlgItem(CEditCliFor::kCodice));
    EXPECT_TRUE(q.isVisible());
    // A result of 0 with the window visible means that Enter did not reach OK or Esci.
    EXPECT_EQ(q.result(), 0);
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(runner.Pending(), 0u);
}

// ---- Sub-accounts and ledgers ----

class Conti : public Names {
 protected:
  // Puts a reference to sub-account 500 into the files and the parameters that can name it. Tests
  // that renumber, move or delete the account then have something to find in each place.
  void SetUp() override {
    Names::SetUp();
    Put(Ana(10, ANA_MASTRO, 0, "M10", "Costi", ANA_CONTO));
    Put(Ana(500, ANA_CONTO, 10, "S500", "Spese varie"));
    // Movement rows: account 500; account and counterpart 500; another account.
    const int32_t rows[3][4] = {{1, 1, 500, 0}, {1, 2, 500, 500}, {2, 1, 77, 0}};
    for (const auto& row : rows) {
      tag_MCO m;
      m.SetNumero(row[0]);
      m.SetRiga(static_cast<int16_t>(row[1]));
      m.SetConto(row[2]);
      // The counterpart is written and read back at byte 138 of the row. The columns of the table
      // above are number, row, account and counterpart.
      std::memcpy(m.bytes + 138, &row[3], 4);
      Insert(PB_MCO, m.bytes);
    }
    tag_CTG ctg;
    ctg.SetNumero(4);
    const int32_t conto = 500;
    // The category names the account at byte 27, where the renumbering has to find it.
    std::memcpy(ctg.bytes + 27, &conto, 4);
    ASSERT_EQ(gCommonRecord.PutRecordCategoria(&ctg), 1);
    RecArt_T art;
    art.SetNumero(9);
    art.SetCodice("ART9");
    art.SetContoAcquisti(500);
    ASSERT_EQ(gCommonRecord.PutRecordArticolo(&art), 1);
    // A customer's invoicing data: written only while the customer stands.
    Put(Ana(120, ANA_CLIENTE, 0, "C120", "Rossi"));
    tag_DFC dfc;
    dfc.SetNumeroAnagrafica(120);
    dfc.SetContoVendite(500);
    ASSERT_EQ(gCommonRecord.PutRecordAnaFat(&dfc), 1);
    tag_TabC1 c1;
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    // Two fields of the same parameters hold 500. A renumbering changes both and still writes the
    // record once.
    c1.SetContoIVAVendite(500);
    c1.SetContoSpeseIncasso(500);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
    tag_TabF1 f1;
    ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1), 1);
    f1.SetContoAcquisti(500);
    ASSERT_EQ(gCommonRecord.SetParametriFatturazione(&f1), 1);
  }
  // Reads four bytes of a movement row at the offset given: 7 is the account, 138 the counterpart.
  // The key is the number in four bytes followed by the row in two. A row that is not found is
  // reported, and the value returned then means nothing.
  int32_t Mco(int32_t numero, int16_t riga, int off) {
    unsigned char k[KEY_BUFFER_SIZE] = {};
    std::memcpy(k, &numero, 4);
    std::memcpy(k + 4, &riga, 2);
    tag_MCO m;
    EXPECT_EQ(gBtFile.GetEqualRec(&gPB[PB_MCO], &m, k, 0, "test"), 0);
    int32_t v;
    std::memcpy(&v, m.bytes + off, 4);
    return v;
  }
};

TEST_F(Conti, RenumberingASubAccountRewritesEveryReferenceOrNothing) {
  // The save is given the record as it was and as it shall be, and the change from 500 to 501 is
  // what it has to follow. The account is read anew on each run because the files are restored in
  // between.
  auto op = [] {
    tag_RecAna old;
    if (!gCommonRecord.GetRecordAnagrafica(&old, 0, 500)) return 0;
    tag_RecAna r = old;
    r.SetNumero(501);
    // Collects what the routine has to say instead of showing it. An empty list is expected also
    // on the runs that fail at a write.
    DestinoAvvisi avvisi;
    const int ok = orv::names::SalvaSottoconto(&r, &old, avvisi);
    EXPECT_TRUE(avvisi.Avvisi().empty());
    return ok;
  };
  const FileSnapshot prima = Fotografia();
  btr::CountWrites();
  ASSERT_EQ(op(), 1) << ::testing::PrintToString(box_.Texts());
  const int writes = btr::WritesCounted();
  EXPECT_EQ(writes, 8);  // the name, two rows, category, article, invoicing data, both parameters
  EXPECT_FALSE(NameExists(500));
  EXPECT_TRUE(NameExists(501));
  EXPECT_EQ(Mco(1, 1, 7), 501);
  EXPECT_EQ(Mco(1, 2, 7), 501);
  // This row names the account twice, as account and as counterpart. Both change, in a single
  // write of the row.
  EXPECT_EQ(Mco(1, 2, 138), 501);
  // The row of another account keeps its number: the rewriting goes by the account and not over
  // the whole file.
  EXPECT_EQ(Mco(2, 1, 7), 77);
  tag_CTG ctg;
  ctg.SetNumero(4);
  ASSERT_EQ(gCommonRecord.GetRecordCategoria(&ctg), 1);
  EXPECT_EQ(orv::ui::GetI32(ctg.bytes, 27), 501);
  RecArt_T art;
  art.SetNumero(9);
  ASSERT_EQ(gCommonRecord.GetRecordArticolo(&art, 0), 1);
  EXPECT_EQ(art.ContoAcquisti(), 501);
  tag_DFC dfc;
  dfc.SetNumeroAnagrafica(120);
  ASSERT_EQ(gCommonRecord.GetRecordAnaFat(&dfc), 1);
  EXPECT_EQ(dfc.ContoVendite(), 501);
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  EXPECT_EQ(c1.ContoIVAVendite(), 501);
  EXPECT_EQ(c1.ContoSpeseIncasso(), 501);
  tag_TabF1 f1;
  ASSERT_EQ(gCommonRecord.GetParametriFatturazione(&f1), 1);
  EXPECT_EQ(f1.ContoAcquisti(), 501);
  // The eight writes are made to fail one at a time. At the last one seven files or rows have
  // already changed, and they have to come back as they were.
  for (int w = 1; w <= writes; ++w) {
    Ripristina(prima);
    box_.Clear();
    btr::FailWriteAt(w, B_IO_ERROR);
    EXPECT_EQ(op(), 0) << "write " << w;
    btr::CountWrites();
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "write " << w;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
}

TEST_F(Conti, ASubAccountMovedToAnotherLedgerTakesItsTotalsAlong) {
  Put(Ana(20, ANA_MASTRO, 0, "M20", "Spese Città", ANA_CONTO));
  tag_RecAna conto, mastro;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&conto, 0, 500), 1);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&mastro, 0, 10), 1);
  tag_RecAna vecchio = conto;
  // A month takes 16 bytes, eight of Dare and eight of Avere, so March is at 275 + 48 = 323 for
  // Dare and December at 283 + 192 = 475 for Avere.
  conto.SetF64(275 + 16 * 3, 100.25);  // March, Dare
  conto.SetF64(283 + 16 * 12, 40);     // December, Avere
  // With the old record as second argument the store replaces the record and does not add one.
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&conto, &vecchio), 1);
  vecchio = mastro;
  // The ledger holds more than the account in March: 150.25 against 100.25. The 50 of difference
  // must stay behind when the account leaves.
  mastro.SetF64(275 + 16 * 3, 150.25);
  mastro.SetF64(283 + 16 * 12, 40);
  ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&mastro, &vecchio), 1);
  auto op = [] {
    tag_RecAna old;
    if (!gCommonRecord.GetRecordAnagrafica(&old, 0, 500)) return 0;
    tag_RecAna r = old;
    // Just the ledger changes. Number, code and amounts of the account stay the same, so no other
    // file needs a write.
    r.SetMastro(20);
    DestinoAvvisi avvisi;
    const int ok = orv::names::SalvaSottoconto(&r, &old, avvisi);
    EXPECT_TRUE(avvisi.Avvisi().empty());
    return ok;
  };
  const FileSnapshot prima = Fotografia();
  btr::CountWrites();
  ASSERT_EQ(op(), 1) << ::testing::PrintToString(box_.Texts());
  const int writes = btr::WritesCounted();
  EXPECT_EQ(writes, 3);  // the account and both ledgers
  tag_RecAna m10, m20;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&m10, 0, 10), 1);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&m20, 0, 20), 1);
  // 150.25 less the 100.25 of the account leaves 50 in March, and 40 less 40 leaves nothing in
  // December. Ledger 20 started empty and now holds the account's own amounts.
  EXPECT_DOUBLE_EQ(m10.GetF64(275 + 16 * 3), 50);
  EXPECT_DOUBLE_EQ(m10.GetF64(283 + 16 * 12), 0);
  EXPECT_DOUBLE_EQ(m20.GetF64(275 + 16 * 3), 100.25);
  EXPECT_DOUBLE_EQ(m20.GetF64(283 + 16 * 12), 40);
  for (int w = 1; w <= writes; ++w) {
    Ripristina(prima);
    box_.Clear();
    btr::FailWriteAt(w, B_IO_ERROR);
    // A failure between the two ledgers would leave the amounts in both or in neither, so here too
    // the files must come back whole.
    EXPECT_EQ(op(), 0) << "write " << w;
    btr::CountWrites();
    ChiudiTuttiIFile();
    EXPECT_EQ(prima.Diff(FileSnapshot::Of(Root())), "") << "write " << w;
    ASSERT_EQ(ApriTuttiIFile(Source(), 1), 1);
  }
  box_.Clear();
}

TEST_F(Conti, DeleteChecksOfSubAccountsAndLedgers) {
  DestinoAvvisi rifiuto;
  // 0 means that the account must stay. The reasons are collected in the object passed and no box
  // is shown, so the caller decides how to tell them.
  EXPECT_EQ(orv::names::CheckCancellaSottoconto(500, rifiuto), 0);
  EXPECT_TRUE(box_.shown.empty());
  EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(rifiuto, Avviso::Tipo::Messaggio)),
            "Sottoconto non cancellabile in quanto presente in\nArchivio Movimenti Contabili\nArchivio Categorie\n"
            "Archivio Articoli\nArchivio Dati Fatturazione\nParametri Contabilità\nParametri Fatturazione\n");
  // The same object is passed again and comes back empty: a check that succeeds clears the reasons
  // of the one before.
  EXPECT_EQ(orv::names::CheckCancellaSottoconto(77777, rifiuto), 1);
  EXPECT_EQ(TestoAvvisi(rifiuto), "");
  // A ledger with accounts, also one numbered 1, cannot go; an empty one can.
  EXPECT_EQ(orv::names::CheckDeleteMastro(10, rifiuto), 0);
  Put(Ana(20, ANA_MASTRO, 0, "M20", "Vuoto", ANA_CONTO));
  // The ledger is free while nothing is filed under it, and the one account added next is enough
  // to hold it.
  EXPECT_EQ(orv::names::CheckDeleteMastro(20, rifiuto), 1);
  Put(Ana(1, ANA_CONTO, 20, "S1", "Uno"));
  EXPECT_EQ(orv::names::CheckDeleteMastro(20, rifiuto), 0);
  EXPECT_TRUE(box_.Texts().empty());
}

// Every account the accounting parameters name follows its renumbering and
// keeps it from being deleted: the postings would otherwise refuse to
// start, or credit a later account that took the number.
TEST_F(Conti, EveryAccountOfTheAccountingParametersFollowsRenumberingAndBlocksDelete) {
  // The two members point to the reading and the writing function of one field, so one loop can go
  // through the fields of the parameters.
  struct Caso {
    const char* nome;
    int32_t (tag_TabC1::*leggi)() const;
    void (tag_TabC1::*scrivi)(int32_t);
  } casi[] = {
      {"Conto IVA Vendite", &tag_TabC1::ContoIVAVendite, &tag_TabC1::SetContoIVAVendite},
      {"Conto IVA Acquisti", &tag_TabC1::ContoIVAAcquisti, &tag_TabC1::SetContoIVAAcquisti},
      {"Conto Effetti Attivi", &tag_TabC1::ContoEffettiAttivi, &tag_TabC1::SetContoEffettiAttivi},
      {"Conto IVA Vendite P.A.", &tag_TabC1::ContoIVAVenditePA, &tag_TabC1::SetContoIVAVenditePA},
      {"Conto Spese Incasso", &tag_TabC1::ContoSpeseIncasso, &tag_TabC1::SetContoSpeseIncasso},
  };
  // The account of a row is renumbered from n to n + 1 and the next row starts at n + 10: 700
  // becomes 701, then 710 becomes 711. The numbers of two rows do not meet.
  int32_t numero = 700;
  for (const Caso& c : casi) {
    SCOPED_TRACE(c.nome);
    Put(Ana(numero, ANA_CONTO, 10, "S" + std::to_string(numero), "Spese d'incasso Città"));
    tag_TabC1 c1;
    // Read again for each row, so that the write below keeps what the renumbering of the row
    // before has put there.
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    (c1.*c.scrivi)(numero);
    ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
    DestinoAvvisi rifiuto;
    EXPECT_EQ(orv::names::CheckCancellaSottoconto(numero, rifiuto), 0);
    // The new account is used nowhere else, so the parameters must be the single reason given.
    EXPECT_EQ(win::Cp1252ToUtf8(TestoAvvisi(rifiuto, Avviso::Tipo::Messaggio)),
              "Sottoconto non cancellabile in quanto presente in\nParametri Contabilità\n");
    tag_RecAna old;
    ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&old, 0, numero), 1);
    tag_RecAna r = old;
    r.SetNumero(numero + 1);
    DestinoAvvisi avvisi;
    ASSERT_EQ(orv::names::SalvaSottoconto(&r, &old, avvisi), 1);
    EXPECT_TRUE(avvisi.Avvisi().empty());
    ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
    // The new number is read through the same field that was written, which ties the result to the
    // row's own field.
    EXPECT_EQ((c1.*c.leggi)(), numero + 1);
    numero += 10;
  }
  EXPECT_TRUE(box_.Texts().empty());
}

TEST_F(Conti, ChangingALedgersNumberAndKindRefilesItsAccounts) {
  // Ledger 11 and its account 600 are there to show what must not change.
  Put(Ana(11, ANA_MASTRO, 0, "M11", "Altro", ANA_CONTO));
  Put(Ana(600, ANA_CONTO, 11, "S600", "Non tocca"));
  // The parameters name the ledger for sales VAT and another for purchases.
  tag_TabC1 c1;
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  c1.SetMastroIVAVendite(10);
  c1.SetMastroIVAAcquisti(11);
  ASSERT_EQ(gCommonRecord.SetParametriContabilita(&c1), 1);
  tag_RecAna old;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&old, 0, 10), 1);
  tag_RecAna r = old;
  // Number and kind change in the same save, so the accounts of the ledger have two fields to
  // follow.
  r.SetNumero(17);
  r.SetTipoMastro(ANA_CLIENTE);
  ASSERT_EQ(orv::names::SalvaMastro(&r, &old), 1);
  ASSERT_EQ(gCommonRecord.GetParametriContabilita(&c1), 1);
  EXPECT_EQ(c1.MastroIVAVendite(), 17);
  // The purchases name ledger 11, which was not renumbered, and keep it.
  EXPECT_EQ(c1.MastroIVAAcquisti(), 11);
  // 500 is an account and not a ledger, and it keeps its number when the ledger above it changes.
  EXPECT_EQ(c1.ContoIVAVendite(), 500);
  tag_RecAna a;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, 500), 1);
  EXPECT_EQ(a.Mastro(), 17);
  // The account takes the kind of its ledger. Left as it was, it would be a sub-account under a
  // customers' ledger.
  EXPECT_EQ(a.Tipo(), ANA_CLIENTE);
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&a, 0, 600), 1);
  EXPECT_EQ(a.Mastro(), 11);
  EXPECT_EQ(a.Tipo(), ANA_CONTO);
}

TEST_F(Conti, LedgerEditRefusesToDeleteALedgerWithAccounts) {
  CEditMastro dlg;
  dlg.m_nModo = EDIT_CANCELLAZIONE;
  dlg.SetNumero(10);
  // Presses nothing: the refusal has to come from the dialog itself as it opens on ledger 10,
  // which holds account 500.
  runner.Expect([](QDialog&) { return win::ScriptedModalRunner::kUseDialogResult; });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(box_.Texts().size(), 1u);
  EXPECT_EQ(box_.Texts()[0], "Il Mastro non è cancellabile!  Controllare!\n");
  EXPECT_TRUE(NameExists(10));
}

// The ledger edit: Tab reaches its lists where the dialog has them (after
// "Des.Agg", before "Posizione bilancio", long before OK and Esci), a typed
// letter picks the entry, and OK stores the class by its letter and the
// account kind from 1.
TEST_F(Conti, LedgerEditTabsThroughItsListsInPlaceAndALetterPicksTheEntry) {
  CEditMastro dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& q) -> int {
    auto& d = static_cast<CEditMastro&>(q);
    q.show();
    // Keys and Tab go by the focus, and a widget gets it just in the active window, so the window
    // is activated before the first key.
    QApplication::setActiveWindow(&q);
    QApplication::processEvents();
    auto* tipoMastro = d.Item<QComboBox>(CEditMastro::kTipoMastro);
    auto* tipoConto = d.Item<QComboBox>(CEditMastro::kTipoConto);
    d.GetDlgItem(1175)->setFocus();
    // The place Tab must reach and the letter typed there. Key_unknown marks the last stop, where
    // nothing is typed.
    const std::pair<QWidget*, Qt::Key> passi[] = {
        {tipoMastro, Qt::Key_P}, {tipoConto, Qt::Key_F}, {d.GetDlgItem(CEditMastro::kPosizione), Qt::Key_unknown}};
    for (const auto& [atteso, lettera] : passi) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_EQ(QApplication::focusWidget(), atteso);
      // Stops at the first wrong stop, so that the letters after it do not land in another field
      // and cause failures that say nothing.
      if (QApplication::focusWidget() != atteso) return win::IDCANCEL;
      if (lettera != Qt::Key_unknown) QTest::keyClick(atteso, lettera);
    }
    EXPECT_EQ(tipoMastro->currentText().toStdString(), "Patrimoniale");
    EXPECT_EQ(tipoConto->currentText().toStdString(), "Fornitore");
    // Set from code and not by keys: the test is about the lists, and the other fields are needed
    // just for OK to be enabled.
    CZEFInput::FromItem(&d, CEditMastro::kNumero).SetEditValueLong(30);
    Text(d, CEditMastro::kCodice, "M30");
    Text(d, CEditMastro::kDescrizione, "Fornitori Città");
    d.ControllaModifiche();
    EXPECT_TRUE(OkEnabled(q));
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  ASSERT_EQ(dlg.DoModal(), IDOK) << ::testing::PrintToString(box_.Texts());
  tag_RecAna r;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, 30), 1);
  // The first entry chosen by letter is stored as a letter, the second as a number.
  EXPECT_EQ(r.ClasseBilancio(), 'P');
  EXPECT_EQ(r.TipoMastro(), 3);
  EXPECT_EQ(std::string(r.RagioneSocialePtr(), 15), Cp("Fornitori Città"));
}

// Both edits of the chart of accounts: the balances page holds every label
// whole, no label or field overlaps another, and a balance in credit shows
// its sign.
TEST_F(Conti, BalancesPageOfTheLedgerAndSubAccountEditsShowsEveryLabelWhole) {
  tag_RecAna conto;
  ASSERT_EQ(gCommonRecord.GetRecordAnagrafica(&conto, 0, 500), 1);
  // 130.5 less 250 gives a balance of -119.5, the amount looked for at the end with its sign.
  conto.SetDare(11, 130.5);
  conto.SetAvere(11, 250);
  ASSERT_EQ(gCommonRecord.UpdateRecordAnagrafica(&conto), 1);
  CEditMastro mastro;
  mastro.m_nModo = EDIT_MODIFICA;
  mastro.SetNumero(10);
  CEditSottoconto sottoconto;
  sottoconto.m_nModo = EDIT_MODIFICA;
  sottoconto.SetNumero(500);
  // The two edits share the balances page through CEditConto, so one loop checks both.
  for (CEditConto* dlg : {static_cast<CEditConto*>(&mastro), static_cast<CEditConto*>(&sottoconto)}) {
    dlg->show();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QWidget* page = dlg->m_pSaldi;
    ASSERT_TRUE(page->isVisible());
    EXPECT_TRUE(dlg->m_pTab->rect().contains(page->geometry())) << dlg->windowTitle().toStdString();
    std::vector<QWidget*> shown;
    // Just the direct children are taken: a part inside a compound field lies over its own parent
    // and would be reported as an overlap.
    for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) shown.push_back(w);
    // Without this an empty page would pass, since the loops below would have nothing to look at.
    ASSERT_GT(shown.size(), 50u);
    for (QWidget* w : shown) {
      EXPECT_TRUE(page->rect().contains(w->geometry()));
      if (auto* l = qobject_cast<QLabel*>(w)) {
        // The width inside the label's margins must hold the text as its font draws it, or its end
        // would be cut off.
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
      }
    }
    // The second index starts after the first, so a pair is looked at once and no widget is
    // compared with itself.
    for (size_t a = 0; a < shown.size(); ++a)
      for (size_t b = a + 1; b < shown.size(); ++b)
        EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
            << shown[a]->objectName().toStdString() << " / " << shown[b]->objectName().toStdString();
    dlg->hide();
  }
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(sottoconto.m_pSaldi, CEditAnaSaldi::kSaldo[11]).GetEditValue(), -119.5);
  // The amounts were entered in one period and nowhere else, so the total is the same -119.5.
  EXPECT_DOUBLE_EQ(CZEFInput::FromItem(sottoconto.m_pSaldi, CEditAnaSaldi::kTotSaldo).GetEditValue(), -119.5);
}

// ---- Invoicing-data pages ----

TEST_F(Names, InvoicingPagesWriteBackKeepOtherBitsAndRefuseOutOfRangeNumbers) {
  tag_DFC block;
  block.SetSpedizione(5);
  // A bit that the page's own box does not stand for. It has to survive a write-back of the page.
  block.SetFlags(0x100);
  block.SetTipoRaggruppamento(7);
  int changes = 0;
  CEditAnaDatiFatturazione page;
  // The callbacks are the one for a change and the one for the store button. The page writes
  // directly into the block, which must live as long as the page is used.
  page.SetOwner(
      DATIFATT_BDV, block.bytes, [&] { ++changes; }, [] { return 0; });
  page.SetDatiFatturazione(block.bytes);
  // Showing the stored data is not a change. If it counted, an edit would ask to store as soon as
  // it was opened.
  EXPECT_EQ(changes, 0);
  // The list has six entries and the stored value is 7, so nothing can be selected. This is the
  // case in which the write-back must leave the field alone.
  EXPECT_EQ(page.m_pPag1->Item<QComboBox>(CEditAnaDatiFattPag1::kRaggruppamento)->count(), 6);
  page.m_pPag1->CheckDlgButton(CEditAnaDatiFattPag1::kBolli, true);
  Text(*page.m_pPag1, CEditAnaDatiFattPag1::kNote, "Consegna al mattino, caffè");
  page.m_pPag1->OnModificaDati();
  EXPECT_GT(changes, 0);
  // The box adds 0x1 to the 0x100 already there, which gives 0x101. A write-back that built the
  // flags anew would give 0x1.
  EXPECT_EQ(block.Flags(), 0x101);
  EXPECT_EQ(block.TipoRaggruppamento(), 7);  // no selection: left as it was
  EXPECT_EQ(std::string(block.NotePtr(), 26), Cp("Consegna al mattino, caffè"));
  // A shipping number out of range: the message, and the last valid number stays.
  CZEFInput::FromItem(page.m_pPag1, CEditAnaDatiFattPag1::kSpedizione).SetEditValueLong(120);
  page.m_pPag1->CheckSpedizione();
  ASSERT_EQ(box_.Texts().size(), 1u) << ::testing::PrintToString(box_.Texts());
  EXPECT_EQ(box_.Texts()[0], "Numero di Spedizione (120) errato. \n Controllare.");
  // 120 stands in the field when the check runs, but it does not reach the block.
  EXPECT_EQ(block.Spedizione(), 5);
  // The customer edit's pages have no store button.
  CEditAnaDatiFatturazione own;
  tag_DFC mine;
  // This owner gives no store callback, having its own OK to store with.
  own.SetOwner(DATIFATT_CLIENTE, mine.bytes, [] {});
  EXPECT_FALSE(own.m_pPag1->GetDlgItem(CEditAnaDatiFattPag1::kMemorizza)->isEnabled());
}

// Each number field of the invoicing pages warns of a number out of its
// table in the box the clerk always saw: its text, the exclamation, OK; the
// last valid number stays.
TEST_F(Names, InvoicingPagesWarnOfNumbersOutOfTheirTable) {
  tag_DFC block;
  block.SetSpedizione(5);
  block.SetValuta(2);
  CEditAnaDatiFatturazione page;
  // The store callback does nothing here and returns 0. The test needs it because this kind of
  // owner has a store button.
  page.SetOwner(
      DATIFATT_BDV, block.bytes, [] {}, [] { return 0; });
  page.SetDatiFatturazione(block.bytes);
  // The page and the field to fill, the check that runs when the field is left, the message, and
  // the number that must be back in the field afterwards.
  struct Case {
    const char* name;
    win::CDialog* pagina;
    int campo;
    std::function<void()> check;
    const char* testo;
    int resta;
  };
  // The shipping number and the currency were stored as 5 and 2 and return to those. The zone and
  // the condition were not set, so they return to 0.
  const Case cases[] = {
      {"shipping", page.m_pPag1, CEditAnaDatiFattPag1::kSpedizione, [&] { page.m_pPag1->CheckSpedizione(); },
       "Numero di Spedizione (120) errato. \n Controllare.", 5},
      {"zone", page.m_pPag1, CEditAnaDatiFattPag1::kZona, [&] { page.m_pPag1->CheckZona(); },
       "Numero di Zona Geografica (120) errato. \n Controllare.", 0},
      {"conditions", page.m_pPag1, CEditAnaDatiFattPag1::kCondizione, [&] { page.m_pPag1->CheckCondizione(); },
       "Numero di Condizione (120) errato. \n Controllare.", 0},
      {"currency", page.m_pPag2, CEditAnaDatiFattPag2::kValuta, [&] { page.m_pPag2->CheckValuta(); },
       "Numero di valuta (120) errato. \n Controllare.", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_.Clear();
    box_.Answer(win::IDOK);
    CZEFInput::FromItem(c.pagina, c.campo).SetEditValueLong(120);
    c.check();
    ASSERT_EQ(box_.shown.size(), 1u) << ::testing::PrintToString(box_.Texts());
    EXPECT_EQ(box_.shown[0].text, c.testo);
    // The whole type is compared, not just the icon: a box with other buttons would need another
    // answer from the clerk.
    EXPECT_EQ(box_.shown[0].type, win::MB_OK | win::MB_ICONEXCLAMATION);
    EXPECT_EQ(CZEFInput::FromItem(c.pagina, c.campo).GetEditValue(), c.resta);
  }
}

// ---- Codes typed in the fields ----

// Types into a field as the keyboard does (what it held first cleared) and
// leaves it.
void TypeAndLeave(win::CDialog& d, int id, const char* keys) {
  // The keys go straight to the field, which need not have the focus. Leaving it is then played by
  // calling LostFocus by name, so that method has to stay known to Qt's meta-object system under
  // that name.
  QWidget* w = d.GetDlgItem(id);
  QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w, Qt::Key_Delete);
  QTest::keyClicks(w, keys);
  QMetaObject::invokeMethod(w, "LostFocus");
}

// The VAT number and the fiscal code are checked as the field is left: one
// box of the check's kind, none for a valid one.
TEST_F(Names, VatNumberAndFiscalCodeAreCheckedWhenLeft) {
  Parametri(100);
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti Italia", ANA_CLIENTE));
  const std::string kPIVA = "Attenzione!\nLa partita IVA inserita non è corretta\nControllare.\n";
  CEditCliente dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& q) -> int {
    auto& d = static_cast<CEditCliFor&>(q);
    struct Case {
      int id;
      const char* keys;
      std::string message;  // "" for none
      unsigned icon;
    };
    // In 00743110157 the last digit is a check digit. The odd places give 12, the even ones
    // doubled give 11, together 23, and 7 brings it to 30: so 157 is right and 158 is wrong.
    // Eleven digits typed as a fiscal code are checked as a VAT number, with a plain notice if
    // right and the VAT warning if wrong.
    for (const Case& c : {
             Case{CEditCliFor::kPartitaIVA, "00743110157", "", 0},
             Case{CEditCliFor::kPartitaIVA, "00743110158", kPIVA, win::MB_ICONEXCLAMATION},
             Case{CEditCliFor::kCodiceFiscale, "RSSMRA85T10A562S", "", 0},
             Case{CEditCliFor::kCodiceFiscale, "RSSMRA85T10A562X",
                  "Attenzione!\nIl codice fiscale inserito non è corretto\nControllare.\n", win::MB_ICONEXCLAMATION},
             Case{CEditCliFor::kCodiceFiscale, "00743110157", "Il codice fiscale inserito è una Partita IVA",
                  win::MB_ICONINFORMATION},
             Case{CEditCliFor::kCodiceFiscale, "00743110158", kPIVA, win::MB_ICONEXCLAMATION},
         }) {
      SCOPED_TRACE(c.keys);
      box_.Clear();
      if (!c.message.empty()) box_.Answer(IDOK);
      TypeAndLeave(d, c.id, c.keys);
      if (c.message.empty()) {
        EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
        continue;
      }
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.message});
      // Keeps the next line from reading a box that is not there. The comparison above has already
      // reported the failure.
      if (box_.shown.size() != 1) continue;
      EXPECT_EQ(box_.shown[0].type & win::MB_ICONMASK, c.icon);
    }
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
}

TEST_F(Names, TypedLedgerAndVatCausalShowTheirDescriptionOrSayTheyDoNotExist) {
  Parametri(100);
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti Italia", ANA_CLIENTE));
  // Ledger 100 needs three digits. A field that took two would look for ledger 10.
  Put(Ana(100, ANA_MASTRO, 0, "M100", "Clienti Città", ANA_CLIENTE));
  tag_CIV iva;
  iva.SetCodice("E8");
  iva.SetDescrizione(Cp("Non imponibile Città"));
  ASSERT_EQ(gCommonRecord.PutRecordCausaleIVA(&iva), 1);
  tag_PGM pgm;
  pgm.SetCodice("RB30");
  pgm.SetDescrizione(Cp("Ri.Ba. 30 giorni – Città"));
  ASSERT_EQ(gCommonRecord.PutRecordTipoPagamento(&pgm), 1);
  Put(Ana(7, ANA_MASTRO, 0, "M07", "Fornitori", ANA_FORNITORE));
  Put(Ana(5001, ANA_FORNITORE, 7, "AG1", "Agente Caffè"));
  CEditCliente dlg;
  dlg.m_nModo = EDIT_INSERIMENTO;
  runner.Expect([&](QDialog& q) -> int {
    auto& d = static_cast<CEditCliFor&>(q);
    EXPECT_EQ(Value(d, CEditCliFor::kMastro), 5);
    // A three-digit ledger is typed whole.
    TypeAndLeave(d, CEditCliFor::kMastro, "100");
    EXPECT_EQ(Value(d, CEditCliFor::kMastro), 100);
    EXPECT_EQ(GetText(d, CEditCliFor::kDesMastro), "Clienti Città");
    EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
    // A ledger or ledger code that does not exist: said plainly, the
    // ledger shown before comes back.
    struct Case {
      int id;
      const char* keys;
      const char* message;
    };
    // Both ways to name a ledger are tried, its number and its code. The message repeats what was
    // typed, and number, code and description all return to ledger 100.
    for (const Case c : {Case{CEditCliFor::kMastro, "105", "Il mastro 105 non esiste."},
                         Case{CEditCliFor::kCodiceMastro, "M999", "Il mastro con codice \"M999\" non esiste."}}) {
      box_.Clear();
      box_.Answer(IDOK);
      TypeAndLeave(d, c.id, c.keys);
      EXPECT_EQ(box_.Texts(), std::vector<std::string>{c.message});
      EXPECT_EQ(Value(d, CEditCliFor::kMastro), 100);
      EXPECT_EQ(GetText(d, CEditCliFor::kCodiceMastro), "M100");
      EXPECT_EQ(GetText(d, CEditCliFor::kDesMastro), "Clienti Città");
    }
    // The invoicing pages' codes ("IVA/Ese.", "Pagamento", the agent's
    // number and code): the description, or the plain message and none.
    auto& pag1 = *d.m_pDatiFatturazione->m_pPag1;
    auto& pag2 = *d.m_pDatiFatturazione->m_pPag2;
    // The page and the field typed in, the field that shows the description and what it must then
    // hold, and the message or none. A message goes with an empty description.
    struct Pagina {
      win::CDialog* page;
      int id;
      const char* keys;
      int descrizione;
      const char* mostrata;
      const char* message;
    };
    // Right and wrong codes alternate on the same field, so a description that stayed on from the
    // row before would be found. The last two rows name the same agent, first wrongly by number
    // and then by code.
    for (const Pagina& c : {
             Pagina{&pag1, CEditAnaDatiFattPag1::kCausaleIVA, "E8", CEditAnaDatiFattPag1::kDesCausaleIVA,
                    "Non imponibile Città", nullptr},
             Pagina{&pag1, CEditAnaDatiFattPag1::kCausaleIVA, "XX", CEditAnaDatiFattPag1::kDesCausaleIVA, "",
                    "La causale IVA \"XX\" non esiste."},
             Pagina{&pag1, CEditAnaDatiFattPag1::kPagamento, "RB30", CEditAnaDatiFattPag1::kDesPagamento,
                    "Ri.Ba. 30 giorni – Città", nullptr},
             Pagina{&pag1, CEditAnaDatiFattPag1::kPagamento, "ZZ", CEditAnaDatiFattPag1::kDesPagamento, "",
                    "Il tipo di pagamento \"ZZ\" non esiste."},
             Pagina{&pag2, 1269, "5001", 1272, "Agente Caffè", nullptr},
             Pagina{&pag2, 1269, "5002", 1272, "", "Il numero 5002 non esiste in anagrafica."},
             Pagina{&pag2, 1150, "AG1", 1272, "Agente Caffè", nullptr},
         }) {
      SCOPED_TRACE(c.keys);
      box_.Clear();
      if (c.message) box_.Answer(IDOK);
      TypeAndLeave(*c.page, c.id, c.keys);
      EXPECT_EQ(GetText(*c.page, c.descrizione), c.mostrata);
      EXPECT_EQ(box_.Texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    EXPECT_EQ(Value(pag2, 1269), 5001);  // the code typed fills the number
    return IDCANCEL;
  });
  dlg.DoModal();
  EXPECT_EQ(box_.unexpected, 0) << ::testing::PrintToString(box_.Texts());
  for (const std::string& t : box_.Texts()) EXPECT_EQ(t.find("Operazione"), std::string::npos) << t;

  // The sub-account edit's "Mastro" the same way.
  Put(Ana(300, ANA_MASTRO, 0, "M300", "Costi Città", ANA_CONTO));
  CEditSottoconto sottoconto;
  sottoconto.m_nModo = EDIT_INSERIMENTO;
  // Shown without DoModal, so the steps run here one after the other and the runner is not
  // involved.
  sottoconto.show();
  QApplication::processEvents();
  box_.Clear();
  TypeAndLeave(sottoconto, CEditSottoconto::kMastro, "300");
  EXPECT_EQ(GetText(sottoconto, CEditSottoconto::kDesMastro), "Costi Città");
  box_.Answer(IDOK);
  TypeAndLeave(sottoconto, CEditSottoconto::kMastro, "305");
  EXPECT_EQ(box_.Texts(), std::vector<std::string>{"Il mastro 305 non esiste."});
  // The refused 305 gives way to the 300 typed before it, as on the customer's card.
  EXPECT_EQ(Value(sottoconto, CEditSottoconto::kMastro), 300);
  EXPECT_EQ(GetText(sottoconto, CEditSottoconto::kDesMastro), "Costi Città");
  // Its IBAN: a wrong check digit is said when the field is left.
  box_.Clear();
  TypeAndLeave(sottoconto, CEditSottoconto::kIBAN, "IT60X0542811101000000123456");
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  box_.Answer(IDOK);
  // One check digit differs, 61 for 60. The warning does not undo what was typed, unlike the
  // ledger's, so the clerk can correct it in place.
  TypeAndLeave(sottoconto, CEditSottoconto::kIBAN, "IT61X0542811101000000123456");
  EXPECT_EQ(box_.Texts(),
            std::vector<std::string>{"Attenzione!\nIl codice IBAN inserito non è corretto\nControllare.\n"});
  EXPECT_EQ(GetText(sottoconto, CEditSottoconto::kIBAN), "IT61X0542811101000000123456") << "kept as typed";
  sottoconto.hide();
}

// ---- The picker ----

TEST_F(Names, PickerListsOneKindAndHandsBackTheChosenName) {
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Fornitori", ANA_FORNITORE));
  Put(Ana(56, ANA_FORNITORE, 5, "F56", "Alfa"));
  Put(Ana(57, ANA_FORNITORE, 5, "F57", "Beta"));
  Put(Ana(58, ANA_CLIENTE, 5, "C58", "Gamma"));
  // The caller's record says which name to start from, and it receives the one chosen.
  tag_RecAna rec;
  rec.SetNumero(57);
  rec.SetCodice("F57");
  rec.SetRagioneSociale("Beta");
  SelectionRequest r;
  r.record = rec.bytes;
  // Asks for suppliers alone. Customer 58 lies under the same ledger and would appear if the list
  // went by ledger and not by kind.
  r.kind = ANA_FORNITORE;
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CArchivioAnagrafica&>(q);
    QApplication::processEvents();
    EXPECT_TRUE(d.IsDlgButtonChecked(CArchivioAnagrafica::kSelezione[4]));
    // With the kind fixed by the caller, the ledger box is not offered.
    EXPECT_FALSE(d.GetDlgItem(CArchivioAnagrafica::kCheckMastro)->isEnabled());
    for (int row = 0; row < d.m_pList->GetItemCount(); ++row) EXPECT_EQ(d.m_pList->GetItemText(row, 1), "For");
    EXPECT_EQ(d.m_pList->GetItemCount(), 2);
    // The list opens on the name the caller passed and not on the first row, which is 56.
    EXPECT_EQ(d.m_pList->GetItemText(d.m_pList->GetCurRow(), 0), "57");
    PressOk(q);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  // The dialog is found by its class name, which works because SetUp has registered it.
  ASSERT_EQ(RunSelectionDialog("CArchivioAnagrafica", r), IDOK);
  EXPECT_EQ(rec.Numero(), 57);
  EXPECT_EQ(rec.RagioneSociale(), "Beta");
}

}  // namespace

namespace {

// ---- History and notes ----

TEST_F(Names, NewHistoryRecordCopiesTheNameDatedTodayAndTheSameDateIsRefused) {
  tag_RecAna ana = Ana(120, ANA_CLIENTE, 0, "C120", "Caffè Città S.r.l.");
  ana.SetIndirizzo("Via Roma 1");
  ana.SetPartitaIVA("01234567890");
  Put(ana);
  auto insert = [&] {
    CEditStoricoCliFor dlg;
    dlg.m_nModo = EDIT_INSERIMENTO;
    // The new history record is filled from this name, and nothing is typed in the dialog before
    // OK.
    dlg.m_pRecordAnagrafica = &ana;
    runner.Expect([&](QDialog& q) {
      auto& d = static_cast<CEditStoricoCliFor&>(q);
      EXPECT_EQ(d.windowTitle().toStdString(), "Scheda Storico Cliente - Inserimento");
      EXPECT_EQ(GetText(d, 2041), "Caffè Città S.r.l.");
      EXPECT_EQ(GetText(d, CEditStoricoCliFor::kCodice), "C120");
      EXPECT_TRUE(OkEnabled(q));
      box_.Answer(IDYES);  // "Memorizzo le variazioni ?"
      PressOk(q);
      return win::ScriptedModalRunner::kUseDialogResult;
    });
    return dlg.DoModal();
  };
  EXPECT_EQ(insert(), IDOK);
  unsigned char key[KEY_BUFFER_SIZE] = {};
  int32_t n = 120;
  std::memcpy(key, &n, 4);
  tag_STO s;
  // The key holds the customer and zeros for the date, so the search stops at the customer's
  // earliest history record.
  ASSERT_EQ(gBtFile.GetGreaterEqualRec(&gPB[PB_STO], &s, key, 0, "test"), 0);
  EXPECT_EQ(s.NumeroAnagrafica(), 120);
  // The date proposed is today's, and together with the number it makes the key. That is why a
  // second record on the same day cannot be stored.
  EXPECT_DOUBLE_EQ(s.ValidoFino(), gUtil.DatNow());
  EXPECT_EQ(std::string(s.IndirizzoPtr(), 10), "Via Roma 1");
  EXPECT_EQ(std::string(s.PartitaIVAPtr(), 11), "01234567890");
  // Same name, same day: the engine refuses it and the dialog stays.
  box_.Clear();
  // The question is answered with Yes again, and the refusal comes from the write. The dialog is
  // still undecided at that point, and its run ends as cancelled.
  EXPECT_EQ(insert(), IDCANCEL);
  EXPECT_FALSE(box_.Texts().empty());
  box_.Clear();
  EXPECT_DATA_SOUND();
}

TEST_F(Names, NotesPageWritesEveryFieldIntoTheOwnersCopy) {
  tag_NPC note;
  note.SetNumeroAnagrafica(120);
  note.SetNote("vecchia nota");
  int changes = 0;
  CEditAnaNote page;
  page.m_nTipoAnagrafica = 2;
  // The page writes into the owner's record as the fields change. There is no save here: the
  // checks read the record itself.
  page.m_pNote = &note;
  page.m_OnModifica = [&] { ++changes; };
  page.SetNote(&note);
  // Loading the note must not count as a change by the user.
  EXPECT_EQ(changes, 0);
  Text(page, CEditAnaNote::kCodiceDestinatario, "ABC1234");
  Text(page, CEditAnaNote::kNominativo[0], "Mario Rossi");
  // 400 letters for a field of which 350 are stored.
  page.NoteEdit()->setPlainText(QString(400, QChar('x')));
  EXPECT_GT(changes, 0);
  EXPECT_EQ(std::string(note.CodiceDestinatarioPtr(), 7), "ABC1234");
  EXPECT_EQ(std::string(note.NominativoPtr(0), 11), "Mario Rossi");
  // The text is shorter than its field and must end with a zero, or a longer name stored before
  // would show through behind it.
  EXPECT_EQ(note.NominativoPtr(0)[11], '\0');
  EXPECT_EQ(std::string(note.NotePtr(), 350), std::string(350, 'x'));
  // Erasing the recipient code stores seven zero bytes.
  Text(page, CEditAnaNote::kCodiceDestinatario, "");
  page.OnModificaDati();  // the field's Change event
  // The whole field is cleared and not just its first byte, so nothing of ABC1234 is left behind.
  EXPECT_EQ(std::string(note.CodiceDestinatarioPtr(), 7), std::string(7, '\0'));
}

}  // namespace

namespace {

// A new customer or supplier opens on "Numero" (the pages' lists, loaded
// once the window is shown, leave it there) and Tab follows the fields in
// their order: the ledger comes before the name on both sides.
TEST_F(Names, ANewNameOpensOnTheNumberAndTabFollowsTheFieldsInTheirOrder) {
  Parametri(100);
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti Italia", ANA_CLIENTE));
  Put(Ana(6, ANA_MASTRO, 0, "M06", "Fornitori Italia", ANA_FORNITORE));
  struct Case {
    std::unique_ptr<CEditCliFor> dlg;
    std::vector<int> order;
  };
  Case cases[2];
  cases[0].dlg = std::make_unique<CEditCliente>();
  // The controls in the order in which Tab must reach them. The customer's card has one more stop
  // than the supplier's.
  cases[0].order = {1047, 1050, 1054, 1684, 1068, 1662, 1015};
  cases[1].dlg = std::make_unique<CEditFornitore>();
  cases[1].order = {1047, 1050, 1684, 1068, 1400, 1015};
  for (Case& c : cases) {
    CEditCliFor& d = *c.dlg;
    SCOPED_TRACE(d.metaObject()->className());
    d.m_nModo = EDIT_INSERIMENTO;
    runner.Expect([&](QDialog&) {
      std::vector<int> seen;
      // The focus is noted before Tab is pressed, so the first entry is where the dialog opened. A
      // moment without focus is noted as -1 and breaks the comparison.
      for (size_t i = 0; i < c.order.size(); ++i) {
        QWidget* f = QApplication::focusWidget();
        seen.push_back(f ? d.GetDlgCtrlID(f) : -1);
        // Sent to the window and not to a field, so that the focus decides who receives it, as
        // with a real keyboard.
        QTest::keyClick(d.windowHandle(), Qt::Key_Tab);
        QApplication::processEvents();
      }
      EXPECT_EQ(seen, c.order);
      // Back to the name: typed there, accented letters included.
      d.GetDlgItem(d.NomeId())->setFocus();
      // The name is sent one character at a time. An accented letter has no key code of its own
      // and travels as the text of an unknown key, while the space is sent as its real key.
      for (QChar ch : QString::fromUtf8("Caffè Città")) {
        const Qt::Key key = ch.isSpace() ? Qt::Key_Space : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Press, d.windowHandle(), key, QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, d.windowHandle(), key, QString(ch), Qt::NoModifier);
      }
      QApplication::processEvents();
      EXPECT_EQ(GetText(d, d.NomeId()), "Caffè Città");
      return IDCANCEL;
    });
    d.DoModal();
  }
  EXPECT_TRUE(box_.shown.empty()) << ::testing::PrintToString(box_.Texts());
}

// How the names' edits end, row by row as their descriptions give it: a
// sub-account nothing refers to (600, under ledger 10), a ledger without
// accounts (20), a customer (120) with a branch and an address history
// record, opened in a mode, a text changed, OK or Esci, the questions
// answered; the texts asked, the stored text and how the edit ended.
enum class Azione { Cambia, Ok, Esci };
// The five edits compared. The values of this list also choose the dialog, the field and the way
// to read the result back.
enum class Quale { Sottoconto, Mastro, Cliente, Filiale, Storico };
// One run of an edit. The answers are queued in the order given and the questions are compared as
// a whole, so a question too many or too few fails the row.
struct UscitaAnagrafica {
  const char* caso;
  Quale quale;
  int modo;
  std::vector<Azione> azioni;
  std::vector<int> risposte;
  std::vector<std::string> domande;
  bool nuovo;     // the changed text is stored
  bool presente;  // the record is still there
  int esito;      // IDOK, IDCANCEL, or -1 still open
};

const std::vector<UscitaAnagrafica>& UsciteAnagrafiche() {
  using A = Azione;
  const std::string m = "Memorizzo le variazioni ?", c = "Confermi la cancellazione ?";
  // -1 is neither IDOK nor IDCANCEL, so it can stand for a dialog that did not close.
  constexpr int kMod = EDIT_MODIFICA, kCanc = EDIT_CANCELLAZIONE, kAperta = -1;
  // Built by a lambda called on the spot, because the rows shared by two edits are added in loops.
  // That makes 9 rows for the sub-account, 7 for each of the ledger and the customer, 8 for each
  // of the branch and the history: 39 in all.
  static const std::vector<UscitaAnagrafica> righe = [&] {
    std::vector<UscitaAnagrafica> r = {
        // The sub-account: OK asks; OK with nothing changed cancels; No at
        // the delete question keeps the edit open; Esci leaves a delete.
        {"OK on a change, Sì", Quale::Sottoconto, kMod, {A::Cambia, A::Ok}, {IDYES}, {m}, true, true, IDOK},
        {"OK on a change, No", Quale::Sottoconto, kMod, {A::Cambia, A::Ok}, {win::IDNO}, {m}, false, true, IDCANCEL},
        {"OK on a change, Annulla", Quale::Sottoconto, kMod, {A::Cambia, A::Ok}, {IDCANCEL}, {m}, false, true, kAperta},
        {"OK on no change", Quale::Sottoconto, kMod, {A::Ok}, {}, {}, false, true, IDCANCEL},
        {"Esci on a change, No",
         Quale::Sottoconto,
         kMod,
         {A::Cambia, A::Esci},
         {win::IDNO},
         {m},
         false,
         true,
         IDCANCEL},
        {"Esci on a change, Sì", Quale::Sottoconto, kMod, {A::Cambia, A::Esci}, {IDYES}, {m}, true, true, IDOK},
        {"Delete, No", Quale::Sottoconto, kCanc, {A::Ok}, {win::IDNO}, {c}, false, true, kAperta},
        {"Delete, Sì", Quale::Sottoconto, kCanc, {A::Ok}, {IDYES}, {c}, false, false, IDOK},
        {"Esci in delete mode", Quale::Sottoconto, kCanc, {A::Esci}, {}, {}, false, true, IDCANCEL},
    };
    // The ledger and the customer: OK writes at once and ends with OK in
    // every case; Esci on a change asks; Esci leaves a delete.
    for (Quale q : {Quale::Mastro, Quale::Cliente}) {
      r.push_back({"OK on a change", q, kMod, {A::Cambia, A::Ok}, {}, {}, true, true, IDOK});
      // The sub-account ends with Cancel in the same case: the callers see a difference between
      // the edits although nothing was stored in either.
      r.push_back({"OK on no change", q, kMod, {A::Ok}, {}, {}, false, true, IDOK});
      r.push_back({"Esci on a change, No", q, kMod, {A::Cambia, A::Esci}, {win::IDNO}, {m}, false, true, IDCANCEL});
      r.push_back({"Esci on a change, Sì", q, kMod, {A::Cambia, A::Esci}, {IDYES}, {m}, true, true, IDOK});
      // No at the question closes this edit with OK although the record stays. The sub-account
      // stays open instead, and a branch cancels.
      r.push_back({"Delete, No", q, kCanc, {A::Ok}, {win::IDNO}, {c}, false, true, IDOK});
      r.push_back({"Delete, Sì", q, kCanc, {A::Ok}, {IDYES}, {c}, false, false, IDOK});
      r.push_back({"Esci in delete mode", q, kCanc, {A::Esci}, {}, {}, false, true, IDCANCEL});
    }
    // A branch and an address history record: OK asks, and No ends with OK
    // unsaved (the page reloads); Esci on a change goes on as OK; No at the
    // delete question cancels; Esci leaves a delete.
    for (Quale q : {Quale::Filiale, Quale::Storico}) {
      r.push_back({"OK on a change, Sì", q, kMod, {A::Cambia, A::Ok}, {IDYES}, {m}, true, true, IDOK});
      r.push_back({"OK on a change, No", q, kMod, {A::Cambia, A::Ok}, {win::IDNO}, {m}, false, true, IDOK});
      r.push_back({"OK on a change, Annulla", q, kMod, {A::Cambia, A::Ok}, {IDCANCEL}, {m}, false, true, kAperta});
      // No loses the change and still ends with OK, where the ledger and the customer end with
      // Cancel.
      r.push_back({"Esci on a change, No", q, kMod, {A::Cambia, A::Esci}, {win::IDNO}, {m}, false, true, IDOK});
      r.push_back({"Esci on a change, Sì", q, kMod, {A::Cambia, A::Esci}, {IDYES}, {m}, true, true, IDOK});
      r.push_back({"Delete, No", q, kCanc, {A::Ok}, {win::IDNO}, {c}, false, true, IDCANCEL});
      r.push_back({"Delete, Sì", q, kCanc, {A::Ok}, {IDYES}, {c}, false, false, IDOK});
      r.push_back({"Esci in delete mode", q, kCanc, {A::Esci}, {}, {}, false, true, IDCANCEL});
    }
    return r;
  }();
  return righe;
}

// Gives the name used in the trace and in the name of the test, so it must be made of letters and
// digits. The last return serves a value outside the list.
const char* NomeDi(Quale q) {
  switch (q) {
    case Quale::Sottoconto:
      return "Sottoconto";
    case Quale::Mastro:
      return "Mastro";
    case Quale::Cliente:
      return "Cliente";
    case Quale::Filiale:
      return "Filiale";
    case Quale::Storico:
      return "Storico";
  }
  return "";
}

// The parameter is the position of a row in the table and not the row itself.
class AnagraficheUscite : public Names, public ::testing::WithParamInterface<size_t> {};

TEST_P(AnagraficheUscite, OgniRiga) {
  // The table is static, so the reference stays valid for the whole test.
  const UscitaAnagrafica& r = UsciteAnagrafiche()[GetParam()];
  SCOPED_TRACE(std::string(NomeDi(r.quale)) + ": " + r.caso);
  // The records are stored for whichever edit the row is about, so the rows start from the same
  // files and differ just in what they do.
  Put(Ana(5, ANA_MASTRO, 0, "M05", "Clienti", ANA_CLIENTE));
  Put(Ana(10, ANA_MASTRO, 0, "M10", "Costi", ANA_CONTO));
  tag_RecAna mastro = Ana(20, ANA_MASTRO, 0, "M20", "Ricavi Città", ANA_CONTO);
  mastro.SetClasseBilancio('E');  // as the edit's list shows it
  Put(mastro);
  Put(Ana(600, ANA_CONTO, 10, "S600", "Cassa Città"));
  // A customer the e-invoice takes as it is: its save warns of nothing.
  tag_RecAna cliente = Ana(120, ANA_CLIENTE, 5, "C120", "Rossi Città");
  cliente.SetIndirizzo("Via Roma 1");
  cliente.SetCAP("47121");
  cliente.SetCitta(Cp("Forlì"));
  cliente.SetPartitaIVA("00743110157");
  Put(cliente);
  // The dialogs keep pointers to this number and to the records around it. They are declared
  // before dlg and so are destroyed after it.
  int32_t numeroCliente = 120;
  tag_FIL filiale;
  filiale.SetNumeroAnagrafica(120);
  filiale.SetNumeroFiliale(1);
  filiale.SetDescrizione(Cp("Magazzino Città"));
  ASSERT_EQ(gCommonRecord.PutRecordFiliale(&filiale), 1);
  tag_STO storico;
  storico.SetNumeroAnagrafica(120);
  // Thirty days of 86400 seconds back, so the record is not one of today.
  storico.SetValidoFino(gUtil.DatNow() - 30 * 86400.0);  // a day, as the date field holds it
  storico.SetRagioneSociale(Cp("Rossi Città"));
  ASSERT_EQ(gCommonRecord.PutRecordStorico(&storico), 1);

  std::unique_ptr<CRecordEditDlg> dlg;
  int campo = 0;
  // Reads the text from the files at the moment it is called, and gives nothing if the record is
  // gone. It is called once before the edit and once after.
  std::function<std::optional<std::string>()> memorizzato;
  auto anagrafica = [](int32_t n) -> std::optional<std::string> {
    tag_RecAna letto;
    // The lookup used here is the one that answers 0 for a missing name, which is an expected
    // outcome after a delete.
    if (gCommonRecord.CheckRecordAnagrafica(&letto, 0, n) == 0) return std::nullopt;
    return win::Cp1252ToUtf8(letto.RagioneSociale());
  };
  switch (r.quale) {
    case Quale::Sottoconto:
    case Quale::Mastro: {
      const int32_t n = r.quale == Quale::Sottoconto ? 600 : 20;
      // Kept under this type until the number is set, since CRecordEditDlg is all that dlg knows
      // afterwards.
      std::unique_ptr<CEditConto> conto;
      if (r.quale == Quale::Sottoconto)
        conto = std::make_unique<CEditSottoconto>();
      else
        conto = std::make_unique<CEditMastro>();
      conto->SetNumero(n);
      dlg = std::move(conto);
      // The description has the same control number in the ledger's and in the sub-account's edit.
      campo = 1168;
      memorizzato = [=] { return anagrafica(n); };
      break;
    }
    case Quale::Cliente: {
      auto c = std::make_unique<CEditCliente>();
      c->SetNumero(120);
      dlg = std::move(c);
      campo = 1662;
      memorizzato = [=] { return anagrafica(120); };
      break;
    }
    case Quale::Filiale: {
      auto f = std::make_unique<CEditFiliale>();
      f->m_pNumeroAnagrafica = &numeroCliente;
      // The branch is handed over as a record and not as a number, so the dialog works on these
      // bytes.
      f->m_pRecord = filiale.bytes;
      dlg = std::move(f);
      campo = CEditFiliale::kFiliale;
      // The lambda takes its copy of the record now, before the dialog can touch the original. The
      // lookup then uses the key as it was stored.
      memorizzato = [=]() -> std::optional<std::string> {
        tag_FIL letta = filiale;
        if (gCommonRecord.CheckRecordFiliale(&letta) == 0) return std::nullopt;
        return win::Cp1252ToUtf8(letta.Descrizione());
      };
      break;
    }
    case Quale::Storico: {
      auto s = std::make_unique<CEditStoricoCliFor>();
      s->m_pRecordAnagrafica = &cliente;
      s->m_pRecord = storico.bytes;
      dlg = std::move(s);
      campo = 2041;
      memorizzato = [=]() -> std::optional<std::string> {
        tag_STO letto = storico;
        if (gCommonRecord.CheckRecordStorico(&letto) == 0) return std::nullopt;
        return win::Cp1252ToUtf8(letto.RagioneSociale());
      };
      break;
    }
  }
  const std::optional<std::string> vecchio = memorizzato();
  // If the record could not be read before the edit, its absence afterwards would prove nothing.
  ASSERT_TRUE(vecchio.has_value());
  dlg->m_nModo = r.modo;
  box_.Clear();
  // Queued after the Clear, which would otherwise take them away, and in the order of the
  // questions.
  for (int risposta : r.risposte) box_.Answer(risposta);
  int esito = -1;
  runner.Expect([&](QDialog& q) {
    // Opened as stored: nothing to save yet.
    if (r.modo == EDIT_MODIFICA) {
      // An edit that found a change right after loading would ask its question on Esci, and the
      // rows without a change would fail for another reason.
      EXPECT_FALSE(dlg->IsChanged());
    }
    for (Azione a : r.azioni) {
      // An action may already have closed the dialog, and those after it must not run on a closed
      // one.
      if (!q.isVisible()) break;
      switch (a) {
        case Azione::Cambia:
          // Accents and the euro sign have to pass through cp1252 to the file and back.
          Text(*dlg, campo, "Caffè €");
          dlg->ControllaModifiche();
          EXPECT_TRUE(dlg->IsChanged());
          break;
        case Azione::Ok:
          // OnOK is called directly, because a click would do nothing if the button were disabled,
          // as it may be in the rows without a change.
          dlg->OnOK();
          break;
        case Azione::Esci:
          dlg->OnCancel();
          break;
      }
      QApplication::processEvents();
    }
    // Visible means still open. The result is read just from a dialog that has closed.
    esito = q.isVisible() ? -1 : q.result();
    // A dialog still open has to be ended somehow for DoModal to return. The -1 was noted before,
    // so this Cancel does not count as its outcome.
    return q.isVisible() ? IDCANCEL : win::ScriptedModalRunner::kUseDialogResult;
  });
  dlg->DoModal();
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_EQ(box_.Texts(), r.domande);
  EXPECT_EQ(box_.unexpected, 0);
  EXPECT_EQ(esito, r.esito);
  const std::optional<std::string> dopo = memorizzato();
  EXPECT_EQ(dopo.has_value(), r.presente);
  if (dopo) {
    // Without a save the text must be the one read before the edit, also when the row typed
    // something.
    EXPECT_EQ(*dopo, r.nuovo ? "Caffè €" : *vecchio);
  }
  EXPECT_DATA_SOUND();
}

// The range follows the size of the table, so a new row becomes a test by itself.
INSTANTIATE_TEST_SUITE_P(Righe, AnagraficheUscite, ::testing::Range<size_t>(0, UsciteAnagrafiche().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           const UscitaAnagrafica& r = UsciteAnagrafiche()[info.param];
                           // The position makes the name unique, since the descriptions repeat
                           // from one edit to another. A row inserted in the middle moves the
                           // numbers of those after it.
                           std::string nome = std::to_string(info.param) + "_" + NomeDi(r.quale);
                           // GoogleTest takes letters, digits and underscores in a name, so the
                           // rest is dropped: row 3 becomes 3_SottocontoOKonnochange. The cast is
                           // needed because the bytes of an accented letter may be negative as
                           // char, which isalnum does not accept.
                           for (const char* c = r.caso; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) nome += *c;
                           return nome;
                         });

}  // namespace
