// CEditBolleAcquisto, the header edit of a purchase delivery note: date and
// number, the supplier's own note, the supplier order, transport and
// warehouse causals, supplier, branch and grouping, with the page of the
// lines. A new note is stored with its first line and the edit goes on in
// modify mode; later header changes are saved in one transaction that
// carries them to every line, movement and order quantity.
#pragma once

#include "EditBolla.h"

class CDettagliBollaAcquisto;
class CEditBolleAcquisto;

// What the purchase side gives the shared edit.
struct LatoEditBolleAcquisto {
  using Testata = tag_BDA;
  using Ordine = tag_OFO;
  using Dettagli = CDettagliBollaAcquisto;
  using Edit = CEditBolleAcquisto;
  static constexpr int kAnagrafica = 1593, kCodice = 1597, kNome = 1590, kCerca = 1572, kFiliale = 1392;
  static constexpr int kRiferimento = 1625, kDataRiferimento = 1622;
  static constexpr const char* kTitolo = "Scheda Bolla di Acquisto - ";
  static constexpr const char* kEtichetta = "Fornitore";
  static constexpr const char* kSuggerimentoCerca = "Cerca un fornitore";
  static constexpr const char* kSuggerimentoOrdine = "Cerca un ordine fornitore";
  static constexpr const char* kEtichettaRiferimento = "Vs. bolla";
  static constexpr const char* kEtichettaCausaleMagazzino = "Cau.Mag";
  static constexpr const char* kTestoCancellazione = nullptr;
  static constexpr size_t kInizioRiservato = 517;  // the tail cleared on every change
  static constexpr int16_t kCausaleProposta = 50;
  static constexpr int kTipoEsercizio = 2;
  static constexpr bool kNomeCambiaTestata = true;
  static constexpr bool kRaggruppamentoSempre = true;
  static constexpr bool kF1OrdineSuRiferimento = false;
  static int NumeroNuovo(int32_t* numero);
  static int Memorizza(const tag_TabF1* f1, tag_BDA* salvata, tag_BDA* testata);
  static double Quantita(const tag_BDA& t) { return t.TotaleQuantita(); }
  static int32_t Anagrafica(const tag_BDA& t) { return t.Fornitore(); }
  static void SetAnagrafica(tag_BDA* t, int32_t numero) { t->SetFornitore(numero); }
};

class CEditBolleAcquisto : public CEditBolla<LatoEditBolleAcquisto> {
  Q_OBJECT
 public:
  explicit CEditBolleAcquisto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;

  void CaricaDatiFornitore();
  void OnLostFocusCausale();
  void OnLostFocusCausaleMagazzino();
  void OnLostFocusFornitore();
  void OnLostFocusCodiceFornitore();
  void LeggiOrdine() override;

  static constexpr int kFornitore = LatoEditBolleAcquisto::kAnagrafica;
  static constexpr int kCodiceFornitore = LatoEditBolleAcquisto::kCodice;
  static constexpr int kNomeFornitore = LatoEditBolleAcquisto::kNome;
  static constexpr int kCercaFornitore = LatoEditBolleAcquisto::kCerca;
  static constexpr int kFiliale = LatoEditBolleAcquisto::kFiliale;
  static constexpr int kNumeroVs = LatoEditBolleAcquisto::kRiferimento;
  static constexpr int kDataVs = LatoEditBolleAcquisto::kDataRiferimento;

 protected:
  void LeggiCampiLato() override;
  bool CercaLato(int campo) override;
};
