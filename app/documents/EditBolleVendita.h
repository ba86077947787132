// CEditBolleVendita, the header edit of a sales delivery note: date and
// number, customer, customer order, transport and warehouse causals,
// branch and grouping, with the pages of the lines and of the transport
// data. A new note is stored with its first line; later header changes are
// saved in one transaction that carries them to every line, movement and
// order quantity; deleting removes the note with everything it moved.
#pragma once

#include "EditBolla.h"

class CDettagliBollaVendita;
class CEditBolleVendita;
class CEditBolleDatiTrasporto;
class CEditFatturaDiVenditaStorico;
class CEditAnaDatiFatturazione;
class QSpinBox;

// What the sales side gives the shared edit.
struct LatoEditBolleVendita {
  using Testata = tag_BDV;
  using Ordine = tag_OCL;
  using Dettagli = CDettagliBollaVendita;
  using Edit = CEditBolleVendita;
  static constexpr int kAnagrafica = 1343, kCodice = 1345, kNome = 1346, kCerca = 1445, kFiliale = 1466;
  static constexpr int kRiferimento = 1450, kDataRiferimento = 1463;
  static constexpr const char* kTitolo = "Scheda Bolla di Vendita - ";
  static constexpr const char* kEtichetta = "Cliente";
  static constexpr const char* kSuggerimentoCerca = "Cerca un cliente";
  static constexpr const char* kSuggerimentoOrdine = "Cerca un ordine cliente";
  static constexpr const char* kEtichettaRiferimento = "Vs. Ordine";
  static constexpr const char* kEtichettaCausaleMagazzino = "Cau.Mag.";
  static constexpr const char* kTestoCancellazione = "Cancellazione della bolla";
  static constexpr size_t kInizioRiservato = 880;  // after the mail date, cleared on every change
  static constexpr int16_t kCausaleProposta = 1;
  static constexpr int kTipoEsercizio = 3;
  static constexpr bool kNomeCambiaTestata = false;
  static constexpr bool kRaggruppamentoSempre = false;
  static constexpr bool kF1OrdineSuRiferimento = true;
  static int NumeroNuovo(int32_t* numero);
  static int Memorizza(const tag_TabF1* f1, tag_BDV* salvata, tag_BDV* testata);
  // The sum of the quantities of the note's lines.
  static double Quantita(const tag_BDV& t);
  static int32_t Anagrafica(const tag_BDV& t) { return t.Cliente(); }
  static void SetAnagrafica(tag_BDV* t, int32_t numero) { t->SetCliente(numero); }
};

class CEditBolleVendita : public CEditBolla<LatoEditBolleVendita> {
  Q_OBJECT
 public:
  explicit CEditBolleVendita(QWidget* parent = nullptr);
  ~CEditBolleVendita() override;

  bool OnInitDialog() override;
  void OnOK() override;

  void CaricaCliente(bool daOrdine);
  void OnLostFocusCliente();
  void OnLostFocusCodiceCliente();
  void LeggiOrdine() override;
  void PrendiOrdine(const tag_OCL& ordine);
  void OnLostFocusCausale();
  void OnLostFocusCausaleMagazzino();
  void OnSelezionaFiliale();
  void OnNuovaFiliale();
  void CollegaFattura();
  void StampaBolla();

  CEditAnaDatiFatturazione* m_pDatiFatturazione = nullptr;
  CEditBolleDatiTrasporto* m_pTrasporto = nullptr;
  CEditFatturaDiVenditaStorico* m_pStorico = nullptr;  // the customer's invoices

  static constexpr int kCliente = LatoEditBolleVendita::kAnagrafica;
  static constexpr int kCodiceCliente = LatoEditBolleVendita::kCodice;
  static constexpr int kNomeCliente = LatoEditBolleVendita::kNome;
  static constexpr int kCercaCliente = LatoEditBolleVendita::kCerca;
  static constexpr int kFiliale = LatoEditBolleVendita::kFiliale;
  static constexpr int kRifOrdineCliente = LatoEditBolleVendita::kRiferimento;
  static constexpr int kDataOrdineCliente = LatoEditBolleVendita::kDataRiferimento;
  static constexpr int kNuovaFiliale = 1601, kNumeroRaggruppamento = 1423;
  static constexpr int kCollegaFattura = 2027, kNoteCliente = 1460, kStato = 1630;

 protected:
  void LeggiCampiLato() override;
  bool CercaLato(int campo) override;
  void LeggiPagine() override;
  void MostraStato(const tag_BDV& testata) override;

 private:
  // Shows the header's invoicing-data block on its pages.
  void MostraDatiFatturazione();
  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
  QComboBox* m_pNote = nullptr;
  QSpinBox* m_pNumeroRaggruppamento = nullptr;
};
