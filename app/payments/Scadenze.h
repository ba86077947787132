// The customer and supplier due-date lists: one declared list over ScaCli
// or ScaFor in four key orders (due date, kind, customer or supplier,
// invoice), the row image telling the kind, bank and presentation, the
// current row's name and amounts under the list, and the due-date edit in
// its three modes. CScadenzeClienti and CScadenzeFornitori differ only in
// file, names and images.
#pragma once

#include <cstdint>

#include "TableListDlg.h"

class CScadenze : public CTableListDlg {
  Q_OBJECT
 public:
  static constexpr int kScadenza = 1610, kTipo = 1654, kDataFattura = 1618, kNumeroFattura = 1623, kNumeroNome = 1381,
                       kCodiceNome = 1383, kDescrizioneNome = 1385, kCercaNome = 1387, kImponibile = 1491, kIVA = 1631,
                       kTotale = 1635;
  static constexpr int kOrdineScadenza = 1651, kOrdineTipo = 1048, kOrdineNome = 1154, kOrdineFattura = 1504;

  bool OnInitDialog() override;
  void OnFieldSearch();
  int Fornitore() const { return m_bFornitore; }

 protected:
  CScadenze(int fornitore, QWidget* parent);
  void BuildKey(unsigned char* keyBuffer) override;
  void SetSearchFields(const unsigned char* rec) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  void MostraNome(int32_t numero);
  int m_bFornitore;
};

class CScadenzeClienti : public CScadenze {
  Q_OBJECT
 public:
  explicit CScadenzeClienti(QWidget* parent = nullptr) : CScadenze(0, parent) {}
};

class CScadenzeFornitori : public CScadenze {
  Q_OBJECT
 public:
  explicit CScadenzeFornitori(QWidget* parent = nullptr) : CScadenze(1, parent) {}
};

namespace orv::payments {
// The list text of a payment kind ("Rim.Dir." ... "R.I.D.", "?????" outside 0 to 4).
const char* TestoTipoScadenza(int tipo);
}  // namespace orv::payments
