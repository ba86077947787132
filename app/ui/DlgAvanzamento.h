// CDlgAvanzamento: the progress dialog of the batch utilities (a message,
// a progress bar, "Record letti" with the count and the record in hand,
// "&Procedi" and "Esci"). "Procedi" runs the elaboration on the dialog's
// thread, captioned "Interrompi" meanwhile; a second press only clears the
// running flag, which the pass tests after every record (Continua pumps
// messages). WM_DIALOG_ACTION runs at once and closes with IDOK; a close
// asked while the pass runs stops it and closes when it has returned.
#pragma once

#include <functional>

#include "Avanzamento.h"
#include "Dialog.h"
#include "ListMessages.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgAvanzamento : public win::CDialog, protected IAvanzamento {
  Q_OBJECT

 public:
  explicit CDlgAvanzamento(QWidget* parent);

  QLabel* Messaggio() const { return messaggio_; }
  QProgressBar* Barra() const { return barra_; }
  QLabel* Letti() const { return letti_; }
  QLabel* RecordCorrente() const { return record_; }
  QPushButton* Procedi() const { return procedi_; }
  bool InCorso() const { return m_bRunning != 0; }
  void done(int result) override;

 protected:
  // The elaboration of the dialog, between the running flag set and cleared.
  virtual void Elabora() = 0;
  // Sets the running flag and the caption "Interrompi", runs the pass, then
  // clears the flag and restores the caption; the pass's status.
  int EseguiPasso(const std::function<int()>& passo);
  // After EseguiPasso: one of the pass's commits had an outcome not known.
  // The engine has said so: the dialog adds nothing of its own about what
  // was or was not stored (no count).
  bool CommitIncerto() const { return m_bIncerto; }

  void Inizio(long totale) override;
  void Record(long letti, const std::string& testo) override;
  bool Continua() override;

  int m_bRunning = 0;

 private:
  void OnProcedi();
  // Runs the elaboration; true when a close asked meanwhile was done.
  bool Esegui();
  QLabel* messaggio_;
  QProgressBar* barra_;
  QLabel* letti_;
  QLabel* record_;
  QPushButton* procedi_;
  bool m_bQui = false;  // an elaboration is on the stack
  bool m_bIncerto = false;
  int m_nChiusura = -1;  // a close asked meanwhile
};
