// Slot tables: small tables kept as one record of the tables file, a fixed
// array of entries referred to by number (position + 1) or by sigla. The
// declaration gives the record, its entry fields, the list's columns and
// what a picker hands back; CSlotListDlg lists the entries that are not
// empty, CSlotEditDlg edits one numbered entry and CSiglaEditDlg one entry
// of a table kept in sigla order (nations, provinces).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CampiRecord.h"
#include "RecordEditDlg.h"
#include "TableDecl.h"

class CReportList;
class QGridLayout;

namespace orv::ui {

// A field of an entry: its bytes are at base + position * stride.
struct SlotField {
  int id;
  const char* label;
  const char* editType;
  int width;
  Kind kind;  // Text, Int16, Int32 or Double
  int base;
  int stride;
  int size;
};

struct SlotColumn {
  const char* heading;
  int align;
  int width;  // negative: the list's client width less that much
  std::function<std::string(const unsigned char* table, int pos)> text;
};

// What the caller's int means on entry.
enum class SlotStart { Number, Position, Sigla };

struct SlotDecl {
  std::string className;
  std::string caption;
  int recordSize = 0;
  int entries = 0;
  std::function<int(unsigned char*)> read;  // through gCommonRecord
  std::function<int(unsigned char*)> write;
  // The save of an edit: only the fields of campi changed from loaded are
  // written, onto the record as stored (the table then holds it).
  std::function<int(unsigned char* table, const unsigned char* loaded, const orv::CampiRecord& campi)> writeFields;
  std::vector<SlotField> fields;  // [0]: the text whose emptiness is the entry's
  std::vector<SlotColumn> columns;
  SlotStart start = SlotStart::Number;
  // Picker: hands the entry at pos back into the request.
  std::function<void(const unsigned char* table, int pos, SelectionRequest&)> choose;
  // Edit dialog.
  std::string editCaption;      // before " - " and the mode word
  std::string deleteOkCaption;  // OK's caption in delete mode
  std::string takenWarning;     // numbered: the number is taken
  std::string nameTaken;        // sigla tables: the name is taken
  std::string fullTable;        // sigla tables: no room for a new entry
  int numberId = 1047;          // numbered tables: the number's input field
  // A table with its own edit dialog (transport causals).
  std::function<std::unique_ptr<win::CDialog>(int mode, int slot, int* saved)> edit;
  bool pickerNoRowStays = true;
};

}  // namespace orv::ui

class CSlotListDlg : public win::CDialog {
  Q_OBJECT
 public:
  explicit CSlotListDlg(orv::ui::SlotDecl decl, QWidget* parent = nullptr);

  bool m_bSelezione = false;
  SelectionRequest* m_pRequest = nullptr;

  bool OnInitDialog() override;
  void OnOK() override;
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;

  // Fills the list and selects the row of a position (-1: none wanted),
  // or, for sigla tables, of a sigla.
  void CaricaLista(int position, const std::string& sigla = {});
  void ApriEdit(int mode);
  CReportList* List() const { return m_pList; }
  const orv::ui::SlotDecl& Decl() const { return m_Decl; }
  const unsigned char* Table() const { return m_Table.data(); }
  // Position of the selected row's entry, -1 when none.
  int SelectedPosition() const;

 private:
  bool IsEmpty(int pos) const;
  orv::ui::SlotDecl m_Decl;
  std::vector<unsigned char> m_Table;
  CReportList* m_pList;
};

// What the entry edits share: the table read at opening and its working
// copy, the exit flow of the edits, the write of the whole table.
class CSlotEntryDlg : public CChangeEditDlg {
  Q_OBJECT
 public:
  int m_nSlot = 0;

  bool OnInitDialog() override;
  // Nothing read: OK only closes.
  void OnOK() override;
  const std::vector<unsigned char>& Table() const { return m_Table; }

 protected:
  CSlotEntryDlg(const orv::ui::SlotDecl& decl, QWidget* parent);
  // The entry at a position into its fields.
  virtual void ShowEntry(int pos);
  // The declared fields' input fields, read-only in delete mode.
  virtual std::vector<int> FieldIds() const;
  bool Differs() const override { return m_Table != m_Loaded; }
  // Writes the whole table; a write the record layer refused has been
  // said and the dialog closes all the same.
  bool WriteTable();

  const orv::ui::SlotDecl& m_Decl;
  std::vector<unsigned char> m_Table;   // with the typed entry
  std::vector<unsigned char> m_Loaded;  // as read at opening
  bool m_bLetto = false;
};

// The edit dialog of a numbered slot table. A table whose entry has
// controls of its own derives from it and adds them below the fields.
class CSlotEditDlg : public CSlotEntryDlg {
  Q_OBJECT
 public:
  explicit CSlotEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent = nullptr);

  int* m_pSlotSalvato = nullptr;

  // The number left: a taken one is refused with the table's warning.
  void ControllaNumero();

 protected:
  int Numero() const;
  QGridLayout* Grid() const { return m_pGrid; }
  // The typed entry into the working table at pos.
  virtual void ReadEntry(int pos);
  // Empties the entry at pos.
  virtual void ClearEntry(int pos);
  void ShowEntry(int pos) override;
  std::vector<int> FieldIds() const override;

 private:
  bool RefreshChange() override;
  bool ReadFields() override;
  bool IsComplete() const override;
  bool Save() override;
  bool Delete() override;
  QGridLayout* m_pGrid;
};

// The edit dialog of a table kept in sigla order (nations, provinces).
class CSiglaEditDlg : public CSlotEntryDlg {
  Q_OBJECT
 public:
  explicit CSiglaEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent = nullptr);

  char* m_pSiglaSalvata = nullptr;

  // The sigla left: a taken one is refused.
  void ControllaSigla();
  // The name left: a taken one is refused; whether the entry may be saved.
  bool ControllaNome();

 private:
  int SiglaWidth() const { return m_Decl.fields[0].size; }
  bool RefreshChange() override;
  bool ReadFields() override;
  bool IsComplete() const override;
  bool Save() override;
  bool Delete() override;
};

// Registers a slot list as the selection dialog of its class name.
void RegisterSlotSelection(const std::string& className,
                           std::function<std::unique_ptr<CSlotListDlg>(QWidget* parent)> factory);
