// CCerca: the free-text search of the names, articles and banks archives.
// The user types at least four characters; every record whose descriptive
// text holds them, ignoring case, is listed; OK hands the chosen record's
// number back to the archive dialog that opened the search.
#pragma once

#include <string>

#include "Dialog.h"

class CReportList;
class QPushButton;
namespace zef {
class CZEFInputCtrl;
}

class CCerca : public win::CDialog {
  Q_OBJECT
 public:
  // Item numbers of the dialog.
  static constexpr int kListId = 1128;
  static constexpr int kInputId = 1174;
  static constexpr int kSearchId = 1611;

  // Kinds of search (m_nTipoRicerca).
  static constexpr int kMastri = 0, kSottoconti = 1, kClienti = 2, kFornitori = 3, kTutti = 4;
  static constexpr int kArticoli = 10, kBanche = 11;

  explicit CCerca(QWidget* parent = nullptr);

  int m_nTipoRicerca = -1;      // set by the caller
  int* m_pNumeroSel = nullptr;  // receives the chosen record number

  CReportList* List() const { return m_pList; }
  zef::CZEFInputCtrl* Input() const { return m_pInput; }
  // Runs the search on the typed text.
  void Search();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

 private:
  void AddRow(const unsigned char* rec);

  CReportList* m_pList = nullptr;
  zef::CZEFInputCtrl* m_pInput = nullptr;
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pSearch = nullptr;
  int m_nFile = 0;
  int m_nRighe = 0;
};
