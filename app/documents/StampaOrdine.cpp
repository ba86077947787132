// The order prints.
#include "StampaOrdine.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <cctype>
#include <cstring>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "Btrieve.h"
#include "CommonAnagrafica.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "LetturaDocumenti.h"
#include "LetturaFattura.h"
#include "RecordKey.h"
#include "ReportFrame.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

LayoutPictures gImmagini;

constexpr int kCompatto = 4;  // FormatNumberStr: no leading blanks, zero gives ""

// The additional description cut into 40-character pieces.
std::vector<std::string> Spezza(const char* desAgg) {
  // The field has a fixed width and is passed with its length, so no terminating zero is needed.
  // The supplier rows come through here too, so their field must be at least as wide as tag_DOC's.
  return SpezzaTesto(std::string_view(desAgg, tag_DOC::kDesAggWidth), 40);
}

// The 15 characters after the at sign, upper-cased.
std::string CodiceTesto(const char* dopo) {
  std::string codice = win::FieldText(dopo, 15);
  // The cast to unsigned char is needed because accented characters can be negative as char, and
  // toupper is undefined for those.
  for (char& c : codice) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return codice;
}

}  // namespace

namespace stampa_ordine {
// The header of *testata's key as stored now; left as it is when it cannot
// be read.
template <typename R>
void Rileggi(int pb, R* testata) {
  // The record is read into a local copy and assigned only on success, so a failed read cannot
  // leave the caller's header half overwritten.
  R ora;
  orv::RecordKey k;
  // The key is built in the order date, then number.
  k.F64(testata->Data()).I32(testata->Numero());
  if (gBtFile.GetEqualRec(FileOf(pb), ora.bytes, k.b, 0, nullptr, BtSilenzio::Tace) == 0) *testata = ora;
}
}  // namespace stampa_ordine

void SetImmaginiStampaOrdini(const LayoutPictures& pictures) { gImmagini = pictures; }
const LayoutPictures& ImmaginiStampaOrdini() { return gImmagini; }

CStampaOrdine::CStampaOrdine(const char* layout, QWidget* parent) : CZEFPrnPreViewDlg(227, parent), m_sLayout(layout) {
  m_pDC = nullptr;
  setWindowTitle("Stampa Ordine Cliente");
  auto* riga = new QHBoxLayout(this);
  riga->addWidget(new QLabel("Modulo", this));
  m_pModulo = new QComboBox(this);
  m_pModulo->setMinimumWidth(180);
  SetDlgItem(kModulo, m_pModulo);
  riga->addWidget(m_pModulo);
  RigaBottoni(this, riga,
              {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
               {ID_FILE_PRINT, "&Stampa", "Stampa"},
               {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
               {win::IDCANCEL, "&Esci", "Esci dal programma"}});
}

bool CStampaOrdine::OnInitDialog() {
  // The result is kept and acted on at the end: the layout and the pages are still loaded after a
  // failure, then the window closes with IDCANCEL.
  const bool ok = Prepara();
  std::string letto;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The value returned is the number of rows that fit on one page. Slot() indexes the page's fixed
  // Dettagli array by it, so it must not exceed that array; zero or less means that no pages are
  // built.
  m_nDettagliPerPagina = m_Print.LeggiModulo(this, m_sLayout, &m_Lay, Capacita(), &m_Varianti, &letto);
  QApplication::restoreOverrideCursor();
  {
    QSignalBlocker block(m_pModulo);
    for (const std::string& v : m_Varianti) m_pModulo->addItem(QString::fromStdString(v));
    // The combo shows the variant that was actually read; if it is not in the list, the first
    // entry is selected.
    const int indice = CCommonPrint::IndiceVariante(m_Varianti, letto);
    m_pModulo->setCurrentIndex(indice >= 0 ? indice : 0);
  }
  // Connected only after the combo is filled and positioned, so the initial selection does not
  // build the pages an extra time.
  connect(m_pModulo, &QComboBox::currentIndexChanged, this, [this] { OnSelChangeModulo(); });
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_nPagine = 0;
  if (m_nDettagliPerPagina > 0) CaricaOrdine();
  QApplication::restoreOverrideCursor();
  if (!ok) EndDialog(win::IDCANCEL);
  return ok;
}

void CStampaOrdine::OnSelChangeModulo() {
  const int i = m_pModulo->currentIndex();
  // The index is -1 when the combo has no selection, which must not reach m_Varianti.
  if (i < 0 || i >= static_cast<int>(m_Varianti.size())) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_nDettagliPerPagina = m_Print.LeggiModulo(this, m_Varianti[static_cast<size_t>(i)], &m_Lay, Capacita());
  // Reset before the reload, so that a variant giving no rows per page leaves a count of zero, and
  // OnPreparePrinting then refuses to print.
  m_nPagine = 0;
  if (m_nDettagliPerPagina > 0) CaricaOrdine();
  QApplication::restoreOverrideCursor();
}

void CStampaOrdine::OnCancel() { EndDialog(m_bStampato ? win::IDOK : win::IDCANCEL); }

int CStampaOrdine::OnPreparePrinting(CPrintInfo* pInfo) {
  // The order as stored now: what another workstation changed since the
  // window opened is printed, also a change whose notice has not arrived.
  gBtFile.LettureFresche();
  if (m_nDettagliPerPagina > 0) CaricaOrdine();
  // Returning 0 stops the print before any page is requested. The check follows the reload because
  // CaricaOrdine() recounts the pages.
  if (m_nPagine <= 0) return 0;
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CStampaOrdine::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 0)) return;
  // Print pages count from 1, m_Pagine from 0.
  const int pagina = static_cast<int>(pInfo->m_nCurPage) - 1;
  if (pagina < 0 || pagina >= m_nPagine) return;
  SetpDCFont(32, 0, "Arial Narrow", 0);
  DisegnaPagina(pagina);
  // The last page of this job is the end of the chosen range if that is valid and lower than the
  // page count. With 5 pages and a range of 2 to 3, page 3 completes the print; without a usable
  // range, page 5 does.
  unsigned ultima = pInfo->GetMaxPage();
  if (pInfo->GetToPage() >= pInfo->GetMinPage() && pInfo->GetToPage() < ultima) ultima = pInfo->GetToPage();
  // A preview draws through this same method, so both preview flags are checked: looking at the
  // last page must not make the window end with IDOK.
  if (!pInfo->m_bPreview && !m_bPreviewMode && pInfo->m_nCurPage >= ultima) m_bStampato = 1;
}

// Customer orders.

CStampaOrdineCliente::CStampaOrdineCliente(QWidget* parent) : CStampaOrdine(LAY_ORDINE_CLIENTE, parent) {}

bool CStampaOrdineCliente::Prepara() {
  // Missing billing parameters are the one failure that stops the window; the results of the other
  // reads below do not affect the return value.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_Cliente.Clear();
  m_Filiale.Clear();
  m_Pagamento.Clear();
  m_Banca.Clear();
  m_Note.Clear();
  gCommonRecord.GetRecordAnagrafica(&m_Cliente, 0, m_Testata.Cliente());
  if (m_Testata.Filiale() != 0) {
    // The key fields are set in the record itself before the read, since the call gets nothing but
    // the record.
    m_Filiale.SetNumeroAnagrafica(m_Testata.Cliente());
    m_Filiale.SetNumeroFiliale(m_Testata.Filiale());
    gCommonRecord.GetRecordFiliale(&m_Filiale);
  }
  gCommonRecord.GetRecordTipoPagamento(&m_Pagamento, m_Testata.PagamentoPtr());
  if (m_Testata.Banca() != 0) gCommonRecord.GetRecordBanca(&m_Banca, 0, m_Testata.Banca());
  m_Note.SetNumeroAnagrafica(m_Testata.Cliente());
  // Cleared on failure because the customer number was already written into the record as its key.
  if (!gCommonRecord.GetRecordNoteAnagrafica(&m_Note)) m_Note.Clear();
  QApplication::restoreOverrideCursor();
  return true;
}

// Completes the page being filled with the header data and its number, then opens the next one
// unless this is the last. While rows are being added, m_Pagine therefore holds one page more than
// m_nPagine counts.
void CStampaOrdineCliente::NuovaPagina(bool ultima) {
  tag_PagOCL& p = *m_Pagine.back();
  p.Testata = m_Testata;
  p.Cliente = m_Cliente;
  p.Filiale = m_Filiale;
  p.Pagamento = m_Pagamento;
  p.Note = m_Note;
  p.nFormatoIBAN = m_Lay.par.FormatoIBAN;
  p.Banca.Clear();
  if (m_Testata.Banca() != 0) gCommonRecord.GetRecordBanca(&p.Banca, 0, m_Testata.Banca());
  p.nPagina = ++m_nPagine;
  if (ultima) {
    p.bUltima = 1;
    // The VAT summary goes on the last page only, when all the rows have been added to it.
    p.RiepIVA = m_Riepilogo;
    return;
  }
  m_Pagine.push_back(std::make_unique<tag_PagOCL>());
  m_nSlot = 0;
}

void CStampaOrdineCliente::Slot(const tag_DOC& riga) {
  // The page is changed when a further row arrives, not when the page fills up, so a full page is
  // not followed by an empty one. With 30 rows per page, 30 rows make one page and the 31st opens
  // the second.
  if (m_nSlot >= m_nDettagliPerPagina) NuovaPagina(false);
  m_Pagine.back()->Dettagli[m_nSlot++] = riga;
}

void CStampaOrdineCliente::CaricaTesto(const char* codice) {
  tag_TXT t;
  const std::string c = CodiceTesto(codice);
  // A code that is not found, or a text not enabled for orders, adds no rows.
  if (!gCommonRecord.CheckRecordTesto(&t, c.c_str()) || (t.Documenti() & TXT_ORDINI) == 0) return;
  for (int i = 0; i < 13; ++i) {
    // A text is 13 lines of 40 characters stored one after the other without separators: the
    // fourth line (i = 3) starts at offset 120. Blank lines are skipped and take no space on the
    // page.
    const char* linea = t.TestoPtr() + i * 40;
    if (IsBlankField(linea, 40)) continue;
    tag_DOC r;
    std::memcpy(r.DescrizionePtr(), linea, r.kDescrizioneWidth);
    Slot(r);
  }
}

// Rebuilds everything from the stored order, since it runs at opening, on a change of variant and
// before each print. Pages, counters and VAT summary must all restart here, or a second run would
// add to the first.
void CStampaOrdineCliente::CaricaOrdine() {
  stampa_ordine::Rileggi(PB_OCL, &m_Testata);
  m_Pagine.clear();
  m_Pagine.push_back(std::make_unique<tag_PagOCL>());
  m_nSlot = 0;
  m_nPagine = 0;
  m_Riepilogo = tag_RiepIVA();
  auto doc = ConAvvisi<CCommonDocumenti>();
  std::vector<tag_DOC> righe;
  const int st =
      LeggiRigheDocumento(PB_DOC, m_Testata.Data(), m_Testata.Numero(), &righe, "GetDet Prn OCL", BtSilenzio::Segnala);
  for (const tag_DOC& r : righe) {
    // A description starting with an at sign, on a row without an article, is a reference to a
    // standard text: the text's lines replace the row, and it adds nothing to the VAT summary.
    // With an article the row is printed as it stands.
    if (r.DescrizionePtr()[0] == '@' && r.Articolo() == 0) {
      CaricaTesto(r.DescrizionePtr() + 1);
    } else {
      Slot(r);
      doc.AddRiepilogoIVA(&m_Riepilogo, r.Importo(), r.ImportoScontato(), r.AliquotaIVA(), r.Esenzione(),
                          r.CausaleIVAPtr());
    }
    // Checked for reference rows as well, so one of those can still be followed by its own
    // additional description.
    if (m_ParametriFatturazione.NoDescrizioneAgg() != 0 || IsBlankField(r.DesAggPtr(), r.kDesAggWidth)) continue;
    if (r.DesAggPtr()[0] == '@') {
      CaricaTesto(r.DesAggPtr() + 1);
      continue;
    }
    // Each piece takes a slot of its own and carries just the description, so a long one may
    // continue on the next page and its amounts are not counted twice.
    for (const std::string& pezzo : Spezza(r.DesAggPtr())) {
      tag_DOC seguito;
      seguito.SetDescrizione(pezzo);
      Slot(seguito);
    }
  }
  if (st != 0) {
    // Drops the page still open, which brings m_Pagine back to the size m_nPagine states;
    // DisegnaPagina() relies on the two agreeing.
    m_Pagine.pop_back();
    return;
  }
  // Also reached by an order without rows, which gives one page with header and totals.
  NuovaPagina(true);
}

void CStampaOrdineCliente::DisegnaPagina(int pagina) {
  m_Print.PrintPaginaOCL(this, m_Lay, *m_Pagine[static_cast<size_t>(pagina)], gImmagini);
}

// Supplier orders.

CStampaOrdineFornitore::CStampaOrdineFornitore(QWidget* parent) : CStampaOrdine(LAY_ORDINE_FORNITORE, parent) {
  setWindowTitle("Stampa Ordine Fornitore");
}

// Works as NuovaPagina() does for customers, but without a VAT summary: the supplier totals are
// drawn from the header.
void CStampaOrdineFornitore::ChiudiPagina(bool ultima) {
  Pagina& p = *m_Pagine.back();
  p.Testata = m_Testata;
  p.Banca.Clear();
  if (m_Testata.Banca() != 0) gCommonRecord.GetRecordBanca(&p.Banca, 0, m_Testata.Banca());
  p.nPagina = ++m_nPagine;
  if (ultima) {
    p.bUltima = 1;
    return;
  }
  m_Pagine.push_back(std::make_unique<Pagina>());
  m_nSlot = 0;
}

void CStampaOrdineFornitore::Slot(const tag_DOF& riga) {
  if (m_nSlot >= m_nDettagliPerPagina) ChiudiPagina(false);
  m_Pagine.back()->Dettagli[m_nSlot++] = riga;
}

void CStampaOrdineFornitore::CaricaOrdine() {
  stampa_ordine::Rileggi(PB_OFO, &m_Testata);
  m_Pagine.clear();
  m_Pagine.push_back(std::make_unique<Pagina>());
  m_nSlot = 0;
  m_nPagine = 0;
  std::vector<tag_DOF> righe;
  const int st =
      LeggiRigheDocumento(PB_DOF, m_Testata.Data(), m_Testata.Numero(), &righe, "GetDet Prn DOF", BtSilenzio::Segnala);
  for (const tag_DOF& r : righe) {
    // Supplier rows have no standard text references: an at sign is printed like any other
    // character.
    Slot(r);
    if (IsBlankField(r.DesAggPtr(), r.kDesAggWidth)) continue;
    for (const std::string& pezzo : Spezza(r.DesAggPtr())) {
      tag_DOF seguito;
      seguito.SetDescrizione(pezzo);
      Slot(seguito);
    }
  }
  if (st != 0) {
    m_Pagine.pop_back();
    return;
  }
  ChiudiPagina(true);
}

void CStampaOrdineFornitore::DisegnaPagina(int pagina) {
  const Pagina& p = *m_Pagine[static_cast<size_t>(pagina)];
  const tag_OFO& t = p.Testata;
  auto testo = [this](int x, int y, const std::string& s, int align) {
    if (!s.empty()) DevOutText(x, y, s.c_str(), 0, align, 0);
  };
  tag_RecAna fornitore;
  // The supplier is read while drawing, once per page; if it cannot be read, the cleared record
  // leaves its lines blank.
  if (!gCommonRecord.CheckRecordAnagrafica(&fornitore, 0, t.Fornitore())) fornitore.Clear();
  m_Print.PrintImmagini(this, m_Lay.par, gImmagini);
  m_Print.PrintDitta(this, m_Lay, gImmagini);
  m_Print.PrintLayout(this, m_Lay.items, 0);

  SetpDCFont(40, 0, "Arial Narrow", 0);
  testo(1300, 620, fornitore.RagioneSociale(), 0);
  testo(1300, 660, fornitore.DesAgg(), 0);
  testo(1300, 700, fornitore.Indirizzo(), 0);
  std::string citta;
  CCommonAnagrafica().GetCittaAnagrafica(citta, &fornitore);
  testo(1300, 740, citta, 0);
  SetpDCFont(32, 0, "Arial Narrow", 0);
  // The total can be printed on the first page because the pages are all built before drawing
  // starts.
  testo(110, 860, FormatStr("%d di %d", p.nPagina, m_nPagine), 0);
  testo(110, 930, fornitore.PartitaIVA(), 0);
  testo(1700, 930, gUtil.Format10D(t.Data()), 1);
  testo(1905, 930, FormatStr("%8d", t.Numero()), 1);
  char nome[21] = {};
  gCommonTabelle.CheckSpedizione(t.AnaFat().Spedizione(), nome, nullptr);
  testo(110, 1000, win::FieldText(nome, tag_TabTSPD::kNomeWidth), 0);
  // Emptied again so that the shipping name cannot show up as the transport condition if the
  // second lookup writes nothing.
  std::memset(nome, 0, sizeof nome);
  gCommonTabelle.CheckCondizioneTrasporto(t.AnaFat().CondizioneTrasporto(), nome, nullptr);
  testo(110, 1040, win::FieldText(nome, tag_TabRINT::kNomeWidth), 0);
  tag_PGM pgm;
  if (!IsBlankField(t.PagamentoPtr(), t.kPagamentoWidth) &&
      gCommonRecord.CheckRecordTipoPagamento(&pgm, t.PagamentoPtr()))
    testo(460, 1000, pgm.Descrizione(), 0);
  testo(1100, 980, p.Banca.ABI(), 0);
  testo(1200, 980, p.Banca.CAB(), 0);
  testo(960, 1010, p.Banca.Descrizione(), 0);
  testo(960, 1040, p.Banca.Agenzia(), 0);
  testo(1645, 1000, FormatSconti(t.Sconto1(), t.Sconto2(), t.Sconto3()), 1);
  testo(1680, 1000, FormatSconti(t.ScontoCassa(), 0, 0), 1);

  SetpDCFont(38, 700, "Arial Narrow", 0);
  // The totals belong to the whole order, so the earlier pages carry a continuation mark in their
  // place.
  if (p.bUltima) {
    testo(1325, 2490, FormatNumberStr(t.Imponibile(), 15, gDecimaliTotaliVen, kCompatto), 2);
    testo(1555, 2490, FormatNumberStr(t.IVA(), 15, gDecimaliTotaliVen, kCompatto), 2);
    testo(1785, 2490, FormatNumberStr(t.Totale(), 15, gDecimaliTotaliVen, kCompatto), 2);
  } else {
    testo(1785, 2490, "/* Segue */", 2);
  }

  SetpDCFont(32, 0, "Arial Narrow", 0);
  // Rows are 32 units apart: a full page of 43 puts the last one at 1110 + 42 * 32 = 2454, just
  // above the totals at 2490. Raising kRighePagina or the step would run into them.
  int y = 1110;
  for (int i = 0; i < m_nDettagliPerPagina; ++i) {
    const tag_DOF& r = p.Dettagli[i];
    // Skips unused slots. Continuation rows have row number 0 too, so the description must also be
    // blank for a slot to count as empty.
    if (r.Riga() == 0 && IsBlankField(r.DescrizionePtr(), r.kDescrizioneWidth)) continue;
    if (r.Articolo() != 0) testo(195, y, FormatStr("%6d", r.Articolo()), 2);
    testo(205, y, r.CodiceArticolo(), 0);
    testo(510, y, r.Descrizione(), 0);
    testo(1075, y, r.UM(), 1);
    testo(1255, y, FormatNumberStr(r.Quantita(), 10, 2, kCompatto), 2);
    testo(1455, y, FormatNumberStr(r.Prezzo(), 15, gDecimaliPrezziVen, kCompatto), 2);
    // Discounts are shown without decimals: 10 and 5 give "10+5", a single one is shown alone, and
    // none leaves the column empty.
    std::string sconti;
    if (r.Sconto1() != 0 && r.Sconto2() != 0)
      sconti = FormatStr("%.0lf+%.0lf", r.Sconto1(), r.Sconto2());
    else if (r.Sconto1() != 0)
      sconti = FormatStr("%.0lf", r.Sconto1());
    else if (r.Sconto2() != 0)
      sconti = FormatStr("%.0lf", r.Sconto2());
    testo(1510, y, sconti, 1);
    testo(1785, y, FormatNumberStr(r.Importo(), 15, gDecimaliTotaliVen, kCompatto), 2);
    testo(1815, y, FormatNumberStr(r.AliquotaIVA(), 2, 0, kCompatto), 1);
    if (r.DataConsegna() != 0) testo(1995, y, gUtil.Format10D(r.DataConsegna()), 2);
    y += 32;
  }
}
