// CProgressiviIVA, "Progressivi IVA": the VAT progressives of the three
// registers, read once when the dialog opens, one list per month and one
// of the year's totals, each with a line per rate or exemption; "&Stampa"
// writes them as the XML report "ProgressiviIVA" shown through its
// stylesheet. Nothing is written to the data files.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ZEFPrnPreViewDlg.h"

class CReportList;
class QTabWidget;

// One line of a month list (month 0 = the year's totals): the label and
// the ten amount texts as shown.
struct RigaProgressivi {
  std::string descrizione;
  std::array<std::string, 10> importi;
};

class CProgressiviIVA : public win::CDialog {
  Q_OBJECT
 public:
  static constexpr int kTab = 1619, kStampa = 1335, kSoloTotali = 1726;

  explicit CProgressiviIVA(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnStampa();
  // Writes the report; true when created and saved.
  bool ScriviXml();
  static std::string PercorsoXml();

  // Lines of register tipo (0..2) and month (0 totals, 1..12).
  const std::vector<RigaProgressivi>& Righe(int tipo, int mese) const { return m_Righe[tipo][mese]; }
  CReportList* Lista(int tipo, int mese) const { return m_Liste[tipo][mese]; }

 private:
  void Leggi();

  std::array<std::array<std::vector<RigaProgressivi>, 13>, 3> m_Righe;
  std::array<std::array<CReportList*, 13>, 3> m_Liste{};
  QTabWidget* m_pTab = nullptr;
};
