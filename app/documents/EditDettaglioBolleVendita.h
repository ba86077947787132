// CEditDettaglioBolleVendita, the line edit of a sales delivery note: an
// article line (article, quantity, price, discounts, VAT, warehouse causal,
// sales account and agent, maybe a customer-order line) or a text line.
// Saving runs the note's line runner: the line, its stock movements, the
// delivered quantities of the order and the note's totals in one
// transaction; the first line of a new note also stores the header.
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class QPlainTextEdit;

class CEditDettaglioBolleVendita : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditDettaglioBolleVendita(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void MostraDettaglio();
  void MostraImporti();
  void OnModificaDettaglio();
  void CaricaArticolo();
  void OnLostFocusArticolo();
  void OnLostFocusBarCode();
  void OnLostFocusCodiceArticolo();
  void OnFieldSearch(int campo, int modo);
  void OnSelezionaMovimento(int secondo);

  int m_nModo = 0;
  tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_BDV* m_pTestata = nullptr;
  tag_BDV* m_pTestataSalvata = nullptr;
  int* m_pModoTestata = nullptr;
  int16_t* m_pRigaCorrente = nullptr;

  tag_DBV m_Dettaglio;
  tag_DBV m_DettaglioSalvato;
  tag_DBV m_DettaglioArticolo;
  RecArt_T m_Articolo;
  tag_CIV m_CausaleIVA;
  bool m_bModificato = false;

  // Item numbers.
  static constexpr int kDataOrdine = 1607, kNumeroOrdine = 1557;
  static constexpr int kArticolo = 1047, kCodice = 1050, kBarCode = 1036, kDescrizione = 1362, kDesAgg = 1175;
  static constexpr int kUM = 1071, kQuantita = 1084, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127,
                       kAumento = 1110;
  static constexpr int kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640;
  static constexpr int kConto = 1284, kCodiceConto = 1111, kNomeConto = 1226;
  static constexpr int kAgente = 1269, kCodiceAgente = 1150, kNomeAgente = 1272, kProvvigione = 1122;
  static constexpr int kImponibile = 1491, kMMA = 1648, kRigaMMA = 1655, kMMA2 = 1657, kRigaMMA2 = 1659;
  static constexpr int kPezzoUnitario = 1496, kContoDeposito = 1636, kMargine = 2089, kStato = 1323;
  static constexpr int kEsistenza = 1645, kDisponibilita = 1633;
  static constexpr int kCercaArticolo = 1713, kCercaTesto = 1717, kCercaTestoAgg = 1718, kCercaCausaleIVA = 1666,
                       kCercaCausaleMagazzino = 1672, kCercaConto = 1220, kCercaAgente = 1275, kCercaOrdine = 1612,
                       kCercaMMA = 1232, kCercaMMA2 = 1234;

 private:
  bool Salva();
  QPlainTextEdit* m_pDesAgg = nullptr;
  bool m_bInAggiornamento = false;
};
