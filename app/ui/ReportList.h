// CReportList: the report-style list of the program (a list view in report
// mode): columns with a format, rows of texts with an item data value, a
// fixed row height and the count of fully visible rows. The list controls,
// the grid and the search dialog's list are built on it.
#pragma once

#include <QTableWidget>
#include <cstdint>
#include <string>

// Column formats.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// How the texts of a column with the given format are aligned.
Qt::Alignment AlignmentOfFormat(int format);

class CReportList : public QTableWidget {
  Q_OBJECT
 public:
  explicit CReportList(QWidget* parent = nullptr);

  int InsertColumn(int col, const std::string& heading, int format = LVCFMT_LEFT, int width = 80, int subItem = -1);
  // As wide as its shown columns (with its frame and a vertical scroll bar
  // it may show): a window's layout gives it that much where the screen
  // has room (win::CDialog::FitToScreen), else it scrolls.
  QSize sizeHint() const override;
  // Widens the column, when needed, to show the text whole in the list's
  // font (with room for the row icon when the column has one).
  void FitColumnToText(int col, const std::string& widest, bool icon = false);
  // Widens every shown column the style would cut a text of the row in
  // (never narrows one, never shows a hidden one).
  void FitColumnsToRow(int row);
  int GetColumnFormat(int col) const;
  void SetColumnFormat(int col, int format);
  int InsertItem(int row, const std::string& text);
  bool DeleteItem(int row);
  void DeleteAllItems() { setRowCount(0); }
  void SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  void SetItemData(int row, intptr_t data);
  intptr_t GetItemData(int row) const;
  int GetItemCount() const { return rowCount(); }
  int GetColumnCount() const { return columnCount(); }
  void SetRowHeight(int pixels);
  // Rows that fit fully in the list.
  int GetCountPerPage() const;
  int GetTopIndex() const;
  // The selected row, -1 when none.
  int GetSelectedRow() const;
  // Selects and focuses row n (none for -1).
  bool SetSelectedRow(int n);

  // List colours: text, background and text background.
  void SetTextColor(const QColor& c);
  QColor GetTextColor() const;
  void SetBkColor(const QColor& c);
  QColor GetBkColor() const;
  void SetTextBkColor(const QColor& c) {
    m_crTextBk = c;
    viewport()->update();
  }
  QColor GetTextBkColor() const { return m_crTextBk; }

 private:
  // Widens the column, when needed, to show its heading whole.
  void FitColumnToHeading(int col);

  QColor m_crTextBk;
};
