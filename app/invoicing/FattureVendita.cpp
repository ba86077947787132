// The sales-document list.
#include "FattureVendita.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "EditFatturaDiVendita.h"
#include "LetturaDocumenti.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "MyListCtrl.h"
#include "OperazioniFattura.h"
#include "StampaFatturaAccompagnatoria.h"
#include "StampaFattureDiVendita.h"
#include "TimbriStampa.h"
#include "UiGlobals.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace fatture_vendita {
namespace {

// Runs the list of sales documents, ordered by invoice or by customer, with filters, editing,
// printing and selection for a caller. The order choice sets the list's key number and range; a
// posted search then builds the starting key from the typed fields, and the records read pass a
// range check, a filter and the row formatting. m_nChiave holds the order in force and must agree
// with the key layouts. SkipRow also marks rows for e-mail in the list's own copy, and both the
// row icons and the print rely on that mark. Edits and prints start from the current row.
constexpr unsigned kDialogAction = 8024;  // WM_DIALOG_ACTION
constexpr double kDataMax = 999999999999.0;

// voce names the setting under which the column's width is kept. It is null for the icon columns,
// which use the fixed width given here.
struct Colonna {
  const char* titolo;
  int formato;
  const char* voce;
  int larghezza;
};
// The position is the column number used by FormatRow, and SalvaLarghezzeColonne counts on the
// named columns starting at 4.
const Colonna kColonne[13] = {
    {"", LVCFMT_CENTER, nullptr, 20},
    {"", LVCFMT_CENTER, nullptr, 20},
    {"", LVCFMT_CENTER, nullptr, 20},
    {"", LVCFMT_CENTER, nullptr, 20},
    {"Data", LVCFMT_CENTER, "Width Col LC FDV DatFat", 80},
    {"Numero", LVCFMT_CENTER, "Width Col LC FDV NumFat", 70},
    {"N.Cli.", LVCFMT_CENTER, "Width Col LC FDV NumCli", 50},
    {"Codice Cli.", LVCFMT_LEFT, "Width Col LC FDV CodCli", 110},
    {"Cliente", LVCFMT_LEFT, "Width Col LC FDV DesCli", 250},
    {"Totale Fattura", LVCFMT_RIGHT, "Width Col LC FDV TotFat", 100},
    {"Da Pagare", LVCFMT_RIGHT, "Width Col LC FDV Pagare", 120},
    {"Imponibile", LVCFMT_RIGHT, "Width Col LC FDV TotImp", 100},
    {"Importo IVA", LVCFMT_RIGHT, "Width Col LC FDV TotIVA", 100},
};

// Row icons: the four kinds, printed / not printed, posted / not posted,
// mailed / to be mailed.
enum Icona {
  // The values index the list built by Icone, so both must keep the same order. The first four
  // also follow the number returned by TipoDaFlags, which FormatRow adds to this one.
  kIcoFattura,
  kIcoAccompagnatoria,
  kIcoBuono,
  kIcoNota,
  kIcoStampata,
  kIcoNonStampata,
  kIcoContabilizzata,
  kIcoNonContabilizzata,
  kIcoInviata,
  kIcoDaInviare
};

// Draws a white letter on a rounded coloured square. The pixmap is filled first because a new
// QPixmap has undefined content, which would show in the corners.
QIcon Disegna(const char* lettera, const QColor& colore) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setBrush(colore);
  g.setPen(Qt::NoPen);
  g.drawRoundedRect(1, 1, 14, 14, 3, 3);
  g.setPen(Qt::white);
  QFont f = g.font();
  f.setPixelSize(11);
  f.setBold(true);
  g.setFont(f);
  g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::fromUtf8(lettera));
  return QIcon(p);
}

// One entry for each value of Icona, in that order; an entry out of place would give a row the
// wrong icon without any error.
QList<QIcon> Icone() {
  return {Disegna("F", QColor(30, 90, 180)), Disegna("A", QColor(20, 140, 90)),   Disegna("B", QColor(170, 110, 20)),
          Disegna("N", QColor(170, 30, 40)), Disegna("S", QColor(60, 60, 60)),    Disegna("-", QColor(200, 200, 200)),
          Disegna("C", QColor(40, 120, 40)), Disegna("-", QColor(200, 200, 200)), Disegna("@", QColor(40, 100, 160)),
          Disegna("@", QColor(210, 150, 40))};
}

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); }

}  // namespace
}  // namespace fatture_vendita

CFattureVendita::CFattureVendita(QWidget* parent) : CRecordListDlg(parent), m_pAnagrafica(new tag_RecAna()) {
  auto* top = new QVBoxLayout(this);
  SetDlgItem(kLista, m_pList);
  top->addWidget(m_pList, 1);

  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Riga("Cliente").Campo(kClienteNumero, "Integer", 6).Campo(kClienteCodice, "Alpha uppercase", 15);
  righe.Campo(kClienteNome, "Alpha", 40, 2).Cerca(kCercaCliente, "Ricerca");
  righe.Riga("Data Fattura").Campo(kData, "Date DD MM YYYY", 10);
  righe.Etichetta("Numero Fattura").Campo(kNumero, "Alpha uppercase", 8);
  righe.Colonna(5).Pulsante(kVai, "Vai", "Vai");
  const std::string tot = "Real 2";
  righe.Riga("Tot.Q.tà.").Campo(kTotQta, tot, 15).Etichetta("Imponibile").Campo(kImponibile, tot, 15);
  righe.Riga("IVA").Campo(kIVA, tot, 15).Etichetta("Totale").Campo(kTotale, tot, 15);
  for (int id : {kTotQta, kImponibile, kIVA, kTotale}) CZEFInput::FromItem(this, id).Control()->SetHiphen(true);

  auto* filtri = new QHBoxLayout();
  top->addLayout(filtri);
  auto* ordine = new QGroupBox(" Ordine ", this);
  auto* ol = new QVBoxLayout(ordine);
  auto* r1 = new QRadioButton("&1 Fattura", ordine);
  auto* r2 = new QRadioButton("&2 Cliente", ordine);
  SetDlgItem(kOrdineFattura, r1);
  SetDlgItem(kOrdineCliente, r2);
  ol->addWidget(r1);
  ol->addWidget(r2);
  auto* sel = new QCheckBox("Selettivo", ordine);
  SetDlgItem(kSelettivo, sel);
  ol->addWidget(sel);
  filtri->addWidget(ordine);
  auto* filtro = new QGroupBox("Filtro", this);
  auto* fl = new QGridLayout(filtro);
  const struct {
    int id;
    const char* testo;
  } caselle[5] = {{kBuoni, "Buoni C."},
                  {kNote, "Note C."},
                  {kFatAcc, "Fat.Acc."},
                  {kFatNor, "Fat.Nor."},
                  {kSoloEmail, "Solo email"}};
  for (int i = 0; i < 5; ++i) {
    auto* c = new QCheckBox(caselle[i].testo, filtro);
    SetDlgItem(caselle[i].id, c);
    // Three boxes to a row: the fifth, i = 4, goes to row 1, column 1.
    fl->addWidget(c, i / 3, i % 3);
    // Passing the order in force leaves the order fields alone, so a click only rebuilds the range
    // and reloads. SkipRow reads the boxes then.
    connect(c, &QCheckBox::clicked, this, [this] { OnCambiaFiltro(m_nChiave); });
  }
  filtri->addWidget(filtro);
  auto* periodo = new QGroupBox("Periodo", this);
  auto* pl = new QGridLayout(periodo);
  pl->addWidget(new QLabel("Dal", periodo), 0, 0);
  pl->addWidget(CZEFInput::CreateTyped(this, kDal, "Date DD MM YYYY", 10).Control(), 0, 1);
  pl->addWidget(new QLabel("Al", periodo), 1, 0);
  pl->addWidget(CZEFInput::CreateTyped(this, kAl, "Date DD MM YYYY", 10).Control(), 1, 1);
  filtri->addWidget(periodo);

  auto* bottoni = new QHBoxLayout();
  top->addLayout(bottoni);
  bottoni->addWidget(orv::ui::Bottone(this, kNuovo, "&Nuovo", "Aggiunge un record"));
  bottoni->addWidget(orv::ui::Bottone(this, kModifica, "&Modifica", "Modifica un record"));
  bottoni->addWidget(orv::ui::Bottone(this, kElimina, "&Elimina", "Cancella un record"));
  bottoni->addWidget(orv::ui::Bottone(this, kStampa, "&Stampa", "Stampa il record selezionato"));
  bottoni->addStretch();
  bottoni->addWidget(orv::ui::Bottone(this, win::IDOK, "&OK", "Conferma"));
  bottoni->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "Esci", "Esci dal programma"));
  SetButtonsPart(bottoni);

  // At the click m_nChiave still holds the previous order, which is how OnCambiaFiltro notices the
  // change.
  connect(r1, &QRadioButton::clicked, this, [this] { OnCambiaFiltro(m_nChiave); });
  connect(r2, &QRadioButton::clicked, this, [this] { OnCambiaFiltro(m_nChiave); });
  connect(sel, &QCheckBox::clicked, this, [this] { OnCambiaFiltro(m_nChiave); });
  OnCommandId(kNuovo, [this] { OnEditRequest(WM_LIST_NEW, 0); });
  OnCommandId(kModifica, [this] { OnEditRequest(WM_LIST_MODIFY, 1); });
  OnCommandId(kElimina, [this] { OnEditRequest(WM_LIST_DELETE, 0); });
  OnCommandId(kStampa, [this] { PostMessage(WM_PRINT_DOCUMENT); });
  OnCommandId(kVai, [this] { win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0); });
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH); });
  // The print button and F10 both arrive through this message.
  OnMessage(WM_PRINT_DOCUMENT, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    StampaFattura();
    return 0;
  });
  OnMessage(fatture_vendita::kDialogAction, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnRiparaIVA();
    return 0;
  });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    // A customer can be searched only in customer order; in invoice order the request is dropped.
    if (m_nChiave != 1) return 0;
    // Kept before the selection, which may overwrite m_pAnagrafica. Choosing the same customer
    // again then leaves the list where it is.
    const int32_t prima = m_pAnagrafica->Numero();
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    const std::string codice = c.GetEditText();
    if (gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), m_pAnagrafica, &n, &c,
                                     &d) == win::IDOK &&
        m_pAnagrafica->Numero() != prima)
      PosizionaSuCliente();
    return 0;
  });
  OnMessage(WM_LIST_ROWCHANGED, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnRigaCambiata();
    return 0;
  });
  // Leaving the number field looks the customer up by number, leaving the code field by code.
  OnEvent(kClienteNumero, win::kEventLostFocus, [this] { OnCampoCliente(false); });
  OnEvent(kClienteCodice, win::kEventLostFocus, [this] { OnCampoCliente(true); });
  resize(1000, 640);
}

// The customer record is allocated in the constructor and belongs to this dialog.
CFattureVendita::~CFattureVendita() { delete m_pAnagrafica; }

// Decides whether the VAT repair is offered in the list's menu: the company name must contain the
// given text, in the same case. If the company parameters cannot be read, it is not offered.
bool CFattureVendita::RiparaIVAOfferta() {
  tag_TabD1 d1;
  if (!gCommonRecord.GetParametriAzienda(&d1)) return false;
  return d1.RagioneSociale().find("Corvalto") != std::string::npos;
}

bool CFattureVendita::OnInitDialog() {
  setWindowTitle(QString::fromUtf8(orv::invoicing::TitoloLista(m_nTipoDocVendita)));
  m_pList->CreateList(1, 0, 0);
  icone_ = fatture_vendita::Icone();
  m_pList->SetImageList(icone_);
  for (int i = 0; i < 13; ++i) {
    const fatture_vendita::Colonna& c = fatture_vendita::kColonne[i];
    // Named columns take their stored width, with the table's value as default; the icon columns
    // use the table directly.
    const int w = c.voce ? orv::invoicing::LarghezzaColonna(c.voce, c.larghezza) : c.larghezza;
    m_pList->InsertColumn(i, c.titolo, LVCFMT_CENTER, w);
    m_pList->SetColumnFormat(i, c.formato);
  }
  if (RiparaIVAOfferta()) {
    m_pList->AddMenuItem(0x800 /* separator */, "", 0);
    m_pList->AddMenuItem(0, "Ripara IVA", fatture_vendita::kDialogAction);
  }
  CheckDlgButton(kOrdineFattura, true);
  CheckDlgButton(kOrdineCliente, false);
  CheckDlgButton(kSelettivo, false);
  // The four kinds start checked so that none is filtered out; "Solo email" is not touched and
  // stays off.
  for (int id : {kBuoni, kNote, kFatAcc, kFatNor}) CheckDlgButton(id, true);
  m_pList->m_pFile = &gPB[PB_FDV];
  m_pList->m_nKeyNumber = 0;
  m_pList->SetBkColor(gColoreLista);
  m_pList->SetTextBkColor(gColoreLista);
  // The name remains closed to typing, while OnCambiaFiltro opens number and code in customer
  // order.
  for (int id : {kClienteNumero, kClienteCodice, kClienteNome}) CZEFInput::FromItem(this, id).SetNoEdit(true);
  // Without the invoicing parameters the dialog closes as cancelled, because the edit dialog is
  // given a pointer to them.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return true;
  }
  // The caller's document goes into the search fields before the first search is posted, as
  // BuildKey takes the starting position from them.
  if (m_bSelezione && m_pRecordSel) {
    tag_FDV sel;
    std::memcpy(sel.bytes, m_pRecordSel, sizeof sel.bytes);
    CZEFInput::FromItem(this, kData).SetEditDate(sel.Data());
    MostraNumero(sel.Numero());
  }
  // -1 matches neither order, so this first call takes the branch that sets key number, fields and
  // "Selettivo".
  m_nChiave = -1;
  OnCambiaFiltro(-1);
  if (m_bSelezione) m_pList->SetSelModeBkColor();
  // Posted after the search of OnCambiaFiltro, so it finds that search already queued ahead of it.
  win::PostMessage(m_pList, WM_LIST_END, 0, 0);
  return true;
}

// The number as the rest of the program writes it, with its series.
void CFattureVendita::MostraNumero(int32_t numero) {
  CZEFInput::FromItem(this, kNumero).SetEditText(TestoNumeroSerie(numero), 8);
}

// A negative result of the conversion becomes 0, the lowest number in the key, so -1 searches from
// the start of the date.
int32_t CFattureVendita::NumeroDigitato() const {
  return std::max(0, NumeroSerieDaTesto(CZEFInput::FromItem(this, kNumero).GetEditText()));
}

int32_t CFattureVendita::ClienteDigitato() const {
  return static_cast<int32_t>(CZEFInput::FromItem(this, kClienteNumero).GetEditValue());
}

// Applies the chosen order and filters: the list's key number, the customer fields, the range,
// then a posted search. The fields change only when the order differs from precedente, while range
// and reload happen on each call.
void CFattureVendita::OnCambiaFiltro(int precedente) {
  const int ordine = IsDlgButtonChecked(kOrdineCliente) ? 1 : 0;
  if (ordine != precedente) {
    const bool perCliente = ordine == 1;
    CZEFInput::FromItem(this, kClienteNumero).SetNoEdit(!perCliente);
    CZEFInput::FromItem(this, kClienteCodice).SetNoEdit(!perCliente);
    // Order and key number coincide: 0 is date and number, 1 is customer, date and number. The
    // ranges below and BuildKey follow these two layouts.
    m_pList->m_nKeyNumber = static_cast<int8_t>(ordine);
    // "Selettivo" limits the list to one customer, which has a meaning only when the key leads
    // with the customer.
    if (!perCliente) CheckDlgButton(kSelettivo, false);
    GetDlgItem(kSelettivo)->setEnabled(perCliente);
  }
  m_nChiave = ordine;
  orv::RecordKey primo, ultimo;
  if (ordine == 0) {
    primo.F64(0).I32(0);
    ultimo.F64(fatture_vendita::kDataMax).I32(INT32_MAX);
  } else {
    const bool selettivo = IsDlgButtonChecked(kSelettivo);
    // With customer 45 and "Selettivo" on, the range is (45, 0, 0) to (45, kDataMax, INT32_MAX).
    // With it off, it runs from customer 0 to INT32_MAX, and the typed customer serves only as
    // starting point.
    primo.I32(selettivo ? ClienteDigitato() : 0).F64(0).I32(0);
    ultimo.I32(selettivo ? ClienteDigitato() : INT32_MAX).F64(fatture_vendita::kDataMax).I32(INT32_MAX);
  }
  std::memcpy(m_pList->m_FirstKey, primo.b, sizeof m_pList->m_FirstKey);
  std::memcpy(m_pList->m_LastKey, ultimo.b, sizeof m_pList->m_LastKey);
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Starting key from the typed fields, in the layout of the order in force: customer 45, a date and
// number 120 give (45, date, 120) in customer order and (date, 120) in invoice order.
void CFattureVendita::BuildKey(unsigned char* keyBuffer) {
  orv::RecordKey k;
  const double data = CZEFInput::FromItem(this, kData).GetEditDate();
  const int32_t numero = NumeroDigitato();
  if (m_nChiave == 0)
    k.F64(data).I32(numero);
  else if (m_nChiave == 1)
    k.I32(ClienteDigitato()).F64(data).I32(numero);
  std::memcpy(keyBuffer, k.b, k.len);
}

// In customer order the invoices of one customer are contiguous, so the first of another ends a
// selective list. Other limits are left to the range keys.
int CFattureVendita::CheckRange(const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  if (m_nChiave == 1 && IsDlgButtonChecked(kSelettivo) && t.Cliente() != ClienteDigitato()) return B_END_OF_FILE;
  return 0;
}

// Returns 1 to leave a record out while reading goes on, unlike CheckRange, which ends it. It also
// sets the e-mail mark, which must come before the "Solo email" test that uses it.
int CFattureVendita::SkipRow(const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  const double dal = CZEFInput::FromItem(this, kDal).GetEditDate();
  const double al = CZEFInput::FromItem(this, kAl).GetEditDate();
  // A date of 0 means that side of the period is open. Both limits are included: a document dated
  // exactly on "Dal" or "Al" passes.
  if (dal != 0 && dal > t.Data()) return 1;
  if (al != 0 && al < t.Data()) return 1;
  if (t.Cliente() != 0) {
    tag_NPC note;
    note.SetNumeroAnagrafica(t.Cliente());
    // The mark needs customer notes with an invoice e-mail address, and a document that is not an
    // accompanying invoice.
    if (gCommonRecord.CheckRecordNoteAnagrafica(&note) &&
        !IsNullField(note.EmailFatturePtr(), note.kEmailFattureWidth) && !(t.Flags() & FDV_FLAG_ACCOMPAGNATORIA)) {
      t.SetFlags(t.Flags() | FDV_FLAG_EMAIL);
      // The list caches the row as read: the flag lives only there.
      std::memcpy(const_cast<unsigned char*>(record), t.bytes, sizeof t.bytes);
    }
  }
  // Indexed by the document kind, in the order of TipoDaFlags; a change there must be repeated
  // here and in the first four icons.
  const int casella[4] = {kFatNor, kFatAcc, kBuoni, kNote};
  if (!IsDlgButtonChecked(casella[orv::invoicing::TipoDaFlags(t.Flags())])) return 1;
  if (IsDlgButtonChecked(kSoloEmail) && !(t.Flags() & FDV_FLAG_EMAIL)) return 1;
  return 0;
}

// Fills the cells of one document. It runs on the record that SkipRow may have marked for e-mail,
// so the flag tested for column 3 can differ from the stored one.
void CFattureVendita::FormatRow(int row, const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  tag_RecAna cli;
  const bool conCliente = t.Cliente() != 0 && gCommonRecord.GetRecordAnagrafica(&cli, 0, t.Cliente());
  const int tipo = orv::invoicing::TipoDaFlags(t.Flags());
  const int n = m_pList->InsertItemWithImage(row, "", fatture_vendita::kIcoFattura + tipo);
  QTableWidget& list = m_pList->List();
  // The text is set first so that the cell has an item: QTableWidget returns null for a cell
  // without one, and the icon would be lost.
  auto icona = [&](int col, int ico) {
    m_pList->SetItemText(n, col, "");
    if (auto* it = list.item(n, col)) it->setIcon(icone_.value(ico));
  };
  icona(1, t.DataStampa() != 0 ? fatture_vendita::kIcoStampata : fatture_vendita::kIcoNonStampata);
  icona(2, (t.Flags() & FDV_FLAG_CONTABILIZZATA) ? fatture_vendita::kIcoContabilizzata
                                                 : fatture_vendita::kIcoNonContabilizzata);
  // Documents not meant for e-mail get no icon here, which keeps them apart from those still to be
  // sent.
  if (t.Flags() & FDV_FLAG_EMAIL)
    icona(3, t.DataEmail() != 0 ? fatture_vendita::kIcoInviata : fatture_vendita::kIcoDaInviare);
  m_pList->SetItemText(n, 4, gUtil.Format10D(t.Data()));
  m_pList->SetItemText(n, 5, orv::invoicing::NumeroConSerie(t.Numero()));
  m_pList->SetItemText(n, 6, FormatStr("%ld", static_cast<long>(cli.Numero())));
  m_pList->SetItemText(n, 7, FormatStr("%-.*s", 15, cli.CodicePtr()));
  m_pList->SetItemText(n, 8, FormatStr("%-.*s", 40, cli.RagioneSocialePtr()));
  m_pList->SetItemText(n, 9, fatture_vendita::Importo(t.Totale()));
  // Without its customer's flags (the engine said why) no figure is shown.
  int32_t flags = conCliente ? cli.Flags() : 0;
  // The flags of the customer just read are reused; only when that read failed, or there is no
  // customer, is LeggiFlagsCliente tried.
  const bool conFlags = conCliente || orv::scadenze::LeggiFlagsCliente(t, &flags);
  const double daPagare = conFlags ? orv::scadenze::AncoraDovuto(t, flags) : 0;
  // Nothing due shows as an empty cell, so open invoices stand out; an amount that could not be
  // worked out looks the same.
  m_pList->SetItemText(n, 10, daPagare != 0 ? fatture_vendita::Importo(daPagare) : "");
  m_pList->SetItemText(n, 11, fatture_vendita::Importo(t.Imponibile()));
  m_pList->SetItemText(n, 12, fatture_vendita::Importo(t.IVA()));
}

// Writes date and number of a record into the fields from which BuildKey takes its key, so a later
// search starts from that record.
void CFattureVendita::SetSearchFields(const unsigned char* record) {
  tag_FDV t;
  std::memcpy(t.bytes, record, sizeof t.bytes);
  CZEFInput::FromItem(this, kData).SetEditDate(t.Data());
  MostraNumero(t.Numero());
}

void CFattureVendita::MostraTotali(const tag_FDV* t) {
  CZEFInput::FromItem(this, kImponibile).SetEditValue(t->Imponibile());
  CZEFInput::FromItem(this, kIVA).SetEditValue(t->IVA());
  CZEFInput::FromItem(this, kTotale).SetEditValue(t->Totale());
}

// Brings the search fields, customer and totals in line with the current row. The next reload
// therefore starts from the document last selected.
void CFattureVendita::OnRigaCambiata() {
  if (m_pList->GetCurRow() < 0) return;
  tag_FDV t;
  std::memcpy(t.bytes, m_pList->GetRowRecord(-1), sizeof t.bytes);
  SetSearchFields(t.bytes);
  // If there is no customer or the read fails, the customer fields are not refreshed, but the
  // totals still are.
  if (t.Cliente() != 0 && gCommonRecord.GetRecordAnagrafica(m_pAnagrafica, 0, t.Cliente())) {
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    CCommonMaschere().ShowAnagraficaRecord(m_pAnagrafica, &n, &c, &d);
  }
  MostraTotali(&t);
}

// Looks up the customer when one of the two fields is left, and moves the list to that customer if
// found. If not found, all three customer fields are emptied. It acts only in customer order.
void CFattureVendita::OnCampoCliente(bool codice) {
  if (m_nChiave != 1) return;
  CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
            d = CZEFInput::FromItem(this, kClienteNome);
  const std::string cod = c.GetEditText();
  // One of the two search values is left out, 0 for the number or null for the code, so the lookup
  // uses the field just left.
  const int trovato = codice ? CCommonMaschere().ShowAnagrafica(0, cod.c_str(), &n, &c, &d, m_pAnagrafica)
                             : CCommonMaschere().ShowAnagrafica(static_cast<int32_t>(n.GetEditValue()), nullptr, &n, &c,
                                                                &d, m_pAnagrafica);
  if (trovato) {
    PosizionaSuCliente();
  } else {
    n.SetEditText("", 6);
    c.SetEditText("", 15);
    d.SetEditText("", 40);
  }
}

// Moves the list to a document of the customer in m_pAnagrafica, which must be loaded before the
// call. The search starts from the typed date and number.
void CFattureVendita::PosizionaSuCliente() {
  if (m_nChiave != 1) return;
  orv::RecordKey k;
  k.I32(m_pAnagrafica->Numero()).F64(CZEFInput::FromItem(this, kData).GetEditDate()).I32(NumeroDigitato());
  tag_FDV t;
  // The record found may belong to another customer, so it is checked before it replaces the
  // current row's record and key.
  if (UltimaTestataAnagrafica(PB_FDV, k.b, &t, "FDV (Cliente)") == 0 && t.Cliente() == m_pAnagrafica->Numero()) {
    SetSearchFields(t.bytes);
    m_pList->SetRowRecord(t.bytes, -1);
    m_pList->SetRowKey(k.b, -1);
  }
  // The order stays the same, but a selective range holds the customer number and must be rebuilt.
  OnCambiaFiltro(m_nChiave);
}

// Opens the edit for a new document or for the row's. A new one takes the kind of this list; an
// existing one takes the kind from its flags, since a list can show several kinds.
int CFattureVendita::RunEditDialog(int mode, unsigned char* record) {
  tag_FDV t;
  int tipo = m_nTipoDocVendita;
  if (mode != EDIT_INSERIMENTO) {
    tag_FDV riga;
    std::memcpy(riga.bytes, record, sizeof riga.bytes);
    // Only date and number go to the dialog, so the row's cached values, with the e-mail mark set
    // by SkipRow, are not passed as if stored.
    t.SetData(riga.Data());
    t.SetNumero(riga.Numero());
    tipo = orv::invoicing::TipoDaFlags(riga.Flags());
  }
  CEditFatturaDiVendita dlg(this);
  dlg.m_nModo = mode;
  dlg.m_pRecord = &t;
  dlg.m_pParametriFatturazione = &m_ParametriFatturazione;
  dlg.m_pListaFatture = this;
  dlg.m_nTipoDocVendita = tipo;
  const int esito = dlg.DoModal();
  // The record is copied back whatever the result, so after a cancel too the caller's buffer holds
  // what the dialog left in t.
  std::memcpy(record, t.bytes, sizeof t.bytes);
  return esito;
}

bool CFattureVendita::ChooseSelected() {
  SalvaLarghezzeColonne();
  // The caller's buffer must hold tag_FDV::kSize bytes. With no current row it is left as it was,
  // although the dialog still closes with OK.
  if (m_pList->GetCurRow() >= 0 && m_pRecordSel) std::memcpy(m_pRecordSel, m_pList->GetRowRecord(-1), tag_FDV::kSize);
  EndDialog(win::IDOK);
  return true;
}

// The customer's name is not among these fields because it cannot be typed.
bool CFattureVendita::IsSearchField(const QWidget* w) const {
  const int id = GetDlgCtrlID(w);
  return id == kData || id == kNumero || id == kClienteNumero || id == kClienteCodice || id == kDal || id == kAl;
}

bool CFattureVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int id = GetDlgCtrlID(target);
    // F1 searches only from the customer's number or code; F10 prints from any control. Both are
    // posted, so the key is finished before a dialog opens.
    if (event->key() == Qt::Key_F1 && (id == kClienteNumero || id == kClienteCodice)) {
      PostMessage(WM_FIELD_SEARCH);
      return true;
    }
    if (event->key() == Qt::Key_F10) {
      PostMessage(WM_PRINT_DOCUMENT);
      return true;
    }
  }
  return CRecordListDlg::PreTranslateMessage(target, event);
}

// OK returns the row when a caller is choosing a document, otherwise it opens the row for editing.
void CFattureVendita::OnOK() {
  if (m_bSelezione) {
    ChooseSelected();
    return;
  }
  OnEditRequest(WM_LIST_MODIFY, 1);
}

void CFattureVendita::OnCancel() {
  SalvaLarghezzeColonne();
  EndDialog(win::IDCANCEL);
}

void CFattureVendita::SalvaLarghezzeColonne() {
  // Starts at 4 because the icon columns have no setting name.
  for (int i = 4; i < 13; ++i)
    orv::invoicing::SalvaLarghezzaColonna(fatture_vendita::kColonne[i].voce, m_pList->List().columnWidth(i));
}

// Prints the current document and then stamps it as printed. The invoice is read again by date and
// number, because the row may be older than the file; if it cannot be read, nothing is printed.
void CFattureVendita::StampaFattura() {
  if (m_pList->GetCurRow() < 0) {
    ShowWarning("Selezionare un documento");
    return;
  }
  tag_FDV riga;
  std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), sizeof riga.bytes);
  tag_FDV t;
  if (!gCommonRecord.GetRecordFatturaDiVendita(&t, riga.Data(), riga.Numero())) return;
  // The e-mail mark comes from SkipRow and may be absent from the record just read, so it is
  // carried over from the row.
  if (riga.Flags() & FDV_FLAG_EMAIL) t.SetFlags(t.Flags() | FDV_FLAG_EMAIL);
  // A copy from before the print, so that the transport data can be compared with what t holds
  // afterwards.
  const tag_FDV letta = t;
  int esito;
  tag_FDV stampata;
  if (t.Flags() & FDV_FLAG_ACCOMPAGNATORIA) {
    CStampaFatturaAccompagnatoria dlg(this);
    dlg.m_Testata = t;
    // This dialog gets t itself and can change it, while the other one works on its own header,
    // whose e-mail and print dates are copied back below.
    dlg.m_pRecordChiamante = &t;
    esito = dlg.DoModal();
    stampata = dlg.CopiaStampata();
  } else {
    CStampaFattureDiVendita dlg(this);
    dlg.m_Testata = t;
    esito = dlg.DoModal();
    t.SetDataEmail(dlg.m_Testata.DataEmail());
    t.SetDataStampa(dlg.m_Testata.DataStampa());
    stampata = dlg.CopiaStampata();
  }
  if (esito == win::IDOK) {
    // Only what the print owns, on the invoice printed as stored now: a
    // posting or a payment of another workstation meanwhile stays.
    TimbroStampa timbro;
    timbro.dataStampa = gUtil.NowHHMM();
    timbro.trasporto = TrasportoMemorizzato(letta.Trasporto(), t.Trasporto());
    timbro.flagsAggiunti = t.Flags() & FDV_FLAG_EMAIL;
    TimbraStampa(&stampata, timbro);
  }
  // Posted after a cancelled print as well, so the list is read again in both cases.
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}

// Runs only after an explicit yes. The notices gathered during the repair are shown together at
// the end, then the list is reloaded to show the amounts now stored.
void CFattureVendita::OnRiparaIVA() {
  if (AskConfirmOperation() != win::IDYES) return;
  DestinoAvvisi avvisi;
  orv::invoicing::RiparaIVA(avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  win::PostMessage(m_pList, WM_INPUT_SEARCH, 0, 0);
}
