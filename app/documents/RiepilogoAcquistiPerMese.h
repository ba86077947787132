// CRiepilogoAcquistiPerMese, the purchases per article and month of a
// period of supplier's delivery-note dates: the quantities of the purchase
// delivery-note lines summed per article and calendar month (returns count
// negative), shown in a list with a total row and written as an XML report
// that the report view shows and prints. A run can be interrupted; its
// report then says that it is partial.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "ReportFrame.h"
#include "RiepilogoAcquisti.h"

class CReportList;
class CWaitBar;

class CRiepilogoAcquistiPerMese : public CReportFrame {
  Q_OBJECT
 public:
  explicit CRiepilogoAcquistiPerMese(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnStampa();
  // The report of the run; false when it could not be saved.
  bool ScriviXml(bool parziale);
  static std::string PercorsoXml();

  std::vector<tag_FatRAPM> m_Righe;
  DestinoAvvisi m_Avvisi;  // what the reading had to say
  CReportList* m_pLista = nullptr;
  CWaitBar* m_pWaitBar = nullptr;

  static constexpr int kDaData = 1481, kAData = 1486, kLista = 1128, kWaitBar = 1945;
  static constexpr int kElabora = 2086, kStampa = 1994;
  static constexpr int32_t kRigaTotale = kRigaTotaleAcquisti;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }
};
