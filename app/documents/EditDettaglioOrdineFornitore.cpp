// The supplier-order line edit.
#include "EditDettaglioOrdineFornitore.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataGlobals.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

// Builds the supplier-order line dialog on the shared base and adds the combo of the customer the
// goods are ordered for. The combo's list depends on the line's article, so it is refilled after
// the line is read and whenever an article is chosen. A choice in it is written to the line,
// reloads the article and recomputes the line.
CEditDettaglioOrdineFornitore::CEditDettaglioOrdineFornitore(QWidget* parent) : CEditDettaglioOrdine(parent) {
  auto* outer = new QVBoxLayout(this);
  QGridLayout* grid = CreaCampi(outer, false);
  grid->addWidget(new QLabel("Cliente", this), 7, 0);
  m_pCliente = new QComboBox(this);
  SetDlgItem(kCliente, m_pCliente);
  grid->addWidget(m_pCliente, 7, 1, 1, 5);
  Campo(grid, kNumeroMMA, "MMA", "Integer", 8, 8, 0);
  Campo(grid, kRigaMMA, "", "Integer", 4, 8, 2);
  Bottone(grid, kCercaMovimento, "...", "Ricerca movimento di magazzino", 8, 4);
  orv::ui::F1Preme(this, kNumeroMMA, kCercaMovimento);
  Campo(grid, kImponibile, "Imponibile", "Real 2", 14, 9, 0);
  Campo(grid, kUnitario, "Prezzo Unitario", "Real 3", 14, 9, 2);
  CreaFondo(outer);

  CollegaEventi();
  // The activated signal comes from a choice by the user, so refilling the combo in code does not
  // reach OnSelChangeCliente.
  connect(m_pCliente, &QComboBox::activated, this, [this] { OnSelChangeCliente(); });
}

void CEditDettaglioOrdineFornitore::PreparaCampi() {
  CZEFInput::FromItem(this, kPrezzo).SetEditType(gFmtPrezziAcq);
  CZEFInput::FromItem(this, kUnitario).SetEditType(gFmtPrezziAcq);
  CZEFInput::FromItem(this, kImponibile).SetEditType(gFmtTotaliAcq);
  for (int id : {kImponibile, kUnitario, kDesEsenzione, kNumeroMMA, kRigaMMA, kConsegnato})
    CZEFInput::FromItem(this, id).SetNoEdit(true);
}

// Signals are blocked while the list is rebuilt, since its passing selections are not choices.
void CEditDettaglioOrdineFornitore::RiempiClienti() {
  QSignalBlocker block(m_pCliente);
  CCommonCombo().FillComboArtCli(m_pCliente, m_Dettaglio.Articolo(), 0);
}

void CEditDettaglioOrdineFornitore::DoDataExchange(win::CDataExchange* pDX) {
  CEditDettaglioOrdine::DoDataExchange(pDX);
  // The combo is read on saving; no selection is stored as customer 0.
  if (pDX->m_bSaveAndValidate)
    m_Dettaglio.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
}

void CEditDettaglioOrdineFornitore::MostraAltri() {
  CZEFInput num = CZEFInput::FromItem(this, kEsenzione), des = CZEFInput::FromItem(this, kDesEsenzione);
  gCommonTabelle.CheckEsenzione(m_Dettaglio.Esenzione(), nullptr, nullptr, &num, &des);
}

void CEditDettaglioOrdineFornitore::ArticoloScelto() {
  // The article number goes into the line first, because RiempiClienti takes it from there.
  m_Dettaglio.SetArticolo(m_Articolo.Numero());
  RiempiClienti();
}

void CEditDettaglioOrdineFornitore::OnSelChangeCliente() {
  // The customer is set before CaricaArticolo, so the article is reloaded on a line that already
  // names the new customer. Without an article there is nothing to reload, and the line is just
  // recomputed.
  m_Dettaglio.SetClienteCollegato(m_pCliente->currentIndex() >= 0 ? m_pCliente->currentData().toInt() : 0);
  if (m_Articolo.Numero() != 0) CaricaArticolo();
  OnModificaDettaglio();
}
