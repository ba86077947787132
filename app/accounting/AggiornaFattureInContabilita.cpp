// Posting of sales invoices to accounting.
#include "AggiornaFattureInContabilita.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <climits>
#include <cstring>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonDocumenti.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ListMessages.h"
#include "MostraAvvisi.h"
#include "RecordsDocumenti.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Proposes a range of invoices, checks it and hands it to the posting rules, then proposes the
// next one. CercaFatture writes the range into the selection fields, and Intervallo reads it back
// from there for both the check and the run, so the fields are the working state. The exception is
// the last invoice's series, which is also kept in m_strASerie. OnInitDialog has to run first,
// because it fills m_Contesto and m_Mancanze, which the later steps use. m_bForzato changes the
// proposal, the check and the run alike.
CAggiornaFattureInContabilita::CAggiornaFattureInContabilita(QWidget* parent) : CFrameContabilizzazione(parent) {
  setWindowTitle(QString::fromUtf8("Aggiornamento Fatture in Contabilità"));
  QGridLayout* g = Selezione();
  orv::ui::CRighe righe(this, g);
  righe.Riga("Dalla fattura").Campo(kDaSerie, "Alpha", 2).Campo(kDaNumero, "Integer", 7);
  righe.Etichetta("Del").Campo(kDaData, "Date DD MM YYYY", 10);
  righe.Riga("Alla fattura").Campo(kASerie, "Alpha", 2).Campo(kANumero, "Integer", 7);
  righe.Etichetta("Del").Campo(kAData, "Date DD MM YYYY", 10);
  auto* cerca = new QPushButton("...", this);
  cerca->setToolTip("Ricerca fatture");
  righe.Metti(cerca, kCerca);
  OnCommandId(kCerca, [this] { PostMessage(WM_FIELD_SEARCH, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) {
    ScegliUltima();
    return win::LRESULT{0};
  });
  SetCampiSelezione({kDaData, kAData});
  for (int id : {kDaSerie, kDaNumero, kASerie, kANumero}) orv::ui::F(this, id).SetNoEdit(true);
}

bool CAggiornaFattureInContabilita::OnInitDialog() {
  CFrameContabilizzazione::OnInitDialog();
  setWindowTitle(QString::fromUtf8("Aggiornamento fatture in contabilità"));
  // The parameters are read before the search, since CercaFatture and Controlli both look at
  // m_Mancanze.
  m_Mancanze = orv::accounting::PreparaFatture(m_Contesto);
  CercaFatture();
  return true;
}

void CAggiornaFattureInContabilita::CercaFatture() {
  Avanzamento()->setText("Ricerca della prima fattura da aggiornare.");
  orv::accounting::ProssimeFatture p;
  DestinoAvvisi avvisi;
  const bool letta = orv::accounting::CercaPrimaFattura(p, avvisi);
  MostraAvvisi(avvisi.PrendiAvvisi());
  Avanzamento()->clear();
  // A forced run ignores the start found and begins at 1 January of gEsercizio with number 1. The
  // end found is kept; only when there is none (date 0) does it become 31 December with the
  // largest 32-bit number.
  if (m_bForzato) {
    // Every posted invoice of the open year.
    p.daData = gUtil.SecondsFromYMD(gEsercizio, 1, 1);
    p.daNumero = 1;
    if (p.aData == 0) {
      p.aData = gUtil.SecondsFromYMD(gEsercizio, 12, 31);
      p.aNumero = INT32_MAX;
    }
  }
  CCommonDocumenti cd;
  int32_t numero = 0;
  char serie[3] = "  ";
  cd.DecodificaNumSerie(p.daNumero, &numero, serie);
  orv::ui::F(this, kDaData).SetEditDate(p.daData);
  orv::ui::F(this, kDaNumero).SetEditValueLong(p.daData != 0 ? numero : 0);
  orv::ui::F(this, kDaSerie).SetEditText(p.daData != 0 ? serie : "", 2);
  numero = 0;
  // Number and series go back to their blank state, so nothing decoded for the first invoice
  // carries over to the last one.
  std::memcpy(serie, "  ", 3);
  cd.DecodificaNumSerie(p.aNumero, &numero, serie);
  orv::ui::F(this, kAData).SetEditDate(p.aData);
  orv::ui::F(this, kANumero).SetEditValueLong(p.aData != 0 ? numero : 0);
  orv::ui::F(this, kASerie).SetEditText(p.aData != 0 ? serie : "", 2);
  m_strASerie = serie;
  m_bDaFare = letta && p.daData != 0;
  // Controlli reads the fields through Intervallo, so it can run only after they have been filled
  // above. With nothing to do, only the parameter faults are listed.
  std::vector<std::string> mancanze = m_bDaFare ? Controlli() : m_Mancanze;
  if (!letta) mancanze.emplace_back("Errore nella lettura delle fatture.");
  MostraMancanze(mancanze, m_bDaFare);
}

void CAggiornaFattureInContabilita::ScegliUltima() {
  if (InCorso()) return;
  tag_FDV f;
  SelectionRequest req;
  req.parent = this;
  req.record = f.bytes;
  if (RunSelectionDialog("CFattureVendita", req) != win::IDOK) return;
  int32_t numero = 0;
  char serie[3] = "  ";
  CCommonDocumenti().DecodificaNumSerie(f.Numero(), &numero, serie);
  orv::ui::F(this, kAData).SetEditDate(f.Data());
  orv::ui::F(this, kANumero).SetEditValueLong(numero);
  orv::ui::F(this, kASerie).SetEditText(serie, 2);
  // Intervallo encodes the number with this copy of the series, so it must change together with
  // the field.
  m_strASerie = serie;
}

// The range starts from a date alone, while its end has both a date and a number encoded with its
// series.
orv::accounting::IntervalloFatture CAggiornaFattureInContabilita::Intervallo() const {
  orv::accounting::IntervalloFatture r;
  r.daData = orv::ui::F(this, kDaData).GetEditDate();
  r.aData = orv::ui::F(this, kAData).GetEditDate();
  const int32_t numero = static_cast<int32_t>(orv::ui::F(this, kANumero).GetEditValue());
  r.aNumero = CCommonDocumenti().CodificaNumSerie(numero, m_strASerie.c_str());
  return r;
}

std::vector<std::string> CAggiornaFattureInContabilita::Controlli() {
  std::vector<std::string> out = m_Mancanze;
  // Faults in the parameters end the check here, so the range is examined only with a complete
  // context.
  if (!out.empty()) return out;
  return orv::accounting::ControllaIntervalloFatture(m_Contesto, Intervallo(), m_bForzato);
}

std::string CAggiornaFattureInContabilita::Esegui(bool* riuscita) {
  orv::accounting::EsitoFatture e = orv::accounting::ContabilizzaFatture(m_Contesto, Intervallo(), m_bForzato, this);
  *riuscita = e.status == B_END_OF_FILE;
  MostraAvvisi(e.avvisi.PrendiAvvisi());
  return orv::accounting::MessaggioFinale(e, m_bForzato);
}

// A new search after the run replaces the range just handled with what is left to post.
void CAggiornaFattureInContabilita::DopoEsecuzione() { CercaFatture(); }
