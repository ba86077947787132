// The year-end dialogs of the accounting movements, on the report frame:
// "Cancella un gruppo di movimenti contabili", "Chiusura contabile" and
// "Apertura contabile". Each runs its rule on the dialog's thread in one
// transaction (fields locked, "&Elabora" captioned "&Interrompi"); a close
// asked meanwhile waits for the transaction to end. The closing and the
// opening keep "&Elabora" disabled while a field is missing or wrong and
// name it beside the button; they refuse a second closing or opening of
// the year and end with a message that says what was stored.
#pragma once

#include <cstdint>
#include <string>

#include "ChiusureContabili.h"
#include "RecordsContabilita.h"
#include "ReportFrame.h"

class QLabel;
class QProgressBar;

class CCancellaGruppoMovCon : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDalNumero = 2036, kAlNumero = 2037, kDalRegistrazione = 2032, kAlRegistrazione = 2033,
                       kDalDocumento = 2034, kAlDocumento = 2035, kCausale = 1804, kDesCausale = 1806,
                       kCercaCausale = 1836, kBarra = 1794, kElabora = 2086;

  explicit CCancellaGruppoMovCon(QWidget* parent = nullptr);
  ~CCancellaGruppoMovCon() override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  int Cancellati() const { return m_nCancellati; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  void CausaleLasciata();

  tag_CCO m_Causale;
  orv::accounting::SelGruppoMovCon m_Sel;
  int m_nStatus = 0;
  int m_nCancellati = 0;
  QProgressBar* m_pBarra = nullptr;
};

// The closing and the opening share their fields; the opening has no
// income-statement contra-account.
class CDlgChiusuraApertura : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kNumeroP = 1960, kCodiceP = 1971, kDesP = 1972, kCercaP = 1973, kNumeroE = 1288, kCodiceE = 1099,
                       kDesE = 1209, kCercaE = 1218, kCausale = 1804, kDesCausale = 1806, kCercaCausale = 1974,
                       kDataRegistrazione = 1363, kDataDocumento = 1376, kElabora = 2086, kConto = 1978, kAvviso = 1979;

  CDlgChiusuraApertura(int templateId, bool apertura, QWidget* parent);
  ~CDlgChiusuraApertura() override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Reads the fields and checks them: "&Elabora" is enabled only when
  // nothing is missing, and the label beside it says what is (UTF-8).
  bool Verifica();
  std::string Avviso() const;
  const orv::accounting::EsitoChiusura& Esito() const { return m_Esito; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  void LeggiCampi();
  void CausaleLasciata();
  void DataRegistrazioneLasciata();
  void DataDocumentoLasciata();
  void CheckCausale();

  bool m_bApertura;
  orv::accounting::ParametriChiusura m_Par;
  orv::accounting::EsitoChiusura m_Esito;
  QLabel* m_pConto = nullptr;
  QLabel* m_pAvviso = nullptr;
};

class CChiusuraContabile : public CDlgChiusuraApertura {
  Q_OBJECT
 public:
  explicit CChiusuraContabile(QWidget* parent = nullptr) : CDlgChiusuraApertura(332, false, parent) {}
};

class CAperturaContabile : public CDlgChiusuraApertura {
  Q_OBJECT
 public:
  explicit CAperturaContabile(QWidget* parent = nullptr) : CDlgChiusuraApertura(334, true, parent) {}
};
