// The application's reporter of the record engine's messages: on the GUI
// thread the box the clerk has always seen (stop, warning, plain OK, or a
// Yes/No question); on any other thread no box, the text goes to the log,
// is counted as a refused box is, and a question is answered No.
#pragma once

struct BtSegnalazione;

namespace orv::ui {

bool MostraSegnalazioneArchivi(const BtSegnalazione& segnalazione);
// Installs MostraSegnalazioneArchivi as the engine's reporter.
void InstallaSegnalazioniArchivi();
// The messages raised outside the GUI thread since the last call, the
// count starting again from zero; the test programs fail a test that
// leaves one.
int PrendiSegnalazioniFuoriThread();

}  // namespace orv::ui
