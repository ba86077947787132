// The line list shared by the delivery-note edits.
#include "DettagliBolla.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

#include "Btrieve.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "RecordsDocumenti.h"
#include "ListMessages.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "CommonRoutines.h"
#include "Settings.h"

namespace dettagli_bolla {
namespace {

// Builds the paged line list that the sales and purchase delivery-note pages derive from. The
// constructor composes the columns and turns the list's new, modify and delete messages into
// EditDettaglio calls, while OnInitDialog creates the list and binds it to its file.
// RefreshDettagli then sets the key bounds of one note and posts a search, with BuildKey and
// CheckRange holding to that same note. All three take its date and number from Chiave and set no
// key, or report the end of the range, when there is no note. Column widths come from the profile
// and go back there through SalvaLarghezzeColonne.
std::unique_ptr<win::SettingsKey> Profilo() {
  return std::unique_ptr<win::SettingsKey>(win::SettingsKey::Open("SOFTWARE\\ZEF\\OrviaBtrv\\FAT"));
}

// The columns with the last part of their profile entry.
const ColonnaDettaglio kColonne[11] = {
    {"N.Art.", LVCFMT_CENTER, "NumArt", 50},      {"Barcode", LVCFMT_LEFT, "CodBar", 70},
    {"Cod.Art.", LVCFMT_LEFT, "CodArt", 110},     {"Articolo", LVCFMT_LEFT, "DesArt", 250},
    {"U.M.", LVCFMT_CENTER, "UniMis", 40},        {"Quantità", LVCFMT_RIGHT, "QuaArt", 100},
    {"Prezzo", LVCFMT_RIGHT, "ValArt", 100},      {"Sconti", LVCFMT_CENTER, "ScoRig", 60},
    {"Aumento", LVCFMT_CENTER, "AumRig", 60},     {"Importo", LVCFMT_RIGHT, "TotArt", 100},
    {"Provvigioni", LVCFMT_RIGHT, "ImpPro", 100},
};

}  // namespace
}  // namespace dettagli_bolla

// The commission is last in kColonne, so taking 10 or 11 entries is enough to leave it out or
// include it. Each width entry is made from the side and the column: sigla "DBV" with "NumArt"
// gives "Width Col LC DBV NumArt".
CDettagliBolla::CDettagliBolla(QWidget* parent, const char* sigla, bool provvigioni, int file)
    : CRecordListDlg(parent), m_nFile(file) {
  for (size_t i = 0; i < (provvigioni ? 11u : 10u); ++i) {
    const ColonnaDettaglio& c = dettagli_bolla::kColonne[i];
    m_Colonne.push_back({c.titolo, c.formato, "Width Col LC " + std::string(sigla) + " " + c.profilo, c.larghezza});
  }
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
  // The mode is captured by value, because the handlers run long after this local array is gone.
  for (const auto& e : edit)
    OnMessage(e.messaggio, [this, modo = e.modo](WPARAM, LPARAM) -> win::LRESULT {
      EditDettaglio(modo);
      return 0;
    });
}

bool CDettagliBolla::OnInitDialog() {
  // A second call must not create the list and insert its columns again.
  if (m_bCreata) return true;
  m_bCreata = true;
  m_pList->CreateList(0, 1, 0);
  m_pList->m_bReloadLeavesFieldFocus = true;
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  QStyle* s = style();
  m_pList->SetImageList({s->standardIcon(QStyle::SP_FileIcon), s->standardIcon(QStyle::SP_FileDialogDetailedView)});
  auto profilo = dettagli_bolla::Profilo();
  for (int c = 0; c < static_cast<int>(m_Colonne.size()); ++c) {
    const ColonnaDettaglio& col = m_Colonne[c];
    // Starts from the default width, which stands when the profile cannot be opened.
    uint32_t w = static_cast<uint32_t>(col.larghezza);
    if (profilo) profilo->GetDword(col.profilo.c_str(), &w);
    // The headings are UTF-8 in the source and are converted for the list, which matters for the
    // accented "Quantità".
    m_pList->InsertColumn(c, win::Utf8ToCp1252(col.titolo), col.formato, static_cast<int>(w));
    m_pList->SetColumnFormat(c, col.formato);
  }
  m_pList->List().FitColumnToText(0, "99999", true);  // the article number, "%5d", beside the row icon
  m_pList->m_pFile = &gPB[m_nFile];
  return true;
}

void CDettagliBolla::SalvaLarghezzeColonne() {
  auto profilo = dettagli_bolla::Profilo();
  // Before OnInitDialog has run there are no columns, and their widths would overwrite the stored
  // ones with meaningless values.
  if (!profilo || !m_bCreata) return;
  for (int c = 0; c < static_cast<int>(m_Colonne.size()); ++c)
    profilo->SetDword(m_Colonne[c].profilo.c_str(), static_cast<uint32_t>(m_pList->List().columnWidth(c)));
}

// Works for any line record with these accessors. The third discount is a parameter because only
// the purchase side passes one from its record. Picture 1 marks a line that has additional text,
// picture 0 one without.
template <class TRiga>
void CDettagliBolla::FormatRigaBolla(int row, const TRiga& r, double sconto3) {
  m_pList->InsertItemWithImage(row, FormatStr("%5d", r.Articolo()),
                               IsBlankField(r.DesAggPtr(), r.kDesAggWidth) ? 0 : 1);
  m_pList->SetItemText(row, 1, r.BarCode());
  m_pList->SetItemText(row, 2, r.CodiceArticolo());
  m_pList->SetItemText(row, 3, r.Descrizione());
  m_pList->SetItemText(row, 4, r.UM());
  m_pList->SetItemText(row, 5, FormatNumberStr(r.Quantita(), 15, 3, 4));
  m_pList->SetItemText(row, 6, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, 4));
  m_pList->SetItemText(row, 7, FormatSconti(r.Sconto1(), r.Sconto2(), sconto3));
  m_pList->SetItemText(row, 8, FormatSconti(r.Aumento(), 0, 0));
  m_pList->SetItemText(row, 9, FormatNumberStr(r.ImportoScontato(), 15, gDecimaliTotaliVen, 4));
}

// The template body is visible only here, so each record type used by a derived page needs its
// instantiation in this place.
template void CDettagliBolla::FormatRigaBolla<tag_DBA>(int, const tag_DBA&, double);
template void CDettagliBolla::FormatRigaBolla<tag_DBV>(int, const tag_DBV&, double);

// Limits the list to one note: for number 12 the bounds are (date, 12, 0) and (date, 12, 9999), so
// lines numbered up to 9999 are included.
void CDettagliBolla::RefreshDettagli() {
  double data = 0;
  int32_t numero = 0;
  if (!Chiave(&data, &numero)) return;
  orv::RecordKey primo, ultimo;
  primo.F64(data).I32(numero).I16(0);
  ultimo.F64(data).I32(numero).I16(9999);
  // Only len bytes are copied below, so clearing first keeps bytes of an earlier key out of the
  // rest of the buffers.
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  std::memcpy(m_pList->m_FirstKey, primo.b, primo.len);
  std::memcpy(m_pList->m_LastKey, ultimo.b, ultimo.len);
  // Posted rather than sent, so the search starts after the caller has finished.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// The line part is m_nRigaCorrente, which the line edit can change through its pointer; that is
// how a reload finds the line last touched.
void CDettagliBolla::BuildKey(unsigned char* keyBuffer) {
  double data = 0;
  int32_t numero = 0;
  if (!Chiave(&data, &numero)) return;
  orv::RecordKey k;
  k.F64(data).I32(numero).I16(m_nRigaCorrente);
  std::memcpy(keyBuffer, k.b, k.len);
}

int CDettagliBolla::CheckRange(const unsigned char* record) {
  // Every note line, sales or purchase, starts with the note's date and
  // number, laid out alike.
  const tag_DBA riga = orv::RecordFrom<tag_DBA>(record);
  double data = 0;
  int32_t numero = 0;
  // Chiave must stay first in the condition, since it fills the data and numero compared after it.
  return Chiave(&data, &numero) && riga.Data() == data && riga.Numero() == numero ? B_NO_ERROR : B_END_OF_FILE;
}

bool CDettagliBolla::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // Enter on a button is left to the button, so it presses it instead of opening the line.
      if (qobject_cast<QAbstractButton*>(target)) return false;
      win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (event->key() == Qt::Key_Escape) {
      if (QWidget* f = CampoTestata()) f->setFocus();
      // Escape counts as handled even when there is no header field to focus, so it goes no
      // further.
      return true;
    }
  }
  return false;
}
