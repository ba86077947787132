// CFrameContabilizzazione: the frame of the automatic posting runs. It
// keeps "&Procedi" disabled while a check before the start fails and shows
// what is missing; a run asks for confirmation, locks the selection and
// both buttons, reports its progress on the dialog's thread (messages are
// pumped after every record) and may not be closed while its transaction
// is open; at the end it shows the run's closing message.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Dialog.h"

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

class CFrameContabilizzazione : public win::CDialog {
  Q_OBJECT

 public:
  static constexpr int kProcedi = 2086;
  static constexpr int kAvanzamento = 1323;
  static constexpr int kMancanze = 1324;

  explicit CFrameContabilizzazione(QWidget* parent = nullptr);

  // The grid the dialog puts its selection fields in.
  QGridLayout* Selezione() const { return selezione_; }
  QPushButton* Procedi() const { return procedi_; }
  QPushButton* Esci() const { return esci_; }
  QLabel* Mancanze() const { return mancanze_; }
  QLabel* Avanzamento() const { return avanzamento_; }
  bool InCorso() const { return inCorso_; }

  // Shows what keeps the run from starting (cp1252 texts) and enables
  // "&Procedi" only when nothing does and the dialog has work to offer.
  void MostraMancanze(const std::vector<std::string>& mancanze, bool daFare = true);
  // Input fields locked during a run.
  void SetCampiSelezione(std::vector<int> ids) { campi_ = std::move(ids); }

  // One record of the run: the progress text; a pass over `totale` records
  // moves the bar (0: an undetermined count).
  void Inizio(long totale);
  void Record(long letti, const std::string& testo);
  // Pumps messages; whether the run goes on.
  bool Continua();

  void done(int result) override;

 protected:
  // The checks before a start, run again before each start: the texts of
  // what is missing (cp1252).
  virtual std::vector<std::string> Controlli() = 0;
  // The run itself; answers the closing message (cp1252; empty for none)
  // and whether it stored anything.
  virtual std::string Esegui(bool* riuscita) = 0;
  // After a run (both buttons enabled again).
  virtual void DopoEsecuzione() {}

 private:
  void OnProcedi();
  void Blocca(bool on);

  QGridLayout* selezione_;
  QLabel* mancanze_;
  QLabel* avanzamento_;
  QProgressBar* barra_;
  QPushButton* procedi_;
  QPushButton* esci_;
  std::vector<int> campi_;
  bool inCorso_ = false;
  bool fermato_ = false;
};
