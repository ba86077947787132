// Start-up values of the controls' shared colours.
#include "UiGlobals.h"

QColor gColoreLista(245, 245, 245);
QColor gColoreListaSel(245, 245, 245);
QColor gColoreEdit(208, 255, 0);
QColor gColoreEditTesto(0, 0, 0);
QColor gColoreCampo(255, 255, 255);
QColor gColoreCampoTesto(0, 0, 0);
std::pair<QColor, QColor> gColoriTab{QColor(0, 0, 255), QColor(255, 128, 0)};
