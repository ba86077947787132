// The four menu sets of the main frame: submenus and entries with their
// commands in menu order, and the toolbar commands that switch them.
#pragma once

#include <vector>

#include "MenuCommands.h"

struct MenuEntry {
  const char* submenu;
  const char* text;
  int command;
};

struct MenuSet {
  int command;   // toolbar / accelerator command that shows the set
  int resource;  // menu resource id
  const char* shortcut;
  const char* button;              // toolbar text
  std::vector<MenuEntry> entries;  // in menu order
};

// The skeleton menu 128, shown while no company is open; an entry with no
// text is a separator.
constexpr int kSkeletonMenu = 128;
const std::vector<MenuEntry>& SkeletonMenu();

// The four sets in cycling order: 134, 133, 135, 131.
const std::vector<MenuSet>& MenuSets();
