// CSelezioneArticoli: the article selection block of the warehouse reports
// (category, number, code, barcode and description ranges, optionally a
// customer and a date, "&Per Categoria" and the order), laid out in a grid
// of the dialog that owns it. It reads the controls into a tag_SelArt,
// opens the category and customer pickers (buttons and F1) and refuses a
// names record that is not a customer.
#pragma once

#include <functional>
#include <vector>

#include "CommonMagazzino.h"
#include "RecordsAnagrafica.h"

class QGridLayout;
class QKeyEvent;
class QWidget;
namespace win {
class CDialog;
}

class CSelezioneArticoli {
 public:
  static constexpr int kDaCategoria = 1937, kDesDaCategoria = 1938, kCercaDaCategoria = 1939, kACategoria = 1930,
                       kDesACategoria = 1941, kCercaACategoria = 1942, kDaNumero = 1757, kANumero = 1759,
                       kDaCodice = 1762, kACodice = 1767, kDaBarCode = 1932, kABarCode = 1043, kDaDescrizione = 1723,
                       kADescrizione = 1726, kNumCliente = 1714, kCodCliente = 1716, kDesCliente = 1719,
                       kCercaCliente = 1721, kData = 1951, kPerCategoria = 1239, kNumero = 1637, kCodice = 1641,
                       kBarcode = 1240, kDescrizione = 1154;
  struct Opzioni {
    bool cliente = true;
    bool data = false;
  };

  // Adds the block's controls to grid g of dlg from row riga on; onChange
  // runs after any change of the selection.
  CSelezioneArticoli(win::CDialog* dlg, QGridLayout* g, int riga, Opzioni o, std::function<void()> onChange);

  // "&Numero" selected, nothing else.
  void Inizializza();
  // The controls into sel (ranges, masks, by category, order, customer, date).
  void Leggi(tag_SelArt* sel) const;
  // The items to lock while a scan runs.
  std::vector<int> Items() const;
  const tag_RecAna& Cliente() const { return m_Cliente; }
  // F1 in a code field opens its picker; true when handled.
  bool TastoF1(QWidget* target);

  void CercaCategoria(bool da);
  void CercaCliente();
  void MostraCategoria(bool da);
  void ControllaCliente();

 private:
  win::CDialog* m_pDlg;
  Opzioni m_Opzioni;
  std::function<void()> m_OnChange;
  tag_RecAna m_Cliente;
  tag_RecAna m_ClienteSalvato;
};
