// CStampaBollaDiVendita, the print of one sales delivery note through its
// layout (BolVen, or BolVenPre for pre-printed forms): the transport data
// completed for the print, the layout variant, the copies, preview, print,
// and the PDF mailed to the customer. The pages are built from the note's
// lines before anything is drawn: order reference rows, standard texts,
// additional descriptions and the customer-owned components.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CommonPrint.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "ZEFPrnPreViewDlg.h"

class QComboBox;
class QRadioButton;
class QCheckBox;
class QSpinBox;
class QLabel;

class CStampaBollaDiVendita : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  explicit CStampaBollaDiVendita(QWidget* parent = nullptr);
  ~CStampaBollaDiVendita() override;

  bool OnInitDialog() override;
  // Enter (no OK button here) closes as Esci does: the result says whether
  // the note was printed.
  void OnOK() override { OnCancel(); }
  void OnCancel() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  void CaricaBolla(double data, int32_t numero);
  void NuovaPagina();
  void CaricaTesto(const char* codice);
  void AggiornaDatiTrasporto();
  void OnSelChangeTrasporto();
  void OnSelChangeModulo();
  void OnInizioTrasporto();
  void OnVettore1();
  void OnVettore2();
  void OnEMail();

  tag_BDV m_Testata;
  tag_BDV m_TestataSalvata;
  tag_BDV* m_pTestata = nullptr;
  // The header as the last print or mail printed it (its identity too),
  // the note its stamps go on; before a print, the note the window shows.
  const tag_BDV& CopiaStampata() const { return m_bStampata ? m_Stampata : m_Testata; }
  LayoutDocumento m_Layout;
  std::vector<std::string> m_Varianti;
  tag_TabF1 m_ParametriFatturazione;
  tag_TabSMTP m_SMTP;
  tag_RecAna m_Cliente;
  tag_FIL m_Filiale;
  tag_PGM m_Pagamento;
  tag_BAN m_Banca;
  tag_NPC m_Note;
  std::vector<std::unique_ptr<tag_PagBDV>> m_Pagine;
  int m_nPagine = 0;
  int m_nDettagliPerPagina = 0;
  int m_bStampata = 0;
  tag_BDV m_Stampata;  // the header as the last print printed it
  // The mail's stamp found the note gone (said by it): the caller stamps
  // no print date on it, so it is said once.
  int m_bNonTimbrata = 0;
  int m_bMailPossibile = 0;

  // Item numbers.
  static constexpr int kColli = 1469, kPesoLordo = 1472, kPesoNetto = 1475, kVolume = 1476, kAspetto = 1478;
  static constexpr int kTrasporto = 1021, kModulo = 1023, kData = 1481, kOra = 1484;
  static constexpr int kCorrente = 1927, kMemorizzata = 1928, kVuota = 1929;
  static constexpr int kVettore1[3] = {1245, 1246, 1249}, kVettore2[3] = {1261, 1263, 1265};
  static constexpr int kV1Intestazione = 1920, kV1Memorizzato = 1931, kV1Vuoto = 1933;
  static constexpr int kV2Intestazione = 1934, kV2Memorizzato = 1935, kV2Vuoto = 1936;
  static constexpr int kStampaQuantita = 1596, kMemorizza = 1598, kCopie = 1912, kEMail = 57610, kDestinatario = 2125;

 private:
  void AggiungiRiga(const tag_DBV& riga, bool dettaglio);
  void AggiungiTesto(const std::string& testo);
  void Vettore(int quale);
  int SceltaRadio(int a, int b, int c) const;
  tag_RiepIVA m_Riepilogo;
  int m_nRiga = 0;
  bool m_bInAggiornamento = false;
  QComboBox* m_pTrasporto = nullptr;
  QComboBox* m_pModulo = nullptr;
  QSpinBox* m_pCopie = nullptr;
};
