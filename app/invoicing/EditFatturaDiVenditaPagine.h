// The pages of the sales-invoice edit beside its lines: "Dati CIG" (the
// purchase-order references of the e-invoice, edited in the owner's working
// header), "Scadenze" and "Pagamenti" (the invoice's customer due dates and
// payments, edited through the due-date and payment edits), and "Storico"
// (every invoice of the customer with total, paid and still due). A page
// never writes a data file itself.
#pragma once

#include <cstdint>
#include <functional>

#include "Dialog.h"
#include "RecordsDocumenti.h"

class CMyListCtrl;

// What the list pages share: one list filling the page, its messages, and
// Enter / Escape.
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

  CMyListCtrl* m_pList;
};

class CEditFatturaDiVenditaCIG : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditFatturaDiVenditaCIG(QWidget* parent = nullptr);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  void CaricaDatiCIG();
  void OnModificaCIG();

  int m_nTipoDatiFatt = 0;
  tag_FDV* m_pTestata = nullptr;              // the owner's working header
  std::function<void()> m_OnModificaTestata;  // the owner's handler
  std::function<void()> m_OnEscape;           // focus to the owner's customer

  static constexpr int kIDDocumento = 2126, kData = 2127, kCommessa = 1479, kCUP = 1480, kCIG = 1481;

 private:
  bool caricando_ = false;
};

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
