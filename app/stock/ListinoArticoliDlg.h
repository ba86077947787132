// CListinoArticoli, "Listino Articoli": the price list of a selection of
// articles (optionally with a customer's own codes and prices), on the
// report frame: listed, printed 85 rows to a page and exported with the
// articles' stock figures to a spreadsheet. CListinoArticoliImmagini,
// "Listino Articoli con Immagini": the same rows with each article's
// picture, written as the XML report "ListinoArticoliImmagini" (eight
// articles to a page) and shown in the report view. Nothing is written to
// the data files.
#pragma once

#include <string>
#include <vector>

#include "CommonMagazzino.h"
#include "ListinoArticoli.h"
#include "ReportFrame.h"

class CReportList;
class CSelezioneArticoli;

class CListinoArticoli : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kLista = 1128, kElabora = 2086, kEstrazione = 2020, kSoloCodificati = 1241;

  explicit CListinoArticoli(QWidget* parent = nullptr);
  ~CListinoArticoli() override;
  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void done(int result) override;

  void OnEstrazioneXml();
  // 1 when the workbook was written whole.
  int EsportaXml(const std::string& path);

  const std::vector<tag_TmpLIAR>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  CSelezioneArticoli& Selezione() { return *m_pSelezione; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void LeggiSelezione(tag_SelArt* sel) const;
  void VerificaSelezione();
  void MostraRiga(const tag_TmpLIAR& r);

  CSelezioneArticoli* m_pSelezione = nullptr;
  CReportList* m_pLista = nullptr;
  std::vector<tag_TmpLIAR> m_Righe;
  tag_SelArt m_Elaborata;
  int m_nPagine = 0;
};

class CListinoArticoliImmagini : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kElabora = 2086, kSoloCodificati = 1241, kStampaPrezzo = 2047, kCartella = 1720,
                       kCercaCartella = 1722;

  explicit CListinoArticoliImmagini(QWidget* parent = nullptr);
  ~CListinoArticoliImmagini() override;
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnCercaCartella();
  // Writes the report of the rows; true when saved.
  bool ScriviXml();
  static std::string PercorsoXml();
  const std::vector<tag_TmpLIAR>& Righe() const { return m_Righe; }
  // The report view opens after a complete run (off in tests).
  bool m_bVista = true;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  CSelezioneArticoli* m_pSelezione = nullptr;
  std::vector<tag_TmpLIAR> m_Righe;
};
