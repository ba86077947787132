// The declared edit dialog of an archive.
#include "TableEditDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "NumeroSerie.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using orv::ui::Field;
using orv::ui::Kind;

namespace {

// The three kind tests decide which control BuildFields makes and how SetFieldsReadOnly locks it.
// A kind listed in none of them is built as a typed input, so a new kind drawn as a box, radio or
// list has to be added here as well as in ExchangeFields.
bool IsBox(Kind k) {
  return k == Kind::CheckS || k == Kind::Check01 || k == Kind::SignPlus || k == Kind::SignMinus || k == Kind::Bit16;
}
bool IsRadio(Kind k) { return k == Kind::Radio16 || k == Kind::RadioBit32; }
bool IsCombo(Kind k) { return k == Kind::Combo16 || k == Kind::ComboChar; }

// The sigla and name widths of the two lookup tables.
int SiglaWidth(orv::ui::Lookup l) {
  return static_cast<int>(l == orv::ui::Lookup::Provincia ? tag_TabPROV::kSiglaWidth : tag_TabNAZI::kSiglaWidth);
}

// Finds a sigla in the provinces or nations table; the name, or nothing.
bool FindSigla(orv::ui::Lookup l, const std::string& sigla, std::string* name) {
  // The table is read through the record layer at each call, so an entry saved meanwhile is found.
  // Sigla must hold the table's full sigla width, because the comparison covers that many bytes
  // and does not stop at a zero. Blank entries are passed over, and a failed read gives the same
  // false as a sigla not found.
  if (l == orv::ui::Lookup::Provincia) {
    tag_TabPROV t;
    if (!gCommonRecord.GetRecordProvince(&t)) return false;
    for (int i = 0; i < tag_TabPROV::kEntries; ++i)
      if (IsBlankField(t.SiglaPtr(i), t.kSiglaWidth) == 0 &&
          std::memcmp(t.SiglaPtr(i), sigla.data(), t.kSiglaWidth) == 0) {
        *name = t.Nome(i);
        return true;
      }
    return false;
  }
  tag_TabNAZI t;
  if (!gCommonRecord.GetRecordNazioni(&t)) return false;
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i)
    if (IsBlankField(t.SiglaPtr(i), t.kSiglaWidth) == 0 &&
        std::memcmp(t.SiglaPtr(i), sigla.data(), t.kSiglaWidth) == 0) {
      *name = t.Nome(i);
      return true;
    }
  return false;
}

}  // namespace

// The base class is built before m_Decl, so it takes the caption and the record length from decl
// before the move empties it. BuildFields runs last because it walks m_Decl.fields.
CTableEditDlg::CTableEditDlg(orv::ui::EditDecl decl, QWidget* parent)
    : CRecordEditDlg(decl.caption + " - ", nullptr, decl.recordLength, 0, parent), m_Decl(std::move(decl)) {
  // The base appends the mode word to the caption it was given.
  m_Policy = m_Decl.policy;
  setWindowTitle(QString::fromStdString(m_Decl.caption));
  BuildFields();
}

// Lays the fields out in declaration order on one grid: labels in column 0, controls from column
// 1, and col holding the next free column of the row. Two labelled inputs side by side take
// columns 0 and 1, then 2 and 3. Handlers capture the field's id and not the loop's reference.
void CTableEditDlg::BuildFields() {
  auto* outer = new QVBoxLayout(this);
  m_pGrid = new QGridLayout();
  outer->addLayout(m_pGrid);
  int row = -1, col = 0;
  for (const Field& f : m_Decl.fields) {
    // The first field starts a row even when flagged kBeside, since row is still -1 and there is
    // nothing to stand beside.
    const bool beside = (f.flags & orv::ui::kBeside) != 0 && row >= 0;
    if (!beside) {
      ++row;
      col = 0;
    }
    if (IsBox(f.kind) || IsRadio(f.kind)) {
      QAbstractButton* b = IsBox(f.kind)
                               ? static_cast<QAbstractButton*>(new QCheckBox(QString::fromUtf8(f.label), this))
                               : static_cast<QAbstractButton*>(new QRadioButton(QString::fromUtf8(f.label), this));
      // Qt would otherwise make all radio buttons of one parent exclude one another, and two
      // groups in the same dialog could not both have a choice. OnBoxClicked does the unticking
      // instead.
      if (IsRadio(f.kind)) b->setAutoExclusive(false);  // groups are the declared offsets
      SetDlgItem(f.id, b);
      m_pGrid->addWidget(b, row, beside ? col : 1, 1, 1);
      col = (beside ? col : 1) + 1;
      connect(b, &QAbstractButton::clicked, this, [this, id = f.id] {
        if (const Field* fd = FindField(id)) OnBoxClicked(*fd);
      });
      continue;
    }
    if (IsCombo(f.kind)) {
      m_pGrid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
      auto* combo = new QComboBox(this);
      for (const std::string& item : f.items) combo->addItem(QString::fromStdString(item));
      SetDlgItem(f.id, combo);
      m_pGrid->addWidget(combo, row, 1, 1, 2);
      col = 3;
      // QComboBox raises activated for a choice by the user and not for setCurrentIndex, so
      // filling the list from the record does not trigger a re-evaluation.
      if (f.flags & orv::ui::kOnChange) connect(combo, &QComboBox::activated, this, [this] { ControllaModifiche(); });
      continue;
    }
    // A field without a label still begins in column 1 when it opens a row, which keeps the inputs
    // aligned; beside another field it follows directly in the next free column.
    if (f.label[0] != '\0') {
      m_pGrid->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, beside ? col++ : 0);
      if (!beside) col = 1;
    } else if (!beside) {
      col = 1;
    }
    CZEFInput input = CZEFInput::CreateTyped(this, f.id, f.editType, f.width);
    orv::ui::FitWidth(input.Control(), f.width);
    // A long text alone on its row spans the columns of the others, so it
    // never widens a column that every row shares.
    const bool solo = &f == &m_Decl.fields.back() || ((&f)[1].flags & orv::ui::kBeside) == 0;
    // A column span of -1 reaches to the grid's right edge. The test for solo looks at the next
    // element in the vector's storage, so the loop must go by reference, and the last field is
    // ruled out first to avoid reading past the end.
    if (f.width > 30 && solo && !beside && f.lookup == orv::ui::Lookup::None)
      m_pGrid->addWidget(input.Control(), row, col++, 1, -1, Qt::AlignLeft);
    else
      m_pGrid->addWidget(input.Control(), row, col++);
    if (f.kind == Kind::Display) input.SetNoEdit(true);
    if (f.flags & orv::ui::kOnChange) OnEvent(f.id, win::kEventChange, [this] { ControllaModifiche(); });
    if (f.lookup != orv::ui::Lookup::None) {
      CZEFInput name = CZEFInput::CreateTyped(this, f.nameId, "Alpha", 25);
      orv::ui::FitWidth(name.Control(), 25);
      name.SetNoEdit(true);
      m_pGrid->addWidget(name.Control(), row, col++);
      m_pGrid->addWidget(orv::ui::BottoneCerca(this, f.buttonId, "Cerca"), row, col++);
      OnCommandId(f.buttonId, [this, id = f.id] { SelectCodice(id); });
      // The exchange comes first because CheckCodice reads the code from m_Record and not from the
      // control. This handler already re-evaluates the changes, so kOnLostFocus adds nothing to a
      // field with a lookup.
      OnEvent(f.id, win::kEventLostFocus, [this, id = f.id] {
        UpdateData(true);
        CheckCodice(id, true);
        ControllaModifiche();
      });
    } else if (f.flags & orv::ui::kOnLostFocus) {
      OnEvent(f.id, win::kEventLostFocus, [this] { ControllaModifiche(); });
    }
  }
  m_nNextRow = row + 1;
  // Receives the field id that PreTranslateMessage posts on F1 and opens the same picker as the
  // search button.
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM) -> win::LRESULT {
    SelectCodice(static_cast<int>(w));
    return 0;
  });
  outer->addStretch(1);
  outer->addLayout(orv::ui::RigaOkEsci(this, m_Decl.okCaption.c_str()));
}

// Gives the first field with that id, or null when none is declared. The pointer goes into
// m_Decl.fields and holds only while that vector is left unchanged.
const Field* CTableEditDlg::FindField(int id) const {
  for (const Field& f : m_Decl.fields)
    if (f.id == id) return &f;
  return nullptr;
}

// The meaning of aux depends on the kind: for a sign box it is the partner's control id, for
// Check01 a group number where 0 means independent, and for radios the value, the group there
// being the fields of equal kind and offset. The re-evaluation comes last, when the boxes agree
// with one another.
void CTableEditDlg::OnBoxClicked(const Field& f) {
  // A ticked sign box unticks its partner; a radio unticks the others of its word.
  if ((f.kind == Kind::SignPlus || f.kind == Kind::SignMinus) && IsDlgButtonChecked(f.id)) CheckDlgButton(f.aux, false);
  // Boxes of one exclusive group (aux): a click unticks the others.
  if (f.kind == Kind::Check01 && f.aux != 0)
    for (const Field& o : m_Decl.fields)
      if (o.id != f.id && o.kind == Kind::Check01 && o.aux == f.aux) CheckDlgButton(o.id, false);
  if (IsRadio(f.kind)) {
    // With Qt's own exclusion off, a click on a ticked radio button unticks it; ticking it again
    // keeps one choice in the group.
    CheckDlgButton(f.id, true);
    for (const Field& o : m_Decl.fields)
      if (o.id != f.id && o.kind == f.kind && o.offset == f.offset) CheckDlgButton(o.id, false);
  }
  ControllaModifiche();
}

// The normalize step runs after all fields have been stored, so its bytes prevail over what the
// controls gave. It is not run when the record is shown.
void CTableEditDlg::DoDataExchange(win::CDataExchange* pDX) {
  ExchangeFields(pDX);
  if (pDX->m_bSaveAndValidate && m_Decl.normalize) m_Decl.normalize(m_Record.data());
}

// Moves the declared fields one way or the other: from controls to m_Record when save is true,
// from m_Record to controls when false. Bytes that no field covers keep their value, and so do the
// other bits of a word shared by several fields.
void CTableEditDlg::ExchangeFields(win::CDataExchange* pDX) {
  unsigned char* r = m_Record.data();
  const bool save = pDX->m_bSaveAndValidate;
  for (const Field& f : m_Decl.fields) {
    unsigned char* p = r + f.offset;
    switch (f.kind) {
      case Kind::Text:
        DDX_ZEFInputChars(pDX, f.id, reinterpret_cast<char*>(p), f.size);
        break;
      case Kind::Int16:
        DDX_ZEFInputShort(pDX, f.id, p);
        break;
      case Kind::Int32:
        DDX_ZEFInputLong(pDX, f.id, p);
        break;
      // A negative result from the typed text is stored as 0.
      case Kind::NumeroSerie: {
        CZEFInput campo = CZEFInput::FromItem(this, f.id);
        if (save)
          orv::ui::SetI32(r, f.offset, std::max(0, NumeroSerieDaTesto(campo.GetEditText())));
        else
          campo.SetEditText(TestoNumeroSerie(orv::ui::GetI32(r, f.offset)), static_cast<int16_t>(f.width));
        break;
      }
      case Kind::Double:
        DDX_ZEFInputDouble(pDX, f.id, p);
        break;
      case Kind::Date:
        DDX_ZEFInputDate(pDX, f.id, p);
        break;
      case Kind::Display:
        break;
      // Typed values are held to the byte's range before the cast and lose their decimals: -4
      // gives 0, 12.7 gives 12 and 300 gives 255.
      case Kind::Byte: {
        if (save) {
          const double v = CZEFInput::FromItem(this, f.id).GetEditValue();
          *p = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : static_cast<int>(v));
        } else {
          CZEFInput::FromItem(this, f.id).SetEditValueLong(*p);
        }
        break;
      }
      // With aux 1 the third entry, index 2, is stored as 3, and a stored 3 shows index 2 again. A
      // list with no current entry is saved as index 0, and a stored value outside the list shows
      // the first entry.
      case Kind::Combo16: {
        auto* combo = Item<QComboBox>(f.id);
        if (combo == nullptr) break;
        if (save) {
          orv::ui::SetI16(r, f.offset, static_cast<int16_t>(std::max(combo->currentIndex(), 0) + f.aux));
        } else {
          const int v = orv::ui::GetI16(r, f.offset) - f.aux;
          combo->setCurrentIndex(v >= 0 && v < combo->count() ? v : 0);
        }
        break;
      }
      case Kind::ComboChar: {
        auto* combo = Item<QComboBox>(f.id);
        // An empty list is left out because std::clamp needs an upper bound not below the lower
        // one, and here it would be -1.
        if (combo == nullptr || f.items.empty()) break;
        if (save) {
          const std::string& voce = f.items[static_cast<size_t>(
              std::clamp<int>(combo->currentIndex(), 0, static_cast<int>(f.items.size()) - 1))];
          *p = static_cast<unsigned char>(voce.empty() ? 0 : voce[0]);
        } else {
          int v = 0;
          // The loop does not stop at a match, so of two entries with the same first letter the
          // later one is shown; a byte that matches none shows entry 0.
          for (size_t i = 0; i < f.items.size(); ++i)
            if (!f.items[i].empty() && static_cast<unsigned char>(f.items[i][0]) == *p) v = static_cast<int>(i);
          combo->setCurrentIndex(v);
        }
        break;
      }
      case Kind::CheckS:
        if (save)
          *p = IsDlgButtonChecked(f.id) ? 'S' : 0;
        else
          CheckDlgButton(f.id, *p == 'S');
        break;
      case Kind::Check01:
        if (save)
          *p = IsDlgButtonChecked(f.id) ? 1 : 0;
        else
          CheckDlgButton(f.id, *p == 1);
        break;
      // This field writes the byte for both boxes of the pair: '+' when its own is ticked, '-'
      // when the partner in aux is, 0 when neither is.
      case Kind::SignPlus:
        if (save)
          *p = IsDlgButtonChecked(f.id) ? '+' : IsDlgButtonChecked(f.aux) ? '-' : 0;
        else
          CheckDlgButton(f.id, *p == '+');
        break;
      // Nothing is stored here, since the plus box has the byte in its care; writing 0 for an
      // unticked minus would wipe out a '+'.
      case Kind::SignMinus:
        if (!save) CheckDlgButton(f.id, *p == '-');
        break;
      // The word is read back from the record and just the mask's bits change, so several boxes
      // can share it. From 5, ticking mask 2 gives 7 and unticking mask 4 gives 1.
      case Kind::Bit16: {
        int16_t v = orv::ui::GetI16(r, f.offset);
        if (save)
          orv::ui::SetI16(r, f.offset, static_cast<int16_t>(IsDlgButtonChecked(f.id) ? (v | f.aux) : (v & ~f.aux)));
        else
          CheckDlgButton(f.id, (v & f.aux) != 0);
        break;
      }
      // An unticked button writes nothing, leaving the word to the ticked one of its group. A
      // stored value that matches no button shows none ticked and survives a save.
      case Kind::Radio16:
        if (save) {
          if (IsDlgButtonChecked(f.id)) orv::ui::SetI16(r, f.offset, static_cast<int16_t>(f.aux));
        } else {
          CheckDlgButton(f.id, orv::ui::GetI16(r, f.offset) == f.aux);
        }
        break;
      // Bit 0 carries the choice and the other 31 bits are kept: from 6, the button with aux 1
      // stores 7 and the one with aux 0 stores 6.
      case Kind::RadioBit32: {
        int32_t v = orv::ui::GetI32(r, f.offset);
        if (save) {
          if (IsDlgButtonChecked(f.id)) orv::ui::SetI32(r, f.offset, f.aux ? (v | 1) : (v & ~1));
        } else {
          CheckDlgButton(f.id, (v & 1) == (f.aux ? 1 : 0));
        }
        break;
      }
    }
  }
}

bool CTableEditDlg::Check() { return !m_Decl.validate || m_Decl.validate(m_Record.data()); }

// The target may be a widget inside the input, hence the ancestor test. The search is posted and
// not called, so the picker opens after this key has been dealt with.
bool CTableEditDlg::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->key() == Qt::Key_F1) {
    // F1 in a code field opens its table; the key goes on as well.
    for (const Field& f : m_Decl.fields) {
      QWidget* w = GetDlgItem(f.id);
      if (f.lookup != orv::ui::Lookup::None && w && (w == target || w->isAncestorOf(target))) {
        PostMessage(WM_FIELD_SEARCH, static_cast<win::WPARAM>(f.id));
        break;
      }
    }
  }
  return CRecordEditDlg::PreTranslateMessage(target, event);
}

bool CTableEditDlg::IsKeyValid() const { return !m_Decl.keyValid || m_Decl.keyValid(m_Record.data()); }

bool CTableEditDlg::OnInitDialog() {
  const bool done = CRecordEditDlg::OnInitDialog();
  if (m_nModo == EDIT_CANCELLAZIONE && !m_Decl.deleteOkCaption.empty())
    if (auto* ok = Item<QPushButton>(win::IDOK)) ok->setText(QString::fromStdString(m_Decl.deleteOkCaption));
  return done;
}

// Boxes, radios and lists are disabled, while inputs become read-only. A field flagged
// kEditableInDelete is skipped whole, so its search button stays usable too.
void CTableEditDlg::SetFieldsReadOnly() {
  if (!m_Decl.deleteReadOnly) return;
  for (const Field& f : m_Decl.fields) {
    if (f.flags & orv::ui::kEditableInDelete) continue;
    if (IsBox(f.kind) || IsRadio(f.kind) || IsCombo(f.kind)) {
      if (QWidget* w = GetDlgItem(f.id)) w->setEnabled(false);
    } else {
      CZEFInput::FromItem(this, f.id).SetReadOnly(true);
    }
    if (f.buttonId)
      if (QWidget* w = GetDlgItem(f.buttonId)) w->setEnabled(false);
  }
}

// Shows the names of the codes already stored, and warns at opening about a code that its table
// lacks. A new record is left out.
void CTableEditDlg::OnRecordLoaded() {
  if (m_nModo == EDIT_INSERIMENTO) return;
  for (const Field& f : m_Decl.fields)
    if (f.lookup != orv::ui::Lookup::None && orv::ui::HasText(m_Record.data(), f.offset, f.size))
      CheckCodice(f.id, true);
}

// Works on m_Record, so whoever calls it after typing must run UpdateData(true) first. The name
// shown is replaced in each outcome: by the name found, or by nothing when the code is blank or
// missing, so that a former code's name does not linger. A blank code gives no warning.
void CTableEditDlg::CheckCodice(int fieldId, bool warn) {
  const Field* f = FindField(fieldId);
  if (f == nullptr || f->lookup == orv::ui::Lookup::None) return;
  const int w = SiglaWidth(f->lookup);
  // The length comes from the lookup table and not from the field's size, to match the bytes that
  // FindSigla compares.
  std::string sigla(reinterpret_cast<const char*>(m_Record.data() + f->offset), static_cast<size_t>(w));
  std::string name;
  CZEFInput nameField = CZEFInput::FromItem(this, f->nameId);
  if (!orv::ui::HasText(m_Record.data(), f->offset, w)) {
    nameField.SetEditText("", 25);
    return;
  }
  if (FindSigla(f->lookup, sigla, &name)) {
    nameField.SetEditText(name, 25);
    return;
  }
  nameField.SetEditText("", 25);
  if (!warn) return;
  const std::string shown = win::FieldText(sigla.data(), sigla.size());
  ShowWarning(f->lookup == orv::ui::Lookup::Provincia
                  ? win::Format("La provincia con sigla \"%-.2s\" non è presente nella tabella."_cp, shown.c_str())
                  : win::Format("La nazione con sigla \"%-.3s\" non è presente nella tabella."_cp, shown.c_str()));
}

// Does not test for Lookup::None: the search button and F1 pass ids of fields that have a lookup.
// The initial exchange saves what was typed in the other fields, which UpdateData(false) would
// otherwise overwrite with older bytes.
void CTableEditDlg::SelectCodice(int fieldId) {
  const Field* f = FindField(fieldId);
  if (f == nullptr) return;
  UpdateData(true);
  const int w = SiglaWidth(f->lookup);
  // Sized for the larger of the two tables' entries. It goes in with the current sigla at its
  // start and comes back with the chosen entry, sigla first and name at offset w.
  unsigned char entry[std::max(tag_TabPROV::kEntryWidth, tag_TabNAZI::kEntryWidth)] = {};
  std::memcpy(entry, m_Record.data() + f->offset, static_cast<size_t>(w));
  SelectionRequest request;
  request.parent = this;
  request.record = entry;
  const char* list = f->lookup == orv::ui::Lookup::Provincia ? "CProvince" : "CNazioni";
  if (RunSelectionDialog(list, request) == win::IDOK) {
    std::memcpy(m_Record.data() + f->offset, entry, static_cast<size_t>(w));
    UpdateData(false);
    // The name's control is not among the exchanged fields, so UpdateData(false) does not fill it.
    CZEFInput::FromItem(this, f->nameId)
        .SetEditText(win::FieldText(reinterpret_cast<char*>(entry) + w, tag_TabNAZI::kNomeWidth), 25);
  }
  ControllaModifiche();
}

bool CTableEditDlg::ReadRecord(unsigned char* record, int64_t* identita) {
  *identita = 0;
  return m_Decl.ops.get(record, identita) != 0;
}

// The identity is a local that starts at 0 and is dropped after the insert, so m_nIdentita is not
// changed here.
bool CTableEditDlg::InsertRecord() {
  int64_t identita = 0;
  return m_Decl.ops.put(m_Record.data(), nullptr, &identita) != 0;
}

// SalvaUnito supplies the record, the old bytes and the identity to write; the lambda passes these
// on and does not touch m_Record.
bool CTableEditDlg::UpdateRecord() {
  return SalvaUnito(m_Decl.file, [this](unsigned char* rec, unsigned char* old, int64_t* identita) {
    return m_Decl.ops.put(rec, old, identita) != 0;
  });
}

// The record shown (as read, with its identity): the record layer deletes
// it only while it is stored so.
bool CTableEditDlg::DeleteRecord() {
  // The delete operation takes pointers it may write through, so it gets copies, and m_Letto and
  // m_nIdentita still describe the record as read if it is refused.
  std::vector<unsigned char> letto = m_Letto;
  int64_t identita = m_nIdentita;
  return m_Decl.ops.del(letto.data(), &identita) != 0;
}

// ---- Column and field helpers ----
namespace orv::ui {

std::string ColText(const unsigned char* rec, int offset, int width) {
  return win::FieldText(reinterpret_cast<const char*>(rec + offset), static_cast<size_t>(width));
}
// The number accessors copy bytes because a field may lie at an offset not aligned for its type.
// They check no bounds: offset plus size must fit in the record.
int16_t GetI16(const unsigned char* rec, int offset) {
  int16_t v;
  std::memcpy(&v, rec + offset, 2);
  return v;
}
int32_t GetI32(const unsigned char* rec, int offset) {
  int32_t v;
  std::memcpy(&v, rec + offset, 4);
  return v;
}
double GetDouble(const unsigned char* rec, int offset) {
  double v;
  std::memcpy(&v, rec + offset, 8);
  return v;
}
void SetI16(unsigned char* rec, int offset, int16_t v) { std::memcpy(rec + offset, &v, 2); }
void SetI32(unsigned char* rec, int offset, int32_t v) { std::memcpy(rec + offset, &v, 4); }
void SetDouble(unsigned char* rec, int offset, double v) { std::memcpy(rec + offset, &v, 8); }
std::string ColI16(const unsigned char* rec, int offset, const char* format) {
  return win::Format(format, static_cast<int>(GetI16(rec, offset)));
}
// The value is passed as long, so a format given by a caller needs the l modifier, as in the
// default "%ld"; ColI16 passes an int.
std::string ColI32(const unsigned char* rec, int offset, const char* format) {
  return win::Format(format, static_cast<long>(GetI32(rec, offset)));
}
std::string ColDouble(const unsigned char* rec, int offset, const char* format) {
  return win::Format(format, GetDouble(rec, offset));
}
void FitWidth(QWidget* field, int chars) {
  // Digits are wider than the average character: a full code or VAT
  // number must show whole.
  const QFontMetrics fm = field->fontMetrics();
  const int carattere = std::max(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('0')));
  // Two spare characters and 8 pixels are added, and the count stops at 50. With 8-pixel
  // characters, 10 of them give 104 pixels, and 80 give the same 424 as 50.
  const int w = carattere * (std::min(chars, 50) + 2) + 8;
  field->setMinimumWidth(w);
  // A very short field may still grow to 60 pixels: 2 characters of 8 pixels give a minimum of 40
  // and a maximum of 60.
  field->setMaximumWidth(std::max(w, 60));
}
// IsBlankField returns 0 for a field with content, hence the comparison that turns its answer
// round.
bool HasText(const unsigned char* rec, int offset, int width) {
  return IsBlankField(reinterpret_cast<const char*>(rec + offset), width) == 0;
}

}  // namespace orv::ui
