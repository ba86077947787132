// The stock valuation dialogs on the report frame: by article at a date on
// a chosen price basis ("Stampa Valorizzazione Magazzino", with the
// spreadsheet export), by LIFO layers ("Stampa Valorizzazione LIFO") and by
// category on four prices ("Valorizzazione Categorie"). The scans run on
// the dialog's thread and pump messages; the prints are listing pages of
// 85 rows (80 for the categories). Nothing is written to the data files.
#pragma once

#include <string>
#include <vector>

#include "CommonMagazzino.h"
#include "ReportFrame.h"
#include "ValorizzazioniMagazzino.h"

class CReportList;
class CSelezioneArticoli;

// What the valuation by article and the LIFO valuation share: the article
// selection, the list, the grand total and the page.
class CStampaValorizzazione : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128, kTotale = 1955, kElabora = 2086, kEstrazione = 2020, kMedio = 1984,
                       kUltimo = 1985, kVendita = 1986, kZero = 1987, kSoloCodificati = 1241, kEsercizioAttuale = 1243;

  ~CStampaValorizzazione() override;
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  const std::vector<tag_PrnValo>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  CSelezioneArticoli& Selezione() { return *m_pSelezione; }
  int Pagine() const { return m_nPagine; }
  double Totale() const { return m_dTotale; }

 protected:
  CStampaValorizzazione(int templateId, bool lifo, QWidget* parent);
  bool PrimaDiElaborare() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }
  // The selection as the controls show it now.
  virtual void LeggiSelezione(tag_SelArt* sel) const;
  void VerificaSelezione();
  void Mostra(const tag_PrnValo& r);

  bool m_bLifo;
  CSelezioneArticoli* m_pSelezione = nullptr;
  CReportList* m_pLista = nullptr;
  std::vector<tag_PrnValo> m_Righe;
  tag_SelArt m_Elaborata;  // the selection of the last run
  int m_nPagine = 0;
  double m_dTotale = 0;
};

class CValorizzazioneMagazzino : public CStampaValorizzazione {
  Q_OBJECT
 public:
  explicit CValorizzazioneMagazzino(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  void OnEstrazioneXML();
  // 1 when the workbook was written whole.
  int EstrazioneXML(const std::string& path);

 protected:
  void Avvia() override;
  void LeggiSelezione(tag_SelArt* sel) const override;
  void FineElaborazione(bool completa) override;
};

class CValorizzazioneLIFO : public CStampaValorizzazione {
  Q_OBJECT
 public:
  explicit CValorizzazioneLIFO(QWidget* parent = nullptr);
  bool OnInitDialog() override;

 protected:
  void Avvia() override;
  void LeggiSelezione(tag_SelArt* sel) const override;
};

class CValorizzazioneCategorie : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kData = 1951, kElabora = 2086, kLista = 1128, kAnnuo = 1947, kMedio = 1948, kUltimo = 1949,
                       kVendita = 1940;

  explicit CValorizzazioneCategorie(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  const std::vector<tag_ArrayValo>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void MostraRiga(size_t i);
  void MostraTotali();

  CReportList* m_pLista = nullptr;
  std::vector<tag_ArrayValo> m_Righe;
  int m_nPagine = 0;
};
