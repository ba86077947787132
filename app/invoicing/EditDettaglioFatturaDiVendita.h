// CEditDettaglioFatturaDiVendita: one line of a sales document, priced as
// it is typed (line and header discounts, commission, margin), and stored,
// changed or deleted together with the header, its stock movement, the
// order quantities and the document totals and due dates in one
// transaction. The first stored line of a new document stores its header
// with the series' next number.
#pragma once

#include <cstdint>

#include "RecordEditDlg.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class CZEFInput;
class QPlainTextEdit;
class QLabel;

class CEditDettaglioFatturaDiVendita : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CEditDettaglioFatturaDiVendita(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModificaDettaglio();
  void MostraDettaglio();
  void MostraImporti();
  void CaricaArticolo();
  void OnLostFocusArticolo();
  void OnLostFocusBarCode();
  void OnLostFocusCodiceArticolo();
  void OnLostFocusCausaleIVA();
  void OnFieldSearch(int which, int sub);
  void OnSelezionaMovimento();

  int m_nTipoDocVendita = 0;
  tag_FDV* m_pTestata = nullptr;
  tag_FDV* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int* m_pModoTestata = nullptr;
  int16_t* m_pRigaCorrente = nullptr;
  tag_DFV m_Dettaglio;
  tag_DFV m_DettaglioSalvato;
  tag_DFV m_DettaglioAperto;  // the untouched fields as the refresh reads them at opening
  tag_DFV m_DettaglioArticolo;
  RecArt_T m_Articolo;

  // Item numbers.
  static constexpr int kBolla = 1577, kDataBolla = 1547, kRigaBolla = 1579, kCercaBolla = 1616;
  static constexpr int kOrdine = 1557, kDataOrdine = 1607, kRigaOrdine = 1550, kCercaOrdine = 1612;
  static constexpr int kBarCode = 1036, kArticolo = 1047, kCodice = 1050, kCercaArticolo = 1713, kCercaTesto = 1717;
  static constexpr int kDescrizione = 1362, kDesAgg = 1175, kCercaTestoAgg = 1718;
  static constexpr int kUM = 1071, kQuantita = 1084, kPrezzo = 1090, kSconto1 = 1114, kSconto2 = 1127, kAumento = 1110;
  static constexpr int kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081,
                       kCercaCausale = 1666;
  static constexpr int kContoNumero = 1284, kContoCodice = 1111, kContoNome = 1226, kCercaConto = 1220;
  static constexpr int kAgenteNumero = 1269, kAgenteCodice = 1150, kAgenteNome = 1272, kCercaAgente = 1275,
                       kProvvigione = 1122;
  static constexpr int kEsistenza = 1645, kDisponibilita = 1633, kContoDeposito = 1636;
  static constexpr int kImponibile = 1491, kPezzoUnitario = 1496, kMargine = 2089;
  static constexpr int kMMA = 1648, kRigaMMA = 1655, kCercaMMA = 1232, kStato = 1323;

 private:
  // The line read and recomputed; complete with the invoice's key, but for a new line.
  bool ReadFields() override;
  bool Differs() const override;
  bool IsComplete() const override;
  bool RefreshChange() override {
    OnModificaDettaglio();
    return true;
  }
  // A store or deletion that could not be committed keeps the dialog open.
  bool Save() override { return Memorizza() != 0; }
  bool Delete() override { return Memorizza() != 0; }
  // An article found: it fills the line and the focus goes to the quantity.
  void UsaArticolo(const RecArt_T& art);
  // The article of the code (chiave 1) or barcode (2) typed in the field, when it changed.
  void CercaArticoloPer(int campo, const std::string& attuale, int chiave);
  CZEFInput Campo(int id) const;
  void Leggi();
  int Memorizza();
  QPlainTextEdit* desAgg_ = nullptr;
  QLabel* margine_ = nullptr;
  QLabel* stato_ = nullptr;
  bool mostrando_ = false;
};
