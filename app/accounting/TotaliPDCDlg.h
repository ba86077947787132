// The two dialogs over the account totals, sharing the progress dialog:
// CAzzeraTotaliPDC clears the totals of every names record (also run by
// the creation of a new fiscal year), CRiaggiornaImportiPDC rebuilds them
// from the movement rows. "Procedi" starts, "Interrompi" stops after the
// record in hand; WM_DIALOG_ACTION runs at once and closes with IDOK.
#pragma once

#include "Dialog.h"
#include "ListMessages.h"
#include "TotaliPDC.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgTotaliPDC : public win::CDialog, protected IAvanzamentoTotali {
  Q_OBJECT

 public:
  explicit CDlgTotaliPDC(QWidget* parent);

  QLabel* Messaggio() const { return messaggio_; }
  QProgressBar* Barra() const { return barra_; }
  QLabel* Letti() const { return letti_; }
  QLabel* RecordCorrente() const { return record_; }
  QPushButton* Procedi() const { return procedi_; }
  bool InCorso() const { return m_bRunning != 0; }

 protected:
  // The elaboration of the dialog, between the running flag set and cleared.
  virtual void Elabora() = 0;

  void Inizio(long totale) override;
  void Record(long letti, const std::string& testo) override;
  bool Continua() override;

  int m_bRunning = 0;

 private:
  void OnProcedi();
  QLabel* messaggio_;
  QProgressBar* barra_;
  QLabel* letti_;
  QLabel* record_;
  QPushButton* procedi_;
};

class CAzzeraTotaliPDC : public CDlgTotaliPDC {
  Q_OBJECT

 public:
  explicit CAzzeraTotaliPDC(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_bNuovoEsercizio = 0;

 protected:
  void Elabora() override;
};

class CRiaggiornaImportiPDC : public CDlgTotaliPDC {
  Q_OBJECT

 public:
  explicit CRiaggiornaImportiPDC(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int m_bAutoStart = 0;

 protected:
  void Elabora() override;
};
