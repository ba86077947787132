// The application's reporter of the record engine's messages: on the GUI
// thread the box of the notice's kind (MostraAvviso); on any other thread
// no box, the text goes to the log, is counted as a refused box is, and a
// question is answered No.
#pragma once

#include <string>

struct Avviso;

namespace orv::ui {

bool MostraSegnalazioneArchivi(const Avviso& avviso);
// Installs MostraSegnalazioneArchivi as the engine's reporter.
void InstallaSegnalazioniArchivi();
// A save that finds a file's turn held by another workstation (a long
// import or generation) waits for it behind a wait bar, as long as the
// clerk does not interrupt it, instead of giving up after a few seconds.
void InstallaAttesaTurni();
// The wait InstallaAttesaTurni installs (CZEFBtFile::SetAttesaTurno): the
// bar shown after half a second, "Interrompi" gives up.
bool AttendiTurno(const std::string& cosa);
// The messages raised outside the GUI thread since the last call, the
// count starting again from zero; the test programs fail a test that
// leaves one.
int PrendiSegnalazioniFuoriThread();

}  // namespace orv::ui
