// CElencoMovimentiDiMagazzino: the list of the stock movements that match
// a set of filters (movement numbers, registration dates, causal, shift
// leader, counterpart, article and its customer), the quantity total per
// warehouse causal, and its print: 80 rows a page and a summary page of
// the causal totals.
#pragma once

#include <map>
#include <vector>

#include "ElencoMovimentiMagazzino.h"
#include "RecordsMagazzino.h"
#include "ReportFrame.h"
#include "ZEFInput.h"

class CReportList;
class QComboBox;

class CElencoMovimentiDiMagazzino : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;

  explicit CElencoMovimentiDiMagazzino(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  CReportList* List() const { return m_pList; }
  QComboBox* ComboClienti() const { return m_pCliente; }
  const std::vector<tag_MMA>& Movimenti() const { return m_Esito.movimenti; }
  const std::vector<tag_TabCMA>& Causali() const { return m_Esito.causali; }
  double Totale() const { return m_Esito.totale; }
  // Records read in the last run (the article filter jumps over others).
  long Letti() const { return m_Esito.letti; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Esito.movimenti.empty(); }

 private:
  CZEFInput* F(int id);
  void MostraRiga(const RigaElencoMovimenti& r);
  void LasciaArticolo();
  void LasciaCausale();
  void Cerca(int which, int perCodice);

  EsitoElencoMovimenti m_Esito;
  RecArt_T m_Articolo;
  std::map<int, CZEFInput> m_Campi;
  CReportList* m_pList = nullptr;
  QComboBox* m_pCliente = nullptr;

 private:
  static constexpr int kDalMov = 1880, kAlMov = 1891, kDaData = 1481, kAData = 1486, kCausale = 1064,
                       kDesCausale = 1640, kBtnCausale = 1575, kCapoturno = 1369, kNumCF = 1381, kCodCF = 1383,
                       kDesCF = 1385, kBtnCF = 1387, kNumArt = 1337, kCodArt = 1339, kDesArt = 1341, kBtnArt = 1713,
                       kCliente = 1320, kElabora = 2086, kTotale = 1628;
};
