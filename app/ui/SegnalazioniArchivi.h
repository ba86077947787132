// The application's reporter of the record engine's messages: on the GUI
// thread the box the clerk has always seen (stop or warning icon, OK); on
// any other thread no box, the text goes to the log.
#pragma once

struct BtSegnalazione;

namespace orv::ui {

void MostraSegnalazioneArchivi(const BtSegnalazione& segnalazione);
// Installs MostraSegnalazioneArchivi as the engine's reporter.
void InstallaSegnalazioniArchivi();

}  // namespace orv::ui
