// A list dialog of the test suite over the test data file: it answers the
// list control's messages the way every archive list dialog does, and
// records them, so the protocol can be followed end to end.
#pragma once

#include <QLineEdit>
#include <functional>
#include <set>
#include <vector>

#include "Dialog.h"
#include "Format.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "TestDataFile.h"

namespace testdata {

class CTestListDlg : public win::CDialog {
 public:
  explicit CTestListDlg(int listHeight = 240) : listHeight_(listHeight) {
    resize(520, listHeight + 60);
    m_List = new CMyListCtrl(this);
    m_List->setGeometry(10, 10, 480, listHeight);
    m_Search = new QLineEdit(this);
    m_Search->setGeometry(10, listHeight + 20, 200, 24);
    using win::LPARAM;
    using win::WPARAM;
    OnMessage(WM_LIST_BUILDKEY, [this](WPARAM, LPARAM) { return Log(WM_LIST_BUILDKEY), BuildKey(), 0; });
    OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) { return Log(WM_LIST_FORMATROW), FormatRow(int(w)), 0; });
    OnMessage(WM_LIST_CHECKRANGE, [this](WPARAM, LPARAM) -> win::LRESULT {
      const int32_t n = Numero(m_List->m_pRecordBuffer);
      return (n < rangeMin || n > rangeMax) ? 9 : 0;
    });
    OnMessage(WM_LIST_SKIPROW, [this](WPARAM, LPARAM) -> win::LRESULT {
      ++skipAsked;
      return skipAll || skip.count(Numero(m_List->m_pRecordBuffer)) ? 1 : 0;
    });
    OnMessage(WM_LIST_ROWCHANGED, [this](WPARAM, LPARAM) {
      Log(WM_LIST_ROWCHANGED);
      if (m_List->GetCurRow() >= 0) SetSearchFrom(m_List->GetRowRecord(-1));
      return 0;
    });
    for (unsigned m : {WM_LIST_NEW, WM_LIST_MODIFY, WM_LIST_DELETE, WM_LIST_LINEUP, WM_LIST_LINEDOWN, WM_LIST_HOME,
                       WM_LIST_END, WM_LIST_F2, WM_LIST_MOVEUP, WM_LIST_MOVEDOWN}) {
      OnMessage(m, [this, m](WPARAM w, LPARAM) {
        Log(m, w);
        if (onRequest) onRequest(m, w);
        return 0;
      });
    }
  }

  bool OnInitDialog() override {
    m_List->CreateList(1, 1, 0);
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
    std::memset(m_List->m_FirstKey, 0, sizeof m_List->m_FirstKey);
    std::memset(m_List->m_LastKey, 0, sizeof m_List->m_LastKey);
    const int32_t big = 99999999;
    if (key == 0) {
      std::memcpy(m_List->m_LastKey, &big, 4);
    } else {
      std::memset(m_List->m_LastKey, 0x7F, kNomeLen);
      std::memcpy(m_List->m_LastKey + kNomeLen, &big, 4);
    }
  }

  void BuildKey() {
    std::memset(m_List->m_KeyBuffer, 0, sizeof m_List->m_KeyBuffer);
    const std::string text = m_Search->text().toStdString();
    if (m_nKey == 0) {
      const int32_t n = text.empty() ? 0 : std::stoi(text);
      std::memcpy(m_List->m_KeyBuffer, &n, 4);
    } else {
      std::memcpy(m_List->m_KeyBuffer, text.data(), std::min<size_t>(text.size(), kNomeLen));
    }
  }

  void FormatRow(int row) {
    const unsigned char* rec = m_List->m_pRecordBuffer;
    m_List->InsertItem(row, std::to_string(Numero(rec)));
    m_List->SetItemText(row, 1, Nome(rec));
    if (Numero(rec) % 100 == 0) m_List->SetRowBkColor(QColor(255, 0, 0));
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
    return r < 0 ? -1 : std::stoi(m_List->GetItemText(r, 0));
  }
  void Log(unsigned m, win::WPARAM w = 0) { log.emplace_back(m, w); }

  CMyListCtrl* m_List = nullptr;
  QLineEdit* m_Search = nullptr;
  int m_nKey = 0;
  int32_t rangeMin = INT32_MIN, rangeMax = INT32_MAX;
  std::set<int32_t> skip;
  bool skipAll = false;
  int skipAsked = 0;
  std::vector<std::pair<unsigned, win::WPARAM>> log;
  std::function<void(unsigned, win::WPARAM)> onRequest;

 private:
  int listHeight_;
};

}  // namespace testdata
