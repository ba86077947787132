// The checks of the taxpayer and intermediary data ("DCIA") that the
// telematic files carry in their header and trailer: the taxpayer's fiscal
// code and VAT number, name (company name, or surname and name), the dates typed as GGMMAAAA, the CAF number and the
// intermediary's fiscal code. The dialog warns with them on OK; the
// writers refuse a file while any of them fails.
#pragma once

#include <string>
#include <vector>

struct tag_TabDCIA;

struct ProblemaDatiContribuente {
  enum Campo {
    kCodiceFiscale,
    kPartitaIVA,
    kCognome,
    kNome,
    kDataNascita,
    kDataImpegno,
    kDenominazione,
    kNumeroAlboCAF,
    kCodiceFiscaleIntermediario,
  };
  Campo campo;
  std::string testo;  // cp1252
};

// The problems of the record, in the order of the fields; none when valid.
std::vector<ProblemaDatiContribuente> ControllaDatiContribuente(const tag_TabDCIA& r);
// The problems as lines of a message (cp1252).
std::string TestoProblemiContribuente(const std::vector<ProblemaDatiContribuente>& problemi);
// A date typed as GGMMAAAA: eight digits of a real calendar day.
bool DataGGMMAAAAValida(const std::string& testo);
