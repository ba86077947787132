// CEditFatturaDiVenditaScadenze, the page "Scadenze" of the sales-invoice
// edit: the invoice's customer due dates, edited through the due-date edit.
#pragma once

#include "PaginaListaFattura.h"
#include "RecordsDocumenti.h"

class CEditFatturaDiVenditaScadenze : public CPaginaListaFattura {
  Q_OBJECT
 public:
  explicit CEditFatturaDiVenditaScadenze(QWidget* parent = nullptr);
  void RefreshScadenze() { Refresh(); }
  void EditScadenza(int modo);
  tag_FDV* m_pTestata = nullptr;

 protected:
  bool Riferimento() const override { return m_pTestata != nullptr; }
  void ChiaviRange(unsigned char* primo, unsigned char* ultimo) override;
  void ChiaveRicerca(unsigned char* key) override;
  bool NelRange(const unsigned char* record) override;
  void Riga(int row, const unsigned char* record) override;
  void Edit(int modo) override { EditScadenza(modo); }
};
