// Archives as declarations: the data that describes a list dialog over a
// data file (file, keys with their search fields, columns, range and skip
// rules, what a selection hands back) and its edit dialog (fields bound to
// record bytes, the record layer's operations of the file, the key check,
// the edit policy). CTableListDlg and CTableEditDlg run them; a table is
// a declaration plus the code that is truly its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RecordEditDlg.h"

class QWidget;
struct SelectionRequest;
class CTableListDlg;
class CTableEditDlg;

namespace orv::ui {

// How a field's control moves to and from its record bytes.
enum class Kind {
  Text,   // characters, zero-padded to size
  Int16,  // whole numbers (cut towards zero)
  Int32,
  Double,
  Date,         // date value of the program's time base
  CheckS,       // check box: 'S' ticked, 0 not
  Check01,      // check box: 1 ticked, 0 not
  SignPlus,     // check box writing '+' into its byte (partner: aux, the minus box)
  SignMinus,    // check box writing '-' into its byte (partner: aux, the plus box)
  Bit16,        // check box: bit mask aux of a 16-bit word
  Radio16,      // radio button: value aux into a 16-bit word
  RadioBit32,   // radio button: bit 0 of a 32-bit word, aux 1 set, 0 clear
  Display,      // display-only text shown beside a code, bound to no bytes
  Byte,         // whole number 0 to 255 in one byte
  Combo16,      // drop-down list: the index of the entry plus aux into a 16-bit word
  ComboChar,    // drop-down list: the first letter of the entry into one byte
  NumeroSerie,  // document number of 32 bits shown and typed with its series ("PA 1")
};

// Field flags.
constexpr unsigned kOnChange = 0x1;          // re-evaluate on every Change
constexpr unsigned kOnLostFocus = 0x2;       // re-evaluate on leaving the field
constexpr unsigned kEditableInDelete = 0x4;  // stays editable in delete mode
constexpr unsigned kBeside = 0x8;            // laid out beside the previous field
constexpr unsigned kUpper = 0x10;            // the search key compares upper case

// A code that names an entry of the provinces or nations table: the name
// is shown beside it, leaving the field looks the code up (with a warning
// when missing) and the button opens the table as a picker.
enum class Lookup { None, Provincia, Nazione };

struct Field {
  int id = 0;
  const char* label = "";
  const char* editType = "Alpha";  // input edit type; unused for boxes
  int width = 0;                   // characters the field takes
  Kind kind = Kind::Text;
  int offset = 0;  // in the record
  int size = 0;    // bytes in the record
  int aux = 0;
  unsigned flags = kOnChange;
  Lookup lookup = Lookup::None;
  int nameId = 0;                  // lookup: the name's display field
  int buttonId = 0;                // lookup: the search button
  std::vector<std::string> items;  // Combo16, ComboChar: the entries
};

// The record layer's operations of one file (gCommonRecord), on raw bytes.
// Each carries the identity of the stored record beside the bytes: get
// gives the one read, put takes old's and gives the one stored, del takes
// the one rec was read with.
struct Ops {
  std::function<int(unsigned char* rec, int64_t* identita)> get;                      // read by the record's key
  std::function<int(unsigned char* rec, unsigned char* old, int64_t* identita)> put;  // old null: insert
  std::function<int(unsigned char* rec, int64_t* identita)> del;                      // delete the record as read
};

struct EditDecl {
  std::string caption;  // the fixed text before " - " and the mode word
  int file = 0;         // PB_ number
  int recordLength = 0;
  std::vector<Field> fields;
  Ops ops;
  std::function<bool(const unsigned char* rec)> keyValid;  // the key rule
  EditPolicy policy;
  std::string okCaption = "&OK";  // OK's caption
  std::string deleteOkCaption;    // delete mode: OK's caption, when not empty
  bool deleteReadOnly = true;     // delete mode: every field display-only
  // Fixes bytes after every exchange (a spare byte written 0 and the like).
  std::function<void(unsigned char* rec)> normalize;
  // The table's own checks before a save; false keeps the dialog open.
  std::function<bool(const unsigned char* rec)> validate;
};

// A column of a list: heading, alignment (LVCFMT_*), width in pixels
// (negative: the inner list's client width less that much) and its text
// (UTF-8) from the row's record.
struct Column {
  const char* heading;
  int align;
  int width;
  std::function<std::string(const unsigned char* rec)> text;
};

// A search field at the bottom of a list, bound to the bytes of a key
// segment in the list's search record.
struct SearchField {
  int id;
  const char* label;
  const char* editType;
  int width;
  Kind kind;
  int offset;
  int size;
  std::vector<std::string> items = {};  // Combo16: the entries
};

// A key the user may choose (radio button), the search fields that are
// editable while it is active (the others only show the current row).
struct ListKey {
  const char* radio;  // nullptr: the only key, no button
  int radioId;
  std::vector<int> editable;
};

struct ListDecl {
  std::string className;  // the class name pickers ask for
  std::string caption;
  int file = 0;
  int recordLength = 0;
  std::vector<Column> columns;
  std::vector<SearchField> search;
  std::vector<ListKey> keys;  // index = key number of the file
  // Optional rules of the list protocol: 0 inside, 9 past the range; non-zero skips.
  std::function<int(const unsigned char*)> checkRange;
  std::function<int(const unsigned char*)> skipRow;
  // Row colours and the like, after the row's texts are set.
  std::function<void(CTableListDlg&, int row, const unsigned char* rec)> decorateRow;
  // The edit dialog of the table.
  std::function<std::unique_ptr<CRecordEditDlg>()> edit;
  // Selection mode: where the list starts (copies the request's key into
  // the search record), and what the chosen row hands back (false: nothing
  // was chosen and the dialog stays open).
  std::function<void(const SelectionRequest&, unsigned char* search)> start;
  std::function<bool(const unsigned char* row, SelectionRequest&)> choose;
  // After a saved edit the search fields take the saved record's key
  // (false: the list searches again from what the fields hold).
  bool reloadFromSaved = true;
  bool listButtons = false;  // the list's own "Nuovo", "Modifica", "Elimina"
  // The search fields in which Enter searches (empty: all of them); Enter
  // elsewhere opens the current row.
  std::vector<int> enterSearches;
  // A free-text search (button "Cerca testo"): a record to position on.
  std::function<bool(CTableListDlg&, unsigned char* found)> textSearch;
  int listHeightRows = 14;
  int listWidth = 680;           // pixels
  bool ownScrollBar = false;     // the list's own scroll bar beside it
  const char* keysCaption = "";  // not empty: a group box round the key buttons
  // The key the list opens with (none: the first).
  std::function<int()> firstKey;
};

// A field of an edit declaration, and the same field with a lookup: its
// name shown in nameId, its search button buttonId.
inline Field MakeField(int id, const char* label, const char* type, int width, Kind kind, int offset, int size,
                       unsigned flags = kOnChange, int aux = 0) {
  Field f;
  f.id = id;
  f.label = label;
  f.editType = type;
  f.width = width;
  f.kind = kind;
  f.offset = offset;
  f.size = size;
  f.flags = flags;
  f.aux = aux;
  return f;
}
inline Field WithLookup(Field f, Lookup lookup, int nameId, int buttonId) {
  f.lookup = lookup;
  f.nameId = nameId;
  f.buttonId = buttonId;
  return f;
}

// Text helpers for column formatters (cp1252 like every list text): a
// fixed-width field up to its first zero byte,
// a 16/32-bit number and a double with a printf format.
std::string ColText(const unsigned char* rec, int offset, int width);
std::string ColI16(const unsigned char* rec, int offset, const char* format = "%d");
std::string ColI32(const unsigned char* rec, int offset, const char* format = "%ld");
std::string ColDouble(const unsigned char* rec, int offset, const char* format);
int16_t GetI16(const unsigned char* rec, int offset);
int32_t GetI32(const unsigned char* rec, int offset);
double GetDouble(const unsigned char* rec, int offset);
void SetI16(unsigned char* rec, int offset, int16_t v);
void SetI32(unsigned char* rec, int offset, int32_t v);
void SetDouble(unsigned char* rec, int offset, double v);
// Gives an input field the room of its characters.
void FitWidth(QWidget* field, int chars);
// Whether a text field holds anything but blanks, tabs and zero bytes.
bool HasText(const unsigned char* rec, int offset, int width);

// Adapts a record-layer member on a typed record (tag_XXX) to raw bytes.
// The identity goes in and comes out beside the bytes.
template <typename R, typename F>
std::function<int(unsigned char*, int64_t*)> OnBytes(F f) {
  return [f](unsigned char* p, int64_t* identita) {
    R r;
    std::memcpy(r.bytes, p, R::kSize);
    r.identita = *identita;
    const int ok = f(&r);
    std::memcpy(p, r.bytes, R::kSize);
    *identita = r.identita;
    return ok;
  };
}
template <typename R, typename F>
std::function<int(unsigned char*, unsigned char*, int64_t*)> OnBytes2(F f) {
  return [f](unsigned char* p, unsigned char* old, int64_t* identita) {
    R r, o;
    std::memcpy(r.bytes, p, R::kSize);
    if (old) std::memcpy(o.bytes, old, R::kSize);
    o.identita = *identita;
    const int ok = f(&r, old ? &o : nullptr);
    std::memcpy(p, r.bytes, R::kSize);
    *identita = r.identita;
    return ok;
  };
}

}  // namespace orv::ui
