// CFattureVendita, the sales-document list: every invoice, accompanying
// invoice, delivery voucher and credit note of the header file, by document
// or by customer, filtered by kind, period and e-mail; it opens the invoice
// edit in the three modes, prints the selected document, and in selection
// mode hands a header back. The kind it is opened with only sets the
// caption and the kind of a new document.
#pragma once

#include <QIcon>
#include <QList>
#include <cstdint>

#include "DocumentiVendita.h"
#include "RecordListDlg.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

class CFattureVendita : public CRecordListDlg {
  Q_OBJECT

 public:
  explicit CFattureVendita(QWidget* parent = nullptr);
  ~CFattureVendita() override;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  int m_nTipoDocVendita = DOCVEN_FATTURA;
  int m_nChiave = 0;
  tag_TabF1 m_ParametriFatturazione;
  tag_RecAna* m_pAnagrafica;

  // Shows the amounts of a header under the list.
  void MostraTotali(const tag_FDV* testata);
  void OnCambiaFiltro(int precedente);
  void PosizionaSuCliente();
  void StampaFattura();
  // "Ripara IVA": offered only to the company it was made for.
  void OnRiparaIVA();
  static bool RiparaIVAOfferta();
  void SalvaLarghezzeColonne();

  // Item numbers.
  static constexpr int kLista = 1128, kTotQta = 1628, kImponibile = 1491, kIVA = 1631, kTotale = 1635;
  static constexpr int kClienteNumero = 1343, kClienteCodice = 1345, kClienteNome = 1346, kCercaCliente = 1445;
  static constexpr int kData = 1618, kNumero = 1623, kVai = 1608;
  static constexpr int kNuovo = 1118, kModifica = 1066, kElimina = 1075;
  static constexpr int kOrdineFattura = 1504, kOrdineCliente = 1394, kSelettivo = 1728;
  static constexpr int kBuoni = 1731, kNote = 1735, kFatAcc = 1856, kFatNor = 1857, kSoloEmail = 1858;
  static constexpr int kDal = 1481, kAl = 1486, kStampa = 1335;

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* record) override;
  int SkipRow(const unsigned char* record) override;
  void SetSearchFields(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;
  bool ChooseSelected() override;

 private:
  int32_t ClienteDigitato() const;
  int32_t NumeroDigitato() const;
  void MostraNumero(int32_t numero);
  void OnRigaCambiata();
  void OnCampoCliente(bool codice);

  QList<QIcon> icone_;
};
