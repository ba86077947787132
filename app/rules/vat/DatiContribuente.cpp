// The checks of the taxpayer and intermediary data.
#include "DatiContribuente.h"

#include <cctype>

#include "Cp1252.h"
#include "Identificativi.h"
#include "RecordsTabelle.h"

namespace {

// An empty text passes, since there is no character to reject. The date check therefore tests the
// length as well, while an empty CAF number is accepted.
bool SoloCifreDCIA(const std::string& s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Nothing but blanks.
bool VuotoDCIA(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

}  // namespace

bool DataGGMMAAAAValida(const std::string& t) {
  // Length and digits are tested first, so the substr offsets below exist and stoi gets only
  // digits.
  if (t.size() != 8 || !SoloCifreDCIA(t)) return false;
  const int g = std::stoi(t.substr(0, 2)), m = std::stoi(t.substr(2, 2)), a = std::stoi(t.substr(4, 4));
  // The month must be within 1 to 12 before it indexes giorni.
  if (a < 1900 || m < 1 || m > 12 || g < 1) return false;
  static const int giorni[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisestile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  // The extra day counts for February only: 29022000 passes (2000 divides by 400, so 28 + 1),
  // while 29021900 is refused because 1900 divides by 100 but not by 400.
  return g <= giorni[m - 1] + (m == 2 && bisestile ? 1 : 0);
}

// Collects every problem instead of stopping at the first, so one message can list them together.
std::vector<ProblemaDatiContribuente> ControllaDatiContribuente(const tag_TabDCIA& r) {
  using P = ProblemaDatiContribuente;
  std::vector<P> out;
  const std::string cf = r.CodiceFiscale(), piva = r.PartitaIVA();
  if (cf.empty())
    out.push_back({P::kCodiceFiscale, "Codice fiscale del contribuente mancante."});
  else if (!CodiceFiscaleValido(NormalizzaCodice(cf)))
    out.push_back({P::kCodiceFiscale, "Codice fiscale del contribuente non valido."});
  // The VAT number is optional: an empty one is no problem, a typed one must be valid.
  if (!piva.empty() && !PartitaIVAValida(NormalizzaPartitaIVA(piva)))
    out.push_back({P::kPartitaIVA, "Partita IVA del contribuente non valida."});
  // A type other than 0 is handled as a person, with surname, name and birth date required; type 0
  // needs the company name instead.
  if (r.TipoContribuente() != 0) {
    if (VuotoDCIA(r.Cognome())) out.push_back({P::kCognome, "Cognome del contribuente mancante."});
    if (VuotoDCIA(r.Nome())) out.push_back({P::kNome, "Nome del contribuente mancante."});
  }
  if (r.TipoContribuente() != 0 && !DataGGMMAAAAValida(r.DataNascita()))
    out.push_back({P::kDataNascita, "Data di nascita mancante o non valida (GGMMAAAA)."});
  if (r.TipoContribuente() == 0 && VuotoDCIA(r.Denominazione()))
    out.push_back({P::kDenominazione, "Denominazione del contribuente mancante."});
  const std::string impegno = r.DataImpegno(), caf = r.NumeroAlboCAF(), cfi = r.CodiceFiscaleIntermediario();
  const bool intermediario = r.TipoFornitura() != 0;
  // With an intermediary the date is compulsory; without one it is checked only if something was
  // typed.
  if ((intermediario || !impegno.empty()) && !DataGGMMAAAAValida(impegno))
    out.push_back({P::kDataImpegno, "Data impegno mancante o non valida (GGMMAAAA)."});
  if (!SoloCifreDCIA(caf)) out.push_back({P::kNumeroAlboCAF, "Numero albo CAF non valido: sono ammesse solo cifre."});
  // A code typed without an intermediary is still checked, by the second branch.
  if (intermediario && cfi.empty())
    out.push_back({P::kCodiceFiscaleIntermediario, "Codice fiscale dell'intermediario mancante."});
  else if (!cfi.empty() && !CodiceFiscaleValido(NormalizzaCodice(cfi)))
    out.push_back({P::kCodiceFiscaleIntermediario, "Codice fiscale dell'intermediario non valido."});
  return out;
}

std::string TestoProblemiContribuente(const std::vector<ProblemaDatiContribuente>& problemi) {
  std::string t;
  for (const auto& p : problemi) {
    // The line break goes before each line but the first, so the text does not end with one.
    if (!t.empty()) t += "\n";
    t += "- " + p.testo;
  }
  return t;
}
