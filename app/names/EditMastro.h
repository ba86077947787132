// The ledger edit CEditMastro: a ledger (mastro) of the chart of accounts
// with its balance-sheet class, the kind of accounts it holds and its
// balance-sheet position, and the balances page. A change of the ledger's
// number or account kind re-files every account of the ledger in the same
// transaction; a ledger that still has accounts cannot be deleted.
#pragma once

#include "EditConto.h"

class QLabel;

class CEditMastro : public CEditConto {
  Q_OBJECT
 public:
  explicit CEditMastro(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void CheckNumero();
  void CheckCodice();

  static constexpr int kNumero = 1047, kCodice = 1050, kDescrizione = 1168, kTipoMastro = 1691, kTipoConto = 1689,
                       kPosizione = 1687, kDomanda = 1208, kTab = 1196;

 protected:
  bool IsKeyValid() const override;

 private:
  QLabel* m_pDomanda = nullptr;
};

namespace orv::names {
orv::ui::EditDecl EditMastro();
}
