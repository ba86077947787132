// CEditBolleAcquisto, the header edit of a purchase delivery note: date and
// number, the supplier's own note, the supplier order, transport and
// warehouse causals, supplier, branch and grouping, with the page of the
// lines. A new note is stored with its first line and the edit goes on in
// modify mode; later header changes are saved in one transaction that
// carries them to every line, movement and order quantity.
#pragma once

#include <functional>

#include "Dialog.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CDettagliBollaAcquisto;
class CXTabCtrl;
class QComboBox;

class CEditBolleAcquisto : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditBolleAcquisto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void OnModificaTestata();
  void OnFieldSearch(int campo);
  void CaricaDatiFornitore();
  void OnLostFocusCausale();
  void OnLostFocusCausaleMagazzino();
  void OnLostFocusFornitore();
  void OnLostFocusCodiceFornitore();
  void OnLostFocusNumeroOrdine();
  void OnLostFocusDataOrdine();
  void LeggiOrdine();
  void MostraTotali(const tag_BDA& testata, bool conChiave = false);
  bool MemorizzaTestata();

  int m_nModo = 0;
  tag_BDA* m_pRecord = nullptr;
  tag_TabF1* m_pParametriFatturazione = nullptr;
  std::function<void(const tag_BDA&)> m_MostraTotaliLista;

  tag_BDA m_Testata;
  tag_BDA m_TestataSalvata;
  tag_RecAna m_Anagrafica;
  tag_OFO m_Ordine;
  tag_CausaleTrasporto m_Causale;
  tag_CMA m_CausaleMagazzino;
  bool m_bModificato = false;
  CDettagliBollaAcquisto* m_pDettagli = nullptr;
  CXTabCtrl* m_pTab = nullptr;

  static constexpr int kNumero = 1577, kData = 1547, kNumeroVs = 1625, kDataVs = 1622;
  static constexpr int kNumeroOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575;
  static constexpr int kCausaleMagazzino = 1064, kDesCausaleMagazzino = 1640, kCercaCausaleMagazzino = 1672;
  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572;
  static constexpr int kFiliale = 1392, kTipoRaggruppamento = 1310;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kTab = 1619, kMemorizza = 1414, kMessaggio = 1323;

 private:
  void LeggiCampi();
  QComboBox* m_pFiliale = nullptr;
  QComboBox* m_pRaggruppamento = nullptr;
  bool m_bInAggiornamento = false;
  bool m_bIndietro = false;  // the last key was Shift+Tab
};
