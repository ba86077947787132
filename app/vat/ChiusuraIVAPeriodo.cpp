// The VAT period closing dialog.
#include "MessaggiStandard.h"
#include "ChiusuraIVAPeriodo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "CampiGriglia.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "Cp1252.h"
#include "Format.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"

using namespace win;

namespace {

// Settles the VAT of a month, a quarter or the year in a dialog, prints it on one page and carries
// the outcome into the next month. Leaving the period field runs CalcolaPeriodo, which fills the
// amount fields from the progressives and the stored credit; CalcolaDebito then reads the fields
// back into m_Liquidazione, so amounts corrected by hand count. Storing and printing start with
// the same two calls, in that order, and so work on what the fields show. m_Periodo holds the
// period last accepted and decides whether the amounts are read anew.
const int kStampe[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};
// Indexed by the month number less one: month 3 is kMesi[2], "Marzo".
const char* const kMesi[] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                             "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
// Indexed by the last month of the closed period without taking one off, which names the month
// after it: last month 3 gives "aprile". Index 12 would be past the end, so OnAggiorna leaves
// earlier for a period ending in December.
const char* const kMesiMinuscoli[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                      "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char* const kTrimestri[] = {"primo", "secondo", "terzo", "quarto"};

// Label in column 0, field in column 1 of the row. The field is returned so that the caller can go
// on setting it up, as the debit does with SetNoEdit.
CZEFInput Campo(CDialog* dlg, QGridLayout* g, int row, int id, const char* label, const char* tipo, int width) {
  auto* l = new QLabel(QString::fromUtf8(label), dlg);
  g->addWidget(l, row, 0);
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, tipo, width, true);
  g->addWidget(f.Control(), row, 1);
  return f;
}

// A setting of zero or less falls back to 2 decimals: 0 gives 2, 3 gives 3.
int Decimali() { return gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2; }

}  // namespace

CChiusuraIVAPeriodo::CChiusuraIVAPeriodo(QWidget* parent) : CZEFPrnPreViewDlg(305, parent) {
  setWindowTitle(QStringLiteral("Chiusura IVA del periodo"));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  auto* etichetta = new QLabel(QStringLiteral("Mese"), this);
  // Registered under an id because OnInitDialog changes its text to "Trimestre" for quarterly
  // settlement.
  SetDlgItem(kEtichettaPeriodo, etichetta);
  g->addWidget(etichetta, 0, 0);
  CZEFInput periodo = CZEFInput::CreateTyped(this, kPeriodo, "Integer", 2, true);
  g->addWidget(periodo.Control(), 0, 1);
  auto* nota = new QLabel(QStringLiteral("(13 per situazione annuale)"), this);
  SetDlgItem(kNotaPeriodo, nota);
  g->addWidget(nota, 0, 2);
  Campo(this, g, 1, kDescrizione, "Descrizione", "Alpha", 40);
  auto* precedente = new QCheckBox(QStringLiteral("&Tabella situazione precedente"), this);
  SetDlgItem(kTabellaPrecedente, precedente);
  g->addWidget(precedente, 2, 1);
  auto* delPeriodo = new QCheckBox(QStringLiteral("T&abella situazione del periodo"), this);
  SetDlgItem(kTabellaPeriodo, delPeriodo);
  g->addWidget(delPeriodo, 3, 1);
  Campo(this, g, 4, kVendite, "IVA Vendite", "Real 2", 15);
  Campo(this, g, 5, kAcquisti, "IVA Acquisti", "Real 2", 15);
  Campo(this, g, 6, kCorrispettivi, "IVA Corrispettivi", "Real 2", 15);
  Campo(this, g, 7, kCredito, "Credito precedente", "Real 2", 15);
  // The debit is worked out by CalcolaDebito from the four amounts above, so it cannot be typed
  // over.
  Campo(this, g, 8, kDebito, "Debito IVA", "Real 2", 15).SetNoEdit(true);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
                                {kAggiorna, "A&ggiorna", "Memorizza i dati della chiusura negli archivi"},
                                kSpazioRiga,
                                {IDCANCEL, "Esci", "Esci dal programma"}}));
  SetDefID(0);
  OnCommandId(kAggiorna, [this] { OnAggiorna(); });
  OnEvent(kPeriodo, kEventLostFocus, [this] { CalcolaPeriodo(); });
  // The four amounts the debit depends on. kDebito is left out, being the result.
  for (int id : {kVendite, kAcquisti, kCorrispettivi, kCredito})
    OnEvent(id, kEventLostFocus, [this] { CalcolaDebito(); });
}

bool CChiusuraIVAPeriodo::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  tag_TabC1 c1;
  // c1 is looked at only after a successful read; when the read fails the dialog works by months.
  m_bTrimestrale = gCommonRecord.GetParametriContabilita(&c1) && c1.IVATrimestrale() == 1;
  if (m_bTrimestrale) SetDlgItemText(kEtichettaPeriodo, "Trimestre");
  // Nothing can be printed or stored until CalcolaPeriodo has accepted a period.
  AbilitaStampa(false, false);
  return true;
}

// Two flags, because the annual period may be printed but not stored.
void CChiusuraIVAPeriodo::AbilitaStampa(bool stampa, bool aggiorna) {
  for (int id : kStampe) GetDlgItem(id)->setEnabled(stampa);
  GetDlgItem(kAggiorna)->setEnabled(aggiorna);
}

bool CChiusuraIVAPeriodo::CalcolaPeriodo() {
  const int periodo = static_cast<int>(CZEFInput::FromItem(this, kPeriodo).GetEditValue());
  if (!PeriodoIVAValido(periodo, m_bTrimestrale)) {
    AbilitaStampa(false, false);
    // Dropping the held period means that going back to the one accepted before does not match it
    // below, so its amounts are read again and the buttons come back.
    m_Periodo = PeriodoIVA();
    return false;
  }
  // An unchanged period keeps the amounts as they stand. Printing and storing pass through here
  // too, and a new reading would overwrite the corrections made by hand.
  if (periodo == m_Periodo.periodo) return true;
  // Registers with rows the progressives lack would give a wrong figure:
  // said, and nothing shown or printed.
  const std::vector<std::string> mancanti = ProgressiviNonAggiornati(MesiPeriodoIVA(periodo, m_bTrimestrale));
  if (!mancanti.empty()) {
    AbilitaStampa(false, false);
    // The held period, the settlement and the fields are cleared together, so no figure of the
    // previous period stays on screen beside the refused one.
    m_Periodo = PeriodoIVA();
    m_Liquidazione = LiquidazioneIVA();
    for (int id : {kVendite, kAcquisti, kCorrispettivi, kCredito, kDebito})
      CZEFInput::FromItem(this, id).SetEditValue(0);
    std::string testo = "La chiusura IVA del periodo non può essere calcolata:"_cp;
    for (const std::string& m : mancanti) testo += "\n" + m;
    testo += "\nStampare i registri e aggiornare i progressivi IVA (\"Aggiorna\").";
    AfxMessageBox(testo, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  m_Periodo = MesiPeriodoIVA(periodo, m_bTrimestrale);
  CCommonContabilita cc;
  tag_TabCIVA crediti;
  cc.GetRecordCreditiIVA(&crediti);
  m_Liquidazione = CalcolaLiquidazioneIVA(m_Periodo, crediti);
  CZEFInput::FromItem(this, kVendite).SetEditValue(m_Liquidazione.vendite);
  CZEFInput::FromItem(this, kAcquisti).SetEditValue(m_Liquidazione.acquisti);
  CZEFInput::FromItem(this, kCorrispettivi).SetEditValue(m_Liquidazione.corrispettivi);
  CZEFInput::FromItem(this, kCredito).SetEditValue(m_Liquidazione.credito);
  // Reads the four fields just filled back into m_Liquidazione, so that the settlement holds the
  // amounts as the fields give them, and then shows the debit.
  CalcolaDebito();
  AbilitaStampa(true, !m_Periodo.Annuale());
  return true;
}

// Works from the fields, not from the amounts last read, and replaces the whole of m_Liquidazione.
// A negative debit means a credit.
void CChiusuraIVAPeriodo::CalcolaDebito() {
  LiquidazioneIVA& l = m_Liquidazione;
  l.vendite = gMath.AdjustDouble(CZEFInput::FromItem(this, kVendite).GetEditValue());
  l.acquisti = gMath.AdjustDouble(CZEFInput::FromItem(this, kAcquisti).GetEditValue());
  l.corrispettivi = gMath.AdjustDouble(CZEFInput::FromItem(this, kCorrispettivi).GetEditValue());
  l.credito = gMath.AdjustDouble(CZEFInput::FromItem(this, kCredito).GetEditValue());
  l.debito = DebitoIVA(l.vendite, l.acquisti, l.corrispettivi, l.credito);
  CZEFInput::FromItem(this, kDebito).SetEditValue(l.debito);
}

// Says what was stored: the credit carried into the next month, or that
// none is carried; a period ending in December stores nothing, and says so.
void CChiusuraIVAPeriodo::OnAggiorna() {
  // The period in the field is the one stored, never an older one.
  if (!CalcolaPeriodo() || m_Periodo.Annuale()) return;
  // CalcolaPeriodo does not look at the amounts when the period is unchanged, so they are read
  // here in case one was edited without its field having been left.
  CalcolaDebito();
  if (m_Periodo.ultimo >= 12) {
    AfxMessageBox("La chiusura di un periodo che termina a dicembre non viene memorizzata: "
                  "l'esercizio non ha un mese successivo a cui riportare il credito."_cp,
                  MB_OK | MB_ICONINFORMATION);
    return;
  }
  const DettoDalPasso passo;
  if (!ChiudiPeriodoIVA(m_Periodo, m_Liquidazione.debito)) {
    passo.SeNonDetto("La chiusura IVA non è stata memorizzata."_cp);
    return;
  }
  const double debito = m_Liquidazione.debito;
  // ultimo counts from 1 and the table from 0, so this is the following month: a first quarter
  // ends in 3 and gives "aprile".
  const char* mese = kMesiMinuscoli[m_Periodo.ultimo];
  // The sign is dropped because the message says in words whether it is a credit or a debit:
  // -120.5 is told as a credit of 120.5.
  const std::string importo =
      StrippedText(FormatNumberStr(gMath.AdjustDouble(std::fabs(debito)), 15, Decimali(), FN_COMPATTO));
  std::string testo;
  if (debito < 0)
    testo = Format("Chiusura IVA memorizzata: credito di %s € riportato al mese di %s."_cp, importo.c_str(), mese);
  else if (debito > 0)
    testo = Format("Chiusura IVA memorizzata: IVA a debito %s €, nessun credito riportato al mese di %s."_cp,
                   importo.c_str(), mese);
  else
    testo = Format("Chiusura IVA memorizzata: nessun credito riportato al mese di %s.", mese);
  AfxMessageBox(testo, MB_OK | MB_ICONINFORMATION);
}

int CChiusuraIVAPeriodo::OnPreparePrinting(CPrintInfo* pInfo) {
  // The dialog may have changed since the last calculation. Without a valid period 0 is returned
  // and the base class is not asked to prepare anything.
  if (!CalcolaPeriodo()) return 0;
  CalcolaDebito();
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(1);
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Prints m_Periodo and m_Liquidazione as OnPreparePrinting left them, without reading the fields
// again. The first box holds the title, the second the five amounts.
void CChiusuraIVAPeriodo::OnPrint(CDC* pDC, CPrintInfo*) {
  if (!InitializeDC(pDC, 1)) return;
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, "");
  Cella(400, 1000, 1700, 1200, "", 0);
  Cella(400, 1200, 1700, 1800, "", 0);
  std::string titolo;
  // Tested first, because the annual period has no name in the month or quarter tables.
  if (m_Periodo.Annuale())
    titolo = Format("Annotazione IVA annuale %d", gEsercizio);
  else if (m_Periodo.trimestrale)
    titolo = Format("Annotazione IVA del %s trimestre", kTrimestri[m_Periodo.periodo - 1]);
  else
    titolo = Format("Annotazione IVA del mese di %-15.15s", kMesi[m_Periodo.periodo - 1]);
  DevOutText(500, 1100, titolo.c_str(), 0, 0, 0);
  const LiquidazioneIVA& l = m_Liquidazione;
  auto riga = [&](int y, const char* etichetta, double importo) {
    DevOutText(500, y, etichetta, 0, 0, 0);
    DevOutText(1600, y, FormatNumberStr(importo, 15, Decimali(), 0).c_str(), 0, 2, 0);
  };
  riga(1300, "IVA vendite:", l.vendite);
  riga(1400, "IVA acquisti:", l.acquisti);
  riga(1500, "IVA corrispettivi:", l.corrispettivi);
  riga(1600, "Credito precedente:", l.credito);
  // The label carries the sign: -50 prints as "Credito:" with 50, while zero prints as "Debito:".
  riga(1700, l.debito < 0 ? "Credito:" : "Debito:", std::fabs(l.debito));
}
