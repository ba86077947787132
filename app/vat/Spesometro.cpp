// The spesometro dialog and its exports.
#include "MostraAvvisi.h"
#include "Spesometro.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <strings.h>

#include "Btrieve.h"
#include "CampiGriglia.h"
#include "CodiceFiscale.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "DatiContribuenteAllegati.h"
#include "ExportSink.h"
#include "FileChoosers.h"
#include "Format.h"
#include "MessageBox.h"
#include "ReportList.h"
#include "SpreadsheetXml.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using orv::ui::F;
using orv::vat::RigaSpesometro;

namespace spesometro {
namespace {

// Scans the accounting movements of a period for the invoice rows, shows them coloured by the
// state of their identifiers and exports them in three formats. PrimaDiElaborare copies the
// dialog's choices into m_Selezione, and Avvia hands a copy to a worker, which sends rows and read
// status back through Consegna. AggiungiRiga then fills m_Righe and the list, and FineElaborazione
// builds m_Quadri from those rows. The CSV export writes m_Quadri, while the spreadsheet and the
// telematic file are written from m_Righe. Each export first passes Esportabile, which wants a
// complete run.
int Decimali() { return gDecimaliTotaliVen > 0 ? gDecimaliTotaliVen : 2; }
std::string Importo(double v) { return FormatNumberStr(v, 15, Decimali(), 0); }

// The colours of a line: the identifiers a row carries.
struct ColoriRiga {
  // The two colours count only when predefiniti is false; AggiungiRiga otherwise leaves the cells
  // as they are.
  QColor testo, sfondo;
  bool predefiniti = true;
};
// The tests run from good to bad and the first match wins, so their order matters. The last return
// takes what is left: rows with an identifier that fails its check, for example a valid VAT number
// beside a wrong fiscal code, in pink.
ColoriRiga Colori(const RigaSpesometro& r) {
  const bool cf = !orv::vat::Vuoto(r.codiceFiscale), piva = !orv::vat::Vuoto(r.partitaIVA);
  if (IsValidCodiceFiscaleOrPartitaIVA(r.codiceFiscale.c_str()) && IsValidPartitaIVA(r.partitaIVA.c_str())) return {};
  // A valid fiscal code alone is enough for the normal colours.
  if (cf && !piva && IsValidCodiceFiscaleOrPartitaIVA(r.codiceFiscale.c_str())) return {};
  // A valid VAT number without a fiscal code is marked in yellow.
  if (!cf && piva && IsValidCodiceFiscaleOrPartitaIVA(r.partitaIVA.c_str()))
    return {Qt::black, QColor(230, 230, 0), false};
  // With neither identifier the line is blue if there is a foreign VAT number and red if there is
  // nothing at all.
  if (!cf && !piva)
    return {Qt::white, orv::vat::Vuoto(r.partitaIVAEstera) ? QColor(255, 0, 0) : QColor(0, 0, 230), false};
  return {Qt::black, QColor(255, 200, 200), false};
}

// Gathers the refused rows into one message, one per line under the title, so the user sees them
// together.
void MostraRifiuto(const char* titolo, const std::vector<std::string>& righe) {
  std::string testo = titolo;
  for (const std::string& r : righe) testo += "\n" + r;
  win::AfxMessageBox(testo, win::MB_OK | win::MB_ICONEXCLAMATION);
}

}  // namespace
}  // namespace spesometro

CSpesometro::CSpesometro(QWidget* parent) : CReportFrame(606, parent) {
  setWindowTitle(QStringLiteral("Spesometro"));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::Campo(this, g, 0, 0, kDaData, "Da data", "Date DD MM YYYY", 10);
  orv::ui::Campo(this, g, 0, 2, kAData, "A Data", "Date DD MM YYYY", 10);
  orv::ui::Campo(this, g, 0, 4, kLimite, "Importo limite", "Real 2", 15);
  auto* escludi = new QCheckBox(QStringLiteral("Escludi i nominativi con solo il numero VAT"), this);
  SetDlgItem(kEscludi, escludi);
  g->addWidget(escludi, 1, 0, 1, 4);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 300);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kContribuente, "Contrib. e &intermed.", "Dati Contribuente e intermediario"},
                                {kEstrazione, "Es&trazione", "Estrazione su file"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora, "&Elabora", "Interrompi");
  SetSelezione({kDaData, kAData, kLimite, kEscludi, kContribuente});
  SetStampe({kEstrazione});
  OnCommandId(kContribuente, [this] { OnContribuente(); });
  OnCommandId(kEstrazione, [this] { OnEstrazione(); });
}

// The worker's function holds this pointer, so the run must be stopped while the members of this
// class still exist.
CSpesometro::~CSpesometro() { FermaElaborazione(); }

bool CSpesometro::OnInitDialog() {
  CReportFrame::OnInitDialog();
  // Without the invoicing parameters the dialog closes at once, before the columns and dates are
  // set.
  if (!gCommonRecord.GetParametriFatturazione(&m_ParametriFatturazione)) {
    EndDialog(win::IDCANCEL);
    return false;
  }
  CheckDlgButton(kEscludi, true);
  struct Colonna {
    const char* titolo;
    int formato, larghezza;
  };
  const Colonna colonne[] = {
      {"Data e Num.Fat.", LVCFMT_CENTER, 150}, {"Numero", LVCFMT_RIGHT, 50},       {"Codice", LVCFMT_LEFT, 110},
      {"Cod.Fiscale", LVCFMT_LEFT, 250},       {"Partita IVA", LVCFMT_LEFT, 250},  {"Cliente", LVCFMT_LEFT, 250},
      {"Imponibile", LVCFMT_RIGHT, 100},       {"Importo IVA", LVCFMT_RIGHT, 100}, {"Totale", LVCFMT_RIGHT, 100}};
  int c = 0;
  // The position in the array is the column index, and AggiungiRiga fills the cells by the same
  // numbers. c moves on in the second call, after both have used it.
  for (const Colonna& x : colonne) {
    m_pLista->InsertColumn(c, x.titolo, LVCFMT_CENTER, x.larghezza);
    m_pLista->SetColumnFormat(c++, x.formato);
  }
  // The open fiscal year.
  F(this, kDaData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 1, 1));
  F(this, kAData).SetEditDate(gUtil.SecondsFromYMD(gEsercizio, 12, 31));
  AbilitaStampe(false);
  return true;
}

// The fields are read here, on the dialog's thread, so that the worker doesn't have to touch a
// control. Rows, quadri and status are cleared together, so nothing of an earlier run can mix with
// the new one.
bool CSpesometro::PrimaDiElaborare() {
  m_Selezione.da = F(this, kDaData).GetEditDate();
  m_Selezione.a = F(this, kAData).GetEditDate();
  m_Selezione.limite = F(this, kLimite).GetEditValue();
  m_Selezione.escludiSoloVAT = IsDlgButtonChecked(kEscludi);
  m_Righe.clear();
  m_Quadri = {};
  m_nStato = 0;
  m_pLista->DeleteAllItems();
  return true;
}

// The worker gets its own copy of the selection and doesn't write to members directly: whatever
// changes the dialog is wrapped in a function and passed to Consegna.
void CSpesometro::Avvia() {
  const orv::vat::Selezione sel = m_Selezione;
  AvviaLavoro([this, sel](std::atomic<int>& running) {
    int stato = 0;
    // The row is captured by value because the reference given by the scan need not be valid when
    // the queued function runs.
    const bool completa = orv::vat::Scansione(
        sel, running, [this](const RigaSpesometro& r) { Consegna([this, r] { AggiungiRiga(r); }); }, &stato);
    // The status follows the rows through the same queue, so m_nStato is written and read on one
    // thread. FineElaborazione relies on it.
    Consegna([this, stato] { m_nStato = stato; });
    return completa;
  });
}

void CSpesometro::AggiungiRiga(const RigaSpesometro& r) {
  m_Righe.push_back(r);
  // The first column joins date and document number at fixed widths: 10 characters, a blank, then
  // 15.
  const int row = m_pLista->InsertItem(
      m_pLista->GetItemCount(),
      win::Format("%-10.10s %-15.15s", gUtil.Format10D(r.dataDocumento).c_str(), r.numero.c_str()));
  // Stores the index of the row in m_Righe; it is size() - 1 because the row has just been
  // appended.
  m_pLista->SetItemData(row, static_cast<intptr_t>(m_Righe.size() - 1));
  m_pLista->SetItemText(row, 1, win::Format("%ld", static_cast<long>(r.conto)));
  m_pLista->SetItemText(row, 2, r.codice);
  m_pLista->SetItemText(row, 3, r.codiceFiscale);
  m_pLista->SetItemText(row, 4, r.partitaIVA);
  m_pLista->SetItemText(row, 5, r.nome);
  m_pLista->SetItemText(row, 6, spesometro::Importo(r.imponibile));
  m_pLista->SetItemText(row, 7, spesometro::Importo(r.iva));
  m_pLista->SetItemText(row, 8, spesometro::Importo(r.totale));
  const spesometro::ColoriRiga colori = spesometro::Colori(r);
  if (colori.predefiniti) return;
  for (int c = 0; c < m_pLista->columnCount(); ++c)
    if (QTableWidgetItem* it = m_pLista->item(row, c)) {
      it->setForeground(colori.testo);
      it->setBackground(colori.sfondo);
    }
}

// A read error is shown here, on the dialog's thread, and not from the worker. The quadri are
// built after a stopped run too, but Esportabile keeps them from being written.
void CSpesometro::FineElaborazione(bool) {
  if (m_nStato != 0) gBtFile.BtError(B_GET_GREATER, m_nStato, "MCO - GioCo (2)");
  m_Quadri = orv::vat::CostruisciQuadri(m_Righe);
}

void CSpesometro::OnContribuente() {
  if (InElaborazione()) return;
  CDatiContribuenteAllegati dlg(this);
  dlg.DoModal();
}

// True means refused: the message with the rows concerned has already been shown and the caller
// just has to stop.
bool CSpesometro::RifiutaSenzaAnagrafica() const {
  const std::vector<std::string> righe = orv::vat::RigheSenzaAnagrafica(m_Righe);
  if (righe.empty()) return false;
  spesometro::MostraRifiuto("Estrazione non eseguita: queste righe non hanno l'anagrafica del nominativo:", righe);
  return true;
}

// The first three conditions fail silently; the check of the names comes last because it may open
// a message.
bool CSpesometro::Esportabile() const {
  if (InElaborazione() || !Completa() || m_Righe.empty()) return false;
  return !RifiutaSenzaAnagrafica();
}

void CSpesometro::OnEstrazione() {
  // Checked before a path is asked for, so the user doesn't choose a file that can't be written.
  // The exports check again because they are public and can be called without this function.
  if (!Esportabile()) return;
  std::string path;
  if (!ChooseExportFile(this, "File CSV (*.CSV)|*.csv|File XML per Excel (*.xml)|*.xml|File telematico|*.DAT||", "",
                        "Spesometro", &path))
    return;
  // The file type goes by the extension; a name without one is a CSV.
  auto termina = [&](const char* ext) {
    // Compares the last four characters without regard to case, so .XML is accepted. The length
    // test keeps the pointer from starting before the string: "a.x" has three characters and
    // doesn't match.
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ext) == 0;
  };
  // Kept before the export starts, so the path is remembered even if writing fails.
  m_strFile = path;
  if (termina(".xml"))
    EsportaExcel(path);
  else if (termina(".dat"))
    EsportaTelematico(path);
  else
    EsportaCSV(path);
}

// Writes one file for each quadro that has records. The index q stands for fe, fr and fa in that
// order, and the names from FileQuadri and the writer must follow the same order.
int CSpesometro::EsportaCSV(const std::string& path) {
  if (!Esportabile()) return 0;
  const std::vector<std::string> nomi = orv::vat::FileQuadri(path);
  const size_t quante[] = {m_Quadri.fe.size(), m_Quadri.fr.size(), m_Quadri.fa.size()};
  bool scritto = false;
  for (int q = 0; q < 3; ++q) {
    if (quante[q] == 0) continue;
    CExportSink sink;
    // The steps stop at the first failure. A quadro committed in an earlier round is not undone:
    // if the second fails, the first file stays and the result is still 0.
    if (!sink.Open(nomi[static_cast<size_t>(q)]) || !orv::vat::ScriviQuadro(sink, q, m_Quadri) || !sink.Commit()) {
      MostraAvviso(sink.AvvisoErrore());
      return 0;
    }
    scritto = true;
  }
  // Rows in the list don't guarantee records: when all three quadri are empty no file is written,
  // the message says so and the result is 0.
  win::AfxMessageBox(
      scritto ? "Operazione terminata." : "Operazione terminata.\r\nNessun record estratto.\r\nControllare!",
      win::MB_OK | win::MB_ICONINFORMATION);
  return scritto ? 1 : 0;
}

// After the first error st stays nonzero and skips the remaining writing calls; Close still runs.
int CSpesometro::EsportaExcel(const std::string& path) {
  if (!Esportabile()) return 0;
  CSpreadsheetXml x;
  int st = x.Open(path);
  if (st == 0) st = x.BeginStyles();
  // The cells below refer to these styles by the names Data and Tot, so both must be added before
  // the styles section ends.
  const tag_SpreadsheetStyleDef data = {"Data", nullptr, nullptr, 0, nullptr, nullptr, "Short Date", 0};
  const tag_SpreadsheetStyleDef tot = {
      "Tot", nullptr, nullptr, 0, nullptr, nullptr, "_-* #,##0.00_-;\\-* #,##0.00_-;_-* \"-\"??_-;_-@_-", 0};
  if (st == 0) st = x.AddStyle(&data);
  if (st == 0) st = x.AddStyle(&tot);
  if (st == 0) st = x.EndStyles();
  if (st == 0) st = x.BeginWorksheet(nullptr);
  if (st == 0) st = x.BeginTable();
  for (double w : {50, 50, 120, 240, 200, 80, 80, 80, 80, 80, 80})
    if (st == 0) st = x.AddColumn(w);
  if (st == 0) st = x.BeginRow();
  // These headings must keep the order in which the loop below writes the cells of a row.
  for (const char* t : {"Tipo", "Cl./Fo.", "P.IVA/C.Fis.", "Nominativo", "Comune", "Data Doc.", "N.Doc.", "Imponibile",
                        "Importo IVA", "Totale"})
    if (st == 0) st = x.AddCellString(t);
  if (st == 0) st = x.EndRow();
  for (const RigaSpesometro& r : m_Righe) {
    // A row without a VAT number is identified by its fiscal code, and its document number is left
    // blank.
    const bool privato = orv::vat::Vuoto(r.partitaIVA);
    if (st == 0) st = x.BeginRow();
    if (st == 0) st = x.AddCellString(privato ? "C.FIS." : "P.IVA");
    // A type other than 2 or 3 is written as dots instead of being taken for one of the two.
    if (st == 0) st = x.AddCellString(r.tipo == 2 ? "Cliente" : r.tipo == 3 ? "Fornitore" : "...");
    const std::string id =
        privato ? win::Format("%-16.16s", r.codiceFiscale.c_str()) : win::Format("%-11.11s", r.partitaIVA.c_str());
    if (st == 0) st = x.AddCellString(id.c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-40.40s", r.nome.c_str()).c_str());
    if (st == 0) st = x.AddCellString(win::Format("%-40.40s", r.citta.c_str()).c_str());
    if (st == 0) st = x.AddCellProgramDate(r.dataDocumento, "Data");
    // The formatted text is a temporary, but it lives until the end of the statement, so the
    // pointer is still valid inside the call.
    if (st == 0) st = x.AddCellString(privato ? "" : win::Format("%-15.15s", r.numero.c_str()).c_str());
    for (double v : {r.imponibile, r.iva, r.totale})
      if (st == 0) st = x.AddCellNumber(v, "Tot");
    if (st == 0) st = x.EndRow();
  }
  if (st == 0) st = x.EndTable();
  if (st == 0) st = x.EndWorksheet();
  const int chiusura = x.Close();
  if (st != 0 || chiusura != 0) {
    MostraAvviso(x.AvvisoErrore());
    return 0;
  }
  return 1;
}

// The contributor's record and the rows are checked before the file is opened, so a refusal at
// this stage leaves the chosen path untouched.
int CSpesometro::EsportaTelematico(const std::string& path) {
  if (!Esportabile()) return 0;
  tag_TabDCIA dcia;
  if (!gCommonRecord.GetRecordDatiContribuente(&dcia)) return 0;
  const std::vector<std::string> problemi = orv::vat::ControllaTelematico(dcia, m_Righe);
  if (!problemi.empty()) {
    spesometro::MostraRifiuto("Il file telematico non è stato scritto. Controllare:"_cp, problemi);
    return 0;
  }
  CExportSink sink;
  if (!sink.Open(path)) {
    MostraAvviso(sink.AvvisoErrore());
    return 0;
  }
  DestinoAvvisi avvisi;
  // Failure has two sources: the sink could not write, or the content was refused. Failed() tells
  // them apart and decides whose notices are shown.
  if (!orv::vat::ScriviTelematico(sink, dcia, gEsercizio, m_Righe, avvisi) || !sink.Commit()) {
    std::vector<Avviso> rifiuti = avvisi.PrendiAvvisi();
    if (sink.Failed())
      MostraAvviso(sink.AvvisoErrore());
    else
      MostraAvvisi(rifiuti);
    // Comes after the messages, so the sink's error is read before the output is dropped.
    sink.Abandon();
    return 0;
  }
  // Only the message needs the path in code page 1252; the sink was opened with the path as
  // chosen.
  win::AfxMessageBox(win::Format("File estratto: %s", win::Utf8ToCp1252(path).c_str()),
                     win::MB_OK | win::MB_ICONINFORMATION);
  return 1;
}
