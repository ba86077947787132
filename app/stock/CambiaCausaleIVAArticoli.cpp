// The VAT-causal change in articles.
#include "CambiaCausaleIVAArticoli.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

#include "CampiGriglia.h"
#include "CampiUtilitaMagazzino.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "PlainText.h"
#include "TastoF1.h"
#include "UtilitaMagazzino.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using namespace win;
using utilita_magazzino::Campo;
using utilita_magazzino::kNonTerminata;

// Replaces one VAT causal with another across the articles. The constructor lays out two matching
// rows, the current causal and the new one, where only the code can be typed and a lookup fills
// the rate, the exemption and its description. The buttons, F1 and leaving a code field lead to
// Cerca or Mostra with the row number, 0 for the current causal and 1 for the new one.
// PrimaDiElaborare checks both codes and stores them in the members, Avvia runs on those members
// and FineElaborazione reports from m_nCambiati, so they must come in that order.
CCambiaCausaleIVAArticoli::CCambiaCausaleIVAArticoli(QWidget* parent) : CReportFrame(600, parent) {
  setWindowTitle(QStringLiteral("Cambio causale IVA negli articoli"));
  auto* outer = new QVBoxLayout(this);
  auto lato = [&](const char* titolo, int codice, int aliq, int ese, int desEse, int cerca) {
    auto* r = new QHBoxLayout();
    r->addWidget(new QLabel(QString::fromUtf8(titolo), this));
    Campo(this, r, codice, "Alpha uppercase", 12);
    r->addWidget(orv::ui::BottoneCerca(this, cerca, "Cerca causale IVA"));
    r->addWidget(new QLabel(QStringLiteral("%"), this));
    Campo(this, r, aliq, "Real 2", 6, true);
    r->addWidget(new QLabel(QStringLiteral("Esenzione"), this));
    Campo(this, r, ese, "Integer", 4, true);
    Campo(this, r, desEse, "Alpha", 30, true);
    outer->addLayout(r);
  };
  lato("Causale IVA attuale", kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale, kCercaAttuale);
  lato("Causale IVA", kNuova, kAliqNuova, kEseNuova, kDesEseNuova, kCercaNuova);
  outer->addLayout(
      RigaBottoni(this, new QHBoxLayout(),
                  {{kProcedi, "&Procedi", "Procedi"}, kSpazioRiga, {IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetElabora(kProcedi, "&Procedi", "Interrompi");
  SetSelezione({kAttuale, kNuova, kCercaAttuale, kCercaNuova});
  // Both buttons post the same message with their row as wParam, so one handler opens the picker
  // for either.
  OnCommandId(kCercaAttuale, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kCercaNuova, [this] { PostMessage(WM_FIELD_SEARCH, 1, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](WPARAM w, LPARAM) -> LRESULT {
    // Other values are dropped because Cerca uses the number as an index into a table of two rows.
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
  // The row selects four field ids: lato 1 gives kNuova, kAliqNuova, kEseNuova and kDesEseNuova.
  // The index is not checked here, so callers must pass 0 or 1.
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale},
                          {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  tag_CIV civ;
  civ.SetCodice(codice.GetEditText());
  CCommonTabelle().SelectCausaleIVA(&civ, &codice, nullptr, &aliq, &ese, &desEse);
}

void CCambiaCausaleIVAArticoli::Mostra(int lato) {
  const int base[2][4] = {{kAttuale, kAliqAttuale, kEseAttuale, kDesEseAttuale},
                          {kNuova, kAliqNuova, kEseNuova, kDesEseNuova}};
  CZEFInput codice = CZEFInput::FromItem(this, base[lato][0]), aliq = CZEFInput::FromItem(this, base[lato][1]),
            ese = CZEFInput::FromItem(this, base[lato][2]), desEse = CZEFInput::FromItem(this, base[lato][3]);
  const std::string testo = codice.GetEditText();
  // A code made only of blanks starts no lookup.
  if (win::TrimmedText(testo).empty()) return;
  CCommonMaschere().ShowCausaleIVA(testo.c_str(), &codice, nullptr, &aliq, &ese, &desEse);
}

bool CCambiaCausaleIVAArticoli::PrimaDiElaborare() {
  // -1 means that no replacement has run, so the count of an earlier run cannot reach
  // FineElaborazione.
  m_nCambiati = -1;
  m_strAttuale = win::TrimmedText(CZEFInput::FromItem(this, kAttuale).GetEditText());
  m_strNuova = win::TrimmedText(CZEFInput::FromItem(this, kNuova).GetEditText());
  // Both codes pass the same two checks, filled in and existing, the current one first. The first
  // failure stops the run with the message of its own row.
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
  // Both texts are already trimmed, so blanks around a code do not make two equal codes look
  // different.
  if (m_strAttuale == m_strNuova) {
    AfxMessageBox("La causale IVA nuova è uguale a quella attuale."_cp, MB_ICONEXCLAMATION);
    return false;
  }
  // A negative count stops the run with no message from here, while zero is told to the user
  // because there would be nothing to replace.
  const int n = ContaArticoliCausaleIVA(m_strAttuale);
  if (n < 0) return false;
  if (n == 0) {
    AfxMessageBox(FormatStr("Nessun articolo ha la causale IVA %s.", m_strAttuale.c_str()), MB_ICONINFORMATION);
    return false;
  }
  // The byte \xE0 is "à" in Windows-1252, and the space after it ends the escape. Only Yes lets
  // the run start.
  return AfxMessageBox(FormatStr("La causale IVA %s sar\xE0 sostituita da %s in %d articoli.\n\nConfermi ?",
                                 m_strAttuale.c_str(), m_strNuova.c_str(), n),
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CCambiaCausaleIVAArticoli::Avvia() {
  EseguiQui([this](std::atomic<int>& running) {
    // Works on the codes checked and confirmed before the run, not on what the fields hold now. A
    // negative result is handed back as false.
    m_nCambiati = CambiaCausaleIVAArticoli(m_strAttuale, m_strNuova, running);
    return m_nCambiati >= 0;
  });
}

void CCambiaCausaleIVAArticoli::FineElaborazione(bool completa) {
  // Success needs both completa and a count of at least 0. When CommitIncerto is true nothing is
  // shown, because the text below states that no article was changed and that would not be known.
  if (completa && m_nCambiati >= 0)
    AfxMessageBox(FormatStr("L'elaborazione \xE8 terminata correttamente.\nArticoli modificati: %d", m_nCambiati),
                  MB_ICONINFORMATION);
  else if (!CommitIncerto())
    AfxMessageBox(FormatStr("%s\nNessun articolo \xE8 stato modificato.", kNonTerminata), MB_ICONSTOP);
}
