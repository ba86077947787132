// The invoice generation from delivery notes.
#include "GenerazioneFattureDaBolle.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "CommonTmpFile.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "MyListCtrl.h"
#include "StampaGenerazioneFattureDaBolle.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace generazione_fatture_da_bolle {
namespace {

// Positions in the icon list that OnInitDialog hands to SetImageList: the active icon goes first,
// the other second. RigaLista picks by these numbers, so both places must keep the same order.
constexpr int kIconaAttiva = 0, kIconaDisattivata = 1;

// The two row icons: a green dot for an active row, a red cross otherwise.
QIcon Icona(bool attiva) {
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  if (attiva) {
    g.setBrush(QColor(0, 150, 0));
    g.setPen(Qt::NoPen);
    g.drawEllipse(1, 1, 10, 10);
  } else {
    // The cross runs from 2 to 10 with a pen 2 wide, so the strokes stay inside the 12 pixel
    // square and are not clipped.
    g.setPen(QPen(QColor(200, 0, 0), 2));
    g.drawLine(2, 2, 10, 10);
    g.drawLine(10, 2, 2, 10);
  }
  return QIcon(p);
}

}  // namespace
}  // namespace generazione_fatture_da_bolle

// Builds the controls and wires the handlers; values, columns and button states are left to
// OnInitDialog. The list talks to the dialog through the WM_LIST_ messages handled at the end.
CGenerazioneFattureDaBolle::CGenerazioneFattureDaBolle(QWidget* parent) : win::CDialog(parent) {
  m_Gen.SetInterlocutore(MostraAvviso);
  setWindowTitle("Generazione fatture da bolle");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  orv::ui::CRighe righe(this, g);
  righe.Riga("Data di riferimento").Campo(kDataRiferimento, "Date DD MM YYYY", 10);
  righe.Etichetta("Data fatture").Campo(kDataFatture, "Date DD MM YYYY", 10);
  righe.Riga("Cliente").Campo(kClienteNumero, "Long 9", 9).Campo(kClienteCodice, "Char 15", 15);
  righe.Campo(kClienteNome, "Char 40", 40, 3).Cerca(kCercaCliente, "Cerca");
  outer->addLayout(g);

  auto* periodi = new QHBoxLayout();
  const struct {
    const char* titolo;
    int da, a;
  } gruppi[] = {{"Settimanali", kSettDa, kSettA},
                {"Decadali", kDecDa, kDecA},
                {"Quindicinali", kQuinDa, kQuinA},
                {"Mensili", kMesDa, kMesA}};
  for (const auto& gr : gruppi) {
    auto* box = new QGroupBox(QString::fromUtf8(gr.titolo), this);
    auto* l = new QHBoxLayout(box);
    // The field is created on the dialog, because Campo looks ids up from there. Adding it to the
    // layout of the box then makes it a child of the box, so Occupato disables the pair of dates
    // together with the box.
    l->addWidget(CZEFInput::CreateTyped(this, gr.da, "Date DD MM YYYY", 10).Control());
    l->addWidget(CZEFInput::CreateTyped(this, gr.a, "Date DD MM YYYY", 10).Control());
    periodi->addWidget(box);
  }
  outer->addLayout(periodi);
  auto* tipi = new QHBoxLayout();
  for (auto [id, testo] :
       {std::pair{kNormali, "Bolle &normali"}, std::pair{kTotale, "Bolle con raggruppamento &totale"}}) {
    auto* c = new QCheckBox(QString::fromUtf8(testo), this);
    SetDlgItem(id, c);
    tipi->addWidget(c);
  }
  tipi->addStretch(1);
  outer->addLayout(tipi);

  m_pLista = new CMyListCtrl(this);
  m_pLista->setMinimumSize(900, 300);
  SetDlgItem(kLista, m_pLista);
  outer->addWidget(m_pLista, 1);

  auto* tot = new QHBoxLayout();
  // Two fields carry the same label: MostraTotali puts the taxable amount without the exempt part
  // in the first and the exempt part in the second.
  const struct {
    int id;
    const char* titolo;
  } totali[] = {{kImponibile, "Imponibile"}, {kEsente, "Imponibile"}, {kIVA, "Importo IVA"}, {kTotaleDoc, "Totale"}};
  for (const auto& t : totali) {
    tot->addWidget(new QLabel(QString::fromUtf8(t.titolo), this));
    auto f = CZEFInput::CreateTyped(this, t.id, gFmtTotaliVen.c_str(), 15);
    f.SetReadOnly(true);
    tot->addWidget(f.Control());
  }
  outer->addLayout(tot);
  m_pStato = new QLabel(this);
  SetDlgItem(kStato, m_pStato);
  outer->addWidget(m_pStato);
  m_pAvanzamento = new QProgressBar(this);
  m_pAvanzamento->setTextVisible(false);
  m_pAvanzamento->setMaximumHeight(12);
  // Idle state, an empty bar. The range must not be 0 to 0 here, because Qt then shows the moving
  // busy indicator that Avanzamento uses for an unknown total.
  m_pAvanzamento->setRange(0, 1);
  m_pAvanzamento->setValue(0);
  SetDlgItem(kAvanzamento, m_pAvanzamento);
  outer->addWidget(m_pAvanzamento);

  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(
      orv::ui::Bottone(this, kProspetto, "Genera &Prospetto", "Genera il prospetto delle bolle da fatturare"));
  bottoni->addWidget(orv::ui::Bottone(this, kGeneraFatture, "Genera &Fatture", "Genera le fatture delle righe attive"));
  bottoni->addWidget(orv::ui::Bottone(this, kAttivaTutto, "Attiva tutto", "Attiva tutte le righe"));
  bottoni->addWidget(orv::ui::Bottone(this, kDisattivaTutto, "Disattiva tutto", "Disattiva tutte le righe"));
  bottoni->addWidget(orv::ui::Bottone(this, kStampa, "&Stampa", "Stampa"));
  bottoni->addStretch(1);
  bottoni->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "Esci", "Annulla l'operazione"));
  outer->addLayout(bottoni);
  SetButtonsPart(bottoni);

  OnCommandId(kProspetto, [this] { OnGeneraProspetto(); });
  OnCommandId(kGeneraFatture, [this] { OnGeneraFatture(); });
  OnCommandId(kAttivaTutto, [this] { ImpostaStatoTutte(1); });
  OnCommandId(kDisattivaTutto, [this] { ImpostaStatoTutte(0); });
  OnCommandId(kStampa, [this] { OnStampa(); });
  // Posted, not called, so the search starts from the event loop once the click has been handled.
  // F1 on the customer fields takes the same path.
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnEvent(kClienteNumero, win::kEventLostFocus, [this] { OnLostFocusCliente(); });
  OnEvent(kClienteCodice, win::kEventLostFocus, [this] { OnLostFocusCodiceCliente(); });
  OnEvent(kDataRiferimento, win::kEventLostFocus, [this] { CalcolaPeriodi(); });

  using win::LPARAM;
  using win::WPARAM;
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM, LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  // Nothing to build here: OnGeneraProspetto writes the first, last and current key straight into
  // the list before starting the search.
  OnMessage(WM_LIST_BUILDKEY, [](WPARAM, LPARAM) -> win::LRESULT { return 0; });
  // The row number comes in the first parameter, while the record to show is taken from the list's
  // own buffer.
  OnMessage(WM_LIST_FORMATROW, [this](WPARAM w, LPARAM) -> win::LRESULT {
    RigaLista(static_cast<int>(w), m_pLista->m_pRecordBuffer);
    return 0;
  });
  OnMessage(WM_LIST_MODIFY, [this](WPARAM, LPARAM) -> win::LRESULT {
    CambiaStatoRiga();
    return 0;
  });
  // WM_LIST_MODIFY toggles a row, so it is posted only when the row is in the state to be left.
  // With cambiaSe(1) a deactivated row is switched on, while a row already active stays as it is.
  auto cambiaSe = [this](int disattivata) {
    if (m_bInCorso || m_pLista->GetCurRow() < 0) return;
    tag_GenFatDaBol r;
    std::memcpy(r.bytes, m_pLista->GetRowRecord(-1), tag_GenFatDaBol::kSize);
    if (r.Disattivata() == disattivata) PostMessage(WM_LIST_MODIFY, 0, 0);
  };
  OnMessage(WM_LIST_NEW, [cambiaSe](WPARAM, LPARAM) -> win::LRESULT {
    cambiaSe(1);  // reactivate
    return 0;
  });
  OnMessage(WM_LIST_DELETE, [cambiaSe](WPARAM, LPARAM) -> win::LRESULT {
    cambiaSe(0);  // deactivate
    return 0;
  });
}

CZEFInput CGenerazioneFattureDaBolle::Campo(int id) const { return CZEFInput::FromItem(this, id); }

// Without the invoicing parameters the dialog closes at once, since GeneraFatture is given them
// later. The steps that follow depend on their order: the reference date has to be in its field
// before CalcolaPeriodi reads it back.
bool CGenerazioneFattureDaBolle::OnInitDialog() {
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  m_pLista->CreateList(1, 0, 0);
  m_pLista->List().setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pLista->SetImageList({generazione_fatture_da_bolle::Icona(true), generazione_fatture_da_bolle::Icona(false)});
  const struct {
    const char* titolo;
    int larghezza, formato;
  } colonne[] = {
      {"Data e N.Fattura", 150, LVCFMT_CENTER}, {"Data e N.Bolla", 150, LVCFMT_CENTER}, {"N.Cli.", 50, LVCFMT_CENTER},
      {"Codice Cli.", 110, LVCFMT_LEFT},        {"Cliente", 250, LVCFMT_LEFT},          {"Importo", 100, LVCFMT_RIGHT}};
  int i = 0;
  for (const auto& c : colonne) {
    // Each column goes in centred and then gets its own alignment. The index advances only in the
    // second call, so both calls work on the same column.
    m_pLista->InsertColumn(i, c.titolo, LVCFMT_CENTER, c.larghezza);
    m_pLista->SetColumnFormat(i++, c.formato);
  }
  for (int id : {kImponibile, kEsente, kIVA, kTotaleDoc}) Campo(id).SetEditType(gFmtTotaliVen);
  // Today and the reference date are filled in only when still zero, so values set before the
  // dialog opens are kept.
  if (m_dOggi == 0) m_dOggi = gUtil.MakeDate(gUtil.DatNow());
  if (m_Selezione.DataRiferimento == 0) m_Selezione.DataRiferimento = m_dOggi;
  Campo(kDataRiferimento).SetEditDate(m_Selezione.DataRiferimento);
  // The invoice date starts equal to the reference date; from then on the two fields are
  // independent, and a later change of the reference date does not move it.
  Campo(kDataFatture).SetEditDate(m_Selezione.DataRiferimento);
  CalcolaPeriodi();
  CheckDlgButton(kNormali, true);
  CheckDlgButton(kTotale, true);
  // These commands work on the rows of a prospect, so they stay off until OnGeneraProspetto has
  // produced at least one.
  for (int id : {kGeneraFatture, kAttivaTutto, kDisattivaTutto, kStampa}) GetDlgItem(id)->setEnabled(false);
  MostraTotali();
  return true;
}

// Goes from the reference date field to m_Selezione and back to the eight period fields. It runs
// each time the reference date loses the focus, so period dates typed by hand are overwritten
// then.
void CGenerazioneFattureDaBolle::CalcolaPeriodi() {
  m_Selezione.DataRiferimento = Campo(kDataRiferimento).GetEditDate();
  CCommonGenFat::CalcolaPeriodi(&m_Selezione);
  const std::pair<int, double> date[] = {{kSettDa, m_Selezione.Settimanali[0]},  {kSettA, m_Selezione.Settimanali[1]},
                                         {kDecDa, m_Selezione.Decadali[0]},      {kDecA, m_Selezione.Decadali[1]},
                                         {kQuinDa, m_Selezione.Quindicinali[0]}, {kQuinA, m_Selezione.Quindicinali[1]},
                                         {kMesDa, m_Selezione.Mensili[0]},       {kMesA, m_Selezione.Mensili[1]}};
  for (const auto& [id, d] : date) Campo(id).SetEditDate(d);
}

// Takes the period dates from their fields without calculating them again, so a range corrected by
// hand is the one used. The two check boxes become the letters 'S' and 'N'.
void CGenerazioneFattureDaBolle::LeggiSelezione() {
  m_Selezione.DataRiferimento = gUtil.MakeDate(Campo(kDataRiferimento).GetEditDate());
  m_Selezione.DataFatture = gUtil.MakeDate(Campo(kDataFatture).GetEditDate());
  m_Selezione.Cliente = static_cast<int32_t>(Campo(kClienteNumero).GetEditValue());
  m_Selezione.Settimanali[0] = Campo(kSettDa).GetEditDate();
  m_Selezione.Settimanali[1] = Campo(kSettA).GetEditDate();
  m_Selezione.Decadali[0] = Campo(kDecDa).GetEditDate();
  m_Selezione.Decadali[1] = Campo(kDecA).GetEditDate();
  m_Selezione.Quindicinali[0] = Campo(kQuinDa).GetEditDate();
  m_Selezione.Quindicinali[1] = Campo(kQuinA).GetEditDate();
  m_Selezione.Mensili[0] = Campo(kMesDa).GetEditDate();
  m_Selezione.Mensili[1] = Campo(kMesA).GetEditDate();
  m_Selezione.BolleNormali = IsDlgButtonChecked(kNormali) ? 'S' : 'N';
  m_Selezione.BolleTotale = IsDlgButtonChecked(kTotale) ? 'S' : 'N';
}

// Calls must come in pairs: Qt keeps override cursors on a stack, so each true needs its own false
// or the wait cursor stays. The flag m_bInCorso matters as well as the disabled controls, because
// Avanzamento lets events run during the work and the handlers test it.
void CGenerazioneFattureDaBolle::Occupato(bool occupato) {
  m_bInCorso = occupato ? 1 : 0;
  // Only direct children are touched; what lies inside them follows its parent. On release all of
  // them are enabled, whatever their state was before, so a caller that wants a button off must
  // disable it again afterwards. The status text and the bar are left out to stay readable during
  // the work.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w != m_pStato && w != m_pAvanzamento) w->setEnabled(!occupato);
  if (occupato)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

// Progress of a scan: the bar follows, and pending events run now and then
// so the window stays drawn.
void CGenerazioneFattureDaBolle::Avanzamento(long fatte, long totale) {
  if (totale > 0) {
    m_pAvanzamento->setRange(0, static_cast<int>(totale));
    m_pAvanzamento->setValue(static_cast<int>(fatte));
  } else {
    m_pAvanzamento->setRange(0, 0);  // busy indicator
  }
  // True at 1, 17, 33 and so on: the window is refreshed at the first record and then every
  // sixteenth, without paying for event handling on each one.
  if (fatte % 16 == 1) PumpMessages();
}

// Reads the selection, has m_Gen build the rows and the totals, then points the list at the
// result. The list is loaded only when there is at least one row.
void CGenerazioneFattureDaBolle::OnGeneraProspetto() {
  if (m_bInCorso) return;
  GetDlgItem(kProspetto)->setEnabled(false);
  LeggiSelezione();
  // The old sums are cleared and shown as such before the scan, so the fields do not display
  // totals of an earlier selection while it runs.
  m_Totali = TotaliGenFat{};
  MostraTotali();
  Occupato(true);
  SetDlgItemText(kStato, "Fase di lettura delle bolle.");
  const int ok = m_Gen.GeneraProspetto(m_Selezione, m_dOggi, &m_Totali,
                                       [this](long fatte, long totale) { Avanzamento(fatte, totale); });
  Occupato(false);
  // Needed a second time because Occupato(false) has just enabled every direct child of the
  // dialog, this button included.
  GetDlgItem(kProspetto)->setEnabled(false);
  m_pAvanzamento->setRange(0, 1);
  m_pAvanzamento->setValue(0);
  SetDlgItemText(kStato, "");
  MostraTotali();
  // A failure and an empty result both leave the commands off, but only the empty result writes a
  // message in the status line.
  if (!ok || m_Gen.NumeroRighe() <= 0) {
    for (int id : {kGeneraFatture, kAttivaTutto, kDisattivaTutto, kStampa}) GetDlgItem(id)->setEnabled(false);
    if (ok) SetDlgItemText(kStato, "Nessuna bolla da fatturare.");
    return;
  }
  for (int id : {kGeneraFatture, kAttivaTutto, kDisattivaTutto, kStampa}) GetDlgItem(id)->setEnabled(true);
  // The list reads the rows from the first temporary file through key number 1. The limits below
  // are written for that key: all zeros as the lower one and the highest values as the upper one.
  m_pLista->m_pFile = &gPBTmp[0];
  m_pLista->m_nKeyNumber = 1;
  std::memset(m_pLista->m_FirstKey, 0, sizeof m_pLista->m_FirstKey);
  // Upper limit of the key, one part after another; the integer parts take the largest value of
  // their type, such as 32767 for 16 bits. Order and width of the parts must match the key, or the
  // bytes shift and rows drop out of the range.
  orv::RecordKey u;
  u.F64(999999999999.0).I32(2147483647).I16(32767).I16(32767).I16(32767).I32(2147483647).I32(2147483647);
  u.F64(999999999999.0).I32(2147483647);
  const unsigned char alto[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  u.Add(alto, 16);
  // Cleared first, because only u.len bytes are copied and the rest of the buffer would otherwise
  // keep old content.
  std::memset(m_pLista->m_LastKey, 0, sizeof m_pLista->m_LastKey);
  std::memcpy(m_pLista->m_LastKey, u.b, u.len);
  std::memset(m_pLista->m_KeyBuffer, 0, sizeof m_pLista->m_KeyBuffer);
  // Sent, so the list has handled the search before the next line; the move to the end is posted
  // and comes afterwards, from the event loop.
  win::SendMessage(m_pLista, WM_INPUT_SEARCH, 1, 0);
  win::PostMessage(m_pLista, WM_LIST_END, 0, 0);
}

// Keeps the last customer read in m_ClienteRiga, so consecutive rows of the same customer cost a
// single lookup. With number 0 or a failed lookup the record is cleared, and the row does not show
// the name of the customer before it.
void CGenerazioneFattureDaBolle::RigaLista(int row, const unsigned char* record) {
  tag_GenFatDaBol r;
  std::memcpy(r.bytes, record, tag_GenFatDaBol::kSize);
  if (r.Cliente() != m_ClienteRiga.Numero()) {
    m_ClienteRiga.Clear();
    if (r.Cliente() != 0 && !gCommonRecord.CheckRecordAnagrafica(&m_ClienteRiga, 0, r.Cliente())) m_ClienteRiga.Clear();
  }
  const int n = m_pLista->InsertItemWithImage(
      row,
      FormatStr("%10.10s - %s", gUtil.Format10D(r.DataFattura()).c_str(), TestoNumeroSerie(r.NumeroFattura()).c_str()),
      r.Disattivata() ? generazione_fatture_da_bolle::kIconaDisattivata : generazione_fatture_da_bolle::kIconaAttiva);
  m_pLista->SetItemText(
      n, 1,
      FormatStr("%10.10s - %s", gUtil.Format10D(r.DataBolla()).c_str(), TestoNumeroSerie(r.NumeroBolla()).c_str()));
  m_pLista->SetItemText(n, 2, FormatStr("%ld", static_cast<long>(r.Cliente())));
  // The precision stops the copy at 15 characters, and at 40 for the name below, even where the
  // field has no terminating zero.
  m_pLista->SetItemText(n, 3, FormatStr("%-.*s", 15, m_ClienteRiga.CodicePtr()));
  m_pLista->SetItemText(n, 4, FormatStr("%-.*s", 40, m_ClienteRiga.RagioneSocialePtr()));
  m_pLista->SetItemText(n, 5, FormatStr("%15.15s", FormatNumberStr(r.Totale(), 15, gDecimaliTotaliAcq, 0).c_str()));
}

// Changes only the picture; the state itself lives in the row record, which the callers store with
// SetRowRecord. A row without an item is ignored.
void CGenerazioneFattureDaBolle::IconaRiga(int row, int disattivata) {
  if (auto* it = m_pLista->List().item(row, 0)) it->setIcon(generazione_fatture_da_bolle::Icona(disattivata == 0));
}

void CGenerazioneFattureDaBolle::CambiaStatoRiga() {
  if (m_bInCorso) return;
  const int row = m_pLista->GetCurRow();
  if (row < 0) return;
  tag_GenFatDaBol r;
  std::memcpy(r.bytes, m_pLista->GetRowRecord(row), tag_GenFatDaBol::kSize);
  // The generator goes first, updating the record and the totals. If it refuses, the method leaves
  // here and the list row keeps its old record and icon.
  if (!m_Gen.CambiaStatoRiga(&r, &m_Totali)) return;
  MostraTotali();
  m_pLista->SetRowRecord(r.bytes, row);
  IconaRiga(row, r.Disattivata());
}

// The generator changes the whole prospect, then the rows held by the list are patched in place
// instead of being read again. The parameter is the opposite of the stored flag: attiva 1 writes
// Disattivata 0.
void CGenerazioneFattureDaBolle::ImpostaStatoTutte(int attiva) {
  if (m_bInCorso || m_pLista->GetItemCount() == 0) return;
  Occupato(true);
  const int ok = m_Gen.ImpostaStatoTutte(attiva, &m_Totali);
  Occupato(false);
  MostraTotali();
  if (!ok) return;
  for (int row = 0; row < m_pLista->GetItemCount(); ++row) {
    tag_GenFatDaBol r;
    std::memcpy(r.bytes, m_pLista->GetRowRecord(row), tag_GenFatDaBol::kSize);
    r.SetDisattivata(attiva ? 0 : 1);
    m_pLista->SetRowRecord(r.bytes, row);
    IconaRiga(row, r.Disattivata());
  }
  // Occupato disabled the controls, and a disabled widget loses the keyboard focus, so it is given
  // to the list explicitly.
  m_pLista->FocusList();
}

// m_Totali.Imponibile includes the exempt part, so that is taken off for the first field: with
// 1000 in all and 200 exempt, the fields show 800 and 200.
void CGenerazioneFattureDaBolle::MostraTotali() {
  Campo(kImponibile).SetEditValue(m_Totali.Imponibile - m_Totali.Esente);
  Campo(kEsente).SetEditValue(m_Totali.Esente);
  Campo(kIVA).SetEditValue(m_Totali.IVA);
  Campo(kTotaleDoc).SetEditValue(m_Totali.Totale);
}

void CGenerazioneFattureDaBolle::OnStampa() {
  if (m_bInCorso) return;
  CStampaGenerazioneFattureDaBolle dlg;
  dlg.DoModal();
}

void CGenerazioneFattureDaBolle::OnGeneraFatture() {
  if (m_bInCorso) return;
  if (AskConfirmOperation() == win::IDYES) {
    Occupato(true);
    SetDlgItemText(kStato, "Generazione delle fatture.");
    const int generate = m_Gen.GeneraFatture(&m_ParametriFatturazione, &m_nFatture,
                                             [this](long fatte, long totale) { Avanzamento(fatte, totale); });
    // Released before the message boxes, so they do not open under the wait cursor.
    Occupato(false);
    SetDlgItemText(kStato, "");
    // The count is announced only if the generation succeeded; m_nFatture is filled by
    // GeneraFatture through its pointer.
    if (generate) {
      if (m_nFatture == 1)
        win::AfxMessageBox("È stata generata 1 fattura."_cp, win::MB_OK | win::MB_ICONINFORMATION);
      else if (m_nFatture == 0)
        win::AfxMessageBox("Nessuna fattura generata.", win::MB_OK | win::MB_ICONINFORMATION);
      else
        win::AfxMessageBox(win::Format("Sono state generate %d fatture.", m_nFatture),
                           win::MB_OK | win::MB_ICONINFORMATION);
    }
  }
  EndDialog(win::IDOK);
}

// Left empty on purpose of the flow: a plain OK does not close the dialog, and IDOK is returned
// only through OnGeneraFatture.
void CGenerazioneFattureDaBolle::OnOK() {}

// Refused while work is running, since a close request can arrive through the events that
// Avanzamento lets through. Confirmation is asked only when the list holds rows.
void CGenerazioneFattureDaBolle::OnCancel() {
  if (m_bInCorso) return;
  if (m_pLista->GetItemCount() > 0 && AskExitDialog() != win::IDYES) return;
  EndDialog(win::IDCANCEL);
}

bool CGenerazioneFattureDaBolle::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    const int id = GetDlgCtrlID(target);
    if (id == kClienteNumero || id == kClienteCodice) {
      // Returning true consumes the key, so F1 gets no further handling; on other controls it goes
      // on to the base class.
      PostMessage(WM_FIELD_SEARCH, 0, id == kClienteCodice ? 1 : 0);
      return true;
    }
  }
  return win::CDialog::PreTranslateMessage(target, event);
}

void CGenerazioneFattureDaBolle::OnLostFocusCliente() {
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  const int32_t numero = static_cast<int32_t>(n.GetEditValue());
  // An empty number or the customer already loaded needs no lookup, so just passing through the
  // field does not read the record again.
  if (numero == 0 || numero == m_Anagrafica.Numero()) return;
  // The first argument is the number held until now, not the typed one, which the routine can
  // reach through the field n.
  CCommonMaschere().ShowAnagraficaNumero(m_Anagrafica.Numero(), &n, &c, &d, &m_Anagrafica);
}

void CGenerazioneFattureDaBolle::OnLostFocusCodiceCliente() {
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  // A copy, because m_Anagrafica is itself passed to the lookup below and the previous code must
  // survive any change to it.
  const std::string prima = m_Anagrafica.Codice();
  const std::string codice = c.GetEditText();
  if (IsBlankField(codice.c_str(), static_cast<int>(codice.size())) || codice == prima) return;
  CCommonMaschere().ShowAnagraficaCodice(prima.c_str(), &n, &c, &d, &m_Anagrafica);
}

void CGenerazioneFattureDaBolle::OnFieldSearch() {
  CZEFInput n = Campo(kClienteNumero), c = Campo(kClienteCodice), d = Campo(kClienteNome);
  const std::string codice = c.GetEditText();
  gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Anagrafica, &n, &c, &d);
}
