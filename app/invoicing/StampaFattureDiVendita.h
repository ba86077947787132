// CStampaFattureDiVendita, "Stampa Fatture": prints sales invoices,
// delivery vouchers and credit notes through their layouts, one document
// (from the list or the edit, mailable when the customer has an invoice
// address) or a batch by dates, numbers and customer, optionally in
// customer-name order. Print dates are stamped on the documents whose last
// page went to a printer; the mail date only when the mail was sent.
#pragma once

#include <string>
#include <vector>

#include "CommonPrint.h"
#include "FattureDaStampare.h"
#include "LayoutRecords.h"
#include "RecordsTabelle.h"
#include "ReportFrame.h"

class QComboBox;
class QLabel;
class QSpinBox;

class CStampaFattureDiVendita : public CReportFrame {
  Q_OBJECT

 public:
  explicit CStampaFattureDiVendita(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  tag_FDV m_Testata;  // single-document mode: the document; after the run its mail date
  // Single-document mode: the header as the last print printed it (its
  // identity too), the invoice its stamps go on; before a print, the one
  // the window shows.
  const tag_FDV& CopiaStampata() const { return m_bStampata ? m_Stampata : m_Testata; }
  int m_bBatch = 0;  // opened by the menu command

  // The pages of the invoices of the selection; true when the header scan
  // reached the end of the file while running stayed 1.
  bool Elabora(const SelezioneStampaFatture& sel, const std::atomic<int>& running);
  void OrdinaPagine();
  void AggiornaDateStampa();
  void OnEMail();
  void OnSelChangeModulo();

  const std::vector<tag_PagFDV>& Pagine() const { return m_Pagine; }
  int PagineDisponibili() const { return m_nPagineDisponibili; }

  static constexpr int kDaData = 1481, kAData = 1486, kDaNumero = 1757, kANumero = 1759;
  static constexpr int kClienteNumero = 1381, kClienteCodice = 1383, kClienteNome = 1385, kCercaCliente = 1387;
  static constexpr int kAlfabetico = 1878, kProgresso = 1323, kModulo = 1023, kElabora = 2086, kEMail = 57610,
                       kDestinatario = 2125, kCopie = 1912;

 protected:
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return m_nPagineDisponibili > 0; }

 private:
  void LeggiLayout(bool varianti);
  void PreparaMail();
  void Blocca(bool bloccato);

  tag_TabF1 m_Parametri;
  tag_TabSMTP m_Smtp;
  LayoutDocumento m_Lay;
  std::vector<std::string> m_Varianti;
  std::string m_sLayout;
  std::vector<tag_PagFDV> m_Pagine;
  int m_nDettagliPerPagina = 0;
  int m_nPagineDisponibili = 0;
  int m_bTimbroStampa = 0;
  int m_bTimbroMail = 0;
  std::vector<tag_FDV> m_Stampati;     // as printed, their identity too
  SelezioneStampaFatture m_Selezione;  // of the last run: a print builds its pages again
  int m_bEsito = 1;
  // A stamp found the window's invoice gone (said by it): the caller stamps
  // nothing more on it, so it is said once.
  int m_bNonTimbrata = 0;
  int m_bStampata = 0;
  tag_FDV m_Stampata;
  QComboBox* modulo_ = nullptr;
  QLabel* progresso_ = nullptr;
  QLabel* destinatario_ = nullptr;
  QSpinBox* copie_ = nullptr;
};
