// The CIG page of the sales-invoice edit.
#include "EditFatturaDiVenditaCIG.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

#include "CommonRoutines.h"
#include "EditBolleDatiTrasporto.h"
#include "EditPagamentoFattura.h"
#include "EditScadenza.h"
#include "MyListCtrl.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

// Shows five purchase-order references as typed inputs and keeps them in step with a sales header
// that the page only points to. CaricaDatiCIG copies header to inputs; each input's change event
// runs OnModificaCIG, which copies the inputs back and then notifies the owner through
// m_OnModificaTestata. Both directions do nothing unless m_nTipoDatiFatt is DATIFATT_FDV and
// m_pTestata is set, so the owner sets these before loading.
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
    OnEvent(campi[i].id, win::kEventChange, [this] { OnModificaCIG(); });
  }
  grid->setRowStretch(5, 1);
}

void CEditFatturaDiVenditaCIG::CaricaDatiCIG() {
  if (m_nTipoDatiFatt != DATIFATT_FDV || !m_pTestata) return;
  // A change event raised while the inputs are being filled must not reach the header: t is the
  // live record, so copying back after the first input would overwrite the other four values with
  // old input contents before they are read.
  caricando_ = true;
  const tag_FDV& t = *m_pTestata;
  CZEFInput::FromItem(this, kIDDocumento).SetEditText(t.IDDocumento(), 20);
  CZEFInput::FromItem(this, kData).SetEditDate(t.DataDocumento());
  CZEFInput::FromItem(this, kCommessa).SetEditText(t.CodiceCommessa(), 100);
  CZEFInput::FromItem(this, kCUP).SetEditText(t.CodiceCUP(), 15);
  CZEFInput::FromItem(this, kCIG).SetEditText(t.CodiceCIG(), 15);
  caricando_ = false;
}

void CEditFatturaDiVenditaCIG::OnModificaCIG() {
  if (caricando_ || m_nTipoDatiFatt != DATIFATT_FDV || !m_pTestata) return;
  tag_FDV& t = *m_pTestata;
  // Whichever input changed, all five are written back, each text bounded by the width of its
  // record field.
  CopyStrToField(t.IDDocumentoPtr(), CZEFInput::FromItem(this, kIDDocumento).GetEditText(), t.kIDDocumentoWidth);
  t.SetDataDocumento(CZEFInput::FromItem(this, kData).GetEditDate());
  CopyStrToField(t.CodiceCommessaPtr(), CZEFInput::FromItem(this, kCommessa).GetEditText(), t.kCodiceCommessaWidth);
  CopyStrToField(t.CodiceCUPPtr(), CZEFInput::FromItem(this, kCUP).GetEditText(), t.kCodiceCUPWidth);
  CopyStrToField(t.CodiceCIGPtr(), CZEFInput::FromItem(this, kCIG).GetEditText(), t.kCodiceCIGWidth);
  if (m_OnModificaTestata) m_OnModificaTestata();
}

bool CEditFatturaDiVenditaCIG::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Escape) {
    // Escape is consumed even when no handler is set, so the base dialog never gets to act on it.
    if (m_nTipoDatiFatt == DATIFATT_FDV && m_OnEscape) m_OnEscape();
    return true;
  }
  return win::CDialog::PreTranslateMessage(target, event);
}
