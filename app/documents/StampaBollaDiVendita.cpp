// The sales delivery-note print.
#include "StampaBollaDiVendita.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "BolleUi.h"
#include "CommonAnagrafica.h"
#include "CommonDiBa.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "LetturaDocumenti.h"
#include "LetturaFattura.h"
#include "MessageBox.h"
#include "ReportFrame.h"
#include "SystemPath.h"
#include "ZEFInputCtrl.h"
#include "SmtpSecret.h"
#include "StampaOrdine.h"
#include "TimbriStampa.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using orv::documents::F;

namespace {

// The order counts: these are the combo box entries, and OnSelChangeTrasporto takes index 2, the
// carrier, as the case that opens the carrier fields.
const char* const kTrasporti[3] = {"Destinatario", "Mittente", "Vettore"};

// Drops blanks and NULs at the end but only blanks at the start; text made of blanks alone comes
// back empty.
std::string SenzaSpazi(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The search goes on after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one matches at every
// position.
std::string Sostituisci(std::string testo, const std::string& da, const std::string& a) {
  for (size_t p = testo.find(da); p != std::string::npos; p = testo.find(da, p + a.size()))
    testo.replace(p, da.size(), a);
  return testo;
}

}  // namespace

// Builds the window and connects it; the values come later, in OnInitDialog. Edits of the
// transport fields end in AggiornaDatiTrasporto, while the radio buttons and combo boxes first
// pass through handlers that refill the fields depending on them.
CStampaBollaDiVendita::CStampaBollaDiVendita(QWidget* parent) : CZEFPrnPreViewDlg(232, parent) {
  m_pDC = nullptr;
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  orv::documents::Campo(this, g, 0, 0, kColli, "Numero Colli", "Integer", 6);
  orv::documents::Campo(this, g, 1, 0, kPesoLordo, "Peso Lordo", "Integer", 8);
  orv::documents::Campo(this, g, 2, 0, kPesoNetto, "Peso Netto", "Integer", 8);
  orv::documents::Campo(this, g, 3, 0, kVolume, "Volume M.C.", "Real 4", 10);
  orv::documents::Campo(this, g, 4, 0, kAspetto, "Aspetto", "Alpha", 20);
  g->addWidget(new QLabel("Trasporto", this), 0, 2);
  m_pTrasporto = new QComboBox(this);
  SetDlgItem(kTrasporto, m_pTrasporto);
  g->addWidget(m_pTrasporto, 0, 3);
  g->addWidget(new QLabel("Modulo", this), 1, 2);
  m_pModulo = new QComboBox(this);
  SetDlgItem(kModulo, m_pModulo);
  g->addWidget(m_pModulo, 1, 3);
  auto* inizio = new QGroupBox("Data e ora Inizio trasporto", this);
  auto* ig = new QGridLayout(inizio);
  ig->addWidget(CZEFInput::CreateTyped(this, kData, "Date DD MM YYYY", 10).Control(), 0, 0);
  ig->addWidget(CZEFInput::CreateTyped(this, kOra, "Time HH MM", 5).Control(), 0, 1);
  const struct {
    int id;
    const char* testo;
  } inizioScelte[3] = {{kCorrente, "&Corrente"}, {kMemorizzata, "&Memorizzata"}, {kVuota, "&Vuota"}};
  for (int i = 0; i < 3; ++i) {
    // Qt makes radio buttons with the same parent exclusive, so the group box has to be the
    // parent: with the dialog as parent, this choice and those of the two carriers would switch
    // each other off.
    auto* r = new QRadioButton(inizioScelte[i].testo, inizio);
    SetDlgItem(inizioScelte[i].id, r);
    ig->addWidget(r, 1, i);
    connect(r, &QRadioButton::clicked, this, [this] { OnInizioTrasporto(); });
  }
  g->addWidget(inizio, 2, 2, 3, 2);
  outer->addLayout(g);
  auto* vettori = new QHBoxLayout();
  const int scelte[2][3] = {{kV1Intestazione, kV1Memorizzato, kV1Vuoto}, {kV2Intestazione, kV2Memorizzato, kV2Vuoto}};
  for (int v = 0; v < 2; ++v) {
    auto* box = new QGroupBox(v == 0 ? "Vettore 1" : "Vettore 2", this);
    auto* bl = new QVBoxLayout(box);
    for (int i = 0; i < 3; ++i) {
      const int id = v == 0 ? kVettore1[i] : kVettore2[i];
      bl->addWidget(CZEFInput::CreateTyped(this, id, "Alpha", 40).Control());
      // These events also arrive when code fills the fields, which is why Vettore raises
      // m_bInAggiornamento around its own writes.
      OnEvent(id, win::kEventChange, [this] { AggiornaDatiTrasporto(); });
    }
    auto* rl = new QHBoxLayout();
    const char* testi[3] = {"Da Intestazione", "Memorizzato", "Vuoto"};
    for (int i = 0; i < 3; ++i) {
      auto* r = new QRadioButton(testi[i], box);
      SetDlgItem(scelte[v][i], r);
      rl->addWidget(r);
      // The carrier index is captured by value because the loop variable is gone by the time of a
      // click.
      connect(r, &QRadioButton::clicked, this, [this, v] { v == 0 ? OnVettore1() : OnVettore2(); });
    }
    bl->addLayout(rl);
    vettori->addWidget(box);
  }
  outer->addLayout(vettori);
  auto* opzioni = new QHBoxLayout();
  auto* quantita = new QCheckBox("Stampa Quantità", this);
  auto* memorizza = new QCheckBox("Memorizza", this);
  SetDlgItem(kStampaQuantita, quantita);
  SetDlgItem(kMemorizza, memorizza);
  connect(quantita, &QCheckBox::clicked, this, [this] { AggiornaDatiTrasporto(); });
  opzioni->addWidget(quantita);
  opzioni->addWidget(memorizza);
  opzioni->addWidget(new QLabel("N.Copie", this));
  m_pCopie = new QSpinBox(this);
  // The same limits OnInitDialog applies to the stored number of copies.
  m_pCopie->setRange(1, 9);
  SetDlgItem(kCopie, m_pCopie);
  opzioni->addWidget(m_pCopie);
  auto* destinatario = new QLabel(this);
  SetDlgItem(kDestinatario, destinatario);
  opzioni->addWidget(destinatario, 1);
  outer->addLayout(opzioni);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
                                {ID_FILE_PRINT, "&Stampa", "Stampa"},
                                {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima"},
                                {kEMail, "e-mail", "Invia la bolla per e-mail"},
                                kSpazioRiga,
                                {win::IDCANCEL, "&Esci", "Esci"}}));
  // Stays off until CaricaBolla finds an e-mail address for the customer.
  GetDlgItem(kEMail)->setEnabled(false);

  for (int id : {kColli, kPesoLordo, kPesoNetto, kVolume, kAspetto, kData, kOra})
    OnEvent(id, win::kEventChange, [this] { AggiornaDatiTrasporto(); });
  OnCommandId(kEMail, [this] { OnEMail(); });
  // The activated signal comes only from a choice by the user, so filling the combo boxes in
  // OnInitDialog does not reload the note.
  connect(m_pTrasporto, &QComboBox::activated, this, [this] { OnSelChangeTrasporto(); });
  connect(m_pModulo, &QComboBox::activated, this, [this] { OnSelChangeModulo(); });
  // Keeps m_nCopies equal to the box. OnEMail sets m_nCopies alone and afterwards takes the value
  // back from here.
  connect(m_pCopie, &QSpinBox::valueChanged, this, [this](int n) { m_nCopies = n; });
}

CStampaBollaDiVendita::~CStampaBollaDiVendita() = default;

// Gives 0 for the first choice and also when none is checked, so the first acts as the default.
int CStampaBollaDiVendita::SceltaRadio(int a, int b, int c) const {
  if (IsDlgButtonChecked(b)) return 1;
  if (IsDlgButtonChecked(c)) return 2;
  (void)a;
  return 0;
}

// Fills the window from the note, picks the layout, then loads the pages. The layout must come
// before CaricaBolla, because the rows it allows per page decide where the pages break.
bool CStampaBollaDiVendita::OnInitDialog() {
  setWindowTitle("Stampa Bolla di Vendita");
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione) || !gCommonRecord.GetRecordSMTPBdv(&m_SMTP)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  // While this is set AggiornaDatiTrasporto does nothing; otherwise the first field filled would
  // write the still empty others into the pages.
  m_bInAggiornamento = true;
  // Keeps the transport data as they were on opening. The stored choices for start time and
  // carriers read this copy, since CaricaBolla replaces m_Testata.
  m_TestataSalvata = m_Testata;
  const tag_DatiTrasporto tr = m_Testata.Trasporto();
  for (const char* t : kTrasporti) m_pTrasporto->addItem(t);
  const QString acura = win::Cp1252ToQString(tr.TrasportoACuraPtr(), tr.kTrasportoACuraWidth).trimmed();
  // A stored text that matches none of the three, ignoring case, leaves the first entry selected.
  int scelta = 0;
  for (int i = 0; i < 3; ++i)
    if (acura.compare(QString::fromUtf8(kTrasporti[i]), Qt::CaseInsensitive) == 0) scelta = i;
  m_pTrasporto->setCurrentIndex(scelta);
  F(this, kColli).SetEditValueLong(tr.Colli());
  F(this, kPesoLordo).SetEditValueLong(tr.PesoLordo());
  F(this, kPesoNetto).SetEditValueLong(tr.PesoNetto());
  F(this, kVolume).SetEditValue(tr.Volume());
  F(this, kAspetto).SetEditText(tr.Aspetto(), 20);
  CheckDlgButton(kStampaQuantita, true);
  CheckDlgButton(kMemorizza, true);
  CheckDlgButton(kCorrente, true);
  CheckDlgButton(kV1Intestazione, true);
  CheckDlgButton(kV2Intestazione, true);
  const int copie = m_ParametriFatturazione.CopieBolle();
  // A stored 0 becomes 1 and a stored 12 becomes 9, inside the range of the box.
  m_nCopies = std::clamp(copie, 1, 9);
  m_pCopie->setValue(m_nCopies);
  // Bit 4 of the customer flags in the note selects the layout for pre-printed forms.
  const bool prestampata = (m_Testata.FlagsAnaFat() & 4) != 0;
  const char* nome = prestampata ? LAY_BOLLA_PRESTAMPATA : LAY_BOLLA_VENDITA;
  CCommonPrint print;
  std::string letto;
  // The rows a page holds are those the layout draws, pre-printed forms too.
  m_nDettagliPerPagina = print.LeggiModulo(this, nome, &m_Layout, kDettagliPaginaBolla, &m_Varianti, &letto);
  if (!letto.empty()) {
    for (const std::string& v : m_Varianti) m_pModulo->addItem(QString::fromStdString(v));
    const int i = CCommonPrint::IndiceVariante(m_Varianti, letto);
    m_pModulo->setCurrentIndex(i >= 0 ? i : 0);
  }
  // The guard is still up, so the transport update at the end of this load is skipped. The two
  // handlers called after the guard is lowered set start time and carriers and bring the pages up
  // to date.
  CaricaBolla(m_Testata.Data(), m_Testata.Numero());
  m_bInAggiornamento = false;
  OnInizioTrasporto();
  OnSelChangeTrasporto();
  return true;
}

// Rebuilds all pages from the stored note: header and related records first, then the rows, and
// last the data every page carries. It runs on opening, on a change of layout and before each
// print, so whatever it fills must be reset here.
void CStampaBollaDiVendita::CaricaBolla(double data, int32_t numero) {
  m_Pagine.clear();
  // One page always exists, because AggiungiRiga and NuovaPagina use the last one unchecked. When
  // the note cannot be read, m_nPagine stays 0 and OnPrint draws nothing.
  m_Pagine.push_back(std::make_unique<tag_PagBDV>());
  m_nRiga = 0;
  m_nPagine = 0;
  m_Riepilogo = tag_RiepIVA();
  tag_BDV h;
  if (!gCommonRecord.GetRecordBollaDiVendita(&h, data, numero)) return;
  m_Cliente.Clear();
  m_Cliente.SetNumero(h.Cliente());
  if (!gCommonRecord.GetRecordAnagrafica(&m_Cliente)) m_Cliente.Clear();
  m_Filiale.Clear();
  // Branch number 0 means the note has none, and m_Filiale stays cleared.
  if (h.Filiale() != 0) {
    m_Filiale.SetNumeroAnagrafica(h.Cliente());
    m_Filiale.SetNumeroFiliale(h.Filiale());
    if (!gCommonRecord.GetRecordFiliale(&m_Filiale)) m_Filiale.Clear();
  }
  m_Note.Clear();
  m_Note.SetNumeroAnagrafica(h.Cliente());
  if (!gCommonRecord.GetRecordNoteAnagrafica(&m_Note)) m_Note.Clear();
  m_bMailPossibile = !IsNullField(m_Note.EmailFatturePtr(), m_Note.kEmailFattureWidth);
  GetDlgItem(kEMail)->setEnabled(m_bMailPossibile != 0 && Stampabile());
  if (m_bMailPossibile) {
    // Note 12 gives DDT_12, used for the window title and the PDF file name; the mail texts keep
    // the form with the blank.
    const std::string titolo = Sostituisci(FormatStr("DDT %d", h.Numero()), " ", "_");
    setWindowTitle(QString::fromStdString(titolo));
    const std::string nr = FormatStr("DDT %d", h.Numero());
    const std::string dt = gUtil.Format10D(h.Data());
    // Fills the two placeholders of subject and body: (#nr) becomes DDT 12 for note 12, (#dt) the
    // date of the note.
    auto segnaposti = [&](const std::string& t) { return Sostituisci(Sostituisci(t, "(#nr)", nr), "(#dt)", dt); };
    tag_PrmMail& m = m_PrmMail;
    m.strServer = m_SMTP.Server();
    m.nSecurity = m_SMTP.Sicurezza();
    m.nPort = static_cast<uint16_t>(m_SMTP.Porta());  // ports above 32767 stay positive
    m.strUser = m_SMTP.Utente();
    m.strPassword = SmtpPassword(TAB_SMTP_BOLLE);
    m.strSenderName = m_SMTP.NomeMittente();
    m.strSender = m_SMTP.IndirizzoMittente();
    m.strReplyTo = m_SMTP.RispondiA();
    m.strBcc = m_SMTP.CopiaNascosta();
    m.strPdfPrinter = m_SMTP.StampantePDF();
    m.strSubject = segnaposti(m_SMTP.Oggetto());
    m.strBody1 = segnaposti(m_SMTP.Testo(0));
    m.strBody2 = segnaposti(m_SMTP.Testo(1));
    m.strBody3 = segnaposti(m_SMTP.Testo(2));
    m.strBody4 = segnaposti(m_SMTP.Testo(3));
    // m_PrmMail outlives a reload, so the parts not taken from the settings are emptied
    // explicitly.
    m.strCc.clear();
    m.strBody5.clear();
    // The record's folder (cp1252) in the system's bytes.
    m.strAttachment = win::PathFromCp1252(m_SMTP.CartellaPDF() + "/" + titolo + ".pdf").Bytes();
    m.strTo = SenzaSpazi(m_Note.EmailFatture());
    SetDlgItemText(kDestinatario, m.strTo);
  }
  m_Pagamento.Clear();
  // A blank payment code is not looked up; like a code that is not found, it leaves the record
  // cleared.
  if (!IsBlankField(h.PagamentoPtr(), h.kPagamentoWidth) &&
      !gCommonRecord.GetRecordTipoPagamento(&m_Pagamento, h.PagamentoPtr()))
    m_Pagamento.Clear();
  m_Banca.Clear();
  if (h.Banca() != 0 && !gCommonRecord.GetRecordBanca(&m_Banca, 0, h.Banca())) m_Banca.Clear();
  // A note tied to one order takes the customer's own date and reference from that order. They go
  // into this copy of the header, from which the pages are made.
  if (h.NumeroOrdine() != 0) {
    tag_OCL o;
    if (gCommonRecord.GetRecordOrdineCliente(&o, h.DataOrdine(), h.NumeroOrdine())) {
      h.SetDataOrdineCliente(o.DataOrdineCliente());
      h.SetRifOrdineCliente(o.RifOrdineCliente());
    }
  }
  // Replaces the whole header, transport data included; what the window holds has to be put back
  // by AggiornaDatiTrasporto.
  m_Testata = h;
  CCommonDiBa diba;
  std::vector<tag_ArtDib> componenti;
  double dataPrec = 0;
  int32_t numeroPrec = 0;
  std::vector<tag_DBV> righe;
  const int st =
      LeggiRigheDocumento(PB_DBV, h.Data(), h.Numero(), &righe, "GetDet Prn DBV", BtSilenzio::Tace, DallaRiga::Zero);
  for (const tag_DBV& r : righe) {
    // A row without article whose description begins with @ names a stored text: the lines of that
    // text are printed in its place.
    if (r.DescrizionePtr()[0] == '@' && r.Articolo() == 0) {
      CaricaTesto(r.DescrizionePtr() + 1);
      continue;
    }
    // Without an order in the header, the rows may come from several. A reference line is added
    // where the order changes: for rows of orders 5, 5, 7 and none, one before the first, one
    // before the third, and a dashed line before the fourth.
    if (h.NumeroOrdine() == 0 && (r.DataOrdine() != dataPrec || r.NumeroOrdine() != numeroPrec)) {
      if (r.NumeroOrdine() != 0) {
        tag_OCL o;
        std::string rif;
        if (gCommonRecord.GetRecordOrdineCliente(&o, r.DataOrdine(), r.NumeroOrdine()) &&
            !IsBlankField(o.RifOrdineClientePtr(), o.kRifOrdineClienteWidth))
          rif = FormatStr("Vs. Ord. %-.12s del %10.10s", o.RifOrdineCliente().c_str(),
                          gUtil.Format10D(o.DataOrdineCliente()).c_str());
        else
          rif = FormatStr("Ns. Ord. %ld del %10.10s", static_cast<long>(r.NumeroOrdine()),
                          gUtil.Format10D(r.DataOrdine()).c_str());
        AggiungiTesto(rif);
      } else if (numeroPrec != 0) {
        AggiungiTesto(std::string(27, '-'));
      }
      dataPrec = r.DataOrdine();
      numeroPrec = r.NumeroOrdine();
    }
    // The row goes in before its additional description, so that the text lines follow it, if need
    // be onto the next page.
    AggiungiRiga(r, true);
    if (r.Articolo() > 0 && m_ParametriFatturazione.RigheComponentiBolle() != 'N') {
      diba.ReadMatPriArt(r.Articolo(), h.Cliente(), r.Quantita(), componenti);
      MostraAvvisi(diba.PrendiAvvisi());
    }
    // The additional description is either @ and the code of a stored text, or free text cut into
    // lines of 40 characters, the width AggiungiTesto accepts.
    if (m_ParametriFatturazione.NoDescrizioneAgg() == 0 && !IsBlankField(r.DesAggPtr(), r.kDesAggWidth)) {
      if (r.DesAggPtr()[0] == '@') {
        CaricaTesto(r.DesAggPtr() + 1);
      } else {
        for (const std::string& t : SpezzaTesto(std::string_view(r.DesAggPtr(), r.kDesAggWidth), 40)) AggiungiTesto(t);
      }
    }
  }
  if (st != 0) {
    gBtFile.BtError(B_GET_GREATER, st, "GetDet Prn DBV");
    m_nPagine = static_cast<int>(m_Pagine.size()) - 1;
    return;
  }
  // The components that are the customer's property, summed per article.
  std::map<int32_t, double> propri;
  // Remembers the order in which articles first appear; the map alone would list them by article
  // number.
  std::vector<int32_t> ordine;
  for (const tag_ArtDib& c : componenti) {
    if ((c.Flags & 1) == 0) continue;
    if (!propri.count(c.Articolo)) ordine.push_back(c.Articolo);
    // A new key starts from 0, so quantities 2 and 3 of the same article add up to 5.
    propri[c.Articolo] += c.Quantita;
  }
  if (!ordine.empty()) {
    std::string testo = "Comprensivi di:";
    for (int32_t a : ordine) {
      RecArt_T art;
      art.SetNumero(a);
      // An article that cannot be read is still listed with its quantity, only without unit and
      // description.
      if (!gCommonRecord.CheckRecordArticolo(&art)) art.Clear();
      testo += FormatStr(" %-.2s %-.15s %-.40s,", art.UM().c_str(), FormatNumberStr(propri[a], 15, 3, 4).c_str(),
                         art.Descrizione().c_str());
    }
    testo += " di Vostra proprietà"_cp;
    for (const std::string& t : SpezzaTesto(testo, 40)) AggiungiTesto(t);
  }
  m_nPagine = static_cast<int>(m_Pagine.size());
  // OnPrint hands a single page to the drawing code, so each page needs its own copy of header,
  // customer, payment, bank and notes. NuovaPagina has set only header and number.
  for (int i = 0; i < m_nPagine; ++i) {
    tag_PagBDV& p = *m_Pagine[static_cast<size_t>(i)];
    p.Testata = m_Testata;
    p.Cliente = m_Cliente;
    p.Filiale = m_Filiale;
    p.Pagamento = m_Pagamento;
    p.Banca = m_Banca;
    p.Note = m_Note;
    p.nFormatoIBAN = m_Layout.par.FormatoIBAN;
    p.nPagina = p.nPaginaDocumento = i + 1;
  }
  // The tax summary is complete only after the last row, and only the last page carries it.
  m_Pagine.back()->bUltima = 1;
  m_Pagine.back()->RiepIVA = m_Riepilogo;
  // The header just copied holds the stored transport data; this puts the values of the window
  // over them.
  AggiornaDatiTrasporto();
}

// Closes the current page and opens an empty one. The number is taken before the new page is
// added, so the first page closed gets 1.
void CStampaBollaDiVendita::NuovaPagina() {
  tag_PagBDV& p = *m_Pagine.back();
  p.Testata = m_Testata;
  p.nPagina = p.nPaginaDocumento = static_cast<int32_t>(m_Pagine.size());
  m_Pagine.push_back(std::make_unique<tag_PagBDV>());
  m_nRiga = 0;
}

// A new page is opened only when a further row arrives: with 20 rows a page, 20 rows fill one page
// and the 21st starts the second, so a full last page is not followed by an empty one.
void CStampaBollaDiVendita::AggiungiRiga(const tag_DBV& riga, bool dettaglio) {
  // Keeps the row index below kDettagliPaginaBolla, and at least one row on a page, whatever
  // number the layout gave.
  const int perPagina = std::clamp(m_nDettagliPerPagina, 1, kDettagliPaginaBolla);
  if (m_nRiga >= perPagina) NuovaPagina();
  m_Pagine.back()->Dettagli[m_nRiga++] = riga;
  // Text rows are passed with false: they take up space on the page but must not enter the tax
  // summary.
  if (dettaglio)
    ConAvvisi<CCommonDocumenti>().AddRiepilogoIVA(&m_Riepilogo, riga.Importo(), riga.ImportoScontato(),
                                                  riga.AliquotaIVA(), riga.Esenzione());
}

// Turns a text into a row with nothing but a description. Beyond 40 characters it is cut, so
// callers split longer texts first.
void CStampaBollaDiVendita::AggiungiTesto(const std::string& testo) {
  tag_DBV riga;
  riga.SetDescrizione(testo.substr(0, 40));
  AggiungiRiga(riga, false);
}

// Prints a stored text by its code, taken up to 15 characters and put in upper case for the
// lookup. An unknown code, or a text not enabled for delivery notes, adds nothing.
void CStampaBollaDiVendita::CaricaTesto(const char* codice) {
  std::string c = win::FieldText(codice, 15);
  for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  tag_TXT t;
  char campo[17] = {};
  CopyStrToField(campo, c, 16);
  if (!gCommonRecord.CheckRecordTesto(&t, campo) || (t.Documenti() & TXT_BOLLE) == 0) return;
  // The text is one block of 13 lines of 40 characters without separators: line i starts at i *
  // 40, the third at 80. Blank lines are left out and take no row.
  for (int i = 0; i < 13; ++i) {
    const char* riga = t.TestoPtr() + i * 40;
    if (!IsBlankField(riga, 40)) AggiungiTesto(win::FieldText(riga, 40));
  }
}

// Copies the transport fields of the window into the header of every page. m_Testata is not
// touched, so after each reload the pages need this call again.
void CStampaBollaDiVendita::AggiornaDatiTrasporto() {
  if (m_bInAggiornamento) return;
  for (auto& p : m_Pagine) {
    tag_DatiTrasporto tr = p->Testata.Trasporto();
    tr.SetColli(static_cast<int32_t>(F(this, kColli).GetEditValue()));
    tr.SetPesoLordo(static_cast<int32_t>(F(this, kPesoLordo).GetEditValue()));
    tr.SetPesoNetto(static_cast<int32_t>(F(this, kPesoNetto).GetEditValue()));
    tr.SetVolume(F(this, kVolume).GetEditValue());
    tr.SetAspetto(orv::documents::TestoCampo(this, kAspetto, 20));
    // The conversion comes before the cut, so the limit of 20 counts cp1252 bytes, one per
    // character.
    tr.SetTrasportoACura(SenzaSpazi(win::QStringToCp1252(m_pTrasporto->currentText())).substr(0, 20));
    // Date and time of day are stored as one sum; OnInizioTrasporto splits it the opposite way.
    tr.SetInizioTrasporto(F(this, kData).GetEditDate() + F(this, kOra).GetEditTime());
    for (int i = 0; i < 3; ++i) {
      tr.SetVettore1(i, orv::documents::TestoCampo(this, kVettore1[i], 40));
      tr.SetVettore2(i, orv::documents::TestoCampo(this, kVettore2[i], 40));
    }
    p->Testata.SetTrasporto(tr);
  }
}

// Sets the start of transport to the current time, the stored one or none. The current time is the
// starting value and so also the result when no button is checked.
void CStampaBollaDiVendita::OnInizioTrasporto() {
  double valore = gUtil.NowHHMM();
  if (IsDlgButtonChecked(kMemorizzata))
    valore = m_TestataSalvata.Trasporto().InizioTrasporto();
  else if (IsDlgButtonChecked(kVuota))
    valore = 0;
  const double data = gUtil.MakeDate(valore);
  // Date and time are written one after the other; without the guard the first change could reach
  // the pages with the new date and the old time.
  m_bInAggiornamento = true;
  F(this, kData).SetEditDate(data);
  F(this, kOra).SetEditTime(valore - data);
  m_bInAggiornamento = false;
  AggiornaDatiTrasporto();
}

// The carrier fields and their choices are open only when a carrier does the transport.
// OnInitDialog also calls this to give the carriers their first values.
void CStampaBollaDiVendita::OnSelChangeTrasporto() {
  const bool vettore = m_pTrasporto->currentIndex() == 2;
  for (int i = 0; i < 3; ++i) {
    GetDlgItem(kVettore1[i])->setEnabled(vettore);
    GetDlgItem(kVettore2[i])->setEnabled(vettore);
  }
  for (int id : {kV1Intestazione, kV1Memorizzato, kV1Vuoto, kV2Intestazione, kV2Memorizzato, kV2Vuoto})
    GetDlgItem(id)->setEnabled(vettore);
  // Disabling the fields would leave their text in place to be printed. Selecting the empty choice
  // makes the two calls below clear them.
  CheckDlgButton(vettore ? kV1Intestazione : kV1Vuoto, true);
  CheckDlgButton(vettore ? kV2Intestazione : kV2Vuoto, true);
  OnVettore1();
  OnVettore2();
}

// Fills the three lines of one carrier, 0 for the first and 1 for the second, from the customer's
// data, from the stored note or with nothing, then updates the pages.
void CStampaBollaDiVendita::Vettore(int quale) {
  const int* ids = quale == 0 ? kVettore1 : kVettore2;
  const int scelta = quale == 0 ? SceltaRadio(kV1Intestazione, kV1Memorizzato, kV1Vuoto)
                                : SceltaRadio(kV2Intestazione, kV2Memorizzato, kV2Vuoto);
  std::string righe[3];
  bool cambia = true;
  if (scelta == 0) {
    const int32_t numero = quale == 0 ? m_Testata.AnaFat().Vettore1() : m_Testata.AnaFat().Vettore2();
    tag_RecAna a;
    a.SetNumero(numero);
    if (numero == 0 || !gCommonRecord.CheckRecordAnagrafica(&a)) {
      // With no carrier set for the customer, or one that cannot be read, the lines already in the
      // window stay as they are.
      cambia = false;
    } else {
      righe[0] = a.RagioneSociale();
      righe[1] = a.Indirizzo();
      CCommonAnagrafica().GetCittaAnagrafica(righe[2], &a);
    }
  } else if (scelta == 1) {
    // Read from the copy kept aside, which holds the data found on opening or last memorized, not
    // what was typed since.
    const tag_DatiTrasporto tr = m_TestataSalvata.Trasporto();
    for (int i = 0; i < 3; ++i) righe[i] = quale == 0 ? tr.Vettore1(i) : tr.Vettore2(i);
  }
  // The empty choice also comes here, with three empty strings, and that is what clears the
  // fields.
  if (cambia) {
    m_bInAggiornamento = true;
    for (int i = 0; i < 3; ++i) F(this, ids[i]).SetEditText(righe[i].substr(0, 40), 40);
    m_bInAggiornamento = false;
  }
  AggiornaDatiTrasporto();
}

void CStampaBollaDiVendita::OnVettore1() { Vettore(0); }
void CStampaBollaDiVendita::OnVettore2() { Vettore(1); }

// Another layout may hold another number of rows, so the note is divided into pages again and not
// just redrawn.
void CStampaBollaDiVendita::OnSelChangeModulo() {
  const int i = m_pModulo->currentIndex();
  if (i < 0 || i >= static_cast<int>(m_Varianti.size())) return;
  m_nDettagliPerPagina =
      CCommonPrint().LeggiModulo(this, m_Varianti[static_cast<size_t>(i)], &m_Layout, kDettagliPaginaBolla);
  CaricaBolla(m_Testata.Data(), m_Testata.Numero());
  AggiornaDatiTrasporto();
}

int CStampaBollaDiVendita::OnPreparePrinting(CPrintInfo* pInfo) {
  // The note as stored now, with the transport data of the window: a line
  // another workstation added since the window opened is printed, also
  // one whose notice has not arrived.
  gBtFile.LettureFresche();
  CaricaBolla(m_Testata.Data(), m_Testata.Numero());
  AggiornaDatiTrasporto();
  pInfo->SetMinPage(1);
  // The range is never empty: with no pages it is 1 to 1, and OnPrint returns without drawing
  // because page 1 exceeds m_nPagine.
  pInfo->SetMaxPage(static_cast<unsigned>(std::max(m_nPagine, 1)));
  pInfo->m_bDirect = m_nPrintMode != 0;
  pInfo->m_pd.copies = m_nCopies;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

// Draws one page per call. Page numbers start at 1, so page n is m_Pagine[n - 1], and a number
// outside the loaded pages is ignored.
void CStampaBollaDiVendita::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 0)) return;
  const int n = static_cast<int>(pInfo->m_nCurPage);
  if (n < 1 || n > m_nPagine) return;
  const tag_PagBDV& p = *m_Pagine[static_cast<size_t>(n - 1)];
  CCommonPrint().PrintPaginaBDV(this, m_Layout, p, ImmaginiStampaOrdini());
  // The note counts as printed only once its last page has gone out, and a preview does not count.
  // The header is kept as it was on that page.
  if (!pInfo->m_bPreview && n == m_nPagine) {
    m_bStampata = 1;
    m_Stampata = p.Testata;
  }
  // Hands the transport data of the page to the caller's header, when there is one, and to the
  // saved copy, so the stored choices offer them from then on.
  if (IsDlgButtonChecked(kMemorizza)) {
    const tag_DatiTrasporto tr = p.Testata.Trasporto();
    if (m_pTestata) m_pTestata->SetTrasporto(tr);
    m_TestataSalvata.SetTrasporto(tr);
  }
}

// Sends the note through the direct print with m_bSendMail set and a single copy; both settings
// are put back at the end, whether or not the mail went out.
void CStampaBollaDiVendita::OnEMail() {
  m_bSendMail = 1;
  m_nCopies = 1;
  OnDirectPrint();
  // The mail date only when the mail went out, into the stored note and
  // the caller's copy.
  if (!m_bAborted && m_bMailSent) {
    m_Testata.SetDataEmail(gUtil.DatNow());
    if (m_pTestata) m_pTestata->SetDataEmail(m_Testata.DataEmail());
    TimbroStampa timbro;
    // Only the mail date is filled in for TimbraStampa. If that call fails, m_bNonTimbrata makes
    // OnCancel answer with IDCANCEL.
    timbro.dataEmail = m_Testata.DataEmail();
    tag_BDV h = CopiaStampata();
    if (!TimbraStampa(&h, timbro)) m_bNonTimbrata = 1;
  }
  m_bSendMail = 0;
  m_nCopies = m_pCopie->value();
}

// The caller gets IDOK only when the last page was printed outside a preview and no stamp failed;
// looking at the preview alone ends with IDCANCEL.
void CStampaBollaDiVendita::OnCancel() { EndDialog(m_bStampata && !m_bNonTimbrata ? win::IDOK : win::IDCANCEL); }
