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

// The next progressive whose file does not exist; 0 when none is left, -1
// when the record cannot be read or made. It is stored only with the file
// written.
int ProssimoProgressivo(const std::string& cartella, const std::string& piva, std::string* percorso) {
  tag_TabPFXM rec;
  if (!LeggiProgressivo(&rec)) return -1;
  int n = rec.Progressivo() + 1;
  while (n <= kMaxProgressivoInvio && Esiste(cartella + "/" + NomeFileFattura(piva, gEsercizio, n))) ++n;
  if (n > kMaxProgressivoInvio) return 0;
  *percorso = cartella + "/" + NomeFileFattura(piva, gEsercizio, n);
  return n;
}

// Stores the progressive of a file written whole, in the transaction tran
// that read it, then puts the file in place: a number is never in a file
// the record does not hold, so it is never given twice (a kill or a failure
// in between leaves a number unused, which the exchange system accepts).
// A commit that failed at its end reads back as stored when it is; one
// that cannot be told puts the file in place all the same: its number,
// stored or not, then names a file, and the next one skips it (a number
// whose file exists is never given).
bool ConsegnaFile(CExportSink* sink, int n, CTransazione& tran) {
  if (!sink->Prepare() || !SalvaProgressivo(n) || (!tran.Conferma() && !tran.Incerto())) {
    tran.Annulla();
    sink->Abandon();
    return false;
  }
  return sink->Commit();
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
  for (const DatiFatturaXML& d : fatture) {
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
    f.progressivo = win::Format("%02d", gEsercizio % 100) + Base36(n, 3);
    const std::string xml = orv::exchange::ScriviFatturaXml(f);
    CExportSink sink;
    if (xml.empty() || !sink.Open(percorso) || !sink.Write(xml) || !ConsegnaFile(&sink, n, tran)) {
      r.motivo = xml.empty()     ? "errore nella composizione del file XML"
                 : sink.Failed() ? sink.Error()
                                 : "progressivo di invio non salvato";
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
