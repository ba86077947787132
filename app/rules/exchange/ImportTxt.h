// The text-file imports, widget-free: the reader of tab-separated files,
// the strict parsers of their columns, and the three steps every import
// runs (read, check, acquire). An import declares its layouts (columns
// with name, type and key) and decides and writes one unit (the lines of
// one key) at a time; the frame does the rest:
//
//   read:    the header is compared with a layout; every data line is
//            parsed by its column types; a refused line stops nothing but
//            keeps the check from starting (all refusals are listed).
//   check:   the lines are grouped by key and each unit is decided (new,
//            modified, unchanged) without writing: a preview.
//   acquire: one transaction; each unit is decided again on the files as
//            they are now and merged; an error or an interruption rolls
//            everything back.
//
// Texts are cp1252, as in the records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Avvisi.h"

namespace orv::exchange {

// NumeroDocumento: a document's number, with its series or without ("12",
// "PA 12", as the lists and the spreadsheet exports write it), kept packed
// (NumeroSerie.h).
enum class Tipo { Testo, Intero, Importo, Data, Flag, NumeroDocumento };

struct Colonna {
  std::string nome;
  Tipo tipo = Tipo::Testo;
  int larghezza = 0;    // texts: characters kept (a key longer than this is refused)
  bool chiave = false;  // part of the key: may not be empty
  bool intera = false;  // never cut (an identifier): a text longer than its width is refused
};

struct Tracciato {
  std::vector<Colonna> colonne;
  int nomiControllati = -1;    // header names compared (-1: all)
  std::vector<int> larghezze;  // of the list's columns, in pixels
};

// Column widths as runs of (count, pixels): {{5, 80}, {3, 70}}.
std::vector<int> Larghezze(std::initializer_list<std::pair<int, int>> tratti);

// Strict parsers of one column's text (blanks around it ignored). Amounts
// the Italian way: "1234,56", "1.234,56", "1.250" (points group thousands,
// a comma marks the decimals), an optional sign; "1234.56" is refused; dates: d/m/yyyy of a day that exists; integers:
// an optional sign and digits; flags: "True" or "False" in any case. An empty text is 0 (false) for every type.
bool LeggiImporto(std::string_view text, double* value);
bool LeggiData(std::string_view text, double* value);
bool LeggiIntero(std::string_view text, int32_t* value);
bool LeggiFlag(std::string_view text, bool* value);

// One line of the file: its number (the header is line 1) and its fields.
struct LineaTxt {
  int numero = 0;
  std::vector<std::string> campi;
};

// Splits the bytes of a file into lines of fields. A UTF-8 file (with its
// mark, or holding UTF-8 sequences) is converted to cp1252, anything else
// is taken as cp1252; a line of a UTF-8 file holding a character cp1252
// lacks, or a byte that is not UTF-8, is refused. Lines end
// with LF (a CR before it is dropped) or at the end of the file; the mark
// 26 ends the file and keeps the field it ends; blank lines (blanks and
// control characters only) are skipped. Any other control character stays
// in its field: the read refuses its line, naming the column.
std::vector<LineaTxt> SpezzaTesto(const std::string& bytes, std::vector<std::string>* rifiuti);

// "Riga %d: " + text.
std::string Rifiuto(int linea, const std::string& testo);

// A data line parsed by its layout.
struct Riga {
  int linea = 0;
  std::vector<std::string> testi;  // texts (cut to their width)
  std::vector<double> numeri;      // integers, amounts, dates, flags
  const std::string& T(size_t c) const { return testi.at(c); }
  double N(size_t c) const { return numeri.at(c); }
  int32_t I(size_t c) const { return static_cast<int32_t>(numeri.at(c)); }
  bool B(size_t c) const { return numeri.at(c) != 0; }
};

enum Azione { kInvariato = 0, kNuovo = 1, kModifica = 2 };

// The lines of one key and what the acquisition does with them.
struct Unita {
  std::string chiave;
  std::vector<size_t> righe;  // indexes into the rows, in file order
  int azione = kInvariato;
  std::string nota;  // the preview of the unit
};

// Findings of a check: refusals keep the acquisition from starting;
// warnings are shown only.
struct Esame {
  std::vector<std::string> rifiuti;
  std::vector<std::string> avvisi;
  void Rifiuta(int linea, const std::string& t) { rifiuti.push_back(Rifiuto(linea, t)); }
  void Avvisa(int linea, const std::string& t) { avvisi.push_back(Rifiuto(linea, t)); }
};

class Importazione {
 public:
  virtual ~Importazione() = default;
  // When the dialog opens: false closes it (with the refusal said to
  // avvisi, when there is one).
  virtual bool Apri(DestinoAvvisi& /*avvisi*/) { return true; }
  // One layout, or several told apart by the header's column count.
  virtual std::vector<Tracciato> Tracciati() const = 0;
  // Lines that do not concern the import (skipped, not counted).
  virtual bool Prendi(const Riga&) const { return true; }
  // Refusals of one parsed line on its own (before any file is read).
  virtual void ControllaRiga(const Riga&, Esame&) const {}
  // Several lines under one key form one unit; otherwise they are refused.
  virtual bool RighePerChiave() const { return false; }
  // The key of a row (default: the key columns' texts).
  virtual std::string Chiave(const Riga& r) const;
  // Before the check and before the acquisition: per-run state.
  virtual bool Prepara(Esame&) { return true; }
  // Decides the unit against the files as they are now (no write): its
  // action and preview; refusals into the findings.
  virtual void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) = 0;
  // Merges the unit into the files, in the acquisition's transaction;
  // false on a failed write (reported by the record layer or the rules).
  virtual bool Scrivi(const Unita& u, const std::vector<Riga>& righe) = 0;
  // After every unit, still inside the transaction.
  virtual bool Concludi(const std::vector<Unita>&, const std::vector<Riga>&) { return true; }

  // Used by the frame: the layout the header chose.
  const Tracciato& Scelto() const { return m_Scelto; }
  void Scegli(const Tracciato& t) { m_Scelto = t; }
  // Used by the frame: the messages of a failed write, taken once.
  std::vector<std::string> PrendiErrori() { return std::exchange(m_Errori, {}); }

 protected:
  // A failed write of Scrivi says why (an error box, shown by the dialog
  // before the acquisition's outcome).
  void Errore(const std::string& testo) { m_Errori.push_back(testo); }

 private:
  Tracciato m_Scelto;
  std::vector<std::string> m_Errori;
};

// The three steps. `avanti` is called after every line or unit; false
// stops the step (an interruption).
class CImportTxt {
 public:
  explicit CImportTxt(Importazione& imp) : m_Imp(imp) {}

  // Reads the file. False when the header was refused or a line could not
  // be read (Messaggio(), Rifiuti()); lines read are counted anyway.
  bool Leggi(const std::string& path, const std::function<bool()>& avanti = {});
  // Groups and decides. False when refused (Rifiuti()) or interrupted; the
  // acquisition is allowed only after a complete check without refusals.
  bool Controlla(const std::function<bool()>& avanti = {});
  enum class Esito { Completa, Errore, Interrotta, NonPermessa };
  // Writes every unit in one transaction. What the record layer and the
  // rules say meanwhile (a failed write, a record another workstation
  // holds) is kept, not shown inside the transaction: PrendiSegnalazioni.
  Esito Acquisisci(const std::function<bool()>& avanti = {});
  // What the last acquisition's record layer said, in order, for the
  // caller to show once the transaction ended; the list is then empty.
  std::vector<Avviso> PrendiSegnalazioni() { return m_Segnalazioni.PrendiAvvisi(); }

  bool PuoAcquisire() const { return m_bControllato; }
  int Lette() const { return m_nLette; }
  int Conta(int azione) const;
  const std::vector<Riga>& Righe() const { return m_Righe; }
  const std::vector<Unita>& Unita_() const { return m_Unita; }
  const std::string& Messaggio() const { return m_strMessaggio; }
  // The cause of a file that could not be opened (0 when it was).
  int CausaFile() const { return m_nCausaFile; }
  const std::vector<std::string>& Rifiuti() const { return m_Esame.rifiuti; }
  // The messages of the writes that failed in the last acquisition, in
  // order; the dialog shows them before the outcome (Messaggio()).
  const std::vector<std::string>& Errori() const { return m_Errori; }
  // Warnings: first the texts cut to their column's width (line, column,
  // width), then those of the check.
  const std::vector<std::string>& Avvisi() const { return m_Esame.avvisi; }
  // The action of the unit of row i (-1 when not checked).
  int AzioneRiga(size_t i) const;
  const std::string& NotaRiga(size_t i) const;

 private:
  bool Raggruppa(Esame& e);
  Esito AcquisisciInTransazione(const std::function<bool()>& avanti);

  Importazione& m_Imp;
  std::vector<Riga> m_Righe;
  std::vector<Unita> m_Unita;
  std::vector<int> m_UnitaDiRiga;
  Esame m_Esame;
  std::vector<std::string> m_Tagli;  // texts cut at the read
  std::string m_strMessaggio;
  std::vector<std::string> m_Errori;
  DestinoAvvisi m_Segnalazioni;
  int m_nLette = 0;
  int m_nCausaFile = 0;
  bool m_bControllato = false;
};

}  // namespace orv::exchange
