// CReportFrame: the base of the report dialogs (a print dialog). It runs
// "&Elabora": the button reads "Interrompi" while the scan lasts and a
// second click only clears the running flag, which the scan tests after
// every record; the selection items are read-only meanwhile; the print and
// export buttons are disabled at each start and enabled only after a
// complete run with rows; "Esci" (or closing) stops the scan, waits for it
// and then closes.
//
// A dialog declares its items and starts its scan, a widget-free function
// of app/rules taking the running flag (it may clear it at its end), in
// Avvia; the scan answers true when it reached its natural end:
//
//   SetElabora(kElabora);                       // "&Elabora" / "Interrompi"
//   SetSelezione({kDaData, kAData, kCerca});
//   SetStampe({ID_FILE_PRINT_DIRECT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, kEstrazione});
//
//   bool PrimaDiElaborare() override { m_Righe.clear(); m_pLista->DeleteAllItems(); return true; }
//   void Avvia() override {
//     const Selezione sel = LeggiSelezione();    // read the fields here, never on the worker
//     AvviaLavoro([this, sel](std::atomic<int>& running) {
//       return Scansione(sel, running, [this](const Riga& r) { Consegna([this, r] { Aggiungi(r); }); });
//     });
//     // or, on the dialog's thread:  EseguiQui([&](std::atomic<int>& running) {
//     //   return Scansione(sel, running, [](const Riga&) { PumpMessages(); }); });
//   }
//   bool HaRighe() const override { return !m_Righe.empty(); }
//   void FineElaborazione(bool completa) override { ... totals ... }
//
// The worker touches no widget: rows reach the dialog only through
// Consegna, a queue under a mutex that the dialog's thread empties, in
// order, on a short timer while the worker runs and once more after joining
// it; the end of the run comes last through the same queue, so everything
// the worker wrote is seen by the dialog's thread. While a worker runs
// the dialog's thread uses no data-file descriptor and begins no
// transaction: handlers that would, test InElaborazione() first.
//
// A scan that throws (on the worker or here) ends the run as stopped; its
// exception is raised again on the dialog's thread, from the handler that
// ran the end of the run, so the application logs it and says it as for
// any event handler.
//
// RigaBottoni lays out the row of buttons of any print dialog from a table,
// RigaTotali its row of totals.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "ZEFPrnPreViewDlg.h"

class QBoxLayout;
class QThread;
class QTimer;

// A button of a report dialog's row of buttons: item id, caption and
// tooltip (UTF-8; the tooltip may be null), auto-default or not. An entry
// without a caption is the row's stretch (kSpazioRiga).
struct BottoneRiga {
  int id = 0;
  const char* testo = nullptr;
  const char* tip = nullptr;
  bool autoDefault = false;
};
inline constexpr BottoneRiga kSpazioRiga{};

// Adds the buttons of the table, in order, to riga as items of dlg (and the
// stretch where the table puts it); a row with OK or Esci is the window's
// row of buttons (CDialog::SetButtonsPart). Answers riga.
//   outer->addLayout(RigaBottoni(this, new QHBoxLayout(), {{kElabora, "&Elabora", "Elabora"},
//       {ID_FILE_PRINT, "&Stampa", "Stampa"}, kSpazioRiga, {win::IDCANCEL, "Esci", "Annulla l'operazione"}}));
QBoxLayout* RigaBottoni(win::CDialog* dlg, QBoxLayout* riga, std::initializer_list<BottoneRiga> bottoni);

// A total of a report dialog's row of totals: its label (UTF-8; an
// etichetta id makes the label that item, its text set later) and its
// read-only field as item id; segno: a negative amount shows its sign.
struct TotaleRiga {
  int id = 0;
  const char* testo = nullptr;
  int etichetta = 0;
  bool segno = false;
  const char* tipo = "Real 2";
  int larghezza = 17;
};
// Adds each total's label and field, in order, to riga (fields formatted
// or not as CZEFInput::CreateTyped), the window's row of totals
// (CDialog::SetTotalsPart); answers riga.
//   RigaTotali(this, tot, {{kDare, "Dare"}, {kAvere, "Avere"}, {.id = kSaldo, .testo = "Saldo", .segno = true}});
QBoxLayout* RigaTotali(win::CDialog* dlg, QBoxLayout* riga, std::initializer_list<TotaleRiga> totali,
                       bool formattati = true);

class CReportFrame : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  using Scansione = std::function<bool(std::atomic<int>& running)>;

  CReportFrame(int templateId, QWidget* parent = nullptr);
  CReportFrame(const char* templateName, QWidget* parent = nullptr);
  ~CReportFrame() override;

  // The start button and its two captions.
  void SetElabora(int id, const char* caption = "&Elabora", const char* stopCaption = "Interrompi");
  // Items made read-only while a scan runs (input fields: not editable;
  // other items: disabled).
  void SetSelezione(std::vector<int> ids);
  // Print and export buttons: enabled only after a complete run with rows.
  void SetStampe(std::vector<int> ids);
  // Without a readable layout no run starts and the print buttons stay
  // disabled; a readable one lets the next run enable them.
  void SetStampabile(bool ok) override;

  // The start button: starts a run, or asks the running one to stop.
  void OnElabora();
  // Stops a running scan and waits for it; the rows it handed over are
  // applied, and the end of the run is processed.
  void FermaElaborazione();
  // Waits for a worker to end by itself (tests, and before a dialog acts on
  // every row).
  void AttendiFine();
  bool InElaborazione() const { return m_nInCorso.load() == 1 || m_pThread != nullptr || m_bQui; }
  // True after a run that reached its natural end (until the next start).
  bool Completa() const { return m_bCompleta; }
  void done(int result) override;

 protected:
  // Before a run: checks the selection and clears the previous results;
  // false starts nothing.
  virtual bool PrimaDiElaborare() { return true; }
  // Starts the scan with AvviaLavoro or EseguiQui.
  virtual void Avvia() = 0;
  // On the dialog's thread when the run ended (before the buttons are set).
  virtual void FineElaborazione(bool /*completa*/) {}
  // Rows to print or export.
  virtual bool HaRighe() const = 0;

  // The scan on a worker thread, at the lowest priority unless normal.
  void AvviaLavoro(Scansione scan, bool normalPriority = false);
  // The scan on the dialog's thread (it pumps messages itself).
  void EseguiQui(const Scansione& scan);
  // In FineElaborazione, whichever thread ran the scan: one of its commits
  // had an outcome not known. The engine has said so: the run then adds
  // nothing of its own about what was or was not stored (no count).
  bool CommitIncerto() const { return m_bIncerto; }
  // From the worker: f runs on the dialog's thread, in order.
  void Consegna(std::function<void()> f);
  // On the dialog's thread: runs what the worker handed over so far.
  void SvuotaCoda();
  // Enables or disables the declared print and export buttons.
  void AbilitaStampe(bool on);
  // Print setup of a report of the given pages (at least one), printed
  // directly or previewed as the print mode says.
  int PreparaPagine(CPrintInfo* pInfo, int pagine);

 private:
  void Termina(bool completa);
  void BloccaSelezione(bool lock);

  int m_nElabora = 0;
  std::string m_strElabora = "&Elabora";
  std::string m_strInterrompi = "Interrompi";
  std::vector<int> m_Selezione;
  std::vector<int> m_Stampe;
  std::atomic<int> m_nInCorso{0};
  QThread* m_pThread = nullptr;
  QTimer* m_pTimer = nullptr;  // empties the queue while a worker runs
  std::mutex m_Mutex;
  std::deque<std::function<void()>> m_Coda;  // handed over by the worker
  bool m_bQui = false;                       // a scan on this thread is on the stack
  bool m_bCompleta = false;
  bool m_bIncerto = false;  // the last run had a commit of unknown outcome
  int m_nChiusura = -1;     // a close asked while a scan on this thread ran
};
