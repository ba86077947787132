// Writing the e-invoice files of the collected invoices.
#include "EstrazioneXml.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "Btrieve.h"
#include "DataFiles.h"
#include "RanghiBlocchi.h"
#include "RecordKey.h"
#include "RecordsTabelle.h"
#include "ZEFBtFile.h"

#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataGlobals.h"
#include "ExportSink.h"
#include "FatturaElettronica.h"
#include "FatturaXml.h"
#include "Format.h"
#include "ZEFUtil.h"

namespace {

// Reads the record through the counter routine (created when missing;
// inside the transaction locked until it ends): 1 read, 0 on a failure
// (reported).
int LeggiProgressivo(tag_TabPFXM* rec) {
  return LeggiContatoreTabelle(rec->bytes, tag_TabPFXM::kSize, tag_TabPFXM::kCodice, "Progressivo Invio XML",
                               "Progressivo Invio XML") == 0;
}

// Stores n as the last progressive given; inside the caller's transaction.
bool SalvaProgressivo(int n) {
  tag_TabPFXM rec;
  if (!LeggiProgressivo(&rec)) return false;
  rec.SetProgressivo(n);
  uint32_t len = tag_TabPFXM::kSize;
  return gBtFile.UpdateTabRec(&gPB[PB_TAB], rec.bytes, &len, "Progressivo Invio XML", BtSilenzio::Segnala) == 0;
}

std::string Base36(int v, int cifre) {
  static const char kCifre[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s(static_cast<size_t>(cifre), '0');
  for (int i = cifre - 1; i >= 0; --i, v /= 36) s[static_cast<size_t>(i)] = kCifre[v % 36];
  return s;
}

bool Esiste(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::u8path(path), ec) || ec;
}

// A number stored, or perhaps stored, for an invoice whose file the disk
// kept out of place: the next extraction of this program writes the
// invoice, read again as stored then, under that number before anything
// else, so the number is neither skipped nor given to the invoice again.
struct FileSospeso {
  std::string archivio;  // the tables file holding the number
  std::string percorso;
  DatiFatturaXML fattura;  // as last read, the key to read it again
  int progressivo = 0;
  std::string numeroTesto;
  bool incerto = false;  // the number's commit could not be read back
};

std::vector<FileSospeso>& Sospesi() {
  static std::vector<FileSospeso> sospesi;
  return sospesi;
}

std::string ArchivioProgressivo() { return gPB[PB_TAB].FileName; }

bool Trattenuto(int n) {
  for (const FileSospeso& s : Sospesi())
    if (s.progressivo == n && s.archivio == ArchivioProgressivo()) return true;
  return false;
}

// The next progressive whose file does not exist and that no kept file
// holds; 0 when none is left, -1 when the record cannot be read or made.
// It is stored just before its file, written whole, goes into place.
int ProssimoProgressivo(const std::string& cartella, const std::string& piva, std::string* percorso) {
  tag_TabPFXM rec;
  if (!LeggiProgressivo(&rec)) return -1;
  int n = rec.Progressivo() + 1;
  while (n <= kMaxProgressivoInvio && (Trattenuto(n) || Esiste(cartella + "/" + NomeFileFattura(piva, gEsercizio, n))))
    ++n;
  if (n > kMaxProgressivoInvio) return 0;
  *percorso = cartella + "/" + NomeFileFattura(piva, gEsercizio, n);
  return n;
}

std::string TestoProgressivo(int n) { return win::Format("%02d", gEsercizio % 100) + Base36(n, 3); }

// The file of the invoice as read now under progressive n; "" with the
// reason in *motivo when it is refused.
std::string ComponiFile(const DatiFatturaXML& ora, orv::exchange::Contesto ctx, int n, std::string* motivo) {
  orv::exchange::FatturaElettronica f;
  ctx.progressivo = "00000";
  DestinoAvvisi rifiuto;
  if (!orv::exchange::CostruisciFattura(ora, ctx, &f, rifiuto)) {
    // The refusal is listed with the invoice it names.
    for (const Avviso& a : rifiuto.PrendiAvvisi()) *motivo += a.testo;
    return {};
  }
  f.progressivo = TestoProgressivo(n);
  std::string xml = orv::exchange::ScriviFatturaXml(f);
  if (xml.empty()) *motivo = "errore nella composizione del file XML";
  return xml;
}

// What became of a file and its number.
enum class Consegna {
  Scritto,     // the number stored and the file in place
  NonSalvato,  // the number not stored, no file
  Sospeso,     // the number stored, the file not in place
  Incerto,     // whether the number is stored could not be read back; no file
  Occupato,    // another file has the name: left as it is, no file of the invoice
};

// A failed commit that renamed the file and could not take it out again
// (the folder's sync failing, then the removal): the file is whole in
// place, its number stored, so it is the invoice's file.
bool RimastoInPosto(const CExportSink& sink, const std::string& percorso) {
  std::error_code ec;
  return sink.LeftBehind() == percorso && std::filesystem::is_regular_file(std::filesystem::u8path(percorso), ec);
}

// Stores n as the file's number, when salva, in the transaction tran that
// read it, then puts the file in place, never over another file: the file
// is written whole and synced before the commit, renamed into place only
// after it, so a file in the folder always has its number stored (a kill
// in between leaves a number unused, which the exchange system accepts).
// Without salva the number is stored already and tran, holding the
// invoice as read, is ended unused once the file is in place.
Consegna ConsegnaFile(CExportSink* sink, const std::string& percorso, const std::string& xml, int n, CTransazione& tran,
                      bool salva) {
  if (!sink->Open(percorso) || !sink->Write(xml) || !sink->Prepare()) {
    tran.Annulla();
    sink->Abandon();
    return salva ? Consegna::NonSalvato : Consegna::Sospeso;
  }
  if (salva) {
    if (!SalvaProgressivo(n)) {
      tran.Annulla();
      sink->Abandon();
      return Consegna::NonSalvato;
    }
    // A commit whose outcome cannot be read back puts no file in place: a
    // number perhaps not stored is never in a file the clerk may send.
    if (!tran.Conferma()) {
      sink->Abandon();
      return tran.Incerto() ? Consegna::Incerto : Consegna::NonSalvato;
    }
  }
  Consegna c = Consegna::Scritto;
  if (!sink->CommitNew())
    c = sink->NameTaken()                 ? Consegna::Occupato
        : RimastoInPosto(*sink, percorso) ? Consegna::Scritto
                                          : Consegna::Sospeso;
  tran.Annulla();
  return c;
}

// What an invoice whose file is not in place has stored.
std::string SalvatoSenzaFile(int n, bool maiuscola) {
  return win::Format("%cl progressivo di invio %s \xE8 salvato per questa fattura, ma il suo file non \xE8 stato "
                     "scritto: estraendo di nuovo senza uscire dal programma, sar\xE0 scritto con questo progressivo.",
                     maiuscola ? 'I' : 'i', TestoProgressivo(n).c_str());
}

std::string IncertoSenzaFile(int n, bool maiuscola = false) {
  return win::Format("%con \xE8 stato possibile rileggere se il progressivo di invio %s \xE8 stato salvato: il file "
                     "non \xE8 stato scritto; estraendo di nuovo senza uscire dal programma, sar\xE0 scritto con "
                     "questo progressivo.",
                     maiuscola ? 'N' : 'n', TestoProgressivo(n).c_str());
}

std::string NomeOccupato(const CExportSink& sink, int n) {
  const std::string& p = sink.Path();
  return "il file " + win::Utf8ToCp1252(p.substr(p.find_last_of('/') + 1)) +
         " esiste gi\xE0 e non \xE8 stato sostituito: il progressivo di invio " + TestoProgressivo(n) +
         " non vale per questa fattura, che estratta di nuovo avr\xE0 un nuovo progressivo.";
}

// The reason of an invoice whose file did not go into place, saying what
// is stored.
std::string Motivo(Consegna c, const CExportSink& sink, int n) {
  switch (c) {
    case Consegna::Scritto:
      return {};
    case Consegna::NonSalvato:
      return sink.Failed() ? sink.Error() : "progressivo di invio non salvato";
    case Consegna::Sospeso:
      return sink.Error() + "\n" + SalvatoSenzaFile(n, true);
    case Consegna::Incerto:
      return IncertoSenzaFile(n);
    case Consegna::Occupato:
      return NomeOccupato(sink, n);
  }
  return {};
}

// Where an invoice no longer under the key it was collected with went: the
// stored invoice of the same identity under another date or number, from
// the invoices of this extraction (estratta) or else from the invoices
// file. false when none has it (deleted).
bool Spostata(const tag_FDV& prima, const std::vector<DatiFatturaXML>& fatture, tag_FDV* ora, bool* estratta) {
  *estratta = false;
  if (prima.identita == 0) return false;
  const auto altra = [&prima](const tag_FDV& f) {
    return f.identita == prima.identita && (f.Data() != prima.Data() || f.Numero() != prima.Numero());
  };
  for (const DatiFatturaXML& d : fatture)
    if (altra(d.fattura)) {
      *ora = d.fattura;
      *estratta = true;
      return true;
    }
  orv::RecordKey k;
  k.F64(-std::numeric_limits<double>::max()).I32(INT32_MIN);
  tag_FDV f;
  for (int st = gBtFile.GetGreaterEqualRec(FileOf(PB_FDV), &f, k.b, 0, "Fattura (XML)", BtSilenzio::Tace); st == 0;
       st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &f, k.b, 0, "Fattura (XML)", BtSilenzio::Tace))
    if (altra(f)) {
      *ora = f;
      return true;
    }
  return false;
}

// Why an invoice collected is not under its key any more: renumbered or
// redated (saying its number and date now, and whether this extraction
// has it), or deleted.
std::string NonPiuSottoLaChiave(const tag_FDV& prima, const std::vector<DatiFatturaXML>& fatture) {
  tag_FDV ora;
  bool estratta = false;
  if (!Spostata(prima, fatture, &ora, &estratta)) return "fattura cancellata dopo l'elaborazione";
  return win::Format("%s dopo l'elaborazione (ora \xE8 la n. %s del %s, %s)",
                     ora.Data() != prima.Data() ? "data della fattura cambiata" : "fattura rinumerata",
                     CCommonDocumenti().GetNumSerie(ora.Numero()).c_str(), gUtil.Format10D(ora.Data()).c_str(),
                     estratta ? "tra le fatture di questa estrazione" : "da estrarre con il nuovo numero");
}

// What a kept number whose file is still not written has stored.
std::string AncoraSospeso(const FileSospeso& s, bool maiuscola) {
  return s.incerto ? IncertoSenzaFile(s.progressivo, maiuscola) : SalvatoSenzaFile(s.progressivo, maiuscola);
}

// Writes the invoices of the numbers kept from earlier extractions of this
// company, each read again as stored now and held until its file is in
// place: the number stored first where its commit could not be read back
// and it is not there, then the file under it. An invoice deleted,
// renumbered or redated meanwhile gets none, and the clerk reads which
// number stays unused (and where a renumbered invoice is now).
void ScriviSospesi(const orv::exchange::Contesto& ctx, const std::vector<DatiFatturaXML>& fatture,
                   EsitoEstrazione* esito) {
  const std::string archivio = ArchivioProgressivo();
  std::vector<FileSospeso>& sospesi = Sospesi();
  for (size_t i = 0; i < sospesi.size();) {
    FileSospeso& s = sospesi[i];
    if (s.archivio != archivio) {
      ++i;
      continue;
    }
    FatturaRifiutata r;
    r.data = s.fattura.fattura.Data();
    r.numero = s.numeroTesto;
    // The same order as a new number: the invoice, then the counter.
    CTransazione tran;
    DatiFatturaXML ora;
    tag_TabPFXM rec;
    int letta = 1;
    if (!tran.Inizia() || (letta = RileggiFattura(s.fattura, &ora)) < 0 || !LeggiProgressivo(&rec)) {
      tran.Annulla();
      r.motivo = letta < 0 ? ora.errore + "\n" + AncoraSospeso(s, true) : AncoraSospeso(s, false);
      esito->rifiutate.push_back(r);
      ++i;
      continue;
    }
    const bool salvato = rec.Progressivo() >= s.progressivo;
    if (letta == 0) {
      tran.Annulla();
      r.motivo = NonPiuSottoLaChiave(s.fattura.fattura, fatture);
      if (salvato)
        r.motivo += win::Format(s.incerto ? ": il progressivo di invio %s, se \xE8 stato salvato per questa fattura, "
                                            "resta inutilizzato."
                                          : ": il progressivo di invio %s resta inutilizzato.",
                                TestoProgressivo(s.progressivo).c_str());
      esito->rifiutate.push_back(r);
      sospesi.erase(sospesi.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const std::string xml = ComponiFile(ora, ctx, s.progressivo, &r.motivo);
    if (xml.empty()) {
      tran.Annulla();
      r.motivo += "\n" + AncoraSospeso(s, true);
      esito->rifiutate.push_back(r);
      s.fattura = ora;
      ++i;
      continue;
    }
    CExportSink sink;
    const Consegna c = ConsegnaFile(&sink, s.percorso, xml, s.progressivo, tran, !salvato);
    if (c == Consegna::Scritto) {
      esito->scritti.push_back(s.percorso);
    } else {
      r.motivo = Motivo(c, sink, s.progressivo);
      esito->rifiutate.push_back(r);
    }
    if (c == Consegna::Sospeso || c == Consegna::Incerto) {
      s.fattura = ora;
      s.incerto = c == Consegna::Incerto;
      ++i;
    } else {
      sospesi.erase(sospesi.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool InSospeso(const std::vector<FileSospeso>& prima, const tag_FDV& fattura) {
  for (const FileSospeso& s : prima)
    if (s.fattura.fattura.Data() == fattura.Data() && s.fattura.fattura.Numero() == fattura.Numero()) return true;
  return false;
}

}  // namespace

std::string NomeFileFattura(const std::string& partitaIVA, int esercizio, int progressivo) {
  return "IT" + orv::exchange::TestoAscii(partitaIVA) + "_" + win::Format("%02d", esercizio % 100) +
         Base36(progressivo, 3) + ".xml";
}

EsitoEstrazione EstraiFatture(const std::vector<DatiFatturaXML>& fatture, const win::SystemPath& cartella,
                              const std::string& testoRigheVuote) {
  EsitoEstrazione esito;
  orv::exchange::Contesto ctx = orv::exchange::ContestoAzienda();
  ctx.testoRigheVuote = testoRigheVuote;
  CCommonDocumenti doc;
  // The invoices of files kept from an earlier extraction have their
  // number: those files are written first, the invoices not again.
  std::vector<FileSospeso> sospesi;
  for (const FileSospeso& s : Sospesi())
    if (s.archivio == ArchivioProgressivo()) sospesi.push_back(s);
  ScriviSospesi(ctx, fatture, &esito);
  for (const DatiFatturaXML& d : fatture) {
    if (InSospeso(sospesi, d.fattura)) continue;
    FatturaRifiutata r;
    r.data = d.fattura.Data();
    r.numero = doc.GetNumSerie(d.fattura.Numero());
    // The invoice is read again in the transaction that stores the
    // progressive, as stored now and held until the file is in place: a
    // line, a total or a due date changed since the collection is in the
    // file. Then the progressive: another workstation extracting at the
    // same time waits for this file.
    CTransazione tran;
    if (!tran.Inizia()) {
      r.motivo = "progressivo di invio non salvato";
      esito.rifiutate.push_back(r);
      continue;
    }
    DatiFatturaXML ora;
    const int letta = RileggiFattura(d, &ora);
    if (letta <= 0) {
      r.motivo = letta == 0 ? NonPiuSottoLaChiave(d.fattura, fatture) : ora.errore;
      esito.rifiutate.push_back(r);
      continue;
    }
    std::string percorso;
    const int n = ProssimoProgressivo(cartella.Bytes(), gPartitaIVAAzienda, &percorso);
    if (n <= 0) {
      r.motivo = n == 0 ? "nessun progressivo di invio disponibile" : "progressivo di invio non salvato";
      esito.rifiutate.push_back(r);
      continue;
    }
    const std::string xml = ComponiFile(ora, ctx, n, &r.motivo);
    if (xml.empty()) {
      esito.rifiutate.push_back(r);
      continue;
    }
    CExportSink sink;
    const Consegna c = ConsegnaFile(&sink, percorso, xml, n, tran, true);
    if (c == Consegna::Sospeso || c == Consegna::Incerto)
      Sospesi().push_back({ArchivioProgressivo(), percorso, ora, n, r.numero, c == Consegna::Incerto});
    if (c != Consegna::Scritto) {
      r.motivo = Motivo(c, sink, n);
      esito.rifiutate.push_back(r);
      continue;
    }
    esito.scritti.push_back(percorso);
  }
  return esito;
}

std::string RapportoEstrazione(const EsitoEstrazione& esito) {
  std::string s;
  if (esito.scritti.empty()) {
    s = "Nessun file scritto.";
  } else {
    s = win::Format("File scritti: %d", static_cast<int>(esito.scritti.size()));
    for (const std::string& p : esito.scritti) {
      const auto slash = p.find_last_of('/');
      s += "\n" + (slash == std::string::npos ? p : p.substr(slash + 1));
    }
  }
  if (!esito.rifiutate.empty()) {
    s += win::Format("\n\nFatture rifiutate: %d", static_cast<int>(esito.rifiutate.size()));
    for (const FatturaRifiutata& r : esito.rifiutate)
      s += "\nFattura " + r.numero + " del " + gUtil.Format10D(r.data) + ": " + r.motivo;
  }
  return s;
}
