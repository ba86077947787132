// A list dialog of the test suite over the test data file: it answers the
// list control's messages the way every archive list dialog does, and
// records them, so the protocol can be followed end to end.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <set>
#include <vector>

#include "Dialog.h"
#include "WinTypes.h"
#include "Format.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "RecordEditDlg.h"
#include "RecordListDlg.h"
#include "CommonRoutines.h"
#include "TestDataFile.h"

namespace testdata {

// The edit dialog of the test records: number and name.
class CTestEditDlg : public CRecordEditDlg {
 public:
  // The base is given the file, the record length and the title prefix, while this constructor
  // lays out the fields and registers each control under its dialog id.
  explicit CTestEditDlg(tag_BTRVFilePrm* file) : CRecordEditDlg("Prova - ", file, kRecordLength, 0) {
    resize(300, 120);
    m_Numero = new QLineEdit(this);
    m_Numero->setGeometry(10, 10, 100, 24);
    m_Nome = new QLineEdit(this);
    m_Nome->setGeometry(10, 40, 250, 24);
    auto* ok = new QPushButton("&OK", this);
    ok->setGeometry(10, 80, 80, 25);
    auto* esci = new QPushButton("Esci", this);
    esci->setGeometry(100, 80, 80, 25);
    SetDlgItem(1001, m_Numero);
    SetDlgItem(1002, m_Nome);
    SetDlgItem(win::IDOK, ok);
    SetDlgItem(win::IDCANCEL, esci);
    // Connected once both fields exist, so a change in either reaches OnFieldChange.
    // DoDataExchange has to silence this signal when it fills them itself.
    for (QLineEdit* e : {m_Numero, m_Nome}) connect(e, &QLineEdit::textChanged, this, [this] { OnFieldChange(); });
  }
  void DoDataExchange(win::CDataExchange* pDX) override {
    if (pDX->m_bSaveAndValidate) {
      const std::string n = m_Numero->text().toStdString();
      // An empty field is saved as 0, which IsKeyValid then refuses. The test for empty comes
      // first because std::stoi throws on an empty string.
      SetNumero(m_Record.data(), n.empty() ? 0 : std::stoi(n));
      SetNome(m_Record.data(), m_Nome->text().toStdString());
    } else {
      // Showing the record would otherwise emit textChanged and count as a change made by the
      // user. The blockers last until the end of this branch.
      const QSignalBlocker b1(m_Numero), b2(m_Nome);
      m_Numero->setText(QString::number(Numero(m_Record.data())));
      m_Nome->setText(QString::fromStdString(Nome(m_Record.data())));
    }
  }
  orv::RecordKey BuildKey(const unsigned char* record) const override {
    orv::RecordKey k;
    // The number lies at offset 0, so the first four bytes of the record are the whole of key 0.
    // Moving kNumero means changing this line too.
    k.Add(record, 4);
    return k;
  }
  bool IsKeyValid() const override { return Numero(m_Record.data()) > 0; }
  void SetFieldsReadOnly() override {
    m_Numero->setReadOnly(true);
    m_Nome->setReadOnly(true);
  }
  QLineEdit* m_Numero;
  QLineEdit* m_Nome;
};

class CTestListDlg : public CRecordListDlg {
 public:
  // m_List is a second name for the list held by the base, which is built before this member is
  // initialised.
  explicit CTestListDlg(int listHeight = 240) : m_List(m_pList) {
    resize(520, listHeight + 60);
    m_List->setGeometry(10, 10, 480, listHeight);
    m_Search = new QLineEdit(this);
    m_Search->setGeometry(10, listHeight + 20, 200, 24);
    using win::LPARAM;
    using win::WPARAM;
    for (unsigned m : {WM_LIST_NEW, WM_LIST_MODIFY, WM_LIST_DELETE}) {
      // The message number is captured by value because the loop variable is gone when the message
      // arrives. It is logged before OnEditRequest runs, so the log keeps the order of arrival.
      OnMessage(m, [this, m](WPARAM w, LPARAM) {
        Log(m, w);
        OnEditRequest(m, w);
        return 0;
      });
    }
    for (unsigned m :
         {WM_LIST_LINEUP, WM_LIST_LINEDOWN, WM_LIST_HOME, WM_LIST_END, WM_LIST_F2, WM_LIST_MOVEUP, WM_LIST_MOVEDOWN}) {
      OnMessage(m, [this, m](WPARAM w, LPARAM) {
        Log(m, w);
        // Moves are only logged and passed on. With no onRequest set they are still answered with
        // 0.
        if (onRequest) onRequest(m, w);
        return 0;
      });
    }
  }

  bool OnInitDialog() override {
    m_List->CreateList(1, 1, 0);
    // Column 0 must stay the plain number, because Shown and SelectedNumber read it back with
    // std::stoi.
    m_List->InsertColumn(0, "Numero", LVCFMT_RIGHT, 80);
    m_List->InsertColumn(1, "Nome", LVCFMT_LEFT, 200);
    return true;
  }

  // Binds the file on a key; the first and last keys span it all.
  void Bind(tag_BTRVFilePrm* file, int key) {
    m_List->m_pFile = file;
    SetKey(key);
  }
  void SetKey(int key) {
    m_nKey = key;
    m_List->m_nKeyNumber = static_cast<int8_t>(key);
    // Both limits are cleared in full, so the longer limit of key 1 leaves no bytes behind when
    // the list goes back to key 0.
    std::memset(m_List->m_FirstKey, 0, sizeof m_List->m_FirstKey);
    std::memset(m_List->m_LastKey, 0, sizeof m_List->m_LastKey);
    const int32_t big = 99999999;
    if (key == 0) {
      std::memcpy(m_List->m_LastKey, &big, 4);
    } else {
      // 0x7F sorts after ASCII letters and digits, so names such as "Nome 0000007" fall below the
      // last key. The number follows at byte 30, as in the second segment of key 1.
      std::memset(m_List->m_LastKey, 0x7F, kNomeLen);
      std::memcpy(m_List->m_LastKey + kNomeLen, &big, 4);
    }
  }

  void BuildKey(unsigned char* key) override {
    Log(WM_LIST_BUILDKEY);
    const std::string text = m_Search->text().toStdString();
    if (m_nKey == 0) {
      const int32_t n = text.empty() ? 0 : std::stoi(text);
      std::memcpy(key, &n, 4);
    } else {
      // Only the typed bytes are written: the rest of the name and the number after it stay as the
      // caller left them.
      std::memcpy(key, text.data(), std::min<size_t>(text.size(), kNomeLen));
    }
  }

  void FormatRow(int row, const unsigned char* rec) override {
    Log(WM_LIST_FORMATROW, row);
    m_List->InsertItem(row, std::to_string(Numero(rec)));
    m_List->SetItemText(row, 1, Nome(rec));
    // Numbers go up in tens, so this colours every tenth record: 100, 200 and so on.
    if (Numero(rec) % 100 == 0) m_List->SetRowBkColor(QColor(255, 0, 0));
  }

  int CheckRange(const unsigned char* rec) override {
    const int32_t n = Numero(rec);
    // Both limits belong to the range: with 50 and 70, numbers 50 and 70 give 0 and 80 gives 9.
    return (n < rangeMin || n > rangeMax) ? 9 : 0;
  }
  int SkipRow(const unsigned char* rec) override {
    // Counted before the answer, so a test sees how often it was asked even when no row is
    // skipped.
    ++skipAsked;
    return skipAll || skip.count(Numero(rec)) ? 1 : 0;
  }
  void SetSearchFields(const unsigned char* rec) override { SetSearchFrom(rec); }
  bool IsSearchField(const QWidget* w) const override { return w == m_Search; }

  int RunEditDialog(int mode, unsigned char* record) override {
    CTestEditDlg edit(m_List->m_pFile);
    edit.m_nModo = mode;
    // The edit dialog works on the caller's record buffer, which must outlive DoModal.
    edit.m_pRecord = record;
    ++editsOpened;
    return edit.DoModal();
  }

  void SetSearchFrom(const unsigned char* rec) {
    m_Search->setText(QString::fromStdString(m_nKey == 0 ? std::to_string(Numero(rec)) : Nome(rec)));
  }

  // The numbers of the rows shown, top to bottom.
  std::vector<int> Shown() const {
    std::vector<int> v;
    for (int r = 0; r < m_List->GetItemCount(); ++r) v.push_back(std::stoi(m_List->GetItemText(r, 0)));
    return v;
  }
  int SelectedNumber() const {
    const int r = m_List->GetCurRow();
    // -1 means no current row; the numbers written by DataFile start at 10, so the two cannot be
    // confused.
    return r < 0 ? -1 : std::stoi(m_List->GetItemText(r, 0));
  }
  void Log(unsigned m, win::WPARAM w = 0) { log.emplace_back(m, w); }

  CMyListCtrl* m_List;
  QLineEdit* m_Search = nullptr;
  int m_nKey = 0;
  int editsOpened = 0;
  int32_t rangeMin = INT32_MIN, rangeMax = INT32_MAX;
  std::set<int32_t> skip;
  bool skipAll = false;
  int skipAsked = 0;
  std::vector<std::pair<unsigned, win::WPARAM>> log;
  std::function<void(unsigned, win::WPARAM)> onRequest;
};

}  // namespace testdata
