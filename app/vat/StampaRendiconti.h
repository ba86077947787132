// The two statements of the chart of accounts over a range of months:
// CStampaRendicontoEconomico ("Stampa Rendiconto Economico", the ledgers of
// class 'E': Costi, Ricavi, result "Perdita" or "Utile") and
// CStampaSituazionePatrimoniale ("Stampa Situazione Patrimoniale", class
// 'P': Attività, Passività). Both stand on CStampaRendiconto, which lists
// the statement rows, warns about ledgers without a class, prints them 80 a
// page with the result under the last row and exports them as an XML
// spreadsheet. The scan runs on the dialog's thread and pumps messages.
#pragma once

#include <string>

#include "BilanciContabili.h"
#include "BilanciUi.h"
#include "ReportFrame.h"

class CReportList;

// The texts that tell the two statements apart (UTF-8).
struct TestiRendiconto {
  char classe;
  const char* finestra;
  const char* tooltip;
  const char* dare;      // "Costi" / "Attività"
  const char* avere;     // "Ricavi" / "Passività"
  const char* positivo;  // result when the saldo is >= 0
  const char* negativo;
  const char* stampa;  // title of the pages
  const char* file;    // proposed file name
  bool saldoConSegno;  // the result row prints the saldo with its sign
};

class CStampaRendiconto : public CReportFrame {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 80;
  static constexpr int kDaMese = 1870, kNomeDaMese = 1883, kAMese = 1881, kNomeAMese = 1884, kSaldiNulli = 1882,
                       kElabora = 2086, kLista = 1128, kTitoloDare = 1888, kTitoloAvere = 1889, kTitoloSaldo = 1887,
                       kDare = 1796, kAvere = 1797, kSaldo = 1886, kFileXml = 1876;

  ~CStampaRendiconto() override;

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void OnFileXml();
  // 1 when the file is in place.
  int EsportaExcel(const std::string& path);

  CReportList* Lista() const { return m_pLista; }
  const EsitoRendiconto& Esito() const { return m_Esito; }
  // "Perdita"/"Utile" or "Attività"/"Passività" (cp1252) for the totals.
  std::string Risultato() const;
  orv::vat::CampiMesi m_Mesi{kDaMese, kAMese, kNomeDaMese, kNomeAMese};
  std::string m_strFileXml;
  int m_nPagine = 0;

 protected:
  CStampaRendiconto(const TestiRendiconto& testi, QWidget* parent);
  bool PrimaDiElaborare() override;
  void Avvia() override;
  void FineElaborazione(bool completa) override;
  bool HaRighe() const override { return !m_Esito.righe.empty(); }

 private:
  void MostraTotali();

  TestiRendiconto m_Testi;
  EsitoRendiconto m_Esito;
  CReportList* m_pLista = nullptr;
};

class CStampaRendicontoEconomico : public CStampaRendiconto {
  Q_OBJECT
 public:
  explicit CStampaRendicontoEconomico(QWidget* parent = nullptr);
};

class CStampaSituazionePatrimoniale : public CStampaRendiconto {
  Q_OBJECT
 public:
  explicit CStampaSituazionePatrimoniale(QWidget* parent = nullptr);
};
