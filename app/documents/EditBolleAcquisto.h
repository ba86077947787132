// CEditBolleAcquisto, the header edit of a purchase delivery note: date and
// number, the supplier's own note, the supplier order, transport and
// warehouse causals, supplier, branch and grouping, with the page of the
// lines. A new note is stored with its first line and the edit goes on in
// modify mode; later header changes are saved in one transaction that
// carries them to every line, movement and order quantity.
#pragma once

#include "EditBolla.h"

class CEditAnaDatiFatturazione;

class CEditBolleAcquisto : public CEditBolla<LatoEditBolleAcquisto> {
  Q_OBJECT
 public:
  explicit CEditBolleAcquisto(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool Delete() override;

  void CaricaDatiFornitore();
  void OnLostFocusCausale();
  void OnLostFocusCausaleMagazzino();
  void OnLostFocusFornitore();
  void OnLostFocusCodiceFornitore();
  void LeggiOrdine() override;

  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572;
  static constexpr int kFiliale = 1392, kNumeroVs = 1625, kDataVs = 1622;

  // The "Dati Fatturazione" page: the supplier's invoicing data of the note.
  CEditAnaDatiFatturazione* m_pDatiFatturazione = nullptr;

 protected:
  void LeggiCampiLato() override;
  void LeggiPagine() override;
  bool CercaLato(int campo) override;

 private:
  void MostraDatiFatturazione();

  tag_TabTSPD m_Spedizioni;
  tag_TabRINT m_Condizioni;
  tag_TabZONE m_Zone;
};
