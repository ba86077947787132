// CEditArticolo: the article edit. The article's own fields, and on four
// pages its quantities-and-prices block (the article's, or that of one
// linked customer), its ten yearly LIFO layers with their values, and its
// bill-of-materials tree. A save writes the article, the link and the LIFO
// record in one transaction and renumbers the article everywhere when its
// number changed; a delete removes it with everything that names it.
#pragma once

#include <map>

#include "CommonLifo.h"
#include "RecordEditDlg.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "ZEFInput.h"

class QComboBox;
class CXTabCtrl;
class QTreeWidget;

class CEditArticolo : public CRecordEditDlg {
  Q_OBJECT
 public:
  // The quantities-and-prices block, as the article and a link hold it.
  static constexpr size_t kBlocco = 176;
  static constexpr size_t kBloccoArticolo = RecArt_T::kQtaOffset;
  static constexpr size_t kBloccoLink = tag_ARC::kQtaOffset;

  explicit CEditArticolo(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Re-evaluation: fields into the records, the three flags, OK's state.
  void Rivaluta();
  // Proposes the first free number from the typed one.
  void PrimoNumeroLibero();
  // The "Cliente" entry chosen (0 the article's own block).
  void CambiaCliente(int index);
  // Values the LIFO layers of the working record and shows them.
  void ValutaLifo();

  bool BloccoModificato() const { return m_bBloccoModificato; }
  bool LifoModificato() const { return m_bLifoModificato; }
  QComboBox* ComboClienti() const { return m_pCliente; }
  QTreeWidget* Albero() const { return m_pTree; }
  const tag_LifoCalc& TabellaLifo() const { return m_Calc; }

 protected:
  orv::RecordKey BuildKey(const unsigned char* record) const override;
  bool IsKeyValid() const override;
  // What a changed article still needs before OK, as said to the user.
  std::string Mancanti() const;
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  void OnRecordLoaded() override;
  void SetFieldsReadOnly() override;
  // Re-evaluation before OK or Esci; any change counts, also an incomplete one.
  bool RefreshChange() override;
  // The article's own checks: a refusal lists what is wrong and asks whether to leave.
  bool Check() override;
  // The article, its link and its LIFO record in one transaction.
  bool Save() override;
  // Says what goes with the article (stock, movements, document lines) and asks again.
  bool Delete() override;

 private:
  void BuildLayout();
  CZEFInput* F(int id);
  void ControllaUnicita(int id);
  void Lookup(int which);
  void MostraLookups();
  bool SalvaBlocco();
  unsigned char* BloccoMostrato();
  const unsigned char* BloccoCaricato() const;
  void MostraBlocco();
  int ClienteMostrato() const;

  tag_ARC m_Link, m_LinkCaricato;
  tag_LIF m_Lifo, m_LifoCaricato;
  tag_CIV m_Civ;
  tag_LifoCalc m_Calc;
  bool m_bBloccoModificato = false;
  bool m_bLifoModificato = false;
  bool m_bDuplica = false;
  bool m_bLifoEsiste = false;  // the article has its LIFO record
  int m_nClienteMostrato = 0;  // index of the "Cliente" entry shown
  std::map<int, CZEFInput> m_Campi;
  QComboBox* m_pCliente = nullptr;
  CXTabCtrl* m_pTab = nullptr;
  QTreeWidget* m_pTree = nullptr;

 private:
  // Article fields.
  static constexpr int kNumero = 1337, kCodice = 1339, kBarCode = 1036, kArticolo = 1341, kUM = 1071, kCategoria = 1024,
                       kDesCategoria = 1211, kSettore = 1027, kDesSettore = 1237, kDesAgg = 1175, kCliente = 1690,
                       kCausaleIva = 1082, kAliquota = 1317, kEsenzione = 1290, kDesCausaleIva = 1081, kContoAcq = 1286,
                       kCodContoAcq = 1093, kDesContoAcq = 1207, kContoVen = 1284, kCodContoVen = 1111,
                       kDesContoVen = 1226;
};
