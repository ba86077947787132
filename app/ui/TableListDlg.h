// CTableListDlg: the list dialog of an archive over a data file, run from
// its declaration: the paged list bound to the file, a radio button per
// key the user may choose, search fields whose bytes make the search key
// through the key's segments as the file defines them (first and last
// keys derived from the same segments), the declared columns, the edit
// dialog in its three modes, and selection mode for the pickers.
#pragma once

#include <vector>

#include "RecordListDlg.h"
#include "TableDecl.h"

class QGridLayout;
class QHBoxLayout;

class CTableListDlg : public CRecordListDlg {
  Q_OBJECT
 public:
  explicit CTableListDlg(orv::ui::ListDecl decl, QWidget* parent = nullptr);

  // Selection mode: the picker's request (record, number, fields ...).
  SelectionRequest* m_pRequest = nullptr;
  int m_nChiave = 0;  // the active key

  bool OnInitDialog() override;
  void DoDataExchange(win::CDataExchange* pDX) override;
  void OnOK() override;
  bool ChooseSelected() override;

  // Reads the radio buttons, adapts the search fields to the key, writes
  // the first and last keys and reloads the list from the search fields.
  virtual void ApplicaChiave();

  // Positions the list on a record: the search fields take its key.
  void PositionOn(const unsigned char* rec);
  const orv::ui::ListDecl& Decl() const { return m_Decl; }
  unsigned char* SearchRecord() { return m_Search.data(); }
  // One key segment of the bound file: offset in the record, length, type.
  struct Segment {
    int offset;
    int length;
    int type;
  };
  std::vector<Segment> KeySegments(int key) const;

 protected:
  // The grid of the search fields and the row under the list, for a
  // dialog's own controls.
  QGridLayout* SearchGrid() const { return m_pSearchGrid; }
  QHBoxLayout* BottomRow() const { return m_pBottomRow; }
  void BuildKey(unsigned char* keyBuffer) override;
  void FormatRow(int row, const unsigned char* record) override;
  int CheckRange(const unsigned char* rec) override;
  int SkipRow(const unsigned char* rec) override;
  void SetSearchFields(const unsigned char* rec) override;
  void AfterEdit(const unsigned char* record) override;
  int RunEditDialog(int mode, unsigned char* record) override;
  bool IsSearchField(const QWidget* w) const override;

 private:
  void WriteFirstLastKeys();
  orv::ui::ListDecl m_Decl;
  QGridLayout* m_pSearchGrid = nullptr;
  QHBoxLayout* m_pBottomRow = nullptr;
  std::vector<unsigned char> m_Search;  // the search fields' bytes, at their record offsets
 private:
  static constexpr int kBtnNuovo = 1118, kBtnModifica = 1066, kBtnElimina = 1075, kBtnCerca = 1608, kBtnTesto = 1611;
};

// Registers a declared list as the selection dialog of its class name.
void RegisterTableSelection(const std::string& className,
                            std::function<std::unique_ptr<CTableListDlg>(QWidget* parent)> factory);
