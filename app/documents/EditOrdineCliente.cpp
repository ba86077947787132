// The customer-order header edit.
#include "EditOrdineCliente.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "ListMessages.h"
#include "WinTypes.h"
#include "ZEFInput.h"

// Builds the customer-order dialog around the shared header edit and carries its extra fields to
// and from m_Testata. The constructor creates the widgets and then connects them; MostraAltri
// fills them from the record and LeggiAltri reads the editable ones back, so an editable field
// needs its line in both. Changes to the reference, its date, the causal and the notes go through
// OnModificaTestata. The causal search is posted as search 1 by its button or by F1, and
// AltraRicerca answers it.
CEditOrdineCliente::CEditOrdineCliente(QWidget* parent) : CEditOrdine(parent) {
  auto* outer = new QVBoxLayout(this);
  QGridLayout* grid = CreaGriglia(outer);
  Campo(grid, kRif, "Vs.Ordine", "Alpha", 12, 0, 4);
  Campo(grid, kDataRif, "del", "Date DD MM YYYY", 10, 0, 6);
  CreaAnagrafica(grid);
  // Created between the customer and the branch because the order of creation is the tab order.
  // The causal takes row 2, so the branch goes to row 3 here, against row 2 in the supplier edit.
  Campo(grid, kCausale, "Causale", "Integer", 3, 2, 0);
  Campo(grid, kDesCausale, "", "Alpha", 24, 2, 2, 2);
  grid->addWidget(orv::ui::BottoneCerca(this, kCercaCausale, "Cerca una causale"), 2, 5);  // beside its description
  CreaFiliale(grid, 3);
  grid->addWidget(new QLabel("Note cliente", this), 3, 4);
  m_pNoteCliente = new QComboBox(this);
  SetDlgItem(kNoteCliente, m_pNoteCliente);
  grid->addWidget(m_pNoteCliente, 3, 5, 1, 3);
  grid->addWidget(new QLabel("Note", this), 4, 0);
  m_pNote = new QPlainTextEdit(this);
  // Without this, Tab would type a tab character into the note instead of moving to the next
  // field.
  m_pNote->setTabChangesFocus(true);
  m_pNote->setFixedHeight(48);
  SetDlgItem(kNote, m_pNote);
  grid->addWidget(m_pNote, 4, 1, 1, 4);
  grid->addWidget(new QLabel("Nota in stampa accanto al totale", this), 4, 5);
  m_pNotaTotale = new QPlainTextEdit(this);
  m_pNotaTotale->setTabChangesFocus(true);
  m_pNotaTotale->setFixedHeight(48);
  SetDlgItem(kNotaTotale, m_pNotaTotale);
  grid->addWidget(m_pNotaTotale, 4, 6, 1, 3);
  CreaFondo(outer, kStampato);

  CollegaEventi();
  // Reference, causal and notes reach the header at the next refresh.
  for (int id : {kRif, kDataRif, kCausale}) OnEvent(id, win::kEventLostFocus, [this] { OnModificaTestata(); });
  // textChanged also fires when MostraAltri calls setPlainText, not only on typing; m_bMostra
  // marks that filling phase.
  for (QPlainTextEdit* e : {m_pNote, m_pNotaTotale})
    connect(e, &QPlainTextEdit::textChanged, this, [this] { OnModificaTestata(); });
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
}

void CEditOrdineCliente::PreparaCampi() {
  CZEFInput::FromItem(this, kDesCausale).SetNoEdit(true);
  // Display only: the list follows the customer, and LeggiAltri does not read it back.
  m_pNoteCliente->setEnabled(false);
  if (m_nModo == EDIT_CANCELLAZIONE)
    for (int id : {kDataRif, kRif}) CZEFInput::FromItem(this, id).SetNoEdit(true);
}

void CEditOrdineCliente::MostraAltri() {
  CZEFInput::FromItem(this, kRif).SetEditText(m_Testata.RifOrdineCliente(), 12);
  CZEFInput::FromItem(this, kDataRif).SetEditDate(m_Testata.DataOrdineCliente());
  CCommonCombo().FillComboNote(&m_Anagrafica, m_pNoteCliente);
  CZEFInput cn = CZEFInput::FromItem(this, kCausale), cd = CZEFInput::FromItem(this, kDesCausale);
  CCommonMaschere().ShowCausaleTrasporto(m_Testata.CausaleTrasporto(), &cn, &cd, nullptr, nullptr);
  m_pNote->setPlainText(win::Cp1252ToQString(m_Testata.NotePtr(), m_Testata.kNoteWidth));
  m_pNotaTotale->setPlainText(win::Cp1252ToQString(m_Testata.NotaTotalePtr(), m_Testata.kNotaTotaleWidth));
  // A print date of 0 means the order has not been printed.
  m_pStampato->setText(m_Testata.DataStampa() != 0 ? "Stampato" : "");
}

void CEditOrdineCliente::LeggiAltri() {
  m_Testata.SetDataOrdineCliente(CZEFInput::FromItem(this, kDataRif).GetEditDate());
  m_Testata.SetRifOrdineCliente(CZEFInput::FromItem(this, kRif).GetEditText());
  // The field is three wide, so its value fits the record's 16 bits.
  m_Testata.SetCausaleTrasporto(static_cast<int16_t>(CZEFInput::FromItem(this, kCausale).GetEditValue()));
  m_Testata.SetNote(win::QStringToCp1252(m_pNote->toPlainText()));
  m_Testata.SetNotaTotale(win::QStringToCp1252(m_pNotaTotale->toPlainText()));
}

// Refills only the customer's notes; the order's own fields keep what they show.
void CEditOrdineCliente::AnagraficaCaricata() { CCommonCombo().FillComboNote(&m_Anagrafica, m_pNoteCliente); }

void CEditOrdineCliente::AltraRicerca(int quale) {
  if (quale != 1) return;
  CZEFInput cn = CZEFInput::FromItem(this, kCausale), cd = CZEFInput::FromItem(this, kDesCausale);
  tag_CausaleTrasporto voce;
  gCommonTabelle.SelectCausaleTrasporto(static_cast<int>(cn.GetEditValue()), voce.bytes, &cn, &cd);
}

void CEditOrdineCliente::RicercaF1(QWidget* target) {
  if (Dentro(kCausale, target)) PostMessage(WM_FIELD_SEARCH, 1, 0);
}
