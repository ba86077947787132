// CEditDettaglioOrdineCliente: the edit of one customer-order line. It
// fills the line from an article and the customer's own article code,
// prices it with the header's discounts, and saves or deletes it through
// the customer-order line runner (line, committed-quantity movements and
// order totals in one transaction; the order header with its first line).
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class QLabel;
class QPlainTextEdit;

class CEditDettaglioOrdineCliente : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditDettaglioOrdineCliente(QWidget* parent = nullptr);

  // Item numbers.
  static constexpr int kBarCode = 1036, kArticolo = 1047, kCodice = 1050, kDescrizione = 1362, kDesAgg = 1175,
                       kUM = 1071, kQuantita = 1457, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127,
                       kAumento = 1110, kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290,
                       kDesEsenzione = 1081, kDataConsegna = 1454, kConsegnato = 1089, kConto = 1284,
                       kCodiceConto = 1111, kNomeConto = 1226, kAgente = 1269, kCodiceAgente = 1150,
                       kNomeAgente = 1272, kProvvigione = 1122, kNumeroMMA = 1648, kRigaMMA = 1655,
                       kImponibile = 1491, kUnitario = 1496, kMargine = 2089, kStato = 1323;
  static constexpr int kCercaArticolo = 1713, kCercaTesto = 1717, kCercaTestoAgg = 1718, kCercaCausale = 1666,
                       kCercaConto = 1220, kCercaAgente = 1275, kCercaMovimento = 1232;

  int m_nModo = 0;
  tag_OCL* m_pTestata = nullptr;
  tag_OCL* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int16_t* m_pRigaCorrente = nullptr;
  tag_DOC m_Dettaglio;
  tag_DOC m_DettaglioSalvato;
  tag_DOC m_DettaglioArticolo;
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
  void OnFieldSearch(int quale, int come);
  void OnSelezionaMovimento();

 private:
  QPlainTextEdit* m_pDesAgg = nullptr;
  QLabel* m_pMargine = nullptr;
  QLabel* m_pStato = nullptr;
  bool m_bMostra = false;
};
