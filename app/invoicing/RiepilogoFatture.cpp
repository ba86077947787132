// The invoicing summary dialog.
#include "RiepilogoFatture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <memory>

#include "Beep.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "EditFatturaDiVendita.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MostraAvvisi.h"
#include "ReportList.h"
#include "RiepiloghiUi.h"
#include "RiepiloghiVendite.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using orv::invoicing::F;
using orv::invoicing::Importo;
using orv::invoicing::ImportoStampa;

namespace {

// Runs the invoicing summary from selection to printout. The dialog copies its fields into a
// selection, starts the processing with it, and receives documents one at a time through a
// delivery queue; they fill the invoice list and m_Righe together. When the run completes, the VAT
// groups and sales accounts are copied into m_IVA and m_Conti and shown in the two lower lists.
// Export reads m_Righe, while printing reads these three members, so both reproduce the last
// processing and not the database. Clearing empties members and lists together.
constexpr int kRiga = 34;

// A setting of zero or less falls back to two decimals; the lists and the print both take their
// precision from here.
int Decimali() { return gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2; }
// Whole percent in at least two characters: 22 gives "22" and 4 gives " 4", which keeps one-digit
// rates aligned with the others.
std::string Aliquota(double a) { return win::Format("%2.0lf", a); }

}  // namespace

// Lays out the controls first and connects them afterwards, because the connections refer to
// control numbers and to the list pointers created above them. Columns and starting values wait
// for OnInitDialog.
CRiepilogoFatture::CRiepilogoFatture(QWidget* parent) : CReportFrame(278, parent) {
  setWindowTitle("Riepilogo di fatturazione");
  m_nCopies = 2;
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  using orv::invoicing::Campo;
  Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  Campo(this, g, 1, 0, kDaNumero, "Da Numero", "Integer", 10);
  Campo(this, g, 1, 2, kANumero, "A Numero", "Integer", 10);
  Campo(this, g, 2, 0, kTipologia, "Tipologia", "Integer", 4).SetNoEdit(true);
  Campo(this, g, 2, 2, kDesTipologia, "", "Alpha", 30, 2).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaTipologia, "Cerca tipologia cliente"), 2, 5);
  Campo(this, g, 3, 0, kNumCliente, "Cliente", "Integer", 7);
  Campo(this, g, 3, 2, kCodCliente, "", "Alpha uppercase", 15);
  Campo(this, g, 3, 4, kDesCliente, "", "Alpha", 40).SetNoEdit(true);
  g->addWidget(orv::ui::BottoneCerca(this, kCercaCliente, "Cerca cliente"), 3, 6);
  auto check = [&](int id, const char* text, int r, int c) {
    auto* b = new QCheckBox(QString::fromUtf8(text), this);
    SetDlgItem(id, b);
    g->addWidget(b, r, c, 1, 2);
  };
  check(kFatture, "Fatture", 4, 0);
  check(kBuoni, "Buoni di consegna", 4, 2);
  int col = 0;
  // The five choices share this dialog as parent, and Qt makes sibling radio buttons exclusive by
  // default. Selezione relies on that when it tests them one after the other.
  for (auto [id, text] : {std::pair{kTutti, "Tutti"},
                          {kSoloPIVA, "Solo P.IVA"},
                          {kSoloCF, "Solo C.Fis."},
                          {kPIVAeCF, "Solo P.IVA e C.Fis."},
                          {kSenzaPIVAeCF, "Senza P.IVA e C.Fis."}}) {
    auto* b = new QRadioButton(QString::fromUtf8(text), this);
    SetDlgItem(id, b);
    g->addWidget(b, 5, col++);
  }
  g->addWidget(new QLabel(QString::fromUtf8("Vale se si è scelto C.Fis."), this), 6, 0);
  check(kPersoneFisiche, "Persone fisiche", 6, 1);
  check(kPersoneNonFisiche, "Persone NON fisiche", 6, 3);
  check(kEscludiErrati, "Escludi C.Fis. o P.IVA errati", 7, 0);

  auto lista = [&](int id, const char* titolo) {
    outer->addWidget(new QLabel(QString::fromUtf8(titolo), this));
    auto* l = orv::ui::ListaReport(this, id, 800, 120);
    // The equal stretch factor makes the three lists share whatever height is left when the dialog
    // grows.
    outer->addWidget(l, 1);
    return l;
  };
  m_pListaFatture = lista(kListaFatture, "Elenco Fatture");
  m_pListaIVA = lista(kListaIVA, "Tabella IVA ed esenzioni");
  m_pListaConti = lista(kListaConti, "Elenco conti vendita");

  outer->addLayout(RigaTotali(
      this, new QHBoxLayout(),
      {{kImponibile, "Imponibile"}, {kEsente, "Importo Esente"}, {kIVA, "Importo IVA"}, {kTotale, "Totale"}}));
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kAzzera, "A&zzera", "Azzera"},
                                {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kEstrazione, "Estrazione XML", "Estrazione su file XML in formato Excel"},
                                {kModifica, "&Modifica", "Modifica un record"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);

  SetElabora(kElabora);
  SetSelezione({kDaData, kAData, kDaNumero, kANumero, kNumCliente, kCodCliente, kCercaCliente, kCercaTipologia,
                kFatture, kBuoni, kTutti, kSoloPIVA, kSoloCF, kPIVAeCF, kSenzaPIVAeCF, kPersoneFisiche,
                kPersoneNonFisiche, kEscludiErrati});
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, kEstrazione});
  OnCommandId(kAzzera, [this] { OnAzzera(); });
  OnCommandId(kCercaTipologia, [this] { OnCercaTipologia(); });
  // The button posts the same message as F1 in PreTranslateMessage, so both ways of asking for a
  // customer end in OnFieldSearch.
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 0, 0); });
  OnCommandId(kEstrazione, [this] { OnEstrazioneXML(); });
  OnCommandId(kModifica, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnFieldSearch();
    return 0;
  });
  // The Modifica button, a double click and Enter in the invoice list all arrive here, so the
  // rules for opening a document stay in OnModificaFattura alone.
  OnMessage(WM_LIST_MODIFY, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    OnModificaFattura();
    return 0;
  });
  connect(m_pListaFatture, &QTableWidget::cellDoubleClicked, this, [this] { PostMessage(WM_LIST_MODIFY, 0, 0); });
  OnEvent(kNumCliente, win::kEventLostFocus, [this] { OnKillFocusNumeroCliente(); });
  OnEvent(kCodCliente, win::kEventLostFocus, [this] { OnKillFocusCodiceCliente(); });
}

// The calls queued by Avvia hold a pointer to this dialog, so the processing is stopped before the
// members they write to are destroyed.
CRiepilogoFatture::~CRiepilogoFatture() { FermaElaborazione(); }

bool CRiepilogoFatture::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // The parameters are handed to the invoice editor later on. Without them the dialog closes at
  // once, before columns or defaults are set.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  // The column indexes are a contract with AggiungiDocumento and FineElaborazione, which write
  // cells by number. Moving a column here means changing the index there too.
  m_pListaFatture->InsertColumn(0, "Data e Num.Fat.", LVCFMT_CENTER, 150);
  m_pListaFatture->InsertColumn(1, "Numero", LVCFMT_RIGHT, 50);
  m_pListaFatture->InsertColumn(2, "Codice", LVCFMT_LEFT, 110);
  m_pListaFatture->InsertColumn(3, "Cliente", LVCFMT_LEFT, 250);
  m_pListaFatture->InsertColumn(4, "Imponibile", LVCFMT_RIGHT, 100);
  m_pListaFatture->InsertColumn(5, "Importo IVA", LVCFMT_RIGHT, 100);
  m_pListaFatture->InsertColumn(6, "Totale", LVCFMT_RIGHT, 100);
  m_pListaFatture->InsertColumn(7, "Aliquota/Esente", LVCFMT_LEFT, 120);
  m_pListaIVA->InsertColumn(0, "Aliquota/Tipo esente", LVCFMT_CENTER, 120);
  m_pListaIVA->InsertColumn(1, "Imponibile", LVCFMT_RIGHT, 100);
  m_pListaIVA->InsertColumn(2, "Esente", LVCFMT_RIGHT, 100);
  m_pListaIVA->InsertColumn(3, "Importo IVA", LVCFMT_RIGHT, 100);
  m_pListaConti->InsertColumn(0, "Numero", LVCFMT_RIGHT, 50);
  m_pListaConti->InsertColumn(1, "Codice", LVCFMT_LEFT, 110);
  m_pListaConti->InsertColumn(2, "Conto Vendite", LVCFMT_LEFT, 250);
  m_pListaConti->InsertColumn(3, "Imponibile", LVCFMT_RIGHT, 100);
  CheckDlgButton(kFatture, true);
  CheckDlgButton(kBuoni, false);
  CheckDlgButton(kTutti, true);
  CheckDlgButton(kPersoneFisiche, true);
  CheckDlgButton(kPersoneNonFisiche, true);
  CheckDlgButton(kEscludiErrati, false);
  for (int id : {kImponibile, kEsente, kIVA, kTotale}) F(this, id).SetEditType(orv::invoicing::FmtTotaliVen());
  // Nothing has been processed yet, so there is nothing to print, export or clear.
  AbilitaStampe(false);
  GetDlgItem(kAzzera)->setEnabled(false);
  // Unlike the invoicing parameters, the exemption table is not essential: if it can't be read it
  // is emptied and the dialog still opens.
  if (!gCommonRecord.GetRecordEsenzioni(&m_Esenzioni)) m_Esenzioni.Clear();
  // Offset 0 is the present month, so the proposed period runs from its start to its end.
  F(this, kDaData).SetEditDate(gUtil.StartMonthFromNow(0));
  F(this, kAData).SetEditDate(gUtil.EndMonthFromNow(0));
  return true;
}

bool CRiepilogoFatture::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = event->key();
    // The key may be aimed at a child widget inside the list rather than at the list itself, hence
    // the ancestor test. Returning true consumes Enter, so the base class doesn't handle it as
    // well.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (target == m_pListaFatture || m_pListaFatture->isAncestorOf(target))) {
      PostMessage(WM_LIST_MODIFY, 0, 0);
      return true;
    }
    if (key == Qt::Key_F1) {
      // The focus can sit on an inner widget that has no control number of its own; the number is
      // then taken from its parent. After posting the search, F1 still goes on to the base class.
      const int id = GetDlgCtrlID(target) >= 0 ? GetDlgCtrlID(target) : GetDlgCtrlID(target->parentWidget());
      if (id == kNumCliente || id == kCodCliente) PostMessage(WM_FIELD_SEARCH, 0, 0);
    }
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

// Sets the four fields outright and adds nothing to them, so callers must pass the figures exactly
// as they are to appear.
void CRiepilogoFatture::MostraTotali(double imponibile, double esente, double iva, double totale) {
  F(this, kImponibile).SetEditValue(imponibile);
  F(this, kEsente).SetEditValue(esente);
  F(this, kIVA).SetEditValue(iva);
  F(this, kTotale).SetEditValue(totale);
}

// Gathers the fields into one value that the processing can use without touching a control. The
// customer type comes from m_nTipologia, not from its read-only field.
SelezioneRiepilogoFatture CRiepilogoFatture::Selezione() {
  SelezioneRiepilogoFatture s;
  s.daData = F(this, kDaData).GetEditDate();
  s.aData = F(this, kAData).GetEditDate();
  s.daNumero = static_cast<int32_t>(F(this, kDaNumero).GetEditValue());
  s.aNumero = static_cast<int32_t>(F(this, kANumero).GetEditValue());
  s.cliente = static_cast<int32_t>(F(this, kNumCliente).GetEditValue());
  s.tipologia = m_nTipologia;
  // The tests run in order and the first checked button wins; "Tutti" is not tested, being the
  // result when none of the other four is checked.
  s.regola = IsDlgButtonChecked(kSoloPIVA)       ? REGOLA_SOLO_PIVA
             : IsDlgButtonChecked(kSoloCF)       ? REGOLA_SOLO_CF
             : IsDlgButtonChecked(kPIVAeCF)      ? REGOLA_PIVA_E_CF
             : IsDlgButtonChecked(kSenzaPIVAeCF) ? REGOLA_SENZA_PIVA_CF
                                                 : REGOLA_TUTTI;
  s.fatture = IsDlgButtonChecked(kFatture);
  s.buoni = IsDlgButtonChecked(kBuoni);
  s.personeFisiche = IsDlgButtonChecked(kPersoneFisiche);
  s.personeNonFisiche = IsDlgButtonChecked(kPersoneNonFisiche);
  s.escludiErrati = IsDlgButtonChecked(kEscludiErrati);
  // The exemption table travels as part of the selection, so the processing has its names at hand
  // without going back to the dialog.
  s.esenzioni = m_Esenzioni;
  return s;
}

bool CRiepilogoFatture::PrimaDiElaborare() {
  // Clears the rows of the previous run, since AggiungiDocumento appends and would otherwise mix
  // two runs. OnAzzera also enables or disables buttons, so Azzera is disabled after it, not
  // before.
  OnAzzera();
  GetDlgItem(kAzzera)->setEnabled(false);
  // A run that stops early still has its notices shown by FineElaborazione; starting from an empty
  // result keeps the previous run's notices from being taken for its own.
  m_Esito = EsitoRiepilogoFatture();
  return true;
}

void CRiepilogoFatture::Avvia() {
  // The controls are read here, before the work starts, and the work gets its own copy. Changes
  // made to the fields later don't affect a run in progress.
  const SelezioneRiepilogoFatture sel = Selezione();
  AvviaLavoro([this, sel](std::atomic<int>& running) {
    // The document arrives by reference and is used later, when the queued call runs, so the inner
    // lambda captures a copy of it. Capturing the reference would leave it pointing at data
    // already gone.
    EsitoRiepilogoFatture esito = ElaboraRiepilogoFatture(
        sel, running, [this](const DocumentoRiepilogo& d) { Consegna([this, d] { AggiungiDocumento(d); }); });
    // Read before the move below, after which the contents of esito can no longer be relied on.
    const bool completo = esito.completo;
    // The queue takes copyable calls: the result, move-only, goes through a shared pointer.
    auto consegnato = std::make_shared<EsitoRiepilogoFatture>(std::move(esito));
    // The result goes through the same queue as the documents and is stored in m_Esito, where
    // FineElaborazione looks for it.
    Consegna([this, consegnato] { m_Esito = std::move(*consegnato); });
    return completo;
  });
}

// Appends the rows of one document to m_Righe and to the list in step, then shows the totals it
// carries. These replace the ones on screen, so the figures of the last document delivered are
// what remains.
void CRiepilogoFatture::AggiungiDocumento(const DocumentoRiepilogo& d) {
  const QIcon icona = style()->standardIcon(QStyle::SP_MessageBoxWarning);
  for (size_t i = 0; i < d.righe.size(); ++i) {
    const tag_RiepFat& x = d.righe[i];
    m_Righe.push_back(x);
    // A row without a date gets an empty first cell, and one without a customer keeps columns 1 to
    // 3 empty as well.
    const int row = m_pListaFatture->InsertItem(m_pListaFatture->GetItemCount(),
                                                x.Data != 0 ? orv::invoicing::DataNumero(x.Data, x.Numero) : "");
    // The list row remembers its index in m_Righe, from which OnModificaFattura finds the record
    // again. The index holds because m_Righe only grows until it is cleared together with the
    // list.
    m_pListaFatture->SetItemData(row, static_cast<intptr_t>(m_Righe.size() - 1));
    // The warning icon marks a row flagged as having no account.
    if (x.SenzaConto)
      if (QTableWidgetItem* it = m_pListaFatture->item(row, 0)) it->setIcon(icona);
    if (x.Cliente != 0) {
      m_pListaFatture->SetItemText(row, 1, win::Format("%d", x.Cliente));
      m_pListaFatture->SetItemText(row, 2, win::FieldText(x.Codice));
      m_pListaFatture->SetItemText(row, 3, win::FieldText(x.Descrizione));
    }
    m_pListaFatture->SetItemText(row, 4, Importo(x.Imponibile, Decimali()));
    // A rate other than zero shows the tax and the rate; a zero rate leaves the tax cell empty and
    // shows the exemption's description in the last column instead.
    if (x.Aliquota != 0) {
      m_pListaFatture->SetItemText(row, 5, Importo(x.IVA, Decimali()));
      m_pListaFatture->SetItemText(row, 7, Aliquota(x.Aliquota));
    } else {
      m_pListaFatture->SetItemText(row, 7, win::FieldText(x.DesEsenzione));
    }
    m_pListaFatture->SetItemText(row, 6, Importo(x.Totale, Decimali()));
  }
  MostraTotali(d.imponibile, d.esente, d.iva, d.totale);
}

// Runs for stopped runs too. Only a complete one fills the VAT and account lists; after a stop
// m_IVA and m_Conti stay as they were cleared, while buttons and notices are handled in both
// cases.
void CRiepilogoFatture::FineElaborazione(bool completa) {
  EsitoRiepilogoFatture& esito = m_Esito;
  if (completa) {
    m_IVA = esito.iva;
    m_Conti = esito.conti;
    const int dec = Decimali();
    // Two passes over the same groups put taxed rates first and exemptions after them. A group
    // with neither rate nor exemption code appears in neither pass.
    for (const auto& gr : m_IVA.gruppi) {
      if (gr.aliquota == 0) continue;
      const int r = m_pListaIVA->InsertItem(m_pListaIVA->GetItemCount(), Aliquota(gr.aliquota));
      m_pListaIVA->SetItemText(r, 1, Importo(gr.imponibile, dec));
      m_pListaIVA->SetItemText(r, 3, Importo(gr.iva, dec));
    }
    for (const auto& gr : m_IVA.gruppi) {
      if (gr.aliquota != 0 || gr.esenzione == 0) continue;
      std::string nome;
      // Exemption codes count from 1 and the table from 0, so code 3 reads entry 2. A code outside
      // the table leaves the name blank, but its amount is still listed.
      if (gr.esenzione >= 1 && gr.esenzione <= tag_TabESE1::kEntries) nome = m_Esenzioni.Nome(gr.esenzione - 1);
      const int r = m_pListaIVA->InsertItem(m_pListaIVA->GetItemCount(), nome);
      m_pListaIVA->SetItemText(r, 2, Importo(gr.imponibile, dec));
    }
    int r = m_pListaIVA->InsertItem(m_pListaIVA->GetItemCount(), "---------------");
    for (int c = 1; c < 4; ++c) m_pListaIVA->SetItemText(r, c, "---------------");
    r = m_pListaIVA->InsertItem(m_pListaIVA->GetItemCount(), "Totali");
    // The overall taxable amount includes the exempt part, which has its own column. With 1000
    // overall and 200 exempt, the row shows 800 and 200.
    m_pListaIVA->SetItemText(r, 1, Importo(gMath.AdjustDouble(m_IVA.imponibile - m_IVA.esente), dec));
    m_pListaIVA->SetItemText(r, 2, Importo(m_IVA.esente, dec));
    m_pListaIVA->SetItemText(r, 3, Importo(m_IVA.iva, dec));
    double somma = 0;
    for (const tag_RiepVen& c : m_Conti) {
      const int rc = m_pListaConti->InsertItem(m_pListaConti->GetItemCount(), win::Format("%d", c.Conto));
      // An entry whose account number is below 1 shows just that number and its amount, which
      // still counts in the total.
      if (c.Conto >= 1) {
        m_pListaConti->SetItemText(rc, 1, win::FieldText(c.Codice));
        m_pListaConti->SetItemText(rc, 2, win::FieldText(c.Descrizione));
      }
      m_pListaConti->SetItemText(rc, 3, Importo(c.Importo, dec));
      // The sum is adjusted after every addition, in the same way as in OnPrint, so that the total
      // on screen and the printed one agree.
      somma = gMath.AdjustDouble(somma + c.Importo);
    }
    r = m_pListaConti->InsertItem(m_pListaConti->GetItemCount(), "");
    m_pListaConti->SetItemText(r, 1, "---------------");
    m_pListaConti->SetItemText(r, 2, "----------------------------------------");
    m_pListaConti->SetItemText(r, 3, "---------------");
    r = m_pListaConti->InsertItem(m_pListaConti->GetItemCount(), "");
    m_pListaConti->SetItemText(r, 1, "TOTALE");
    m_pListaConti->SetItemText(r, 3, Importo(somma, dec));
  }
  GetDlgItem(kElabora)->setEnabled(true);
  GetDlgItem(kAzzera)->setEnabled(true);
  MostraAvvisi(esito.avvisi.PrendiAvvisi());
}

void CRiepilogoFatture::OnAzzera() {
  // While a run is in progress, documents are still being added to the same rows and lists, so
  // clearing is ignored.
  if (InElaborazione()) return;
  // Rows and list must be emptied together, because the list items hold indexes into m_Righe. The
  // selection fields are left alone, so the same selection can be run again.
  m_Righe.clear();
  m_Conti.clear();
  m_IVA = RiepilogoIVAGenerale();
  m_pListaFatture->DeleteAllItems();
  m_pListaIVA->DeleteAllItems();
  m_pListaConti->DeleteAllItems();
  MostraTotali(0, 0, 0, 0);
  GetDlgItem(kElabora)->setEnabled(true);
  AbilitaStampe(false);
}

void CRiepilogoFatture::OnCercaTipologia() {
  int n = 0;
  char nome[64] = {};
  // Leaving the lookup without a choice keeps the type selected before.
  if (!gCommonTabelle.SelectTipologiaCliente(&n, nome)) return;
  // The lookup counts from 0 and the selection from 1: choice 0 is stored and shown as 1.
  m_nTipologia = n + 1;
  F(this, kTipologia).SetEditValueLong(m_nTipologia);
  // The name is read within its fixed field width, not up to a terminator alone.
  F(this, kDesTipologia).SetEditText(win::FieldText(nome, tag_TabTCL1::kNomeWidth), 30);
}

// What is typed in the number and code fields goes to the lookup as its starting point. The lookup
// also receives m_Cliente and the three fields, which must stay in step because TitoloStampa
// prints from m_Cliente while Selezione reads the number field.
void CRiepilogoFatture::OnFieldSearch() {
  const std::string codice = F(this, kCodCliente).GetEditText();
  CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
  gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &m_Cliente, &n, &c, &d);
}

// Passes the number held in m_Cliente together with the fields and the record itself;
// OnKillFocusCodiceCliente does the same starting from the code.
void CRiepilogoFatture::OnKillFocusNumeroCliente() {
  CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
  CCommonMaschere().ShowAnagraficaNumero(m_Cliente.Numero(), &n, &c, &d, &m_Cliente);
}

void CRiepilogoFatture::OnKillFocusCodiceCliente() {
  CZEFInput n = F(this, kNumCliente), c = F(this, kCodCliente), d = F(this, kDesCliente);
  CCommonMaschere().ShowAnagraficaCodice(m_Cliente.CodicePtr(), &n, &c, &d, &m_Cliente);
}

void CRiepilogoFatture::OnModificaFattura() {
  const int row = m_pListaFatture->GetSelectedRow();
  if (row < 0) {
    win::MessageBeep();
    return;
  }
  // AggiungiDocumento may reallocate m_Righe when it appends, which would invalidate the reference
  // x taken below. The processing is therefore stopped before the row is looked up.
  FermaElaborazione();
  const intptr_t i = m_pListaFatture->GetItemData(row);
  // Guards against a list item whose stored index has no matching record.
  if (i < 0 || static_cast<size_t>(i) >= m_Righe.size()) return;
  const tag_RiepFat& x = m_Righe[static_cast<size_t>(i)];
  tag_FDV testata;
  // Only the date and number are filled in. The editor gets the address of this local record,
  // which is valid because DoModal returns before the function ends.
  testata.SetData(x.Data);
  testata.SetNumero(x.Numero);
  CEditFatturaDiVendita dlg(this);
  dlg.m_nModo = EDIT_MODIFICA;
  dlg.m_pRecord = &testata;
  dlg.m_pParametriFatturazione = &m_ParametriFatturazione;
  // The kind of sales document is worked out from the flags of the row, so the same call serves
  // the different kinds in the list.
  dlg.m_nTipoDocVendita = orv::invoicing::TipoDaFlags(x.Flags);
  dlg.DoModal();
  m_pListaFatture->setFocus();
}

// ---- Export ----

void CRiepilogoFatture::OnEstrazioneXML() {
  // With no rows the user isn't even asked for a file. Cancelling the choice leaves m_strFileXml
  // with its earlier path.
  if (m_Righe.empty()) return;
  std::string path;
  if (!orv::invoicing::ChiediFileXml(this, "RiepilogoFatture", &path)) return;
  m_strFileXml = path;
  ScriviFileXML(path);
}

// Writes one spreadsheet row for each entry of m_Righe and returns 1 on success, 0 otherwise. The
// status st guards each step: after the first non-zero value the remaining writes are skipped and
// that value is kept.
int CRiepilogoFatture::ScriviFileXML(const std::string& path) {
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  // Ten widths for the ten cells written per row below; a cell added there needs a width here, in
  // the same position.
  for (double w : {80, 80, 80, 150, 300, 300, 50, 80, 80, 80})
    if (st == 0) st = x.AddColumn(w);
  for (const tag_RiepFat& r : m_Righe) {
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellProgramDate(r.Data);
    if (st == 0) st = x.AddCellDocumentNumber(r.Numero);
    if (st == 0) st = x.AddCellLong(r.Cliente);
    if (st == 0) st = x.AddCellString(win::Format("%-15.15s", win::FieldText(r.Codice).c_str()).c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-40.40s", win::FieldText(r.Descrizione).c_str()).c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-40.40s", win::FieldText(r.Citta).c_str()).c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-2.2s", win::FieldText(r.Provincia).c_str()).c_str());
    if (st == 0) st = x.AddCellNumber(r.Imponibile);
    if (st == 0) st = x.AddCellNumber(r.IVA);
    if (st == 0) st = x.AddCellNumber(r.Totale);
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  // Closing is attempted even after a failed write, and its own status counts too: a file written
  // in full but not closed properly is reported as an error.
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) MostraAvviso(x.AvvisoErrore());
  return st == 0 && chiusura == 0 ? 1 : 0;
}

// ---- Print ----

int CRiepilogoFatture::OnPreparePrinting(CPrintInfo* pInfo) {
  const int n = static_cast<int>(m_Righe.size()), c = static_cast<int>(m_Conti.size());
  // Division rounded up: one row more than fits on a page gives 2 pages, and no rows give 0, so an
  // empty section takes no page at all.
  m_nPagineFatture = (n + kRighePerPagina - 1) / kRighePerPagina;
  m_nPagineConti = (c + kRighePerPagina - 1) / kRighePerPagina;
  pInfo->SetMinPage(1);
  // The extra page is the VAT table, which is printed even when the other two sections are empty.
  // OnPrint repeats this sum and must stay in agreement with it.
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagineFatture + m_nPagineConti + 1));
  // A direct print skips the print dialog.
  pInfo->m_bDirect = m_nPrintMode != 0;
  m_nCopies = 2;
  pInfo->m_pd.copies = 2;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

std::string CRiepilogoFatture::TitoloStampa(const char* sezione, int pagina, int pagine) const {
  std::string cliente;
  // The precisions 15 and 40 limit how much of the code and name is read and printed. With no
  // customer chosen the text stays empty and the title simply leaves it out.
  if (m_Cliente.Numero() != 0)
    cliente = win::Format("Cliente %ld %-.*s %-.*s", static_cast<long>(m_Cliente.Numero()), 15, m_Cliente.CodicePtr(),
                          40, m_Cliente.RagioneSocialePtr());
  const double da = F(this, kDaData).GetEditDate(), a = F(this, kAData).GetEditDate();
  return win::Format("Riepilogo fatture dal %10.10s al %10.10s - %s - Stampato il %10.10s %s- Pagina %d di %d",
                     gUtil.Format10D(da).c_str(), gUtil.Format10D(a).c_str(), sezione,
                     gUtil.Format10D(gUtil.DatNow()).c_str(), cliente.c_str(), pagina, pagine);
}

// Draws a single page, choosing the section from its number. With 3 invoice pages and 1 account
// page, pages 1 to 3 list invoices, 4 the accounts and 5 the VAT table. No position is carried
// over from the page before; the first row is computed from the page number.
void CRiepilogoFatture::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 1)) return;
  const int pagina = static_cast<int>(pInfo->m_nCurPage);
  const int p1 = m_nPagineFatture, p2 = m_nPagineConti, pagine = p1 + p2 + 1;
  const int dec = Decimali();
  const char* sezione = pagina <= p1 ? "Elenco Fatture" : pagina <= p1 + p2 ? "Conti Vendite" : "Tabella IVA/Esenzioni";
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio,
                     TitoloStampa(sezione, pagina, pagine).c_str());
  SetpDCFont(kRiga, 0, "Arial Narrow", 0);
  // Right-aligned text is placed by its right edge, in a box reaching 400 units to the left, so
  // amounts line up whatever their length.
  auto destra = [this](int x2, int y, const std::string& t) {
    DevOutDrawText(x2 - 400, y, x2, y + kRiga, t.c_str(), 0, DT_RIGHT | DT_SINGLELINE, 0);
  };
  auto sinistra = [this](int x1, int x2, int y, const std::string& t) {
    DevOutDrawText(x1, y, x2, y + kRiga, t.c_str(), 0, DT_LEFT | DT_SINGLELINE, 0);
  };
  if (pagina <= p1) {
    Cella(0, 100, 2100, 150, "", 0);
    sinistra(5, 265, 108, "Data e Num.Fattura");
    sinistra(270, 1000, 108, "Cliente");
    destra(1390, 108, "Imponibile");
    destra(1590, 108, "Importo IVA");
    destra(1790, 108, "Totale");
    sinistra(1800, 2100, 108, "Alquota/Esente");
    int y = 160;
    // Page 1 starts at row 0 and page 2 at kRighePerPagina, matching the page count made in
    // OnPreparePrinting.
    const size_t inizio = static_cast<size_t>(pagina - 1) * kRighePerPagina;
    for (size_t i = inizio; i < m_Righe.size() && i < inizio + kRighePerPagina; ++i, y += kRiga) {
      const tag_RiepFat& r = m_Righe[i];
      // The grey band is filled before the texts, which would otherwise be covered. Counting from
      // the page's first row makes every page begin with a white one.
      if ((i - inizio) % 2 == 1) DrawFillRect(0, y, 2100, y + kRiga, RGB(235, 235, 235));
      if (r.Data != 0) {
        sinistra(5, 200, y, win::Format("%10.10s", gUtil.Format10D(r.Data).c_str()));
        destra(250, y, win::Format("%ld", static_cast<long>(r.Numero)));
      }
      if (r.Cliente != 0) {
        destra(350, y, win::Format("%ld", static_cast<long>(r.Cliente)));
        sinistra(400, 595, y, win::FieldText(r.Codice));
        sinistra(600, 1100, y, win::FieldText(r.Descrizione));
      }
      destra(1390, y, ImportoStampa(r.Imponibile, dec));
      destra(1590, y, ImportoStampa(r.IVA, dec));
      destra(1790, y, ImportoStampa(r.Totale, dec));
      if (r.Aliquota != 0)
        sinistra(1800, 2100, y, win::Format("%2.0lf", r.Aliquota));
      else if (r.Esenzione != 0)
        sinistra(1800, 2100, y, win::FieldText(r.DesEsenzione));
    }
    // Totals follow the last invoice row. The taxable amount here includes the exempt part, unlike
    // the one on the VAT page, and the wider 17 characters leave room for larger sums.
    if (pagina == p1) {
      y += 20;
      Cella(0, y, 2100, y + kRiga, "", 0);
      sinistra(10, 500, y, "TOTALI");
      destra(1390, y, ImportoStampa(m_IVA.imponibile, dec, 17));
      destra(1590, y, ImportoStampa(m_IVA.iva, dec, 17));
      destra(1790, y, ImportoStampa(m_IVA.totale, dec, 17));
    }
  } else if (pagina <= p1 + p2) {
    double somma = 0;
    // Adds up all the accounts on each page of this section, not just those printed on it, because
    // the percentages refer to the grand total.
    for (const tag_RiepVen& c : m_Conti) somma = gMath.AdjustDouble(somma + c.Importo);
    Cella(100, 100, 2000, 150, "", 0);
    sinistra(110, 1000, 108, "Conto Vendite");
    destra(1890, 108, "Imponibile");
    destra(1990, 108, "%");
    int y = 160;
    // The invoice pages are subtracted first, so the first account page starts again from row 0.
    const size_t inizio = static_cast<size_t>(pagina - p1 - 1) * kRighePerPagina;
    for (size_t i = inizio; i < m_Conti.size() && i < inizio + kRighePerPagina; ++i, y += kRiga) {
      const tag_RiepVen& c = m_Conti[i];
      if ((i - inizio) % 2 == 1) DrawFillRect(100, y, 2000, y + kRiga, RGB(235, 235, 235));
      if (c.Conto != 0) {
        destra(200, y, win::Format("%d", c.Conto));
        sinistra(210, 495, y, win::FieldText(c.Codice));
        sinistra(500, 1500, y, win::Format("%-.*s %-.*s", 40, c.Descrizione, 40, c.DesAgg));
      }
      destra(1890, y, ImportoStampa(c.Importo, dec));
      // The account's share of the total, rounded to hundredths: 250 out of 1000 gives 25, and 1
      // out of 3 gives 33.33. A zero total gives 0 and avoids the division.
      const double perc = somma != 0 ? gMath.Arrotondamento(c.Importo / somma * 100, 0.01, 0) : 0;
      destra(1990, y, ImportoStampa(perc, 2, 5));
    }
    if (pagina == p1 + p2) {
      y += 20;
      Cella(100, y, 2000, y + kRiga, "", 0);
      sinistra(110, 500, y, "TOTALE");
      destra(1890, y, ImportoStampa(somma, dec, 17));
    }
  } else {
    // Five edges bound four columns; headings, frames and totals share them, so the table is
    // resized here. The right-aligned amounts use their own positions, 10 units inside the right
    // edges.
    const int xs[] = {200, 700, 1100, 1500, 1900};
    for (int i = 0; i < 4; ++i) Cella(xs[i], 300, xs[i + 1], 350, "", 0);
    const char* titoli[] = {"Aliquota/Tipo esenzione", "Imponibile", "Esente", "Importo IVA"};
    for (int i = 0; i < 4; ++i)
      DevOutDrawText(xs[i], 308, xs[i + 1], 308 + kRiga, titoli[i], 0, DT_CENTER | DT_SINGLELINE, 0);
    int y = 350;
    // Same order as the list on screen: taxed rates first, then exemptions, with groups that have
    // neither left out.
    for (const auto& gr : m_IVA.gruppi) {
      if (gr.aliquota == 0) continue;
      sinistra(210, 690, y, win::Format("%2.0lf", gr.aliquota));
      destra(1090, y, ImportoStampa(gr.imponibile, dec));
      destra(1890, y, ImportoStampa(gr.iva, dec));
      y += kRiga;
    }
    for (const auto& gr : m_IVA.gruppi) {
      if (gr.aliquota != 0 || gr.esenzione == 0) continue;
      std::string nome;
      if (gr.esenzione >= 1 && gr.esenzione <= tag_TabESE1::kEntries) nome = m_Esenzioni.Nome(gr.esenzione - 1);
      sinistra(210, 690, y, nome);
      destra(1490, y, ImportoStampa(gr.imponibile, dec));
      y += kRiga;
    }
    // The frames come after the rows because their height depends on how many were printed. Three
    // groups bring y from 350 to 452, so the column frames end there and the totals row occupies
    // 452 to 486.
    for (int i = 0; i < 4; ++i) Cella(xs[i], 350, xs[i + 1], y, "", 0);
    for (int i = 0; i < 4; ++i) Cella(xs[i], y, xs[i + 1], y + kRiga, "", 0);
    sinistra(210, 690, y, "Totali");
    destra(1090, y, ImportoStampa(gMath.AdjustDouble(m_IVA.imponibile - m_IVA.esente), dec, 17));
    destra(1490, y, ImportoStampa(m_IVA.esente, dec, 17));
    destra(1890, y, ImportoStampa(m_IVA.iva, dec, 17));
  }
}
