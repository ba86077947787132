// The common part of the ledger and sub-account edits.
#include "EditConto.h"

#include <QGridLayout>
#include <QTabBar>
#include <algorithm>
#include <cstring>

#include "EditAnaSaldi.h"
#include "MostraAvvisi.h"
#include "NamesLayout.h"
#include "XTabCtrl.h"

CEditConto::CEditConto(orv::ui::EditDecl decl, int tipo, Regole regole, QWidget* parent)
    : CTableEditDlg(std::move(decl), parent), m_nTipo(tipo), m_Regole(regole) {}

void CEditConto::AddPagine(int tabId, int row) {
  m_pTab = new CXTabCtrl(this);
  SetDlgItem(tabId, m_pTab);
  Grid()->addWidget(m_pTab, row, 0, 1, 4);
  m_pSaldi = orv::names::AddSaldi(m_pTab, m_nTipo, Ana());
  // The tab places its page by geometry: it is sized to hold the page whole.
  const QSize pagina = m_pSaldi->minimumSizeHint();
  const int barra = std::max(21, m_pTab->TabBar()->sizeHint().height());
  m_pTab->setMinimumSize(std::max(640, pagina.width() + 6), std::max(330, pagina.height() + barra + 4));
  m_pTab->SetSelectedColor(QColor(0, 0, 255));
  m_pTab->SetMouseOverColor(QColor(255, 255, 255));
}

void CEditConto::DoDataExchange(win::CDataExchange* pDX) {
  CTableEditDlg::DoDataExchange(pDX);
  if (pDX->m_bSaveAndValidate && m_pSaldi) {
    m_pSaldi->Aggiorna();
    m_pSaldi->ShowSaldi(Ana());
  }
}

bool CEditConto::ReadRecord(unsigned char* record, int64_t* identita) {
  return orv::names::LeggiAnagrafica(record, m_nNumero, identita);
}

// The save works on a typed copy: the dialog's bytes have no room for the
// identity the save gives back. The bytes as stored come back to the card.
bool CEditConto::Salva(const tag_RecAna* old) {
  tag_RecAna rec = orv::RecordFrom<tag_RecAna>(m_Record.data());
  if (old) rec.identita = old->identita;
  DestinoAvvisi avvisi;
  const bool ok = m_Regole.salva(&rec, old, avvisi) != 0;
  MostraAvvisi(avvisi.PrendiAvvisi());
  if (ok) std::memcpy(m_Record.data(), rec.bytes, tag_RecAna::kSize);
  return ok;
}

bool CEditConto::InsertRecord() { return Salva(nullptr); }

bool CEditConto::UpdateRecord() {
  tag_RecAna old = Letto<tag_RecAna>();
  return Salva(&old);
}

bool CEditConto::DeleteRecord() {
  tag_RecAna r = Letto<tag_RecAna>();
  return m_Regole.cancella(&r) != 0;
}

bool CEditConto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (orv::names::EnterPremeOk(this, target, event, m_pTab)) return true;
  return CTableEditDlg::PreTranslateMessage(target, event);
}
