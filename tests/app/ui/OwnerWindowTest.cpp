// The controls that talk to their dialog (the list control, the right-click
// items of its inner list, the date field) reach it through any widget
// between them: the page a window too large for its screen scrolls, and
// a dialog placed as a page of another, which keeps its own messages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <map>

#include "Clock.h"
#include "Dialog.h"
#include "EditDate.h"
#include "ListMessages.h"
#include "MyListCtrl.h"

namespace {

constexpr unsigned kVoce = 7300;  // the message of an item added to the list's menu

// Counts the messages it is sent or posted.
class Finestra : public win::CDialog {
 public:
  explicit Finestra(QWidget* parent = nullptr) : win::CDialog(parent) {
    for (unsigned m : {static_cast<unsigned>(WM_LIST_NEW), kVoce, WM_DATETIME_EDIT()})
      OnMessage(m, [this, m](win::WPARAM, win::LPARAM) -> win::LRESULT {
        ++got[m];
        return 1;
      });
  }
  std::map<unsigned, int> got;
};

TEST(OwnerWindow, ControlsOnAPageTalkToTheDialogHoldingThem) {
  win::ScopedFakeClock clock;
  clock.Set(2024, 6, 10);
  for (bool dialogoPagina : {false, true}) {
    SCOPED_TRACE(dialogoPagina ? "a dialog placed as a page of another" : "a page of the dialog");
    Finestra finestra;
    finestra.resize(500, 300);
    Finestra* interna = dialogoPagina ? new Finestra(&finestra) : nullptr;
    auto* pagina = new QWidget(interna ? static_cast<QWidget*>(interna) : &finestra);
    pagina->setGeometry(0, 0, 500, 300);
    if (interna) interna->setGeometry(0, 0, 500, 300);
    auto* lista = new CMyListCtrl(pagina);
    lista->setGeometry(0, 0, 300, 250);
    lista->CreateList(0, 1, 0);
    lista->List().AddMenuItem(0, "Voce", kVoce);
    new CEditDate(pagina);
    finestra.show();
    QApplication::processEvents();
    static_cast<QPushButton*>(lista->Button(CMyListCtrl::kBtnNew))->click();
    lista->List().OnCommand(ID_LIST_EXTRA_FIRST);
    QApplication::processEvents();
    Finestra& attesa = interna ? *interna : finestra;
    EXPECT_EQ(attesa.got[WM_LIST_NEW], 1);
    EXPECT_EQ(attesa.got[kVoce], 1);
    EXPECT_GE(attesa.got[WM_DATETIME_EDIT()], 1);
    if (interna) {
      EXPECT_TRUE(finestra.got.empty());
    }
  }
}

}  // namespace
