// CBolleVendita, the list of the sales delivery notes: the note headers in
// date or customer order with a period filter, the customer and the amounts
// of the selected note under the list; new, modify and delete through the
// header edit, and the print of the selected note, which stamps it printed.
#pragma once

#include "BolleLista.h"
#include "RecordsDocumenti.h"

class CBolleVendita : public CBolleLista {
  Q_OBJECT
 public:
  explicit CBolleVendita(QWidget* parent = nullptr);

  void EditBolla(int modo) override;
  void StampaBolla();
  void MostraTotali(const tag_BDV& testata);

  static constexpr int kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346;
  static constexpr int kCercaCliente = 1445, kInvio = kVai, kOrdineCliente = 1440;

 protected:
  void FormatRow(int row, const unsigned char* record) override;
  Riassunto Riassumi(const unsigned char* record) const override;
  void MostraTotaliRecord(const unsigned char* record) override;
  void PreparaLista() override;
};
