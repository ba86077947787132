// CMovimentiContabili, "Movimenti Contabili": the rows of the accounting
// movements on the declared list mechanism, in six orders (movement,
// account, registration date, the two VAT-register references, movement
// with account), opening on the last page. "Selettivo" narrows the list
// to one movement, one account or one date. New, modify and delete open
// the movement edit on the movement of the current row; the column widths
// live in the profile section "CNT". The context menu adds "Dettagli
// Record" and, for one firm, "Ripara IVA".
#pragma once

#include <memory>

#include "TableListDlg.h"

class CMovimentiContabili : public CTableListDlg {
  Q_OBJECT
 public:
  explicit CMovimentiContabili(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ApplicaChiave() override;
  bool Selettivo() const;

  static constexpr int kNumMov = 1358, kRiga = 1350, kDataReg = 1363, kAttivita = 1360, kRifEmessi = 1367,
                       kRifRicevuti = 1373, kConto = 1714, kCodConto = 1716, kDesConto = 1719, kCercaConto = 1721,
                       kSelettivo = 1728;

 protected:
  int CheckRange(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  void SetSearchFields(const unsigned char* rec) override;

 private:
  void SalvaLarghezzeColonne();
  void MostraConto(int32_t numero);
  void OnSearchConto();
  void OnDettagliRecord();
  void RiparaIVA();

 public:
  // "Dettagli Record" shows the stored fields of the current row; "Ripara
  // IVA" is offered to one firm only (its name in the company's).
  static constexpr unsigned kMsgDettagliRecord = 8025;
  static bool RiparaIVAOfferta();
};

namespace orv::accounting {
orv::ui::ListDecl ListMovimentiContabili();
}
