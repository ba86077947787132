// Customer due dates presented to the bank: the names of their list and
// flow, and what a delete or a change of one says.
#include "ScadenzePresentate.h"

#include <cstring>

#include "CommonDocumenti.h"
#include "Cp1252.h"
#include "Format.h"
#include "ZEFUtil.h"

namespace {
std::string SegnoProgressivo(int progressivo) {
  static const char kSegni[] = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (progressivo <= 0 || progressivo > kUltimoProgressivoRiBa) return "";
  return std::string(1, kSegni[progressivo - 1]);
}
}  // namespace

std::string SuffissoListaRiBa(int progressivo) {
  const std::string segno = SegnoProgressivo(progressivo);
  return segno.empty() ? "" : "_" + segno;
}

std::string NomeListaRiBa(double dataPresentazione, int32_t banca, int progressivo) {
  return win::Format("LRB%8.8s_%05ld", gUtil.FormatYYYYMMDD(dataPresentazione).c_str(), static_cast<long>(banca)) +
         SuffissoListaRiBa(progressivo);
}

std::string NomeFlussoCBI(double dataPresentazione, int32_t banca, int progressivo) {
  return win::Format("CBSTII%8.8s%05ld", gUtil.FormatYYYYMMDD(dataPresentazione).c_str(), static_cast<long>(banca)) +
         SegnoProgressivo(progressivo);
}

std::string ListaEFlussoScadenza(const tag_SCL& s) {
  const double data = s.DataPresentazione();
  const int32_t banca = s.BancaPresentazione();
  const int progressivo = s.ProgressivoPresentazione();
  return NomeListaRiBa(data, banca, progressivo) + " (flusso CBI " + NomeFlussoCBI(data, banca, progressivo) + ")";
}

bool ScadenzaPresentata(const tag_SCL& s) { return (s.FlagScadenza() & SCAD_PRESENTATA) != 0; }

bool DataPresentazioneRegistrata(const tag_SCL& s) {
  const double d = s.DataPresentazione();
  return d >= 315648000.0 && d <= 3471321600.0;
}

std::string PresentazioneScadenza(const tag_SCL& s) {
  if (!ScadenzaPresentata(s)) return "";
  std::string t =
      win::Format("La scadenza del %s della fattura %s del %s è stata presentata alla banca\n"_cp,
                  gUtil.Format10D(s.DataScadenza()).c_str(), CCommonDocumenti().GetNumSerie(s.NumeroFattura()).c_str(),
                  gUtil.Format10D(s.DataFattura()).c_str());
  if (!DataPresentazioneRegistrata(s))
    return t + "in una lista Ri.Ba. (flusso CBI) di cui non è registrata la data."_cp;
  return t + "nella lista Ri.Ba. " + ListaEFlussoScadenza(s) + ".";
}

namespace {
constexpr const char* kRestituita =
    "Se la banca ha restituito la ricevuta, togliere prima il segno \"Presentata\" dalla scadenza.";
}  // namespace

std::string CancellazioneScadenzaRifiutata(const tag_SCL& s) {
  if (!ScadenzaPresentata(s)) return "";
  return PresentazioneScadenza(s) + "\nLa scadenza non si può cancellare.\n"_cp + kRestituita;
}

std::string DomandaModificaScadenza(const tag_SCL& prima, const tag_SCL& dopo) {
  if (!ScadenzaPresentata(prima)) return "";
  // The marks of the firm's own follow-up change nothing the bank holds.
  constexpr int32_t kSegni = SCAD_PAGATA | SCAD_SOSPESA | SCAD_STAMPATA;
  tag_SCL a = prima, b = dopo;
  a.SetFlagScadenza(a.FlagScadenza() & ~kSegni);
  b.SetFlagScadenza(b.FlagScadenza() & ~kSegni);
  if (std::memcmp(a.bytes, b.bytes, tag_SCL::kSize) == 0) return "";
  const char* cosa = ScadenzaPresentata(dopo) ? "La banca ha la ricevuta con i dati presentati.\n"
                                              : "Senza il segno \"Presentata\" la scadenza torna tra quelle da "
                                                "presentare.\n";
  return PresentazioneScadenza(prima) + "\n" + cosa + "Confermi la modifica ?";
}

std::string ScadenzeFatturaBloccate(const tag_SCL& s) {
  return PresentazioneScadenza(s) + "\nLe scadenze della fattura non si possono cambiare né cancellare.\n"_cp +
         kRestituita;
}
