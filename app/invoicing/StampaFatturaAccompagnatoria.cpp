// The accompanying-invoice print.
#include "StampaFatturaAccompagnatoria.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>
#include <cstring>

#include "CampiGriglia.h"
#include "CommonAnagrafica.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DocumentiVendita.h"
#include "PagineFattura.h"
#include "ReportFrame.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"
#include "ZEFUtil.h"

namespace stampa_fattura_accompagnatoria {
namespace {
// Lets the user complete the transport data of one accompanying invoice, then prints or mails it.
// CaricaFattura builds the pages from m_Testata, and AggiornaDatiTrasporto lays the window's
// fields over the transport block of the pages, so the fields decide what is printed. The radio
// buttons and the transport box fill those fields from the clock, the header, m_Memorizzata (the
// header as it was on opening) or with blanks. aggiornando_ is raised while code fills fields, so
// that a half-filled window does not reach the pages. Preparing a print reads the invoice again
// and rebuilds the pages.
const char* const kTrasporti[3] = {"Destinatario", "Mittente", "Vettore"};
// Views the raw transport bytes of a header as named fields. The pointer goes into t itself, so a
// write through it changes that header, and it is valid no longer than t.
tag_DatiTrasporto* Blocco(tag_FDV& t) { return reinterpret_cast<tag_DatiTrasporto*>(t.TrasportoPtr()); }
}  // namespace
}  // namespace stampa_fattura_accompagnatoria

CStampaFatturaAccompagnatoria::CStampaFatturaAccompagnatoria(QWidget* parent) : CZEFPrnPreViewDlg(232, parent) {
  m_pDC = nullptr;
  m_bSendMail = 0;
  auto* top = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  top->addLayout(grid);
  orv::ui::CRighe righe(this, grid);
  righe.AlCambio([this] { AggiornaDatiTrasporto(); });
  righe.Riga("Numero Colli").Campo(kColli, "Integer", 6);
  righe.Riga("Peso Lordo").Campo(kPesoLordo, "Real 3", 10);
  righe.Riga("Peso Netto").Campo(kPesoNetto, "Real 3", 10);
  righe.Vai(0, 2).Etichetta("Aspetto").Campo(kAspetto, "Alpha", 20);
  righe.Vai(1, 2).Etichetta("Trasporto");
  trasporto_ = new QComboBox(this);
  trasporto_->setEditable(true);
  trasporto_->lineEdit()->setMaxLength(20);
  righe.Metti(trasporto_, kTrasporto);
  righe.Vai(3, 0).Etichetta("Data e ora Inizio trasporto").Campo(kData, "Date DD MM YYYY", 10);
  righe.Campo(kOra, "Time HH MM", 5);
  // Builds a row of three radio buttons in their own button group, so that checking one clears its
  // two neighbours and leaves the other rows alone. The action hangs on clicked, which Qt emits
  // for a user's click but not for setChecked; code that presets a button therefore calls the
  // handler itself.
  auto gruppoRadio = [&](const int* ids, const char* const* testi, int r, int c, std::function<void()> azione) {
    auto* box = new QWidget(this);
    auto* l = new QHBoxLayout(box);
    auto* g = new QButtonGroup(box);
    for (int i = 0; i < 3; ++i) {
      auto* rb = new QRadioButton(QString::fromUtf8(testi[i]), box);
      SetDlgItem(ids[i], rb);
      g->addButton(rb, i);
      l->addWidget(rb);
      connect(rb, &QRadioButton::clicked, this, azione);
    }
    grid->addWidget(box, r, c, 1, 3);
  };
  static const int kInizio[3] = {kCorrente, kMemorizzata, kVuota};
  static const char* const kTestiInizio[3] = {"&Corrente", "&Memorizzata", "&Vuota"};
  static const char* const kTestiVettore[3] = {"Da Intestazione", "Memorizzato", "Vuoto"};
  gruppoRadio(kInizio, kTestiInizio, 3, 3, [this] { OnInizioTrasporto(); });
  // Each carrier takes two grid rows, the text box and its radio buttons: rows 4 and 5 for the
  // first (v = 0), rows 6 and 7 for the second. The check boxes follow in row 8.
  for (int v = 0; v < 2; ++v) {
    auto* box = new QGroupBox(v == 0 ? "Vettore 1" : "Vettore 2", this);
    auto* l = new QVBoxLayout(box);
    const int* ids = v == 0 ? kVettore1 : kVettore2;
    for (int i = 0; i < 3; ++i) {
      l->addWidget(CZEFInput::CreateTyped(this, ids[i], "Alpha", 40).Control());
      // These fields are not made through righe, so its AlCambio handler does not cover them and
      // the change event is tied by hand.
      OnEvent(ids[i], win::kEventChange, [this] { AggiornaDatiTrasporto(); });
    }
    grid->addWidget(box, 4 + v * 2, 0, 1, 4);
    gruppoRadio(v == 0 ? kRadio1 : kRadio2, kTestiVettore, 5 + v * 2, 0, [this, v] { OnVettore(v); });
  }
  auto* quantita = new QCheckBox("Stampa Quantità", this);
  SetDlgItem(kStampaQuantita, quantita);
  auto* memorizza = new QCheckBox("Memorizza", this);
  SetDlgItem(kMemorizza, memorizza);
  grid->addWidget(quantita, 8, 0);
  grid->addWidget(memorizza, 8, 1);
  grid->addWidget(new QLabel("Modulo", this), 9, 0);
  modulo_ = new QComboBox(this);
  SetDlgItem(kModulo, modulo_);
  grid->addWidget(modulo_, 9, 1, 1, 2);
  destinatario_ = new QLabel(this);
  SetDlgItem(kDestinatario, destinatario_);
  top->addWidget(destinatario_);
  auto* bottoni = new QHBoxLayout();
  top->addLayout(bottoni);
  bottoni->addWidget(new QLabel("N.Copie", this));
  copie_ = new QSpinBox(this);
  copie_->setRange(1, 9);
  SetDlgItem(kCopie, copie_);
  bottoni->addWidget(copie_);
  connect(copie_, &QSpinBox::valueChanged, this, [this](int v) {
    m_nCopies = v;
    AggiornaDatiTrasporto();
  });
  RigaBottoni(this, bottoni,
              {{kEMail, "e-mail", "E-Mail"},
               {ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
               {ID_FILE_PRINT, "&Stampa", "Stampa"},
               {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
               {win::IDCANCEL, "&Esci", "Esci"}});
  // Stays off until CaricaFattura finds an invoice e-mail address for the customer.
  GetDlgItem(kEMail)->setEnabled(false);
  OnCommandId(kEMail, [this] { OnEMail(); });
}

// With varianti true it reads the layout and refills the list of variants; with false it loads the
// variant chosen in the box. Both set m_nDettagliPerPagina, which decides how CaricaFattura splits
// the lines, so pages built earlier must be built again afterwards.
void CStampaFatturaAccompagnatoria::LeggiLayout(bool varianti) {
  CCommonPrint print;
  if (varianti) {
    m_Varianti.clear();
    m_nDettagliPerPagina =
        print.LeggiModulo(this, LAY_FATTURA_ACCOMPAGNATORIA, &m_Lay, kDettagliPaginaFattura, &m_Varianti);
    // Clearing and filling the box would otherwise emit currentIndexChanged at each step.
    QSignalBlocker b(modulo_);
    modulo_->clear();
    for (const std::string& v : m_Varianti) modulo_->addItem(QString::fromStdString(v));
    modulo_->setCurrentIndex(m_Varianti.empty() ? -1 : 0);
  } else {
    const int i = modulo_->currentIndex();
    // With no variants the index is -1: the layout already loaded stays in use.
    if (i < 0 || i >= static_cast<int>(m_Varianti.size())) return;
    m_nDettagliPerPagina = print.LeggiModulo(this, m_Varianti[static_cast<size_t>(i)], &m_Lay, kDettagliPaginaFattura);
  }
}

bool CStampaFatturaAccompagnatoria::OnInitDialog() {
  setWindowTitle("Stampa Fattura Accompagnatoria");
  LeggiLayout(true);
  // The mail settings are not read when the invoicing parameters fail. Either failure closes the
  // window at the end of this method.
  const bool letti = gCommonRecord.GetParametriFatturazione(&m_Parametri) && gCommonRecord.GetRecordSMTPFat(&m_Smtp);
  // Taken before OnInizioTrasporto writes into m_Testata, as the "Memorizzata" and "Memorizzato"
  // choices need the values found on opening.
  m_Memorizzata = m_Testata;
  const tag_DatiTrasporto& t = *stampa_fattura_accompagnatoria::Blocco(m_Testata);
  {
    QSignalBlocker b(trasporto_);
    for (const char* x : stampa_fattura_accompagnatoria::kTrasporti) trasporto_->addItem(x);
    // The stored text is matched without regard to case, so "MITTENTE" selects index 1; a text
    // that matches none of the three selects index 0.
    int scelto = 0;
    for (int i = 0; i < 3; ++i)
      if (QString::fromUtf8(stampa_fattura_accompagnatoria::kTrasporti[i])
              .compare(QString::fromStdString(win::Cp1252ToUtf8(t.TrasportoACura())), Qt::CaseInsensitive) == 0)
        scelto = i;
    trasporto_->setCurrentIndex(scelto);
  }
  aggiornando_ = true;
  CZEFInput::FromItem(this, kAspetto).SetEditText(t.Aspetto(), 20);
  CZEFInput::FromItem(this, kColli).SetEditValueLong(t.Colli());
  CZEFInput::FromItem(this, kPesoLordo).SetEditValueLong(t.PesoLordo());
  CZEFInput::FromItem(this, kPesoNetto).SetEditValueLong(t.PesoNetto());
  aggiornando_ = false;
  CheckDlgButton(kStampaQuantita, true);
  CheckDlgButton(kMemorizza, true);
  CheckDlgButton(kCorrente, true);
  // The spin box takes 1 to 9, so a parameter of 0 becomes 1 and one of 12 becomes 9.
  m_nCopies = std::clamp<int>(m_Parametri.CopieFattureAcc(), 1, 9);
  copie_->setValue(m_nCopies);
  CaricaFattura();
  // These two calls do what the user's clicks would do: they fill start time and carriers from the
  // presets above. They come after CaricaFattura because they end by copying the fields into its
  // pages.
  OnInizioTrasporto();
  OnSelChangeTrasporto();
  connect(trasporto_, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeTrasporto(); });
  connect(trasporto_, &QComboBox::editTextChanged, this, [this] { AggiornaDatiTrasporto(); });
  connect(modulo_, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeModulo(); });
  // The window is set up completely first, then closed; m_bEsito at 0 also keeps OnCancel from
  // answering IDOK.
  if (!letti) {
    m_bEsito = 0;
    EndDialog(win::IDCANCEL);
  }
  return true;
}

void CStampaFatturaAccompagnatoria::CaricaFattura() {
  m_Pagine.clear();
  // The page builder gets one blank page to start on. nPagina stays 0 on a page that has not been
  // used, which is what the test after Carica looks for.
  m_Pagine.emplace_back();
  orv::invoicing::RecordStampa rec;
  orv::invoicing::LeggiRecordStampa(m_Testata, &rec);
  tag_NPC note;
  note.SetNumeroAnagrafica(m_Testata.Cliente());
  // A failed read leaves a cleared record, so the address test below does not look at leftovers.
  if (!gCommonRecord.GetRecordNoteAnagrafica(&note)) note.Clear();
  const bool mail = !IsNullField(note.EmailFatturePtr(), note.kEmailFattureWidth);
  const orv::invoicing::TestiDocumento testi = orv::invoicing::Testi(m_Testata);
  setWindowTitle(QString::fromStdString(win::Cp1252ToUtf8(testi.file)));
  if (mail) {
    GetDlgItem(kEMail)->setEnabled(Stampabile());
    orv::invoicing::RecordMail(m_Testata, m_Smtp, note, &m_PrmMail);
    destinatario_->setText(win::Cp1252ToQString(m_PrmMail.strTo));
  }
  orv::invoicing::PagineFattura pagine(&m_Pagine, m_nDettagliPerPagina, m_Lay.par.FormatoIBAN,
                                       m_Parametri.NoDescrizioneAgg() != 0);
  const int32_t flags = m_Testata.Flags();
  // An additional text is printed when it is marked for accompanying invoices and the invoice
  // itself is one. The flags are captured by value, apart from m_Testata.
  pagine.testoStampato = [flags](const tag_TXT& testo, const tag_DFV&) {
    return (testo.Documenti() & TXT_FATTURE_ACC) && (flags & FDV_FLAG_ACCOMPAGNATORIA);
  };
  // When loading fails on an untouched page, that page goes; if it was the sole one, the list is
  // empty and OnPrint draws nothing.
  if (!pagine.Carica(rec) && !m_Pagine.empty() && m_Pagine.back().nPagina == 0) m_Pagine.pop_back();
  // With a single document in the list, the page number within the document equals the page
  // number.
  for (auto& p : m_Pagine) {
    p.nPaginaDocumento = p.nPagina;
    p.Testata = m_Testata;
  }
  AggiornaDatiTrasporto();
}

void CStampaFatturaAccompagnatoria::AggiornaDatiTrasporto() {
  // Skips the change events raised by code that is filling fields, and those that come before the
  // window is ready.
  if (aggiornando_ || !IsInitialized()) return;
  auto testo = [this](int id, int w) {
    std::string s = CZEFInput::FromItem(this, id).GetEditText();
    return s.substr(0, static_cast<size_t>(w));
  };
  // Starts from a copy of the header's block, so that whatever has no field here keeps its value.
  // m_Testata itself is not changed; the result goes to the pages.
  tag_DatiTrasporto t = *stampa_fattura_accompagnatoria::Blocco(m_Testata);
  t.SetColli(static_cast<int32_t>(CZEFInput::FromItem(this, kColli).GetEditValue()));
  t.SetPesoLordo(static_cast<int32_t>(CZEFInput::FromItem(this, kPesoLordo).GetEditValue()));
  t.SetPesoNetto(static_cast<int32_t>(CZEFInput::FromItem(this, kPesoNetto).GetEditValue()));
  t.SetAspetto(testo(kAspetto, 20));
  // Converted before the cut: in cp1252 a character is one byte, so 20 bytes are 20 characters,
  // while a cut in UTF-8 could split an accented letter.
  t.SetTrasportoACura(win::Utf8ToCp1252(trasporto_->currentText().toStdString()).substr(0, 20));
  // Date and time of day are added into one value, the reverse of the split in OnInizioTrasporto.
  t.SetInizioTrasporto(CZEFInput::FromItem(this, kData).GetEditDate() + CZEFInput::FromItem(this, kOra).GetEditTime());
  for (int i = 0; i < 3; ++i) {
    t.SetVettore1(i, testo(kVettore1[i], 40));
    t.SetVettore2(i, testo(kVettore2[i], 40));
  }
  for (auto& p : m_Pagine) std::memcpy(p.Testata.TrasportoPtr(), t.bytes, sizeof t.bytes);
}

void CStampaFatturaAccompagnatoria::OnInizioTrasporto() {
  m_nInizioTrasporto = IsDlgButtonChecked(kMemorizzata) ? 1 : IsDlgButtonChecked(kVuota) ? 2 : 0;
  double valore = 0;
  if (m_nInizioTrasporto == 0)
    valore = gUtil.NowHHMM();
  else if (m_nInizioTrasporto == 1)
    valore = stampa_fattura_accompagnatoria::Blocco(m_Memorizzata)->InizioTrasporto();
  // Kept in the header as well as in the fields, since AggiornaDatiTrasporto starts from the
  // header's block.
  stampa_fattura_accompagnatoria::Blocco(m_Testata)->SetInizioTrasporto(valore);
  aggiornando_ = true;
  // The day part goes to the date field and the remainder to the time field. For "Vuota" the value
  // is 0 and both get 0.
  const double giorno = valore != 0 ? gUtil.MakeDate(valore) : 0;
  CZEFInput::FromItem(this, kData).SetEditDate(giorno);
  CZEFInput::FromItem(this, kOra).SetEditTime(valore - giorno);
  aggiornando_ = false;
  AggiornaDatiTrasporto();
}

void CStampaFatturaAccompagnatoria::OnSelChangeTrasporto() {
  const int i = trasporto_->currentIndex();
  if (i < 0) return;
  // Index 2 is "Vettore", the one choice that needs carriers.
  const bool vettore = i == 2;
  for (int v = 0; v < 2; ++v) {
    const int* campi = v == 0 ? kVettore1 : kVettore2;
    const int* radio = v == 0 ? kRadio1 : kRadio2;
    for (int k = 0; k < 3; ++k) {
      GetDlgItem(campi[k])->setEnabled(vettore);
      GetDlgItem(radio[k])->setEnabled(vettore);
      // Presets "Da Intestazione" for a carrier and "Vuoto" otherwise. With "Mittente" (index 1)
      // button 2 is checked, and OnVettore then blanks the three lines.
      CheckDlgButton(radio[k], k == (vettore ? 0 : 2));
    }
    m_nVettore[v] = vettore ? 0 : 2;
  }
  // Needed because checking the buttons from code does not emit clicked.
  OnVettore(0);
  OnVettore(1);
}

void CStampaFatturaAccompagnatoria::OnVettore(int v) {
  const int* campi = v == 0 ? kVettore1 : kVettore2;
  const int* radio = v == 0 ? kRadio1 : kRadio2;
  m_nVettore[v] = IsDlgButtonChecked(radio[1]) ? 1 : IsDlgButtonChecked(radio[2]) ? 2 : 0;
  std::string righe[3];
  // Turned off when the header names no carrier or its record cannot be read: the lines then keep
  // the text they have. "Vuoto" leaves it on with empty strings, which clears them.
  bool scrivi = true;
  if (m_nVettore[v] == 0) {
    const int32_t numero = v == 0 ? m_Testata.AnaFat().Vettore1() : m_Testata.AnaFat().Vettore2();
    tag_RecAna ana;
    if (numero != 0 && gCommonRecord.GetRecordAnagrafica(&ana, 0, numero)) {
      righe[0] = ana.RagioneSociale();
      righe[1] = ana.Indirizzo();
      CCommonAnagrafica().GetCittaAnagrafica(righe[2], &ana);
    } else {
      scrivi = false;
    }
  } else if (m_nVettore[v] == 1) {
    const tag_DatiTrasporto& m = *stampa_fattura_accompagnatoria::Blocco(m_Memorizzata);
    for (int k = 0; k < 3; ++k) righe[k] = v == 0 ? m.Vettore1(k) : m.Vettore2(k);
  }
  if (scrivi) {
    aggiornando_ = true;
    for (int k = 0; k < 3; ++k) CZEFInput::FromItem(this, campi[k]).SetEditText(righe[k], 40);
    aggiornando_ = false;
  }
  AggiornaDatiTrasporto();
}

int CStampaFatturaAccompagnatoria::OnPreparePrinting(CPrintInfo* pInfo) {
  // The invoice as stored now, with the transport data of the window
  // (also a change whose notice has not arrived).
  gBtFile.LettureFresche();
  tag_FDV ora;
  if (gCommonRecord.GetRecordFatturaDiVendita(&ora, m_Testata.Data(), m_Testata.Numero())) {
    // The record just read carries the stored transport data, so the window's block is put back
    // before it replaces m_Testata. If the read fails, m_Testata stays as it was.
    ora.SetTrasporto(m_Testata.Trasporto());
    m_Testata = ora;
  }
  CaricaFattura();
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_Pagine.size()));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CStampaFatturaAccompagnatoria::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  const unsigned n = pInfo->m_nCurPage;
  // Pages count from 1, the vector from 0.
  if (n < 1 || n > m_Pagine.size()) return;
  if (!InitializeDC(pDC, 0)) return;
  const tag_PagFDV& page = m_Pagine[n - 1];
  CCommonPrint().PrintPaginaFDV(this, m_Lay, page, orv::invoicing::ImmaginiStampa(), 1,
                                page.Testata.Totale() < 0 ? 1 : 0);
  // The invoice counts as printed once its last page has gone to the printer; a preview, or a
  // print stopped earlier, does not count.
  if (!pInfo->m_bPreview && n == m_Pagine.size()) {
    m_bStampata = 1;
    m_Stampata = page.Testata;
  }
  // The page's block is used, not m_Testata's, because the typed fields are copied to the pages
  // alone. Without a caller's record there is nothing to write back.
  if (IsDlgButtonChecked(kMemorizza) && m_pRecordChiamante) m_pRecordChiamante->SetTrasporto(page.Testata.Trasporto());
}

void CStampaFatturaAccompagnatoria::OnEMail() {
  // The flag must be up for the whole of OnDirectPrint and down again before an ordinary print.
  m_bSendMail = 1;
  m_nCopies = 1;
  OnDirectPrint();
  m_bSendMail = 0;
}

void CStampaFatturaAccompagnatoria::OnSelChangeModulo() {
  // The layout comes first, because the pages are cut by its number of lines.
  LeggiLayout(false);
  CaricaFattura();
}

void CStampaFatturaAccompagnatoria::OnCancel() {
  // IDOK tells the caller that the invoice was printed and had no print date yet; a reprint of a
  // dated invoice ends with IDCANCEL.
  const bool ok = m_bEsito && m_bStampata && m_Testata.DataStampa() == 0;
  EndDialog(ok ? win::IDOK : win::IDCANCEL);
}
