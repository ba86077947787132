// The four menu sets of the main frame: submenus and entries with their
// exact texts and command ids, and the toolbar commands that switch them.
#pragma once

#include <vector>

struct MenuEntry {
  const char* submenu;
  const char* text;
  int command;
};

struct MenuSet {
  int command;   // toolbar / accelerator command that shows the set
  int resource;  // menu resource id
  const char* shortcut;
  const char* button;  // toolbar text
  std::vector<MenuEntry> entries;  // in menu order
};

// Command ids of the shell's own entries.
namespace cmd {
constexpr int kContabilita = 32772;  // set 0, menu 134
constexpr int kMagazzino = 32773;    // set 1, menu 133
constexpr int kVendite = 32831;      // set 2, menu 135
constexpr int kServizi = 32771;      // set 3, menu 131
constexpr int kAbout = 57664;
constexpr int kEsci = 57665;  // "&Esci" at the end of every set
constexpr int kSelezioneAzienda = 32778;
constexpr int kCreaNuovoEsercizio = 33000;
constexpr int kCreazioneAzienda = 32779;
constexpr int kDatiAzienda = 32780;
constexpr int kParametriAzienda = 32821;
constexpr int kParametriDataBase = 32828;
constexpr int kParametriFatturazione = 32863;
constexpr int kSfondo = 32777;
constexpr int kAssistenzaRemota = 32953;
constexpr int kNumerazioneFogli = 32994;
constexpr int kSitoZEF = 33026;
// Commands of the skeleton menu.
constexpr int kFileNuovo = 57600;
constexpr int kBarraDiStato = 59393;
}  // namespace cmd

// The skeleton menu 128, shown while no company is open; an entry with no
// text is a separator.
constexpr int kSkeletonMenu = 128;
const std::vector<MenuEntry>& SkeletonMenu();

// The four sets in cycling order: 134, 133, 135, 131.
const std::vector<MenuSet>& MenuSets();
