// CMovimentiDiMagazzino: the stock-movement archive, the declared list over
// the movement file in four orders, with the filter "Selettivo" that keeps
// the list to one article or date, and the article shown beside the search
// fields. It also serves the document lines as the pick of a movement row.
#pragma once

#include "TableListDlg.h"

class CMovimentiDiMagazzino : public CTableListDlg {
  Q_OBJECT
 public:
  explicit CMovimentiDiMagazzino(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void ApplicaChiave() override;
  bool Selettivo() const;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  int CheckRange(const unsigned char* rec) override;
  void SetSearchFields(const unsigned char* rec) override;

 private:
  void CercaArticolo(int perCodice);
  void MostraArticolo(int32_t numero);
};
