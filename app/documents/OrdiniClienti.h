// The order lists COrdiniClienti and COrdiniFornitori: the order headers of
// the year on the declared list (search by date and number or by
// counterpart), a period filter, the counterpart and the totals of the
// selected order under the list, the header edit in its three modes and the
// order print. In selection mode they hand an order to another document.
#pragma once

#include <cstdint>
#include <memory>

#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"
#include "TableListDlg.h"

class CZEFInput;

class COrdiniLista : public CTableListDlg {
  Q_OBJECT
 public:
  // Item numbers.
  static constexpr int kData = 1607, kNumero = 1557, kDal = 1481, kAl = 1486;
  static constexpr int kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kStampa = 1335, kRadioData = 1439;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075;

  tag_TabF1 m_ParametriFatturazione;  // handed to every header edit
  tag_RecAna m_Anagrafica;            // the counterpart shown under the list
  CZEFInput* m_pDataSel = nullptr;    // selection: the caller's fields
  CZEFInput* m_pNumeroSel = nullptr;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  bool ChooseSelected() override;

  // Opens the header edit in a mode (0 insert, 1 modify, 2 delete).
  void EditOrdine(int modo);
  // Prints the selected order; on a confirmed print stores the print date.
  void StampaOrdine();
  // The totals of an order header under the list.
  void MostraTotali(const unsigned char* testata);
  void OnCambiaChiave() { ApplicaChiave(); }

 protected:
  COrdiniLista(orv::ui::ListDecl decl, bool clienti, QWidget* parent);

  int SkipRow(const unsigned char* rec) override;
  void FormatRow(int row, const unsigned char* record) override;
  void SetSearchFields(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;

  // The counterpart's number, code and name fields.
  int IdNumero() const;
  int IdCodice() const;
  int IdNome() const;
  // Runs the side's header edit over the buffer; its result.
  int EseguiEdit(int modo, unsigned char* testata);

  void OnLostFocusAnagrafica(bool perCodice);
  void OnFieldSearch();
  // Search order 1: positions the list on the counterpart's orders.
  void PosizionaSuAnagrafica();

  bool m_bClienti;
};

class COrdiniClienti : public COrdiniLista {
  Q_OBJECT
 public:
  explicit COrdiniClienti(QWidget* parent = nullptr);
  static constexpr int kRadioClienti = 1440;
};

class COrdiniFornitori : public COrdiniLista {
  Q_OBJECT
 public:
  explicit COrdiniFornitori(QWidget* parent = nullptr);
  static constexpr int kRadioFornitore = 1554;
};
