// Customer due dates presented to the bank: the names of their list and
// flow, and what a delete or a change of one says.
#include "ScadenzePresentate.h"

#include <climits>
#include <cstring>

#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "Format.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {
// The character is looked up at progressivo - 1: 1 gives "2", 8 gives "9", 9 gives "A" and 34
// gives "Z". Zero and numbers out of range give no mark, so the name then reads like that of the
// first list.
std::string SegnoProgressivo(int progressivo) {
  static const char kSegni[] = "23456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // The upper limit equals the length of kSegni; raising the constant without adding characters
  // would index past the string.
  if (progressivo <= 0 || progressivo > kUltimoProgressivoRiBa) return "";
  return std::string(1, kSegni[progressivo - 1]);
}
}  // namespace

int TurnoScadenze() { return gBtFile.TurnoFile(FileOf(PB_SCL), "Scadenza Cliente"); }

std::string SuffissoListaRiBa(int progressivo) {
  const std::string segno = SegnoProgressivo(progressivo);
  return segno.empty() ? "" : "_" + segno;
}

std::string NomeListaRiBa(double dataPresentazione, int32_t banca, int progressivo) {
  return win::Format("LRB%8.8s_%05ld", gUtil.FormatYYYYMMDD(dataPresentazione).c_str(), static_cast<long>(banca)) +
         SuffissoListaRiBa(progressivo);
}

std::string NomeFlussoCBI(double dataPresentazione, int32_t banca, int progressivo) {
  // No underscores here, unlike the file name: 6 letters, 8 date digits, 5 bank digits and the
  // mark make the 20 characters, as long as the bank number fits in five digits.
  return win::Format("CBSTII%8.8s%05ld", gUtil.FormatYYYYMMDD(dataPresentazione).c_str(), static_cast<long>(banca)) +
         SegnoProgressivo(progressivo);
}

std::string NomeFileFlussoCBI(double dataPresentazione, int32_t banca, int progressivo) {
  return win::Format("CBSTII%8.8s_%05ld", gUtil.FormatYYYYMMDD(dataPresentazione).c_str(), static_cast<long>(banca)) +
         SuffissoListaRiBa(progressivo);
}

// Checks nothing itself: the caller first makes sure with DataPresentazioneRegistrata that the
// three fields are usable, as PresentazioneScadenza does.
std::string ListaEFlussoScadenza(const tag_SCL& s) {
  const double data = s.DataPresentazione();
  const int32_t banca = s.BancaPresentazione();
  const int progressivo = s.ProgressivoPresentazione();
  return NomeListaRiBa(data, banca, progressivo) + "." + kEstensioneListaRiBa + " (flusso CBI " +
         NomeFileFlussoCBI(data, banca, progressivo) + "." + kEstensioneFlussoCBI + ")";
}

bool ScadenzaPresentata(const tag_SCL& s) { return (s.FlagScadenza() & SCAD_PRESENTATA) != 0; }

bool DataPresentazioneRegistrata(const tag_SCL& s) {
  const double d = s.DataPresentazione();
  const int progressivo = s.ProgressivoPresentazione();
  // A date field whose bytes form a NaN fails these comparisons too, so it counts as not recorded.
  // The progressive's range is the one SegnoProgressivo can turn into a name.
  return d >= 315648000.0 && d <= 3471321600.0 && s.BancaPresentazione() >= 0 && progressivo >= 0 &&
         progressivo <= kUltimoProgressivoRiBa;
}

bool ScadenzaEsclusa(const tag_SCL& s) {
  // The suspended mark alone does not decide: a due date held by a list can be suspended as well,
  // and its recorded presentation tells the two apart.
  return ScadenzaPresentata(s) && (s.FlagScadenza() & SCAD_SOSPESA) != 0 && !DataPresentazioneRegistrata(s);
}

std::string PresentazioneScadenza(const tag_SCL& s) {
  if (!ScadenzaPresentata(s)) return "";
  const std::string scadenza =
      win::Format("La scadenza del %s della fattura %s del %s ", gUtil.Format10D(s.DataScadenza()).c_str(),
                  CCommonDocumenti().GetNumSerie(s.NumeroFattura()).c_str(), gUtil.Format10D(s.DataFattura()).c_str());
  // Tested before the missing date, because an excluded due date has no recorded presentation
  // either and would otherwise be described as presented to the bank.
  if (ScadenzaEsclusa(s))
    return scadenza + "è stata esclusa da una lista Ri.Ba.:\nè segnata presentata e sospesa, ma nessun flusso CBI "
                      "la contiene."_cp;
  if (!DataPresentazioneRegistrata(s))
    return scadenza + "è stata presentata alla banca\nin una lista Ri.Ba. di cui non è registrata la data."_cp;
  return scadenza + "è stata presentata alla banca\nnella lista Ri.Ba. "_cp + ListaEFlussoScadenza(s) + ".";
}

namespace {
constexpr const char* kRestituita =
    "Se la banca ha restituito la ricevuta, togliere prima il segno \"Presentata\" dalla scadenza.";
constexpr const char* kEsclusa = "Per cambiarla o cancellarla togliere prima il segno \"Presentata\" dalla scadenza.";
// What lets the due date change again.
const char* Sblocco(const tag_SCL& s) { return ScadenzaEsclusa(s) ? kEsclusa : kRestituita; }
}  // namespace

std::string CancellazioneScadenzaRifiutata(const tag_SCL& s) {
  if (!ScadenzaPresentata(s)) return "";
  return PresentazioneScadenza(s) + "\nLa scadenza non si può cancellare.\n"_cp + Sblocco(s);
}

std::string DomandaModificaScadenza(const tag_SCL& prima, const tag_SCL& dopo) {
  if (!ScadenzaPresentata(prima)) return "";
  // The marks of the firm's own follow-up change nothing the bank holds.
  constexpr int32_t kSegni = SCAD_PAGATA | SCAD_SOSPESA | SCAD_STAMPATA;
  tag_SCL a = prima, b = dopo;
  // The presented mark is not in kSegni, so ticking only SCAD_PAGATA leaves the copies equal and
  // asks nothing, while removing SCAD_PRESENTATA makes them differ and asks.
  a.SetFlagScadenza(a.FlagScadenza() & ~kSegni);
  b.SetFlagScadenza(b.FlagScadenza() & ~kSegni);
  if (std::memcmp(a.bytes, b.bytes, tag_SCL::kSize) == 0) return "";
  // Saving the list marks the due date; nothing records that its flow was
  // written, nor sent: what the bank holds is said as depending on that.
  const char* cosa = !ScadenzaPresentata(dopo) ? "Senza il segno \"Presentata\" la scadenza torna tra quelle da "
                                                 "presentare.\n"
                     : ScadenzaEsclusa(prima)  ? ""
                                               : "Se il flusso CBI della lista è stato scritto e inviato, la banca "
                                                 "ha la ricevuta con i dati presentati.\n"_cp;
  // The middle sentence follows the new state first: removing the mark is announced even for an
  // excluded due date; an excluded one that keeps its mark gets no sentence about the bank.
  return PresentazioneScadenza(prima) + "\n" + cosa + "Confermi la modifica ?";
}

// Does not test the mark: it is meant for a due date already found presented, since otherwise
// PresentazioneScadenza would be empty and the text would start with a line break.
std::string ScadenzeFatturaBloccate(const tag_SCL& s) {
  return PresentazioneScadenza(s) + "\nLe scadenze della fattura non si possono cambiare né cancellare.\n"_cp +
         Sblocco(s);
}

int ScriviScadenzaCliente(const tag_SCL* vista, tag_SCL* nuova, std::string* rifiuto) {
  rifiuto->clear();
  const char* where = "Scadenza Cliente";
  CTransazione tran;
  if (!tran.Inizia("Una transazione è già aperta: la scadenza non è stata registrata."_cp)) return 0;
  if (TurnoScadenze() != 0) return 0;
  if (vista) {
    tag_SCL s;
    orv::RecordKey k;
    // The key comes from the due date as seen, not from nuova, so an edit that changes key fields
    // still locks and checks the old record.
    k.Add(vista->bytes, tag_SCL::kKeySize);
    const int letta =
        gBtFile.GetEqualLockRec(FileOf(PB_SCL), s.bytes, nullptr, k.b, 0, where, BtSilenzio::TaceMancante);
    // Only a missing record gets its text here; other failures leave *rifiuto empty.
    if (letta == B_KEY_VALUE_NOT_FOUND) *rifiuto = kMsgRecordCancellato;
    if (letta != 0) return 0;
    // The whole record is compared, marks included, so a list that only set the presented mark is
    // noticed too. Past this point s and *vista are identical.
    if (std::memcmp(s.bytes, vista->bytes, tag_SCL::kSize) != 0) {
      const std::string presentata = PresentazioneScadenza(s);
      *rifiuto = std::string("Nel frattempo un'altra postazione ha modificato la scadenza: ") +
                 (nuova ? "la modifica non è stata salvata."_cp : "la cancellazione non è stata eseguita."_cp) +
                 (presentata.empty() ? "" : "\n" + presentata) + "\nRileggere i dati e ripetere l'operazione.";
      return 0;
    }
    // Only a delete is refused for being presented. A change goes through without a question, so
    // the caller has to ask DomandaModificaScadenza beforehand.
    if (!nuova) {
      *rifiuto = CancellazioneScadenzaRifiutata(s);
      if (!rifiuto->empty()) return 0;
    }
  }
  // A delete must come with vista: without it prima would be a default record, and that is what
  // would be passed to the delete.
  tag_SCL prima = vista ? *vista : tag_SCL();
  int ok;
  if (!nuova) {
    // The due date shown, only while it is the one stored.
    ok = gCommonRecord.DelRecordScadenzaCliente(&prima);
  } else {
    ok = gCommonRecord.PutRecordScadenzaCliente(nuova, vista ? &prima : nullptr);
  }
  return tran.Chiudi(ok != 0) ? 1 : 0;
}
