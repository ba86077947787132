// CEditListCtrl: a report list turned into a small spreadsheet with a
// current cell that keys, mouse and wheel move, its own colours for the
// current row, cell and focus state, and in-place editing of the current
// cell through a CInPlaceEdit. Rows and texts are the owner's; the grid
// reports moves and edits to the owner through its notification handler.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "ReportList.h"

class CEditListCtrl;
class CInPlaceEdit;

// Notification codes the grid sends its owner.
constexpr int LVN_BEGINLABELEDIT = -105;
constexpr int LVN_ENDLABELEDIT = -106;
constexpr int ELN_UP = 1025;
constexpr int ELN_DOWN = 1026;
constexpr int ELN_LEFT = 1027;
constexpr int ELN_RIGHT = 1028;
constexpr int ELN_PAGEUP = 1029;
constexpr int ELN_PAGEDOWN = 1030;
constexpr int ELN_HOME = 1031;
constexpr int ELN_END = 1032;
constexpr int ELN_CELLCHANGED = 1033;

// In-place edit styles (Windows edit-control values).
constexpr uint32_t ES_CENTER = 0x0001;
constexpr uint32_t ES_RIGHT_ALIGN = 0x0002;
constexpr uint32_t ES_NUMBER = 0x2000;

// The character that opens the in-place edit with the cell's own text.
constexpr int kEditWithCellText = 1000;

// The list display-info record of a notification.
struct EditListNotify {
  CEditListCtrl* grid = nullptr;
  int idFrom = 0;
  int code = 0;
  int item = -1;
  int subItem = -1;
  bool hasText = false;  // false: no text (an edit ended with Esc)
  std::string text;      // UTF-8
  intptr_t param = 0;    // the row's item data
};

class CEditListCtrl : public CReportList {
  Q_OBJECT
 public:
  explicit CEditListCtrl(QWidget* parent = nullptr, int id = 0);
  ~CEditListCtrl() override;

  // The owner's answer to a notification (the WM_NOTIFY of the grid).
  using NotifyHandler = std::function<intptr_t(EditListNotify&)>;
  void SetNotifyHandler(NotifyHandler handler) { m_Notify = std::move(handler); }
  int GetDlgCtrlID() const { return m_nId; }

  // Rows and columns are filled by the owner through the report list.
  void DeleteAllItems();
  int GetCountPerPage() const;

  // Cell and editing.
  int SetCurCell(int row, int col);
  int GetCurCell(int* col = nullptr) const;
  CInPlaceEdit* EditCellAt(int row, int col, int ch);
  CInPlaceEdit* EditCell(int ch);
  intptr_t NotifyParent(int code);
  void SetColumnMasked(int col, bool on);
  bool IsColumnMasked(int col) const;
  CInPlaceEdit* GetInPlaceEdit() const { return m_pEdit.data(); }
  QRect GetCurCellRect() const { return m_rcCurCell; }

  // Appearance.
  void SetTextColor(const QColor& c);
  QColor GetTextColor() const { return m_crText; }
  void SetBkColor(const QColor& c);
  QColor GetBkColor() const { return m_crBk; }
  void SetSelTextColor(const QColor& c) {
    m_crSelText = c;
    Redraw();
  }
  QColor GetSelTextColor() const { return m_crSelText; }
  void SetSelBkColor(const QColor& c) {
    m_crSelBk = c;
    Redraw();
  }
  QColor GetSelBkColor() const { return m_crSelBk; }
  void SetCellTextColor(const QColor& c) {
    m_crCellText = c;
    Redraw();
  }
  QColor GetCellTextColor() const { return m_crCellText; }
  void SetCellBkColor(const QColor& c) {
    m_crCellBk = c;
    Redraw();
  }
  QColor GetCellBkColor() const { return m_crCellBk; }
  void SetCellTextColorNoFocus(const QColor& c) { m_crCellTextNoFocus = c; }
  QColor GetCellTextColorNoFocus() const { return m_crCellTextNoFocus; }
  void SetCellBkColorNoFocus(const QColor& c) { m_crCellBkNoFocus = c; }
  QColor GetCellBkColorNoFocus() const { return m_crCellBkNoFocus; }
  void SetCellTextColorFocus(const QColor& c) { m_crCellTextFocus = c; }
  QColor GetCellTextColorFocus() const { return m_crCellTextFocus; }
  void SetCellBkColorFocus(const QColor& c) { m_crCellBkFocus = c; }
  QColor GetCellBkColorFocus() const { return m_crCellBkFocus; }
  void SetEditTextColor(const QColor& c) {
    m_crEditText = c;
    Redraw();
  }
  QColor GetEditTextColor() const { return m_crEditText; }
  void SetEditBkColor(const QColor& c) {
    m_crEditBk = c;
    Redraw();
  }
  QColor GetEditBkColor() const { return m_crEditBk; }
  void SetFrameCurCell(int on) {
    m_bFrameCurCell = on;
    Redraw();
  }
  int GetFrameCurCell() const { return m_bFrameCurCell; }
  void SetVertGridLines(int on) {
    m_bVertGrid = on;
    Redraw();
  }
  int GetVertGridLines() const { return m_bVertGrid; }
  void SetHorzGridLines(int on) {
    m_bHorzGrid = on;
    Redraw();
  }
  int GetHorzGridLines() const { return m_bHorzGrid; }
  void SetEditLimitText(int limit) { m_nEditLimit = limit; }
  int GetEditLimitText() const { return m_nEditLimit; }
  void ModifyEditStyle(uint32_t add, uint32_t remove) { m_dwEditStyle = add | (m_dwEditStyle & ~remove); }
  uint32_t GetEditStyle() const { return m_dwEditStyle; }
  void ModifyEditExStyle(uint32_t add, uint32_t remove) { m_dwEditExStyle = add | (m_dwEditExStyle & ~remove); }
  uint32_t GetEditExStyle() const { return m_dwEditExStyle; }
  // Tab and Shift+Tab move between the cells, row after row; Tab past the
  // last cell of an empty row (and Shift+Tab before the first cell) leaves.
  void SetTabMovesCells(bool on) { m_bTabCelle = on; }
  void SetEditAutoSize(int on) { m_bEditAutoSize = on; }
  int GetEditAutoSize() const { return m_bEditAutoSize; }

  // The text as a cell of the given width shows it: characters leave the
  // widest line at its end (at its start when right-aligned) until it fits.
  static QString FitText(QString text, int width, const QFontMetrics& fm, bool rightAligned);
  // What a cell shows: masked columns show "*" for every printable character.
  QString DisplayText(int row, int col) const;
  int ColumnFormat(int col) const { return GetColumnFormat(col); }

  // Colours a cell is drawn with now (background, text).
  std::pair<QColor, QColor> CellColors(int row, int col) const;

  // Called by the in-place edit when it closes.
  void EndEdit(CInPlaceEdit* edit, bool escaped);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class EditListDelegate;
  friend class CInPlaceEdit;
  void Redraw();
  int LastFullyVisibleRow() const;
  int CellAt(const QPoint& pos, int* col) const;
  bool HandleKey(QKeyEvent* e);

  int m_nId = 0;
  NotifyHandler m_Notify;
  int m_nCurRow = -1;
  int m_nCurCol = -1;
  int m_bFrameCurCell = 0;
  int m_bVertGrid = 0;
  int m_bHorzGrid = 0;
  QRect m_rcCurCell;
  QColor m_crText, m_crBk, m_crSelText, m_crSelBk, m_crCellBk, m_crCellText;
  QColor m_crCellBkNoFocus, m_crCellTextNoFocus, m_crCellBkFocus, m_crCellTextFocus;
  QColor m_crEditText, m_crEditBk;
  uint32_t m_dwEditStyle = 0;
  uint32_t m_dwEditExStyle = 0;
  int m_nEditLimit = 0;
  int m_bEditAutoSize = 1;
  bool m_bTabCelle = false;
  // Tab or Shift+Tab to the next or previous cell; false when it leaves.
  bool MuoviConTab(bool avanti);
  QPointer<CInPlaceEdit> m_pEdit;
};

// The edit window over the current cell; deletes itself when it closes.
class CInPlaceEdit : public QLineEdit {
  Q_OBJECT
 public:
  CInPlaceEdit(CEditListCtrl* grid, int row, int col, intptr_t data, const QString& initial, const QColor& text,
               const QColor& back, int autoSize);

  int Row() const { return m_nRow; }
  int Column() const { return m_nCol; }
  intptr_t ItemData() const { return m_nData; }
  bool Escaped() const { return m_bEsc; }

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void AutoSize();

  CEditListCtrl* m_pGrid;
  int m_nRow, m_nCol;
  intptr_t m_nData;
  QString m_sInitText;
  bool m_bEsc = false;
  int m_bAutoSize;
  bool m_bClosed = false;
};
