// CElencoMovimentiDiMagazzino: the list of the stock movements that match
// a set of filters (movement numbers, registration dates, causal, shift
// leader, counterpart, article and its customer), the quantity total per
// warehouse causal, and its print: 80 rows a page and a summary page of
// the causal totals.
#pragma once

#include <map>
#include <vector>

#include "RecordsMagazzino.h"
#include "ZEFInput.h"
#include "ZEFPrnPreViewDlg.h"

class CReportList;
class QComboBox;

// The total of one warehouse causal (52 bytes as the print keeps it).
struct tag_TabCMA {
  char Codice[12] = {};
  char Descrizione[32] = {};
  double Quantita = 0;
};

class CElencoMovimentiDiMagazzino : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;

  explicit CElencoMovimentiDiMagazzino(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  // "&Elabora": starts a run, or stops the one going.
  void OnElabora();
  void Elabora();

  CReportList* List() const { return m_pList; }
  QComboBox* ComboClienti() const { return m_pCliente; }
  const std::vector<tag_MMA>& Movimenti() const { return m_Movimenti; }
  const std::vector<tag_TabCMA>& Causali() const { return m_Causali; }
  double Totale() const { return m_dTotale; }
  // Records read in the last run (the article filter jumps over others).
  long Letti() const { return m_nLetti; }

 private:
  CZEFInput* F(int id);
  void Blocca(bool running);
  void LasciaArticolo();
  void LasciaCausale();
  void Cerca(int which, int perCodice);

  std::vector<tag_MMA> m_Movimenti;
  std::vector<tag_TabCMA> m_Causali;
  double m_dTotale = 0;
  long m_nLetti = 0;
  bool m_bRunning = false;
  RecArt_T m_Articolo;
  std::map<int, CZEFInput> m_Campi;
  CReportList* m_pList = nullptr;
  QComboBox* m_pCliente = nullptr;
};
