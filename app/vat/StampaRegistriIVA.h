// CStampaRegistriIVA: the sales, purchases or receipts VAT register of a
// month, a quarter or the year. "&Elabora" collects the rows (a second
// click stops), lists them with the VAT summary, prints them 75 to a page
// followed by the summary page (each row page carries the totals of
// the pages before it), and "A&ggiorna" writes the progressives of
// the period collected. A report dialog on the report frame: the scan runs
// on the dialog's thread and pumps messages, the period is read-only while
// it runs, printing follows a complete run with rows.
#pragma once

#include "RecordsTabelle.h"
#include "RegistroIva.h"
#include "ReportFrame.h"

class CReportList;

class CStampaRegistriIVA : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 75;
  static constexpr int kEtichettaPeriodo = 1869, kPeriodo = 1874, kAvanzamento = 1323, kElabora = 2086,
                       kAggiorna = 1877, kLista = 1128, kRiepilogo = 1872, kSoloRiepilogo = 2045;

  explicit CStampaRegistriIVA(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnAggiorna();

  int m_nTipoRegistro = REGIVA_VENDITE;  // set before the dialog runs
  const CRegistroIVA& Registro() const { return m_Registro; }
  CReportList* Lista() const { return m_pLista; }
  CReportList* ListaRiepilogo() const { return m_pRiepilogo; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Registro.righe.empty(); }

 private:
  void AggiungiRiga(const tag_RegIVA& reg);
  void AvvisaPercentuali();
  void StampaRighe(int pagina);
  void StampaRiepilogo();
  void StampaRigaRiepilogo(int y, const char* titolo, double imponibile, double iva);
  std::string Titolo(int pagina) const;
  void StampaRiporto(int y, const char* titolo, int righe);

  CRegistroIVA m_Registro;
  tag_TabC1 m_Parametri;
  tag_TabESE1 m_Esenzioni;
  bool m_bTrimestrale = false;
  bool m_bAnnuale = false;
  bool m_bElaborato = false;  // a complete run
  int m_nPeriodo = 0;         // of the run started last
  int m_nPeriodoElaborato = 0;
  int m_nPagine = 0;
  int m_nRigheStampa = 0;
  CReportList* m_pLista = nullptr;
  CReportList* m_pRiepilogo = nullptr;
};
