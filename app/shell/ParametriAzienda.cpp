// The company parameters dialog.
#include "ParametriAzienda.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <algorithm>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <cstring>

#include "CampiGriglia.h"
#include "DataServices.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

namespace {
// Each row ties a check box to one bit of one of the two option words. The constructor,
// OnInitDialog and RileggiCampi all walk this table, so a row added here is built, shown and
// gathered without further code. The id is the key under which the box is found again, so it must
// be unique in the dialog.
struct Option {
  int id;
  const char* label;
  bool menu;  // a flag of Opzioni1 (the "Menu" group), else of Opzioni2
  int32_t bit;
};
const Option kOptions[] = {
    {1000, "Fattura accompagnatoria", true, D1_OPZ1_FATTURA_ACCOMPAGNATORIA},
    {1013, "Gestione Produzioni", true, D1_OPZ1_PRODUZIONI},
    {1016, "Stampante Kimball K 1300", true, D1_OPZ1_STAMPANTE_K1300},
    {1018, "Gestione CONAI", true, D1_OPZ1_CONAI},
    {1017, "Buoni di consegna", true, D1_OPZ1_BUONI_CONSEGNA},
    {1117, "Gestione collegamento articoli / fornitori", true, D1_OPZ1_ARTICOLI_FORNITORI},
    {1022, "NO codice in distinta base e varie", false, D1_OPZ2_NO_CODICE_DIBA},
    {1026, "Visualizzazione  dettagli minima (stretta)", false, D1_OPZ2_DETTAGLI_MINIMI},
    {1031, "La procedura lavora in EURO", false, D1_OPZ2_EURO},
    {1074, "Scadenza degli ordini in settimane", false, D1_OPZ2_SCADENZE_SETTIMANE},
    {1145, "Non visualizza data e num. in bolle acq.", false, D1_OPZ2_NO_DATA_BOLLE_ACQ},
};
// The row's position is also the index into edits_, spins_ and m_nDecimali, so the order here must
// match the one used there. The member pointers let one loop read and write all four values.
struct Decimals {
  int edit, spin;
  int16_t (tag_TabD1::*get)() const;
  void (tag_TabD1::*set)(int16_t);
  const char* label;
};
const Decimals kDecimals[4] = {
    {1760, 1772, &tag_TabD1::DecimaliPrezziAcq, &tag_TabD1::SetDecimaliPrezziAcq, "Decimali nei Prezzi (Acquisti)"},
    {1773, 1775, &tag_TabD1::DecimaliTotaliAcq, &tag_TabD1::SetDecimaliTotaliAcq, "Decimali nei Totali (Acquisti)"},
    {1777, 1779, &tag_TabD1::DecimaliPrezziVen, &tag_TabD1::SetDecimaliPrezziVen, "Decimali nei Prezzi (Vendite)"},
    {1770, 1782, &tag_TabD1::DecimaliTotaliVen, &tag_TabD1::SetDecimaliTotaliVen, "Decimali nei Totali (Vendite)"},
};
// The row's position is the index into shown_. Id 1087 is singled out wherever the steps are
// built, loaded or gathered, because its value is fixed.
struct Step {
  int id;
  double (tag_TabD1::*get)() const;
  void (tag_TabD1::*set)(double);
  const char* label;
};
const Step kSteps[5] = {
    {1044, &tag_TabD1::ArrotondamentoPrezziAcq, &tag_TabD1::SetArrotondamentoPrezziAcq,
     "Arrotondamento nei Prezzi (Acquisti)"},
    {1051, &tag_TabD1::ArrotondamentoTotaliAcq, &tag_TabD1::SetArrotondamentoTotaliAcq,
     "Arrotondamento nei Totali (Acquisti)"},
    {1103, &tag_TabD1::ArrotondamentoPrezziVen, &tag_TabD1::SetArrotondamentoPrezziVen,
     "Arrotondamento nei Prezzi (Vendite)"},
    {1120, &tag_TabD1::ArrotondamentoTotaliVen, &tag_TabD1::SetArrotondamentoTotaliVen,
     "Arrotondamento nei Totali (Vendite)"},
    {1087, &tag_TabD1::ArrotondamentoImporti, &tag_TabD1::SetArrotondamentoImporti, "Arrotondamento IVA"},
};
}  // namespace

CParametriAzienda::CParametriAzienda(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("Parametri Azienda");
  auto* layout = new QGridLayout(this);
  auto* menu = new QGroupBox("Menu", this);
  auto* procedura = new QGroupBox("Procedura", this);
  auto* parametri = new QGroupBox("Parametri", this);
  auto* menuLayout = new QVBoxLayout(menu);
  auto* procLayout = new QVBoxLayout(procedura);
  auto* parLayout = new QGridLayout(parametri);
  for (const Option& o : kOptions) {
    auto* box = new QCheckBox(QString::fromUtf8(o.label), this);
    box->setLayoutDirection(Qt::RightToLeft);
    (o.menu ? menuLayout : procLayout)->addWidget(box);
    SetDlgItem(o.id, box);
    // The box shows the stored flag but cannot be clicked; RileggiCampi still reads it, so the
    // flag keeps its value on a save.
    if (o.id == 1031) box->setEnabled(false);
    connect(box, &QCheckBox::clicked, this, [this] { RileggiCampi(); });
  }
  // One row counter runs through both loops, placing the rounding steps below the decimals.
  int row = 0;
  for (int i = 0; i < 4; ++i) {
    const Decimals& d = kDecimals[i];
    edits_[i] = new QLineEdit(this);
    // The validator only limits typing to two digits. Empty text or 12 gets through and is brought
    // within 0..5 later by LeggiDecimali.
    edits_[i]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), edits_[i]));
    edits_[i]->setAlignment(Qt::AlignRight);
    edits_[i]->setFixedWidth(edits_[i]->fontMetrics().horizontalAdvance(QStringLiteral("000")) + 12);
    spins_[i] = new QSpinBox(this);
    spins_[i]->setRange(0, 5);
    spins_[i]->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spins_[i]->setFixedWidth(18);
    spins_[i]->setFocusPolicy(Qt::NoFocus);  // Tab goes from edit to edit, as the up-down is no tab stop
    SetDlgItem(d.edit, edits_[i]);
    SetDlgItem(d.spin, spins_[i]);
    edits_[i]->installEventFilter(this);
    // Runs for the arrows only, since OnInitDialog and LeggiDecimali block the spin box's signals
    // when they set it. The number goes to the edit and the member, then the record is gathered
    // again.
    connect(spins_[i], &QSpinBox::valueChanged, this, [this, i](int v) {
      if (edits_[i]->text() != QString::number(v)) edits_[i]->setText(QString::number(v));
      m_nDecimali[i] = v;
      RileggiCampi();
    });
    // The up-down control sits right against its edit.
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    pair->addWidget(edits_[i]);
    pair->addWidget(spins_[i]);
    pair->addStretch(1);
    parLayout->addWidget(new QLabel(QString::fromUtf8(d.label), this), row, 0);
    parLayout->addLayout(pair, row++, 1);
  }
  for (const Step& s : kSteps) {
    CZEFInput field = CZEFInput::CreateTyped(this, s.id, "Real 6", 11, true);
    if (s.id == 1087) field.SetNoEdit(true);
    parLayout->addWidget(new QLabel(QString::fromUtf8(s.label), this), row, 0);
    parLayout->addWidget(field.Control(), row++, 1);
    OnEvent(s.id, win::kEventLostFocus, [this] { RileggiCampi(); });
  }
  layout->addWidget(menu, 0, 0);
  layout->addWidget(procedura, 1, 0);
  layout->addWidget(parametri, 0, 1, 2, 1);
  layout->addLayout(orv::ui::RigaOkEsci(this), 2, 0, 1, 2);
}

// When the record cannot be read, loaded_ stays false and RileggiCampi does nothing, so an empty
// record is never taken for the company's. Otherwise m_RecordOld keeps the bytes as read, the
// reference for every later comparison.
bool CParametriAzienda::OnInitDialog() {
  m_bModificato = 0;
  if (!DataServices().ReadCompanyRecord(m_Record)) return false;
  std::memcpy(m_RecordOld, m_Record, sizeof m_Record);
  const tag_TabD1 d1 = orv::RecordFrom<tag_TabD1>(m_Record);
  for (const Option& o : kOptions) CheckDlgButton(o.id, ((o.menu ? d1.Opzioni1() : d1.Opzioni2()) & o.bit) != 0);
  for (int i = 0; i < 4; ++i) {
    const int16_t v = (d1.*kDecimals[i].get)();
    m_nDecimali[i] = v;
    edits_[i]->setText(QString::number(v));
    // The spin box stops at 5. With a stored 7 it would signal 5, and the handler would overwrite
    // both the edit and the member; blocked, the 7 stays as loaded until LeggiDecimali takes the
    // edit.
    QSignalBlocker block(spins_[i]);
    spins_[i]->setValue(v);
  }
  for (int k = 0; k < 5; ++k) {
    const Step& s = kSteps[k];
    const double v = (d1.*s.get)();
    CZEFInput field = CZEFInput::FromItem(this, s.id);
    field.SetEditValue(s.id == 1087 ? 0.01 : v);
    // The value is read back from the field, not copied from v, because the field may round it.
    // RileggiCampi can then test for an untouched field with a plain equality.
    shown_[k] = field.GetEditValue();
  }
  // Set last, so that no signal raised while the controls are filled gathers a half-filled dialog
  // into the record.
  loaded_ = true;
  return true;
}

// Empty text counts as 0 and 12 becomes 5. The edit is rewritten only when its text differs, so 03
// turns into 3, and the spin box follows silently.
void CParametriAzienda::LeggiDecimali(int i) {
  int v = edits_[i]->text().toInt();
  v = std::clamp(v, 0, 5);
  m_nDecimali[i] = v;
  if (edits_[i]->text() != QString::number(v)) edits_[i]->setText(QString::number(v));
  QSignalBlocker block(spins_[i]);
  spins_[i]->setValue(v);
}

// Typed decimals reach m_nDecimali when the edit loses the focus, not at each key. The events are
// only observed: they go on to the base class in every case.
bool CParametriAzienda::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 4; ++i) {
    if (watched != edits_[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      RileggiCampi();
    } else if (event->type() == QEvent::FocusOut) {
      LeggiDecimali(i);
      RileggiCampi();
    }
  }
  return win::CDialog::eventFilter(watched, event);
}

// Gathers all controls into m_Record and decides whether there is anything to save. It starts from
// the current record, so fields the dialog does not show pass through unchanged.
void CParametriAzienda::RileggiCampi() {
  if (!loaded_) return;
  tag_TabD1 d1 = orv::RecordFrom<tag_TabD1>(m_Record);
  const tag_TabD1 old = orv::RecordFrom<tag_TabD1>(m_RecordOld);
  // Both words are built up from zero, so an unticked box clears its bit.
  int32_t words[2] = {0, 0};
  for (const Option& o : kOptions)
    if (IsDlgButtonChecked(o.id)) words[o.menu ? 0 : 1] |= o.bit;
  d1.SetOpzioni1(words[0]);
  d1.SetOpzioni2(words[1]);
  for (int i = 0; i < 4; ++i) (d1.*kDecimals[i].set)(static_cast<int16_t>(m_nDecimali[i]));
  for (int k = 0; k < 5; ++k) {
    const Step& s = kSteps[k];
    const double v = CZEFInput::FromItem(this, s.id).GetEditValue();
    // A step left as shown keeps its stored bytes (a field shows six
    // decimals at most); the VAT step is always 0.01.
    (d1.*s.set)(s.id != 1087 && v == shown_[k] ? (old.*s.get)() : v);
  }
  std::memcpy(m_Record, d1.bytes, sizeof m_Record);
  // The whole record is compared as bytes, so a change undone by hand counts as no change and OK
  // is disabled again. A record stored with a VAT step other than 0.01 counts as modified from the
  // first gathering.
  m_bModificato = std::memcmp(m_Record, m_RecordOld, sizeof m_Record) != 0;
  GetDlgItem(win::IDOK)->setEnabled(m_bModificato != 0);
}

// LeggiDecimali must come before RileggiCampi, which takes the decimals from the members and not
// from the edits. Salvato is emitted only after a successful write, so listeners reload a header
// that is really stored.
void CParametriAzienda::OnOK() {
  // A decimals value typed just before Enter counts as well.
  for (int i = 0; i < 4; ++i) LeggiDecimali(i);
  RileggiCampi();
  if (m_bModificato) {
    // Only the options, decimals and steps changed here are written, onto
    // the record as stored; the VAT step always shows 0.01.
    orv::CampiRecord campi = {orv::BitDi(&tag_TabD1::SetOpzioni1), orv::BitDi(&tag_TabD1::SetOpzioni2)};
    for (const Decimals& d : kDecimals) campi.push_back(orv::CampoDi(d.set));
    for (const Step& s : kSteps) campi.push_back(orv::CampoDi(s.set));
    // The record as the user saw it: the bytes read at opening, except for the VAT step, which the
    // dialog shows as 0.01 whatever was stored.
    tag_TabD1 mostrato = orv::RecordFrom<tag_TabD1>(m_RecordOld);
    mostrato.SetArrotondamentoImporti(0.01);
    if (DataServices().WriteCompanyRecord(m_Record, m_RecordOld, mostrato.bytes, campi)) {
      std::memcpy(m_RecordOld, m_Record, sizeof m_Record);
      emit Salvato();
    }
  }
  EndDialog(win::IDOK);
}
