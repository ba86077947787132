// The warehouse statistics dialogs on the report frame: the rotation index
// ("Stampa Indice di Rotazione"), sales by category ("Vendite Per
// Categorie"), articles by causal ("Articoli per Causale", a spreadsheet)
// and the comparison with the previous year ("Confronto Articoli Esercizio
// Precedente"). The scans run on the dialog's thread and pump messages;
// nothing is written to the data files.
#pragma once

#include <string>
#include <vector>

#include "Avvisi.h"
#include "CommonMagazzino.h"
#include "ReportFrame.h"
#include "StatisticheMagazzino.h"

class CReportList;
class CSelezioneArticoli;

class CIndiceDiRotazione : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128, kIndice = 1955, kElabora = 2086;

  explicit CIndiceDiRotazione(QWidget* parent = nullptr);
  ~CIndiceDiRotazione() override;
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  const std::vector<tag_PrnIRot>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  const EsitoRotazione& Esito() const { return m_Esito; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void VerificaSelezione();
  void MostraRiga(const tag_PrnIRot& r);

  CSelezioneArticoli* m_pSelezione = nullptr;
  CReportList* m_pLista = nullptr;
  std::vector<tag_PrnIRot> m_Righe;
  EsitoRotazione m_Esito;
  tag_SelArt m_Elaborata;
  int m_nPagine = 0;
};

class CVenditePerCategorie : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kDal = 1481, kAl = 1486, kElabora = 2086, kLista = 1128, kTotale = 1635;

  explicit CVenditePerCategorie(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  const std::vector<tag_VenCat>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  double Totale() const { return m_Esito.totale; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void MostraRiga(size_t i, double totale);

  CReportList* m_pLista = nullptr;
  std::vector<tag_VenCat> m_Righe;
  EsitoVendite m_Esito;
  double m_dDal = 0, m_dAl = 0;
  int m_nPagine = 0;
};

class CArticoliPerCausali : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kCausali = 1128, kElabora = 2086, kDalMovimento = 1880, kAlMovimento = 1891, kDaData = 1481,
                       kAData = 1486;

  explicit CArticoliPerCausali(QWidget* parent = nullptr);
  ~CArticoliPerCausali() override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  CReportList* Causali() const { return m_pCausali; }
  // Ticks the causal of the given row.
  void Spunta(int riga, bool on);
  // The file is asked in a save-file dialog unless set here (tests).
  std::string m_strFile;
  const std::vector<RigaCausali>& Righe() const { return m_Righe; }
  // 1 when the workbook was written whole.
  int ScriviFile(const std::string& path, const std::vector<std::string>& codici,
                 const std::vector<std::string>& titoli);

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  CSelezioneArticoli* m_pSelezione = nullptr;
  CReportList* m_pCausali = nullptr;
  std::vector<RigaCausali> m_Righe;
  std::string m_strPercorso;
};

class CConfrontoArticoliEsercizioPrecedente : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128, kElabora = 2086;

  explicit CConfrontoArticoliEsercizioPrecedente(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  const std::vector<tag_CnfArt>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  CReportList* m_pLista = nullptr;
  std::vector<tag_CnfArt> m_Righe;
  DestinoAvvisi m_Avvisi;  // what the comparison had to say
};
