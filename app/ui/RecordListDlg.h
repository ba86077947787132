// CRecordListDlg: what every record-file list dialog does around its
// CMyListCtrl: answers the list's messages through a few hooks, opens the
// edit dialog in the three modes and reloads on the saved record, chooses
// a record in selection mode, and routes Enter between its search fields
// and the list. The derived dialog supplies keys, rows and its edit dialog.
#pragma once

#include <cstdint>

#include "Dialog.h"

class CMyListCtrl;

class CRecordListDlg : public win::CDialog {
  Q_OBJECT
 public:
  explicit CRecordListDlg(QWidget* parent = nullptr);

  CMyListCtrl* m_pList;                   // created here, placed by the derived dialog
  bool m_bSelezione = false;              // opened to choose a record
  unsigned char* m_pRecordSel = nullptr;  // on entry the record to start at, on OK the chosen one

  // A new, modify or delete request (as WM_LIST_NEW, WM_LIST_MODIFY with
  // its wParam, WM_LIST_DELETE): opens the edit dialog, or in selection
  // mode a plain modify chooses the selected record.
  void OnEditRequest(unsigned message, win::WPARAM wParam);
  // Selection mode: reads the selected row's record again into
  // m_pRecordSel and ends with IDOK; false when there is no row.
  virtual bool ChooseSelected();

 protected:
  // Writes the search key of the active key into the list's key buffer
  // (already zeroed).
  virtual void BuildKey(unsigned char* keyBuffer) = 0;
  // Inserts list row `row` and fills its columns from the record.
  virtual void FormatRow(int row, const unsigned char* record) = 0;
  // 0 = the record belongs to the list, 9 = it lies past its range.
  virtual int CheckRange(const unsigned char*) { return 0; }
  // Non-zero leaves the record out.
  virtual int SkipRow(const unsigned char*) { return 0; }
  // Copies a record's key fields into the search fields.
  virtual void SetSearchFields(const unsigned char*) {}
  // Runs the edit dialog in a mode over a record buffer of the record
  // length (zero for insert); returns its result.
  virtual int RunEditDialog(int mode, unsigned char* record) = 0;
  // After the edit dialog ended with IDOK on a record: the search fields
  // take its key, so the reload shows it.
  virtual void AfterEdit(const unsigned char* record) { SetSearchFields(record); }
  // Whether a widget is one of the search fields.
  virtual bool IsSearchField(const QWidget*) const { return false; }

  // Starts the list once it is bound: selection colours in selection mode,
  // then the first page (from the search fields, or the last page).
  void StartList(bool atEnd = false);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
};
