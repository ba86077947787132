// CDettagliFatturaVendita, the "Dettagli" page of the sales-invoice edit:
// the lines of the document being edited, and the line edit to add,
// change or delete one; after each line edit it reloads on that line and
// the owner and the list show the new totals.
#pragma once

#include <cstdint>
#include <functional>

#include "PaginaListaFattura.h"
#include "RecordsTabelle.h"

class CDettagliFatturaVendita : public CPaginaListaFattura {
  Q_OBJECT
 public:
  explicit CDettagliFatturaVendita(QWidget* parent = nullptr);

  void RefreshDettagli() { Refresh(); }
  void EditDettaglio(int modo);
  void SalvaLarghezzeColonne();

  tag_FDV* m_pTestata = nullptr;
  tag_FDV* m_pTestataSalvata = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  int* m_pModoTestata = nullptr;
  const int* m_pTipoDocVendita = nullptr;  // the owner edit's kind, as it changes
  int16_t m_nRigaCorrente = 1;
  std::function<void()> m_OnMostraTotali;  // the owner edit, then the list

 protected:
  bool Riferimento() const override { return m_pTestata != nullptr; }
  void ChiaviRange(unsigned char* primo, unsigned char* ultimo) override;
  void ChiaveRicerca(unsigned char* key) override;
  bool NelRange(const unsigned char* record) override;
  void Riga(int row, const unsigned char* record) override;
  void Edit(int modo) override { EditDettaglio(modo); }
};
