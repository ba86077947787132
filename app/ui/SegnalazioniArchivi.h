// The application's reporter of the record engine's messages: on the GUI
// thread the box the clerk has always seen (stop, warning, plain OK, or a
// Yes/No question); on any other thread no box, the text goes to the log
// and a question is answered No.
#pragma once

struct BtSegnalazione;

namespace orv::ui {

bool MostraSegnalazioneArchivi(const BtSegnalazione& segnalazione);
// Installs MostraSegnalazioneArchivi as the engine's reporter.
void InstallaSegnalazioniArchivi();

}  // namespace orv::ui
