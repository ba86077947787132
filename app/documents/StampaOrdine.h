// The order prints. CStampaOrdineCliente lays out a customer order through
// the layout engine ("OrdCli"); CStampaOrdineFornitore takes only the fixed
// items of "OrdFor" and draws supplier, order data, rows and totals at
// fixed positions, continuing on further pages what does not fit. Both
// build every page before drawing and rebuild them when another layout
// variant is chosen; they end with IDOK once a print (not a preview)
// reached the last page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CommonPrint.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "ZEFPrnPreViewDlg.h"

class QComboBox;

// The company pictures the prints draw; the shell sets them once.
void SetImmaginiStampaOrdini(const LayoutPictures& pictures);
const LayoutPictures& ImmaginiStampaOrdini();

class CStampaOrdine : public CZEFPrnPreViewDlg {
  Q_OBJECT
 public:
  static constexpr int kModulo = 1023;

  bool OnInitDialog() override;
  // Enter (no OK button here) closes as Esci does: the result says whether
  // the document was printed.
  void OnOK() override { OnCancel(); }
  void OnCancel() override;
  int OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

  int Pagine() const { return m_nPagine; }
  int DettagliPerPagina() const { return m_nDettagliPerPagina; }
  int m_bStampato = 0;

 protected:
  CStampaOrdine(const char* layout, QWidget* parent);
  virtual bool Prepara() { return true; }
  virtual void CaricaOrdine() = 0;
  virtual void DisegnaPagina(int pagina) = 0;
  virtual int Capacita() const { return kDettagliPaginaOrdine; }
  void OnSelChangeModulo();

  std::string m_sLayout;
  LayoutDocumento m_Lay;
  std::vector<std::string> m_Varianti;
  int m_nDettagliPerPagina = 0;
  int m_nPagine = 0;
  QComboBox* m_pModulo = nullptr;
  CCommonPrint m_Print;
};

class CStampaOrdineCliente : public CStampaOrdine {
  Q_OBJECT
 public:
  explicit CStampaOrdineCliente(QWidget* parent = nullptr);
  tag_OCL m_Testata;
  const tag_PagOCL& Pagina(int n) const { return *m_Pagine[static_cast<size_t>(n)]; }

 protected:
  bool Prepara() override;
  void CaricaOrdine() override;
  void DisegnaPagina(int pagina) override;

 private:
  void NuovaPagina(bool ultima);
  void Slot(const tag_DOC& riga);
  void CaricaTesto(const char* codice);

  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Cliente;
  tag_FIL m_Filiale;
  tag_PGM m_Pagamento;
  tag_BAN m_Banca;
  tag_NPC m_Note;
  tag_RiepIVA m_Riepilogo;
  std::vector<std::unique_ptr<tag_PagOCL>> m_Pagine;
  int m_nSlot = 0;
};

class CStampaOrdineFornitore : public CStampaOrdine {
  Q_OBJECT
 public:
  explicit CStampaOrdineFornitore(QWidget* parent = nullptr);
  tag_OFO m_Testata;
  // Rows between the order data and the totals.
  static constexpr int kRighePagina = 43;

  struct Pagina {
    int32_t nPagina = 0;
    int32_t bUltima = 0;
    tag_OFO Testata;
    tag_BAN Banca;
    tag_DOF Dettagli[kDettagliPaginaOrdine];
  };

 protected:
  void CaricaOrdine() override;
  void DisegnaPagina(int pagina) override;
  int Capacita() const override { return kRighePagina; }

 private:
  void ChiudiPagina(bool ultima);
  void Slot(const tag_DOF& riga);
  std::vector<std::unique_ptr<Pagina>> m_Pagine;
  int m_nSlot = 0;
};
