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

#include "Dialog.h"
#include "TableDecl.h"

class CReportList;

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

// The edit dialog of a numbered slot table.
class CSlotEditDlg : public win::CDialog {
  Q_OBJECT
 public:
  explicit CSlotEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent = nullptr);

  int m_nModo = 0;
  int m_bModificato = 0;
  int m_nSlot = 0;
  int* m_pSlotSalvato = nullptr;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ControllaNumero();
  void ControllaModifiche();
  const std::vector<unsigned char>& Table() const { return m_Table; }

 private:
  int Numero() const;
  // The typed values as an entry's bytes, and the entry at a position.
  std::vector<unsigned char> Typed() const;
  std::vector<unsigned char> EntryAt(int pos) const;
  void WriteEntry(int pos, const std::vector<unsigned char>& bytes);
  const orv::ui::SlotDecl& m_Decl;
  std::vector<unsigned char> m_Table;
  bool m_bLetto = false;
};

// The edit dialog of a table kept in sigla order (nations, provinces).
class CSiglaEditDlg : public win::CDialog {
  Q_OBJECT
 public:
  explicit CSiglaEditDlg(const orv::ui::SlotDecl& decl, QWidget* parent = nullptr);

  int m_nModo = 0;
  int m_bModificato = 0;
  int m_nSlot = 0;
  char* m_pSiglaSalvata = nullptr;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void ControllaSigla();
  bool ControllaNome();

 private:
  int SiglaWidth() const { return m_Decl.fields[0].size; }
  const orv::ui::SlotDecl& m_Decl;
  std::vector<unsigned char> m_Table;
  bool m_bLetto = false;
};

// Registers a slot list as the selection dialog of its class name.
void RegisterSlotSelection(const std::string& className,
                           std::function<std::unique_ptr<CSlotListDlg>(QWidget* parent)> factory);
