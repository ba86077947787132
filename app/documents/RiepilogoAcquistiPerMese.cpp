// Purchases per month.
#include "RiepilogoAcquistiPerMese.h"

#include <cstdio>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "BolleUi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ExplorerPrint.h"
#include "FieldText.h"
#include "MagKey.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "WinTypes.h"
#include "WaitBar.h"
#include "XmlDocument.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace {

const char* const kMesi[12] = {"Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",
                               "Luglio",  "Agosto",   "Settembre", "Ottobre", "Novembre", "Dicembre"};
constexpr size_t kSegnoCarichi = 44;  // the causal's sign of loads

std::string QuantitaRiepilogoAcquistiPerMese(double v) { return FormatNumberStr(v, 15, 2, 4); }

}  // namespace

CRiepilogoAcquistiPerMese::CRiepilogoAcquistiPerMese(QWidget* parent) : win::CDialog(parent) {
  setWindowTitle("Riepilogo Acquisti per Mese");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  orv::documents::Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  orv::documents::Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  outer->addLayout(g);
  m_pLista = new CReportList(this);
  m_pLista->setMinimumSize(900, 300);
  SetDlgItem(kLista, m_pLista);
  outer->addWidget(m_pLista, 1);
  m_pWaitBar = new CWaitBar(this);
  m_pWaitBar->setMinimumHeight(12);
  SetDlgItem(kWaitBar, m_pWaitBar);
  outer->addWidget(m_pWaitBar);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"}, {kStampa, "&Stampa", "Stampa"}, kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  GetDlgItem(kStampa)->setEnabled(false);
  SetDefID(kElabora);
  OnCommandId(kElabora, [this] { OnElabora(); });
  OnCommandId(kStampa, [this] { OnStampa(); });
}

bool CRiepilogoAcquistiPerMese::OnInitDialog() {
  F(this, kDaData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  F(this, kAData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 12, 31));
  m_pLista->InsertColumn(0, "Codice", LVCFMT_LEFT, 110);
  m_pLista->InsertColumn(1, "Articolo", LVCFMT_LEFT, 250);
  for (int m = 0; m < 12; ++m) m_pLista->InsertColumn(2 + m, kMesi[m], LVCFMT_RIGHT, 100);
  m_pLista->InsertColumn(14, "TOTALE", LVCFMT_RIGHT, 100);
  return true;
}

void CRiepilogoAcquistiPerMese::OnElabora() {
  if (m_bElaborazione) {
    m_bElaborazione = 0;
    return;
  }
  F(this, kDaData).SetReadOnly(true);
  F(this, kAData).SetReadOnly(true);
  SetDlgItemText(kElabora, "&Interrompi");
  GetDlgItem(kStampa)->setEnabled(false);
  m_bElaborazione = 1;
  Elabora();
}

int CRiepilogoAcquistiPerMese::Elabora() {
  m_Righe.clear();
  m_pLista->DeleteAllItems();
  const double da = F(this, kDaData).GetEditDate();
  const double a = F(this, kAData).GetEditDate();
  m_pWaitBar->Start();
  tag_FatRAPM totale;
  totale.Articolo = kRigaTotale;
  std::memset(totale.Codice, '~', sizeof totale.Codice);
  bool finito = false, errore = false;
  MagKey k;
  k.F64(da);
  char vuoto[12] = {};
  k.Add(vuoto, 12).I32(0);
  tag_BDA h;
  int st = gBtFile.GetGreaterRec(&gPB[PB_BDA], h.bytes, k.b, 2, "BDA(2)", 1);
  while (m_bElaborazione == 1 && !errore) {
    if (st != 0 || h.DataVsBolla() > a) {
      finito = st == 0 || st == B_END_OF_FILE;
      if (st != 0 && st != B_END_OF_FILE) gBtFile.BtError(B_GET_GREATER, st, "BDA(2)");
      break;
    }
    tag_CMA causale;
    causale.SetCodice(h.EntryCausaleTrasporto().CausaleMagazzino());
    const bool reso = gCommonRecord.GetRecordCausaleMagazzino(&causale) && causale.bytes[kSegnoCarichi] == '-';
    const int mese = gUtil.MonthFromDate(h.DataVsBolla()) - 1;
    MagKey kr;
    kr.F64(h.Data()).I32(h.Numero()).I16(0);
    tag_DBA r;
    int sr = gBtFile.GetGreaterRec(&gPB[PB_DBA], r.bytes, kr.b, 0, "DBA(0)", 1);
    for (; sr == 0 && r.Data() == h.Data() && r.Numero() == h.Numero() && m_bElaborazione == 1;
         sr = gBtFile.GetGreaterRec(&gPB[PB_DBA], r.bytes, kr.b, 0, "DBA(0)", 1)) {
      PumpMessages();
      if (r.Articolo() <= 0) continue;
      const double q = reso ? -r.Quantita() : r.Quantita();
      RecArt_T art;
      art.SetNumero(r.Articolo());
      if (!gCommonRecord.GetRecordArticolo(&art)) {
        errore = true;
        break;
      }
      if (mese < 0 || mese > 11) continue;
      auto it = std::find_if(m_Righe.begin(), m_Righe.end(),
                             [&](const tag_FatRAPM& x) { return x.Articolo == r.Articolo(); });
      if (it == m_Righe.end()) {
        tag_FatRAPM nuova;
        nuova.Articolo = art.Numero();
        std::memcpy(nuova.Codice, art.CodicePtr(), art.kCodiceWidth);
        std::memcpy(nuova.Descrizione, art.DescrizionePtr(), art.kDescrizioneWidth);
        m_Righe.push_back(nuova);
        it = m_Righe.end() - 1;
      }
      it->Mesi[mese] = gMath.AdjustDouble(it->Mesi[mese] + q);
      it->Totale = 0;
      for (double v : it->Mesi) it->Totale = gMath.AdjustDouble(it->Totale + v);
      totale.Mesi[mese] = gMath.AdjustDouble(totale.Mesi[mese] + q);
    }
    if (sr != 0 && sr != B_END_OF_FILE && !errore) {
      gBtFile.BtError(B_GET_GREATER, sr, "DBA(0)");
      errore = true;
    }
    PumpMessages();
    if (m_bElaborazione != 1 || errore) break;
    st = gBtFile.GetGreaterRec(&gPB[PB_BDA], h.bytes, k.b, 2, "BDA(2)", 1);
  }
  if (finito) {
    totale.Totale = 0;
    for (double v : totale.Mesi) totale.Totale = gMath.AdjustDouble(totale.Totale + v);
    m_Righe.push_back(totale);
    OrdinaRighe();
    for (size_t i = 0; i < m_Righe.size(); ++i) {
      const tag_FatRAPM& x = m_Righe[i];
      const int row = m_pLista->InsertItem(static_cast<int>(i), win::FieldText(x.Codice));
      m_pLista->SetItemText(row, 1, win::FieldText(x.Descrizione));
      for (int m = 0; m < 12; ++m) m_pLista->SetItemText(row, 2 + m, QuantitaRiepilogoAcquistiPerMese(x.Mesi[m]));
      m_pLista->SetItemText(row, 14, QuantitaRiepilogoAcquistiPerMese(x.Totale));
    }
  }
  m_pWaitBar->Stop();
  m_pWaitBar->Reset();
  F(this, kDaData).SetReadOnly(false);
  F(this, kAData).SetReadOnly(false);
  SetDlgItemText(kElabora, "&Elabora");
  // Only the report this run saved is shown.
  if (!m_Righe.empty() && ScriviXml(!finito)) GetDlgItem(kStampa)->setEnabled(true);
  m_bElaborazione = 0;
  return finito ? 1 : 0;
}

void CRiepilogoAcquistiPerMese::OrdinaRighe() {
  std::stable_sort(m_Righe.begin(), m_Righe.end(), [](const tag_FatRAPM& x, const tag_FatRAPM& y) {
    return std::memcmp(x.Codice, y.Codice, 20) < 0;
  });
}

std::string CRiepilogoAcquistiPerMese::PercorsoXml() { return ReportDataPath("RiepilogoAcquistiPerMese"); }

bool CRiepilogoAcquistiPerMese::ScriviXml(bool parziale) {
  std::remove(PercorsoXml().c_str());
  CXmlDocument doc;
  if (BeginReportDocument(doc, "RiepilogoAcquistiPerMese") != S_OK) return false;
  // An interrupted or failed run must not pass for the whole period.
  if (parziale) MarkReportPartial(doc);
  for (const tag_FatRAPM& x : m_Righe) {
    const bool tot = x.Articolo == kRigaTotale;
    XmlNode riga = nullptr;
    doc.AddElement(&riga, tot ? "Tota" : "Riga");
    doc.AddElement(nullptr, "CodArt", tot ? "* Totali *" : win::FieldText(x.Codice).c_str(), NODE_ELEMENT, riga);
    doc.AddElement(nullptr, "DesArt", tot ? " ----> " : win::FieldText(x.Descrizione).c_str(), NODE_ELEMENT, riga);
    for (int i = 1; i <= 13; ++i)
      doc.AddElement(nullptr, FormatStr("Tot%03d", i).c_str(), QuantitaRiepilogoAcquistiPerMese(i <= 12 ? x.Mesi[i - 1] : x.Totale).c_str(),
                     NODE_ELEMENT, riga);
  }
  return SaveReportDocument(doc, PercorsoXml()) == S_OK;
}

void CRiepilogoAcquistiPerMese::OnStampa() {
  CExplorerPrint view(this);
  view.m_strFile = PercorsoXml();
  view.DoModal();
}
