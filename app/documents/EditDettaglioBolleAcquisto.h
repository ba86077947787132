// CEditDettaglioBolleAcquisto, the line edit of a purchase delivery note:
// an article (from the archive, the supplier's own code or a line of an
// open supplier order) with quantity, price, three discounts, increase,
// VAT, warehouse causal and the customer the goods are for. Saving runs
// the note's line runner in one transaction: the line, the supplier-order
// quantities, the load movements (the excess on one of its own), the
// supplier's conditions for the article and the note's totals; the first
// line of a new note also stores its header.
#pragma once

#include <cstdint>

#include "Dialog.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class QComboBox;
class QPlainTextEdit;

class CEditDettaglioBolleAcquisto : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditDettaglioBolleAcquisto(QWidget* parent = nullptr);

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
  void OnSelChangeCliente();
  void OnFieldSearch(int campo, int modo);
  void ScegliDaOrdine(double data, int32_t numero);
  void OnSelezionaMovimento();

  int m_nModo = 0;
  tag_TabF1* m_pParametriFatturazione = nullptr;
  tag_BDA* m_pTestata = nullptr;
  tag_BDA* m_pTestataSalvata = nullptr;
  int* m_pModoTestata = nullptr;
  int16_t* m_pRigaCorrente = nullptr;

  tag_DBA m_Dettaglio;
  tag_DBA m_DettaglioSalvato;
  tag_DBA m_DettaglioArticolo;
  RecArt_T m_Articolo;
  tag_CIV m_CausaleIVA;
  bool m_bModificato = false;

  static constexpr int kBarCode = 1036, kNumeroOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kArticolo = 1047, kCodice = 1050, kDescrizione = 1362, kCercaArticolo = 1713, kDesAgg = 1175;
  static constexpr int kCliente = 1320, kUM = 1071, kQuantita = 1084, kPrezzo = 1090;
  static constexpr int kSconto1 = 1114, kSconto2 = 1127, kSconto3 = 1132, kAumento = 1110;
  static constexpr int kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081,
                       kCercaCausaleIVA = 1666;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640, kCercaCausaleMagazzino = 1672;
  static constexpr int kEsistenza = 1645, kDisponibilita = 1633, kImponibile = 1491, kPezzoUnitario = 1496;
  static constexpr int kMMA = 1648, kRigaMMA = 1655, kCercaMMA = 1232, kStato = 1323;

 private:
  bool Salva();
  void RiempiClienti(int32_t cliente);
  QPlainTextEdit* m_pDesAgg = nullptr;
  QComboBox* m_pCliente = nullptr;
  bool m_bInAggiornamento = false;
};
