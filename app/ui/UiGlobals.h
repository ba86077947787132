// Colours shared by the program's controls, set once at start-up before
// any dialog runs: list backgrounds, the field being edited, tab texts.
#pragma once

#include <QColor>
#include <utility>

extern QColor gColoreLista;       // background of every list control
extern QColor gColoreListaSel;    // background of a list opened for selection
extern QColor gColoreEdit;        // background of the field being edited
extern QColor gColoreEditTesto;   // text of the field being edited
extern QColor gColoreCampo;       // background of the fields without the focus
extern QColor gColoreCampoTesto;  // text of the fields without the focus
// Tab texts: first the selected tab, then the tab under the mouse.
extern std::pair<QColor, QColor> gColoriTab;
