// The invoicing-data pages "Dati Fatturazione": a container with a tab
// control holding "Pagina 1" (notes, discounts, shipping, transport
// condition, VAT causal, payment type, bank, zone, grouping, flags) and
// "Pagina 2" (agent, carriers, accounts, currency). The pages keep no
// record: they show the owner's 256-byte invoicing-data block (a tag_DFC,
// alone or inside a document header), write every change straight back
// into it and call the owner's change handler.
//
// What an embedding edit does, while it initialises:
//   auto* dati = new CEditAnaDatiFatturazione(this);
//   m_TabCtrl.AddTab(dati, "Dati Fatturazione");
//   dati->SetOwner(DATIFATT_BDV, header.AnaFatPtr(),      // the block
//                  [this] { OnModificaTestata(); },        // after each change
//                  [this] { return header.Cliente(); });   // store button's name
//   dati->SetDatiFatturazione(header.AnaFatPtr(), &tspd, &rint, &zone);
// and SetDatiFatturazione again whenever the block was replaced (another
// customer chosen), GetDatiFatturazione to write both pages into the
// block on demand. The block must stay where it is while the pages live.
#pragma once

#include <cstdint>
#include <functional>

#include "Dialog.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

class CXTabCtrl;
class QComboBox;
class QPushButton;

// What both pages know of their owner.
struct DatiFattOwner {
  int tipo = -1;                              // DATIFATT_*; outside 0..6: no owner
  unsigned char* blocco = nullptr;            // the owner's 256-byte block
  std::function<void()> onModifica;           // the owner's change handler
  std::function<int32_t()> numeroAnagrafica;  // name of the store button
  bool Valid() const { return tipo >= DATIFATT_CLIENTE && tipo <= DATIFATT_FDV && blocco != nullptr; }
};

// "Pagina 1".
class CEditAnaDatiFattPag1 : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaDatiFattPag1(QWidget* parent = nullptr);

  // Shows a block; each table record may be null (names left blank).
  void SetDati(const unsigned char* blocco, const tag_TabTSPD* spedizioni, const tag_TabRINT* condizioni,
               const tag_TabZONE* zone);
  // Writes the page into any 256-byte block (names and descriptions are not written).
  void GetDati(unsigned char* blocco);
  // Writes the page into the owner's block.
  void SalvaDati();
  // Change handler: write back, then the owner's handler.
  void OnModificaDati();
  void OnFieldSearch(int index);  // 0 shipping, 1 condition, 3 payment, 4 VAT causal, 5 bank, 6 zone
  // Focus-loss checks of shipping, zone and condition.
  void CheckSpedizione();
  void CheckZona();
  void CheckCondizione();
  void CheckCausaleIVA();  // the typed causal's description, or that it does not exist
  void CheckPagamento();
  void CheckBanca();
  // Button "Memorizza i dati di fatturazione sull'anagrafica": stores the
  // page into the invoicing data of the owner's name, in a transaction.
  void OnMemorizzaAnagrafica();
  void FillComboRaggruppamento();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  int m_nTipoDatiFatt = 0;
  int m_nUltimaSpedizione = 0;
  int m_nUltimaZona = 0;
  int m_nUltimaCondizione = 0;
  int m_bNoMemorizza = 0;  // the customer and supplier edits: no store button
  DatiFattOwner* m_pOwner = nullptr;

  // Item numbers.
  static constexpr int kNote = 1019, kSconto1 = 1010, kSconto2 = 1025, kSconto3 = 1028, kScontoCassa = 1030;
  static constexpr int kSpedizione = 1049, kNomeSpedizione = 1062, kCondizione = 1069, kNomeCondizione = 1086;
  static constexpr int kCausaleIVA = 1082, kDesCausaleIVA = 1210, kPagamento = 1294, kDesPagamento = 1298;
  static constexpr int kBanca = 1357, kABI = 1371, kCAB = 1379, kNomeBanca = 1384, kAgenzia = 1272;
  static constexpr int kZona = 1959, kNomeZona = 1958, kRaggruppamento = 1310;
  static constexpr int kScadenzeGiorni = 1289, kBolli = 1305, kPrezziInBolla = 1291;
  static constexpr int kMemorizza = 1514, kCornice = 1604, kDidascalia = 1606;
  static constexpr int kCercaSpedizione = 1677, kCercaCondizione = 1679, kCercaCausale = 1666, kCercaBanca = 1683,
                       kCercaPagamento = 1660, kCercaZona = 1686;

 private:
  QComboBox* m_pRaggruppamento = nullptr;
  bool m_bShowing = false;
};

// "Pagina 2".
class CEditAnaDatiFattPag2 : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaDatiFattPag2(QWidget* parent = nullptr);

  void SetDati(const unsigned char* blocco);
  // Writes the six account numbers and the currency into the owner's block.
  void SalvaDati();
  void OnModificaDati();
  void OnFieldSearch(
      int index);  // 0 agent, 1-2 carriers, 3 sales account, 4 bank for bills, 5 account for bills, 6 currency
  void CheckValuta();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  int m_nTipoDatiFatt = 0;
  DatiFattOwner* m_pOwner = nullptr;

  // The six account rows: number, code, name, search button; block offset.
  struct Riga {
    const char* label;
    int numero, codice, nome, cerca;
    int32_t (tag_DFC::*get)() const;  // the number's field in the invoicing data
    void (tag_DFC::*set)(int32_t);
    bool fornitore;  // suppliers, else sub-accounts
    const char* tip;
  };
  static const Riga kRighe[6];
  static constexpr int kValuta = 1096, kNomeValuta = 1073, kSimbolo = 1077, kCambio = 1070, kCercaValuta = 1681;

  int m_nUltimaValuta = 0;

 private:
  bool m_bShowing = false;
};

// The container "Dati Fatturazione" (tab control 1306 with both pages).
class CEditAnaDatiFatturazione : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaDatiFatturazione(QWidget* parent = nullptr);
  ~CEditAnaDatiFatturazione() override;

  // The owner kind, its block, its change handler and (documents) the
  // name the store button writes to; given to both pages. The customer
  // and supplier edits get the store button disabled.
  void SetOwner(int tipo, unsigned char* blocco, std::function<void()> onModifica,
                std::function<int32_t()> numeroAnagrafica = {});
  // Fills the grouping combo and shows a block (null: only the combo).
  void SetDatiFatturazione(const unsigned char* blocco, const tag_TabTSPD* spedizioni = nullptr,
                           const tag_TabRINT* condizioni = nullptr, const tag_TabZONE* zone = nullptr);
  // Writes both pages into the owner's block.
  void GetDatiFatturazione();

  CXTabCtrl* m_pTabCtrl = nullptr;
  CEditAnaDatiFattPag1* m_pPag1 = nullptr;
  CEditAnaDatiFattPag2* m_pPag2 = nullptr;
  static constexpr int kTabCtrl = 1306;

 private:
  DatiFattOwner m_Owner;
};
