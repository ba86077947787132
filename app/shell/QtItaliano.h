// Qt's own dialogs (file and folder choosers, colour chooser, print
// dialog, standard buttons) in Italian: the translations that Debian
// ships with Qt, loaded once at start.
#pragma once

namespace orv::shell {

// Installs Qt's Italian translations in the application; false when they
// are not installed (the dialogs then stay in English).
bool CaricaTraduzioniQt();

}  // namespace orv::shell
