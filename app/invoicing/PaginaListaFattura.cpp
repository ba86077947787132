// The list pages of the sales-invoice edit.
#include "PaginaListaFattura.h"

#include <QKeyEvent>
#include <QVBoxLayout>
#include <cstring>

#include "Btrieve.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditBolleDatiTrasporto.h"
#include "EditPagamentoFattura.h"
#include "EditScadenza.h"
#include "ListMessages.h"
#include "ZEFBtFile.h"
#include "MyListCtrl.h"
#include "UiGlobals.h"
#include "ZEFInput.h"

// Builds the page that concrete invoice lists derive from and ties its list's messages to virtual
// methods. The list asks for a search key, a range check or the text of a row, and the handler
// passes the request on with the list's own buffers. Refresh starts a load by setting the two
// range keys and posting the search message, so the derived class must have its reference by then.
// The handlers run when a message arrives, not in this constructor, where the overrides are not
// yet in place.
CPaginaListaFattura::CPaginaListaFattura(QWidget* parent, int file, int8_t key)
    : win::CDialog(parent), m_pList(new CMyListCtrl(this)) {
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pList);
  SetDlgItem(kLista, m_pList);
  m_pList->CreateList(1, 1, 0);
  m_pList->m_bReloadLeavesFieldFocus = true;
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pList->m_pFile = &gPB[file];
  m_pList->m_nKeyNumber = key;
  m_pList->SetBkColor(gColoreLista);
  m_pList->SetTextBkColor(gColoreLista);
  using win::LPARAM;
  using win::WPARAM;
  OnMessage(WM_LIST_BUILDKEY, [this](WPARAM w, LPARAM) -> win::LRESULT {
    // The key is rebuilt for WM_INPUT_SEARCH alone; the buffer is zeroed first, so no byte of an
    // earlier key survives where ChiaveRicerca writes nothing.
    if (w == WM_INPUT_SEARCH) {
      std::memset(m_pList->m_KeyBuffer, 0, sizeof m_pList->m_KeyBuffer);
      ChiaveRicerca(m_pList->m_KeyBuffer);
    }
    return 0;
  });
  OnMessage(WM_LIST_CHECKRANGE, [this](WPARAM, LPARAM) -> win::LRESULT {
    // A record outside the range is reported as the end of the file, so NelRange decides where the
    // rows stop.
    return NelRange(m_pList->m_pRecordBuffer) ? B_NO_ERROR : B_END_OF_FILE;
  });
  OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) -> win::LRESULT {
    Riga(static_cast<int>(w), m_pList->m_pRecordBuffer);
    return 0;
  });
  OnMessage(WM_LIST_NEW, [this](WPARAM, LPARAM) -> win::LRESULT {
    Edit(EDIT_INSERIMENTO);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM, LPARAM) -> win::LRESULT {
    Edit(EDIT_MODIFICA);
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [this](WPARAM, LPARAM) -> win::LRESULT {
    Edit(EDIT_CANCELLAZIONE);
    return 0;
  });
}

void CPaginaListaFattura::CreaColonne(std::initializer_list<Colonna> colonne) {
  int i = 0;
  for (const Colonna& c : colonne) {
    m_pList->InsertColumn(i, c.titolo, LVCFMT_CENTER, c.larghezza);
    m_pList->SetColumnFormat(i, c.formato);
    ++i;
  }
}

void CPaginaListaFattura::Refresh() {
  if (!Riferimento()) return;
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  ChiaviRange(m_pList->m_FirstKey, m_pList->m_LastKey);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

bool CPaginaListaFattura::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
      return true;
    }
    // Escape is consumed even when m_OnEscape is empty, so the base dialog does not get to act on
    // it.
    if (event->key() == Qt::Key_Escape) {
      if (m_OnEscape) m_OnEscape();
      return true;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

std::string CPaginaListaFattura::Importo(double v) { return FormatNumberStr(v, 15, gDecimaliTotaliVen, FN_COMPATTO); }
