// CEditBolleVendita, the header edit of a sales delivery note: date and
// number, customer, customer order, transport and warehouse causals,
// branch and grouping, with the pages of the lines and of the transport
// data. A new note is stored with its first line; later header changes are
// saved in one transaction that carries them to every line, movement and
// order quantity; deleting removes the note with everything it moved.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsDocumenti.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"
#include "RecordsTabelle.h"

class CDettagliBollaVendita;
class CEditBolleDatiTrasporto;
class CEditFatturaDiVenditaStorico;
class CXTabCtrl;
class CEditAnaDatiFatturazione;
class QComboBox;
class QSpinBox;
class QLabel;

class CEditBolleVendita : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditBolleVendita(QWidget* parent = nullptr);
  ~CEditBolleVendita() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModificaTestata();
  void OnFieldSearch(int campo);
  void CaricaCliente(bool daOrdine);
  void OnLostFocusCliente();
  void OnLostFocusCodiceCliente();
  void OnLostFocusNumeroOrdine();
  void OnLostFocusDataOrdine();
  void CaricaOrdine();
  void PrendiOrdine(const tag_OCL& ordine);
  void OnLostFocusCausale();
  void OnLostFocusCausaleMagazzino();
  void OnSelezionaFiliale();
  void OnNuovaFiliale();
  void CollegaFattura();
  void MostraTotali(const tag_BDV& testata, bool conChiave);
  void StampaBolla();
  // Saves the header changes (and moves the lines); true when committed.
  bool MemorizzaTestata();

  int m_nModo = 0;
  tag_BDV* m_pRecord = nullptr;
  tag_TabF1* m_pParametriFatturazione = nullptr;
  // The note list's amounts, refreshed after every line edit.
  std::function<void(const tag_BDV&)> m_MostraTotaliLista;

  tag_BDV m_Testata;
  tag_BDV m_TestataSalvata;
  tag_RecAna m_Anagrafica;
  tag_OCL m_Ordine;
  tag_CausaleTrasporto m_Causale;
  tag_CMA m_CausaleMagazzino;
  bool m_bModificato = false;

  CDettagliBollaVendita* m_pDettagli = nullptr;
  CEditAnaDatiFatturazione* m_pDatiFatturazione = nullptr;
  CEditBolleDatiTrasporto* m_pTrasporto = nullptr;
  CEditFatturaDiVenditaStorico* m_pStorico = nullptr;  // the customer's invoices
  CXTabCtrl* m_pTab = nullptr;

  // Item numbers.
  static constexpr int kNumero = 1577, kData = 1547;
  static constexpr int kRifOrdineCliente = 1450, kDataOrdineCliente = 1463;
  static constexpr int kNumeroOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640, kCercaCausaleMagazzino = 1672;
  static constexpr int kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346, kCercaCliente = 1445;
  static constexpr int kFiliale = 1466, kNuovaFiliale = 1601;
  static constexpr int kTipoRaggruppamento = 1310, kNumeroRaggruppamento = 1423;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kCollegaFattura = 2027, kNoteCliente = 1460, kTab = 1619;
  static constexpr int kStato = 1630, kMessaggio = 1323, kMemorizza = 1414, kStampa = 1335;

 private:
  void LeggiCampi();
  // Shows the header's invoicing-data block on its pages.
  void MostraDatiFatturazione();
  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
  void SalvaLarghezze();
  void TerminaConOK();
  QComboBox* m_pFiliale = nullptr;
  QComboBox* m_pRaggruppamento = nullptr;
  QComboBox* m_pNote = nullptr;
  QSpinBox* m_pNumeroRaggruppamento = nullptr;
  bool m_bInAggiornamento = false;
};
