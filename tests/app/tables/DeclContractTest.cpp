// The contract of every declared list and edit, beside the general tables'
// own suite: each declaration binds only bytes of its record, fields apart
// (boxes sharing a word excepted), search fields inside the record; each
// list of the names and stock archives shows exactly the records of its
// range in key order (an owner's page none of another owner's); each edit
// of the names and stock archives shows a stored record, accented texts
// included, and left untouched changes no byte of it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArchivioAnagrafica.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataFixture.h"
#include "EditCliente.h"
#include "EditMastro.h"
#include "EditSottoconto.h"
#include "Filiali.h"
#include "Magazzino.h"
#include "ModalRunner.h"
#include "MyListCtrl.h"
#include "RecordsAnagrafica.h"
#include "Storico.h"
#include "TableEditDlg.h"
#include "Tabelle.h"
#include "WinTypes.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

using orv::ui::Kind;

namespace {

// ---- Every declaration ----

struct ListaNominata {
  // Passed to SCOPED_TRACE, so a failure raised deep inside the loops still tells which
  // declaration it came from.
  std::string nome;
  orv::ui::ListDecl decl;
};
struct EditNominato {
  std::string nome;
  orv::ui::EditDecl decl;
};

// The general tables come from DataTables(), so a table added there is covered with no change
// here; the lists of the names and stock archives are added by hand, and a new one needs its own
// line.
std::vector<ListaNominata> OgniLista() {
  std::vector<ListaNominata> out;
  for (const auto& t : orv::tables::DataTables()) out.push_back({t.className, t.list()});
  out.push_back({"Anagrafica", orv::names::ListAnagrafica()});
  out.push_back({"Filiali", orv::names::ListFiliali()});
  out.push_back({"Storico", orv::names::ListStorico()});
  out.push_back({"Articoli", orv::stock::ListArticoli()});
  out.push_back({"Movimenti", orv::stock::ListMovimenti()});
  out.push_back({"CodificaArticoli", orv::stock::ListCodificaArticoli()});
  return out;
}

std::vector<EditNominato> OgniEdit() {
  std::vector<EditNominato> out;
  for (const auto& t : orv::tables::DataTables()) out.push_back({t.className, t.edit()});
  // EditCliFor builds a different declaration for each flag value, so both are checked under their
  // own names.
  out.push_back({"Cliente", orv::names::EditCliFor(true)});
  out.push_back({"Fornitore", orv::names::EditCliFor(false)});
  out.push_back({"Mastro", orv::names::EditMastro()});
  out.push_back({"Sottoconto", orv::names::EditSottoconto()});
  out.push_back({"Filiale", orv::names::EditFiliale()});
  out.push_back({"Storico", orv::names::EditStorico()});
  out.push_back({"CodificaArticolo", orv::stock::EditCodificaArticolo()});
  return out;
}

// Boxes of one word share its bytes: bits, radio values, the sign pair.
bool Condiviso(Kind k) {
  // These kinds may overlap, but the caller also asks that both fields start at the same offset:
  // two bit boxes at offsets 10 and 11 would still be reported.
  return k == Kind::Bit16 || k == Kind::Radio16 || k == Kind::RadioBit32 || k == Kind::SignPlus || k == Kind::SignMinus;
}

// Keeps one pointer per record byte, naming the field that claimed it last. A four-byte field at
// offset 4 claims bytes 4 to 7; a later plain field at offset 6 then fails on bytes 6 and 7, with
// both labels in the message.
TEST(DeclContract, EveryEditBindsItsOwnBytesOnly) {
  for (const auto& [nome, d] : OgniEdit()) {
    SCOPED_TRACE(nome);
    EXPECT_FALSE(d.caption.empty());
    std::vector<const orv::ui::Field*> byte(static_cast<size_t>(d.recordLength), nullptr);
    std::map<int, int> ids;
    for (const orv::ui::Field& f : d.fields) {
      EXPECT_EQ(++ids[f.id], 1) << "id " << f.id << " twice";
      // Skipped after the id count and before the byte checks: a Display box needs an id of its
      // own but claims no bytes.
      if (f.kind == Kind::Display) continue;
      EXPECT_GT(f.size, 0) << f.label;
      EXPECT_TRUE(f.offset >= 0 && f.offset + f.size <= d.recordLength) << f.label << " " << f.offset;
      // The bounds are tested again because EXPECT_TRUE above does not stop the test; a field
      // outside the record would otherwise index past the vector.
      for (int b = f.offset; b < f.offset + f.size && b < d.recordLength && b >= 0; ++b) {
        const orv::ui::Field* o = byte[static_cast<size_t>(b)];
        if (o && !(Condiviso(o->kind) && Condiviso(f.kind) && o->offset == f.offset))
          ADD_FAILURE() << f.label << " and " << o->label << " share byte " << b;
        byte[static_cast<size_t>(b)] = &f;
      }
      if (f.kind == Kind::Combo16 || f.kind == Kind::ComboChar) {
        // Riempi below takes items.back() of a ComboChar field, which needs a list that is not
        // empty.
        EXPECT_FALSE(f.items.empty()) << f.label;
      }
      if (f.lookup != orv::ui::Lookup::None) {
        // A lookup field needs both companion controls, the one for the name and the button; zero
        // means that none was declared.
        EXPECT_TRUE(f.nameId != 0 && f.buttonId != 0) << f.label;
      }
    }
  }
}

// The OK button's caption: "&Conferma" where the table's own edit names it
// so (machines, payment types), "&OK" in the others.
TEST(DeclContract, TableEditsCaptionTheirOkButton) {
  for (const auto& [nome, d] : OgniEdit()) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // captions that merely contain the word later on are skipped.
    if (d.caption.rfind("Scheda ", 0) != 0) continue;
    SCOPED_TRACE(nome);
    const bool conferma = d.caption == "Scheda Macchina" || d.caption == "Scheda Tipo Pagamento";
    CTableEditDlg dlg(d);
    auto* ok = dlg.Item<QPushButton>(win::IDOK);
    if (!ok) continue;  // edits with their own buttons
    EXPECT_EQ(ok->text().toStdString(), conferma ? "&Conferma" : "&OK");
  }
}

TEST(DeclContract, EveryListShowsColumnsAndSearchesInsideItsRecord) {
  for (const auto& [nome, d] : OgniLista()) {
    SCOPED_TRACE(nome);
    EXPECT_FALSE(d.columns.empty());
    for (const orv::ui::Column& c : d.columns) {
      EXPECT_TRUE(c.heading && c.text) << c.heading;
      // The check above reports a null heading but goes on, and building a std::string from null
      // is undefined, hence this guard.
      if (c.heading) {
        EXPECT_EQ(std::string(c.heading).find("%%"), std::string::npos) << c.heading;  // shown as is
      }
    }
    // Filled by the search loop and read by the key loop after it, so the two loops must stay in
    // this order.
    std::map<int, int> ids;
    for (const orv::ui::SearchField& s : d.search) {
      EXPECT_EQ(++ids[s.id], 1) << "id " << s.id << " twice";
      EXPECT_TRUE(s.offset >= 0 && s.size > 0 && s.offset + s.size <= d.recordLength) << s.label;
    }
    EXPECT_FALSE(d.keys.empty());
    // count() looks an id up without inserting it, so an unknown id gives 0 and fails here.
    for (const orv::ui::ListKey& k : d.keys)
      for (int id : k.editable) EXPECT_EQ(ids.count(id), 1u) << "key field " << id << " not a search field";
  }
}

// ---- The names and stock archives on real files ----

constexpr int32_t kProprietario = 1001, kAltro = 1002, kMastroDecl = 5, kMastroConti = 3;

// Takes the day first and then the month, the reverse of the order SecondsFromYMD wants:
// DataDecl(15, 2) is 15 February 2024.
double DataDecl(int g, int m) { return gUtil.SecondsFromYMD(2024, m, g); }

// The names and stock records the archives need: a customers' ledger, two
// customers, a ledger of sub-accounts, an article.
void Anagrafiche() {
  // ASSERT_EQ needs a function returning void, and on failure it leaves only this lambda: the
  // calls after it, and the test itself, still run.
  auto Ana = [](int32_t n, int16_t tipo, int32_t mastro, const char* codice, const char* nome, int16_t tipoMastro) {
    tag_RecAna r;
    r.SetNumero(n);
    r.SetTipo(tipo);
    r.SetMastro(mastro);
    r.SetTipoMastro(tipoMastro);
    r.SetCodice(codice);
    r.SetRagioneSociale(win::Utf8ToCp1252(nome));
    ASSERT_EQ(gCommonRecord.PutRecordAnagrafica(&r), 1);
  };
  // Ledgers pass 0 as their mastro and give a kind in tipoMastro; the customers below do the
  // reverse, pointing at kMastroDecl with kind 0.
  Ana(kMastroDecl, ANA_MASTRO, 0, "M05", "Clienti Città", ANA_CLIENTE);
  Ana(kMastroConti, ANA_MASTRO, 0, "M03", "Conti", ANA_CONTO);
  Ana(kProprietario, ANA_CLIENTE, kMastroDecl, "C1001", "Caffè Uno", 0);
  Ana(kAltro, ANA_CLIENTE, kMastroDecl, "C1002", "Città Due", 0);
  std::vector<unsigned char> a(1024, 0);
  // The same number 1 is written by the movement records at offset 56 and by the article coding
  // records at offset 0, so it must stay in step with them.
  orv::ui::SetI32(a.data(), 0, 1);
  std::memcpy(a.data() + 4, "ART1", 4);
  // Already in code page 1252, where \xE8 is the single byte for è; the zeroed buffer ends the
  // text, as only its five bytes are copied.
  std::memcpy(a.data() + 39, "Caff\xE8", 5);
  ASSERT_EQ(gBtFile.InsertRec(&gPB[PB_MAG], a.data(), "test"), 0);
}

// Uses EXPECT_EQ since ASSERT_EQ cannot be used in a function that returns a value; after a failed
// read the caller still gets a record.
tag_RecAna Proprietario() {
  tag_RecAna r;
  EXPECT_EQ(gCommonRecord.GetRecordAnagrafica(&r, 0, kProprietario), 1);
  return r;
}

// Every record of a file in key 0 order.
std::vector<std::vector<unsigned char>> RecordDecl(int file, int length) {
  std::vector<std::vector<unsigned char>> out;
  std::vector<unsigned char> rec(static_cast<size_t>(length));
  unsigned char key[KEY_BUFFER_SIZE] = {};
  int st = gBtFile.GetGreaterEqualRec(&gPB[file], rec.data(), key, 0, nullptr, BtSilenzio::Tace);
  while (st == 0) {
    out.push_back(rec);
    st = gBtFile.GetGreaterRec(&gPB[file], rec.data(), key, 0, nullptr, BtSilenzio::Tace);
  }
  return out;
}

// A declared list as the program opens it, the records put in its file
// (record i of 1 .. 6), and which of them it shows.
struct ListaArchivio {
  const char* nome;
  std::function<orv::ui::ListDecl()> decl;
  std::function<std::unique_ptr<CTableListDlg>(tag_RecAna* proprietario)> apri;
  std::function<void(unsigned char* rec, int i)> record;
  // States the expected range apart from the dialog's own logic, so that an error there cannot
  // hide in the expectation too.
  std::function<bool(const unsigned char* rec)> mostrato;
};

std::unique_ptr<CTableListDlg> PaginaDi(std::unique_ptr<CListaPerAnagrafica> p, tag_RecAna* proprietario) {
  // Only the pointer is stored, so the caller's record must outlive the dialog.
  p->m_pRecordAnagrafica = proprietario;
  p->m_nTipoAnagrafica = 2;
  return p;
}
bool DelProprietario(const unsigned char* r) { return orv::ui::GetI32(r, 0) == kProprietario; }
// Odd records go to the owner and even ones to the other customer: of 1 to 6, the owner gets 1, 3
// and 5, the three rows that the test asks for at least.
int32_t ProprietarioDi(int i) { return i % 2 ? kProprietario : kAltro; }
// Copies no terminator and does not check the field's width: the record must be zeroed beforehand
// and the text must fit. Converting first matters for the length, as "Città" is six bytes in UTF-8
// but five in code page 1252.
void TestoDecl(unsigned char* r, int off, const std::string& utf8) {
  const std::string t = win::Utf8ToCp1252(utf8);
  std::memcpy(r + off, t.data(), t.size());
}

const std::vector<ListaArchivio>& ListeArchivi() {
  // Built once on the first call and then kept, so the references handed out by L() stay valid; a
  // test's parameter is an index into this order.
  static const std::vector<ListaArchivio> liste = {
      {"Filiali", orv::names::ListFiliali, [](tag_RecAna* p) { return PaginaDi(orv::names::MakeFiliali(nullptr), p); },
       [](unsigned char* r, int i) {
         orv::ui::SetI32(r, 0, ProprietarioDi(i));
         // Falls from 6 to 1 as i rises, so the order of insertion is the reverse of the order of
         // these numbers. The owner's records 1, 3 and 5 get 6, 4 and 2.
         orv::ui::SetI32(r, 4, 7 - i);
         TestoDecl(r, 35, "Filiale " + std::to_string(i) + " Città");
       },
       DelProprietario},
      {"Storico", orv::names::ListStorico, [](tag_RecAna* p) { return PaginaDi(orv::names::MakeStorico(nullptr), p); },
       [](unsigned char* r, int i) {
         orv::ui::SetI32(r, 0, ProprietarioDi(i));
         // The dates also run backwards, from 9 March for the first record to 4 March for the
         // sixth.
         orv::ui::SetDouble(r, 4, DataDecl(10 - i, 3));
         TestoDecl(r, 39, "Sede " + std::to_string(i) + " Caffè");
       },
       DelProprietario},
      {"Articoli", orv::stock::ListArticoli, [](tag_RecAna*) { return orv::stock::MakeArchivioArticoli(); },
       [](unsigned char* r, int i) {
         // Numbers 11 to 16 keep clear of article 1 from Anagrafiche(), which is listed as well.
         // The codes fall from ART19 to ART14 while the numbers rise, so sorting by the wrong one
         // of the two shows.
         orv::ui::SetI32(r, 0, 10 + i);
         TestoDecl(r, 4, "ART" + std::to_string(20 - i));
         TestoDecl(r, 39, "Caffè " + std::to_string(i));
       },
       [](const unsigned char*) { return true; }},
      {"Movimenti", orv::stock::ListMovimenti, [](tag_RecAna*) { return orv::stock::MakeMovimenti(); },
       [](unsigned char* r, int i) {
         // Number and date run in opposite directions: record 1 has number 6 and 1 April, record 6
         // has number 1 and 6 April.
         orv::ui::SetI32(r, 0, 7 - i);
         orv::ui::SetI16(r, 4, 1);
         orv::ui::SetDouble(r, 6, DataDecl(i, 4));
         orv::ui::SetI32(r, 56, 1);
       },
       [](const unsigned char*) { return true; }},
      {"CodificaArticoli", orv::stock::ListCodificaArticoli,
       [](tag_RecAna*) { return orv::stock::MakeCodificaArticoli(); },
       [](unsigned char* r, int i) {
         orv::ui::SetI32(r, 0, 1);
         orv::ui::SetI32(r, 4, 2000 - i);
       },
       [](const unsigned char*) { return true; }},
  };
  return liste;
}

class ListContract : public DataFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  const ListaArchivio& L() const { return ListeArchivi()[GetParam()]; }
};

// The expected rows are read straight from the file and formatted with the declaration's own
// column functions, so the comparison tests which records appear and in what order, not how a
// value is formatted.
TEST_P(ListContract, ShowsExactlyItsRangeInKeyOrder) {
  Anagrafiche();
  const orv::ui::ListDecl decl = L().decl();
  for (int i = 1; i <= 6; ++i) {
    std::vector<unsigned char> r(static_cast<size_t>(decl.recordLength), 0);
    L().record(r.data(), i);
    ASSERT_EQ(gBtFile.InsertRec(&gPB[decl.file], r.data(), "test"), 0) << i;
  }
  std::vector<std::vector<std::string>> attese;
  for (const auto& r : RecordDecl(decl.file, decl.recordLength)) {
    if (!L().mostrato(r.data())) continue;
    std::vector<std::string> riga;
    for (const orv::ui::Column& c : decl.columns) riga.push_back(c.text(r.data()));
    attese.push_back(riga);
  }
  // Without a minimum, an empty file and an empty list would compare equal and the test would pass
  // having checked nothing.
  ASSERT_GE(attese.size(), 3u);
  // Declared before the list so that it is destroyed after it: the owner's pages keep a pointer to
  // this record.
  tag_RecAna proprietario = Proprietario();
  std::unique_ptr<CTableListDlg> list = L().apri(&proprietario);
  list->show();
  // Handling one event can post others, which a single pass may leave waiting; the rows are read
  // after these rounds.
  for (int k = 0; k < 3; ++k) QApplication::processEvents();
  std::vector<std::vector<std::string>> viste;
  CMyListCtrl* l = list->m_pList;
  for (int row = 0; row < l->GetItemCount(); ++row) {
    std::vector<std::string> riga;
    for (size_t c = 0; c < decl.columns.size(); ++c) riga.push_back(l->GetItemText(row, static_cast<int>(c)));
    viste.push_back(riga);
  }
  // Comparing whole tables catches a missing row, an extra one and a wrong order in a single
  // check.
  EXPECT_EQ(viste, attese);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
}

// Becomes part of the test's name, so each nome must be unique and made of letters and digits.
std::string NomeLista(const ::testing::TestParamInfo<size_t>& info) { return ListeArchivi()[info.param].nome; }
INSTANTIATE_TEST_SUITE_P(NamesAndStock, ListContract, ::testing::Range<size_t>(0, ListeArchivi().size()), NomeLista);

// A declared edit of the archives, its dialog, and the key (and kind) of
// the record it shows, set over the declared fields.
struct EditArchivio {
  const char* nome;
  std::function<orv::ui::EditDecl()> decl;
  std::function<std::unique_ptr<CRecordEditDlg>(tag_RecAna* proprietario)> dialogo;
  // Runs after Riempi and overwrites what it put in the key fields.
  std::function<void(unsigned char* rec)> chiave;
};

// Goes through a tag_RecAna so that its setters place the values, then copies everything back;
// fields not set here keep what Riempi wrote. The buffer must hold at least kSize bytes. Only a
// ledger gets a kind and a balance class; for the others the kind is reset to 0.
void AnaChiave(unsigned char* r, int32_t numero, int16_t tipo, int32_t mastro, const char* codice) {
  tag_RecAna a;
  std::memcpy(a.bytes, r, tag_RecAna::kSize);
  a.SetNumero(numero);
  a.SetTipo(tipo);
  a.SetMastro(mastro);
  a.SetTipoMastro(tipo == ANA_MASTRO ? ANA_CONTO : 0);
  if (tipo == ANA_MASTRO) a.SetClasseBilancio('P');
  a.SetCodice(codice);
  std::memcpy(r, a.bytes, tag_RecAna::kSize);
}

const std::vector<EditArchivio>& EditArchivi() {
  static const std::vector<EditArchivio> edit = {
      {"Cliente", [] { return orv::names::EditCliFor(true); },
       [](tag_RecAna*) { return std::unique_ptr<CRecordEditDlg>(new CEditCliente()); },
       [](unsigned char* r) { AnaChiave(r, 1003, ANA_CLIENTE, kMastroDecl, "C1003"); }},
      {"Mastro", orv::names::EditMastro, [](tag_RecAna*) { return std::unique_ptr<CRecordEditDlg>(new CEditMastro()); },
       [](unsigned char* r) { AnaChiave(r, 7, ANA_MASTRO, 0, "M07"); }},
      {"Sottoconto", orv::names::EditSottoconto,
       [](tag_RecAna*) { return std::unique_ptr<CRecordEditDlg>(new CEditSottoconto()); },
       [](unsigned char* r) { AnaChiave(r, 301, ANA_CONTO, kMastroConti, "S301"); }},
      {"Filiale", [] { return orv::names::EditFiliale(); },
       [](tag_RecAna* p) {
         auto d = std::make_unique<CEditFiliale>();
         // The dialog keeps a pointer to the number, which must still exist after this lambda
         // returns. A static does, but each call overwrites it, so two such dialogs would share
         // the latest owner.
         static int32_t numero;
         numero = p->Numero();
         d->m_pNumeroAnagrafica = &numero;
         return std::unique_ptr<CRecordEditDlg>(std::move(d));
       },
       [](unsigned char* r) {
         orv::ui::SetI32(r, 0, kProprietario);
         orv::ui::SetI32(r, 4, 1);
       }},
      {"Storico", [] { return orv::names::EditStorico(); },
       [](tag_RecAna* p) {
         auto d = std::make_unique<CEditStoricoCliFor>();
         // Here the pointer is to the caller's own record, which must stay alive as long as the
         // dialog.
         d->m_pRecordAnagrafica = p;
         return std::unique_ptr<CRecordEditDlg>(std::move(d));
       },
       [](unsigned char* r) {
         orv::ui::SetI32(r, 0, kProprietario);
         orv::ui::SetDouble(r, 4, DataDecl(1, 3));
       }},
      {"CodificaArticolo", orv::stock::EditCodificaArticolo,
       [](tag_RecAna*) { return orv::stock::ListCodificaArticoli().edit(); },
       [](unsigned char* r) {
         orv::ui::SetI32(r, 0, 1);
         orv::ui::SetI32(r, 4, kProprietario);
       }},
  };
  return edit;
}

// A valid value for every declared field (lookups left empty): accented
// texts within the field's width, whole numbers, a date, ticked boxes.
void Riempi(const orv::ui::EditDecl& d, unsigned char* r) {
  for (const orv::ui::Field& f : d.fields) {
    if (f.lookup != orv::ui::Lookup::None) continue;
    switch (f.kind) {
      case Kind::Text: {
        // editType may be null, which would be undefined for std::string.
        const std::string tipo = f.editType ? f.editType : "";
        std::string t = tipo.find("Digit") != std::string::npos       ? "1234567890123456"
                        : tipo.find("uppercase") != std::string::npos ? win::Utf8ToCp1252("CITTÀ€ CAFFÈ")
                                                                      : win::Utf8ToCp1252("Città€ Caffè");
        // Cuts to the smaller of size and width, where a width of 0 means that size alone counts.
        // The mixed text is 12 bytes: with size 10 and width 8 it becomes "Città€ C", with width 0
        // it keeps 10 bytes.
        t.resize(std::min<size_t>(t.size(), static_cast<size_t>(std::min(f.size, f.width > 0 ? f.width : f.size))));
        std::memset(r + f.offset, 0, static_cast<size_t>(f.size));
        std::memcpy(r + f.offset, t.data(), t.size());
        break;
      }
      case Kind::Int16:
        orv::ui::SetI16(r, f.offset, 3);
        break;
      case Kind::Int32:
        orv::ui::SetI32(r, f.offset, 3);
        break;
      case Kind::Double:
        orv::ui::SetDouble(r, f.offset, 3);
        break;
      case Kind::Date:
        orv::ui::SetDouble(r, f.offset, DataDecl(15, 2));
        break;
      case Kind::Byte:
        r[f.offset] = 3;
        break;
      case Kind::CheckS:
        r[f.offset] = 'S';
        break;
      case Kind::Check01:
        r[f.offset] = 1;
        break;
      case Kind::SignPlus:
        // SignMinus has no case of its own and falls to the default, so the byte shared by the
        // pair keeps this plus.
        r[f.offset] = '+';
        break;
      case Kind::Bit16:
        // Adds its bit to those already set, since several boxes share the word: aux values 1 and
        // 4 give 5, where a plain assignment would keep only the last.
        orv::ui::SetI16(r, f.offset, static_cast<int16_t>(orv::ui::GetI16(r, f.offset) | f.aux));
        break;
      case Kind::Radio16:
        // Assigned rather than combined, as the buttons of a group exclude one another; the last
        // one declared wins.
        orv::ui::SetI16(r, f.offset, static_cast<int16_t>(f.aux));
        break;
      case Kind::Combo16:
        // Picks the second item if there is one and adds aux: with two items and aux 1 it stores
        // 2, with a single item just aux.
        orv::ui::SetI16(r, f.offset, static_cast<int16_t>((f.items.size() > 1 ? 1 : 0) + f.aux));
        break;
      case Kind::ComboChar:
        // Stores the first character of the last item, so that item must have at least one.
        r[f.offset] = static_cast<unsigned char>(f.items.back()[0]);
        break;
      default:
        break;
    }
  }
}

class EditContract : public DataFixture, public ::testing::WithParamInterface<size_t> {
 protected:
  const EditArchivio& E() const { return EditArchivi()[GetParam()]; }
};

TEST_P(EditContract, AStoredRecordLeftUntouchedChangesNoByte) {
  Anagrafiche();
  const orv::ui::EditDecl decl = E().decl();
  std::vector<unsigned char> rec(static_cast<size_t>(decl.recordLength), 0);
  Riempi(decl, rec.data());
  // The order matters: the key must replace the filler values, and normalize, which may be absent,
  // must see the finished record. From then on rec is the reference for the comparisons.
  E().chiave(rec.data());
  if (decl.normalize) decl.normalize(rec.data());
  // InsertRec is given a copy through a writable pointer, so nothing it does can alter the
  // reference.
  std::vector<unsigned char> stored = rec;
  ASSERT_EQ(gBtFile.InsertRec(&gPB[decl.file], stored.data(), "test"), 0);
  // Drops any message raised during the setup, so the check at the end speaks for the dialog
  // alone.
  box_.Clear();

  tag_RecAna proprietario = Proprietario();
  std::unique_ptr<CRecordEditDlg> dlg = E().dialogo(&proprietario);
  // The dialog works on its own copy; sharing rec would let a change slip into both sides of the
  // comparison.
  std::vector<unsigned char> buffer = rec;
  dlg->m_nModo = EDIT_MODIFICA;
  dlg->m_pRecord = buffer.data();
  win::ScopedScriptedModalRunner runner;
  // Queued before DoModal, which blocks until the dialog closes; the checks run from inside it,
  // while the dialog is open.
  runner.Expect([&](QDialog& q) {
    auto& d = static_cast<CRecordEditDlg&>(q);
    d.ControllaModifiche();
    EXPECT_FALSE(d.IsChanged());
    EXPECT_EQ(d.WorkingRecord(), d.LoadedRecord());
    // Names the first byte that differs and stops there, which says more than the failed
    // comparison of whole buffers above.
    for (size_t b = 0; b < rec.size() && b < d.WorkingRecord().size(); ++b)
      if (d.WorkingRecord()[b] != rec[b]) {
        ADD_FAILURE() << "byte " << b << " shown as " << int(d.WorkingRecord()[b]) << ", stored " << int(rec[b]);
        break;
      }
    // With nothing changed there is nothing to save, so OK must be disabled.
    EXPECT_FALSE(static_cast<win::CDialog&>(q).GetDlgItem(win::IDOK)->isEnabled());
    // Escape closes the dialog, and kUseDialogResult hands its own result on, which is why DoModal
    // must return IDCANCEL.
    QTest::keyClick(&q, Qt::Key_Escape);
    return win::ScriptedModalRunner::kUseDialogResult;
  });
  EXPECT_EQ(dlg->DoModal(), win::IDCANCEL);
  // Shows that the callback really ran; if no dialog had opened, its checks would have been
  // skipped without a failure.
  EXPECT_EQ(runner.Pending(), 0u);
  EXPECT_TRUE(box_.Texts().empty()) << ::testing::PrintToString(box_.Texts());
  // Reads the file again rather than trusting the dialog's buffers, and looks for a record equal
  // in all its bytes, wherever it stands among the others.
  const auto dopo = RecordDecl(decl.file, decl.recordLength);
  EXPECT_NE(std::find(dopo.begin(), dopo.end(), rec), dopo.end()) << "the stored record changed";
}

std::string NomeEdit(const ::testing::TestParamInfo<size_t>& info) { return EditArchivi()[info.param].nome; }
// The range excludes its end, so the indexes run from 0 to size() - 1 and an entry added to
// EditArchivi() is tested without a change here.
INSTANTIATE_TEST_SUITE_P(NamesAndStock, EditContract, ::testing::Range<size_t>(0, EditArchivi().size()), NomeEdit);

}  // namespace
