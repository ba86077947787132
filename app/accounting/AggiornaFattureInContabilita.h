// CAggiornaFattureInContabilita: posting of the sales invoices of a range
// to accounting, or (forced flag, set by its menu entry) the rewrite of the
// bank-receipt movements of the posted invoices. The range proposed runs
// from the earliest to the latest unposted invoice; "Ricerca fatture"
// picks the last one.
#pragma once

#include "Contabilizzazioni.h"
#include "FrameContabilizzazione.h"
#include "TotaliPDC.h"

class CAggiornaFattureInContabilita : public CFrameContabilizzazione, private IAvanzamentoTotali {
  Q_OBJECT

 public:
  static constexpr int kDaSerie = 1761, kDaNumero = 1757, kDaData = 1481;
  static constexpr int kASerie = 1766, kANumero = 1759, kAData = 1486;
  static constexpr int kCerca = 1897;

  explicit CAggiornaFattureInContabilita(QWidget* parent = nullptr);
  bool OnInitDialog() override;

  int m_bForzato = 0;

 protected:
  std::vector<std::string> Controlli() override;
  std::string Esegui(bool* riuscita) override;
  void DopoEsecuzione() override;

 private:
  void Inizio(long totale) override { CFrameContabilizzazione::Inizio(totale); }
  void Record(long letti, const std::string& testo) override { CFrameContabilizzazione::Record(letti, testo); }
  bool Continua() override { return CFrameContabilizzazione::Continua(); }
  void CercaFatture();
  void ScegliUltima();
  orv::accounting::IntervalloFatture Intervallo() const;

  orv::accounting::ContestoFatture m_Contesto;
  std::vector<std::string> m_Mancanze;  // of the parameters, read at the opening
  std::string m_strASerie = "  ";
  bool m_bDaFare = false;
};
