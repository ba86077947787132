// CEditConto: what the ledger and the sub-account edits share: the record
// read by its number, the balances page on a tab under the fields, Enter
// pressing "&OK" outside the pages, and the save and delete through the
// rules of the account's kind.
#pragma once

#include <cstdint>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"
#include "TableEditDlg.h"

class CXTabCtrl;
class CEditAnaSaldi;

class CEditConto : public CTableEditDlg {
  Q_OBJECT
 public:
  // The rules that save (old null: insert) and delete a record of the kind;
  // what the save has to say goes to avvisi.
  struct Regole {
    int (*salva)(tag_RecAna* rec, const tag_RecAna* old, DestinoAvvisi& avvisi);
    int (*cancella)(tag_RecAna* rec);
  };
  CEditConto(orv::ui::EditDecl decl, int tipo, Regole regole, QWidget* parent);

  void SetNumero(int32_t numero) { m_nNumero = numero; }
  void DoDataExchange(win::CDataExchange* pDX) override;

  tag_RecAna* Ana() { return reinterpret_cast<tag_RecAna*>(m_Record.data()); }
  CEditAnaSaldi* m_pSaldi = nullptr;
  CXTabCtrl* m_pTab = nullptr;

 protected:
  // The tab with the balances page, item tabId, in grid row `row`.
  void AddPagine(int tabId, int row);
  bool ReadRecord(unsigned char* record, int64_t* identita) override;
  bool InsertRecord() override;
  bool UpdateRecord() override;
  bool DeleteRecord() override;
  bool Salva(const tag_RecAna* old);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  int m_nTipo;
  Regole m_Regole;
  int32_t m_nNumero = 0;
};
