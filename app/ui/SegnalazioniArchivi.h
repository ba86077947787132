// The application's reporter of the record engine's messages: on the GUI
// thread the box of the notice's kind (MostraAvviso); on any other thread
// no box, the text goes to the log, is counted as a refused box is, and a
// question is answered No.
#pragma once

struct Avviso;

namespace orv::ui {

bool MostraSegnalazioneArchivi(const Avviso& avviso);
// Installs MostraSegnalazioneArchivi as the engine's reporter.
void InstallaSegnalazioniArchivi();
// The messages raised outside the GUI thread since the last call, the
// count starting again from zero; the test programs fail a test that
// leaves one.
int PrendiSegnalazioniFuoriThread();

}  // namespace orv::ui
