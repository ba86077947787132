// The spreadsheets of the chart of accounts: the reading layout (accounts
// as a short list, customers as coloured blocks with their invoicing data,
// contacts, notes and branches, suppliers as a table) and the exchange
// layout (one flat row per customer or supplier). Notes, invoicing data,
// payment types, banks and tables are only read: a name or table without
// its record gets empty cells and no record is written.
#include <cstring>
#include <string>
#include <vector>

#include "BilanciContabili.h"
#include "BilanciUi.h"
#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaAnagrafica.h"
#include "LetturaArchivi.h"
#include "MostraAvvisi.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"
#include "SpreadsheetXml.h"
#include "StampaPianoDeiConti.h"

using win::Format;

namespace {

// A writer that stops at its first failing step.
struct Foglio {
  CSpreadsheetXml x;
  // 0 while every step has succeeded, then the status of the first one that failed.
  int st = 0;
  // Skips the step once st is not 0, so the exports can write a whole sheet without testing each
  // call. If BeginTable fails, for example, the later cells and EndTable are not called, st keeps
  // the status of BeginTable and Fine reports it.
  template <typename F>
  void Fai(F f) {
    if (st == 0) st = f(x);
  }
  void Cella(const std::string& t, const char* stile = nullptr) {
    Fai([&](CSpreadsheetXml& w) { return w.AddCellString(t.c_str(), stile); });
  }
  void Celle(std::initializer_list<std::string> testi, const char* stile = nullptr) {
    for (const std::string& t : testi) Cella(t, stile);
  }
  void Vuote(int n) {
    for (int i = 0; i < n; ++i) Cella("");
  }
  void Riga(const char* stile = nullptr, int altezza = 0) {
    Fai([&](CSpreadsheetXml& w) { return w.BeginRowHeight(altezza, stile); });
  }
  void FineRiga() {
    Fai([](CSpreadsheetXml& w) { return w.EndRow(); });
  }
  // Must be called first, and once. The format wants styles before the worksheet and column widths
  // before the rows, so the callers go on with Colonne and then the first Riga.
  void Inizio(const std::string& path) {
    Fai([&](CSpreadsheetXml& w) { return w.Open(path); });
    Fai([](CSpreadsheetXml& w) { return w.BeginStyles(); });
    struct Stile {
      const char *id, *interno, *orizzontale, *verticale;
    };
    // The ids are the names that Riga and Cella receive as stile; renaming one here means renaming
    // it in EsportaExcel too.
    for (const Stile& s : {Stile{"Titolo", "#FFFF99", "Center", "Center"}, Stile{"Cliente", "#CCFFCC", "Left", "Top"},
                           Stile{"Filiale", "#C0C0C0", "Left", "Top"}})
      Fai([&](CSpreadsheetXml& w) {
        return w.AddStyleParams(s.id, nullptr, nullptr, 0, nullptr, 0, s.interno, s.orizzontale, s.verticale, nullptr,
                                0, 0, 0, 0, 1);
      });
    Fai([](CSpreadsheetXml& w) { return w.EndStyles(); });
    Fai([](CSpreadsheetXml& w) { return w.BeginWorksheet(nullptr); });
    Fai([](CSpreadsheetXml& w) { return w.BeginTable(); });
  }
  void Colonne(std::initializer_list<double> larghezze) {
    for (double l : larghezze) Fai([&](CSpreadsheetXml& w) { return w.AddColumn(l); });
  }
  // Ends the table (frozen panes over the first `righe` rows when given)
  // and puts the file in place: 1 when it is there.
  int Fine(int righe) {
    Fai([](CSpreadsheetXml& w) { return w.EndTable(); });
    // The pane settings belong to the worksheet and follow its table, hence the place between
    // EndTable and EndWorksheet.
    if (righe > 0) Fai([&](CSpreadsheetXml& w) { return w.FreezePanes(righe, righe, 0, 0, 2); });
    Fai([](CSpreadsheetXml& w) { return w.EndWorksheet(); });
    // Called directly and not through Fai, so the file is closed even after a failed step. Success
    // needs both a clean st and a clean close.
    const int chiusura = x.Close();
    if (st != 0 || chiusura != 0) {
      MostraAvviso(x.AvvisoErrore());
      return 0;
    }
    return 1;
  }
};

// A table of 20-character names, read without creating it.
template <typename T>
T LeggiTabella() {
  T t;
  LeggiTabellaSeEsiste(T::kCodice, t.bytes, T::kSize, "Tabelle (Piano dei Conti)");
  return t;
}
template <typename T>
std::string NomeTabella(const T& t, int n) {
  // Numbers count from 1 and entries from 0: n = 1 reads Nome(0) and n = 99 reads Nome(98). The
  // first four bytes must be the table's own code; a buffer without it gives an empty name instead
  // of arbitrary text.
  if (n < 1 || n > 99 || std::memcmp(t.bytes, T::kCodice, 4) != 0) return "";
  return Format("%-.20s", t.Nome(n - 1).c_str());
}

// Each table is read when the object is built. The exports build one before their row loop, so the
// tables are read once per file and not once per name.
struct Tabelle {
  tag_TabTSPD spedizioni = LeggiTabella<tag_TabTSPD>();
  tag_TabRINT trasporti = LeggiTabella<tag_TabRINT>();
  tag_TabZONE zone = LeggiTabella<tag_TabZONE>();
  tag_TabTCL1 tipologie = LeggiTabella<tag_TabTCL1>();
};

// What the exports read of a customer or supplier, each record empty when
// missing.
struct DatiNome {
  tag_NPC note;
  tag_DFC fatturazione;
  tag_PGM pagamento;
  tag_BAN banca;
  bool conPagamento = false, conBanca = false;
  // Each record gets its key before the read and is cleared when the read fails, so no key or
  // leftover is printed as data. The invoicing record comes before payment and bank because it
  // holds the codes that lead to them.
  explicit DatiNome(int32_t numero) {
    note.SetNumeroAnagrafica(numero);
    if (!gCommonRecord.CheckRecordNoteAnagrafica(&note)) note.Clear();
    fatturazione.SetNumeroAnagrafica(numero);
    if (!gCommonRecord.CheckRecordAnaFat(&fatturazione)) fatturazione.Clear();
    // A payment code may be absent as blanks or as nulls, and both must be ruled out before the
    // lookup. Otherwise conPagamento stays false.
    if (!IsBlankField(fatturazione.PagamentoPtr(), fatturazione.kPagamentoWidth) &&
        !IsNullField(fatturazione.PagamentoPtr(), fatturazione.kPagamentoWidth)) {
      conPagamento = gCommonRecord.CheckRecordTipoPagamento(&pagamento, fatturazione.PagamentoPtr()) != 0;
      if (!conPagamento) pagamento.Clear();
    }
    // Bank number 0 means no bank. EsportaScambioDati prints the bank fields without testing
    // conBanca, so after a failed lookup they have to be cleared.
    if (fatturazione.Banca() != 0) {
      banca.SetNumero(fatturazione.Banca());
      conBanca = gCommonRecord.CheckRecordBanca(&banca) != 0;
      if (!conBanca) banca.Clear();
    }
  }
};

// The branches of a name, by branch number.
std::vector<tag_FIL> Filiali(int32_t numero) {
  std::vector<tag_FIL> out;
  LeggiFiliali(numero, &out);
  return out;
}

// The precisions are the field widths and cut each text there without padding it. Texts \"Roma\",
// \"RM\" and \"00100\" give \"Roma : RM : 00100\"; the separators stay when a field is empty.
std::string Citta(const char* citta, const char* provincia, const char* cap) {
  return Format("%-.*s : %-.*s : %-.*s", 38, citta, 2, provincia, 5, cap);
}

// Indexed directly by the grouping code 0 to 5, like kRaggruppamentiScambio below. Both need six
// entries in the same order, since the range checks in the callers are written for 0 to 5.
const char* const kRaggruppamenti[] = {
    "Normale (senza raggruppamento)", "Settimanale", "Decadale", "Quindicinale", "Mensile", "Totale"};
const char* const kRaggruppamentiScambio[] = {"0 - Senza Raggruppamento", "1 - Settimanale", "2 - Decadale",
                                              "3 - Quindicinale",         "4 - Mensile",     "5 - Totale"};

// Builds one line of labelled values, each value between |B| and |/B|. Discounts of 0 and table
// numbers outside 1 to 99 drop the label as well, but a number in range whose table is missing
// keeps its label with an empty value. Grouping 0 is printed, because it is a real choice with its
// own text.
std::string TestoFatturazioneA(const tag_DFC& f, const Tabelle& t) {
  std::string s;
  if (f.ScontoCassa() != 0) s += Format("Sc.Cassa%%:|B|%s|/B|  ", FormatSconti(f.ScontoCassa(), 0, 0).c_str());
  if (f.Sconto1() != 0 || f.Sconto2() != 0 || f.Sconto3() != 0)
    s += Format(" Sc%%:|B|%s|/B|  ", FormatSconti(f.Sconto1(), f.Sconto2(), f.Sconto3()).c_str());
  if (f.TipoRaggruppamento() >= 0 && f.TipoRaggruppamento() <= 5)
    s += Format("Ragg. bolle: |B|%s|/B|  ", kRaggruppamenti[f.TipoRaggruppamento()]);
  if (f.Spedizione() >= 1 && f.Spedizione() <= 99)
    s += Format("Spedizione: |B|%s|/B|  ", NomeTabella(t.spedizioni, f.Spedizione()).c_str());
  if (f.CondizioneTrasporto() >= 1 && f.CondizioneTrasporto() <= 99)
    s += Format("Trasporto: |B|%s|/B|  ", NomeTabella(t.trasporti, f.CondizioneTrasporto()).c_str());
  if (f.Zona() >= 1 && f.Zona() <= 99) s += Format("Zona: |B|%s|/B|  ", NomeTabella(t.zone, f.Zona()).c_str());
  return s;
}

// Relies on the flags set by DatiNome, not on the record contents; with neither payment nor bank
// the text is empty.
std::string TestoFatturazioneB(const DatiNome& d) {
  std::string s;
  if (d.conPagamento) s += Format("Pagamento: |B|%-.*s|/B|  ", 30, d.pagamento.DescrizionePtr());
  if (d.conBanca)
    s += Format("Banca: |B|%-.*s %-.*s %-.*s %-.*s |/B|  ", 5, d.banca.CABPtr(), 5, d.banca.ABIPtr(), 40,
                d.banca.DescrizionePtr(), 40, d.banca.AgenziaPtr());
  return s;
}

}  // namespace

// Selection 0 writes the accounts, 2 the suppliers, and other values fall through to the customer
// blocks. With no rows it returns 0 before a file is opened; otherwise the result is that of Fine.
int CStampaPianoDeiConti::EsportaExcel(const std::string& path) {
  if (m_Righe.empty()) return 0;
  Foglio f;
  f.Inizio(path);
  if (m_nSelezione == 0) {
    f.Colonne({100, 100, 100});
    f.Riga();
    f.Celle({"RIFCON", "TIPO", "DESC"});
    f.FineRiga();
    for (const tag_RecAna& r : m_Righe) {
      f.Riga();
      f.Cella(r.Codice());
      // Rows that are not of type ANA_MASTRO still get an empty cell, which keeps the description
      // in the third column.
      f.Cella(r.Tipo() == ANA_MASTRO ? NomeClasseMastro(r) : "");
      f.Cella(r.RagioneSociale());
      f.FineRiga();
    }
    return f.Fine(0);
  }
  if (m_nSelezione == 2) {
    f.Colonne({100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    f.Riga();
    f.Celle({"RIFFOR", "RAGSOC", "INDIRI", "COMUNE", "PROV", "CAP", "STATO", "PARTIVA", "CODFISC", "TELEFONO"});
    f.FineRiga();
    for (const tag_RecAna& r : m_Righe) {
      if (r.Tipo() == ANA_MASTRO) continue;
      f.Riga();
      // The last cell is an empty string under TELEFONO, so each row has the ten cells of the
      // heading.
      f.Celle({r.Codice(), r.RagioneSociale(), r.Indirizzo(), r.Citta(), r.Provincia(), r.CAP(), r.Nazione(),
               r.PartitaIVA(), r.CodiceFiscale(), ""});
      f.FineRiga();
    }
    return f.Fine(0);
  }
  // Customers.
  f.Colonne({100, 300, 100, 150, 150, 150, 150, 150, 100, 100, 100, 100, 100});
  // Writes one heading row: seven cells, then a cell merged over 5 more columns, which makes 7 + 1
  // + 5 = 13, the number of widths set above. Each list passed in must therefore have seven
  // entries.
  auto titolo = [&](std::initializer_list<const char*> celle, const char* fatturazione) {
    f.Riga();
    for (const char* c : celle) f.Cella(c, "Titolo");
    f.Fai([&](CSpreadsheetXml& w) { return w.AddCellStringMerge(5, fatturazione, "Titolo"); });
    f.FineRiga();
  };
  titolo({"Codice", "Denominazione", "P.IVA", "Nominativi", "Telefono", "e-mail", "Fax"}, "Dati di fatturazione");
  titolo({"", "Indirizzo", "CODFISC", "", "", "", "Note"}, "");
  titolo({"", "Comune", "VAT", "", "", "", ""}, "");
  // Built only here, after the two simpler layouts have returned, since they do not use the
  // tables.
  const Tabelle tabelle;
  for (const tag_RecAna& r : m_Righe) {
    if (r.Tipo() == ANA_MASTRO) continue;
    const DatiNome d(r.Numero());
    const tag_NPC& n = d.note;
    // A customer takes three rows, with contact 0, 1 and 2 on the first, second and third. The
    // seventh column holds the fax on the first row and the notes on the other two.
    f.Riga("Cliente");
    f.Celle({r.Codice(), Format("%-.*s %-.*s", 40, r.RagioneSocialePtr(), 40, r.DesAggPtr()), r.PartitaIVA(),
             n.Nominativo(0), n.Telefono(0), n.Email(0), n.Fax()});
    f.Fai([&](CSpreadsheetXml& w) {
      return w.AddCellStringMerge(5, TestoFatturazioneA(d.fatturazione, tabelle).c_str());
    });
    f.FineRiga();
    f.Riga("Cliente");
    f.Celle({"", r.Indirizzo(), r.CodiceFiscale(), n.Nominativo(1), n.Telefono(1), n.Email(1)});
    // The notes cell extends one row down and so occupies column 7 of the third row as well. It
    // must come after exactly six cells.
    f.Fai([&](CSpreadsheetXml& w) { return w.AddCellStringMergeDown(0, 1, n.Note().c_str()); });
    f.Fai([&](CSpreadsheetXml& w) { return w.AddCellStringMerge(5, TestoFatturazioneB(d).c_str()); });
    f.FineRiga();
    f.Riga("Cliente");
    f.Celle({"", Citta(r.CittaPtr(), r.ProvinciaPtr(), r.CAPPtr()), r.PartitaIVAEstera(), n.Nominativo(2),
             n.Telefono(2), n.Email(2)});
    std::string c;
    // Blank or null notes leave c empty, but the cell is still written to complete the block.
    if (!IsBlankField(d.fatturazione.NotePtr(), d.fatturazione.kNoteWidth) &&
        !IsNullField(d.fatturazione.NotePtr(), d.fatturazione.kNoteWidth))
      c = Format("Note: |B|%-.*s|/B|  ", 55, d.fatturazione.NotePtr());
    // Column 7 of this row is already taken by the notes merged from above, so after six cells
    // this one is placed explicitly at column 8. Without that index it would not line up with the
    // invoicing cells of the rows above.
    f.Fai([&](CSpreadsheetXml& w) { return w.AddCellStringEx(5, 0, 8, c.c_str()); });
    f.FineRiga();
    for (const tag_FIL& fil : Filiali(r.Numero())) {
      // A thin row without style separates each branch from what precedes it.
      f.Riga(nullptr, 4);
      f.FineRiga();
      f.Riga("Filiale");
      f.Celle({Format("Filiale %d", fil.NumeroFiliale()),
               Format("%-.*s %-.*s", 40, fil.DescrizionePtr(), 40, fil.DesAggPtr()), fil.PartitaIVA()});
      // Three texts and four empty cells make seven, the columns that come before the invoicing
      // data.
      f.Vuote(4);
      f.FineRiga();
      f.Riga("Filiale");
      f.Celle({"", fil.Indirizzo(), fil.CodiceFiscale()});
      f.Vuote(4);
      f.FineRiga();
      f.Riga("Filiale");
      f.Celle({"", Citta(fil.CittaPtr(), fil.ProvinciaPtr(), fil.CAPPtr()), fil.PartitaIVAEstera()});
      f.Vuote(3);
      f.FineRiga();
    }
    f.Riga(nullptr, 7);
    f.FineRiga();
  }
  // The three heading rows stay in view while the customers scroll.
  return f.Fine(3);
}

// Writes one row per name with cells in a fixed order: 37 for the name itself, then 11 for each
// branch. Headings and values are separate lists matched by position alone, so a column added to
// one must be added at the same place in the other.
int CStampaPianoDeiConti::EsportaScambioDati(const std::string& path) {
  if (m_Righe.empty()) return 0;
  Foglio f;
  f.Inizio(path);
  // Widths are given for the first ten columns, \"Codice\" to \"Naz.\"; the others get none.
  f.Colonne({80, 100, 100, 100, 300, 300, 50, 250, 50, 50});
  const Tabelle tabelle;
  f.Riga();
  for (const char* t :
       {"Codice",          "P.IVA",     "Cod.Fisc.",    "Num.VAT",      "Denominazione", "Indirizzo",  "CAP",
        "Città",           "Prov",      "Naz.",         "Nominativo 1", "Telefono 1",    "E-mail 1",   "Nominativo 2",
        "Telefono 2",      "E-mail 2",  "Nominativo 3", "Telefono 3",   "E-mail 3",      "Fax",        "Note 1",
        "Note 2",          "Sc.Cassa",  "Sconto 1",     "Sconto 2",     "Sconto 3",      "Spedizione", "Trasporto",
        "Zona Geografica", "Tipologia", "Tipo Raggr.",  "Cod.Pag.",     "Des.Pag.",      "CAB",        "ABI",
        "Azienda",         "Agenzia"})
    f.Cella(win::Utf8ToCp1252(t));
  // Five groups of eleven headings follow the 37 fixed ones: group 1 fills columns 38 to 48 and
  // group 2 starts at 49.
  for (int n = 1; n <= 5; ++n)
    for (const char* t :
         {"Fil.%d P.IVA", "Fil.%d Cod.Fisc.", "Fil.%d Num.VAT", "Fil.%d Denominazione", "Fil.%d Indirizzo",
          "Fil.%d CAP", "Fil.%d Città", "Fil.%d Prov", "Fil.%d Naz.", "Fil.%d Flag Fat.Des.", "Fil.%d Num. Raggr."})
      f.Cella(Format(win::Utf8ToCp1252(t).c_str(), n));
  f.FineRiga();
  for (const tag_RecAna& r : m_Righe) {
    if (r.Tipo() == ANA_MASTRO) continue;
    const DatiNome d(r.Numero());
    const tag_NPC& n = d.note;
    const tag_DFC& fat = d.fatturazione;
    int raggruppamento = fat.TipoRaggruppamento();
    // The code is used as an index below, so a value outside 0 to 5 becomes 0, shown as \"0 -
    // Senza Raggruppamento\". The coloured layout omits the grouping in that case.
    if (raggruppamento < 0 || raggruppamento > 5) raggruppamento = 0;
    f.Riga();
    f.Celle({r.Codice(), r.PartitaIVA(), r.CodiceFiscale(), r.PartitaIVAEstera(),
             Format("%-.*s %-.*s", 40, r.RagioneSocialePtr(), 40, r.DesAggPtr()), r.Indirizzo(), r.CAP(), r.Citta(),
             r.Provincia(), r.Nazione()});
    for (int i = 0; i < 3; ++i) f.Celle({n.Nominativo(i), n.Telefono(i), n.Email(i)});
    // These 18 cells follow the ten of the name and the nine of the contacts, giving 37. Payment
    // cells are blanked through conPagamento, while the bank cells rely on the cleared record.
    f.Celle({n.Fax(), n.Note(), fat.Note(), Format("%.2lf", fat.ScontoCassa()), Format("%.2lf", fat.Sconto1()),
             Format("%.2lf", fat.Sconto2()), Format("%.2lf", fat.Sconto3()),
             NomeTabella(tabelle.spedizioni, fat.Spedizione()),
             NomeTabella(tabelle.trasporti, fat.CondizioneTrasporto()), NomeTabella(tabelle.zone, fat.Zona()),
             NomeTabella(tabelle.tipologie, r.Tipologia()), kRaggruppamentiScambio[raggruppamento],
             d.conPagamento ? d.pagamento.Codice() : "", d.conPagamento ? d.pagamento.Descrizione() : "", d.banca.CAB(),
             d.banca.ABI(), d.banca.Descrizione(), d.banca.Agenzia()});
    // Groups are filled in reading order, not by branch number: a customer with branches 3 and 7
    // has them under \"Fil.1\" and \"Fil.2\". The eleven cells must keep the order of the
    // headings.
    for (const tag_FIL& fil : Filiali(r.Numero()))
      f.Celle({fil.PartitaIVA(), fil.CodiceFiscale(), fil.PartitaIVAEstera(),
               Format("%-.*s %-.*s", 40, fil.DescrizionePtr(), 40, fil.DesAggPtr()), fil.Indirizzo(), fil.CAP(),
               fil.Citta(), fil.Provincia(), fil.Nazione(), fil.FatturaSuDestinazione() == 'S' ? "S" : "N",
               Format("%d", fil.Raggruppamento())});
    f.FineRiga();
  }
  return f.Fine(1);
}
