// A header field typed and left with Tab as a clerk does under a real
// display: the note's posted reloads still queued, and the lines list
// resized meanwhile, before the events are pumped.
#pragma once

#include <QApplication>
#include <QTest>

#include "MyListCtrl.h"

inline void ScriviETabTestata(QWidget* campo, const char* testo, CMyListCtrl* lista) {
  QApplication::setActiveWindow(campo->window());
  campo->setFocus(Qt::TabFocusReason);
  QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(campo, testo);
  QTest::keyClick(campo, Qt::Key_Tab);
  lista->resize(lista->size() + QSize(0, 20));
  for (int i = 0; i < 6; ++i) QApplication::processEvents();
}
