// The sample chart of accounts and its loader (see PianoDeiContiEsempio.h).
#include "PianoDeiContiEsempio.h"

#include <cstring>
#include <fstream>

#include <QFile>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "PlainText.h"
#include "ProgramFolder.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"

namespace {

// The size of the line buffer and the most that one read takes, line feed included.
constexpr size_t kRiga = 581;

// One line of at most 581 bytes without its control bytes; a comment keeps
// nothing. The result is the number of bytes read, 0 at the end.
size_t LeggiRiga(std::istream& in, unsigned char (&riga)[kRiga]) {
  std::memset(riga, 0, sizeof riga);
  size_t letti = 0, tenuti = 0;
  bool commento = false;
  int c;
  // The count is tested before the read, so that a full line does not swallow the first byte of
  // what follows.
  while (letti < kRiga && (c = in.get()) != EOF) {
    ++letti;
    if (c == '\n') break;
    // A comment is still read to its end and counted: the buffer stays zero, which the caller
    // skips, and the result is not the 0 that means end of file.
    if (letti == 1 && c == ';') commento = true;
    // Dropped control bytes take no place in riga, so a carriage return leaves no trace, but a tab
    // inside a line would move the later columns to the left.
    if (!commento && c > 31) riga[tenuti++] = static_cast<unsigned char>(c);
  }
  return letti;
}

// The decimal integer at a position: leading blanks skipped, digits up to
// the first other byte.
int32_t Intero(const unsigned char* p, size_t n) {
  // The bound on v allows nine digits at most: 99,999,999 may still take one more, and 999,999,999
  // fits in 32 bits. Text without digits gives 0, and a sign ends the number at once.
  size_t i = 0;
  while (i < n && p[i] == ' ') ++i;
  int64_t v = 0;
  for (; i < n && p[i] >= '0' && p[i] <= '9' && v < 100000000; ++i) v = v * 10 + (p[i] - '0');
  return static_cast<int32_t>(v);
}

std::string Testo(const unsigned char* p, size_t n) {
  return win::TrimmedFieldText(reinterpret_cast<const char*>(p), n);
}

}  // namespace

std::string PercorsoPianoDeiContiEsempio() {
  const std::string share = win::ProgramShareFolder();
  return share.empty() ? std::string() : share + "/esempi/PDC.TXT";
}

bool LeggiPianoDeiContiEsempio(const std::string& path, std::vector<tag_RecAna>& records) {
  // Emptied before the file is opened, so a failed read leaves no earlier records with the caller.
  records.clear();
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) return false;
  unsigned char riga[kRiga];
  while (LeggiRiga(in, riga) != 0) {
    bool vuota = true;
    // Indexes count from 0: these are columns 3-8. Only zero bytes make the line empty; a number
    // field of blanks goes on, reads as 0 and is dropped before push_back.
    for (int i = 2; i <= 7; ++i) vuota = vuota && riga[i] == 0;
    if (vuota) continue;
    tag_RecAna r;
    r.SetNumero(Intero(riga + 2, kRiga - 2));
    if (r.Numero() < 100) {
      r.SetTipo(ANA_MASTRO);
      // A blank kind reads as 0, which falls outside the range and becomes ANA_CONTO, as does any
      // other digit out of range.
      const int32_t tipo = Intero(riga + 70, 1);
      r.SetTipoMastro(static_cast<int16_t>(tipo >= ANA_CONTO && tipo <= ANA_FORNITORE ? tipo : ANA_CONTO));
      r.SetClasseBilancio(Intero(riga + 68, kRiga - 68) == 1 ? 'P' : 'E');
    } else {
      r.SetTipo(ANA_CONTO);
      r.SetMastro(Intero(riga, kRiga));
    }
    r.SetCodice(Testo(riga + 9, 7));
    r.SetRagioneSociale(Testo(riga + 17, 32));
    if (r.Numero() != 0) records.push_back(r);
  }
  return true;
}

int CaricaPianoDeiContiEsempio(const std::string& path, PianoCaricato* caricato) {
  std::vector<tag_RecAna> records;
  if (!LeggiPianoDeiContiEsempio(path, records)) {
    gBtFile.Segnala(Avviso::Archivio(
        B_OPEN, 0, path,
        win::Format("%s : Errore di apertura.", win::QStringToCp1252(QFile::decodeName(path.c_str())).c_str()),
        Avviso::Tipo::Messaggio));
    return 0;
  }
  // Nothing is written when the names file already holds a number or a
  // code of the chart.
  for (auto& r : records) {
    // Receives the record already in the archive, whose number and name the message below shows.
    tag_RecAna prova;
    const int32_t numero = r.Numero();
    orv::RecordKey key;
    key.I32(numero);
    const bool numeroUsato = gBtFile.GetEqualRec(&gPB[PB_PDC], &prova, key.b, 0, nullptr, BtSilenzio::Tace) == 0;
    bool codiceUsato = false;
    // The code is looked up only when the number is free, and an empty one never, since several
    // accounts may have no code.
    if (!numeroUsato && !r.Codice().empty()) {
      // The key still holds the number just looked up, so the code starts a new one. It goes in at
      // its full field width, padding included, as the record stores it.
      key = orv::RecordKey();
      key.Add(r.CodicePtr(), tag_RecAna::kCodiceWidth);
      codiceUsato = gBtFile.GetEqualRec(&gPB[PB_PDC], &prova, key.b, 1, nullptr, BtSilenzio::Tace) == 0;
    }
    if (numeroUsato || codiceUsato) {
      gBtFile.Segnala(Avviso::Archivio(B_INSERT, B_DUPLICATE_KEY_VALUE, "PDC",
                                       win::Format("Il piano dei conti di esempio non è stato caricato:\n"
                                                   "%s %s è già presente nell'anagrafica (%d %s)."_cp,
                                                   numeroUsato ? "il numero" : "il codice",
                                                   numeroUsato ? std::to_string(numero).c_str() : r.Codice().c_str(),
                                                   prova.Numero(), prova.RagioneSociale().c_str()),
                                       Avviso::Tipo::Attenzione));
      return 0;
    }
  }
  // Opened only after every record has passed the check, so no transaction is held during the
  // lookups or the message. A number entered by another workstation in between makes its insert
  // fail, and leaving before Conferma undoes the earlier ones.
  CTransazione tran;
  if (!tran.Inizia()) return 0;
  // Counted apart and copied out only after Conferma, so *caricato stays untouched when the load
  // fails.
  PianoCaricato conteggio;
  for (auto& r : records) {
    const std::string dove =
        win::Format("Piano dei conti di esempio: %d %s", static_cast<int>(r.Numero()), r.Codice().c_str());
    if (gBtFile.InsertRec(&gPB[PB_PDC], &r, dove.c_str()) != 0) return 0;
    ++(r.Tipo() == ANA_MASTRO ? conteggio.mastri : conteggio.conti);
  }
  if (!tran.Conferma()) return 0;
  if (caricato) *caricato = conteggio;
  return 1;
}
