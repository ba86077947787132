// The line list shared by the delivery-note edits.
#include "DettagliBolla.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "Cp1252.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "MagKey.h"
#include "Settings.h"

namespace {

std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}

}  // namespace

CDettagliBolla::CDettagliBolla(QWidget* parent, const ColonnaDettaglio* colonne, int numeroColonne, int file)
    : CRecordListDlg(parent), m_pColonne(colonne), m_nColonne(numeroColonne), m_nFile(file) {
  setWindowFlags(Qt::Widget);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  SetDlgItem(1128, m_pList);
  lay->addWidget(m_pList);
  using win::LPARAM;
  using win::WPARAM;
  OnMessage(WM_LIST_ROWCHANGED, [](WPARAM, LPARAM) -> win::LRESULT { return 0; });
  const struct {
    int messaggio, modo;
  } edit[] = {{WM_LIST_NEW, EDIT_INSERIMENTO}, {WM_LIST_MODIFY, EDIT_MODIFICA}, {WM_LIST_DELETE, EDIT_CANCELLAZIONE}};
  for (const auto& e : edit)
    OnMessage(e.messaggio, [this, modo = e.modo](WPARAM, LPARAM) -> win::LRESULT {
      EditDettaglio(modo);
      return 0;
    });
}

bool CDettagliBolla::OnInitDialog() {
  if (m_bCreata) return true;
  m_bCreata = true;
  m_pList->CreateList(0, 1, 0);
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QStyle* s = style();
  m_pList->SetImageList({s->standardIcon(QStyle::SP_FileIcon), s->standardIcon(QStyle::SP_FileDialogDetailedView)});
  auto profilo = Profilo();
  for (int c = 0; c < m_nColonne; ++c) {
    const ColonnaDettaglio& col = m_pColonne[c];
    uint32_t w = static_cast<uint32_t>(col.larghezza);
    if (profilo) profilo->GetDword(col.profilo, &w);
    m_pList->InsertColumn(c, win::Utf8ToCp1252(col.titolo), col.formato, static_cast<int>(w));
    m_pList->SetColumnFormat(c, col.formato);
  }
  m_pList->m_pFile = &gPB[m_nFile];
  return true;
}

void CDettagliBolla::SalvaLarghezzeColonne() {
  auto profilo = Profilo();
  if (!profilo || !m_bCreata) return;
  for (int c = 0; c < m_nColonne; ++c)
    profilo->SetDword(m_pColonne[c].profilo, static_cast<uint32_t>(m_pList->List().columnWidth(c)));
}

void CDettagliBolla::RefreshDettagli() {
  double data = 0;
  int32_t numero = 0;
  if (!Chiave(&data, &numero)) return;
  MagKey primo, ultimo;
  primo.F64(data).I32(numero).I16(0);
  ultimo.F64(data).I32(numero).I16(9999);
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

void CDettagliBolla::BuildKey(unsigned char* keyBuffer) {
  double data = 0;
  int32_t numero = 0;
  if (!Chiave(&data, &numero)) return;
  MagKey k;
  k.F64(data).I32(numero).I16(m_nRigaCorrente);
  std::memcpy(keyBuffer, k.b, k.len);
}

int CDettagliBolla::CheckRange(const unsigned char* record) {
  // Every note line starts with the note's date and number.
  double data = 0, dataRiga = 0;
  int32_t numero = 0, numeroRiga = 0;
  std::memcpy(&dataRiga, record, 8);
  std::memcpy(&numeroRiga, record + 8, 4);
  return Chiave(&data, &numero) && dataRiga == data && numeroRiga == numero ? 0 : 9;
}

bool CDettagliBolla::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      if (qobject_cast<QAbstractButton*>(target)) return false;
      win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (event->key() == Qt::Key_Escape) {
      if (QWidget* f = CampoTestata()) f->setFocus();
      return true;
    }
  }
  return false;
}
