// ArchiviDitta: what a shell dialog may do with the data files of the data
// source in use, handed over by the main frame that owns them: open every
// file (checking the version when asked), close them all, load the company
// header and load the print pictures of the company folder.
#pragma once

#include <functional>

struct ArchiviDitta {
  std::function<int(bool checkVersion)> apri;
  std::function<int()> chiudi;
  std::function<int()> caricaDatiAzienda;
  std::function<void()> caricaImmagini;
};
