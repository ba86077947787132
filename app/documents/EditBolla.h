// CEditBolla<Lato>, what the sales and purchase delivery-note header edits
// share: the header fields (note, the side's own reference, order,
// transport and warehouse causals, customer or supplier), the "Dettagli"
// page, the totals, the check of a change against the header saved, the
// saving of header changes and the lookups. A side (Lato, below) gives the
// header and order types, its items, texts and rules; its edit adds its own
// fields and pages.
#pragma once

#include <functional>

#include "CommonRoutines.h"
#include "DettagliBolla.h"
#include "RecordEditDlg.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class CXTabCtrl;
class QComboBox;
class QGridLayout;
class QVBoxLayout;

// The items, texts and rules by which one side's edit differs.
struct VociEditBolla {
  int anagrafica, codice, nome, cerca, filiale;
  int riferimento, dataRiferimento;  // the side's own reference and its date
};
struct TestiEditBolla {
  const char* titolo;
  const char* etichetta;
  const char* suggerimentoCerca;
  const char* suggerimentoOrdine;
  const char* etichettaRiferimento;
  const char* etichettaCausaleMagazzino;
  const char* testoCancellazione;  // none when nullptr
};
struct RegoleEditBolla {
  int16_t causaleProposta;  // for a new note, where the table has it
  int tipoEsercizio;
  bool nomeCambiaTestata;      // typing in the name fields is a header change
  bool raggruppamentoSempre;   // the grouping is read with no entry chosen too
  bool f1OrdineSuRiferimento;  // F1 on the side's reference looks up the order
};

// The side's rules the shared edit calls, one overload a header.
int NuovoNumeroBolla(const tag_BDA*, int32_t* numero);
int NuovoNumeroBolla(const tag_BDV*, int32_t* numero);
int MemorizzaBolla(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* testata);
int MemorizzaBolla(const tag_TabF1* f1, tag_BDV* salvata, tag_BDV* testata);
// "Tot.Q.tà.": the purchase header's own total, the sum of a sales note's lines.
double QuantitaBolla(const tag_BDA& testata);
double QuantitaBolla(const tag_BDV& testata);
int32_t AnagraficaBolla(const tag_BDA& testata);
int32_t AnagraficaBolla(const tag_BDV& testata);
void SetAnagraficaBolla(tag_BDA* testata, int32_t numero);
void SetAnagraficaBolla(tag_BDV* testata, int32_t numero);

template <class Lato>
class CEditBolla : public CChangeEditDlg {
 public:
  using Testata = typename Lato::Testata;
  using Ordine = typename Lato::Ordine;

  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModificaTestata();
  void OnFieldSearch(int campo);
  void OnLostFocusNumeroOrdine();
  void OnLostFocusDataOrdine();
  void MostraTotali(const Testata& testata, bool conChiave = false);
  // Saves the header changes (and moves the lines); true when committed.
  bool MemorizzaTestata();
  // A new note is stored by its lines; a changed one stores its header.
  bool Save() override { return m_nModo != EDIT_MODIFICA || MemorizzaTestata(); }
  // The header read again, the columns' widths kept, before OK or Esci acts.
  bool RefreshChange() override;
  // Saved or deleted: the caller shows the note by its key.
  void Finish() override;

  Testata* m_pRecord = nullptr;
  tag_TabF1* m_pParametriFatturazione = nullptr;
  // The note list's amounts, refreshed after every line edit.
  std::function<void(const Testata&)> m_MostraTotaliLista;

  Testata m_Testata;
  Testata m_TestataSalvata;
  tag_RecAna m_Anagrafica;
  Ordine m_Ordine;
  tag_CausaleTrasporto m_Causale;
  tag_CMA m_CausaleMagazzino;
  CDettagliBollaDi<Testata, CEditBolla>* m_pDettagli = nullptr;
  CXTabCtrl* m_pTab = nullptr;

  static constexpr int kNumero = 1577, kData = 1547;
  static constexpr int kNumeroOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640, kCercaCausaleMagazzino = 1672;
  static constexpr int kTipoRaggruppamento = 1310;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kTab = 1619, kMemorizza = 1414, kMessaggio = 1323, kStampa = 1335;

 protected:
  explicit CEditBolla(QWidget* parent);

  // The side's fields into the header, after the shared ones.
  virtual void LeggiCampiLato() = 0;
  // Reads the order typed by number and date.
  virtual void LeggiOrdine() = 0;
  // The name (campo 0) and order (campo 3) lookups; true when one was taken.
  virtual bool CercaLato(int campo) = 0;
  // The side's pages into the header before it is compared with the saved one.
  virtual void LeggiPagine() {}
  // After the totals are shown.
  virtual void MostraStato(const Testata&) {}

  // Makes the tab control, the "Dettagli" page and the totals under it.
  void AggiungiPagine();
  // Wires the lookups, the leave-field and change events of the shared fields.
  void Collega();
  // Title, edit types and the grouping list; false when a table is missing.
  bool IniziaInit(tag_TabTSPD* spedizioni, tag_TabRINT* condizioni, tag_TabZONE* zone);
  // A new note: the counter's number, today, the causal proposed where it exists.
  int16_t IniziaNuova();
  // The shared fields of the header read.
  void MostraTestata();
  // The totals, the page of the lines, the buttons, the delete mode and the year checks.
  bool FinisciInit();

  QVBoxLayout* m_pOuter = nullptr;
  QGridLayout* m_pGriglia = nullptr;
  QComboBox* m_pFiliale = nullptr;
  QComboBox* m_pRaggruppamento = nullptr;
  bool m_bInAggiornamento = false;
  bool m_bIndietro = false;  // the last key was Shift+Tab

 private:
  void LeggiCampi();
  bool ReadFields() override;
  bool Differs() const override;
  void LasciaOrdine(bool numero);
};

// What the purchase side gives the shared edit.
struct LatoEditBolleAcquisto {
  using Testata = tag_BDA;
  using Ordine = tag_OFO;
  static constexpr VociEditBolla kVoci = {1593, 1597, 1590, 1572, 1392, 1625, 1622};
  static constexpr TestiEditBolla kTesti = {"Scheda Bolla di Acquisto - ",
                                            "Fornitore",
                                            "Cerca un fornitore",
                                            "Cerca un ordine fornitore",
                                            "Vs. bolla",
                                            "Cau.Mag",
                                            nullptr};
  static constexpr RegoleEditBolla kRegole = {50, 2, true, true, false};
};

// What the sales side gives the shared edit.
struct LatoEditBolleVendita {
  using Testata = tag_BDV;
  using Ordine = tag_OCL;
  static constexpr VociEditBolla kVoci = {1343, 1345, 1346, 1445, 1466, 1450, 1463};
  static constexpr TestiEditBolla kTesti = {"Scheda Bolla di Vendita - ", "Cliente",    "Cerca un cliente",
                                            "Cerca un ordine cliente",    "Vs. Ordine", "Cau.Mag.",
                                            "Cancellazione della bolla"};
  // The tail after the mail date is cleared on every change.
  static constexpr RegoleEditBolla kRegole = {1, 3, false, false, true};
};
