// CTableEditDlg: the edit dialog of an archive, run from its declaration:
// a field per declared control laid out label by label, the record bytes
// exchanged by kind, re-evaluation on the declared events, the province
// and nation lookups, and the record layer's operations of the file. A
// table with truly own behaviour derives from it and adds only that.
#pragma once

#include "TableDecl.h"

class QGridLayout;
class QAbstractButton;

class CTableEditDlg : public CRecordEditDlg {
  Q_OBJECT
 public:
  explicit CTableEditDlg(orv::ui::EditDecl decl, QWidget* parent = nullptr);

  const orv::ui::EditDecl& Decl() const { return m_Decl; }
  // The working record's bytes, for the table's own code.
  unsigned char* Rec() { return m_Record.data(); }
  const unsigned char* Old() const { return m_Loaded.data(); }

  // The record loaded and shown; in delete mode OK takes the declared caption.
  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;

  // Looks the code of a lookup field up in its table and shows the name;
  // warns when the code is not there. Public for the tests.
  void CheckCodice(int fieldId, bool warn);
  // Opens the lookup field's table as a picker on the typed code.
  void SelectCodice(int fieldId);

 protected:
  orv::RecordKey BuildKey(const unsigned char*) const override { return {}; }
  bool IsKeyValid() const override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  bool Check() override;
  void ExchangeFields(win::CDataExchange* pDX);
  // Delete mode: the declared fields display-only, unless the declaration
  // leaves them editable.
  void SetFieldsReadOnly() override;
  void OnRecordLoaded() override;
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  bool InsertRecord() override;
  bool UpdateRecord() override;
  bool DeleteRecord() override;

  // The grid the fields are laid out on; derived dialogs add their own
  // controls below row NextRow().
  QGridLayout* Grid() const { return m_pGrid; }
  int NextRow() const { return m_nNextRow; }
  const orv::ui::Field* FindField(int id) const;

 private:
  void BuildFields();
  void OnBoxClicked(const orv::ui::Field& f);

  orv::ui::EditDecl m_Decl;
  QGridLayout* m_pGrid = nullptr;
  int m_nNextRow = 0;
};
