// The invoice-check print.
#include "StampaControlloFatture.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonContabilita.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "Format.h"
#include "ReportList.h"
#include "StampeUi.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::accounting::RigaControllo;

namespace stampa_controllo_fatture {
namespace {

// Runs a scan of invoice movements on request, lists the rows it finds with their totals, and
// prints them as one framed block per invoice. PrimaDiElaborare settles the ranges and empties the
// previous result, Avvia packs the selection and lets the scan fill m_Righe, and FineElaborazione
// turns those rows into list lines, totals and page breaks. Printing works from m_Righe and
// m_Pagine alone and never scans again, so both must describe the same run. The rows carry an
// invoice ordinal counted from 1, which groups them into blocks and selects what belongs on a
// page.
constexpr int kRiga = 34;

std::string Importo(double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); }
// Pads on the left to 15 characters and never exceeds them, so the amount columns of the printed
// page have a constant text width; the list uses the compact form above.
std::string Importo15(double v) { return win::Format("%15.15s", FormatNumberStr(v, 15, 2, 0).c_str()); }

}  // namespace
}  // namespace stampa_controllo_fatture

CStampaControlloFatture::CStampaControlloFatture(QWidget* parent) : CReportFrame(311, parent) {
  setWindowTitle("Stampa Controllo Fatture");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::CRighe righe(this, g);
  righe.Riga("Da movimento").Campo(kDaNumero, "Integer", 9).Etichetta("A movimento").Campo(kANumero, "Integer", 9);
  righe.Riga("Da Data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  auto* emesse = new QCheckBox("&1) Fatture Emesse", this);
  SetDlgItem(kEmesse, emesse);
  g->addWidget(emesse, 2, 0, 1, 2);
  auto* ricevute = new QCheckBox("&2) Fatture Ricevute", this);
  SetDlgItem(kRicevute, ricevute);
  g->addWidget(ricevute, 2, 2, 1, 2);
  m_pLista = orv::accounting::Lista(this, kLista);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaTotali(this, new QHBoxLayout(),
                              {{kTotDare, "Totale Dare"}, {kTotAvere, "Totale Avere"}, {kSaldo, "Saldo"}}, false));
  auto* bottoni = new QHBoxLayout();
  outer->addLayout(bottoni);
  orv::accounting::Bottoni(this, bottoni, kElabora, "Elabora", true);
  SetElabora(kElabora);
  SetSelezione({kDaNumero, kANumero, kDaData, kAData});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  OnEvent(kDaData, win::kEventLostFocus, [this] { DateLasciate(); });
  OnEvent(kAData, win::kEventLostFocus, [this] { DateLasciate(); });
  OnEvent(kDaNumero, win::kEventLostFocus, [this] { NumeriLasciati(); });
  OnEvent(kANumero, win::kEventLostFocus, [this] { NumeriLasciati(); });
}

// The scan writes into m_Righe through this, so it has to be stopped here, while the members still
// exist.
CStampaControlloFatture::~CStampaControlloFatture() { FermaElaborazione(); }

bool CStampaControlloFatture::OnInitDialog() {
  CReportFrame::OnInitDialog();
  const struct {
    const char* titolo;
    int larghezza;
    int formato;
  } colonne[11] = {{"Num.Mov.", 80, LVCFMT_CENTER}, {"Data Reg.", 80, LVCFMT_CENTER}, {"Data Doc.", 80, LVCFMT_CENTER},
                   {"Causale", 150, LVCFMT_LEFT},   {"Documento", 100, LVCFMT_LEFT},  {"Descrizione", 100, LVCFMT_LEFT},
                   {"Dare", 100, LVCFMT_RIGHT},     {"Avere", 100, LVCFMT_RIGHT},     {"N.Con.", 50, LVCFMT_RIGHT},
                   {"Cod.C.", 110, LVCFMT_LEFT},    {"Descrizione", 250, LVCFMT_LEFT}};
  for (int i = 0; i < 11; ++i) m_pLista->InsertColumn(i, colonne[i].titolo, colonne[i].formato, colonne[i].larghezza);
  CheckDlgButton(kEmesse, true);
  CheckDlgButton(kRicevute, true);
  // m_dDa and m_dA are kept beside the two date fields, and DateLasciate passes the same pair
  // again; Avvia reads these members, not the fields.
  orv::accounting::DateEsercizio(this, kDaData, kAData, &m_dDa, &m_dA);
  CCommonContabilita cc;
  // The first and last movement numbers serve twice: as the initial selection, which spans them
  // both, and as the limits NumeriLasciati hands over each time a number field is left.
  m_nPrimo = cc.GetFirstNumMovCon();
  m_nUltimo = cc.GetLastNumMovCon();
  orv::ui::F(this, kDaNumero).SetEditValueLong(m_nPrimo);
  orv::ui::F(this, kANumero).SetEditValueLong(m_nUltimo);
  AbilitaStampe(false);
  return true;
}

bool CStampaControlloFatture::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (orv::accounting::Invio(event)) return true;
  return CReportFrame::PreTranslateMessage(target, event);
}

void CStampaControlloFatture::DateLasciate() { orv::accounting::DateInOrdine(this, kDaData, kAData, &m_dDa, &m_dA); }

void CStampaControlloFatture::NumeriLasciati() {
  orv::accounting::NumeriEntro(this, kDaNumero, kANumero, m_nPrimo, m_nUltimo);
}

// Repeats the checks made when a field loses focus, because a run can be started while the cursor
// is still in one of them. Without DateLasciate the scan could get the dates held before the last
// edit. Rows, pages, list and totals are emptied together, so that nothing of the previous run
// stays visible beside the new one.
bool CStampaControlloFatture::PrimaDiElaborare() {
  DateLasciate();
  NumeriLasciati();
  m_Righe.clear();
  m_Pagine.clear();
  m_pLista->DeleteAllItems();
  for (int id : {kTotDare, kTotAvere, kSaldo}) orv::ui::F(this, id).SetEditValue(0);
  return true;
}

void CStampaControlloFatture::Avvia() {
  orv::accounting::SelezioneControllo sel;
  sel.daNumero = static_cast<int32_t>(orv::ui::F(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(orv::ui::F(this, kANumero).GetEditValue());
  sel.daData = m_dDa;
  sel.aData = m_dA;
  sel.emesse = IsDlgButtonChecked(kEmesse);
  sel.ricevute = IsDlgButtonChecked(kRicevute);
  // The selection is captured by value: messages are pumped during the scan, and an edit made
  // meanwhile must not alter the range being read. The rows go straight into m_Righe, so it is
  // only partly filled until the scan returns.
  EseguiQui([this, sel](std::atomic<int>& running) {
    return orv::accounting::ScansioneControlloFatture(sel, running, &m_Righe, [] { PumpMessages(); });
  });
}

void CStampaControlloFatture::FineElaborazione(bool completa) {
  // An interrupted run keeps none of its rows. The list and totals need no clearing here, since
  // PrimaDiElaborare emptied them and they are filled only below.
  if (!completa) {
    m_Righe.clear();
    return;
  }
  double dare = 0, avere = 0;
  for (size_t j = 0; j < m_Righe.size(); ++j) {
    const RigaControllo& x = m_Righe[j];
    const tag_MovCon& r = x.riga;
    const int i = static_cast<int>(j);
    m_pLista->InsertItem(i, FormatNumberStrInt(r.Numero(), 7, 0, 0));
    m_pLista->SetItemText(i, 1, gUtil.Format10D(r.DataRegistrazione()));
    m_pLista->SetItemText(i, 2, r.DataDocumento() != 0 ? gUtil.Format10D(r.DataDocumento()) : std::string());
    m_pLista->SetItemText(i, 3, r.Causale());
    m_pLista->SetItemText(i, 4, r.Documento());
    m_pLista->SetItemText(i, 5, r.Descrizione());
    m_pLista->SetItemText(i, 6, stampa_controllo_fatture::Importo(r.ImportoDare()));
    m_pLista->SetItemText(i, 7, stampa_controllo_fatture::Importo(r.ImportoAvere()));
    // Account number 0 marks a row with no account, and its last three columns stay empty.
    if (x.conto.Numero() != 0) {
      m_pLista->SetItemText(i, 8, win::Format("%ld", static_cast<long>(x.conto.Numero())));
      m_pLista->SetItemText(i, 9, x.conto.Codice());
      m_pLista->SetItemText(i, 10, x.conto.RagioneSociale());
    }
    // Every partial sum goes through AdjustDouble, so the balance is taken between two adjusted
    // totals. For example, rows with Dare 122, Avere 100 and Avere 22 give 122, 122 and a balance
    // of 0.
    dare = gMath.AdjustDouble(dare + r.ImportoDare());
    avere = gMath.AdjustDouble(avere + r.ImportoAvere());
  }
  // The totals of the listed rows.
  orv::ui::F(this, kTotDare).SetEditValue(dare);
  orv::ui::F(this, kTotAvere).SetEditValue(avere);
  orv::ui::F(this, kSaldo).SetEditValue(gMath.AdjustDouble(dare - avere));
  m_Pagine = orv::accounting::ImpaginaFatture(m_Righe);
}

// ---- Print ----

int CStampaControlloFatture::OnPreparePrinting(CPrintInfo* pInfo) {
  // Page breaks are worked out again from the current rows, so the page count given to the print
  // and the ranges used by OnPrint come from the same list.
  m_Pagine = orv::accounting::ImpaginaFatture(m_Righe);
  return PreparaPagine(pInfo, static_cast<int>(m_Pagine.size()));
}

void CStampaControlloFatture::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  if (!InitializeDC(pDC, 1) || m_Righe.empty() || pagina < 1 || pagina > static_cast<int>(m_Pagine.size())) return;
  // A page covers the ordinals from prima up to, but not including, dopo. With m_Pagine holding 1,
  // 4, 9, page 2 prints invoices 4 to 8, and page 3, being the last, has no upper limit and starts
  // at 9.
  const int32_t prima = m_Pagine[static_cast<size_t>(pagina - 1)];
  const int32_t dopo = pagina < static_cast<int>(m_Pagine.size()) ? m_Pagine[static_cast<size_t>(pagina)] : INT32_MAX;
  const std::string titolo = win::Format("Stampa Controllo Fatture - Esercizio %d in data %10.10s - Pagina %d",
                                         gEsercizio, gUtil.Format10D(gUtil.DatNow()).c_str(), pagina);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());
  SetpDCFont(stampa_controllo_fatture::kRiga, 0, "Arial Narrow", 0);
  auto sinistra = [this](int x, int y, const std::string& t) { DevOutText(x, y, t.c_str(), 0, 0, 0); };
  auto destra = [this](int x, int y, const std::string& t) { DevOutText(x + 8, y, t.c_str(), 0, 2, 0); };
  int top = 0, fattura = 0, linea = 0;
  const tag_CIV* corrente = nullptr;
  // Counted over all the rows before anything is drawn, because the frame and the position of the
  // next block need the full height while later rows of the invoice are still to come. Invoice n
  // is counted at index n - 1, so ordinals must start at 1.
  std::vector<int> linee;  // revenue or cost lines of each invoice, for the block heights
  for (const RigaControllo& x : m_Righe) {
    if (static_cast<size_t>(x.fattura) > linee.size()) linee.resize(static_cast<size_t>(x.fattura), 0);
    if (x.tipo == orv::accounting::CTR_RICAVO || x.tipo == orv::accounting::CTR_COSTO)
      ++linee[static_cast<size_t>(x.fattura) - 1];
  }
  for (const RigaControllo& x : m_Righe) {
    if (x.fattura < prima || x.fattura >= dopo) continue;
    if (x.fattura != fattura) {
      // The block just finished pushes the next one down by its own height. The first invoice of
      // the page finds fattura at 0 and stays at top 0. This works only if the rows of an invoice
      // are adjacent.
      if (fattura != 0) top += orv::accounting::AltezzaBloccoFattura(linee[static_cast<size_t>(fattura) - 1]);
      fattura = x.fattura;
      linea = 0;
      // Forgets the VAT causal of the previous invoice, which would otherwise be printed under
      // lines of this one that have none of their own.
      corrente = nullptr;
    }
    const tag_MovCon& r = x.riga;
    const int altezza = orv::accounting::AltezzaBloccoFattura(linee[static_cast<size_t>(fattura) - 1]);
    switch (x.tipo) {
      case orv::accounting::CTR_EMESSA:
      case orv::accounting::CTR_RICEVUTA: {
        // The heading takes four text lines, at 100, 140, 180 and 220 below the block top; the
        // revenue or cost lines start at 250, so a further heading line would run into them.
        int y = top + 100;
        sinistra(100, y, "Data Reg:");
        sinistra(230, y, gUtil.Format10D(r.DataRegistrazione()));
        sinistra(400, y, "Data Doc:");
        if (r.DataDocumento() != 0) sinistra(530, y, gUtil.Format10D(r.DataDocumento()));
        if (r.RiferimentoVendite() != 0) {
          sinistra(700, y, "Rif. F.E:");
          sinistra(830, y, win::Format("%d", r.RiferimentoVendite()));
        }
        if (r.RiferimentoAcquisti() != 0) {
          sinistra(1000, y, "Rif. F.R:");
          sinistra(1130, y, win::Format("%d", r.RiferimentoAcquisti()));
        }
        destra(2000, y, win::Format("(Mov:%ld)", static_cast<long>(r.Numero())));
        y = top + 140;
        sinistra(100, y, win::Format("Documento: %-.*s", 15, r.Documento().c_str()));
        sinistra(500, y, win::Format("Descrizione: %-.*s", 15, r.Descrizione().c_str()));
        sinistra(900, y, win::Format("Causale: %-.*s", 12, r.Causale().c_str()));
        y = top + 180;
        sinistra(100, y, x.tipo == orv::accounting::CTR_EMESSA ? "Cliente :" : "Fornitore:");
        destra(300, y, win::Format("%ld", static_cast<long>(r.Conto())));
        sinistra(400, y, x.conto.Codice());
        sinistra(600, y, x.conto.RagioneSociale());
        destra(1600, y, stampa_controllo_fatture::Importo15(r.Imponibile()));
        destra(1800, y, stampa_controllo_fatture::Importo15(r.ImportoIVA()));
        destra(2000, y, stampa_controllo_fatture::Importo15(gMath.AdjustDouble(r.Imponibile() + r.ImportoIVA())));
        y = top + 220;
        sinistra(400, y, win::Format("P.I.%-.*s", 11, x.conto.PartitaIVA().c_str()));
        sinistra(600, y, win::Format("C.F.%-.*s", 16, x.conto.CodiceFiscale().c_str()));
        break;
      }
      case orv::accounting::CTR_IVA_EMESSA:
      case orv::accounting::CTR_IVA_RICEVUTA:
        // A VAT row prints no text of its own. It draws the frame around the whole block and
        // leaves its causal in corrente for the lines that follow, so it must come before them.
        // With several VAT rows the last usable causal wins.
        Cella(90, top + 90, 2050, top + altezza + 50, "", 0);
        if (!IsNullField(x.causale.CodicePtr(), x.causale.kCodiceWidth) || x.causaleMancante) corrente = &x.causale;
        break;
      case orv::accounting::CTR_RICAVO:
      case orv::accounting::CTR_COSTO: {
        // Each revenue or cost row takes two text lines of 34, hence steps of 68: the first is at
        // top + 250 with its causal at top + 284, the second at top + 318. AltezzaBloccoFattura
        // has to allow for the same step.
        int y = top + 250 + 2 * stampa_controllo_fatture::kRiga * linea++;
        sinistra(100, y, x.tipo == orv::accounting::CTR_RICAVO ? "C.Ven.:" : "C.Acq.:");
        destra(300, y, win::Format("%ld", static_cast<long>(r.Conto())));
        sinistra(400, y, x.conto.Codice());
        sinistra(600, y, x.conto.RagioneSociale());
        destra(1600, y, stampa_controllo_fatture::Importo15(r.Imponibile()));
        destra(1800, y, stampa_controllo_fatture::Importo15(r.ImportoIVA()));
        destra(2000, y, stampa_controllo_fatture::Importo15(gMath.AdjustDouble(r.Imponibile() + r.ImportoIVA())));
        y += stampa_controllo_fatture::kRiga;
        // A causal written on the row itself takes precedence; a blank one falls back on that of
        // the last VAT row. With neither, the second text line is left empty.
        const bool propria = !IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth);
        const tag_CIV* c = propria ? &x.causale : corrente;
        if (!c) break;
        const std::string codice = propria ? r.CausaleIVA() : c->Codice();
        sinistra(100, y,
                 win::Format("Causale IVA:  %-.*s  -  %-.*s", 12, codice.c_str(), 32, c->Descrizione().c_str()));
        // When the row's own causal was not found in the file, its code and description are still
        // printed but the markers below are left out.
        const bool trovata = propria ? !x.causaleMancante : true;
        if (trovata) {
          if (r.Intracomunitari()) sinistra(600, y, "Intracomunitari");
          if (r.PrestazioniIntra()) sinistra(600, y, "Prestazioni Intracomunitarie");
          if (r.Rottamazione()) sinistra(600, y, "Rottamazione");
          if (r.ReverseCharge()) sinistra(600, y, "Reverse Charge");
        }
        break;
      }
      default:
        break;
    }
  }
}
