// Address history of a customer or supplier: the list page "Storico" of
// their edits (CEditAnaStorico), by ascending valid-until date, and the
// history edit CEditStoricoCliFor; a new record starts as a copy of the
// name's current data dated today.
#pragma once

#include <cstdint>
#include <memory>

#include "ListaPerAnagrafica.h"

class CEditStoricoCliFor : public CEditIndirizzoAnagrafica {
  Q_OBJECT
 public:
  // identitaNome: the identity of the name its page shows (none: only the
  // name's number is known), read when the record is saved.
  explicit CEditStoricoCliFor(QWidget* parent = nullptr, const int64_t* identitaNome = nullptr);

  bool OnInitDialog() override;

  const tag_RecAna* m_pRecordAnagrafica = nullptr;  // the owner's working record

  static constexpr int kNumero = 1047, kCodice = 1050, kData = 1486;
};

namespace orv::names {
orv::ui::EditDecl EditStorico(const int64_t* identitaNome = nullptr);
orv::ui::ListDecl ListStorico();
std::unique_ptr<CListaPerAnagrafica> MakeStorico(QWidget* parent);
}  // namespace orv::names
