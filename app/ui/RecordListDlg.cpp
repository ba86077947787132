// Record-file list dialogs: the list protocol on the dialog's side.
#include "RecordListDlg.h"

#include <QKeyEvent>
#include <QPushButton>
#include <cstring>
#include <vector>

#include "ArchivioGenerico.h"
#include "CommonRoutines.h"
#include "ListMessages.h"
#include "MyListCtrl.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"

// Connects a list control to the dialog around it: the control's messages become calls to the
// derived dialog's hooks, which work on the key and record buffers the control holds. New, modify
// and delete requests all go through OnEditRequest, which either runs the edit dialog on a copy of
// the row's record or, in selection mode, ends the dialog with the chosen record. Reloads are
// posted to the list, so they run after the current handler has returned.
CRecordListDlg::CRecordListDlg(QWidget* parent) : win::CDialog(parent), m_pList(new CMyListCtrl(this)) {
  using win::LPARAM;
  using win::WPARAM;
  OnMessage(WM_LIST_BUILDKEY, [this](WPARAM, LPARAM) -> win::LRESULT {
    // Zeroed first, so a key shorter than the last one keeps none of its bytes.
    std::memset(m_pList->m_KeyBuffer, 0, sizeof m_pList->m_KeyBuffer);
    BuildKey(m_pList->m_KeyBuffer);
    return 0;
  });
  OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) -> win::LRESULT {
    FormatRow(static_cast<int>(w), m_pList->m_pRecordBuffer);
    return 0;
  });
  OnMessage(WM_LIST_CHECKRANGE,
            [this](WPARAM, LPARAM) -> win::LRESULT { return CheckRange(m_pList->m_pRecordBuffer); });
  OnMessage(WM_LIST_SKIPROW, [this](WPARAM, LPARAM) -> win::LRESULT { return SkipRow(m_pList->m_pRecordBuffer); });
  OnMessage(WM_LIST_ROWCHANGED, [this](WPARAM, LPARAM) -> win::LRESULT {
    if (m_pList->GetCurRow() >= 0) SetSearchFields(m_pList->GetRowRecord(-1));
    return 0;
  });
  for (unsigned m : {WM_LIST_NEW, WM_LIST_MODIFY, WM_LIST_DELETE}) {
    // m is captured by value because the handler outlives the loop.
    OnMessage(m, [this, m](WPARAM w, LPARAM) -> win::LRESULT {
      OnEditRequest(m, w);
      return 0;
    });
  }
}

void CRecordListDlg::StartList(bool atEnd) {
  if (m_bSelezione) m_pList->SetSelModeBkColor();
  win::PostMessage(m_pList, atEnd ? WM_LIST_END : WM_INPUT_SEARCH, 0, 0);
}

void CRecordListDlg::OnEditRequest(unsigned message, win::WPARAM wParam) {
  // Only a wParam of 0 chooses; any other value opens the edit dialog even in selection mode.
  if (message == WM_LIST_MODIFY && m_bSelezione && wParam == 0) {
    ChooseSelected();
    return;
  }
  if (m_pList->m_pFile == nullptr) return;
  const int mode = message == WM_LIST_NEW      ? EDIT_INSERIMENTO
                   : message == WM_LIST_MODIFY ? EDIT_MODIFICA
                                               : EDIT_CANCELLAZIONE;
  // The edit works on this copy, which stays all zero for an insert, so a cancelled edit leaves
  // the list's row untouched.
  std::vector<unsigned char> record(m_pList->m_pFile->RecordLength(), 0);
  if (mode != EDIT_INSERIMENTO) {
    if (m_pList->GetCurRow() < 0) return;  // no row: nothing to open
    std::memcpy(record.data(), m_pList->GetRowRecord(-1), record.size());
  }
  if (RunEditDialog(mode, record.data()) == win::IDOK) {
    // The search fields take the record's key before the posted search runs.
    AfterEdit(record.data());
    win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
  }
  m_pList->FocusList();
}

bool CRecordListDlg::ChooseSelected() {
  if (m_pList->GetCurRow() < 0 || m_pList->m_pFile == nullptr || m_pRecordSel == nullptr) return false;
  orv::RecordKey key;
  key.Add(m_pList->GetRowData(-1), KEY_BUFFER_SIZE);  // the row's key in the list's key
  m_pList->m_pFile->DataLen = m_pList->m_pFile->RecordLength();
  // A failed read returns false and leaves the dialog open.
  if (!LeggiRecordUguale(m_pList->m_pFile, m_pRecordSel, key.data(), m_pList->m_nKeyNumber, "Selezione")) return false;
  EndDialog(win::IDOK);
  return true;
}

bool CRecordListDlg::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  // The list and the buttons take their own Enter.
  if (target == m_pList || m_pList->isAncestorOf(target) || qobject_cast<QPushButton*>(target)) return false;
  if (IsSearchField(target)) {
    win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
    m_pList->FocusList();
  } else {
    // Posted with wParam 0, so in selection mode Enter chooses the current row.
    win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
  }
  return true;
}
