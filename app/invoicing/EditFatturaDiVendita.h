// CEditFatturaDiVendita: the header of one sales document of any kind and
// its pages (lines, invoicing data, CIG references, transport data, due
// dates, payments, customer history). A new document is stored by its
// first line; a changed header of a stored one is saved with "Memorizza"
// or OK, moving its lines, movements, payments, due dates and
// delivery-note links to the new key in one transaction; a deletion takes
// everything that hangs on the document in one transaction.
#pragma once

#include <cstdint>

#include "RecordEditDlg.h"
#include "DocumentiVendita.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"

class CXTabCtrl;
class CEditAnaDatiFatturazione;
class CDettagliFatturaVendita;
class CEditFatturaDiVenditaCIG;
class CEditBolleDatiTrasporto;
class CEditFatturaDiVenditaScadenze;
class CEditFatturaDiVenditaPagamenti;
class CEditFatturaDiVenditaStorico;
class CFattureVendita;
class CZEFInput;
class QComboBox;
class QLabel;

class CEditFatturaDiVendita : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CEditFatturaDiVendita(QWidget* parent = nullptr);
  ~CEditFatturaDiVendita() override;

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Set by the caller, with m_nModo.
  tag_FDV* m_pRecord = nullptr;
  const tag_TabF1* m_pParametriFatturazione = nullptr;
  CFattureVendita* m_pListaFatture = nullptr;
  int m_nTipoDocVendita = DOCVEN_FATTURA;
  int m_nPaginaIniziale = 0;  // 0 "Dettagli", 1 "Dati Trasporto", 2 "Scadenze"

  tag_FDV m_Testata;
  tag_FDV m_TestataSalvata;
  tag_RecAna m_Anagrafica;
  int m_bTestataMemorizzata = 0;

  void CaricaTestata();
  void MostraTitolo();
  void OnModificaTestata();
  void OnFatturaAccompagnatoria();
  void OnLostFocusCliente();
  void OnLostFocusCodiceCliente();
  void CaricaCliente();
  void OnLostFocusNumeroOrdine();
  void OnLostFocusDataOrdine();
  void OnFieldSearch(int which);
  // "+" beside the branch: a new branch of the customer, then selected.
  void OnNuovaFiliale();
  // 1 when the header was saved (or nothing needed saving).
  int MemorizzaTestata();
  bool Save() override { return MemorizzaTestata() != 0; }
  // The header read again before OK or Esci acts.
  bool RefreshChange() override;
  // A new document or one without lines is refused (the flow asks whether to leave).
  bool Check() override;
  bool Delete() override;
  // Every end saves the columns' widths; after OK the saved header goes
  // back to the caller; No at the save question ends as after OK.
  void Finish() override;
  void Discard() override;
  void EndUnsaved() override;
  void StampaFattura();
  void MostraTotali(const tag_FDV* testata, bool numero = false);

  // The pages, for the owner's callers and tests.
  CXTabCtrl* Tab() const { return tab_; }
  CDettagliFatturaVendita* Dettagli() const { return dettagli_; }
  CEditAnaDatiFatturazione* PaginaDatiFatturazione() const { return datiFatt_; }
  CEditFatturaDiVenditaCIG* PaginaCIG() const { return cig_; }
  CEditBolleDatiTrasporto* PaginaTrasporto() const { return trasporto_; }
  CEditFatturaDiVenditaScadenze* PaginaScadenze() const { return scadenze_; }
  CEditFatturaDiVenditaPagamenti* PaginaPagamenti() const { return pagamenti_; }
  CEditFatturaDiVenditaStorico* PaginaStorico() const { return storico_; }

  // Item numbers.
  static constexpr int kSerie = 1332, kNumero = 1623, kData = 1618;
  static constexpr int kBolla = 1577, kDataBolla = 1547, kCercaBolla = 1616;
  static constexpr int kOrdine = 1557, kDataOrdine = 1607, kCercaOrdine = 1612;
  static constexpr int kClienteNumero = 1343, kClienteCodice = 1345, kClienteNome = 1346, kCercaCliente = 1445;
  static constexpr int kFiliale = 1466, kNuovaFiliale = 1601;
  static constexpr int kAutofattura = 1861, kEmail = 1860, kAccompagnatoria = 1856, kAcconto = 1859,
                       kContabilizzata = 1858;
  static constexpr int kNote = 1460, kTotQta = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kTab = 1619, kStampata = 1630, kStato = 1323, kMemorizza = 1414, kStampa = 1335;
  // Tab indexes.
  static constexpr int kPagDettagli = 0, kPagDatiFatt = 1, kPagCIG = 2, kPagTrasporto = 3, kPagScadenze = 4,
                       kPagPagamenti = 5, kPagStorico = 6;

 private:
  CZEFInput Campo(int id) const;
  bool ReadFields() override;
  bool Differs() const override;
  void MostraTestata();
  void CaricaOrdine();
  void Esci(int risultato);
  // Shows the header's invoicing-data block on its pages.
  void MostraDatiFatturazione();

  CXTabCtrl* tab_ = nullptr;
  CDettagliFatturaVendita* dettagli_ = nullptr;
  CEditAnaDatiFatturazione* datiFatt_ = nullptr;
  CEditFatturaDiVenditaCIG* cig_ = nullptr;
  CEditBolleDatiTrasporto* trasporto_ = nullptr;
  CEditFatturaDiVenditaScadenze* scadenze_ = nullptr;
  CEditFatturaDiVenditaPagamenti* pagamenti_ = nullptr;
  CEditFatturaDiVenditaStorico* storico_ = nullptr;
  QComboBox* filiale_ = nullptr;
  QComboBox* note_ = nullptr;
  QLabel* stampata_ = nullptr;
  QLabel* stato_ = nullptr;
  bool caricando_ = false;
  tag_TabTSPD spedizioni_;
  tag_TabRINT condizioni_;
  tag_TabZONE zone_;
  int tipoIniziale_ = 0;
  int modoIniziale_ = 0;
};
