// The VAT-causal change in articles and the group deletion of stock
// movements.
#include "UtilitaMagazzinoDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "ListMessages.h"
#include "TastoF1.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

using namespace win;

namespace {

constexpr const char* kNonTerminata = "Attenzione!!\nL'elaborazione non \xE8 terminata correttamente.";

QPushButton* Pulsante(CDialog* dlg, int id, const char* text, const char* tooltip) {
  auto* b = new QPushButton(QString::fromUtf8(text), dlg);
  if (tooltip) b->setToolTip(QString::fromUtf8(tooltip));
  b->setAutoDefault(false);
  dlg->SetDlgItem(id, b);
  return b;
}

CZEFInput Campo(CDialog* dlg, QHBoxLayout* riga, int id, const char* tipo, int width, bool soloLettura = false) {
  CZEFInput f = CZEFInput::CreateTyped(dlg, id, tipo, width);
  f.SetNoEdit(soloLettura);
  riga->addWidget(f.Control());
  return f;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// ---- VAT-causal change ----

CCambiaCausaleIVAArticoli::CCambiaCausaleIVAArticoli(QWidget* parent) : CReportFrame(600, parent) {
  setWindowTitle(QStringLiteral("Cambio causale IVA negli articoli"));
  auto* outer = new QVBoxLayout(this);
  auto lato = [&](const char* titolo, int codice, int aliq, int ese, int desEse, int cerca) {
    auto* r = new QHBoxLayout();
    r->addWidget(new QLabel(QString::fromUtf8(titolo), this));
    Campo(this, r, codice, "Alpha uppercase", 12);
    r->addWidget(Pulsante(this, cerca, "...", "Cerca causale IVA"));
    r->addWidget(new QLabel(QStringLiteral("%"), this));
    Campo(this, r, aliq, "Real 2", 6, true);
    r->addWidget(new QLabel(QStringLiteral("Esenzione"), this));
    Campo(this, r, ese, "Integer", 4, true);
    Campo(this, r, desEse, "Alpha", 30, true);
    outer->addLayout(r);
  };
  lato("Causale IVA attuale", kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale, kCercaAttuale);
  lato("Causale IVA", kNuova, kAliqNuova, kEseNuova, kDesEseNuova, kCercaNuova);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(Pulsante(this, kProcedi, "&Procedi", "Procedi"));
  bottoni->addStretch(1);
  bottoni->addWidget(Pulsante(this, IDCANCEL, "Esci", "Annulla l'operazione"));
  outer->addLayout(bottoni);
  SetElabora(kProcedi, "&Procedi", "Interrompi");
  SetSelezione({kAttuale, kNuova, kCercaAttuale, kCercaNuova});
  OnCommandId(kCercaAttuale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaNuova, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM w, LPARAM) -> LRESULT {
    if (w == 0 || w == 1) Cerca(static_cast<int>(w));
    return 1;
  });
  OnEvent(kAttuale, kEventLostFocus, [this] { Mostra(0); });
  OnEvent(kNuova, kEventLostFocus, [this] { Mostra(1); });
}

bool CCambiaCausaleIVAArticoli::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kAttuale, 0, 0}, {kNuova, 1, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CCambiaCausaleIVAArticoli::OnInitDialog() {
  CReportFrame::OnInitDialog();
  return true;
}

void CCambiaCausaleIVAArticoli::Cerca(int lato) {
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale}, {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  tag_CIV civ;
  civ.SetCodice(codice.GetEditText());
  CCommonTabelle().SelectCausaleIVA(&civ, &codice, nullptr, &aliq, &ese, &desEse);
}

void CCambiaCausaleIVAArticoli::Mostra(int lato) {
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale}, {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  const std::string testo = codice.GetEditText();
  if (Trim(testo).empty()) return;
  CCommonMaschere().ShowCausaleIVA(testo.c_str(), &codice, nullptr, &aliq, &ese, &desEse);
}

bool CCambiaCausaleIVAArticoli::PrimaDiElaborare() {
  m_nCambiati = -1;
  m_strAttuale = Trim(CZEFInput::FromItem(this, kAttuale).GetEditText());
  m_strNuova = Trim(CZEFInput::FromItem(this, kNuova).GetEditText());
  for (auto [codice, vuoto, manca] :
       {std::tuple{&m_strAttuale, "Indicare la causale IVA attuale.", "Causale IVA attuale inesistente: %s"},
        std::tuple{&m_strNuova, "Indicare la nuova causale IVA.", "Causale IVA nuova inesistente: %s"}}) {
    if (codice->empty()) {
      AfxMessageBox(vuoto, MB_ICONEXCLAMATION);
      return false;
    }
    tag_CIV civ;
    civ.SetCodice(*codice);
    if (!gCommonRecord.CheckRecordCausaleIVA(&civ)) {
      AfxMessageBox(FormatStr(manca, codice->c_str()), MB_ICONEXCLAMATION);
      return false;
    }
  }
  if (m_strAttuale == m_strNuova) {
    AfxMessageBox("La causale IVA nuova \xE8 uguale a quella attuale.", MB_ICONEXCLAMATION);
    return false;
  }
  const int n = ContaArticoliCausaleIVA(m_strAttuale);
  if (n < 0) return false;
  if (n == 0) {
    AfxMessageBox(FormatStr("Nessun articolo ha la causale IVA %s.", m_strAttuale.c_str()), MB_ICONINFORMATION);
    return false;
  }
  return AfxMessageBox(FormatStr("La causale IVA %s sar\xE0 sostituita da %s in %d articoli.\n\nConfermi ?",
                                 m_strAttuale.c_str(), m_strNuova.c_str(), n),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CCambiaCausaleIVAArticoli::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    m_nCambiati = CambiaCausaleIVAArticoli(m_strAttuale, m_strNuova, running);
    return m_nCambiati >= 0;
  });
}

void CCambiaCausaleIVAArticoli::FineElaborazione(bool completa) {
  if (completa && m_nCambiati >= 0)
    AfxMessageBox(FormatStr("L'elaborazione \xE8 terminata correttamente.\nArticoli modificati: %d", m_nCambiati),
                  MB_ICONINFORMATION);
  else
    AfxMessageBox(std::string(kNonTerminata) + "\nNessun articolo \xE8 stato modificato.", MB_ICONSTOP);
}

// ---- Group deletion of stock movements ----

CCancellaGruppoMovMag::CCancellaGruppoMovMag(QWidget* parent) : CReportFrame(590, parent) {
  setWindowTitle(QStringLiteral("Cancella un gruppo di movimenti di magazzino"));
  auto* outer = new QVBoxLayout(this);
  auto* numeri = new QHBoxLayout();
  numeri->addWidget(new QLabel(QStringLiteral("Numero di movimento  Dal"), this));
  Campo(this, numeri, kDalNumero, "Integer", 8);
  numeri->addWidget(new QLabel(QStringLiteral("Al"), this));
  Campo(this, numeri, kAlNumero, "Integer", 8);
  outer->addLayout(numeri);
  auto* date = new QHBoxLayout();
  date->addWidget(new QLabel(QStringLiteral("Data del movimento  Dal"), this));
  Campo(this, date, kDallaData, "Date DD MM YYYY", 10);
  date->addWidget(new QLabel(QStringLiteral("Al"), this));
  Campo(this, date, kAllaData, "Date DD MM YYYY", 10);
  outer->addLayout(date);
  auto* causale = new QHBoxLayout();
  causale->addWidget(new QLabel(QStringLiteral("Causale"), this));
  Campo(this, causale, kCausale, "Alpha uppercase", 12);
  causale->addWidget(Pulsante(this, kCercaCausale, "...", "Cerca causale di magazzino"));
  Campo(this, causale, kDesCausale, "Alpha", 32, true);
  outer->addLayout(causale);
  auto* bottoni = new QHBoxLayout();
  bottoni->addWidget(Pulsante(this, kElabora, "&Elabora", "Elabora"));
  bottoni->addStretch(1);
  bottoni->addWidget(Pulsante(this, IDCANCEL, "Esci", "Annulla l'operazione"));
  outer->addLayout(bottoni);
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDalNumero, kAlNumero, kDallaData, kAllaData, kCausale, kCercaCausale});
  OnCommandId(kCercaCausale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM w, LPARAM) -> LRESULT {
    if (w == 0) {
      CZEFInput codice = CZEFInput::FromItem(this, kCausale), des = CZEFInput::FromItem(this, kDesCausale);
      tag_CMA c;
      CCommonTabelle().SelectCausaleMagazzino(codice.GetEditText().c_str(), &c, &codice, &des);
    }
    return 1;
  });
  OnEvent(kCausale, kEventLostFocus, [this] {
    CZEFInput codice = CZEFInput::FromItem(this, kCausale), des = CZEFInput::FromItem(this, kDesCausale);
    const std::string testo = Trim(codice.GetEditText());
    if (testo.empty()) des.SetEditText("", 32);
    else CCommonMaschere().ShowCausaleMagazzino(testo.c_str(), &codice, &des);
  });
}

bool CCancellaGruppoMovMag::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  PostF1Lookup(this, target, event, {{kCausale, 0, 0}});
  return CReportFrame::PreTranslateMessage(target, event);
}

bool CCancellaGruppoMovMag::OnInitDialog() {
  CReportFrame::OnInitDialog();
  CZEFInput::FromItem(this, kDalNumero).SetEditValue(0);
  CZEFInput::FromItem(this, kAlNumero).SetEditValue(0);
  CZEFInput::FromItem(this, kDallaData).SetEditDate(gUtil.DatNow());
  CZEFInput::FromItem(this, kAllaData).SetEditDate(gUtil.DatNow());
  return true;
}

bool CCancellaGruppoMovMag::PrimaDiElaborare() {
  m_nCancellati = 0;
  m_bEsito = false;
  SelGruppoMMA sel;
  sel.daNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kDalNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kAlNumero).GetEditValue());
  sel.daData = CZEFInput::FromItem(this, kDallaData).GetEditDate();
  sel.aData = CZEFInput::FromItem(this, kAllaData).GetEditDate();
  // The filter is what the field holds now: an emptied field is no filter.
  sel.causale = Trim(CZEFInput::FromItem(this, kCausale).GetEditText());
  std::atomic<int> running{1};
  if (!LeggiGruppoMMA(sel, m_Gruppo, running)) return false;
  int movimenti = 0, righe = 0;
  std::set<int32_t> articoli;
  std::string tenuti;
  for (const MovimentoGruppo& g : m_Gruppo) {
    if (!g.documento.empty()) {
      tenuti += FormatStr("\n  %d (%s)", g.numero, g.documento.c_str());
      continue;
    }
    ++movimenti;
    righe += g.righe;
    articoli.insert(g.articoli.begin(), g.articoli.end());
  }
  std::string testo = FormatStr("Movimenti da cancellare: %d\nRighe: %d\nArticoli interessati: %d", movimenti, righe,
                                static_cast<int>(articoli.size()));
  if (!tenuti.empty()) testo += "\n\nMovimenti generati da documenti, non cancellati:" + tenuti;
  if (movimenti == 0) {
    AfxMessageBox(testo, MB_ICONINFORMATION);
    return false;
  }
  if (AfxMessageBox(testo, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return false;
  if (AskConfirmDelete() != IDYES) return false;
  return AfxMessageBox("Attenzione!\nQuesta operazione cancella definitivamente il gruppo di movimenti\n"
                       "di magazzino e non sar\xE0 possibile annullare l'operazione.\n"
                       "Si consiglia di procedere solo se si ha una copia valida degli archivi.\n\n"
                       "Confermi la cancellazione del gruppo di movimenti selezionati ?",
                       MB_YESNO | MB_ICONWARNING) == IDYES;
}

void CCancellaGruppoMovMag::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    m_bEsito = CancellaGruppoMMA(m_Gruppo, m_nCancellati, running);
    return m_bEsito;
  });
}

void CCancellaGruppoMovMag::FineElaborazione(bool completa) {
  const std::string conta = FormatStr("Movimenti cancellati: %d", m_nCancellati);
  if (completa && m_bEsito)
    AfxMessageBox("L'elaborazione \xE8 terminata correttamente.\n" + conta, MB_ICONINFORMATION);
  else
    AfxMessageBox(std::string(kNonTerminata) + "\n" + conta, MB_ICONSTOP);
  m_Gruppo.clear();
}
