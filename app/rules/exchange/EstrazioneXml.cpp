// Writing the e-invoice files of the collected invoices.
#include "EstrazioneXml.h"

#include <cstring>
#include <filesystem>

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

// A number stored, or perhaps stored, whose file the disk kept out of
// place: its bytes wait for the next extraction of this program, which
// writes them under that number before anything else, so the number is
// neither skipped nor given to the invoice again.
struct FileSospeso {
  std::string archivio;  // the tables file holding the number
  std::string percorso;
  std::string xml;
  int progressivo = 0;
  double data = 0;  // the invoice
  int32_t numero = 0;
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

// What became of a file and its number.
enum class Consegna {
  Scritto,     // the number stored and the file in place
  NonSalvato,  // the number not stored, no file
  Sospeso,     // the number stored, the file not in place
  Incerto,     // whether the number is stored could not be read back; no file
};

// Stores n as the file's number, when salva, in the transaction tran that
// read it, then puts the file in place: the file is written whole and
// synced before the commit, renamed into place only after it, so a file
// in the folder always has its number stored (a kill in between leaves a
// number unused, which the exchange system accepts). Without salva the
// number is stored already and tran is ended unused.
Consegna ConsegnaFile(CExportSink* sink, const std::string& percorso, const std::string& xml, int n, CTransazione& tran,
                      bool salva) {
  if (!salva) tran.Annulla();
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
  return sink->Commit() ? Consegna::Scritto : Consegna::Sospeso;
}

// What an invoice whose file is not in place has stored.
std::string SalvatoSenzaFile(int n, bool maiuscola) {
  return win::Format("%cl progressivo di invio %s \xE8 salvato per questa fattura, ma il suo file non \xE8 stato "
                     "scritto: estraendo di nuovo senza uscire dal programma, sar\xE0 scritto con questo progressivo.",
                     maiuscola ? 'I' : 'i', TestoProgressivo(n).c_str());
}

std::string IncertoSenzaFile(int n) {
  return win::Format("non \xE8 stato possibile rileggere se il progressivo di invio %s \xE8 stato salvato: il file "
                     "non \xE8 stato scritto; estraendo di nuovo senza uscire dal programma, sar\xE0 scritto con "
                     "questo progressivo.",
                     TestoProgressivo(n).c_str());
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
  }
  return {};
}

// Writes the files kept from earlier extractions of this company: the
// number stored first where its commit could not be read back and it is
// not there, then the same bytes under it.
void ScriviSospesi(EsitoEstrazione* esito) {
  const std::string archivio = ArchivioProgressivo();
  std::vector<FileSospeso>& sospesi = Sospesi();
  for (size_t i = 0; i < sospesi.size();) {
    FileSospeso& s = sospesi[i];
    if (s.archivio != archivio) {
      ++i;
      continue;
    }
    FatturaRifiutata r;
    r.data = s.data;
    r.numero = s.numeroTesto;
    CTransazione tran;
    tag_TabPFXM rec;
    if (!tran.Inizia() || !LeggiProgressivo(&rec)) {
      r.motivo = s.incerto ? IncertoSenzaFile(s.progressivo) : SalvatoSenzaFile(s.progressivo, false);
      esito->rifiutate.push_back(r);
      ++i;
      continue;
    }
    CExportSink sink;
    const Consegna c = ConsegnaFile(&sink, s.percorso, s.xml, s.progressivo, tran, rec.Progressivo() < s.progressivo);
    if (c == Consegna::Scritto) {
      esito->scritti.push_back(s.percorso);
    } else {
      r.motivo = Motivo(c, sink, s.progressivo);
      esito->rifiutate.push_back(r);
    }
    if (c == Consegna::Sospeso || c == Consegna::Incerto) {
      s.incerto = c == Consegna::Incerto;
      ++i;
    } else {
      sospesi.erase(sospesi.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

bool InSospeso(const std::vector<FileSospeso>& prima, const tag_FDV& fattura) {
  for (const FileSospeso& s : prima)
    if (s.data == fattura.Data() && s.numero == fattura.Numero()) return true;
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
  ScriviSospesi(&esito);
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
      r.motivo = letta == 0 ? "fattura cancellata dopo l'elaborazione"_cp : ora.errore;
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
    orv::exchange::FatturaElettronica f;
    ctx.progressivo = "00000";
    DestinoAvvisi rifiuto;
    if (!orv::exchange::CostruisciFattura(ora, ctx, &f, rifiuto)) {
      // The refusal is listed with the invoice it names.
      for (const Avviso& a : rifiuto.PrendiAvvisi()) r.motivo += a.testo;
      esito.rifiutate.push_back(r);
      continue;
    }
    f.progressivo = TestoProgressivo(n);
    const std::string xml = orv::exchange::ScriviFatturaXml(f);
    if (xml.empty()) {
      r.motivo = "errore nella composizione del file XML";
      esito.rifiutate.push_back(r);
      continue;
    }
    CExportSink sink;
    const Consegna c = ConsegnaFile(&sink, percorso, xml, n, tran, true);
    if (c == Consegna::Sospeso || c == Consegna::Incerto)
      Sospesi().push_back({ArchivioProgressivo(), percorso, xml, n, d.fattura.Data(), d.fattura.Numero(), r.numero,
                           c == Consegna::Incerto});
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
