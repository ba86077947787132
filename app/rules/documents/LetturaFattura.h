// One sales invoice as its print, its e-invoice and its posting read it:
// the header, its lines and its due dates, read by one routine; and the one
// way a long text of a line is split into rows of a given width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Avvisi.h"
#include "RecordsDocumenti.h"
#include "ZEFBtFile.h"

struct FatturaLetta {
  tag_FDV testata;
  std::vector<tag_DFV> righe;     // from line 1, in line order
  std::vector<tag_SCL> scadenze;  // in key-3 order (customer, due date)
  // 0, or the status of the read that failed; the due dates are read only
  // after the lines were read to their end.
  int statoRighe = 0;
  int statoScadenze = 0;
  // The failed read as the engine's notice: its operation, status and the
  // loader's text of where it failed; empty when the invoice was read.
  Avviso errore;
  bool Letta() const { return statoRighe == 0 && statoScadenze == 0; }
};

// How the reads are reported: the engine says a failed read with these
// texts unless silent (the caller then reports it itself).
struct LetturaFattura {
  const char* doveRighe = "GetDet Prn DFV";
  const char* doveScadenze = "GetDet Sca";
  BtSilenzio silent = BtSilenzio::Tace;
};

// Reads the lines and the due dates of the invoice testata.
FatturaLetta LeggiFattura(const tag_FDV& testata, const LetturaFattura& come = {});

// The width of a line's description and of its additional description.
constexpr int kLarghezzaTestoRiga = 180;

// A text split into rows of at most larghezza characters at the blanks (a
// word wider than a row cut and marked with a hyphen), as the prints and the
// e-invoice lay out a line's texts.
std::vector<std::string> SpezzaTesto(std::string_view testo, int larghezza);
