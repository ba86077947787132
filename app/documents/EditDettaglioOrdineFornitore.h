// CEditDettaglioOrdineFornitore: the edit of one supplier-order line, twin
// of the customer-order line edit: the article with the supplier's own
// article code and purchase price, the customer the goods are ordered for,
// saved or deleted through the supplier-order line runner (line, its
// movement and the order totals in one transaction).
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;

class CEditDettaglioOrdineFornitore : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditDettaglioOrdineFornitore(QWidget* parent = nullptr);

  static constexpr int kBarCode = 1036, kArticolo = 1047, kCodice = 1050, kDescrizione = 1362, kDesAgg = 1175,
                       kUM = 1071, kQuantita = 1457, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127,
                       kAumento = 1110, kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290,
                       kDesEsenzione = 1081, kDataConsegna = 1454, kConsegnato = 1089, kCliente = 1320,
                       kNumeroMMA = 1648, kRigaMMA = 1655, kImponibile = 1491, kUnitario = 1496, kStato = 1323;
  static constexpr int kCercaArticolo = 1713, kCercaCausale = 1666, kCercaMovimento = 1232;

  int m_nModo = 0;
  tag_OFO* m_pTestata = nullptr;
  tag_OFO* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int16_t* m_pRigaCorrente = nullptr;
  tag_DOF m_Dettaglio;
  tag_DOF m_DettaglioSalvato;
  tag_DOF m_DettaglioArticolo;
  RecArt_T m_Articolo;
  bool m_bModificato = false;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void DoDataExchange(win::CDataExchange* pDX) override;

  void OnModificaDettaglio();
  void MostraDettaglio();
  void MostraImporti();
  void CaricaArticolo();
  void OnLostFocusArticolo();
  void OnLostFocusBarCode();
  void OnLostFocusCodiceArticolo();
  void OnSelChangeCliente();
  void OnFieldSearch(int quale, int come);
  void OnSelezionaMovimento();
  QComboBox* Clienti() const { return m_pCliente; }

 private:
  void RiempiClienti();
  QPlainTextEdit* m_pDesAgg = nullptr;
  QComboBox* m_pCliente = nullptr;
  QLabel* m_pStato = nullptr;
  bool m_bMostra = false;
};
