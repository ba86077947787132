// The tables kept in data files of their own: their list and edit
// declarations and what each truly has of its own.
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <cstring>
#include <tuple>

#include "CampiGriglia.h"
#include "Cerca.h"
#include "CommonContabilita.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "CommonTabelleRules.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "ListMessages.h"
#include "MessageBox.h"
#include "EditListCtrl.h"
#include "MessaggiStandard.h"
#include "MostraAvvisi.h"
#include "MyListCtrl.h"
#include "ReportList.h"
#include "UiGlobals.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "WinTypes.h"
#include "ZEFInput.h"
#include "ZEFInputCtrl.h"

using orv::ui::Field;
using orv::ui::kBeside;
using orv::ui::kEditableInDelete;
using orv::ui::Kind;
using orv::ui::kOnChange;
using orv::ui::kOnLostFocus;

namespace orv::tables {
namespace {

// The declarations below in short.
Field F(int id, const char* label, const char* type, int width, Kind kind, int off, int size,
        unsigned flags = kOnChange, int aux = 0) {
  // The flags given replace the default, they do not add to it: 0 drops kOnChange too, and a field
  // set beside the one before has to repeat it, as in kOnChange | kBeside.
  return orv::ui::MakeField(id, label, type, width, kind, off, size, flags, aux);
}
// What aux means depends on the kind. For the sign boxes it is the id of the partner box, for
// Radio16 the value stored when chosen (0, 1 or 2 for the payment kind), for Bit16 the mask of the
// box's bit.
Field Box(int id, const char* label, Kind kind, int off, int aux = 0, unsigned flags = kOnChange) {
  return F(id, label, "", 0, kind, off, 1, flags, aux);
}
// One width serves both the input and the stored size, so this suits only codes that may fill
// their field to the last byte. The name and the button are two more controls, known by their ids.
Field CodeLookup(int id, const char* label, int width, int off, orv::ui::Lookup lookup, int nameId, int buttonId,
                 unsigned flags) {
  return orv::ui::WithLookup(F(id, label, "Alpha uppercase", width, Kind::Text, off, width, flags), lookup, nameId,
                             buttonId);
}

orv::ui::Column Text(const char* heading, int align, int width, int off, int size) {
  // Offset and size are captured by value: the column goes on being used after the function that
  // declared it has returned. It reads character fields; a binary number needs a lambda of its
  // own, like the "Num." columns.
  return {heading, align, width, [off, size](const unsigned char* r) { return orv::ui::ColText(r, off, size); }};
}

// The head of a list and of an edit over a data file.
orv::ui::ListDecl ListOf(const char* cls, const char* caption, int file, int length) {
  // File and record length are given once here and once in EditOf. The two declarations of a table
  // must agree, since the list and its edit work on the same records.
  orv::ui::ListDecl d;
  d.className = cls;
  d.caption = caption;
  d.file = file;
  d.recordLength = length;
  return d;
}
orv::ui::EditDecl EditOf(const char* caption, int file, int length) {
  orv::ui::EditDecl d;
  d.caption = caption;
  d.file = file;
  d.recordLength = length;
  return d;
}
// The plain edit dialog of a declaration.
std::function<std::unique_ptr<CRecordEditDlg>()> PlainEdit(orv::ui::EditDecl (*decl)()) {
  // The declaration function is captured, not its result. It runs again for each dialog opened, so
  // every dialog owns a fresh declaration and building the list does not build the edit.
  return [decl] { return std::unique_ptr<CRecordEditDlg>(new CTableEditDlg(decl())); };
}

// The caller's input field, when given: a text or a number.
void FillText(CZEFInput* field, const std::string& text, size_t width) {
  // A null field is one the caller did not ask for and is skipped. Pickers can therefore pass
  // every slot of the request without testing it first.
  if (field) field->SetEditText(text, static_cast<int16_t>(width));
}
void FillNumber(CZEFInput* field, int value) {
  if (field) field->SetEditValueLong(value);
}
// Selection mode starts from the first `bytes` of the caller's record.
std::function<void(const SelectionRequest&, unsigned char*)> StartFrom(int bytes) {
  // The caller's record must hold at least this many bytes, laid out like the table's own record.
  // Without a record the search buffer stays as it was handed in.
  return [bytes](const SelectionRequest& r, unsigned char* search) {
    if (r.record) std::memcpy(search, r.record, static_cast<size_t>(bytes));
  };
}
// The pick of a table by the key of its record: the row read again (a
// read's further arguments at their defaults), the whole record into the
// caller's buffer; with `fields`, code and description into the caller's
// first two fields. Without fields nor buffer nothing is read.
template <typename R, typename... A>
std::function<bool(const unsigned char*, SelectionRequest&)> ChooseByKey(bool fields,
                                                                         int (CCommonRecord::*get)(R*, A...)) {
  // The further argument types A come from the member pointer. Default arguments do not travel
  // through a pointer, so each is passed as A{}, that is zero or null, whatever the method
  // declares as its default.
  return [=](const unsigned char* row, SelectionRequest& r) {
    if (!fields && !r.record) return true;
    // The read works on a copy made from the row, whose key bytes say which record to fetch. The
    // list's own row is not written.
    R rec = orv::RecordFrom<R>(row);
    // A record that can no longer be read, for example one deleted since the list was filled, ends
    // the pick here, before any of the caller's fields or its buffer has been touched.
    if (!(gCommonRecord.*get)(&rec, A{}...)) return false;
    // Checked at compile time, so that records without both a code and a description can use this
    // template too. For such a type `fields` fills nothing, and only the copy of the whole record
    // is left.
    if constexpr (requires {
                    rec.Codice();
                    rec.Descrizione();
                  }) {
      if (fields) {
        FillText(r.fields[0], rec.Codice(), R::kCodiceWidth);
        FillText(r.fields[1], rec.Descrizione(), R::kDescrizioneWidth);
      }
    }
    // Copies the full size of the record type, so the caller's buffer must be that large even if
    // it looks at the key alone.
    if (r.record) std::memcpy(r.record, rec.bytes, R::kSize);
    return true;
  };
}

// A list over one key, the code of `width` at the record's start: its
// search field, where a pick starts and what it hands back (ChooseByKey).
template <typename R, typename... A>
orv::ui::ListDecl ListByCode(const char* cls, const char* caption, int file, int length, int searchId, int width,
                             bool fields, int (CCommonRecord::*get)(R*, A...)) {
  // Search field, start and code column rest on the same fact: the key is text at offset 0 and
  // `width` bytes long. A table whose key lies elsewhere or is a number, like the categories, has
  // to start from ListOf instead.
  orv::ui::ListDecl d = ListOf(cls, caption, file, length);
  d.search = {{searchId, "Codice", "Alpha uppercase", width, Kind::Text, 0, width}};
  // A single order, with neither caption nor button, made of the one search control. Callers that
  // push further search fields afterwards do not change this order.
  d.keys = {{nullptr, 0, {searchId}}};
  d.start = StartFrom(width);
  d.choose = ChooseByKey(fields, get);
  return d;
}

// A text field holding more than blanks.
bool CodeSet(const char* field, size_t width) { return IsBlankField(field, static_cast<int>(width)) == 0; }

// A delete refused: cosa ("Banca") is named by archivio.
int NonCancellabile(const char* cosa, const std::string& archivio) {
  // Warns and hands back 0, so that a delete operation can return this call directly as its own
  // failure.
  ShowWarning(FormatStr("%s non cancellabile in quanto presente in\n%s", cosa, archivio.c_str()));
  return 0;
}

// The record layer's operations of a file: read by the record's key
// (further arguments at their defaults), write, and delete the record as
// read (only while it is stored so); with `inUso`, a
// record still named elsewhere (the name of that archive) is not deleted
// and `cosa` says what was refused.
template <typename R, typename... A>
orv::ui::Ops RecordOps(int (CCommonRecord::*get)(R*, A...), int (CCommonRecord::*put)(R*, R*),
                       int (CCommonRecord::*del)(R*), const char* cosa = nullptr,
                       std::type_identity_t<std::function<std::string(const R&)>> inUso = {}) {
  // R is deduced from the member pointers alone. The type_identity_t around inUso keeps it out of
  // deduction, which lets callers pass a bare lambda. The pointer `cosa` is captured as it is, so
  // it must outlive the declaration; string literals do.
  return {orv::ui::OnBytes<R>([get](R* r) { return (gCommonRecord.*get)(r, A{}...); }),
          orv::ui::OnBytes2<R>([put](R* r, R* o) { return (gCommonRecord.*put)(r, o); }),
          orv::ui::OnBytes<R>([del, cosa, inUso](R* r) {
            // A code still named by a record stays.
            if (inUso)
              if (const std::string uso = inUso(*r); !uso.empty()) return NonCancellabile(cosa, uso);
            // Reached when no check was given or when it returned an empty name. The check runs at
            // the moment of the delete, not when the dialog opens, so it sees references added in
            // between.
            return (gCommonRecord.*del)(r);
          })};
}

}  // namespace

// ---- Banks ----
orv::ui::ListDecl ListBanche() {
  orv::ui::ListDecl d = ListOf("CBanche", "Archivio Banche", PB_BAN, 256);
  d.columns = {{"Num.", LVCFMT_CENTER, 50,
                [](const unsigned char* r) {
                  return win::Format("%ld", static_cast<long>(orv::RecordFrom<tag_BAN>(r).Numero()));
                }},
               Text("ABI", LVCFMT_CENTER, 50, 4, 5),
               Text("CAB", LVCFMT_CENTER, 50, 9, 5),
               Text("Azienda", LVCFMT_LEFT, 200, 14, 40),
               Text("Agenzia", LVCFMT_LEFT, 200, 54, 40),
               Text("Indirizzo", LVCFMT_LEFT, 200, 94, 40)};
  // Each search field repeats the offset and size of the record field it stands for, since what is
  // typed is laid into a record-shaped buffer. The number is four binary bytes, the others are
  // text.
  d.search = {{1041, "Num.", "Integer", 6, Kind::Int32, 0, 4},
              {1169, "ABI", "Alpha Digit", 5, Kind::Text, 4, 5},
              {1172, "CAB", "Alpha Digit", 5, Kind::Text, 9, 5},
              {1037, "Azienda", "Alpha", 38, Kind::Text, 14, 40}};
  // The last element of a key lists, by control id, the search fields that make up that order.
  // These ids must be among those declared in d.search just above.
  d.keys = {{"&1 Numero", 1032, {1041}}, {"&2 ABI", 1152, {1169}}, {"&3 Azienda", 1164, {1037}}};
  // A second way to find a bank, through the general search dialog. That dialog reports its result
  // through a pointer to a local, which is good only because DoModal does not return before the
  // dialog has closed.
  d.textSearch = [](CTableListDlg& list, unsigned char* found) {
    CCerca cerca(&list);
    cerca.m_nTipoRicerca = CCerca::kBanche;
    int numero = 0;
    cerca.m_pNumeroSel = &numero;
    // Number 0 stands for nothing chosen. This works because keyValid in EditBanca refuses to
    // accept a bank with a number of 0 or below.
    if (cerca.DoModal() != win::IDOK || numero == 0) return false;
    tag_BAN ban;
    // The search gives only a number, while the list expects a whole record in `found`, so the
    // bank is read here. A failed read counts as nothing found.
    if (!gCommonRecord.GetRecordBanca(&ban, 0, numero)) return false;
    std::memcpy(found, ban.bytes, tag_BAN::kSize);
    return true;
  };
  d.edit = PlainEdit(EditBanca);
  // 4 bytes of number, 5 of ABI, 5 of CAB and 40 of name: 4 + 5 + 5 + 40 = 54. This covers the
  // fields of all three orders, so the list can start in any of them.
  d.start = StartFrom(54);  // number, ABI, CAB, name
  // ChooseByKey does not fit here, because a bank fills five fields and not two. The order of the
  // slots is part of the agreement with the callers: number, ABI, CAB, name, agency. A bank that
  // cannot be read fills none of them.
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    // Reads the bank by number and fills what the caller gave.
    tag_BAN ban;
    if (!gCommonRecord.GetRecordBanca(&ban, 0, orv::RecordFrom<tag_BAN>(row).Numero())) return false;
    FillNumber(r.fields[0], ban.Numero());
    FillText(r.fields[1], ban.ABI(), ban.kABIWidth);
    FillText(r.fields[2], ban.CAB(), ban.kCABWidth);
    FillText(r.fields[3], ban.Descrizione(), ban.kDescrizioneWidth);
    FillText(r.fields[4], ban.Agenzia(), ban.kAgenziaWidth);
    if (r.record) std::memcpy(r.record, ban.bytes, tag_BAN::kSize);
    return true;
  };
  return d;
}

orv::ui::EditDecl EditBanca() {
  orv::ui::EditDecl d = EditOf("Scheda Banca", PB_BAN, 256);
  // The offsets follow one another without gaps, for example C.A.P. 134 + 5 = 139 for the town,
  // 139 + 38 = 177 for the province and 177 + 2 = 179 for the nation. Changing one size would
  // shift the fields after it away from the stored records.
  d.fields = {F(1047, "Numero", "Integer", 6, Kind::Int32, 0, 4, kOnLostFocus),
              F(1187, "A.B.I.", "Alpha Digit", 5, Kind::Text, 4, 5, kOnLostFocus),
              F(1192, "C.A.B.", "Alpha Digit", 5, Kind::Text, 9, 5, kOnLostFocus),
              F(1324, "Azienda", "Alpha", 40, Kind::Text, 14, 40, kOnLostFocus),
              F(1272, "Agenzia", "Alpha", 40, Kind::Text, 54, 40, kOnLostFocus),
              F(1038, "Indirizzo", "Alpha", 40, Kind::Text, 94, 40, kOnLostFocus),
              F(1171, "C.A.P.", "Alpha Digit", 5, Kind::Text, 134, 5, kOnLostFocus),
              F(1045, "Città", "Alpha", 30, Kind::Text, 139, 38, kOnLostFocus),
              CodeLookup(1078, "Provincia", 2, 177, orv::ui::Lookup::Provincia, 1080, 1108, 0),
              CodeLookup(1123, "Nazione", 3, 179, orv::ui::Lookup::Nazione, 1133, 1149, 0)};
  // The use of a bank is looked up by its number, the key other records would name it by, and not
  // by ABI and CAB.
  d.ops = RecordOps(&CCommonRecord::GetRecordBanca, &CCommonRecord::PutRecordBanca, &CCommonRecord::DelRecordBanca,
                    "Banca", [](const tag_BAN& r) { return BancaInUso(r.Numero()); });
  // Zero is kept free as the value for "no bank", on which the text search of the list relies.
  d.keyValid = [](const unsigned char* r) { return orv::RecordFrom<tag_BAN>(r).Numero() > 0; };
  d.policy = EditPolicy::SaveOnOk();
  return d;
}

// ---- Machines ----
orv::ui::ListDecl ListMacchine() {
  // The `true` asks for code and description in the caller's first two fields, besides the record.
  orv::ui::ListDecl d = ListByCode("CArchivioMacchine", "Archivio Macchine", PB_MAC, 256, 1147, 12, true,
                                   &CCommonRecord::GetRecordMacchina);
  d.columns = {Text("Codice", LVCFMT_LEFT, 100, 0, 12), Text("Descrizione", LVCFMT_LEFT, -100, 12, 32)};
  // Adds a search field but no order: the only key of this list is still the code set by
  // ListByCode.
  d.search.push_back({1653, "Descrizione", "Alpha uppercase", 32, Kind::Text, 12, 32});
  d.reloadFromSaved = false;
  d.edit = PlainEdit(EditMacchina);
  return d;
}

orv::ui::EditDecl EditMacchina() {
  orv::ui::EditDecl d = EditOf("Scheda Macchina", PB_MAC, 256);
  d.fields = {F(1050, "Codice", "Alpha uppercase", 12, Kind::Text, 0, 12),
              F(1168, "Descrizione", "Alpha", 32, Kind::Text, 12, 32)};
  // No usage check is passed, so the delete goes straight to the record layer.
  d.ops = RecordOps(&CCommonRecord::GetRecordMacchina, &CCommonRecord::PutRecordMacchina,
                    &CCommonRecord::DelRecordMacchina);
  d.keyValid = [](const unsigned char* r) {
    // The code alone makes the record valid; a blank description is accepted, unlike in the
    // accounting causals.
    return CodeSet(orv::RecordFrom<tag_MAC>(r).CodicePtr(), tag_MAC::kCodiceWidth);
  };
  d.policy = EditPolicy::SaveOnOk().With(EscInDelete::AskSave);
  d.okCaption = "&Conferma";
  d.deleteOkCaption = "Cancellazione";
  d.deleteReadOnly = false;
  return d;
}

// ---- Stock categories ----
std::unique_ptr<CRecordEditDlg> MakeEditCategoria();
namespace {
// Red sits in the lowest byte, then green, then blue: 0x000080FF gives red 255, green 128, blue 0.
// The highest byte is ignored here and kept by WithColor.
QColor ColorOf(int32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// A colour into its three bytes; the fourth byte of the field stays.
int32_t WithColor(int32_t c, const QColor& color) {
  // Works on unsigned values so that a set top bit does no harm to the mask. With 0x12000000 and
  // the colour 245, 245, 245 the result is 0x12F5F5F5: the old top byte with three new ones below
  // it.
  return static_cast<int32_t>((static_cast<uint32_t>(c) & 0xFF000000u) | static_cast<uint32_t>(color.red()) |
                              static_cast<uint32_t>(color.green()) << 8 | static_cast<uint32_t>(color.blue()) << 16);
}
// This is a copy. Whatever is set on it reaches the dialog's record only when it is written back,
// in the edit below through Metti.
tag_CTG CategoriaDi(const unsigned char* p) { return orv::RecordFrom<tag_CTG>(p); }
using ContoCategoria = int32_t (tag_CTG::*)() const;
// A getter and its setter as one value, so that ScegliColore can serve the text and the background
// without knowing which of the two it is changing.
struct ColoreCategoria {
  int32_t (tag_CTG::*get)() const;
  void (tag_CTG::*set)(int32_t);
};
constexpr ColoreCategoria kColoreTesto{&tag_CTG::ColoreTesto, &tag_CTG::SetColoreTesto};
constexpr ColoreCategoria kColoreSfondo{&tag_CTG::ColoreSfondo, &tag_CTG::SetColoreSfondo};

// The category's edit: the two accounts shown with their code and
// description, the colours chosen, reset and previewed.
class CEditCategoria : public CTableEditDlg {
 public:
  CEditCategoria() : CTableEditDlg(EditCategoria()) {
    // The grid rows are those of the declared fields, where fields placed beside another share its
    // row: number 0, description 1, group 2, type 3, the accounts 4 and 5, the colours 6 and 7.
    // Inserting or moving a field in EditCategoria means changing these numbers too.
    AddAccount(4, &tag_CTG::ContoAcquisti, 1093, 1207, 1216, 1286);
    AddAccount(5, &tag_CTG::ContoVendite, 1111, 1226, 1220, 1284);
    // F1 in a colour's red, green or blue opens its chooser.
    for (auto [row, id, colore, r, g, b] :
         {std::tuple{6, 1950, kColoreTesto, 1962, 1904, 1900}, std::tuple{7, 1961, kColoreSfondo, 1964, 1916, 1921}}) {
      Grid()->addWidget(orv::ui::BottoneCerca(this, id, "Scegli il colore", {r, g, b}), row, 6);
      // The init-capture gives the lambda its own copy of the accessor pair; it runs long after
      // the loop variables are gone.
      OnCommandId(id, [this, colore = colore] { ScegliColore(colore); });
    }
    auto* reset = new QPushButton("&Reset", this);
    SetDlgItem(1966, reset);
    Grid()->addWidget(reset, NextRow(), 1);
    OnCommandId(1966, [this] { Reset(); });
    m_pPreview = new CReportList(this);
    SetDlgItem(1128, m_pPreview);
    m_pPreview->setMinimumHeight(140);
    Grid()->addWidget(m_pPreview, NextRow() + 1, 0, 1, 7);
    m_pPreview->InsertColumn(0, "Prova Colore", LVCFMT_LEFT, 360);
    // Seven sample rows, of which the third to the fifth are the coloured ones. Anteprima paints
    // them by index, 2 to 4, so texts and indexes must be changed together.
    int n = 0;
    for (const char* t : {"Riga normale", "Riga normale", "Riga colore selezionato", "Riga colore selezionato",
                          "Riga colore selezionato", "Riga normale", "Riga normale"})
      m_pPreview->InsertItem(n++, t);
    // The plain rows take the colour of the real lists, so the sample shows the category's colours
    // against what will surround them. It is also the background that Reset puts back.
    m_pPreview->SetBkColor(gColoreLista);
    m_pPreview->SetTextBkColor(gColoreLista);
  }

  // The change check and the preview in one step, used after each change made through the
  // accounts, the chooser or Reset. The preview is redrawn whatever the check answers, and the
  // caller gets the check's answer.
  bool ControllaCategoria() {
    const bool ok = ControllaModifiche();
    Anteprima();
    return ok;
  }

 protected:
  void OnRecordLoaded() override {
    // The base goes first, since everything below works on the record it has loaded.
    CTableEditDlg::OnRecordLoaded();
    // A category without colours shows the defaults, which count as loaded.
    tag_CTG c = CategoriaDi(Rec());
    // Both fields entirely zero mean that no colours were ever set; shown as they are they would
    // be black on black. The default changes only the background to a light grey and leaves the
    // text at 0, which is black.
    if (c.ColoreTesto() == 0 && c.ColoreSfondo() == 0) {
      c.SetColoreSfondo(WithColor(c.ColoreSfondo(), QColor(245, 245, 245)));
      Metti(c);
      // The same default goes into the loaded copy that the record is compared with; otherwise an
      // untouched category would look modified. Only this field is patched: copying the whole of
      // Rec() would hide any other difference.
      tag_CTG caricato = CategoriaDi(m_Loaded.data());
      caricato.SetColoreSfondo(WithColor(caricato.ColoreSfondo(), QColor(245, 245, 245)));
      std::memcpy(m_Loaded.data(), caricato.bytes, tag_CTG::kSize);
      // Brings the new background to its controls. Without this the next UpdateData(true) would
      // read the old figures back over the default.
      UpdateData(false);
    }
    // The record holds only the numbers of the two accounts. Code and description are not among
    // the declared fields, so they have to be looked up again after each load.
    for (auto [conto, code, descr] : {std::tuple{ContoCategoria{&tag_CTG::ContoAcquisti}, 1093, 1207},
                                      std::tuple{ContoCategoria{&tag_CTG::ContoVendite}, 1111, 1226}})
      ShowAccount((c.*conto)(), code, descr);
    Anteprima();
  }

 private:
  void Metti(const tag_CTG& c) { std::memcpy(Rec(), c.bytes, tag_CTG::kSize); }
  // An account can be entered by number, by code or through the picker, and all three ways end in
  // the number control, the only one of them that is stored. The code control was made outside the
  // declaration, so UpdateData does not carry it into the record.
  void AddAccount(int row, ContoCategoria conto, int codeId, int descrId, int buttonId, int numberId) {
    CZEFInput code = CZEFInput::CreateTyped(this, codeId, "Alpha uppercase", 15);
    orv::ui::FitWidth(code.Control(), 15);
    CZEFInput descr = CZEFInput::CreateTyped(this, descrId, "Alpha", 40);
    descr.SetNoEdit(true);
    orv::ui::FitWidth(descr.Control(), 30);
    Grid()->addWidget(code.Control(), row, 2);
    Grid()->addWidget(descr.Control(), row, 3, 1, 3);
    Grid()->addWidget(orv::ui::BottoneCerca(this, buttonId, "Cerca un conto", {numberId, codeId}), row, 6);
    // The typed number must be in the record before ShowAccount reads it from there, hence
    // UpdateData first. The ids and the accessor are captured by value because this call has ended
    // by the time the event comes.
    OnEvent(numberId, win::kEventLostFocus, [=, this] {
      UpdateData(true);
      ShowAccount((CategoriaDi(Rec()).*conto)(), codeId, descrId);
      ControllaCategoria();
    });
    OnEvent(codeId, win::kEventLostFocus, [=, this] {
      // The account by its code: the number follows.
      tag_RecAna ana;
      const std::string c = CZEFInput::FromItem(this, codeId).GetEditText();
      ana.SetCodice(c);
      // Only a code that is found changes the number. An emptied or unknown code leaves the number
      // alone, and ShowAccount below then writes the code of that number back over what was typed.
      if (!c.empty() && gCommonRecord.CheckRecordAnagrafica(&ana, 1))
        CZEFInput::FromItem(this, numberId).SetEditValueLong(ana.Numero());
      // Must follow the change of the number control, as it is this that takes the new number into
      // the record.
      UpdateData(true);
      ShowAccount((CategoriaDi(Rec()).*conto)(), codeId, descrId);
      ControllaCategoria();
    });
    OnCommandId(buttonId, [=, this] {
      tag_RecAna ana;
      // The picker starts from the account now in the record.
      ana.SetNumero((CategoriaDi(Rec()).*conto)());
      // Number, code, description: the order in which the selection list fills its slots. The
      // wrappers are locals whose addresses go into the request, so they must live until
      // RunSelectionDialog returns.
      CZEFInput fields[3] = {CZEFInput::FromItem(this, numberId), CZEFInput::FromItem(this, codeId),
                             CZEFInput::FromItem(this, descrId)};
      SelectionRequest r;
      r.parent = this;
      r.record = ana.bytes;
      r.kind = 1;  // sub-accounts
      for (int i = 0; i < 3; ++i) r.fields[i] = &fields[i];
      RunSelectionDialog("CArchivioAnagrafica", r);
      ControllaCategoria();
    });
  }
  // A sub-account that is not there leaves code and description blank.
  // Read by the silent check: the read of CCommonMaschere::ShowAnagrafica
  // would report the missing account.
  void ShowAccount(int32_t numero, int codeId, int descrId) {
    tag_RecAna ana;
    // Number 0 means no account and is not looked up at all. In both cases the cleared record
    // makes the fields come out empty.
    if (numero == 0 || !gCommonRecord.CheckRecordAnagrafica(&ana, 0, numero)) ana.Clear();
    CZEFInput code = CZEFInput::FromItem(this, codeId), descr = CZEFInput::FromItem(this, descrId);
    // The null in the place of the number leaves that control untouched, so a number that does not
    // exist stays visible and can be corrected.
    CCommonMaschere().ShowAnagraficaRecord(&ana, nullptr, &code, &descr);
  }
  void ScegliColore(ColoreCategoria colore) {
    // Takes in what is typed but not yet read. Without it the UpdateData(false) at the end would
    // overwrite those entries with the older record.
    UpdateData(true);
    tag_CTG c = CategoriaDi(Rec());
    const QColor chosen = QColorDialog::getColor(ColorOf((c.*colore.get)()), this);
    // An invalid colour is how Qt reports that the chooser was cancelled; the category's colours
    // then stay as they are.
    if (!chosen.isValid()) return;
    (c.*colore.set)(WithColor((c.*colore.get)(), chosen));
    Metti(c);
    UpdateData(false);
    ControllaCategoria();
  }
  // Goes back to black on the colour of the lists, not to the light grey that OnRecordLoaded gives
  // to a category without colours. The top byte of both fields survives, through WithColor.
  void Reset() {
    UpdateData(true);
    tag_CTG c = CategoriaDi(Rec());
    c.SetColoreTesto(WithColor(c.ColoreTesto(), QColor(0, 0, 0)));
    c.SetColoreSfondo(WithColor(c.ColoreSfondo(), gColoreLista));
    Metti(c);
    UpdateData(false);
    ControllaCategoria();
  }
  // Paints from the record, not from the controls, so callers must have brought the record up to
  // date first. The rows without the category's colours are left out.
  void Anteprima() {
    const tag_CTG c = CategoriaDi(Rec());
    const QColor text = ColorOf(c.ColoreTesto()), back = ColorOf(c.ColoreSfondo());
    for (int row = 2; row <= 4; ++row) {
      if (QTableWidgetItem* item = m_pPreview->item(row, 0)) {
        item->setForeground(text);
        item->setBackground(back);
      }
    }
  }
  CReportList* m_pPreview = nullptr;
};
}  // namespace

orv::ui::ListDecl ListCategorie() {
  orv::ui::ListDecl d = ListOf("CCategorie", "Categorie di Magazzino", PB_CTG, 128);
  d.columns = {{"Num.", LVCFMT_LEFT, 50,
                [](const unsigned char* r) { return win::Format("%d", static_cast<int>(CategoriaDi(r).Numero())); }},
               Text("Categoria", LVCFMT_LEFT, 200, 4, 20),
               {"Gruppo", LVCFMT_CENTER, 60,
                [](const unsigned char* r) { return win::Format("%d", static_cast<int>(CategoriaDi(r).Numero2())); }}};
  // A two-byte binary number at the start of the record. This is also why the selection below
  // starts from just 2 bytes and why ListByCode, made for text codes, is not used.
  d.search = {{1056, "Categoria", "Integer", 3, Kind::Int16, 0, 2}};
  d.keys = {{nullptr, 0, {1056}}};
  d.decorateRow = [](CTableListDlg& dlg, int, const unsigned char* r) {
    // A category with colours draws its row in them.
    const int32_t text = CategoriaDi(r).ColoreTesto(), back = CategoriaDi(r).ColoreSfondo();
    // Only two zeros mean "no colours". A zero beside a colour is a real black: text 0 on
    // background 0x00F5F5F5 is drawn as black on light grey.
    if (text == 0 && back == 0) return;
    dlg.m_pList->SetRowTextColor(ColorOf(text));
    dlg.m_pList->SetRowBkColor(ColorOf(back));
  };
  // The category needs its own dialog class. PlainEdit would give the declared fields without the
  // account lookups, the colour choosers and the preview.
  d.edit = [] { return MakeEditCategoria(); };
  d.start = StartFrom(2);
  // With `false` no input field is filled; the caller gets the result only through its record
  // buffer.
  d.choose = ChooseByKey(false, &CCommonRecord::GetRecordCategoria);  // by number
  return d;
}

orv::ui::EditDecl EditCategoria() {
  orv::ui::EditDecl d = EditOf("Scheda Categoria", PB_CTG, 128);
  const unsigned both = kOnChange | kOnLostFocus;
  // The colour bytes follow the layout ColorOf reads: red, green and blue at 35 to 37 for the text
  // and 39 to 41 for the background. The fourth bytes, 38 and 42, have no control. The order of
  // this list also fixes the grid rows that CEditCategoria counts on.
  d.fields = {F(1024, "Numero", "Integer", 3, Kind::Int16, 0, 2, both),
              F(1211, "Descrizione", "Alpha", 32, Kind::Text, 4, 20, both),
              F(1253, "Gruppo", "Integer", 2, Kind::Int16, 2, 2, 0),
              F(1194, "Tipologia", "Integer", 2, Kind::Int16, 25, 2, 0),
              F(1286, "Conto Acq.", "Integer", 6, Kind::Int32, 31, 4, both),
              F(1284, "Conto Ven.", "Integer", 6, Kind::Int32, 27, 4, both),
              F(1962, "Colore Testo R", "Integer", 3, Kind::Byte, 35, 1, both),
              F(1904, "G", "Integer", 3, Kind::Byte, 36, 1, both | kBeside),
              F(1900, "B", "Integer", 3, Kind::Byte, 37, 1, both | kBeside),
              F(1964, "Colore Sfondo R", "Integer", 3, Kind::Byte, 39, 1, both),
              F(1916, "G", "Integer", 3, Kind::Byte, 40, 1, both | kBeside),
              F(1921, "B", "Integer", 3, Kind::Byte, 41, 1, both | kBeside)};
  d.ops = RecordOps(&CCommonRecord::GetRecordCategoria, &CCommonRecord::PutRecordCategoria,
                    &CCommonRecord::DelRecordCategoria);
  // Replaces the delete that RecordOps has just set. CategoriaInUso answers yes or no and not with
  // the name of an archive, so the common refusal has nothing to print and the warning is written
  // here.
  d.ops.del = orv::ui::OnBytes<tag_CTG>([](tag_CTG* r) {
    // A category that articles still name stays.
    if (CategoriaInUso(r->Numero())) {
      ShowWarning("La categoria è usata da uno o più articoli: non può essere cancellata."_cp);
      return 0;
    }
    return gCommonRecord.DelRecordCategoria(r);
  });
  d.keyValid = [](const unsigned char* r) { return CategoriaDi(r).Numero() > 0; };
  d.policy = EditPolicy::SaveOnOk();
  d.deleteReadOnly = false;
  return d;
}

std::unique_ptr<CRecordEditDlg> MakeEditCategoria() { return std::make_unique<CEditCategoria>(); }

// ---- Accounting causals ----
orv::ui::ListDecl ListCausaliContabili() {
  // Code and description go back to the caller's first two fields, and the search, the order and
  // the start all come from the 12-byte code.
  orv::ui::ListDecl d = ListByCode("CCausaliContabili", "Causali Contabili", PB_CCO, 512, 1056, 12, true,
                                   &CCommonRecord::GetRecordCausaleContabile);
  d.listButtons = true;
  d.columns = {Text("Codice", LVCFMT_LEFT, 100, 0, 12), Text("Causale", LVCFMT_LEFT, -100, 12, 32)};
  d.edit = PlainEdit(EditCausaleContabile);
  return d;
}

orv::ui::EditDecl EditCausaleContabile() {
  orv::ui::EditDecl d = EditOf("Scheda Causale Contabile", PB_CCO, 512);
  d.fields = {F(1050, "Codice", "Alpha uppercase", 12, Kind::Text, 0, 12),
              F(1168, "Descrizione", "Alpha", 32, Kind::Text, 12, 32),
              F(1051, "Tipo Doc.", "Alpha uppercase", 4, Kind::Text, 73, 4, kOnChange | kEditableInDelete),
              Box(1802, "Giornale contabile", Kind::Check01, 56),
              Box(1803, "Registro IVA Acquisti", Kind::Check01, 57, 1),
              Box(1805, "Registro IVA Vendite", Kind::Check01, 58, 1),
              Box(1807, "Registro Corrispettivi", Kind::Check01, 59, 1)};
  d.ops = RecordOps(&CCommonRecord::GetRecordCausaleContabile, &CCommonRecord::PutRecordCausaleContabile,
                    &CCommonRecord::DelRecordCausaleContabile);
  // Both texts are required here: a causal with a code but a blank description is not valid.
  d.keyValid = [](const unsigned char* r) {
    const tag_CCO c = orv::RecordFrom<tag_CCO>(r);
    return CodeSet(c.CodicePtr(), c.kCodiceWidth) && CodeSet(c.DescrizionePtr(), c.kDescrizioneWidth);
  };
  d.policy = EditPolicy::AskOnOk().With(DeleteRefused::Stay);
  return d;
}

// ---- Warehouse causals ----
orv::ui::ListDecl ListCausaliMagazzino() {
  // Takes over the columns, the search, the order and the start of the accounting causals, whose
  // records also begin with a 12-byte code and a 32-byte description. A change to those parts of
  // ListCausaliContabili therefore shows up here as well.
  orv::ui::ListDecl d = ListCausaliContabili();
  d.className = "CCausaliDiMagazzino";
  d.listButtons = false;
  d.caption = "Causali di Magazzino";
  // Whatever is tied to the file has to be replaced: the file itself, the edit and the pick. A
  // pick left from the copied list would look the chosen code up among the accounting causals.
  d.file = PB_CMA;
  d.edit = PlainEdit(EditCausaleMagazzino);
  d.choose = ChooseByKey(true, &CCommonRecord::GetRecordCausaleMagazzino);
  return d;
}

orv::ui::EditDecl EditCausaleMagazzino() {
  orv::ui::EditDecl d = EditOf("Scheda Causale di Magazzino", PB_CMA, 512);
  d.fields = {F(1050, "Codice", "Alpha uppercase", 12, Kind::Text, 0, 12),
              F(1168, "Descrizione", "Alpha", 32, Kind::Text, 12, 32)};
  // One row of the table below: two boxes, plus and minus, that share a single byte of the record.
  struct Sign {
    const char* label;
    int plus, minus, byte;
  };
  for (const Sign& s :
       {Sign{"Carichi", 1124, 1126, 44}, Sign{"Scarichi", 1129, 1131, 45},
        Sign{"Carichi Non Valorizzati", 1134, 1135, 46}, Sign{"Scarichi Non Valorizzati", 1139, 1142, 47},
        Sign{"Rimanenze Iniziali", 1199, 1201, 48}, Sign{"Ordini Clienti", 1153, 1157, 49},
        Sign{"Ordini Fornitori", 1146, 1151, 50}, Sign{"Depositi", 1162, 1166, 53}, Sign{"Scarti", 1173, 1183, 54}}) {
    // Each box carries the id of the other as aux. For "Carichi", box 1124 names 1126 and box 1126
    // names 1124, and both stand for byte 44.
    d.fields.push_back(Box(s.plus, s.label, Kind::SignPlus, s.byte, s.minus));
    d.fields.push_back(Box(s.minus, "_", Kind::SignMinus, s.byte, s.plus, kOnChange | kBeside));
  }
  d.fields.push_back(Box(1188, "Gestione Distinta Base", Kind::CheckS, 51));
  d.fields.push_back(Box(1193, "Aggiornamento Prezzo Acquisto", Kind::CheckS, 55));
  d.fields.push_back(Box(1197, "Aggiornamento Prezzo Vendita", Kind::CheckS, 56));
  d.normalize = [](unsigned char* r) {  // the spare byte
    tag_CMA c = orv::RecordFrom<tag_CMA>(r);
    c.SetFlagCausale(0);
    std::memcpy(r, c.bytes, tag_CMA::kSize);
  };
  // The warehouse causal is looked up by its code, the form in which the transport causals, for
  // instance, store it.
  d.ops = RecordOps(&CCommonRecord::GetRecordCausaleMagazzino, &CCommonRecord::PutRecordCausaleMagazzino,
                    &CCommonRecord::DelRecordCausaleMagazzino, "Causale di magazzino",
                    [](const tag_CMA& r) { return CausaleMagazzinoInUso(r.Codice()); });
  d.keyValid = [](const unsigned char* r) {
    return CodeSet(orv::RecordFrom<tag_CMA>(r).CodicePtr(), tag_CMA::kCodiceWidth);
  };
  d.policy = EditPolicy::SaveOnOk().With(EscInDelete::AskSave);
  d.deleteReadOnly = false;
  return d;
}

// ---- VAT causals ----
std::unique_ptr<CRecordEditDlg> MakeEditCausaleIVA();

orv::ui::ListDecl ListCausaliIVA() {
  // With `false` the pick fills no input fields and only copies the record into the caller's
  // buffer.
  orv::ui::ListDecl d =
      ListByCode("CCausaliIVA", "Causali IVA", PB_CIV, 552, 1056, 12, false, &CCommonRecord::GetRecordCausaleIVA);
  d.listButtons = true;
  d.columns = {Text("Codice", LVCFMT_LEFT, 100, 0, 12),
               Text("Causale", LVCFMT_LEFT, 200, 12, 32),
               {"%", LVCFMT_CENTER, 40,
                [](const unsigned char* r) { return win::Format("%.0lf", orv::RecordFrom<tag_CIV>(r).Aliquota()); }},
               {"Esenzione", LVCFMT_CENTER, 100, [](const unsigned char* r) {
                  return win::Format("%d", static_cast<int>(orv::RecordFrom<tag_CIV>(r).Esenzione()));
                }}};
  // Opens the dialog with the exemption lookup and the help on the natures, which a plain edit of
  // the declaration would lack.
  d.edit = [] { return MakeEditCausaleIVA(); };
  return d;
}

orv::ui::EditDecl EditCausaleIVA() {
  orv::ui::EditDecl d = EditOf("Scheda Causale IVA", PB_CIV, 552);
  const unsigned lf = kOnLostFocus;
  // CEditCausaleIVA places its extra controls by row number: the exemption must stay the fourth
  // entry (row 3) and the nature the sixth (row 5). A field inserted before them moves the rows
  // and leaves name and buttons beside the wrong ones.
  d.fields = {F(1050, "Codice", "Alpha uppercase", 12, Kind::Text, 0, 12, lf),
              F(1168, "Descrizione", "Alpha", 32, Kind::Text, 12, 32, lf),
              F(1076, "Aliquota %", "Integer", 2, Kind::Double, 44, 8, lf),
              F(1067, "Esenzione", "Integer", 2, Kind::Int16, 52, 2, lf),
              F(1182, "Gruppo", "Integer", 3, Kind::Int16, 54, 2, 0),
              F(1183, "Natura (Estr)", "Alpha uppercase", 5, Kind::Text, 90, 12, lf),
              F(1051, "Tipo Dato", "Alpha uppercase", 10, Kind::Text, 102, 10, lf),
              F(1052, "Testo", "Alpha", 60, Kind::Text, 112, 60, lf),
              F(1053, "Numero", "Alpha uppercase", 21, Kind::Text, 172, 30, lf),
              F(1054, "Data (AAAA-MM-GG)", "Alpha uppercase", 10, Kind::Text, 202, 10, lf),
              F(1094, "Indetraibile %", "Integer", 3, Kind::Double, 68, 8, lf),
              F(1098, "Ventilazione %", "Integer", 3, Kind::Double, 60, 8, lf),
              F(1102, "Scorporo %", "Integer", 3, Kind::Double, 76, 8, lf),
              Box(1079, "Allegati", Kind::Check01, 56),
              Box(1083, "Plafond", Kind::Check01, 57, 0, kOnChange | kBeside),
              Box(1085, "Sospensione", Kind::Check01, 58, 0, kOnChange | kBeside),
              Box(1088, "Intracomunitari", Kind::Check01, 59),
              Box(1091, "Rottamazione", Kind::Check01, 84, 0, kOnChange | kBeside),
              Box(1100, "Prestaz.Intrac.", Kind::Check01, 85, 0, kOnChange | kBeside),
              Box(1113, "Non imponibile", Kind::Check01, 86),
              Box(1116, "Fuori campo IVA", Kind::Check01, 87, 0, kOnChange | kBeside),
              Box(1117, "Reverse Charge", Kind::Check01, 88, 0, kOnChange | kBeside)};
  d.normalize = [](unsigned char* r) {
    tag_CIV civ = orv::RecordFrom<tag_CIV>(r);
    civ.SetFlagCausale(0);
    std::memcpy(r, civ.bytes, tag_CIV::kSize);
  };
  // The check takes a pointer it may write through, so it gets a copy, and whatever it changes
  // there is lost. Its notices are gathered in a local collector instead of appearing one by one,
  // and are shown here only when the check fails.
  d.validate = [](const unsigned char* r) {
    tag_CIV civ = orv::RecordFrom<tag_CIV>(r);
    DestinoAvvisi avvisi;
    CCommonContabilita cc;
    cc.InoltraA(avvisi);
    if (cc.CheckCausaleIVA(&civ, avvisi)) return true;
    MostraAvvisi(avvisi.PrendiAvvisi());
    return false;
  };
  d.ops = RecordOps(&CCommonRecord::GetRecordCausaleIVA, &CCommonRecord::PutRecordCausaleIVA,
                    &CCommonRecord::DelRecordCausaleIVA, "Causale IVA",
                    [](const tag_CIV& r) { return CausaleIVAInUso(r.Codice()); });
  d.keyValid = [](const unsigned char* r) {
    return CodeSet(orv::RecordFrom<tag_CIV>(r).CodicePtr(), tag_CIV::kCodiceWidth);
  };
  d.policy = EditPolicy::AskOnOk().With(EscOnChange::CheckThenAsk).With(DeleteRefused::EndCancel);
  d.deleteReadOnly = false;
  return d;
}

namespace {
// The first id repeats the exemption field declared in EditCausaleIVA and must match it. The other
// three belong to the controls the dialog adds itself.
constexpr int kEsenzione = 1067, kNomeEsenzione = 1072, kCercaEsenzione = 1106, kNatura = 1107;

// Adjacent literals are joined into one before the suffix is applied, so a single _cp covers the
// whole text. The pieces without it are converted like the others.
const char* const kNature =
    "N1: escluse ex art.15\n\n"
    "N2: non soggette (non più valido dal 1 Gen 2021)\n"_cp
    "N2.1: non soggette ad IVA ai sensi degli artt. Da 7 a 7- septies del DPR 633/72\n"
    "N2.2: non soggette – altri casi\n\n"_cp
    "N3: non imponibili (non più valido dal 1 Gen 2021)\n"_cp
    "N3.1: non imponibili – esportazioni\n"_cp
    "N3.2: non imponibili – cessioni intracomunitarie\n"_cp
    "N3.3: non imponibili – cessioni verso San Marino\n"_cp
    "N3.4: non imponibili – operazioni assimilate alle cessioni all'esportazione\n"_cp
    "N3.5: non imponibili – a seguito di dichiarazioni d'intento\n"_cp
    "N3.6: non imponibili – altre operazioni che non concorrono alla formazione del plafond\n\n"_cp
    "N4: esenti\n\n"
    "N5: regime del margine / IVA non esposta in fattura\n\n"
    "N6: inversione contabile (per le operazioni in reverse charge ovvero nei casi di autofatturazione\n"
    "per acquisti extra UE di servizi ovvero per importazioni di beni nei soli casi previsti)\n"
    "(non più valido dal 1 Gen 2021)\n"_cp
    "N6.1: inversione contabile – cessione di rottami e altri materiali di recupero\n"_cp
    "N6.2: inversione contabile – cessione di oro e argento puro\n"_cp
    "N6.3: inversione contabile – subappalto nel settore edile\n"_cp
    "N6.4: inversione contabile – cessione di fabbricati 84\n"_cp
    "N6.5: inversione contabile – cessione di telefoni cellulari\n"_cp
    "N6.6: inversione contabile – cessione di prodotti elettronici\n"_cp
    "N6.7: inversione contabile – prestazioni comparto edile e settori connessi\n"_cp
    "N6.8: inversione contabile – operazioni settore energetico\n"_cp
    "N6.9: inversione contabile – altri casi\n\n"_cp
    "N7: IVA assolta in altro stato UE (vendite a distanza ex art. 40 c. 3 e 4 e art. 41 c. 1 lett. b,\n"
    "DL 331/93; prestazione di servizi di telecomunicazioni, tele-radiodiffusione ed elettronici\n"
    "ex art. 7-sexies lett. f, g, art. 74-sexies DPR 633/72)";

// The VAT causal's edit: the exemption's name beside its number, the
// exemptions table as a picker, and the help on the nature codes.
class CEditCausaleIVA : public CTableEditDlg {
 public:
  CEditCausaleIVA() : CTableEditDlg(EditCausaleIVA()) {
    CZEFInput name = CZEFInput::CreateTyped(this, kNomeEsenzione, "Alpha", 20);
    // The name only mirrors the number and is not stored in the record, so it cannot be typed.
    name.SetNoEdit(true);
    orv::ui::FitWidth(name.Control(), 20);
    auto* cerca = new QPushButton("Cerca", this);
    cerca->setToolTip("Cerca");
    SetDlgItem(kCercaEsenzione, cerca);
    auto* natura = new QPushButton("?", this);
    SetDlgItem(kNatura, natura);
    // Beside the exemption field (row 3) and the nature field (row 5).
    Grid()->addWidget(name.Control(), 3, 2);
    Grid()->addWidget(cerca, 3, 3);
    Grid()->addWidget(natura, 5, 2, Qt::AlignLeft);
    OnCommandId(kCercaEsenzione, [this] { CercaEsenzione(); });
    // F1 arrives here as a message and opens the same picker as the button.
    OnMessage(WM_FIELD_SEARCH, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
      CercaEsenzione();
      return 0;
    });
    OnCommandId(kNatura,
                [] { win::MessageBox(kNature, "Natura (per Estrazioni)", win::MB_OK | win::MB_ICONINFORMATION); });
  }

  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override {
    QWidget* w = GetDlgItem(kEsenzione);
    // The key may land on a child of the input control, so the ancestors of the target are tested
    // too. The search is posted and not called: the picker opens after this key event has been
    // dealt with. F1 still goes on to the base class.
    if (event->key() == Qt::Key_F1 && w && (w == target || w->isAncestorOf(target)))
      PostMessage(WM_FIELD_SEARCH, kEsenzione);
    return CTableEditDlg::PreTranslateMessage(target, event);
  }

 protected:
  void OnRecordLoaded() override {
    // The exemption number is read from the record, so the base has to load it before the name can
    // be shown.
    CTableEditDlg::OnRecordLoaded();
    ShowNomeEsenzione();
  }

 private:
  void ShowNomeEsenzione() {
    const int n = orv::RecordFrom<tag_CIV>(Rec()).Esenzione();
    // Only the last output of the check is wanted, the name; the other three are passed as null.
    CZEFInput name = CZEFInput::FromItem(this, kNomeEsenzione);
    // A number past the table shows no name either, silently.
    if (!gCommonTabelle.CheckEsenzione(n, nullptr, nullptr, nullptr, &name)) name.SetEditText("", 20);
  }
  void CercaEsenzione() {
    // Brings a number just typed into the record, so that the picker starts from it.
    UpdateData(true);
    // The record counts exemptions from 1, the table from 0: number 3 is position 2, and 0, no
    // exemption, becomes -1. The way back adds the 1 again.
    int pos = orv::RecordFrom<tag_CIV>(Rec()).Esenzione() - 1;
    // Twenty characters of name and a terminating zero.
    char name[21] = {};
    if (gCommonTabelle.SelectEsenzione(&pos, name)) {
      CZEFInput::FromItem(this, kEsenzione).SetEditValueLong(pos + 1);
      // The name comes from the picker's own buffer, so no second lookup is needed.
      CZEFInput::FromItem(this, kNomeEsenzione).SetEditText(win::FieldText(name, tag_TabESE1::kNomeWidth), 20);
    }
    ControllaModifiche();
  }
};
}  // namespace

std::unique_ptr<CRecordEditDlg> MakeEditCausaleIVA() { return std::make_unique<CEditCausaleIVA>(); }

void SampleCausaleIVA(unsigned char* rec, int i) {
  // A rate and no exemption: a valid causal; a real date for the e-invoice.
  tag_CIV civ = orv::RecordFrom<tag_CIV>(rec);
  // The rate moves with the record number: 21 for i = 1, 22 for i = 2, 20 for i = 3, then round
  // again. Sample records thus differ in more than their code.
  civ.SetAliquota(20.0 + i % 3);
  civ.SetEsenzione(0);
  // The literal is ten characters long, the size of the date field. The copy takes the field's
  // full width, so a shorter text would make it read past the literal.
  std::memcpy(civ.XmlDataPtr(), "2024-02-29", civ.kXmlDataWidth);
  std::memcpy(rec, civ.bytes, tag_CIV::kSize);
}

// ---- Payment types ----
std::unique_ptr<CRecordEditDlg> MakeEditTipoPagamento();
namespace {
// Indexed by the stored kind. The radio buttons of the edit set 0, 1 and 2; the fourth text serves
// records that hold 3.
const char* const kTipi[] = {"Rim.Dir.", "Ric.Ban.", "Bonifico", "Tratta"};
}

orv::ui::ListDecl ListTipiPagamento() {
  orv::ui::ListDecl d = ListOf("CTipiPagamento", "Tipi di Pagamento", PB_PGM, 256);
  d.columns = {Text("Codice", LVCFMT_LEFT, 100, 0, 16),
               Text("Descrizione", LVCFMT_LEFT, 210, 16, 30),
               {"Tipo", LVCFMT_LEFT, 60,
                [](const unsigned char* r) {
                  // A stored kind outside 0 to 3 gives an empty cell instead of a read past the
                  // end of the array.
                  const int k = orv::RecordFrom<tag_PGM>(r).Tipo();
                  return std::string(k >= 0 && k <= 3 ? kTipi[k] : "");
                }},
               {"F.M.", LVCFMT_LEFT, 40, [](const unsigned char* r) {
                  // Looks at the lowest bit alone, the one set by the end-of-month button of the
                  // edit: flags 1 and 3 give "F.M.", flags 0 and 2 give "D.F.".
                  return std::string((orv::RecordFrom<tag_PGM>(r).Flags() & 1) ? "F.M." : "D.F.");
                }}};
  d.search = {
      {1056, "Codice", "Alpha", 16, Kind::Text, 0, 16},
      {1052, "Tipo", "", 0, Kind::Combo16, 46, 2, {"Rimessa Diretta", "Ricevuta Bancaria", "Bonifico Bancario"}}};
  // The second order sorts by kind first and by code within the same kind, so it uses both search
  // controls.
  d.keys = {{"&1 Codice", 1641, {1056}}, {"&2 Tipo", 1048, {1052, 1056}}};
  d.edit = [] { return MakeEditTipoPagamento(); };
  // The code takes bytes 0 to 15 and the kind bytes 46 and 47, so 48 bytes are needed to reach it.
  // The description lying between them is copied along.
  d.start = StartFrom(48);  // code and kind
  // Hands back the row as the list holds it, without reading the file again as ChooseByKey does.
  // It has no step that can fail and so accepts every pick.
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    if (r.record) std::memcpy(r.record, row, tag_PGM::kSize);
    const tag_PGM p = orv::RecordFrom<tag_PGM>(row);
    FillText(r.fields[0], p.Codice(), p.kCodiceWidth);
    FillText(r.fields[1], p.Descrizione(), p.kDescrizioneWidth);
    return true;
  };
  return d;
}

namespace {
// The payment type's edit: the schedule in a grid of twelve instalments
// (days, taxable share, VAT share); a new type starts as a direct
// remittance from the invoice date; a stored type without a payment method
// shows the method that fits its kind.
class CEditTipoPagamento : public CTableEditDlg {
 public:
  CEditTipoPagamento() : CTableEditDlg(EditTipoPagamento()) {
    m_pGriglia = new CEditListCtrl(this, 1128);
    SetDlgItem(1128, m_pGriglia);
    // Twelve rows of 17 pixels and 30 more for the heading and the border: 234. The 17 has to
    // follow SetRowHeight below.
    m_pGriglia->setMinimumSize(300, 12 * 17 + 30);
    Grid()->addWidget(m_pGriglia, NextRow(), 0, 1, 4);
    m_pGriglia->SetVertGridLines(1);
    m_pGriglia->SetHorzGridLines(1);
    const QColor grey(190, 190, 190), cell(220, 220, 220);
    m_pGriglia->SetTextColor(Qt::black);
    m_pGriglia->SetBkColor(grey);
    m_pGriglia->SetSelTextColor(Qt::black);
    m_pGriglia->SetSelBkColor(grey);
    m_pGriglia->SetCellTextColor(Qt::black);
    m_pGriglia->SetCellBkColor(cell);
    m_pGriglia->SetCellBkColorFocus(Qt::white);
    m_pGriglia->SetCellTextColorFocus(Qt::black);
    m_pGriglia->SetCellBkColorNoFocus(cell);
    m_pGriglia->SetCellTextColorNoFocus(Qt::black);
    m_pGriglia->SetEditTextColor(gColoreEditTesto);
    m_pGriglia->SetEditBkColor(gColoreEdit);
    // Digits only, so a minus sign cannot be typed, and at most three of them. Days can therefore
    // reach 999, the limit d.validate sets, and the handler below has only the upper end of a
    // share to watch.
    m_pGriglia->ModifyEditStyle(ES_NUMBER, 0);
    m_pGriglia->SetEditLimitText(3);
    m_pGriglia->SetRowHeight(17);
    m_pGriglia->SetTabMovesCells(true);
    int col = 0;
    // The column order is the order of the accessor arrays in DoDataExchange: days, taxable share,
    // VAT share. Both must change together.
    for (const char* h : {"Giorni", "% Imp.", "% IVA"}) m_pGriglia->InsertColumn(col++, h, LVCFMT_CENTER, 90);
    // The rows are created once and for all. DoDataExchange writes and reads cells of rows 0 to 11
    // and does not add any.
    for (int r = 0; r < 12; ++r) m_pGriglia->InsertItem(r, "");
    m_pGriglia->SetCurCell(0, 0);
    // Tab reaches the instalments before OK and Esci.
    auto* ok = Item<QPushButton>(win::IDOK);
    auto* esci = Item<QPushButton>(win::IDCANCEL);
    if (ok != nullptr && esci != nullptr) {
      QWidget::setTabOrder(m_pGriglia, ok);
      QWidget::setTabOrder(ok, esci);
    }
    m_pGriglia->SetNotifyHandler([this](EditListNotify& n) -> intptr_t {
      // Keeps the text from before the edit, for the restore below. The test on the column leaves
      // the days out: 120 typed in column 0 stays, in column 1 or 2 it is put back to the earlier
      // text.
      if (n.code == LVN_BEGINLABELEDIT) m_sCella = m_pGriglia->GetItemText(n.item, n.subItem);
      // A share outside 0 to 100 gets the cell's text back.
      if (n.code == LVN_ENDLABELEDIT && n.hasText && n.subItem > 0 && std::atoi(n.text.c_str()) > 100)
        m_pGriglia->SetItemText(n.item, n.subItem, m_sCella);
      return 0;
    });
  }

  CEditListCtrl* Griglia() const { return m_pGriglia; }

  void DoDataExchange(win::CDataExchange* pDX) override {
    // The base comes first. When saving, it puts the declared fields into the record, and the copy
    // taken below must already contain them; taken earlier, it would write their old values back
    // at the end.
    CTableEditDlg::DoDataExchange(pDX);
    // The columns: days, taxable share, VAT share.
    static constexpr int16_t (tag_PGM::*kGet[3])(int)
        const = {&tag_PGM::Giorni, &tag_PGM::PercImponibile, &tag_PGM::PercIVA};
    static constexpr void (tag_PGM::*kSet[3])(int, int16_t) = {&tag_PGM::SetGiorni, &tag_PGM::SetPercImponibile,
                                                               &tag_PGM::SetPercIVA};
    tag_PGM p = orv::RecordFrom<tag_PGM>(Rec());
    for (int r = 0; r < 12; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (pDX->m_bSaveAndValidate) {
          (p.*kSet[c])(r, static_cast<int16_t>(std::atoi(m_pGriglia->GetItemText(r, c).c_str())));
        } else {
          const int v = (p.*kGet[c])(r);
          // A zero is shown as an empty cell, and atoi turns an empty cell back into 0, so unused
          // instalments stay blank and still survive the round trip.
          m_pGriglia->SetItemText(r, c, v != 0 ? std::to_string(v) : std::string());
        }
      }
    }
    // Only a save changes the copy, so only then is it written back to the record.
    if (pDX->m_bSaveAndValidate) std::memcpy(Rec(), p.bytes, tag_PGM::kSize);
  }

 protected:
  void OnRecordLoaded() override {
    CTableEditDlg::OnRecordLoaded();
    if (m_nModo == EDIT_INSERIMENTO) {
      // Direct remittance and invoice date. The choice is made in the controls and reaches the
      // record when they are next read.
      CheckDlgButton(1647, true);
      CheckDlgButton(1658, true);
    } else if (orv::RecordFrom<tag_PGM>(Rec()).Modalita() == 0) {
      const int kind = orv::RecordFrom<tag_PGM>(Rec()).Tipo();
      // Indexes into the list of ModalitaPagamento: a bank receipt (kind 1) shows entry 11, a bank
      // transfer (2) entry 4, any other kind the first. They depend on the order of that list.
      // Only the box is set here; the record keeps its 0 until the controls are read.
      if (auto* combo = Item<QComboBox>(2112)) combo->setCurrentIndex(kind == 1 ? 11 : kind == 2 ? 4 : 0);
    }
  }

 private:
  CEditListCtrl* m_pGriglia = nullptr;
  std::string m_sCella;
};
}  // namespace

orv::ui::EditDecl EditTipoPagamento() {
  orv::ui::EditDecl d = EditOf("Scheda Tipo Pagamento", PB_PGM, 256);
  d.fields = {F(1050, "Codice", "Alpha uppercase", 16, Kind::Text, 0, 16, kOnLostFocus),
              F(1639, "Pagamento", "Alpha", 30, Kind::Text, 16, 30, kOnLostFocus)};
  // Built apart from the others because its list of choices has no place among the arguments of F.
  Field mod = F(2112, "Mod. (xml)", "", 0, Kind::Combo16, 124, 2, 0);
  mod.items = ModalitaPagamento();
  d.fields.push_back(mod);
  // Three buttons on the same two bytes at offset 46, told apart by the value in aux. These values
  // are also the indexes into kTipi and the order of the choices in the list's search box.
  d.fields.push_back(Box(1647, "&Rimessa Diretta", Kind::Radio16, 46, 0));
  d.fields.push_back(Box(1656, "R&icevuta Bancaria", Kind::Radio16, 46, 1, kOnChange | kBeside));
  d.fields.push_back(Box(1652, "&Bonifico bancario", Kind::Radio16, 46, 2, kOnChange | kBeside));
  // Two buttons for one bit of the flags: aux 0 for the invoice date, 1 for the end of the month.
  // The other bits of the field have no button.
  d.fields.push_back(Box(1658, "&Data Fattura", Kind::RadioBit32, 120, 0));
  d.fields.push_back(Box(1650, "&Fine Mese", Kind::RadioBit32, 120, 1, kOnChange | kBeside));
  d.normalize = [](unsigned char* r) {
    tag_PGM p = orv::RecordFrom<tag_PGM>(r);
    // Clears the second bit and keeps the rest: flags 3 become 1, so the end-of-month choice is
    // not lost.
    p.SetFlags(p.Flags() & ~2);
    std::memcpy(r, p.bytes, tag_PGM::kSize);
  };
  d.validate = [](const unsigned char* r) {
    const tag_PGM p = orv::RecordFrom<tag_PGM>(r);
    // The grid already limits what is typed, but a stored record may hold other figures, so the
    // limits are tested again on the record. Each instalment is judged alone, and the first one
    // out of range stops the check with a single warning.
    for (int i = 0; i < 12; ++i) {
      const int imp = p.PercImponibile(i), iva = p.PercIVA(i), gg = p.Giorni(i);
      if (imp < 0 || imp > 100 || iva < 0 || iva > 100 || gg < 0 || gg > 999) {
        ShowWarning("Le percentuali devono essere comprese fra 0 e 100, i giorni fra 0 e 999.");
        return false;
      }
    }
    return true;
  };
  d.ops = RecordOps(&CCommonRecord::GetRecordTipoPagamento, &CCommonRecord::PutRecordTipoPagamento,
                    &CCommonRecord::DelRecordTipoPagamento, "Tipo di pagamento",
                    [](const tag_PGM& r) { return TipoPagamentoInUso(r.Codice()); });
  d.keyValid = [](const unsigned char* r) {
    const tag_PGM p = orv::RecordFrom<tag_PGM>(r);
    return CodeSet(p.CodicePtr(), p.kCodiceWidth) && CodeSet(p.DescrizionePtr(), p.kDescrizioneWidth);
  };
  d.policy = EditPolicy::SaveOnOk().With(EscInDelete::AskSave);
  d.okCaption = "&Conferma";
  d.deleteReadOnly = false;
  return d;
}

std::unique_ptr<CRecordEditDlg> MakeEditTipoPagamento() { return std::make_unique<CEditTipoPagamento>(); }

// ---- Towns ----
orv::ui::ListDecl ListComuni() {
  orv::ui::ListDecl d = ListOf("CComuni", "Comuni", PB_CMN, 128);
  d.columns = {Text("Comune", LVCFMT_LEFT, 275, 0, 38), Text("Prov.", LVCFMT_CENTER, 50, 38, 2),
               Text("C.A.P.", LVCFMT_CENTER, 60, 40, 5), Text("Naz.", LVCFMT_CENTER, 50, 53, 3)};
  // The offsets are those of the record, not of the screen order: the province comes first here
  // but lies at 38, right after the 38 bytes of the town.
  d.search = {{1165, "Prov.", "Alpha uppercase", 2, Kind::Text, 38, 2},
              {1140, "Comune", "Alpha", 38, Kind::Text, 0, 38}};
  // Towns can be listed by name, or by province and then by name within it; the second order needs
  // both controls.
  d.keys = {{"&1 Comune", 1156, {1140}}, {"&2 Provincia", 1161, {1165, 1140}}};
  d.enterSearches = {1140};
  d.edit = PlainEdit(EditComune);
  // 38 bytes of town and 2 of province: 40, enough for both orders.
  d.start = StartFrom(40);  // town and province
  d.choose = [](const unsigned char* row, SelectionRequest& r) {
    // The shown columns into the caller's record; the file is not read again.
    if (!r.record) return true;
    const tag_CMN in = orv::RecordFrom<tag_CMN>(row);
    // The result starts from the caller's own record and takes only town, province, C.A.P. and
    // nation from the row. Everything else the caller had there, the Belfiore code included, stays
    // as it was.
    tag_CMN out = orv::RecordFrom<tag_CMN>(r.record);
    std::memcpy(out.ComunePtr(), in.ComunePtr(), in.kComuneWidth);
    std::memcpy(out.ProvinciaPtr(), in.ProvinciaPtr(), in.kProvinciaWidth);
    std::memcpy(out.CAPPtr(), in.CAPPtr(), in.kCAPWidth);
    std::memcpy(out.NazionePtr(), in.NazionePtr(), in.kNazioneWidth);
    std::memcpy(r.record, out.bytes, out.kSize);
    return true;
  };
  return d;
}

orv::ui::EditDecl EditComune() {
  orv::ui::EditDecl d = EditOf("Scheda Comune", PB_CMN, 128);
  d.fields = {F(1055, "Comune", "Alpha", 30, Kind::Text, 0, 38),
              CodeLookup(1078, "Provincia", 2, 38, orv::ui::Lookup::Provincia, 1080, 1108, kOnChange),
              F(1171, "C.A.P.", "Alpha Digit", 5, Kind::Text, 40, 5),
              CodeLookup(1123, "Nazione", 3, 53, orv::ui::Lookup::Nazione, 1133, 1149, kOnChange),
              F(1181, "Codice Belfiore", "Alpha uppercase", 4, Kind::Text, 45, 4)};
  // The use of a town is judged by its name alone, without the province.
  d.ops = RecordOps(&CCommonRecord::GetRecordComune, &CCommonRecord::PutRecordComune, &CCommonRecord::DelRecordComune,
                    "Comune", [](const tag_CMN& r) { return ComuneInUso(r.Comune()); });
  // Only the name is required; province, C.A.P. and nation may be left blank.
  d.keyValid = [](const unsigned char* r) {
    return CodeSet(orv::RecordFrom<tag_CMN>(r).ComunePtr(), tag_CMN::kComuneWidth);
  };
  d.policy = EditPolicy::SaveOnOk().With(EscInDelete::AskSave);
  d.deleteReadOnly = false;
  return d;
}

// ---- Standard texts ----
orv::ui::ListDecl ListTesti() {
  // The pick fills no input fields. A caller that wants the text passes a buffer for the whole
  // record.
  orv::ui::ListDecl d = ListByCode("CTesti", "Testi", PB_TXT, 2048, 2011, 16, false, &CCommonRecord::GetRecordTesto);
  d.listButtons = true;
  d.columns = {Text("Codice", LVCFMT_LEFT, 120, 0, 16), Text("Testo", LVCFMT_LEFT, 1200, 16, 600)};
  d.edit = PlainEdit(EditTesto);
  return d;
}

orv::ui::EditDecl EditTesto() {
  orv::ui::EditDecl d = EditOf("Scheda Testo", PB_TXT, 2048);
  // Five boxes share the 16-bit word at 616, right after the text (16 + 600). Each aux is a mask
  // with one bit of its own: a text for orders and sales invoices is stored as 0x01 + 0x08 = 0x09.
  // A new box needs a bit not yet taken.
  d.fields = {F(2011, "Codice", "Alpha uppercase", 16, Kind::Text, 0, 16),
              F(2025, "Testo", "Alpha", 600, Kind::Text, 16, 600),
              Box(1322, "Ordini", Kind::Bit16, 616, 0x01),
              Box(1338, "Bolle", Kind::Bit16, 616, 0x02, kOnChange | kBeside),
              Box(1435, "Fatture accompagnatorie", Kind::Bit16, 616, 0x04, kOnChange | kBeside),
              Box(1442, "Fatture di vendita", Kind::Bit16, 616, 0x08),
              Box(1447, "Buoni di consegna", Kind::Bit16, 616, 0x10, kOnChange | kBeside)};
  d.ops = RecordOps(&CCommonRecord::GetRecordTesto, &CCommonRecord::PutRecordTesto, &CCommonRecord::DelRecordTesto);
  // Code and text are both required, so a code without any text is not valid.
  d.keyValid = [](const unsigned char* r) {
    const tag_TXT t = orv::RecordFrom<tag_TXT>(r);
    return CodeSet(t.CodicePtr(), t.kCodiceWidth) && CodeSet(t.TestoPtr(), t.kTestoWidth);
  };
  d.policy = EditPolicy::AskOnOk().With(EscInDelete::AskSave).With(DeleteRefused::Stay);
  return d;
}

}  // namespace orv::tables
