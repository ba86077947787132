// CEditBolleVendita, the header edit of a sales delivery note: date and
// number, customer, customer order, transport and warehouse causals,
// branch and grouping, with the pages of the lines and of the transport
// data. A new note is stored with its first line; later header changes are
// saved in one transaction that carries them to every line, movement and
// order quantity; deleting removes the note with everything it moved.
#pragma once

#include "EditBolla.h"

class CEditBolleDatiTrasporto;
class CEditFatturaDiVenditaStorico;
class CEditAnaDatiFatturazione;
class QSpinBox;

class CEditBolleVendita : public CEditBolla<LatoEditBolleVendita> {
  Q_OBJECT
 public:
  explicit CEditBolleVendita(QWidget* parent = nullptr);
  ~CEditBolleVendita() override;

  bool OnInitDialog() override;
  bool Check() override;
  bool Delete() override;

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

  static constexpr int kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346, kCercaCliente = 1445;
  static constexpr int kFiliale = 1466, kRifOrdineCliente = 1450, kDataOrdineCliente = 1463;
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
