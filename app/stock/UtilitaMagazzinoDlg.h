// The stock utilities that write: the VAT causal replaced in every article
// ("Cambio causale IVA negli articoli"), a group of stock movements
// deleted ("Cancella un gruppo di movimenti di magazzino"), the stock
// inconsistencies with their correcting movements ("Stampa incongruenze"),
// the initial stock from the previous year ("Aggiornamento Rimanenze
// Iniziali") on the report frame, and the article re-update on the
// progress dialog of the account totals. All run on the dialog's thread;
// the causals are read by the code typed in their fields when the run
// starts. Each run that writes ends with its counts.
#pragma once

#include <vector>

#include "ReportFrame.h"
#include "DlgAvanzamento.h"
#include "UtilitaMagazzino.h"

class CReportList;

class CCambiaCausaleIVAArticoli : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kAttuale = 2095, kAliqAttuale = 2096, kEseAttuale = 2097, kDesEseAttuale = 2098,
                       kCercaAttuale = 2099, kNuova = 1082, kAliqNuova = 1317, kEseNuova = 1290, kDesEseNuova = 1081,
                       kCercaNuova = 1666, kProcedi = 1517;
  explicit CCambiaCausaleIVAArticoli(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int Cambiati() const { return m_nCambiati; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  void Cerca(int lato);
  void Mostra(int lato);
  std::string m_strAttuale, m_strNuova;
  int m_nCambiati = -1;
};

class CCancellaGruppoMovMag : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kDalNumero = 2036, kAlNumero = 2037, kDallaData = 2032, kAllaData = 2033, kCausale = 1064,
                       kCercaCausale = 1672, kDesCausale = 1640, kElabora = 2086;
  explicit CCancellaGruppoMovMag(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  std::vector<MovimentoGruppo> m_Gruppo;
  int m_nCancellati = 0;
  bool m_bEsito = false;
};

class CRiaggiornaArticoli : public CDlgAvanzamento {
  Q_OBJECT
 public:
  explicit CRiaggiornaArticoli(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  const EsitoRiaggiornamento& Esito() const { return m_Esito; }

 protected:
  void Elabora() override;

 private:
  EsitoRiaggiornamento m_Esito;
};

class CStampaIncongruenze : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kData = 1951, kQuantita = 1954, kPrezzi = 1427, kElabora = 2086, kLista = 1128, kCausale = 1064,
                       kDesCausale = 1640, kCercaCausale = 2048, kDataMovimento = 1363, kGenera = 3;
  explicit CStampaIncongruenze(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  // "Genera movimenti".
  void OnGeneraMovimenti();

  const std::vector<tag_IncMag>& Righe() const { return m_Righe; }
  CReportList* Lista() const { return m_pLista; }
  int Pagine() const { return m_nPagine; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  bool HaRighe() const override { return !m_Righe.empty(); }

 private:
  void InsertRigaLista(const tag_IncMag& r);
  CReportList* m_pLista = nullptr;
  std::vector<tag_IncMag> m_Righe;
  SelIncongruenze m_Sel;
  int m_nPagine = 0;
};

class CAggiornamentoRimanenzeIniziali : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kTitolo = 2049, kCausale = 1064, kDesCausale = 1640, kCercaCausale = 2048, kData = 1363,
                       kElabora = 2086, kArticolo = 2046;
  explicit CAggiornamentoRimanenzeIniziali(QWidget* parent = nullptr);
  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  const EsitoRimanenze& Esito() const { return m_Esito; }

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return false; }

 private:
  std::string m_strCausale;
  double m_dData = 0;
  EsitoRimanenze m_Esito;
};
