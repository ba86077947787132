// CNListCtrl: the report list inside every CMyListCtrl. It never moves its
// own selection: keys, wheel, clicks and its right-click menu become the
// list messages, sent to its parent, which pages the data and answers.
#pragma once

#include <QColor>
#include <QVector>
#include <functional>
#include <utility>

#include "ReportList.h"

class QMenu;

class CNListCtrl : public CReportList {
  Q_OBJECT
 public:
  explicit CNListCtrl(QWidget* parent = nullptr);
  ~CNListCtrl() override;

  // Appends an item to the right-click menu (at most 10); its command sends
  // the message to the dialog holding its list control.
  void AddMenuItem(unsigned flags, const std::string& text, unsigned message);
  int GetMenuItemCount() const { return m_nExtraItems; }
  // Windows to which the list may lose the focus and keep its focused look.
  void AddBuddy(QWidget* window);
  bool IsBuddy(const QWidget* window) const;
  // Posts WM_LIST_ROWCHANGED to the parent, then selects and focuses row n.
  bool SelectRow(int n);
  void SetPointFont(int tenthsOfPoint, const std::string& face);
  int InsertColumnFmt(int col, const std::string& heading, int format, int colFormat, int width, int subItem);
  void RemoveTabStop();

  // A command of the right-click menu (32852-32854, 10000-10009).
  void OnCommand(int id);
  QMenu* PopupMenu() const { return m_pMenu; }

  // Colours of each row (text, background), asked while drawing; without
  // a provider the list's own colours.
  using RowColors = std::function<std::pair<QColor, QColor>(int row)>;
  void SetRowColorProvider(RowColors provider) { m_RowColors = std::move(provider); }
  std::pair<QColor, QColor> RowColorsOf(int row) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void SendParent(unsigned message, uintptr_t wParam, intptr_t lParam = 0);

  QVector<unsigned> m_ExtraMessages;  // message of each added menu item
  int m_nExtraItems = 0;
  QVector<QWidget*> m_Buddies;
  QMenu* m_pMenu = nullptr;
  RowColors m_RowColors;
};
