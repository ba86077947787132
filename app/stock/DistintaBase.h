// CDistintaBase: the bill-of-materials dialog. The user chooses an article
// (and a customer linked to it), sees its component lines in a paged list,
// the whole structure as a tree, the stored and computed cost, edits one
// line at a time in CEditDistintaBase, and prints the exploded structure
// (50 rows a page, an indented tree of boxed rows).
#pragma once

#include <map>
#include <vector>

#include "CommonDiBa.h"
#include "RecordEditDlg.h"
#include "RecordsAnagrafica.h"
#include "RecordsMagazzino.h"
#include "ZEFInput.h"
#include "ZEFPrnPreViewDlg.h"

class CMyListCtrl;
class QComboBox;
class QTreeWidget;

class CDistintaBase : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kRighePerPagina = 50;

  explicit CDistintaBase(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnCancel() override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // The article typed in "Articolo" (as on leaving the field).
  void ArticoloDigitato();
  // The "Cliente" entry chosen.
  void CambiaCliente(int index);
  // Loads the shown article for the chosen customer: tree, explosion,
  // raw materials, costs, list.
  void CaricaArticolo(bool nuovo);
  // Opens the component edit in a mode.
  void ApriEdit(int mode);

  CMyListCtrl* List() const { return m_pList; }
  QComboBox* ComboClienti() const { return m_pCliente; }
  QTreeWidget* Albero() const { return m_pTree; }
  const std::vector<tag_ExpDib>& Righe() const { return m_Righe; }
  double CostoCalcolato() const { return m_dCostoCalcolato; }
  int32_t Cliente() const;

 private:
  CZEFInput* F(int id);
  void PosizionaLista();
  void SalvaLarghezze();

  RecArt_T m_Articolo;
  tag_RecAna m_Anagrafica;
  std::vector<tag_ExpDib> m_Righe;
  std::vector<tag_ArtDib> m_MatPri;
  double m_dCostoCalcolato = 0;
  std::map<int, CZEFInput> m_Campi;
  CMyListCtrl* m_pList = nullptr;
  QComboBox* m_pCliente = nullptr;
  QTreeWidget* m_pTree = nullptr;
};

// CEditDistintaBase: one line of a bill of materials, written in a
// transaction of its own; a component that is the article itself or
// contains it is refused.
class CEditDistintaBase : public CRecordEditDlg {
  Q_OBJECT
 public:
  explicit CEditDistintaBase(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void Rivaluta();
  // The component typed (number or code), as on leaving its field.
  void ComponenteDigitato(bool perCodice);
  void CercaComponente(int perCodice);

 protected:
  orv::RecordKey BuildKey(const unsigned char* record) const override;
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  void OnRecordLoaded() override;
  void SetFieldsReadOnly() override;
  bool RefreshChange() override {
    Rivaluta();
    return true;
  }
  bool Save() override;
  // The record layer has said why a delete failed: the dialog closes all the same.
  bool Delete() override;

 private:
  CZEFInput* F(int id);
  void MostraComponente(const RecArt_T* a);
  bool Accetta(const RecArt_T& a);
  RecArt_T m_Componente;
  std::map<int, CZEFInput> m_Campi;
};
