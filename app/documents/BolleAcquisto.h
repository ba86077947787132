// CBolleAcquisto, the list of the purchase delivery notes: the headers in
// note, supplier or supplier's-note order with a period filter, the
// supplier and the totals of the selected note under the list; new,
// modify and delete through the header edit.
#pragma once

#include "BolleLista.h"
#include "RecordsDocumenti.h"

class CBolleAcquisto : public CBolleLista {
  Q_OBJECT
 public:
  explicit CBolleAcquisto(QWidget* parent = nullptr);

  void EditBolla(int modo) override;
  void MostraTotali(const tag_BDA& testata);

  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572;
  static constexpr int kOrdineFornitore = 1554;

 protected:
  void FormatRow(int row, const unsigned char* record) override;
  Riassunto Riassumi(const unsigned char* record) const override;
  void MostraTotaliRecord(const unsigned char* record) override;
};
