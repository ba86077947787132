// CEditMovimentoDiMagazzino: the edit of one stock-movement row. It fills
// the movement, copies the warehouse causal's effects into it and hands it
// to the stock rules, which number it, write it and post it to the article
// quantities in one transaction; a delete also clears the movement
// reference held by the document lines of the deleted rows.
#pragma once

#include <map>
#include <memory>

#include "RecordEditDlg.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "ZEFInput.h"

class QComboBox;
class CXTabCtrl;

class CEditMovimentoDiMagazzino : public CRecordEditDlg {
  Q_OBJECT
 public:
  explicit CEditMovimentoDiMagazzino(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Reads every field into the working movement and sets OK.
  void LeggiCampi();
  // The price of the article (or of its link with the chosen customer).
  void ProponiPrezzo();
  // Rows stored under the movement's number.
  int ContaRighe() const;
  // Whether the row was made by a document (it names one).
  static bool DaDocumento(const tag_MMA& mov);

  QComboBox* ComboClienti() const { return m_pCliente; }
  tag_MMA Movimento() const;

 protected:
  orv::RecordKey BuildKey(const unsigned char* record) const override;
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  void OnRecordLoaded() override;
  void SetFieldsReadOnly() override;
  bool RefreshChange() override {
    LeggiCampi();
    return true;
  }
  bool Save() override;
  // A movement of several lines asks whether to delete them all.
  bool ConfirmDelete() override;
  bool Delete() override;

 private:
  void BuildLayout();
  CZEFInput* F(int id);
  void LasciaCausale();
  void LasciaArticolo(bool perCodice);
  void CercaArticolo(int perCodice);
  void CercaCausale();
  void MostraCausale(const char* codice);
  bool MostraArticolo(int32_t numero, const char* codice);
  void RiempiClienti(int32_t cliente);
  void MostraQuantitaDocumenti();
  bool Inserisci();
  bool Modifica();
  bool m_bTutte = false;  // the delete takes every line of the movement

  tag_CMA m_Causale;    // the causal shown
  RecArt_T m_Articolo;  // the article shown
  std::map<int, CZEFInput> m_Campi;
  QComboBox* m_pCliente = nullptr;
  CXTabCtrl* m_pTab = nullptr;

 private:
  static constexpr int kDataReg = 1363, kNumRiga = 1358, kCausale = 1064, kDesCausale = 1640, kBtnCausale = 1575,
                       kNumArt = 1337, kCodArt = 1339, kDesArt = 1341, kBtnArticolo = 1713, kCliente = 1320,
                       kNumCF = 1381, kCodCF = 1383, kDesCF = 1385, kDescrizione = 1366, kQuantita = 1084,
                       kPrezzo = 1090;
};

std::unique_ptr<CRecordEditDlg> MakeEditMovimento();
