// CEditFatturaDiVenditaPagamenti, the page "Pagamenti" of the sales-invoice
// edit: the invoice's payments, edited through the payment edit.
#pragma once

#include <functional>

#include "PaginaListaFattura.h"
#include "RecordsDocumenti.h"

class CEditFatturaDiVenditaPagamenti : public CPaginaListaFattura {
  Q_OBJECT
 public:
  explicit CEditFatturaDiVenditaPagamenti(QWidget* parent = nullptr);
  void RefreshPagamenti() { Refresh(); }
  void EditPagamento(int modo);
  tag_FDV* m_pTestata = nullptr;
  std::function<void()> m_OnMostraTotali;  // the owner shows the header's amounts again

 protected:
  bool Riferimento() const override { return m_pTestata != nullptr; }
  void ChiaviRange(unsigned char* primo, unsigned char* ultimo) override;
  void ChiaveRicerca(unsigned char* key) override;
  bool NelRange(const unsigned char* record) override;
  void Riga(int row, const unsigned char* record) override;
  void Edit(int modo) override { EditPagamento(modo); }
};
