// The invoice extraction dialog and its CSV file.
#include "EstrazioneFatture.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "CampiGriglia.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "ExportSink.h"
#include "FileChoosers.h"
#include "Format.h"
#include "MessageBox.h"
#include "MostraAvvisi.h"
#include "RegistroIva.h"
#include "ReportList.h"
#include "RigheRegistroIVA.h"
#include "WinTypes.h"
#include "ZEFInputCtrl.h"

using orv::ui::F;

// Lays out the selection fields, the list and the buttons, then hands their ids to the report
// frame. From there the frame drives a run through PrimaDiElaborare, Avvia and FineElaborazione,
// while the export button comes straight to OnEstrazione.
CEstrazioneFatture::CEstrazioneFatture(QWidget* parent) : CReportFrame(639, parent) {
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  orv::ui::Campo(this, g, 0, 0, kDaMese, "Da mese", "Integer", 2);
  orv::ui::Campo(this, g, 0, 2, kAMese, "A mese", "Integer", 2);
  orv::ui::Campo(this, g, 0, 4, kLimite, "Importo limite", "Real 2", 15);
  m_pLista = orv::ui::ListaReport(this, kLista, 900, 300);
  outer->addWidget(m_pLista, 1);
  outer->addLayout(RigaBottoni(this, new QHBoxLayout(),
                               {{kElabora, "&Elabora", "Elabora"},
                                {kEstrazione, "Estrazione", "Estrazione su file"},
                                kSpazioRiga,
                                {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
  SetDefID(0);
  SetElabora(kElabora, "&Elabora", "&Interrompi");
  SetSelezione({kDaMese, kAMese, kLimite});
  SetStampe({kEstrazione});
  OnCommandId(kEstrazione, [this] { OnEstrazione(); });
}

// The run is stopped here because m_Esito is destroyed before the base destructor starts, and a
// scan still under way would write to it.
CEstrazioneFatture::~CEstrazioneFatture() { FermaElaborazione(); }

// m_nTipo is read here for the title, so it must be set before the dialog opens. The period starts
// as months 1 to 12, the whole year.
bool CEstrazioneFatture::OnInitDialog() {
  CReportFrame::OnInitDialog();
  setWindowTitle(m_nTipo == orv::vat::kEmesse ? QStringLiteral("Estrazione fatture emesse")
                                              : QStringLiteral("Estrazione fatture ricevute"));
  orv::vat::Colonne(m_pLista);
  // A failed read leaves a cleared table, so the rows are still listed without stale exemption
  // names.
  if (!gCommonRecord.GetRecordEsenzioni(&m_Esenzioni)) m_Esenzioni.Clear();
  F(this, kDaMese).SetEditValueLong(1);
  F(this, kAMese).SetEditValueLong(12);
  AbilitaStampe(false);
  return true;
}

// Copies the fields into members, so ScriviCSV later checks the period and limit of the run even
// if the fields have been edited since. Emptying the list and m_Esito keeps rows of an earlier run
// from mixing with the new ones.
bool CEstrazioneFatture::PrimaDiElaborare() {
  m_nDa = static_cast<int>(F(this, kDaMese).GetEditValue());
  m_nA = static_cast<int>(F(this, kAMese).GetEditValue());
  m_dLimite = F(this, kLimite).GetEditValue();
  m_pLista->DeleteAllItems();
  m_Esito = {};
  return true;
}

void CEstrazioneFatture::Avvia() {
  EseguiQui([&](std::atomic<int>& running) {
    m_Esito = orv::vat::EstraiFatture(m_nTipo, m_nDa, m_nA, m_dLimite, [&](const tag_MovCon&) {
      // Messages are pumped before the flag is read, so a click on the stop button takes effect at
      // this same row.
      PumpMessages();
      return running.load() == 1;
    });
    return m_Esito.completa;
  });
}

// Rows found before a stop are listed too; only the warning about the VAT groups needs a complete
// run. The split payment mark is passed for sales alone.
void CEstrazioneFatture::FineElaborazione(bool completa) {
  const int tipo = m_nTipo == orv::vat::kEmesse ? REGIVA_VENDITE : REGIVA_ACQUISTI;
  for (const tag_RegIVA& reg : m_Esito.righe) {
    const tag_MovCon r = reg.Riga();
    orv::vat::AggiungiRiga(m_pLista, reg, r.AliquotaIVA(), tipo == REGIVA_VENDITE && r.SplitPayment() != 0,
                           m_Esenzioni);
  }
  if (completa) AvvisaTroppiGruppi();
}

// Returns true when at least one invoice has too many groups. FineElaborazione uses it just to
// warn, OnEstrazione to refuse the export before asking for a path.
bool CEstrazioneFatture::AvvisaTroppiGruppi() const {
  const std::vector<std::string> fatture = orv::vat::FattureTroppiGruppi(m_Esito.fatture);
  if (fatture.empty()) return false;
  std::string testo = "Queste fatture hanno più di dieci gruppi IVA (aliquota e natura) e non possono essere "
                      "estratte:\n"_cp;
  for (const std::string& f : fatture) testo += f + "\n";
  testo += "Il file non verrà scritto. Controllare!"_cp;
  win::AfxMessageBox(testo, win::MB_OK | win::MB_ICONEXCLAMATION);
  return true;
}

void CEstrazioneFatture::OnEstrazione() {
  if (InElaborazione() || !Completa() || m_Esito.fatture.empty()) return;
  if (AvvisaTroppiGruppi()) return;
  const std::string nome = win::Format("Estrazione_Fatture_%s", m_nTipo == orv::vat::kEmesse ? "Emesse" : "Ricevute");
  std::string path;
  if (!ChooseExportFile(this, "File CSV (*.CSV)|*.csv||", "", nome, &path)) return;
  ScriviCSV(orv::vat::NomeFileCsv(path));
}

int CEstrazioneFatture::ScriviCSV(const std::string& path) {
  // Set before the checks, so it holds the path last tried even when the method returns 0.
  m_strFile = path;
  // The file is the invoices shown, only while the register as stored
  // gives them.
  if (!orv::vat::EstrazioneInvariata(m_Esito, m_nTipo, m_nDa, m_nA, m_dLimite)) {
    win::AfxMessageBox(orv::vat::kDatiCambiati, win::MB_OK | win::MB_ICONEXCLAMATION);
    return 0;
  }
  CExportSink sink;
  if (!sink.Open(path)) {
    MostraAvviso(sink.AvvisoErrore());
    return 0;
  }
  // Commit is reached only after the rows are written; if either step fails the output is
  // abandoned and 0 returned.
  if (!orv::vat::ScriviCsvFatture(sink, m_nTipo, m_Esito.fatture) || !sink.Commit()) {
    if (sink.Failed()) MostraAvviso(sink.AvvisoErrore());
    sink.Abandon();
    return 0;
  }
  // OnEstrazione returns early when there are no invoices, so the text for an empty result serves
  // direct callers of this public method.
  win::AfxMessageBox(m_Esito.fatture.empty() ? "Operazione terminata.\r\nNessun record estratto.\r\nControllare!"
                                             : "Operazione terminata.",
                     win::MB_OK | win::MB_ICONINFORMATION);
  return 1;
}
