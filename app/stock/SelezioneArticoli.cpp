// The article selection block of the warehouse reports.
#include "SelezioneArticoli.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QCheckBox>

#include "CampiGriglia.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Dialog.h"
#include "MessageBox.h"
#include "RecordsMagazzino.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {

// Builds the article selection controls inside a host dialog and turns what is entered into a
// tag_SelArt. The constructor places the controls from a given grid row on and wires them: edits
// and order buttons call m_OnChange, while leaving a category or customer field first looks the
// record up. Leggi reads the controls when asked, except for the customer, which comes from
// m_Cliente. That record passes through ControllaCliente, which keeps the last accepted one in
// m_ClienteSalvato to fall back on. Inizializza must be called to tick the starting order.
QPushButton* Cerca(win::CDialog* dlg, QGridLayout* g, int row, int col, int id, const char* tooltip) {
  QPushButton* b = orv::ui::BottoneCerca(dlg, id, tooltip);
  g->addWidget(b, row, col);
  return b;
}

}  // namespace

// The handlers registered here stay with dlg and hold this, so the block must live as long as the
// dialog can still deliver events. onChange may be empty, which is why it is tested before each
// call.
CSelezioneArticoli::CSelezioneArticoli(win::CDialog* dlg, QGridLayout* g, int r, Opzioni o,
                                       std::function<void()> onChange)
    : m_pDlg(dlg), m_Opzioni(o), m_OnChange(std::move(onChange)) {
  orv::ui::Campo(dlg, g, r, 0, kDaCategoria, "Da Categoria", "Integer", 4);
  orv::ui::Campo(dlg, g, r, 2, kDesDaCategoria, "", "Alpha", 20).SetNoEdit(true);
  Cerca(dlg, g, r, 4, kCercaDaCategoria, "Cerca categoria");
  orv::ui::Campo(dlg, g, r + 1, 0, kACategoria, "A Categoria", "Integer", 4);
  orv::ui::Campo(dlg, g, r + 1, 2, kDesACategoria, "", "Alpha", 20).SetNoEdit(true);
  Cerca(dlg, g, r + 1, 4, kCercaACategoria, "Cerca categoria");
  orv::ui::Campo(dlg, g, r + 2, 0, kDaNumero, "Da Numero", "Integer", 7);
  orv::ui::Campo(dlg, g, r + 2, 2, kANumero, "A Numero", "Integer", 7);
  orv::ui::Campo(dlg, g, r + 3, 0, kDaCodice, "Da Codice", "Alpha", 20);
  orv::ui::Campo(dlg, g, r + 3, 2, kACodice, "A Codice", "Alpha", 20);
  orv::ui::Campo(dlg, g, r + 4, 0, kDaBarCode, "Da BarCode", "Alpha", 13);
  orv::ui::Campo(dlg, g, r + 4, 2, kABarCode, "A BarCode", "Alpha", 13);
  orv::ui::Campo(dlg, g, r + 5, 0, kDaDescrizione, "Da Descrizione", "Alpha", 40);
  orv::ui::Campo(dlg, g, r + 5, 2, kADescrizione, "A Descrizione", "Alpha", 40);
  // The ranges fill rows r to r + 5, and the optional rows push the rest down. With r = 0,
  // customer and date take rows 6 and 7 and the order buttons row 8; with neither option the
  // buttons are in row 6.
  int riga = r + 6;
  if (o.cliente) {
    orv::ui::Campo(dlg, g, riga, 0, kNumCliente, "Cliente", "Integer", 7);
    orv::ui::Campo(dlg, g, riga, 2, kCodCliente, "", "Alpha uppercase", 15);
    orv::ui::Campo(dlg, g, riga, 3, kDesCliente, "", "Alpha", 40).SetNoEdit(true);
    Cerca(dlg, g, riga, 5, kCercaCliente, "Cerca anagrafica");
    ++riga;
  }
  if (o.data) {
    orv::ui::Campo(dlg, g, riga, 0, kData, "In data", "Date DD MM YYYY", 10);
    ++riga;
  }
  // Kept out of the button group: grouping by category combines with whichever of the four orders
  // is chosen.
  auto* per = new QCheckBox(QStringLiteral("&Per Categoria"), dlg);
  dlg->SetDlgItem(kPerCategoria, per);
  g->addWidget(per, riga, 0);
  int col = 1;
  // The group makes the four orders exclusive among themselves, apart from other radio buttons the
  // dialog may have.
  auto* ordine = new QButtonGroup(dlg);
  for (auto [id, text] :
       {std::pair{kNumero, "&Numero"}, {kCodice, "&Codice"}, {kBarcode, "&Barcode"}, {kDescrizione, "&Descrizione"}}) {
    auto* b = new QRadioButton(QString::fromUtf8(text), dlg);
    dlg->SetDlgItem(id, b);
    ordine->addButton(b);
    g->addWidget(b, riga, col++);
    dlg->OnCommandId(id, [this] {
      if (m_OnChange) m_OnChange();
    });
  }
  dlg->OnCommandId(kPerCategoria, [this] {
    if (m_OnChange) m_OnChange();
  });
  // The customer fields are not in this list; they report through their own handlers, after the
  // lookup.
  for (int id : {kDaCategoria, kACategoria, kDaNumero, kANumero, kDaCodice, kACodice, kDaBarCode, kABarCode,
                 kDaDescrizione, kADescrizione})
    dlg->OnEvent(id, win::kEventChange, [this] {
      if (m_OnChange) m_OnChange();
    });
  if (o.data)
    dlg->OnEvent(kData, win::kEventChange, [this] {
      if (m_OnChange) m_OnChange();
    });
  dlg->OnEvent(kDaCategoria, win::kEventLostFocus, [this] { MostraCategoria(true); });
  dlg->OnEvent(kACategoria, win::kEventLostFocus, [this] { MostraCategoria(false); });
  dlg->OnCommandId(kCercaDaCategoria, [this] { CercaCategoria(true); });
  dlg->OnCommandId(kCercaACategoria, [this] { CercaCategoria(false); });
  if (o.cliente) {
    dlg->OnCommandId(kCercaCliente, [this] { CercaCliente(); });
    dlg->OnEvent(kNumCliente, win::kEventLostFocus, [this] {
      CZEFInput n = orv::ui::F(m_pDlg, kNumCliente), c = orv::ui::F(m_pDlg, kCodCliente),
                d = orv::ui::F(m_pDlg, kDesCliente);
      // A successful lookup still has to pass the customer check. The change is reported whether
      // or not a record was found.
      if (CCommonMaschere().ShowAnagraficaNumero(m_Cliente.Numero(), &n, &c, &d, &m_Cliente)) ControllaCliente();
      if (m_OnChange) m_OnChange();
    });
    dlg->OnEvent(kCodCliente, win::kEventLostFocus, [this] {
      CZEFInput n = orv::ui::F(m_pDlg, kNumCliente), c = orv::ui::F(m_pDlg, kCodCliente),
                d = orv::ui::F(m_pDlg, kDesCliente);
      if (CCommonMaschere().ShowAnagraficaCodice(m_Cliente.CodicePtr(), &n, &c, &d, &m_Cliente)) ControllaCliente();
      if (m_OnChange) m_OnChange();
    });
  }
}

// Number is the starting order, in line with Leggi, which also gives 0 when none of the other
// three is chosen.
void CSelezioneArticoli::Inizializza() { m_pDlg->CheckDlgButton(kNumero, true); }

// The record is cleared first, so the customer and date of a block built without those options
// stay blank.
void CSelezioneArticoli::Leggi(tag_SelArt* s) const {
  s->Clear();
  s->SetDaNumero(static_cast<int32_t>(orv::ui::F(m_pDlg, kDaNumero).GetEditValue()));
  s->SetANumero(static_cast<int32_t>(orv::ui::F(m_pDlg, kANumero).GetEditValue()));
  s->SetDaCategoria(static_cast<int16_t>(orv::ui::F(m_pDlg, kDaCategoria).GetEditValue()));
  s->SetDesDaCategoria(orv::ui::F(m_pDlg, kDesDaCategoria).GetEditText());
  s->SetACategoria(static_cast<int16_t>(orv::ui::F(m_pDlg, kACategoria).GetEditValue()));
  s->SetDesACategoria(orv::ui::F(m_pDlg, kDesACategoria).GetEditText());
  s->SetDaCodice(orv::ui::F(m_pDlg, kDaCodice).GetEditText());
  s->SetACodice(orv::ui::F(m_pDlg, kACodice).GetEditText());
  s->SetDaBarCode(orv::ui::F(m_pDlg, kDaBarCode).GetEditText());
  s->SetABarCode(orv::ui::F(m_pDlg, kABarCode).GetEditText());
  s->SetDaDescrizione(orv::ui::F(m_pDlg, kDaDescrizione).GetEditText());
  s->SetADescrizione(orv::ui::F(m_pDlg, kADescrizione).GetEditText());
  s->SetPerCategoria(m_pDlg->IsDlgButtonChecked(kPerCategoria) ? 1 : 0);
  // The order is coded 0 for number, 1 for code, 2 for barcode and 3 for description.
  s->SetOrdinamento(m_pDlg->IsDlgButtonChecked(kCodice)        ? 1
                    : m_pDlg->IsDlgButtonChecked(kBarcode)     ? 2
                    : m_pDlg->IsDlgButtonChecked(kDescrizione) ? 3
                                                               : 0);
  // Taken from the record and not from the field: a number still being typed, before the field is
  // left, does not count yet.
  if (m_Opzioni.cliente) s->SetCliente(m_Cliente.Numero());
  if (m_Opzioni.data) s->SetData(orv::ui::F(m_pDlg, kData).GetEditDate());
}

// The description fields that accept no typing are left out, so a caller going through the list
// does not touch them.
std::vector<int> CSelezioneArticoli::Items() const {
  std::vector<int> ids = {kDaCategoria,   kCercaDaCategoria, kACategoria,   kCercaACategoria, kDaNumero,
                          kANumero,       kDaCodice,         kACodice,      kDaBarCode,       kABarCode,
                          kDaDescrizione, kADescrizione,     kPerCategoria, kNumero,          kCodice,
                          kBarcode,       kDescrizione};
  if (m_Opzioni.cliente) ids.insert(ids.end(), {kNumCliente, kCodCliente, kCercaCliente});
  if (m_Opzioni.data) ids.push_back(kData);
  return ids;
}

// Returns true when the key opened a search, so the caller can tell whether it was used up. Fields
// without a search of their own give false.
bool CSelezioneArticoli::TastoF1(QWidget* target) {
  int id = m_pDlg->GetDlgCtrlID(target);
  // The focus may be on a widget inside the input control that has no id itself, so its parent is
  // asked next.
  if (id < 0 && target) id = m_pDlg->GetDlgCtrlID(target->parentWidget());
  // This button stands for the state of the whole block: while it is disabled, F1 opens nothing.
  if (!m_pDlg->GetDlgItem(kCercaDaCategoria)->isEnabled()) return false;
  if (id == kDaCategoria || id == kACategoria) {
    CercaCategoria(id == kDaCategoria);
    return true;
  }
  if (m_Opzioni.cliente && (id == kNumCliente || id == kCodCliente)) {
    CercaCliente();
    return true;
  }
  return false;
}

// The record itself is not kept; number and description go straight into the pair of fields that
// da selects. The change is reported even if nothing was chosen.
void CSelezioneArticoli::CercaCategoria(bool da) {
  tag_CTG ctg;
  CZEFInput n = orv::ui::F(m_pDlg, da ? kDaCategoria : kACategoria),
            d = orv::ui::F(m_pDlg, da ? kDesDaCategoria : kDesACategoria);
  gCommonTabelle.SelectCategoria(&ctg, &n, &d);
  if (m_OnChange) m_OnChange();
}

// The counterpart of CercaCategoria for a number typed by hand, run when the field loses focus.
void CSelezioneArticoli::MostraCategoria(bool da) {
  tag_CTG ctg;
  CZEFInput n = orv::ui::F(m_pDlg, da ? kDaCategoria : kACategoria),
            d = orv::ui::F(m_pDlg, da ? kDesDaCategoria : kDesACategoria);
  CCommonMaschere().ShowCategoria(&n, &d, &ctg);
  if (m_OnChange) m_OnChange();
}

void CSelezioneArticoli::CercaCliente() {
  CZEFInput n = orv::ui::F(m_pDlg, kNumCliente), c = orv::ui::F(m_pDlg, kCodCliente),
            d = orv::ui::F(m_pDlg, kDesCliente);
  const std::string codice = c.GetEditText();
  // Both the number and the code now in the fields are given as the starting point. The customer
  // check runs when a record was chosen.
  if (gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Cliente, &n, &c, &d))
    ControllaCliente();
  if (m_OnChange) m_OnChange();
}

// Number 0 means no customer and is accepted. A record of another type is refused: if 12 was
// accepted and 40 is not a customer, the message appears, m_Cliente goes back to 12 and the fields
// show 12 again.
void CSelezioneArticoli::ControllaCliente() {
  if (m_Cliente.Numero() != 0 && m_Cliente.Tipo() != ANA_CLIENTE) {
    win::AfxMessageBox("Selezionare un Cliente", win::MB_OK | win::MB_ICONEXCLAMATION);
    // Restored before the fields are rewritten, so that the screen and the number Leggi will
    // return agree.
    m_Cliente = m_ClienteSalvato;
    CZEFInput n = orv::ui::F(m_pDlg, kNumCliente), c = orv::ui::F(m_pDlg, kCodCliente),
              d = orv::ui::F(m_pDlg, kDesCliente);
    CCommonMaschere().ShowAnagraficaRecord(&m_Cliente, &n, &c, &d);
    if (n.Control()) n.Control()->setFocus();
    return;
  }
  // The accepted record, even an empty one, becomes the one to return to after the next refusal.
  m_ClienteSalvato = m_Cliente;
}
