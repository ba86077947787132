// CPaginaListaFattura, what the list pages of the sales-invoice edit share:
// one list filling the page, its messages, and Enter / Escape. A page never
// writes a data file itself.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "Dialog.h"

class CMyListCtrl;

class CPaginaListaFattura : public win::CDialog {
  Q_OBJECT
 public:
  explicit CPaginaListaFattura(QWidget* parent, int file, int8_t key);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  CMyListCtrl* List() const { return m_pList; }
  // Sets the list's range and reloads it (nothing without a reference).
  void Refresh();

  static constexpr int kLista = 1128;
  std::function<void()> m_OnEscape;  // the owner takes the focus

 protected:
  struct Colonna {
    const char* titolo;
    int larghezza;
    int formato;
  };
  void CreaColonne(std::initializer_list<Colonna> colonne);
  virtual bool Riferimento() const = 0;
  virtual void ChiaviRange(unsigned char* primo, unsigned char* ultimo) = 0;
  virtual void ChiaveRicerca(unsigned char* key) = 0;
  virtual bool NelRange(const unsigned char* record) = 0;
  virtual void Riga(int row, const unsigned char* record) = 0;
  virtual void Edit(int modo) { (void)modo; }

  // Dates beyond every stored one, for the range's last key.
  static constexpr double kDataMax = 999999999999.0;
  // An amount as the list shows it.
  static std::string Importo(double v);

  CMyListCtrl* m_pList;
};
