// CMyListCtrl: one data file shown in the order of one of its keys as a
// list of exactly one screen of rows. Only the visible rows are held (key
// and record of each); further records are read whenever the user moves
// past the first or last row. The dialog builds the search key, formats
// each row, says which records belong to the list and receives the row
// changes and edit requests, through the list messages.
#pragma once

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QScrollBar>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NListCtrl.h"
#include "PosEx.h"
#include "RecordKey.h"
#include "WinMessages.h"

struct tag_BTRVFilePrm;
class CRepeatButton;
class QPushButton;

// One row of the list: its key as read, then the record.
struct tag_DatArray {
  unsigned char Key[256];
  unsigned char Record[10240];
};

class CMyListCtrl : public QFrame {
  Q_OBJECT
 public:
  using WPARAM = win::WPARAM;
  using LPARAM = win::LPARAM;
  using LRESULT = win::LRESULT;

  explicit CMyListCtrl(QWidget* parent = nullptr);
  ~CMyListCtrl() override;

  // Control ids of the children.
  static constexpr int kListId = 6026;
  static constexpr int kScrollBarId = 6054;
  static constexpr int kBtnHome = 6034, kBtnPageUp = 6035, kBtnLineUp = 6036, kBtnLineDown = 6037, kBtnPageDown = 6038,
                       kBtnEnd = 6039, kBtnMoveUp = 6040, kBtnMoveDown = 6041, kBtnNew = 6044, kBtnModify = 6045,
                       kBtnDelete = 6046;

  // Set-up, from the dialog's initialisation.
  void CreateList(int ownScrollBar, int editButtons, int moveButtons);

  // What the dialog binds and reads.
  tag_BTRVFilePrm* m_pFile = nullptr;
  unsigned char m_KeyBuffer[256] = {};
  unsigned char m_FirstKey[256] = {};
  unsigned char m_LastKey[256] = {};
  int8_t m_nKeyNumber = 0;
  unsigned char* m_pRecordBuffer = nullptr;

  // Keys built segment by segment into the buffers above: a whole key
  // (the rest of the buffer zero), or a key's first segments (the rest
  // kept); PrefixRange puts head before the segments of both bounds.
  static void SetKey(unsigned char* buffer, const orv::RecordKey& key);
  static void SetKeyStart(unsigned char* buffer, const orv::RecordKey& key);
  void SetRange(const orv::RecordKey& first, const orv::RecordKey& last);
  void PrefixRange(const orv::RecordKey& head);

  // Rows, for the dialog (n = -1: the selected row).
  int GetCurRow() const;
  unsigned char* GetRowRecord(int n);
  unsigned char* GetRowData(int n);
  void SetRowRecord(const void* record, int n);
  void SetRowKey(const void* key, int n);
  void SetRowTextColor(const QColor& c) { m_crRowText = c; }
  void SetRowBkColor(const QColor& c) { m_crRowBk = c; }
  QColor GetRowTextColor() const { return m_crRowText; }
  QColor GetRowBkColor() const { return m_crRowBk; }
  QColor LoadRowTextColor(int n);
  QColor LoadRowBkColor(int n);
  void SetRowTextColorAt(const QColor& c, int n);
  void SetRowBkColorAt(const QColor& c, int n);
  void SelectRow(int n);
  bool IsLoading() const { return m_bLoading != 0; }

  // Presentation.
  void SetColumnFormat(int col, int format) { m_List.SetColumnFormat(col, format); }
  void SetSelModeBkColor();
  void AddMenuItem(unsigned flags, const std::string& text, unsigned message) {
    m_List.AddMenuItem(flags, text, message);
  }
  void LockUpdate() { m_List.setUpdatesEnabled(false); }
  void UnlockUpdate() { m_List.setUpdatesEnabled(true); }
  void ResetButtonStyles();
  void SetButtonBitmap(QPushButton* button, int bitmapId);

  // Forwarders to the inner list.
  int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = 80, int subItem = -1) {
    return m_List.InsertColumn(col, heading, format, width, subItem);
  }
  int InsertItem(int row, const std::string& text) { return m_List.InsertItem(row, text); }
  void SetItemText(int row, int col, const std::string& text) { m_List.SetItemText(row, col, text); }
  std::string GetItemText(int row, int col) const { return m_List.GetItemText(row, col); }
  int GetItemCount() const { return m_List.GetItemCount(); }
  int GetCountPerPage() const { return m_List.GetCountPerPage(); }
  int InsertItemWithImage(int row, const std::string& text, int image) {
    const int n = m_List.InsertItem(row, text);
    if (n >= 0 && image >= 0 && image < m_Images.size()) m_List.item(n, 0)->setIcon(m_Images[image]);
    return n;
  }
  void SetImageList(const QList<QIcon>& images) { m_Images = images; }
  int GetColumnFormat(int col) const { return m_List.GetColumnFormat(col); }
  // Selected rows as positions: 0 = none, else the row + 1.
  int GetFirstSelectedItemPosition() const { return GetCurRow() + 1; }
  int GetNextSelectedItem(int& pos) const {
    const int row = pos - 1;
    pos = 0;  // single selection: no further row
    return row;
  }
  QColor GetTextColor() const { return m_List.GetTextColor(); }
  QColor GetTextBkColor() const { return m_List.GetTextBkColor(); }
  void SetBkColor(const QColor& c) { m_List.SetBkColor(c); }
  void SetTextBkColor(const QColor& c) { m_List.SetTextBkColor(c); }

  // The children, for the dialog and for tests.
  CNListCtrl& List() { return m_List; }
  QScrollBar* ScrollBar() const { return m_pScrollBar; }
  QWidget* Button(int id) const;
  int RowsPerPage() const { return m_nRowsPerPage; }

  // Scroll-bar events handled by OnVScroll.
  static constexpr int kThumbPosition = 4;
  static constexpr int kThumbTrack = 5;

  // Operations behind the messages.
  LRESULT OnInputSearch(WPARAM wParam);
  int ScrollRows(int page, int down, int toEnd);
  void UpdateScrollBar();
  void OnVScroll(int action, int position);
  void FocusList();

  // A list of lines under a document's header, or on a page of an edit:
  // its reloads (posted at the opening, after a resize or a save) leave the
  // focus on the field of the window that has it, so the clerk's next key
  // goes where the Tab or the opening sent it.
  bool m_bReloadLeavesFieldFocus = false;

 protected:
  bool KeepsFieldFocus() const;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  // The list's columns whole, its scroll bar and its buttons beside it.
  QSize sizeHint() const override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  QWidget* Dialog() const;
  LRESULT SendDialog(unsigned message, WPARAM w = 0, LPARAM l = 0) { return win::SendMessage(Dialog(), message, w, l); }
  int ReadRecord(int forward, int exclusive);
  int GetRecord(int operation);
  uint32_t RecordLength() const;
  int KeyLength() const;
  int FirstSegmentOfKey(int key) const;
  void OnButton(int id);
  void CacheRow(int index);
  void RemoveRow(int index);
  void CreateNavButton(int id, const char* glyph, const char* tip, bool repeat, int& y);

  std::vector<std::unique_ptr<tag_DatArray>> m_Rows;
  std::vector<QColor> m_TextColors;
  std::vector<QColor> m_BkColors;
  tag_DatArray m_RowBuffer{};
  QColor m_crRowText, m_crRowBk;
  int m_bScrolling = 0;
  int m_bInSearch = 0;
  int m_nRowsPerPage = 0;
  CNListCtrl m_List;
  CPosEx m_PosEx;
  int m_bCreated = 0;
  QScrollBar* m_pScrollBar = nullptr;
  int m_bEditButtons = 0, m_bMoveButtons = 0, m_bOwnScrollBar = 0;
  int m_bLoading = 0;
  uint32_t m_nRecordBufferSize = 0;
  int m_nScrollMax = 0;  // the scroll bar's maximum as Windows keeps it
  QSize m_LastSize;
  std::vector<QWidget*> m_Buttons;
  QList<QIcon> m_Images;
  win::MessageMap m_Messages;
};
