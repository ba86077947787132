// The CIG, due-date, payment and history pages of the sales-invoice edit.
#include "EditFatturaDiVenditaPagine.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <climits>
#include <cstring>

#include "Btrieve.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "EditBolleDatiTrasporto.h"
#include "EditPagamentoFattura.h"
#include "EditScadenza.h"
#include "ListMessages.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "MyListCtrl.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace {
// Shows the pages that surround an invoice: three record lists and one small form. The list pages
// share a base that turns the list control's messages into virtual calls. A refresh sets the first
// and last key and posts a search, the list asks for a starting key, and the records it reads are
// checked against the range and formatted as rows. Subclasses supply keys, checks and columns, and
// two of them open an edit dialog and reload after OK. The header pointer or customer number must
// be set before a refresh, which otherwise does nothing. The form has no list and writes typed
// values straight into the owner's header.
constexpr double kDataMax = 999999999999.0;
// The decimals come from a global read at each call, so a changed setting shows from the next row
// formatted.
std::string Importo(double v) { return FormatNumberStr(v, 15, gDecimaliTotaliVen, FN_COMPATTO); }
// Indexed by the payment type stored in the due date, so the order is tied to the data: type 2
// shows as "Bon.Ban.". The index must be checked before use, as only 0 to 4 exist.
const char* const kTipi[5] = {"Rim.Dir.", "Ric.Ban.", "Bon.Ban.", "Tratta", "R,I.D."};
}  // namespace

// ---- list pages -------------------------------------------------------------

CPaginaListaFattura::CPaginaListaFattura(QWidget* parent, int file, int8_t key)
    : win::CDialog(parent), m_pList(new CMyListCtrl(this)) {
  // Qt::Widget embeds the dialog in its parent instead of opening it as a window of its own.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_pList);
  SetDlgItem(kLista, m_pList);
  m_pList->CreateList(1, 1, 0);
  m_pList->m_bReloadLeavesFieldFocus = true;
  m_pList->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The file and key number fix the field order of the keys that the subclass builds: a subclass
  // passing another key must change its range and search keys to match.
  m_pList->m_pFile = &gPB[file];
  m_pList->m_nKeyNumber = key;
  m_pList->SetBkColor(gColoreLista);
  m_pList->SetTextBkColor(gColoreLista);
  using win::LPARAM;
  using win::WPARAM;
  // The handlers reach the subclass through virtual calls, so they must not run before its
  // constructor has begun: until then these methods are still pure.
  OnMessage(WM_LIST_BUILDKEY, [this](WPARAM w, LPARAM) -> win::LRESULT {
    if (w == WM_INPUT_SEARCH) {
      // Cleared first because ChiaveRicerca may return without writing, and because a key shorter
      // than the buffer would otherwise be followed by bytes of the previous one.
      std::memset(m_pList->m_KeyBuffer, 0, sizeof m_pList->m_KeyBuffer);
      ChiaveRicerca(m_pList->m_KeyBuffer);
    }
    return 0;
  });
  // End of file tells the list that the range is finished, so a record refused by NelRange ends
  // the reading instead of being skipped.
  OnMessage(WM_LIST_CHECKRANGE, [this](WPARAM, LPARAM) -> win::LRESULT {
    return NelRange(m_pList->m_pRecordBuffer) ? B_NO_ERROR : B_END_OF_FILE;
  });
  OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) -> win::LRESULT {
    Riga(static_cast<int>(w), m_pList->m_pRecordBuffer);
    return 0;
  });
  // New, modify and delete all end in Edit, whose base version does nothing; a page that does not
  // override it, such as the history, ignores the three requests.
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

// Columns are numbered in the order given, and Riga fills the cells by those numbers. The column
// is inserted centred and then given the format for its cells.
void CPaginaListaFattura::CreaColonne(std::initializer_list<Colonna> colonne) {
  int i = 0;
  for (const Colonna& c : colonne) {
    m_pList->InsertColumn(i, c.titolo, LVCFMT_CENTER, c.larghezza);
    m_pList->SetColumnFormat(i, c.formato);
    ++i;
  }
}

// The range must be in place before the search is handled. Posting lets the current handler finish
// before the list reloads. Without a reference it returns before touching the list, so rows
// already shown stay.
void CPaginaListaFattura::Refresh() {
  if (!Riferimento()) return;
  std::memset(m_pList->m_FirstKey, 0, sizeof m_pList->m_FirstKey);
  std::memset(m_pList->m_LastKey, 0, sizeof m_pList->m_LastKey);
  ChiaviRange(m_pList->m_FirstKey, m_pList->m_LastKey);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Enter becomes a modify request for the list, wherever the focus is in the page. Returning true
// stops the key here, so Escape does not reach the base dialog even when no m_OnEscape is set.
bool CPaginaListaFattura::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      win::PostMessage(m_pList, WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (event->key() == Qt::Key_Escape) {
      if (m_OnEscape) m_OnEscape();
      return true;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

// ---- due dates ----------------------------------------------------------------

CEditFatturaDiVenditaScadenze::CEditFatturaDiVenditaScadenze(QWidget* parent) : CPaginaListaFattura(parent, PB_SCL, 3) {
  CreaColonne({{"Scadenza", 80, LVCFMT_CENTER},
               {"Tipo", 60, LVCFMT_CENTER},
               {"Imponibile", 100, LVCFMT_RIGHT},
               {"Importo IVA", 100, LVCFMT_RIGHT},
               {"Totale Scadenza", 100, LVCFMT_RIGHT},
               {"Banca", 410, LVCFMT_LEFT}});
}

// Date, number and customer pin the invoice, while due date and the last field run from lowest to
// highest. Invoice 120 of customer 45 thus spans (date, 120, 45, 0, 0) to (date, 120, 45,
// kDataMax, 9). The header is used unchecked because Refresh asks Riferimento first.
void CEditFatturaDiVenditaScadenze::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  u.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(kDataMax).I16(9);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

// Starts from the lowest key, so a reload begins at the invoice's first due date. The null test is
// needed because the key request, unlike Refresh, is not guarded by Riferimento.
void CEditFatturaDiVenditaScadenze::ChiaveRicerca(unsigned char* key) {
  if (!m_pTestata) return;
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  std::memcpy(key, k.b, k.len);
}

// Without a header no record is in range, so the list stays empty.
bool CEditFatturaDiVenditaScadenze::NelRange(const unsigned char* record) {
  tag_SCL s;
  std::memcpy(s.bytes, record, sizeof s.bytes);
  return m_pTestata && s.DataFattura() == m_pTestata->Data() && s.NumeroFattura() == m_pTestata->Numero();
}

void CEditFatturaDiVenditaScadenze::Riga(int row, const unsigned char* record) {
  tag_SCL s;
  std::memcpy(s.bytes, record, sizeof s.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(s.DataScadenza()));
  const int tipo = s.TipoPagamento();
  // A type outside the table shows question marks instead of reading past its end.
  m_pList->SetItemText(n, 1, tipo >= 0 && tipo <= 4 ? kTipi[tipo] : "?????");
  m_pList->SetItemText(n, 2, Importo(s.Imponibile()));
  m_pList->SetItemText(n, 3, Importo(s.IVA()));
  m_pList->SetItemText(n, 4, Importo(orv::scadenze::DaPagareScadenza(s)));
  tag_RecAna banca;
  std::string testo;
  // The bank is looked up only when its number is not zero; if the lookup fails too, the cell
  // stays empty. The precisions 15 and 40 stop the text at the field widths, so no terminator is
  // needed in the record.
  if (s.BancaEffetti() != 0 && gCommonRecord.GetRecordAnagrafica(&banca, 0, s.BancaEffetti()))
    testo = (FormatStr("%5ld - %-.*s - %-.*s", static_cast<long>(banca.Numero()), 15, banca.CodicePtr(), 40,
                       banca.RagioneSocialePtr()));
  m_pList->SetItemText(n, 5, testo);
}

// Modify and delete need a current row and otherwise just return the focus to the list. An
// insertion ignores the row and starts from a new record.
void CEditFatturaDiVenditaScadenze::EditScadenza(int modo) {
  tag_SCL rec;
  const bool riga = m_pList->GetCurRow() >= 0;
  if (modo != EDIT_INSERIMENTO) {
    if (!riga) {
      m_pList->FocusList();
      return;
    }
    // Only the key bytes are taken from the row, so the dialog gets the identity of the due date
    // and not the amounts shown in the list.
    std::memcpy(rec.bytes, m_pList->GetRowRecord(-1), tag_SCL::kKeySize);
  }
  CEditScadenzaCliente dlg;
  dlg.m_nModo = modo;
  dlg.m_pRecord = &rec;
  if (dlg.DoModal() == win::IDOK) RefreshScadenze();
  m_pList->FocusList();
}

// ---- payments -----------------------------------------------------------------

CEditFatturaDiVenditaPagamenti::CEditFatturaDiVenditaPagamenti(QWidget* parent)
    : CPaginaListaFattura(parent, PB_PFV, 0) {
  CreaColonne({{"Data", 80, LVCFMT_CENTER}, {"Descrizione", 250, LVCFMT_LEFT}, {"Importo", 100, LVCFMT_RIGHT}});
}

// Same scheme as the due dates, but the last field is the payment's progressive, whose upper bound
// is 32767, the largest 16-bit value.
void CEditFatturaDiVenditaPagamenti::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(0).I16(0);
  u.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(kDataMax).I16(32767);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

// Searches from the current payment, so a reload comes back to it: payment date and progressive
// complete the invoice's key, the progressive telling apart payments of the same day. With no row
// both stay 0, which is the start of the range.
void CEditFatturaDiVenditaPagamenti::ChiaveRicerca(unsigned char* key) {
  if (!m_pTestata) return;
  double data = 0;
  int16_t prog = 0;
  if (m_pList->GetCurRow() >= 0) {
    tag_PFV p;
    std::memcpy(p.bytes, m_pList->GetRowRecord(-1), sizeof p.bytes);
    data = p.DataPagamento();
    prog = p.Progressivo();
  }
  orv::RecordKey k;
  k.F64(m_pTestata->Data()).I32(m_pTestata->Numero()).I32(m_pTestata->Cliente()).F64(data).I16(prog);
  std::memcpy(key, k.b, k.len);
}

bool CEditFatturaDiVenditaPagamenti::NelRange(const unsigned char* record) {
  tag_PFV p;
  std::memcpy(p.bytes, record, sizeof p.bytes);
  return m_pTestata && p.DataFattura() == m_pTestata->Data() && p.NumeroFattura() == m_pTestata->Numero();
}

void CEditFatturaDiVenditaPagamenti::Riga(int row, const unsigned char* record) {
  tag_PFV p;
  std::memcpy(p.bytes, record, sizeof p.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(p.DataPagamento()));
  m_pList->SetItemText(n, 1, FormatStr("%-.*s", 40, p.DescrizionePtr()));
  m_pList->SetItemText(n, 2, Importo(p.Importo()));
}

void CEditFatturaDiVenditaPagamenti::EditPagamento(int modo) {
  tag_PFV rec;
  const bool riga = m_pList->GetCurRow() >= 0;
  // The row is copied for an insertion too, so the dialog then receives the current payment as its
  // starting record. Without a row an insertion gets a new one, while modify and delete stop
  // below.
  if (riga) std::memcpy(rec.bytes, m_pList->GetRowRecord(-1), sizeof rec.bytes);
  if (modo != EDIT_INSERIMENTO && !riga) {
    m_pList->FocusList();
    return;
  }
  CEditPagamentoFattura dlg;
  dlg.m_nModo = modo;
  dlg.m_pRecord = &rec;
  dlg.m_pTestataFattura = m_pTestata;
  if (dlg.DoModal() == win::IDOK) {
    // A confirmed payment can change the amounts the owner shows, so it is told before the list
    // reloads. The callback is optional.
    if (m_OnMostraTotali) m_OnMostraTotali();
    RefreshPagamenti();
  }
  m_pList->FocusList();
}

// ---- history ------------------------------------------------------------------

CEditFatturaDiVenditaStorico::CEditFatturaDiVenditaStorico(QWidget* parent) : CPaginaListaFattura(parent, PB_FDV, 1) {
  CreaColonne({{"Data", 80, LVCFMT_CENTER},
               {"Numero", 70, LVCFMT_LEFT},
               {"Totale", 100, LVCFMT_RIGHT},
               {"Pagato", 100, LVCFMT_RIGHT},
               {"Da Pagare", 100, LVCFMT_RIGHT}});
}

// This key leads with the customer, so fixing it and opening date and number takes in the
// customer's whole history.
void CEditFatturaDiVenditaStorico::ChiaviRange(unsigned char* primo, unsigned char* ultimo) {
  orv::RecordKey p, u;
  p.I32(m_nCliente).F64(0).I32(0);
  u.I32(m_nCliente).F64(kDataMax).I32(INT32_MAX);
  std::memcpy(primo, p.b, p.len);
  std::memcpy(ultimo, u.b, u.len);
}

void CEditFatturaDiVenditaStorico::ChiaveRicerca(unsigned char* key) {
  orv::RecordKey k;
  k.I32(m_nCliente).F64(0).I32(0);
  std::memcpy(key, k.b, k.len);
}

// Records follow the customer in this key, so the first one of another customer closes the list.
bool CEditFatturaDiVenditaStorico::NelRange(const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  return t.Cliente() == m_nCliente;
}

void CEditFatturaDiVenditaStorico::Riga(int row, const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  const int n = m_pList->InsertItem(row, gUtil.Format10D(t.Data()));
  m_pList->SetItemText(n, 1, orv::invoicing::NumeroConSerie(t.Numero()));
  m_pList->SetItemText(n, 2, Importo(t.Totale()));
  m_pList->SetItemText(n, 3, Importo(t.Pagato()));
  // Binary subtraction can leave a residue, as 0.3 - 0.1 gives 0.19999999999999998, so the
  // difference passes through AdjustDouble before it is formatted. A total of 122 with 22 paid
  // shows 100.
  m_pList->SetItemText(n, 4, Importo(gMath.AdjustDouble(t.Totale() - t.Pagato())));
}

// ---- CIG --------------------------------------------------------------------

CEditFatturaDiVenditaCIG::CEditFatturaDiVenditaCIG(QWidget* parent) : win::CDialog(parent) {
  setWindowFlags(Qt::Widget);
  auto* grid = new QGridLayout(this);
  const struct {
    int id;
    const char* label;
    const char* type;
    int width;
  } campi[5] = {{kIDDocumento, "ID Documento", "Alpha", 20},
                {kData, "Data", "Date DD MM YYYY", 10},
                {kCommessa, "Codice Commessa", "Alpha", 100},
                {kCUP, "Codice CUP", "Alpha", 15},
                {kCIG, "Codice CIG", "Alpha", 15}};
  for (int i = 0; i < 5; ++i) {
    grid->addWidget(new QLabel(campi[i].label, this), i, 0);
    grid->addWidget(CZEFInput::CreateTyped(this, campi[i].id, campi[i].type, campi[i].width).Control(), i, 1);
    // A change in one field writes back the whole form, so the five fields must hold the header's
    // values before the handler may run.
    OnEvent(campi[i].id, win::kEventChange, [this] { OnModificaCIG(); });
  }
  // The empty row after the five fields takes the spare height and keeps them together at the top.
  grid->setRowStretch(5, 1);
}

void CEditFatturaDiVenditaCIG::CaricaDatiCIG() {
  if (m_nTipoDatiFatt != DATIFATT_FDV || !m_pTestata) return;
  // Filling a field can raise its change event. Without this flag the first one would make
  // OnModificaCIG copy the fields not yet loaded over the header being read.
  caricando_ = true;
  const tag_FDV& t = *m_pTestata;
  CZEFInput::FromItem(this, kIDDocumento).SetEditText(t.IDDocumento(), 20);
  CZEFInput::FromItem(this, kData).SetEditDate(t.DataDocumento());
  CZEFInput::FromItem(this, kCommessa).SetEditText(t.CodiceCommessa(), 100);
  CZEFInput::FromItem(this, kCUP).SetEditText(t.CodiceCUP(), 15);
  CZEFInput::FromItem(this, kCIG).SetEditText(t.CodiceCIG(), 15);
  caricando_ = false;
}

// Copies the five fields into the owner's header in memory and then notifies the owner. Texts are
// cut to the widths of the record's fields. It does nothing while loading, for another document
// type or without a header.
void CEditFatturaDiVenditaCIG::OnModificaCIG() {
  if (caricando_ || m_nTipoDatiFatt != DATIFATT_FDV || !m_pTestata) return;
  tag_FDV& t = *m_pTestata;
  CopyStrToField(t.IDDocumentoPtr(), CZEFInput::FromItem(this, kIDDocumento).GetEditText(), t.kIDDocumentoWidth);
  t.SetDataDocumento(CZEFInput::FromItem(this, kData).GetEditDate());
  CopyStrToField(t.CodiceCommessaPtr(), CZEFInput::FromItem(this, kCommessa).GetEditText(), t.kCodiceCommessaWidth);
  CopyStrToField(t.CodiceCUPPtr(), CZEFInput::FromItem(this, kCUP).GetEditText(), t.kCodiceCUPWidth);
  CopyStrToField(t.CodiceCIGPtr(), CZEFInput::FromItem(this, kCIG).GetEditText(), t.kCodiceCIGWidth);
  if (m_OnModificaTestata) m_OnModificaTestata();
}

// Escape is consumed even when the document type does not match or no handler is set, so it does
// not reach the base dialog.
bool CEditFatturaDiVenditaCIG::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) {
    if (m_nTipoDatiFatt == DATIFATT_FDV && m_OnEscape) m_OnEscape();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
