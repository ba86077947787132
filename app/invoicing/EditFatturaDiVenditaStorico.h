// CEditFatturaDiVenditaStorico, the page "Storico" of the sales-invoice
// edit: every invoice of the customer with total, paid and still due.
#pragma once

#include <cstdint>

#include "PaginaListaFattura.h"

class CEditFatturaDiVenditaStorico : public CPaginaListaFattura {
  Q_OBJECT
 public:
  explicit CEditFatturaDiVenditaStorico(QWidget* parent = nullptr);
  void RefreshStorico() { Refresh(); }
  int32_t m_nCliente = 0;

 protected:
  bool Riferimento() const override { return m_nCliente != 0; }
  void ChiaviRange(unsigned char* primo, unsigned char* ultimo) override;
  void ChiaveRicerca(unsigned char* key) override;
  bool NelRange(const unsigned char* record) override;
  void Riga(int row, const unsigned char* record) override;
};
