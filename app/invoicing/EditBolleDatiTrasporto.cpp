// The transport-data page.
#include "EditBolleDatiTrasporto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <cstring>

#include "CampiGriglia.h"
#include "Cp1252.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {
// Builds the transport page and moves its values between the controls and the owner's header. The
// page knows the header only through two callbacks, which LegaTestata binds: showing reads the
// block through one, and storing reads it, replaces the fields and writes it back through the
// other. Both do nothing while unbound, so binding comes first. Changes in the fields pass through
// OnModificaDati to the owner's handler.
const char* const kTrasporti[3] = {"Destinatario", "Mittente", "Vettore"};
}  // namespace

CEditBolleDatiTrasporto::CEditBolleDatiTrasporto(QWidget* parent) : win::CDialog(parent) {
  // Plain widget flags replace the dialog's window flags, so the page can sit inside its owner
  // instead of opening as a window.
  setWindowFlags(Qt::Widget);
  auto* grid = new QGridLayout(this);
  orv::ui::CRighe righe(this, grid);
  righe.AlCambio([this] { OnModificaDati(); });
  righe.Riga("Numero Colli").Campo(kColli, "Integer", 6);
  righe.Riga("Peso Lordo").Campo(kPesoLordo, "Integer", 8);
  righe.Riga("Peso Netto").Campo(kPesoNetto, "Integer", 8);
  righe.Riga("Volume MC").Campo(kVolume, "Real 4", 10);
  righe.Vai(0, 2).Etichetta("Aspetto").Campo(kAspetto, "Alpha", 20);
  grid->addWidget(new QLabel("Trasporto", this), 1, 2);
  trasporto_ = new QComboBox(this);
  SetDlgItem(kTrasporto, trasporto_);
  grid->addWidget(trasporto_, 1, 3);
  auto* inizio = new QGroupBox("Inizio Trasporto", this);
  auto* inizioGrid = new QGridLayout(inizio);
  inizioGrid->addWidget(new QLabel("Data", inizio), 0, 0);
  inizioGrid->addWidget(CZEFInput::CreateTyped(this, kData, "Date DD MM YYYY", 10).Control(), 0, 1);
  inizioGrid->addWidget(new QLabel("Ora", inizio), 0, 2);
  inizioGrid->addWidget(CZEFInput::CreateTyped(this, kOra, "Time HH MM", 5).Control(), 0, 3);
  // Date and time are created directly and not through righe, so their change events are connected
  // here; the carrier fields below need the same.
  OnEvent(kData, win::kEventChange, [this] { OnModificaDati(); });
  OnEvent(kOra, win::kEventChange, [this] { OnModificaDati(); });
  grid->addWidget(inizio, 2, 2, 2, 2);
  const struct {
    const char* title;
    const int* ids;
  } vettori[2] = {{"Vettore 1", kVettore1}, {"Vettore 2", kVettore2}};
  for (int v = 0; v < 2; ++v) {
    auto* box = new QGroupBox(vettori[v].title, this);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
      layout->addWidget(CZEFInput::CreateTyped(this, vettori[v].ids[i], "Alpha", 40).Control());
      OnEvent(vettori[v].ids[i], win::kEventChange, [this] { OnModificaDati(); });
    }
    // Each box spans two grid columns: v = 0 starts at column 0 and v = 1 at column 2, side by
    // side in row 4.
    grid->addWidget(box, 4, v * 2, 1, 2);
  }
}

bool CEditBolleDatiTrasporto::OnInitDialog() {
  {
    QSignalBlocker block(trasporto_);
    for (const char* t : kTrasporti) trasporto_->addItem(t);
    trasporto_->setCurrentIndex(0);
  }
  // Connected only after the list is filled and preset, so that setup is not reported as a change
  // by the user.
  connect(trasporto_, &QComboBox::currentIndexChanged, this, [this] { OnModificaDati(); });
  // This is the starting text for a new document; ShowDatiTrasporto replaces it with the header's
  // value.
  CZEFInput::FromItem(this, kAspetto).SetEditText("Visibile", 20);
  return true;
}

void CEditBolleDatiTrasporto::ShowDatiTrasporto() {
  if (!m_LeggiTrasporto) return;
  const tag_DatiTrasporto t = m_LeggiTrasporto();
  CZEFInput::FromItem(this, kColli).SetEditValueLong(t.Colli());
  CZEFInput::FromItem(this, kPesoLordo).SetEditValueLong(t.PesoLordo());
  CZEFInput::FromItem(this, kPesoNetto).SetEditValueLong(t.PesoNetto());
  CZEFInput::FromItem(this, kVolume).SetEditValue(t.Volume());
  CZEFInput::FromItem(this, kAspetto).SetEditText((t.Aspetto()), 20);
  const QString trasporto = win::Cp1252ToQString(t.TrasportoACura());
  // The header holds the text, not an index, so it must match an entry exactly. A text not in the
  // list gives -1 and leaves the selection as it was.
  const int index = trasporto_->findText(trasporto, Qt::MatchExactly);
  if (index >= 0) {
    // Signals are blocked because showing stored data must not reach OnModificaDati as an edit.
    QSignalBlocker block(trasporto_);
    trasporto_->setCurrentIndex(index);
  }
  const double inizio = t.InizioTrasporto();
  // Start date and time share one double. If MakeDate gives 45000 for 45000.75, the time field
  // receives the remaining 0.75, and StoreDatiTrasporto adds the two back to 45000.75.
  const double data = gUtil.MakeDate(inizio);
  CZEFInput::FromItem(this, kData).SetEditDate(data);
  CZEFInput::FromItem(this, kOra).SetEditTime(inizio - data);
  for (int i = 0; i < 3; ++i) {
    CZEFInput::FromItem(this, kVettore1[i]).SetEditText((t.Vettore1(i)), 40);
    CZEFInput::FromItem(this, kVettore2[i]).SetEditText((t.Vettore2(i)), 40);
  }
}

void CEditBolleDatiTrasporto::StoreDatiTrasporto() {
  if (!m_LeggiTrasporto || !m_ScriviTrasporto) return;
  // Starting from the header's current block, not an empty one, preserves whatever in it has no
  // control on this page.
  tag_DatiTrasporto t = m_LeggiTrasporto();
  t.SetColli(static_cast<int32_t>(CZEFInput::FromItem(this, kColli).GetEditValue()));
  t.SetPesoLordo(static_cast<int32_t>(CZEFInput::FromItem(this, kPesoLordo).GetEditValue()));
  t.SetPesoNetto(static_cast<int32_t>(CZEFInput::FromItem(this, kPesoNetto).GetEditValue()));
  t.SetVolume(CZEFInput::FromItem(this, kVolume).GetEditValue());
  t.SetAspetto((CZEFInput::FromItem(this, kAspetto).GetEditText()));
  // Converted to code page 1252, the reverse of the conversion made when showing, so the text
  // finds its entry again.
  t.SetTrasportoACura(win::QStringToCp1252(trasporto_->currentText()));
  t.SetInizioTrasporto(CZEFInput::FromItem(this, kData).GetEditDate() + CZEFInput::FromItem(this, kOra).GetEditTime());
  for (int i = 0; i < 3; ++i) {
    t.SetVettore1(i, (CZEFInput::FromItem(this, kVettore1[i]).GetEditText()));
    t.SetVettore2(i, (CZEFInput::FromItem(this, kVettore2[i]).GetEditText()));
  }
  m_ScriviTrasporto(t);
}

void CEditBolleDatiTrasporto::OnModificaDati() {
  // The owner must set m_nTipoDatiFatt to one of these two kinds and supply the handler; otherwise
  // the change is dropped silently.
  if ((m_nTipoDatiFatt == DATIFATT_BDV || m_nTipoDatiFatt == DATIFATT_FDV) && m_OnModificaTestata)
    m_OnModificaTestata();
}

bool CEditBolleDatiTrasporto::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) {
    // The search starts at the parent, so the page can't match itself, and stops at the nearest
    // enclosing dialog even if that has no such field.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
      if (auto* owner = qobject_cast<win::CDialog*>(w)) {
        if (QWidget* field = owner->GetDlgItem(kNumeroCliente)) field->setFocus();
        break;
      }
    }
    // Escape is consumed whether or not the focus moved, so the base class never handles it for
    // this page.
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
