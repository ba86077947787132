// The invoice-generation report.
#include "StampaGenerazioneFattureDaBolle.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QCheckBox>
#include <cmath>
#include <cstring>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "GenerazioneFatture.h"
#include "ReportFrame.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace stampa_generazione_fatture_da_bolle {
namespace {
// Amounts take the decimals of sales totals, gDecimaliTotaliVen, so the lines and the VAT summary
// of a page agree in format.
std::string Importo(double v) { return FormatNumberStr(v, 15, gDecimaliTotaliVen, FN_COMPATTO); }
}  // namespace
}  // namespace stampa_generazione_fatture_da_bolle

CStampaGenerazioneFattureDaBolle::CStampaGenerazioneFattureDaBolle(QWidget* parent) : CZEFPrnPreViewDlg(264, parent) {
  setWindowTitle("Stampa da generazione fatture da bolle");
  auto* riga = new QHBoxLayout(this);
  auto* disattivate = new QCheckBox("Elenco bolle disattivate", this);
  auto* daGenerare = new QCheckBox("Elenco fatture da generare", this);
  SetDlgItem(kBolleDisattivate, disattivate);
  SetDlgItem(kFattureDaGenerare, daGenerare);
  riga->addWidget(disattivate);
  riga->addWidget(daGenerare);
  RigaBottoni(this, riga,
              {{ID_FILE_PRINT_DIRECT, "Diretta", "Stampa diretta"},
               {ID_FILE_PRINT, "&Stampa", "Stampa"},
               {ID_FILE_PRINT_PREVIEW, "&Anteprima", "Anteprima di stampa"},
               {win::IDCANCEL, "&Esci", "Annulla l'operazione"}});
}

// All pages are built here, before any print or preview; OnPreparePrinting and OnPrint then only
// read m_nPagine and m_arrPagine.
bool CStampaGenerazioneFattureDaBolle::OnInitDialog() {
  m_nPagine = 0;
  // Override cursors stack in Qt, so this call needs its matching restore below, or the wait
  // cursor would stay on the whole application.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CostruisciFatture();
  QApplication::restoreOverrideCursor();
  return true;
}

// Can be called again: the pages and the counter are both reset first, because CostruisciPagine
// appends to the one and increments the other.
void CStampaGenerazioneFattureDaBolle::CostruisciFatture() {
  m_arrPagine.clear();
  m_nPagine = 0;
  std::vector<FatturaGenerata> fatture;
  ConAvvisi<CCommonGenFat>().CostruisciFatture(&fatture);  // after a failure, what was built
  for (const FatturaGenerata& f : fatture) CostruisciPagine(f.Testata, f.Riepilogo, f.Righe);
}

// Splits one invoice into pages, each carrying its own copy of header, summary and customer, so
// that OnPrint can draw a page without looking at its neighbours.
void CStampaGenerazioneFattureDaBolle::CostruisciPagine(const tag_FDV& testata, const tag_RiepIVA& riepilogo,
                                                        const std::vector<tag_DFV>& righe) {
  // Division rounded up: 80 rows give 119 / 40 = 2 pages, 81 give 120 / 40 = 3. An invoice without
  // rows gives 39 / 40 = 0 pages and so does not appear in the report.
  const int pagine = static_cast<int>((righe.size() + kRighePerPagina - 1) / kRighePerPagina);
  tag_RiepIVA riep = riepilogo;
  // The exemption names are put into a local copy, as the summary passed in is const; the lookup
  // runs once per invoice, not once per page.
  for (tag_RiepIVA::Gruppo& g : riep.Gruppi) {
    if (g.nEsenzione == 0) continue;
    char nome[21] = {};
    gCommonTabelle.CheckEsenzione(g.nEsenzione, nome, nullptr);
    // Copies the full width of the field out of nome, so szDescrizione must not be wider than the
    // 21 bytes of that buffer.
    std::memcpy(g.szDescrizione, nome, sizeof g.szDescrizione);
  }
  tag_RecAna cliente;
  // A customer that is not found is cleared, so the heading of the page is printed from an empty
  // record and the invoice is still listed.
  if (!gCommonRecord.CheckRecordAnagrafica(&cliente, 0, testata.Cliente())) cliente.Clear();
  for (int p = 0; p < pagine; ++p) {
    tag_PrnFormFDV pagina;
    // This number runs on through all invoices and matches the position in m_arrPagine plus one;
    // the next one restarts at 1 for each invoice.
    pagina.nPagina = ++m_nPagine;
    pagina.nPaginaFattura = p + 1;
    pagina.nPagineFattura = pagine;
    pagina.Testata = testata;
    pagina.Riepilogo = riep;
    pagina.Cliente = cliente;
    // Page p starts at row p * 40 and stops at 40 rows or at the end: with 81 rows, p = 2 starts
    // at row 80 and takes just that one.
    for (size_t i = static_cast<size_t>(p) * kRighePerPagina; i < righe.size() && pagina.Righe.size() < kRighePerPagina;
         ++i) {
      tag_DFV d = righe[i];
      // The row is renumbered on its copy, from 1 on each page; the invoice's own rows keep their
      // numbers.
      d.SetRiga(static_cast<int16_t>(pagina.Righe.size() + 1));
      pagina.Righe.push_back(d);
    }
    m_arrPagine.push_back(std::move(pagina));
  }
}

int CStampaGenerazioneFattureDaBolle::OnPreparePrinting(CPrintInfo* pInfo) {
  // The range comes from the pages already built, and is set along with the direct flag before the
  // base class prepares the job.
  pInfo->SetMinPage(1);
  pInfo->SetMaxPage(static_cast<unsigned>(m_nPagine));
  pInfo->m_bDirect = m_nPrintMode != 0;
  return CZEFPrnPreViewDlg::OnPreparePrinting(pInfo);
}

void CStampaGenerazioneFattureDaBolle::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (!InitializeDC(pDC, 0)) return;
  // The print framework counts pages from 1, the vector from 0; a page outside the vector draws
  // nothing.
  const int indice = static_cast<int>(pInfo->m_nCurPage) - 1;
  if (indice < 0 || indice >= static_cast<int>(m_arrPagine.size())) return;
  const tag_PrnFormFDV& p = m_arrPagine[static_cast<size_t>(indice)];
  // In the align argument 0 puts the text to the right of x, 1 centres it on x and 2 ends it at x,
  // which is why numbers are given the right edge of their column.
  auto testo = [this](int x, int y, const std::string& s, int align) {
    if (!s.empty()) DevOutText(x, y, s.c_str(), 0, align, 0);
  };

  const std::string titolo = FormatStr("Riepilogo di generazione delle fatture in data (%10.10s)- Pagina %d",
                                       gUtil.Format10D(gUtil.DatNow()).c_str(), p.nPagina);
  StampaIntestazione(gRagioneSocialeAzienda.c_str(), gIndirizzoAzienda.c_str(), gComuneAzienda.c_str(),
                     gPartitaIVAAzienda.c_str(), gCodiceAzienda.c_str(), gEsercizio, titolo.c_str());

  SetpDCFont(36, 0, "Arial Narrow", 0);
  Cella(100, 100, 2000, 200, "", 0);
  testo(110, 110,
        FormatStr("%ld - %-.*s - %-.*s", static_cast<long>(p.Cliente.Numero()), 15, p.Cliente.CodicePtr(), 40,
                  p.Cliente.RagioneSocialePtr()),
        0);
  testo(110, 140, FormatStr("%-.*s - %-.*s", 40, p.Cliente.IndirizzoPtr(), 38, p.Cliente.CittaPtr()), 0);

  const struct {
    int x1, x2;
    const char* titolo;
  } colonne[] = {{100, 200, "Numero"}, {200, 450, "Codice"},     {450, 1150, "Descrizione"},
                 {1150, 1200, "U.M."}, {1200, 1400, "Quantità"}, {1400, 1600, "Prezzo unitario"},
                 {1600, 1680, "Sc%"},  {1680, 1910, "Importo"},  {1910, 2000, "IVA%"}};
  // The source text is UTF-8 while the drawing calls take cp1252, which matters for the accented
  // "Quantità". The tall empty cell under each heading is the column's frame.
  for (const auto& c : colonne) {
    Cella(c.x1, 210, c.x2, 240, win::Utf8ToCp1252(c.titolo).c_str(), 1);
    Cella(c.x1, 250, c.x2, 2500, "", 0);
  }

  SetpDCFont(34, 0, "Arial Narrow", 0);
  // With 40 rows 34 apart the last one starts at 260 + 39 * 34 = 1586, well inside the frame that
  // ends at 2500. A higher kRighePerPagina has to keep within it.
  int y = 260;
  for (const tag_DFV& d : p.Righe) {
    // Rows without an article number leave the column empty instead of printing a zero.
    if (d.Articolo() != 0) testo(195, y, FormatStr("%6ld", static_cast<long>(d.Articolo())), 2);
    testo(205, y, d.CodiceArticolo(), 0);
    testo(455, y, d.Descrizione(), 0);
    testo(1175, y, d.UM(), 1);
    testo(1395, y, FormatNumberStr(d.Quantita(), 8, 2, FN_COMPATTO), 2);
    testo(1595, y, FormatNumberStr(d.Prezzo(), 15, gDecimaliPrezziAcq, FN_COMPATTO), 2);
    // Discounts of 10 and 5 print as "10+5", a single one as "10", none as an empty text that
    // testo skips.
    std::string sconti;
    if (d.Sconto1() != 0 && d.Sconto2() != 0)
      sconti = FormatStr("%.0lf+%.0lf", d.Sconto1(), d.Sconto2());
    else if (d.Sconto1() != 0)
      sconti = FormatStr("%.0lf", d.Sconto1());
    else if (d.Sconto2() != 0)
      sconti = FormatStr("%.0lf", d.Sconto2());
    testo(1640, y, sconti, 1);
    testo(1895, y, stampa_generazione_fatture_da_bolle::Importo(d.Importo()), 2);
    testo(1955, y, FormatNumberStr(d.AliquotaIVA(), 2, 0, FN_COMPATTO), 1);
    y += 34;
  }

  // The summary belongs to the whole invoice, so only its last page goes on from here.
  if (p.nPaginaFattura != p.nPagineFattura) return;
  Cella(100, 2510, 400, 2840, "Imponibile", 0);
  Cella(400, 2510, 500, 2840, "%IVA", 0);
  Cella(500, 2510, 800, 2840, "Imposta", 0);
  Cella(810, 2510, 1640, 2840, "Esenzioni", 0);
  Cella(1650, 2510, 2000, 2590, "Totale Imponibile", 0);
  Cella(1650, 2590, 2000, 2670, "Totale Imposta", 0);
  Cella(1650, 2670, 2000, 2750, "Totale Esente", 0);
  Cella(1650, 2750, 2000, 2840, "TOTALE FATTURA", 0);
  // Two separate heights, so rated and exempt groups each fill their own box from the top,
  // whatever their order in the summary.
  int yIva = 2550, yEse = 2550;
  for (const tag_RiepIVA::Gruppo& g : p.Riepilogo.Gruppi) {
    if (g.dAliquota != 0) {
      testo(390, yIva, FormatStr("%15.15s", stampa_generazione_fatture_da_bolle::Importo(g.dImponibile).c_str()), 2);
      testo(450, yIva, FormatStr("%.0lf", g.dAliquota), 1);
      testo(790, yIva, stampa_generazione_fatture_da_bolle::Importo(g.dIVA), 2);
      yIva += 34;
    }
    if (g.nEsenzione != 0) {
      testo(1100, yEse, stampa_generazione_fatture_da_bolle::Importo(g.dImponibile), 2);
      testo(1150, yEse, win::FieldText(g.szDescrizione), 0);
      yEse += 34;
    }
  }
  // The summary's dImponibile includes the exempt part: with 1000 of which 200 exempt, this box
  // shows 800 and the exempt box 200.
  testo(1995, 2550, stampa_generazione_fatture_da_bolle::Importo(p.Riepilogo.dImponibile - p.Riepilogo.dEsente), 2);
  testo(1995, 2630, stampa_generazione_fatture_da_bolle::Importo(p.Riepilogo.dIVA), 2);
  testo(1995, 2710, stampa_generazione_fatture_da_bolle::Importo(p.Riepilogo.dEsente), 2);
  SetpDCFont(36, 700, "Arial Narrow", 0);
  testo(1995, 2800, stampa_generazione_fatture_da_bolle::Importo(p.Riepilogo.dTotale), 2);
}
