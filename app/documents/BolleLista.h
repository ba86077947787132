// CBolleLista, what the sales and purchase delivery-note lists share: the
// headers in date or customer/supplier order (the purchase list also in
// the supplier's-note order) with a period filter, the name and the totals
// of the selected note under the list, new, modify and delete through the
// header edit. A side gives its names, items and columns (LatoBolleLista)
// and the parts that read its own header: the row, the totals, the edit.
#pragma once

#include <QFlags>
#include <cstdint>
#include <cstring>
#include <string>

#include "CommonRoutines.h"
#include "MyListCtrl.h"
#include "RecordListDlg.h"
#include "RecordsTabelle.h"
#include "WinTypes.h"

// What sets one list apart.
struct LatoBolleLista {
  struct Colonna {
    const char* titolo;
    int larghezza, formato;
  };
  struct Radio {
    int id;
    const char* testo;
  };
  // The choices a side makes: each one it names is on.
  enum class Scelta : unsigned {
    Clienti = 1u << 0,                 // customers, else suppliers
    ConNoteFornitore = 1u << 1,        // the supplier's-note fields and key 2
    Stampa = 1u << 2,                  // the print button and F10
    AnagraficaSoloSuChiave = 1u << 3,  // the name fields answer in name order only
    AnagraficaSilenziosa = 1u << 4,    // a missing name is not reported
    TotaliSoloLettura = 1u << 5,
    TipoTotaliVendite = 1u << 6,  // totals typed as the sales totals, else "Real 2"
    MostraNuova = 1u << 7,        // a new note stored is shown however its edit was closed
  };
  using Scelte = QFlags<Scelta>;

  const char* titolo;
  int pb;                               // the header file
  const char* chiaveAnagrafica;         // the read on key 1 as errors name it
  const char* etichetta;                // "Cliente", "Fornitore"
  int anagrafica, codice, nome, cerca;  // items of the name
  const char* suggerimentoCerca;
  const char* testoVai;
  const char* suggerimentoEsci;
  Radio ordine[3];  // key 0, 1 and, with the supplier's note, 2
  Colonna colonne[10];
  Scelte scelte;

  bool Ha(Scelta s) const { return scelte.testFlag(s); }
};
Q_DECLARE_OPERATORS_FOR_FLAGS(LatoBolleLista::Scelte)

class CBolleLista : public CRecordListDlg {
 public:
  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  virtual void EditBolla(int modo) = 0;
  void OnCambiaChiave();
  void PosizionaSuAnagrafica();
  void OnLostFocusAnagrafica();
  void OnLostFocusCodiceAnagrafica();
  void OnFieldSearch();

  int m_nChiave = -1;
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna m_Anagrafica;
  double m_dData = 0, m_dDataVs = 0;
  int32_t m_nNumero = 0, m_nAnagrafica = 0;
  std::string m_strNumeroVs;
  double m_dDal = 0, m_dAl = 0;

  static constexpr int kLista = 1128, kData = 1547, kNumero = 1577, kVai = 1608, kOrdineData = 1568;
  static constexpr int kDataVs = 1582, kNumeroVs = 1587, kOrdineDataVs = 1563;
  static constexpr int kDal = 1481, kAl = 1486;
  static constexpr int kQuantita = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075, kStampa = 1335;

 protected:
  using Scelta = LatoBolleLista::Scelta;

  CBolleLista(QWidget* parent, const LatoBolleLista& lato);

  // The parts of a header the list works with.
  struct Riassunto {
    double data = 0, dataVs = 0;
    int32_t numero = 0, anagrafica = 0;
    std::string numeroVs;
  };
  virtual Riassunto Riassumi(const unsigned char* record) const = 0;
  virtual void MostraTotaliRecord(const unsigned char* record) = 0;
  // Before the columns are made.
  virtual void PreparaLista() {}
  void MostraImporti(double imponibile, double iva, double totale);

  // Opens the header edit on a new note or the selected one.
  template <class TEdit>
  void ApriBolla(int modo) {
    using Testata = decltype(TEdit::m_Testata);
    Testata buffer;
    const bool riga = m_pList->GetCurRow() >= 0;
    if (riga) {
      Testata r;
      std::memcpy(r.bytes, m_pList->GetRowRecord(-1), Testata::kSize);
      buffer.SetData(r.Data());
      buffer.SetNumero(r.Numero());
    }
    if (modo == EDIT_INSERIMENTO || riga) {
      TEdit edit(this);
      edit.m_nModo = modo;
      edit.m_pRecord = &buffer;
      edit.m_pParametriFatturazione = &m_ParametriFatturazione;
      edit.m_MostraTotaliLista = [this](const Testata& t) { MostraTotaliRecord(t.bytes); };
      const int esito = edit.DoModal();
      const bool nuova = m_Lato.Ha(Scelta::MostraNuova) && modo == EDIT_INSERIMENTO && edit.m_nModo == EDIT_MODIFICA;
      if (nuova) buffer = edit.m_Testata;
      if (esito == win::IDOK || nuova) MostraChiave(buffer.Data(), buffer.Numero());
      OnCambiaChiave();
    } else if (!m_Lato.Ha(Scelta::MostraNuova)) {
      return;
    }
    m_pList->FocusList();
  }

  void BuildKey(unsigned char* keyBuffer) override;
  int SkipRow(const unsigned char* record) override;
  void SetSearchFields(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;

  const LatoBolleLista& m_Lato;

 private:
  void MostraChiave(double data, int32_t numero);
};
