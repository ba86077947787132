// The stock-movement list with its filters, totals and print.
#include "ElencoMovimenti.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CommonCombo.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "Magazzino.h"
#include "ReportFrame.h"
#include "ReportList.h"
#include "TableDecl.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace {

constexpr int kDalMov = 1880, kAlMov = 1891, kDaData = 1481, kAData = 1486, kCausaleElencoMovimenti = 1064, kDesCausaleElencoMovimenti = 1640,
              kBtnCausaleElencoMovimenti = 1575, kCapoturnoElencoMovimenti = 1369, kNumCFElencoMovimenti = 1381, kCodCFElencoMovimenti = 1383, kDesCFElencoMovimenti = 1385, kBtnCF = 1387,
              kNumArtElencoMovimenti = 1337, kCodArtElencoMovimenti = 1339, kDesArtElencoMovimenti = 1341, kBtnArtElencoMovimenti = 1713, kClienteElencoMovimenti = 1320, kElabora = 2086,
              kTotale = 1628;
constexpr double kDataMassima = 999999999999.0;
constexpr double kGiorno = 86400;
const int kPrint[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW};

}  // namespace

CElencoMovimentiDiMagazzino::CElencoMovimentiDiMagazzino(QWidget* parent) : CZEFPrnPreViewDlg(323, parent) {
  setWindowTitle("Elenco Movimenti Di Magazzino");
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  auto field = [&](int id, const char* type, int width, int r, int c, bool display = false) {
    CZEFInput f = CZEFInput::CreateTyped(this, id, type, width, !display);
    orv::ui::FitWidth(f.Control(), std::min(width, 40));
    if (display) f.SetNoEdit(true);
    g->addWidget(f.Control(), r, c);
  };
  auto label = [&](const char* t, int r, int c) { g->addWidget(new QLabel(QString::fromUtf8(t), this), r, c); };
  auto button = [&](int id, const char* tip, int r, int c) {
    g->addWidget(orv::ui::BottoneCerca(this, id, tip), r, c);
  };
  label("Dal movimento", 0, 0);
  field(kDalMov, "Integer", 10, 0, 1);
  label("Al movimento", 0, 2);
  field(kAlMov, "Integer", 10, 0, 3);
  label("Da Data", 1, 0);
  field(kDaData, "Date DD MM YYYY", 10, 1, 1);
  label("A Data", 1, 2);
  field(kAData, "Date DD MM YYYY", 10, 1, 3);
  label("Causale", 2, 0);
  field(kCausaleElencoMovimenti, "Alpha", 12, 2, 1);
  button(kBtnCausaleElencoMovimenti, "Cerca causale di magazzino", 2, 2);
  field(kDesCausaleElencoMovimenti, "Alpha", 32, 2, 3, true);
  label("Capoturno", 3, 0);
  field(kCapoturnoElencoMovimenti, "Alpha", 20, 3, 1);
  label("Cli./For.", 4, 0);
  field(kNumCFElencoMovimenti, "Integer", 7, 4, 1);
  button(kBtnCF, "Cerca anagrafica", 4, 2);
  field(kCodCFElencoMovimenti, "Alpha uppercase", 15, 4, 3);
  field(kDesCFElencoMovimenti, "Alpha", 40, 4, 4, true);
  label("Articolo", 5, 0);
  field(kNumArtElencoMovimenti, "Integer", 7, 5, 1);
  button(kBtnArtElencoMovimenti, "Cerca articolo", 5, 2);
  field(kCodArtElencoMovimenti, "Alpha uppercase", 20, 5, 3);
  field(kDesArtElencoMovimenti, "Alpha", 40, 5, 4, true);
  // F1 in a field opens its search, as the button beside it.
  for (auto [campo, cerca] : {std::pair{kCausaleElencoMovimenti, kBtnCausaleElencoMovimenti},
                              {kNumCFElencoMovimenti, kBtnCF}, {kCodCFElencoMovimenti, kBtnCF},
                              {kNumArtElencoMovimenti, kBtnArtElencoMovimenti},
                              {kCodArtElencoMovimenti, kBtnArtElencoMovimenti}})
    orv::ui::F1Preme(this, campo, cerca);
  label("Cliente", 6, 0);
  m_pCliente = new QComboBox(this);
  SetDlgItem(kClienteElencoMovimenti, m_pCliente);
  g->addWidget(m_pCliente, 6, 1, 1, 4);

  m_pList = new CReportList(this);
  SetDlgItem(1128, m_pList);
  m_pList->setMinimumSize(700, 250);
  outer->addWidget(m_pList, 1);

  auto* bottom = new QHBoxLayout();
  RigaTotali(this, bottom,
             {{.id = kTotale, .testo = "Totale Quantità", .tipo = orv::stock::FmtPrezziAcq().c_str(), .larghezza = 15}});
  outer->addLayout(RigaBottoni(this, bottom,
                               {kSpazioRiga,
                                {kElabora, "&Elabora", "Elabora", true},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));

  OnCommandId(kElabora, [this] { OnElabora(); });
  OnCommandId(kBtnArtElencoMovimenti, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kBtnCausaleElencoMovimenti, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnCommandId(kBtnCF, [this] { PostMessage(WM_FIELD_SEARCH, 2, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM w, win::LPARAM l) -> win::LRESULT {
    Cerca(static_cast<int>(w), static_cast<int>(l));
    return 0;
  });
  // The ranges stay in order when either end is left.
  auto ordina = [this](int da, int a, bool primo) {
    const double vDa = F(da)->GetEditValue(), vA = F(a)->GetEditValue();
    if (primo && vA != 0 && vA < vDa) F(a)->SetEditValue(vDa);
    if (!primo && vDa != 0 && vDa > vA) F(da)->SetEditValue(vA);
  };
  auto ordinaDate = [this](bool primo) {
    const double da = F(kDaData)->GetEditDate(), a = F(kAData)->GetEditDate();
    if (primo && a != 0 && a < da) F(kAData)->SetEditDate(da);
    if (!primo && da != 0 && da > a) F(kDaData)->SetEditDate(a);
  };
  OnEvent(kDalMov, win::kEventLostFocus, [ordina] { ordina(kDalMov, kAlMov, true); });
  OnEvent(kAlMov, win::kEventLostFocus, [ordina] { ordina(kDalMov, kAlMov, false); });
  OnEvent(kDaData, win::kEventLostFocus, [ordinaDate] { ordinaDate(true); });
  OnEvent(kAData, win::kEventLostFocus, [ordinaDate] { ordinaDate(false); });
  OnEvent(kNumArtElencoMovimenti, win::kEventLostFocus, [this] { LasciaArticolo(); });
  OnEvent(kCodArtElencoMovimenti, win::kEventLostFocus, [this] { LasciaArticolo(); });
  OnEvent(kCausaleElencoMovimenti, win::kEventLostFocus, [this] { LasciaCausale(); });
}

CZEFInput* CElencoMovimentiDiMagazzino::F(int id) {
  auto it = m_Campi.find(id);
  if (it == m_Campi.end()) it = m_Campi.emplace(id, CZEFInput::FromItem(this, id)).first;
  return &it->second;
}

bool CElencoMovimentiDiMagazzino::OnInitDialog() {
  CZEFPrnPreViewDlg::OnInitDialog();
  const char* heads[] = {"Data Reg.", "Causale", "N.Art.", "Codice", "Articolo", "Quantità"_cp, "Mov./Rig.", "Chk"};
  const int align[] = {LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_RIGHT, LVCFMT_LEFT,
                       LVCFMT_LEFT,   LVCFMT_RIGHT, LVCFMT_RIGHT, LVCFMT_CENTER};
  const int width[] = {80, 200, 50, 110, 250, 100, 80, 30};
  for (int c = 0; c < 8; ++c) {
    m_pList->InsertColumn(c, heads[c], LVCFMT_CENTER, width[c]);
    m_pList->SetColumnFormat(c, align[c]);
  }
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setShowGrid(true);
  m_pCliente->clear();
  m_pCliente->addItem(QString(), 0);
  m_pCliente->setEnabled(false);
  for (int id : kPrint)
    if (QWidget* b = GetDlgItem(id)) b->setEnabled(false);
  return true;
}

void CElencoMovimentiDiMagazzino::LasciaArticolo() {
  const int32_t n = static_cast<int32_t>(F(kNumArtElencoMovimenti)->GetEditValue());
  const std::string codice = F(kCodArtElencoMovimenti)->GetEditText();
  RecArt_T a;
  bool found = false;
  if (n != 0 && n != m_Articolo.Numero()) {
    a.SetNumero(n);
    found = gCommonRecord.GetRecordArticolo(&a, 0);
  } else if (n == m_Articolo.Numero() && !codice.empty()) {
    char campo[20] = {};
    CopyStrToField(campo, codice, 20);
    if (std::memcmp(campo, m_Articolo.CodicePtr(), m_Articolo.kCodiceWidth) == 0) return;
    std::memcpy(a.CodicePtr(), campo, a.kCodiceWidth);
    found = gCommonRecord.GetRecordArticolo(&a, 1);
  } else {
    return;
  }
  if (!found) return;
  m_Articolo = a;
  CCommonMaschere().ShowArticoloRecord(&a, F(kNumArtElencoMovimenti), F(kCodArtElencoMovimenti), nullptr, F(kDesArtElencoMovimenti));
  CCommonCombo().FillComboArtCli(m_pCliente, a.Numero(), 0);
}

void CElencoMovimentiDiMagazzino::LasciaCausale() {
  const std::string codice = F(kCausaleElencoMovimenti)->GetEditText();
  if (codice.empty()) {
    F(kDesCausaleElencoMovimenti)->SetEditText("", 32);
    return;
  }
  CCommonMaschere().ShowCausaleMagazzino(codice.c_str(), F(kCausaleElencoMovimenti), F(kDesCausaleElencoMovimenti));
}

void CElencoMovimentiDiMagazzino::Cerca(int which, int perCodice) {
  CCommonTabelle t;
  if (which == 0) {
    const std::string codice = F(kCodArtElencoMovimenti)->GetEditText();
    const bool daCodice = perCodice && !codice.empty();
    RecArt_T a;
    if (t.SelectArticolo(daCodice ? 0 : static_cast<int32_t>(F(kNumArtElencoMovimenti)->GetEditValue()), nullptr,
                         daCodice ? codice.c_str() : nullptr, &a, nullptr, F(kNumArtElencoMovimenti), F(kCodArtElencoMovimenti), F(kDesArtElencoMovimenti))) {
      m_Articolo = a;
      CCommonCombo().FillComboArtCli(m_pCliente, a.Numero(), 0);
    }
  } else if (which == 1) {
    const std::string codice = F(kCausaleElencoMovimenti)->GetEditText();
    t.SelectCausaleMagazzino(codice.c_str(), nullptr, F(kCausaleElencoMovimenti), F(kDesCausaleElencoMovimenti));
  } else if (which == 2) {
    const std::string codice = F(kCodCFElencoMovimenti)->GetEditText();
    // Customers and suppliers alike.
    t.SelectAnagrafica(static_cast<int32_t>(F(kNumCFElencoMovimenti)->GetEditValue()), perCodice ? codice.c_str() : nullptr,
                       nullptr, F(kNumCFElencoMovimenti), F(kCodCFElencoMovimenti), F(kDesCFElencoMovimenti), -1);
  }
}

void CElencoMovimentiDiMagazzino::Blocca(bool running) {
  for (int id : {kDalMov, kAlMov, kDaData, kAData, kCausaleElencoMovimenti, kCapoturnoElencoMovimenti, kNumCFElencoMovimenti, kCodCFElencoMovimenti, kNumArtElencoMovimenti, kCodArtElencoMovimenti})
    F(id)->SetReadOnly(running);
  for (int id : {kBtnCausaleElencoMovimenti, kBtnCF, kBtnArtElencoMovimenti})
    if (QWidget* w = GetDlgItem(id)) w->setEnabled(!running);
  m_pCliente->setEnabled(!running && m_pCliente->count() > 1);
  if (auto* b = Item<QPushButton>(kElabora)) b->setText(running ? "Interrompi" : "&Elabora");
}

void CElencoMovimentiDiMagazzino::OnElabora() {
  if (m_bRunning) {
    m_bRunning = false;  // the run stops after the current record
    return;
  }
  Blocca(true);
  for (int id : kPrint)
    if (QWidget* b = GetDlgItem(id)) b->setEnabled(false);
  m_bRunning = true;
  Elabora();
}

void CElencoMovimentiDiMagazzino::Elabora() {
  m_pList->DeleteAllItems();
  m_Movimenti.clear();
  m_Causali.clear();
  m_nLetti = 0;
  const double daData = F(kDaData)->GetEditDate();
  double aData = F(kAData)->GetEditDate();
  if (aData == 0) aData = kDataMassima;
  const int32_t daMov = static_cast<int32_t>(F(kDalMov)->GetEditValue());
  int32_t aMov = static_cast<int32_t>(F(kAlMov)->GetEditValue());
  if (aMov == 0) aMov = 2147483647;
  const int32_t articolo = static_cast<int32_t>(F(kNumArtElencoMovimenti)->GetEditValue());
  const int32_t cf = static_cast<int32_t>(F(kNumCFElencoMovimenti)->GetEditValue());
  const int ci = m_pCliente->currentIndex();
  const int32_t cliente = ci > 0 ? m_pCliente->itemData(ci).toInt() : 0;
  char causale[12] = {}, capoturno[20] = {};
  CopyStrToField(causale, F(kCausaleElencoMovimenti)->GetEditText(), 12);
  CopyStrToField(capoturno, F(kCapoturnoElencoMovimenti)->GetEditText(), 20);
  const bool conCausale = !IsBlankField(causale, 12), conCapoturno = !IsBlankField(capoturno, 20);
  m_dTotale = 0;
  F(kTotale)->SetEditValue(0);

  unsigned char key[256] = {};
  auto chiave = [&key](double data, int32_t art) {
    std::memset(key, 0, sizeof key);
    std::memcpy(key, &data, 8);
    std::memcpy(key + 8, &art, 4);
  };
  chiave(daData, articolo);
  tag_MMA m, precedente;
  RecArt_T art;
  int32_t artLetto = -1;
  bool finito = false;  // reading ended at the end of the range or file
  int st = gBtFile.GetGreaterRec(&gPB[PB_MMA], m.bytes, key, 2, "ElMo (1)");
  while (m_bRunning) {
    if (st != 0) {
      finito = st == B_END_OF_FILE;
      break;
    }
    ++m_nLetti;
    if (m.DataRegistrazione() > aData) {
      finito = true;
      break;
    }
    if (articolo != 0 && m.Articolo() != articolo) {
      // To the wanted article's rows of this date, or of the next one.
      double data = m.DataRegistrazione();
      if (articolo < m.Articolo()) data += kGiorno;
      if (data > aData) {
        finito = true;
        break;
      }
      chiave(data, articolo);
      precedente = m;
      st = gBtFile.GetGreaterEqualRec(&gPB[PB_MMA], m.bytes, key, 2, "ElMo (2)");
      continue;
    }
    const bool accettato = !(daMov != 0 && m.Numero() < daMov) && !(m.Numero() > aMov) &&
                           !(cliente != 0 && m.ClienteCollegato() != cliente) && !(cf != 0 && m.Cliente() != cf) &&
                           !(conCausale && std::memcmp(causale, m.CausalePtr(), m.kCausaleWidth) != 0) &&
                           !(conCapoturno && std::memcmp(capoturno, m.CapoturnoPtr(), m.kCapoturnoWidth) != 0);
    if (accettato) {
      if (m.Articolo() != artLetto) {
        artLetto = m.Articolo();
        art.Clear();
        art.SetNumero(artLetto);
        if (!gCommonRecord.CheckRecordArticolo(&art, 0)) {
          art.Clear();
          art.SetNumero(artLetto);
        }
      }
      tag_CMA cma;
      std::memcpy(cma.CodicePtr(), m.CausalePtr(), m.kCausaleWidth);
      if (!gCommonRecord.CheckRecordCausaleMagazzino(&cma)) std::memset(cma.DescrizionePtr(), 0, cma.kDescrizioneWidth);
      const int row = m_pList->GetItemCount();
      m_pList->InsertItem(row, m.DataRegistrazione() ? gUtil.Format10D(m.DataRegistrazione()) : std::string());
      m_pList->SetItemText(row, 1, orv::ui::ColText(cma.bytes, 12, 32));
      m_pList->SetItemText(row, 2, win::Format("%d", m.Articolo()));
      m_pList->SetItemText(row, 3, orv::ui::ColText(art.bytes, 4, 20));
      m_pList->SetItemText(row, 4, orv::ui::ColText(art.bytes, 39, 40));
      m_pList->SetItemText(row, 5, FormatNumberStr(m.Quantita(), 15, 3, 0));
      m_pList->SetItemText(row, 6, win::Format("%d/%d", m.Numero(), m.Riga()));
      // The same movement as the one read before, but for its number, row and times.
      tag_MMA copia = precedente;
      std::memcpy(copia.bytes, m.bytes, 6);
      copia.SetDataCreazione(m.DataCreazione());
      copia.SetDataModifica(m.DataModifica());
      if (std::memcmp(copia.bytes, m.bytes, tag_MMA::kSize) == 0 && m_nLetti > 1) m_pList->SetItemText(row, 7, "**");
      m_Movimenti.push_back(m);
      m_dTotale += m.Quantita();
      F(kTotale)->SetEditValue(m_dTotale);
      auto it = std::find_if(m_Causali.begin(), m_Causali.end(),
                             [&](const tag_TabCMA& c) { return std::memcmp(c.Codice, m.CausalePtr(), m.kCausaleWidth) == 0; });
      if (it == m_Causali.end()) {
        tag_TabCMA c;
        std::memcpy(c.Codice, m.CausalePtr(), m.kCausaleWidth);
        std::memcpy(c.Descrizione, cma.DescrizionePtr(), cma.kDescrizioneWidth);
        c.Quantita = m.Quantita();
        m_Causali.push_back(c);
      } else {
        it->Quantita += m.Quantita();
      }
    }
    precedente = m;
    PumpMessages();
    st = gBtFile.GetGreaterRec(&gPB[PB_MMA], m.bytes, key, 2, "ElMo (1)");
  }
  if (finito && m_bRunning && !m_Movimenti.empty()) {
    std::sort(m_Causali.begin(), m_Causali.end(), [](const tag_TabCMA& a, const tag_TabCMA& b) {
      return std::memcmp(a.Codice, b.Codice, 12) < 0;
    });
    for (int id : kPrint)
      if (QWidget* b = GetDlgItem(id)) b->setEnabled(true);
  }
  Blocca(false);
  m_bRunning = false;
}

int CElencoMovimentiDiMagazzino::OnPreparePrinting(CPrintInfo* pInfo) {
  const int righe = static_cast<int>(m_Movimenti.size());
  int pagine = righe / kRighePerPagina + (righe % kRighePerPagina ? 1 : 0);
  if (!m_Causali.empty()) ++pagine;
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(pagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CElencoMovimentiDiMagazzino::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int righe = static_cast<int>(m_Movimenti.size());
  const int pagineDettaglio = righe / kRighePerPagina + (righe % kRighePerPagina ? 1 : 0);
  const int pagine = pagineDettaglio + (m_Causali.empty() ? 0 : 1);
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  orv::stock::Intestazione(this, win::Format("Elenco Movimenti di Magazzino - Stampato il %10.10s - Pagina %d di %d",
                                            gUtil.Format10D(gUtil.DatNow()).c_str(), pagina, pagine));
  SetpDCFont(34, 0, "Arial Narrow", 0);
  const int h = 34;
  const int dec = orv::stock::DecimaliPrezziAcq();
  if (!m_Causali.empty() && pagina == pagine) {
    // The summary of the causal totals.
    const int n = static_cast<int>(m_Causali.size());
    int x = 550, y = n < kRighePerPagina ? (kRighePerPagina / 2 - n / 2) * h + 100 : 134;
    if (n >= kRighePerPagina) x = 100;
    for (int i = 0; i < n; ++i) {
      if (i == kRighePerPagina + 1) {
        x = 1050;
        y = 134;
      }
      const tag_TabCMA& c = m_Causali[static_cast<size_t>(i)];
      if (i % 2 == 1) DrawFillRect(x, y + 2, x + 1000, y + 36, RGB(235, 235, 235));
      DevOutDrawText(x + 50, y, x + 250, y + h, win::FieldText(c.Codice).c_str(), 0, DT_LEFT, 0);
      DevOutDrawText(x + 270, y, x + 700, y + h, win::FieldText(c.Descrizione).c_str(), 0, DT_LEFT, 0);
      DevOutText(x + 950, y, FormatNumberStr(c.Quantita, 15, 3, FN_COMPATTO).c_str(), 0, 2, 0);
      y += h;
    }
    return;
  }
  const int xs[] = {100, 250, 400, 600, 1400, 1700, 2000};
  for (int i = 0; i + 1 < 7; ++i) Cella(xs[i], 100, xs[i + 1], 134, "", 0);
  DevOutText(175, 100, "Data Reg.", 0, 1, 0);
  DevOutText(325, 100, "Movimento", 0, 1, 0);
  DevOutText(410, 100, "Causale", 0, 0, 0);
  DevOutText(610, 100, "Articolo", 0, 0, 0);
  DevOutText(1550, 100, "Quantita", 0, 1, 0);
  DevOutText(1850, 100, "Prezzo", 0, 1, 0);
  const int da = (pagina - 1) * kRighePerPagina, a = std::min(righe, pagina * kRighePerPagina);
  int y = 134;
  RecArt_T art;
  int32_t artLetto = -1;
  for (int i = da; i < a; ++i, y += h) {
    const tag_MMA& m = m_Movimenti[static_cast<size_t>(i)];
    if ((i - da) % 2 == 1) DrawFillRect(100, y + 2, 2000, y + 36, RGB(235, 235, 235));
    if (m.Articolo() != artLetto) {
      artLetto = m.Articolo();
      art.Clear();
      art.SetNumero(artLetto);
      if (!gCommonRecord.CheckRecordArticolo(&art, 0)) art.Clear();
    }
    DevOutText(175, y, m.DataRegistrazione() ? gUtil.Format10D(m.DataRegistrazione()).c_str() : "", 0, 1, 0);
    DevOutText(395, y, win::Format("%d/%-d", m.Numero(), m.Riga()).c_str(), 0, 2, 0);
    DevOutDrawText(410, y, 590, y + h, m.Causale().c_str(), 0, DT_LEFT, 0);
    DevOutText(695, y, win::Format("%d", m.Articolo()).c_str(), 0, 2, 0);
    DevOutText(710, y, art.Descrizione().c_str(), 0, 0, 0);
    DevOutText(1700, y, FormatNumberStr(m.Quantita(), 15, 3, FN_COMPATTO).c_str(), 0, 2, 0);
    DevOutText(2000, y, FormatNumberStr(m.Prezzo(), 15, dec, FN_COMPATTO).c_str(), 0, 2, 0);
  }
}
