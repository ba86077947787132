// CAggiornaPagamentiInContabilita: posting of the invoice payments of a
// date range to accounting, each as a movement between the receiving
// sub-account and the customer (a returned bank receipt charges the
// customer again); the registration date is the dialog's, or each
// payment's own.
#pragma once

#include "Contabilizzazioni.h"
#include "FrameContabilizzazione.h"
#include "TotaliPDC.h"

class CAggiornaPagamentiInContabilita : public CFrameContabilizzazione, private IAvanzamentoTotali {
  Q_OBJECT

 public:
  static constexpr int kDaData = 1481, kAData = 1486, kDataRegistrazione = 1363, kUsaDataPagamento = 2082;

  explicit CAggiornaPagamentiInContabilita(QWidget* parent = nullptr);
  bool OnInitDialog() override;

 protected:
  std::vector<std::string> Controlli() override;
  std::string Esegui(bool* riuscita) override;

 private:
  void Inizio(long totale) override { CFrameContabilizzazione::Inizio(totale); }
  void Record(long letti, const std::string& testo) override { CFrameContabilizzazione::Record(letti, testo); }
  bool Continua() override { return CFrameContabilizzazione::Continua(); }
  orv::accounting::IntervalloPagamenti Intervallo() const;

  orv::accounting::ContestoPagamenti m_Contesto;
  std::vector<std::string> m_Mancanze;
};
