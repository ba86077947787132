// CEditMovimentoContabile, "Scheda Movimento Contabile": the one dialog that
// enters, changes or deletes an accounting movement. It holds the header
// (causal, dates, activity, reference, document, description) and four
// pages: "Movimenti" (ordinary Dare/Avere pairs), "Fattura" (issued and
// received invoices), "Corrispettivi" (receipts) and "Righe Movimento"
// (the rows the active page builds). The causal's type decides the only
// usable entry page; the entry pages save, the frame deletes. The
// registration date must lie in the open fiscal year; a causal code that
// does not exist is refused and the previous one shown again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Dialog.h"
#include "FrameMovimento.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

class CXTabCtrl;
class CEditMovimentoContabileNormale;
class CEditMovimentoContabileFatture;
class CEditMovimentoContabileCorrispettivi;
class CEditMovimentoContabileListMov;

class CEditMovimentoContabile : public win::CDialog, public IFrameMovimento {
  Q_OBJECT
 public:
  explicit CEditMovimentoContabile(QWidget* parent = nullptr);
  ~CEditMovimentoContabile() override;

  int m_nModo = 0;           // orv::accounting::kInserimento, kModifica, kCancellazione
  int m_nTipoMovimento = 0;  // the causal's movement type
  tag_CCO m_Causale;
  tag_CCO m_CausalePrec;     // all zero = none
  tag_MovCon m_Movimento;    // the header: the movement's first stored row on modify and delete
  tag_MovCon m_Memorizzato;  // the header as loaded (modify, delete)
  tag_TabC1 m_Parametri;
  int32_t m_nUltimoMemorizzato = 0;  // the movement the last save stored (0 none)

  bool OnInitDialog() override;
  // Not the edits' shared flow (CChangeEditDlg): the pages save the
  // movement themselves ("Memorizza"), so the frame holds no change to
  // save. OK closes, in delete mode after "Confermi la cancellazione ?" and
  // the delete; Esci asks only whether to drop a movement a page is
  // entering, in its own words.
  void OnOK() override;
  void OnCancel() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  void ApplicaCausale();
  // Header fields into m_Movimento; enables the pages when it is complete.
  bool ControllaTestata() override;
  void AttivaPagina(int n);
  void AggiornaRiferimento() override;
  void CopiaDocumentoDescrizione() override;
  void OnVaiAllaPagina();
  void OnCausaleKillFocus();
  void OnFieldSearch();
  void FocusCausale() override;
  // After a page's save: remembers the movement stored; a new one starts
  // from a clean header (causal and registration date stay).
  void DopoMemorizzazione() override;

  // What the pages ask of the frame.
  int Modo() const override { return m_nModo; }
  int TipoMovimento() const override { return m_nTipoMovimento; }
  tag_MovCon& Movimento() override { return m_Movimento; }
  const tag_MovCon& Memorizzato() const override { return m_Memorizzato; }
  const tag_TabC1& Parametri() const override { return m_Parametri; }
  void MostraPagina(int n) override;
  void MostraRighe(const CMovConArray* righe) override;

  CXTabCtrl* Tab() const { return tab_; }
  CEditMovimentoContabileNormale* PagNormale() const { return normale_; }
  CEditMovimentoContabileFatture* PagFatture() const { return fatture_; }
  CEditMovimentoContabileCorrispettivi* PagCorrispettivi() const { return corrispettivi_; }
  CEditMovimentoContabileListMov* PagRighe() const { return righe_; }

  static constexpr int kCausale = 1804, kDesCausale = 1806, kCercaCausale = 1836, kDataRegistrazione = 1363,
                       kDataDocumento = 1376, kAttivita = 1360, kRiferimento = 1374, kDocumento = 1852,
                       kDescrizione = 1366, kTab = 1619, kTestoModo = 1323;

 private:
  void MostraTestata();
  // The header's fields as they were once the movement was shown.
  std::vector<std::string> TestiTestata() const;
  std::vector<std::string> testataCaricata_;
  CXTabCtrl* tab_ = nullptr;
  CEditMovimentoContabileNormale* normale_ = nullptr;
  CEditMovimentoContabileFatture* fatture_ = nullptr;
  CEditMovimentoContabileCorrispettivi* corrispettivi_ = nullptr;
  CEditMovimentoContabileListMov* righe_ = nullptr;
};
