// CParametriContabilita, the dialog "Parametri di Contabilità": the number
// ranges, the VAT, effects and collection-fees accounts, the four causals of the automatic
// postings, the journal's progress and three switches of the accounting
// parameters "C1  ". OK is enabled while the form differs from the record
// read; a record that cannot be read is shown read-only and never saved,
// and the save is refused (the dialog stays open) when the stored record
// changed since it was read.
// An account number of the wrong kind (a ledger where a sub-account is
// asked, or the reverse) is refused and the previous one shown again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "RecordEditDlg.h"
#include "RecordsTabelle.h"

class CParametriContabilita : public CChangeEditDlg {
  Q_OBJECT

 public:
  explicit CParametriContabilita(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Reads the form into the edited record; enables OK when it differs
  // from the record read.
  void RileggiForm();
  // Lookup 0..10 (see the field indexes below).
  void OnFieldSearch(int index);

  int Modificato() const { return m_bModificato ? 1 : 0; }
  bool SolaLettura() const { return !m_bLetto; }
  const tag_TabC1& Record() const { return m_Record; }

  // Account fields 0..5 and causal fields 6..9, in the order of the F1
  // lookups, then the account field 10; their controls: number, code,
  // description, search.
  struct CampoConto {
    const char* label;
    int32_t (tag_TabC1::*leggi)() const;
    void (tag_TabC1::*scrivi)(int32_t);
    int numero, codice, descrizione, cerca;
    int16_t tipo;  // ANA_MASTRO or ANA_CONTO
  };
  struct CampoCausale {
    const char* label;
    std::string (tag_TabC1::*leggi)() const;
    void (tag_TabC1::*scrivi)(std::string_view);
    int codice, descrizione, cerca;
  };
  static const CampoConto kConti[7];
  // The lookup index of account field i and the account field of a lookup
  // index (-1 for a causal's).
  static int RicercaConto(int i) { return i < 6 ? i : 10; }
  static int ContoDaRicerca(int index) { return index >= 0 && index < 6 ? index : index == 10 ? 6 : -1; }
  static const CampoCausale kCausali[4];
  // Ranges: from/to pairs of ledgers, sub-accounts, customers, suppliers.
  static constexpr int kIntervalli[8] = {1443, 1455, 1515, 1510, 1507, 1511, 1464, 1476};
  static constexpr int kProgressivoDare = 1494, kProgressivoAvere = 1498, kUltimaRiga = 1451;
  static constexpr int kIVATrimestrale = 1860, kGeneraScadenze = 1873, kGiornaleDueRighe = 1875;

 protected:
  // The change is read only from a record read, and not while it is shown.
  bool RefreshChange() override;
  bool ReadFields() override;
  bool Differs() const override;
  // Written only while the stored record still equals the one read.
  bool Save() override;  // false: the dialog stays open

 private:
  void MostraConto(int i, int32_t numero);
  void MostraCausale(int i);
  void ContoLasciato(int i, bool perCodice);
  void CausaleLasciata(int i);

  tag_TabC1 m_Record;  // edited
  tag_TabC1 m_Letto;   // as read
  bool m_bLetto = false;
  bool m_bMostrando = false;
};
