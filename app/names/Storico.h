// Address history of a customer or supplier: the list page "Storico" of
// their edits (CEditAnaStorico), by ascending valid-until date, and the
// history edit CEditStoricoCliFor; a new record starts as a copy of the
// name's current data dated today.
#pragma once

#include <memory>

#include "ListaPerAnagrafica.h"
#include "TableEditDlg.h"

class CEditStoricoCliFor : public CTableEditDlg {
  Q_OBJECT
 public:
  explicit CEditStoricoCliFor(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void CercaComune();

  const tag_RecAna* m_pRecordAnagrafica = nullptr;  // the owner's working record

  static constexpr int kNumero = 1047, kCodice = 1050, kData = 1486, kCAP = 1119, kCercaComune = 1136;

 protected:
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
};

namespace names {
tbl::EditDecl EditStorico();
tbl::ListDecl ListStorico();
std::unique_ptr<CListaPerAnagrafica> MakeStorico(QWidget* parent);
}  // namespace names
