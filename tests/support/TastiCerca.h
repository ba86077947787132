// Keyboard checks of a dialog's look-up buttons ("..."): keys posted as the
// window system hands them (delivered to whatever has the focus when their
// turn comes), the look-up answered by a fake list dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <initializer_list>
#include <string>

#include "Dialog.h"
#include "SelectionDialogs.h"

inline void PostaTastiCerca(QWidget* w, std::initializer_list<int> keys) {
  QWidget* window = w->window();
  QApplication::setActiveWindow(window);
  for (int key : keys) {
    const QString text = key == Qt::Key_Tab ? QStringLiteral("\t") : QString();
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// No "..." of the dialog takes the focus by Tab.
inline void CercaSenzaTab(const QWidget* dlg) {
  int n = 0;
  for (const QPushButton* b : dlg->findChildren<QPushButton*>()) {
    if (b->text() != "...") continue;
    ++n;
    EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus) << b->toolTip().toStdString();
  }
  EXPECT_GT(n, 0);
}

// Tab in field campo reaches field successivo.
inline void TabDaCampo(win::CDialog* dlg, int campo, int successivo) {
  dlg->GetDlgItem(campo)->setFocus();
  PostaTastiCerca(dlg, {Qt::Key_Tab});
  EXPECT_EQ(QApplication::focusWidget(), dlg->GetDlgItem(successivo)) << campo;
}

// F1 in field campo opens the list dialog nome once (its fake answers
// Esci); the real one is registered again by whoever needs it.
inline void F1ApreLista(win::CDialog* dlg, int campo, const std::string& nome) {
  int aperte = 0;
  RegisterSelectionDialog(nome, [&](SelectionRequest&) {
    ++aperte;
    return 2;  // IDCANCEL
  });
  dlg->GetDlgItem(campo)->setFocus();
  PostaTastiCerca(dlg, {Qt::Key_F1});
  RegisterSelectionDialog(nome, nullptr);
  EXPECT_EQ(aperte, 1) << campo << " " << nome;
}
