// The sub-account edit CEditSottoconto: an account of the chart of
// accounts filed under a ledger that holds sub-accounts, with its IBAN and
// the balances page. A new number is carried into every record that holds
// the old one in the same transaction; a sub-account still referred to
// cannot be deleted.
#pragma once

#include "EditConto.h"

class CEditSottoconto : public CEditConto {
  Q_OBJECT
 public:
  explicit CEditSottoconto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void CheckNumero();
  // The ledger typed: shown when it is a ledger of sub-accounts, else
  // refused and the previous one shown again.
  void CheckMastro();
  void CercaMastro();
  // The IBAN typed: warned about when its form or check digits are wrong.
  void CheckIBAN();

  tag_RecAna m_Mastro;

  static constexpr int kNumero = 1047, kCodice = 1050, kMastro = 1684, kDesMastro = 1185, kCercaMastro = 1130,
                       kIBAN = 1191, kTab = 1418;

 protected:
  bool IsKeyValid() const override;
  // A sub-account still in use is refused, with the reason shown.
  bool CanDelete() override;
  void SetFieldsReadOnly() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  bool AcceptMastro(const tag_RecAna& r);
};

namespace orv::names {
orv::ui::EditDecl EditSottoconto();
}
