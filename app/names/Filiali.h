// Branches (delivery destinations) of a customer or supplier: the list
// page "Filiali" of their edits (CEditAnaFiliali) and the branch edit
// CEditFiliale, which the delivery-note and invoice edits also open in
// insert mode to add a branch for their customer on the spot:
//   CEditFiliale dlg;  int32_t nuova = 0;
//   dlg.m_nModo = EDIT_INSERIMENTO; dlg.m_pNumeroAnagrafica = &cliente;
//   dlg.m_pNuovoNumero = &nuova;
//   if (dlg.DoModal() == IDOK) ... nuova holds the new branch's number
#pragma once

#include <cstdint>
#include <memory>

#include "ListaPerAnagrafica.h"

class CEditFiliale : public CEditIndirizzoAnagrafica {
  Q_OBJECT
 public:
  // identitaNome: the identity of the name its page shows (none: only the
  // name's number is known), read when the branch is saved.
  explicit CEditFiliale(QWidget* parent = nullptr, const int64_t* identitaNome = nullptr);

  bool OnInitDialog() override;
  // The next free branch number of the name from the number typed (or 1).
  int32_t GetNuovoNumero();

  const int32_t* m_pNumeroAnagrafica = nullptr;  // the owner's name number
  int32_t* m_pNuovoNumero = nullptr;             // receives the saved branch number

  static constexpr int kNumero = 1047, kFiliale = 1417, kCitta = 1045;

 protected:
  bool InsertRecord() override;
  bool UpdateRecord() override;

 private:
  // The owner's name number into the branch record.
  void MettiAnagrafica();
};

namespace orv::names {
// identitaNome: as for CEditFiliale.
orv::ui::EditDecl EditFiliale(const int64_t* identitaNome = nullptr);
orv::ui::ListDecl ListFiliali();
// The page "Filiali" of a customer or supplier edit.
std::unique_ptr<CListaPerAnagrafica> MakeFiliali(QWidget* parent);
// The branch edit in insert mode for the name; the new branch's number,
// or 0 when none was stored.
int32_t InserisciFiliale(QWidget* parent, int32_t anagrafica);
}  // namespace orv::names
