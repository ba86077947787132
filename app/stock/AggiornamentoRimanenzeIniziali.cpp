// The initial stock update.
#include "AggiornamentoRimanenzeIniziali.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "CampiGriglia.h"
#include "CampiUtilitaMagazzino.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DataRoot.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "PlainText.h"
#include "TastoF1.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;
using utilita_magazzino::Campo;
using utilita_magazzino::CausaleDiCarico;
using utilita_magazzino::CausaleMagazzino;
using utilita_magazzino::CollegaCausale;
using utilita_magazzino::kNonTerminata;

// Dialog that carries the stock of the previous fiscal year into the open one as initial stock
// movements. The typed date and causal are checked and copied into members before the run, the run
// reads the causal record again from the stored code, and its outcome is kept in m_Esito. The
// closing step turns that outcome into the warnings and a single summary. These stages depend on
// that order, since each uses what the one before has stored. The source year is gEsercizio - 1
// throughout.
CAggiornamentoRimanenzeIniziali::CAggiornamentoRimanenzeIniziali(QWidget* parent) : CReportFrame(359, parent) {
  setWindowTitle(QStringLiteral("Aggiornamento Rimanenze Iniziali"));
  auto* outer = new QVBoxLayout(this);
  auto* titolo = new QLabel(this);
  titolo->setAlignment(Qt::AlignCenter);
  SetDlgItem(kTitolo, titolo);
  outer->addWidget(titolo);
  auto* causale = new QHBoxLayout();
  CausaleMagazzino(this, causale, kCausale, kCercaCausale, kDesCausale);
  outer->addLayout(causale);
  auto* data = new QHBoxLayout();
  data->addWidget(new QLabel(QStringLiteral("Data di registrazione"), this));
  Campo(this, data, kData, "Date DD MM YYYY", 10);
  data->addStretch(1);
  outer->addLayout(data);
  auto* articolo = new QLabel(this);
  SetDlgItem(kArticolo, articolo);
  outer->addWidget(articolo);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kElabora, "&Elabora", "Elabora"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  // The run cannot be interrupted: the button keeps its caption.
  SetElabora(kElabora, "&Elabora", "&Elabora");
  SetSelezione({kCausale, kCercaCausale, kData, IDCANCEL});
  CollegaCausale(this, kCausale, kDesCausale, kCercaCausale);
}

bool CAggiornamentoRimanenzeIniziali::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CAggiornamentoRimanenzeIniziali::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // With 2024 open, the title names 2023 and the registration date starts at 1 January 2024.
  SetDlgItemText(kTitolo, FormatStr("Aggiornamento delle rimanenze iniziali dall'esercizio %d", gEsercizio - 1));
  // The opening of the fiscal year open, not of the calendar year.
  CZEFInput::FromItem(this, kData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  return true;
}

// Checks what the run needs and returns false when something is missing. The result is reset
// first, so counts of an earlier run cannot turn up in the next summary.
bool CAggiornamentoRimanenzeIniziali::PrimaDiElaborare() {
  m_Esito = EsitoRimanenze();
  m_dData = CZEFInput::FromItem(this, kData).GetEditDate();
  m_strCausale = win::TrimmedText(CZEFInput::FromItem(this, kCausale).GetEditText());
  // Both values are tested before the return, so a user who left both empty is told of both at
  // once.
  if (m_dData == 0) ShowError("Manca la data di registrazione\nper i movimenti.");
  if (m_strCausale.empty()) ShowError("Manca la causale per i movimenti.");
  if (m_dData == 0 || m_strCausale.empty()) return false;
  tag_CMA c;
  // This record serves just to validate the causal; Avvia reads its own copy from m_strCausale.
  if (!CausaleDiCarico(m_strCausale, c)) return false;
  // Asked of the data root: a folder or a server.
  const std::string precedente = DataFilePath(dataroot::Join(gDirAzienda, std::to_string(gEsercizio - 1)), "Ana_Mag");
  // Stops before anything is written when the previous year has no articles archive, and names the
  // path that was looked for.
  if (!dataroot::Exists(precedente)) {
    AfxMessageBox(FormatStr("L'archivio degli articoli dell'esercizio %d non esiste:\n%s\n"
                            "Nessuna rimanenza iniziale \xE8 stata aggiornata.",
                            gEsercizio - 1, precedente.c_str()),
                  MB_ICONSTOP);
    return false;
  }
  return true;
}

// A causal that can no longer be read ends the run with false and leaves m_Esito as
// PrimaDiElaborare reset it.
void CAggiornamentoRimanenzeIniziali::Avvia() {
  EseguiQui([this](std::atomic<int>&) {
    tag_CMA c;
    c.SetCodice(m_strCausale);
    if (!gCommonRecord.CheckRecordCausaleMagazzino(&c)) return false;
    // Called back with an article during the update: shows at most 40 bytes of its description,
    // then lets pending window messages through so the label can be redrawn.
    m_Esito = AggiornaRimanenzeIniziali(c, m_dData, [this](const RecArt_T& a) {
      SetDlgItemText(kArticolo, FormatStr("%.*s", 40, a.Descrizione().c_str()));
      PumpMessages();
    });
    SetDlgItemText(kArticolo, "");
    return m_Esito.completa;
  });
}

// Shows the collected warnings first, then one of three endings: archive not opened, commit of
// unknown outcome without any counts, or the full summary.
void CAggiornamentoRimanenzeIniziali::FineElaborazione(bool completa) {
  MostraAvvisi(m_Esito.avvisi.PrendiAvvisi());
  const EsitoRimanenze& e = m_Esito;
  if (!e.aperto) {
    AfxMessageBox(FormatStr("L'archivio degli articoli dell'esercizio %d non \xE8 stato aperto:\n"
                            "nessuna rimanenza iniziale \xE8 stata aggiornata.",
                            gEsercizio - 1),
                  MB_ICONSTOP);
    return;
  }
  // After a commit of unknown outcome the engine's words stand alone: how
  // many movements are written is not known.
  if (CommitIncerto()) return;
  // The four reasons for skipping add up to the total, and the non-zero ones are listed below it:
  // 3 without stock, 1 absent, 2 already loaded and 4 with another code give 10. The article in
  // fallito is reported on its own and is not in this sum.
  const int saltati = e.senzaGiacenza + e.assenti + e.giaCaricati + static_cast<int>(e.codiceDiverso.size());
  // Success needs both flags: the one the frame passes in and the one the update recorded. The
  // icon of the final box uses the same test, so text and icon agree.
  std::string testo =
      completa && e.completa ? "L'elaborazione \xE8 terminata correttamente.\n" : FormatStr("%s\n", kNonTerminata);
  // fallito holds an article number; 0 means that no article failed.
  if (e.fallito != 0)
    testo += FormatStr("L'articolo %d - %s non \xE8 stato aggiornato ed \xE8 rimasto com'era.\n", e.fallito,
                       win::TrimmedText(e.descrizione).c_str());
  testo += FormatStr("Movimenti di rimanenza iniziale scritti: %d\nArticoli saltati: %d", e.scritti, saltati);
  const int prec = gEsercizio - 1;
  if (e.giaCaricati) testo += FormatStr("\n  con le rimanenze iniziali gi\xE0 caricate: %d", e.giaCaricati);
  if (e.senzaGiacenza) testo += FormatStr("\n  senza giacenza nell'esercizio %d: %d", prec, e.senzaGiacenza);
  if (e.assenti) testo += FormatStr("\n  assenti nell'esercizio %d: %d", prec, e.assenti);
  if (!e.codiceDiverso.empty()) {
    testo += FormatStr("\n  con codice diverso nell'esercizio %d (non aggiornati): %d", prec,
                       static_cast<int>(e.codiceDiverso.size()));
    // Keeps the box to a readable height: with 23 differing codes, 20 are listed and the last line
    // says that 3 more follow.
    const size_t mostrati = std::min<size_t>(e.codiceDiverso.size(), 20);
    for (size_t i = 0; i < mostrati; ++i) testo += "\n    " + e.codiceDiverso[i];
    if (mostrati < e.codiceDiverso.size())
      testo += FormatStr("\n    ... e altri %d", static_cast<int>(e.codiceDiverso.size() - mostrati));
  }
  // Said only when movements were written, since without them no stock has changed its kind.
  if (e.scritti > 0)
    testo += "\n\nLe giacenze presso i clienti dell'esercizio precedente sono diventate\ngiacenze proprie.";
  AfxMessageBox(testo, completa && e.completa ? MB_ICONINFORMATION : MB_ICONSTOP);
}
