// The realignment of the paid amounts of the sales invoices.
#include "RiallineaPagamentiFDV.h"

#include <QLabel>

#include "Btrieve.h"
#include "DataFiles.h"
#include "LetturaArchivi.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "Riallineamenti.h"

// Runs the realignment as one step of the progress dialog, sized by the record count of the
// invoice file, then shows the notices it collected.
CRiallineaPagamentiFDV::CRiallineaPagamentiFDV(QWidget* parent) : CDlgAvanzamento(parent) {}

bool CRiallineaPagamentiFDV::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle("Riallineamento Pagamenti su Fatture di Vendita");
  Messaggio()->setText("Verranno riallineati i dati dei pagamenti sulle fatture di vendita");
  Inizio(ContaRecord(PB_FDV, 0));
  return true;
}

void CRiallineaPagamentiFDV::Elabora() {
  DestinoAvvisi avvisi;
  const int status = EseguiPasso([this, &avvisi] { return RiallineaPagamentiFDV(*this, avvisi); });
  MostraAvvisi(avvisi.PrendiAvvisi());
  // End of file is the normal end of the pass, so any other status brings no success message.
  if (status == B_END_OF_FILE) win::AfxMessageBox("Operazione terminata con successo.", win::MB_OK);
}
