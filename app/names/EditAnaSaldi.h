// CEditAnaSaldi, the page "Saldi" of the names edits: the monthly debits
// and credits of the owner's working names record with their balances and
// totals, and the document summary of the current and previous year. Every
// correction is written into the owner's record before anything is shown
// again; the owner saves the record with its own OK.
#pragma once

#include "Dialog.h"
#include "RecordsAnagrafica.h"

class CEditAnaSaldi : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditAnaSaldi(QWidget* parent = nullptr);

  // Shows a names record: months, balances, totals and the right group.
  void ShowSaldi(const tag_RecAna* rec);
  // Writes the editable fields into a record (totals and balances are not stored).
  void GetSaldi(tag_RecAna* rec);
  // A monthly field lost the focus: into the owner's record, then shown again.
  void OnKillFocusMese();
  // Reads the page into the owner's record, when it has one; the owner
  // calls it before it compares its record, so no correction is lost.
  void Aggiorna();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  int m_nTipoAnagrafica = 0;                  // 0 ledger, 1 sub-account, 2 customer, 3 supplier
  tag_RecAna* m_pRecordAnagrafica = nullptr;  // the owner's working record

  static const int kDare[12], kAvere[12], kSaldo[12];
  static constexpr int kTotDare = 1256, kTotAvere = 1300, kTotSaldo = 1479;
  // Right group: {current year, previous year} per row.
  static const int kDestra[7][2];

 private:
  bool m_bShowing = false;
  bool m_bShown = false;  // a record has been shown
};
