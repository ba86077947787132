// CPosEx: keeps the children of a resizable window anchored to the window's
// edges. Rectangles are held in screen coordinates, so a move of the window
// between two resizes is absorbed by the next resize.
#pragma once

#include <QList>
#include <QPointer>
#include <QRect>

class QWidget;

class CPosEx {
 public:
  struct tagPOSEX {
    int nId = 0;                                   // control id; 0 in element 0 (the window)
    int left = 0, top = 0, right = 0, bottom = 0;  // screen coordinates
    int bAnchorLeft = 0, bAnchorTop = 0, bAnchorRight = 0, bAnchorBottom = 0;
    QPointer<QWidget> pCtrl;  // the control itself (ids may be shared)
  };

  // Remembers the window and appends element 0 with its current rectangle.
  void Attach(QWidget* window);
  // Appends a control found by its control id (see SetControlId) with its
  // current rectangle and the four anchors.
  void AddControl(int id, int left, int top, int right, int bottom);
  // The same for a control given directly.
  void AddControl(QWidget* control, int left, int top, int right, int bottom);
  // Index -1 appends, any other index overwrites that element.
  void SetEntry(int id, int l, int t, int r, int b, int al, int at, int ar, int ab, int index = -1);
  // Re-lays every registered control after the window changed size.
  void Resize();

  int GetCount() const { return static_cast<int>(m_List.size()); }
  const tagPOSEX& GetEntry(int i) const { return m_List[i]; }

  // Control ids of plain Qt widgets: kept as a dynamic property.
  static void SetControlId(QWidget* w, int id);
  static int GetControlId(const QWidget* w);
  static QWidget* FindControl(QWidget* window, int id);
  // A widget's rectangle in screen coordinates (the window rectangle).
  static QRect ScreenRect(const QWidget* w);

 private:
  QPointer<QWidget> m_pWnd;
  QList<tagPOSEX> m_List;
};
