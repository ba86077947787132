// What a rule has to tell the user: a refusal, a warning or a note. The
// rule returns it and the dialog that called it shows it through the
// message layer, with its text (cp1252, as every char text of the
// program) and its box (MB_* buttons and icon); a rule never opens a box
// itself.
//   AvvisoRegola a;
//   CCommonAnagrafica().CheckPartitaIVA(piva, a);
//   if (!a.Vuoto()) ... show a.testo with a.tipo ...   // in the dialog
#pragma once

#include <string>
#include <utility>

#include "WinTypes.h"

struct AvvisoRegola {
  std::string testo;
  unsigned tipo = win::MB_OK;

  bool Vuoto() const { return testo.empty(); }
  void Clear() { *this = AvvisoRegola(); }

  // The boxes of the program's standard messages (CommonRoutines.h).
  static AvvisoRegola Errore(std::string t) { return {std::move(t), win::MB_OK | win::MB_ICONSTOP}; }
  static AvvisoRegola Attenzione(std::string t) { return {std::move(t), win::MB_OK | win::MB_ICONEXCLAMATION}; }
  static AvvisoRegola Nota(std::string t) { return {std::move(t), win::MB_OK | win::MB_ICONINFORMATION}; }
};
