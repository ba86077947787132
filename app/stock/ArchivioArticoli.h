// CArchivioArticoli: the articles archive, the declared list over the
// articles file with its own parts: the order within one category, the
// quantities and prices of the current article under the list, the
// duplicate command and the order and column widths kept in the profile.
#pragma once

#include "RecordsMagazzino.h"
#include "TableListDlg.h"

// The last article that became the current row of an articles archive.
extern RecArt_T gArticoloCorrente;

class CArchivioArticoli : public CTableListDlg {
  Q_OBJECT
 public:
  explicit CArchivioArticoli(QWidget* parent = nullptr);

  bool OnInitDialog() override;
  void ApplicaChiave() override;
  void OnOK() override;
  void OnCancel() override;

  // Opens the edit in insert mode on a copy of the current article.
  void Duplica();
  // The quantities and prices of an article in the fields under the list.
  void MostraValori(const RecArt_T& a);
  bool CategoriaAttiva() const { return m_nFiltro != 0; }

 protected:
  void BuildKey(unsigned char* keyBuffer) override;
  int CheckRange(const unsigned char* rec) override;
  void SetSearchFields(const unsigned char* rec) override;
  void AfterEdit(const unsigned char* record) override;

 private:
  void SalvaLarghezze();
  int m_nFiltro = 0;  // 0, or 4 while the list keeps to one category
};
