// The article re-update.
#include "RiaggiornaArticoli.h"

#include <QLabel>

#include "Btrieve.h"
#include "CampiUtilitaMagazzino.h"
#include "CommonRoutines.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "PlainText.h"
#include "TastoF1.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace win;
using utilita_magazzino::kNonTerminata;

// Runs the article re-update as a step of the progress dialog, keeps its outcome in m_Esito, shows
// the notices gathered on the way and picks the closing message from that outcome.
CRiaggiornaArticoli::CRiaggiornaArticoli(QWidget* parent) : CDlgAvanzamento(parent) {}

bool CRiaggiornaArticoli::OnInitDialog() {
  CDlgAvanzamento::OnInitDialog();
  setWindowTitle(QStringLiteral("Riaggiornamento articoli"));
  Messaggio()->setText(QStringLiteral("Verranno riaggiornati i dati degli articoli in base ai movimenti di magazzino"));
  Messaggio()->setAlignment(Qt::AlignCenter);
  return true;
}

void CRiaggiornaArticoli::Elabora() {
  EseguiPasso([this] {
    // The step hands back just the status; the count, the notices and the failed article are kept
    // for the messages below.
    m_Esito = RiaggiornaArticoli(*this);
    return m_Esito.status;
  });
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  // After a commit of unknown outcome the engine's words stand alone.
  if (CommitIncerto()) return;
  const std::string conta = FormatStr("Articoli riaggiornati: %d", m_Esito.riaggiornati);
  // Running out of records is the good ending here. Status 0 without a failed article means the
  // run stopped before that point, and is reported as interrupted. The count appears in both
  // messages, so a partial run shows how far it got.
  if (m_Esito.status == B_END_OF_FILE) {
    AfxMessageBox("L'elaborazione \xE8 terminata correttamente.\n" + conta, MB_ICONINFORMATION);
  } else {
    std::string testo = FormatStr("%s\n%s", kNonTerminata, conta.c_str());
    if (m_Esito.fallito != 0)
      testo += FormatStr("\nL'articolo %d - %s non \xE8 stato riaggiornato ed \xE8 rimasto com'era.", m_Esito.fallito,
                         win::TrimmedText(m_Esito.descrizione).c_str());
    else if (m_Esito.status == 0)
      testo += "\nElaborazione interrotta.";
    AfxMessageBox(testo, MB_ICONSTOP);
  }
}
