// The sales-invoice print.
#include "StampaFattureDiVendita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>

#include "CommonDocumenti.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CampiGriglia.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "DocumentiVendita.h"
#include "FattureDaStampare.h"
#include "ListMessages.h"
#include "MostraAvvisi.h"
#include "PagineFattura.h"
#include "ReportFrame.h"
#include "SmtpSecret.h"
#include "TimbriStampa.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

// Prints sales invoices, credit notes and delivery notes, either a range chosen in the window
// (m_bBatch) or the one document in m_Testata, which is built as soon as the window opens. Avvia
// takes the selection and Elabora turns its documents into m_Pagine; FineElaborazione sorts them
// and sets m_nPagineDisponibili, which stays 0 until a run succeeds. Preparing a print repeats the
// run from m_Selezione on fresh data. OnPrint gathers the headers of finished documents in
// m_Stampati, and AggiornaDateStampa writes their print and mail dates when the next range starts
// or the window closes.
CStampaFattureDiVendita::CStampaFattureDiVendita(QWidget* parent) : CReportFrame(303, parent) {
  m_pDC = nullptr;
  m_bSendMail = 0;
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.Riga("Da data").Campo(kDaData, "Date DD MM YYYY", 10).Etichetta("A Data").Campo(kAData, "Date DD MM YYYY", 10);
  righe.Riga("Da Numero").Campo(kDaNumero, "Integer", 10).Etichetta("A Numero").Campo(kANumero, "Integer", 10);
  righe.Riga("Cliente").Campo(kClienteNumero, "Integer", 6).Campo(kClienteCodice, "Alpha uppercase", 15);
  righe.Campo(kClienteNome, "Alpha", 40, 2).Cerca(kCercaCliente, "Cerca cliente");
  auto* alfabetico = new QCheckBox(this);
  SetDlgItem(kAlfabetico, alfabetico);
  // Without text, hidden and disabled until OnInitDialog gives it its label and checks it.
  alfabetico->hide();
  alfabetico->setEnabled(false);
  grid->addWidget(alfabetico, 3, 1, 1, 3);
  grid->addWidget(new QLabel("Modulo", this), 4, 0);
  modulo_ = new QComboBox(this);
  SetDlgItem(kModulo, modulo_);
  grid->addWidget(modulo_, 4, 1, 1, 3);
  grid->addWidget(orv::ui::Bottone(this, kElabora, "&Elabora", "Elabora"), 4, 4);
  progresso_ = new QLabel(this);
  SetDlgItem(kProgresso, progresso_);
  top->addWidget(progresso_);
  destinatario_ = new QLabel(this);
  SetDlgItem(kDestinatario, destinatario_);
  top->addWidget(destinatario_);
  auto* bottoni = new QHBoxLayout();
  top->addLayout(bottoni);
  bottoni->addWidget(new QLabel("Copie", this));
  copie_ = new QSpinBox(this);
  copie_->setRange(1, 9);
  SetDlgItem(kCopie, copie_);
  bottoni->addWidget(copie_);
  connect(copie_, &QSpinBox::valueChanged, this, [this](int v) { m_nCopies = v; });
  RigaBottoni(this, bottoni,
              {{kEMail, "e-mail", "E-Mail"},
               {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
               {ID_FILE_PRINT, "&Stampa", "Stampa"},
               {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
               {win::IDCANCEL, "Esci", "Esci"}});
  // There are no pages yet, so nothing can be printed or mailed.
  for (int id : {kEMail, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW}) GetDlgItem(id)->setEnabled(false);
  OnCommandId(kEMail, [this] { OnEMail(); });
  // Posted rather than called, so the search starts after the click has been handled. F1 in the
  // customer fields posts the same message.
  OnCommandId(kCercaCliente, [this] { PostMessage(WM_FIELD_SEARCH, 1); });
  OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    tag_RecAna rec;
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    const std::string codice = c.GetEditText();
    gCommonTabelle.SelectCliente(static_cast<int32_t>(n.GetEditValue()), codice.c_str(), &rec, &n, &c, &d);
    return 0;
  });
  OnEvent(kClienteNumero, win::kEventLostFocus, [this] {
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    CCommonMaschere().ShowAnagraficaNumero(-1, &n, &c, &d);
  });
  OnEvent(kClienteCodice, win::kEventLostFocus, [this] {
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    CCommonMaschere().ShowAnagraficaCodice(nullptr, &n, &c, &d);
  });
}

void CStampaFattureDiVendita::LeggiLayout(bool varianti) {
  CCommonPrint print;
  if (varianti) {
    m_Varianti.clear();
    std::string letto;
    m_nDettagliPerPagina = print.LeggiModulo(this, m_sLayout, &m_Lay, kDettagliPaginaFattura, &m_Varianti, &letto);
    QSignalBlocker b(modulo_);
    modulo_->clear();
    for (const std::string& v : m_Varianti) modulo_->addItem(QString::fromStdString(v));
    modulo_->setCurrentIndex(m_Varianti.empty() ? -1 : 0);
  } else {
    const int i = modulo_->currentIndex();
    if (i < 0 || i >= static_cast<int>(m_Varianti.size())) return;
    m_nDettagliPerPagina = print.LeggiModulo(this, m_Varianti[static_cast<size_t>(i)], &m_Lay, kDettagliPaginaFattura);
  }
  // Pages built with the previous layout no longer count as printable. While this is 0,
  // OnPreparePrinting does not rebuild them either.
  m_nPagineDisponibili = 0;
}

void CStampaFattureDiVendita::PreparaMail() {
  tag_NPC note;
  note.SetNumeroAnagrafica(m_Testata.Cliente());
  if (!gCommonRecord.GetRecordNoteAnagrafica(&note)) {
    // Without the customer's notes there is no address to send to; the header's mail flag is left
    // as it was.
    m_bSendMail = 0;
    return;
  }
  const bool email = !IsNullField(note.EmailFatturePtr(), note.kEmailFattureWidth);
  // Sets or clears the flag in the window's header. FineElaborazione reads it to enable the e-mail
  // button, and Elabora copies it to the pages.
  m_Testata.SetFlags(email ? (m_Testata.Flags() | FDV_FLAG_EMAIL) : (m_Testata.Flags() & ~FDV_FLAG_EMAIL));
  if (!email) return;
  orv::invoicing::RecordMail(m_Testata, m_Smtp, note, &m_PrmMail);
  destinatario_->setText(win::Cp1252ToQString(m_PrmMail.strTo));
}

bool CStampaFattureDiVendita::OnInitDialog() {
  // Read first, because PreparaMail needs the mail settings and the number of copies comes from
  // the parameters.
  const bool letti = gCommonRecord.GetParametriFatturazione(&m_Parametri) && gCommonRecord.GetRecordSMTPFat(&m_Smtp);
  std::string titolo = "Stampa Fatture di Vendita";
  m_sLayout = LAY_FATTURA;
  if (!m_bBatch) {
    const orv::invoicing::TestiDocumento testi = orv::invoicing::Testi(m_Testata);
    if (m_Testata.Flags() & FDV_FLAG_BUONO) m_sLayout = LAY_BUONO_CONSEGNA;
    // Tested last, so a document with both flags gets the credit note layout.
    if (m_Testata.Flags() & FDV_FLAG_NOTA_ACCREDITO) m_sLayout = LAY_NOTA_ACCREDITO;
    titolo = win::Cp1252ToUtf8(testi.file);
    PreparaMail();
  }
  setWindowTitle(QString::fromStdString(titolo));
  // One document is read without the button, and nothing stops it.
  if (m_bBatch) {
    SetElabora(kElabora, "&Elabora", "&Interrompi");
    SetSelezione({kModulo});  // the layout stays as it is while the pages are built
  } else {
    SetElabora(kElabora, "&Elabora", "&Elabora");
  }
  SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW});
  // Needs m_sLayout, which is settled above.
  LeggiLayout(true);
  auto* alfabetico = Item<QCheckBox>(kAlfabetico);
  alfabetico->setText("Stampa in ordine alfabetico");
  alfabetico->setEnabled(true);
  alfabetico->show();
  alfabetico->setChecked(true);
  const int copie = (m_Testata.Flags() & FDV_FLAG_BUONO) ? m_Parametri.CopieBuoni() : m_Parametri.CopieFatture();
  // Limited to the range of the spin box: 0 copies becomes 1.
  m_nCopies = std::clamp(copie, 1, 9);
  copie_->setValue(m_nCopies);
  // Connected once the list is filled, so that the filling does not start a run.
  connect(modulo_, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeModulo(); });
  if (!m_bBatch) {
    CZEFInput::FromItem(this, kDaData).SetEditDate(m_Testata.Data());
    CZEFInput::FromItem(this, kAData).SetEditDate(m_Testata.Data());
    CZEFInput::FromItem(this, kDaNumero).SetEditValueLong(m_Testata.Numero());
    CZEFInput::FromItem(this, kANumero).SetEditValueLong(m_Testata.Numero());
    CZEFInput n = CZEFInput::FromItem(this, kClienteNumero), c = CZEFInput::FromItem(this, kClienteCodice),
              d = CZEFInput::FromItem(this, kClienteNome);
    CCommonMaschere().ShowAnagrafica(m_Testata.Cliente(), nullptr, &n, &c, &d);
    // The fields just show the document; Avvia takes the selection from m_Testata, so they are
    // locked and the button is off.
    Blocca(true);
    GetDlgItem(kElabora)->setEnabled(false);
    // Builds the pages at once, which needs the layout and the parameters loaded above.
    OnElabora();
  }
  if (!letti) {
    m_bEsito = 0;
    EndDialog(win::IDCANCEL);
  }
  return true;
}

void CStampaFattureDiVendita::Blocca(bool bloccato) {
  for (int id : {kDaData, kAData, kDaNumero, kANumero, kClienteNumero, kClienteCodice, kCercaCliente})
    GetDlgItem(id)->setEnabled(!bloccato);
}

bool CStampaFattureDiVendita::PrimaDiElaborare() {
  m_Pagine.clear();
  if (m_bBatch) {
    // Stamps what was printed from the previous run before its pages are replaced. The fields
    // locked next are released in FineElaborazione.
    AggiornaDateStampa();
    Blocca(true);
  }
  return true;
}

void CStampaFattureDiVendita::Avvia() {
  if (!m_bBatch) {
    // Both bounds of date and number are the same, which narrows the range to this document; the
    // customer is left at 0.
    const SelezioneStampaFatture sel{m_Testata.Data(), m_Testata.Data(), m_Testata.Numero(), m_Testata.Numero(), 0};
    // Kept so that OnPreparePrinting can repeat the run with the same selection, even if the
    // fields have changed since.
    m_Selezione = sel;
    // The lambda refers to the local sel, so the run has to end before Avvia returns. Elabora also
    // writes to a label and pumps messages, which ties it to the window's thread.
    EseguiQui([&](std::atomic<int>& running) { return Elabora(sel, running); });
    return;
  }
  SelezioneStampaFatture sel;
  sel.daData = CZEFInput::FromItem(this, kDaData).GetEditDate();
  sel.aData = CZEFInput::FromItem(this, kAData).GetEditDate();
  sel.daNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kDaNumero).GetEditValue());
  sel.aNumero = static_cast<int32_t>(CZEFInput::FromItem(this, kANumero).GetEditValue());
  sel.cliente = static_cast<int32_t>(CZEFInput::FromItem(this, kClienteNumero).GetEditValue());
  m_Selezione = sel;
  EseguiQui([&](std::atomic<int>& running) { return Elabora(sel, running); });
}

void CStampaFattureDiVendita::FineElaborazione(bool completa) {
  // After a stopped or empty run the page count stays at the 0 that Elabora set, so a partial list
  // is not offered for printing.
  if (completa && !m_Pagine.empty()) {
    if (IsDlgButtonChecked(kAlfabetico)) OrdinaPagine();
    m_nPagineDisponibili = static_cast<int>(m_Pagine.size());
    // Mail is for the single document, and needs the address that PreparaMail found.
    GetDlgItem(kEMail)->setEnabled(!m_bBatch && (m_Testata.Flags() & FDV_FLAG_EMAIL));
  }
  progresso_->clear();
  if (m_bBatch) Blocca(false);
}

// Builds the pages of the selected documents in scan order and returns whether the scan ran to its
// end. The first callback shows the progress, the second adds the pages of one document. The page
// count is left at 0; the caller sorts and then sets it.
bool CStampaFattureDiVendita::Elabora(const SelezioneStampaFatture& sel, const std::atomic<int>& running) {
  m_Pagine.clear();
  m_Pagine.emplace_back();
  m_nPagineDisponibili = 0;
  CCommonDocumenti doc;
  DestinoAvvisi avvisi;
  const bool fine = ScorriFattureDaStampare(
      sel, running,
      [&](const tag_FDV& t) {
        int32_t numero = 0;
        // Room for a series of two characters and the closing zero.
        char serie[3] = {' ', ' ', 0};
        doc.DecodificaNumSerie(t.Numero(), &numero, serie);
        const char* formato = (t.Flags() & FDV_FLAG_NOTA_ACCREDITO) ? "Not.Ac. %s %d del %s" : "Fattura %s %d del %s";
        progresso_->setText(QString::fromStdString(
            win::Cp1252ToUtf8(FormatStr(formato, serie, static_cast<int>(numero), gUtil.Format10D(t.Data()).c_str()))));
        // Lets the window repaint and a click on "&Interrompi" be handled, which is how running
        // can change during the scan. Other handlers can run here too, hence the InElaborazione
        // tests elsewhere.
        PumpMessages();
      },
      [&](const tag_FDV& t) {
        orv::invoicing::RecordStampa rec;
        orv::invoicing::LeggiRecordStampa(t, &rec);
        // The stored record does not know the mail flag PreparaMail set in memory, so the window's
        // flags replace those read.
        if (!m_bBatch) rec.testata.SetFlags(m_Testata.Flags());
        // A document starts on a new page, but a last page still unused (nPagina 0) is taken over
        // instead of leaving a blank sheet.
        if (m_Pagine.back().nPagina != 0) m_Pagine.emplace_back();
        orv::invoicing::PagineFattura pagine(&m_Pagine, m_nDettagliPerPagina, m_Lay.par.FormatoIBAN,
                                             m_Parametri.NoDescrizioneAgg() != 0);
        pagine.testoStampato = [](const tag_TXT& testo, const tag_DFV& riga) {
          // Judged line by line, by the flags of the delivery document the line carries. A text
          // marked for delivery notes goes with a delivery-note line; one marked for invoices
          // needs a line with none of the three special flags. So a text with TXT_FATTURE alone is
          // left out on a line with FDV_FLAG_BUONO.
          const int32_t f = riga.FlagsBolla();
          if ((testo.Documenti() & TXT_BUONI) && (f & FDV_FLAG_BUONO)) return true;
          return (testo.Documenti() & TXT_FATTURE) &&
                 !(f & (FDV_FLAG_ACCOMPAGNATORIA | FDV_FLAG_BUONO | FDV_FLAG_NOTA_ACCREDITO));
        };
        return pagine.Carica(rec);
      },
      avvisi);
  // The notices are collected during the scan and shown together after it, so they do not hold it
  // up.
  MostraAvvisi(avvisi.PrendiAvvisi());
  // Removes the starting page when no document used it, so that an empty list means nothing to
  // print.
  if (!m_Pagine.empty() && m_Pagine.back().nPagina == 0) m_Pagine.pop_back();
  return fine;
}

void CStampaFattureDiVendita::OrdinaPagine() {
  // Orders by customer name, then document number, then page within the document. The names are
  // compared as bytes over the full field width, so capitals come before small letters; customers
  // with the same name are mixed by number.
  std::stable_sort(m_Pagine.begin(), m_Pagine.end(), [](const tag_PagFDV& a, const tag_PagFDV& b) {
    const int c =
        std::memcmp(a.Cliente.RagioneSocialePtr(), b.Cliente.RagioneSocialePtr(), b.Cliente.kRagioneSocialeWidth);
    if (c != 0) return c < 0;
    if (a.Testata.Numero() != b.Testata.Numero()) return a.Testata.Numero() < b.Testata.Numero();
    return a.nPaginaDocumento < b.nPaginaDocumento;
  });
}

int CStampaFattureDiVendita::OnPreparePrinting(CPrintInfo* pInfo) {
  // The documents of the run are printed as stored now: their pages are
  // built again, in the same order (also a change whose notice has not
  // arrived).
  if (m_nPagineDisponibili > 0 && !InElaborazione()) {
    gBtFile.LettureFresche();
    // Fixed at 1, so this run cannot be stopped from the window.
    const std::atomic<int> avanti{1};
    // If the run fails or finds nothing, the count stays at the 0 Elabora set and the print has no
    // pages.
    if (Elabora(m_Selezione, avanti) && !m_Pagine.empty()) {
      // Elabora returns scan order, so the sort of FineElaborazione has to be repeated.
      if (IsDlgButtonChecked(kAlfabetico)) OrdinaPagine();
      m_nPagineDisponibili = static_cast<int>(m_Pagine.size());
    }
    progresso_->clear();
  }
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagineDisponibili));
  pInfo->m_bDirect = m_nPrintMode != 0;
  // The number in the copies box applies to a direct print alone.
  if (!pInfo->m_bDirect) m_nCopies = 1;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CStampaFattureDiVendita::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const unsigned n = pInfo->m_nCurPage;
  if (n < 1 || n > m_Pagine.size()) return;
  if (!InitializeDC(pDC, 0)) return;
  const tag_PagFDV& page = m_Pagine[n - 1];
  // True when the invoice has a branch and that branch is marked 'S' to be invoiced at its own
  // destination; a branch number of 0 means none.
  const bool filiale = page.Testata.Filiale() != 0 && page.Filiale.FatturaSuDestinazione() == 'S';
  CCommonPrint().PrintPaginaFDV(this, m_Lay, page, orv::invoicing::ImmaginiStampa(), filiale ? 1 : 0,
                                page.Testata.Totale() < 0 ? 1 : 0);
  // bUltima marks the last page of a document, not of the print. If a print of three invoices
  // stops during the third, the first two are recorded and will be stamped.
  if (!pInfo->m_bPreview && page.bUltima) {
    m_Stampati.push_back(page.Testata);
    m_Stampata = page.Testata;
    m_bStampata = 1;
    // A mailed document gets no print date from this; OnEMail decides about its mail date.
    if (!m_bSendMail) m_bTimbroStampa = 1;
  }
}

void CStampaFattureDiVendita::AggiornaDateStampa() {
  // Only the dates, each on the invoice as stored now.
  TimbroStampa timbro;
  if (m_bTimbroStampa) timbro.dataStampa = gUtil.DatNow();
  if (m_bTimbroMail) timbro.dataEmail = gUtil.DatNow();
  for (const tag_FDV& stampata : m_Stampati) {
    // With neither date to write, the loop ends at once and the list is just emptied.
    if (!m_bTimbroStampa && !m_bTimbroMail) break;
    // A copy, because TimbraStampa takes a pointer and the mail date is read back from the record
    // afterwards.
    tag_FDV t = stampata;
    if (!TimbraStampa(&t, timbro)) {
      // Remembered for the document of the window alone, so that OnCancel does not answer IDOK for
      // a date that was not written.
      if (t.Data() == m_Testata.Data() && t.Numero() == m_Testata.Numero()) m_bNonTimbrata = 1;
    } else if (m_bTimbroMail) {
      m_Testata.SetDataEmail(t.DataEmail());
    }
  }
  // Emptied so that a later call does not stamp the same prints again.
  m_Stampati.clear();
}

void CStampaFattureDiVendita::OnEMail() {
  // Marks where this mailing's entries begin. With two documents already printed and one added by
  // a failed mailing, the resize goes from 3 back to 2 and keeps the paper prints.
  const size_t prima = m_Stampati.size();
  // OnPrint reads this flag to tell a mailing from a paper print, so it is up before OnDirectPrint
  // and down after it.
  m_bSendMail = 1;
  m_nCopies = 1;
  OnDirectPrint();
  // The mail date is stamped only when the mail went out; a document
  // written to the PDF but not sent gets no date from this run.
  if (!m_bAborted && m_bMailSent)
    m_bTimbroMail = 1;
  else
    m_Stampati.resize(prima);
  m_bSendMail = 0;
}

void CStampaFattureDiVendita::OnSelChangeModulo() {
  // A run in progress is using the layout and the page list, and both would change under it.
  if (InElaborazione()) return;
  LeggiLayout(false);
  // One document is rebuilt at once with the new layout; for a range the print buttons go off
  // until the user starts the run again.
  if (!m_bBatch)
    OnElabora();
  else
    AbilitaStampe(false);
}

bool CStampaFattureDiVendita::PreTranslateMessage(QWidget* target, QKeyEvent* event) {
  if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F1) {
    // F1 searches for a customer just from the number and code fields; elsewhere it does nothing
    // here and is not passed to the base class.
    const int id = GetDlgCtrlID(target);
    if (id == kClienteNumero || id == kClienteCodice) PostMessage(WM_FIELD_SEARCH, 1);
    return false;
  }
  return CReportFrame::PreTranslateMessage(target, event);
}

void CStampaFattureDiVendita::OnCancel() {
  // Comes first, because it can set m_bNonTimbrata, which the result below depends on.
  AggiornaDateStampa();
  const bool ok = m_bEsito && !m_bNonTimbrata &&
                  ((m_bTimbroStampa && m_Testata.DataStampa() == 0) || (m_bTimbroMail && m_Testata.DataEmail() == 0));
  EndDialog(ok ? win::IDOK : win::IDCANCEL);
}
