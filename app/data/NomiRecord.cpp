// The names of records as clerks know them, per data file of gPB.
#include "NomiRecord.h"

#include <algorithm>
#include <cstring>

#include "DataFiles.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "PlainText.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"
#include "ZEFUtil.h"

namespace {

// The record's bytes in its declaration, the missing tail zero.
template <typename R>
R Letto(const void* record, uint32_t length) {
  // RecordBytes starts zeroed, so a record shorter than R::kSize leaves its last fields at zero.
  // The smaller of the two lengths is copied: a short record is not read past its end, and a long
  // one does not overrun r.
  R r;
  std::memcpy(r.bytes, record, std::min<size_t>(length, R::kSize));
  return r;
}

// The number is unpacked first, so a series shows as letters: 160100012 with its date gives "n. PA
// 12 del ...".
std::string NumeroData(int32_t numero, double data) {
  return "n. " + TestoNumeroSerie(numero) + " del " + gUtil.Format10D(data);
}

// Document kinds: the head names the document, a line its row in it.
struct Documento {
  // Indexes into gPB, compared with the file's own index in NomeRecord.
  int testata, righe;
  const char* nome;  // "l'ordine cliente"
  const char* di;    // "dell'ordine cliente"
};
// A kind of document is named only if both its files stand here; a new kind needs just a row, as
// long as its records begin like the others.
constexpr Documento kDocumenti[] = {
    {PB_OCL, PB_DOC, "l'ordine cliente", "dell'ordine cliente"},
    {PB_OFO, PB_DOF, "l'ordine fornitore", "dell'ordine fornitore"},
    {PB_BDV, PB_DBV, "la bolla di vendita", "della bolla di vendita"},
    {PB_BDA, PB_DBA, "la bolla di acquisto", "della bolla di acquisto"},
    {PB_FDV, PB_DFV, "la fattura di vendita", "della fattura di vendita"},
};

// Kind and number, then code and name where present. The order of kTipi must follow the ANA_
// constants, since the kind is used directly as its index; a kind outside their range is called
// "il conto".
std::string Anagrafica(const tag_RecAna& a) {
  static const char* const kTipi[] = {"il mastro", "il conto", "il cliente", "il fornitore"};
  const int16_t tipo = a.Tipo();
  std::string nome = win::Format("%s %ld", tipo >= ANA_MASTRO && tipo <= ANA_FORNITORE ? kTipi[tipo] : "il conto",
                                 static_cast<long>(a.Numero()));
  // An empty code or name is skipped together with its blank, so the text never ends in a blank or
  // doubles one here.
  for (const std::string& parte : {win::TrimmedText(a.Codice()), win::TrimmedText(a.RagioneSociale())})
    if (!parte.empty()) nome += " " + parte;
  return nome;
}

// The counters and progressives of the tables file a save takes, by code.
std::string Contatore(const void* record, uint32_t length) {
  // The code is the first 4 bytes, read from the raw record, so a shorter one has to stop here.
  if (length < 4) return "";
  const std::string codice(static_cast<const char*>(record), 4);
  const std::string serie = codice.substr(2, 2);
  static const struct {
    const char* codice;
    const char* nome;
  } kContatori[] = {
      {"NFDV", "il contatore delle fatture di vendita"},
      {"DFDV", "la data dell'ultima fattura di vendita"},
      {"NBDV", "il contatore delle bolle di vendita"},
      {"DBDV", "la data dell'ultima bolla di vendita"},
      {"NBDA", "il contatore delle bolle di acquisto"},
      {"DBDA", "la data dell'ultima bolla di acquisto"},
      {"PFXM", "il progressivo di invio delle fatture elettroniche"},
      {"CIVA", "il credito IVA"},
  };
  for (const auto& c : kContatori)
    if (codice == c.codice) return c.nome;
  // Counters of a series carry its two characters after the prefix: "FNPA" is the invoice counter
  // of series PA, "FDPA" the date of its last invoice.
  if (codice.rfind("FN", 0) == 0) return "il contatore delle fatture di vendita della serie " + serie;
  if (codice.rfind("FD", 0) == 0) return "la data dell'ultima fattura di vendita della serie " + serie;
  // Other records of the tables file have no name, and the caller gets the same "" as for an
  // unnamed file.
  return "";
}

}  // namespace

std::string NomeRecord(const tag_BTRVFilePrm* prm, const void* record, uint32_t length) {
  // The file is known by its place in the gPB array: a pointer outside it has no index, and the
  // subtraction below would mean nothing.
  if (prm < gPB || prm >= gPB + PB_SIZE || !record) return "";
  const int pb = int(prm - gPB);
  // Heads and lines of every kind begin with date, number and line.
  const auto documento = std::find_if(std::begin(kDocumenti), std::end(kDocumenti),
                                      [pb](const Documento& d) { return d.testata == pb || d.righe == pb; });
  if (documento != std::end(kDocumenti)) {
    // One declaration serves all ten files, because only the date, number and line of their common
    // beginning are read. Fields further on would differ from kind to kind and must not be used
    // here.
    const auto r = Letto<tag_DFV>(record, length);
    if (pb == documento->testata) return std::string(documento->nome) + " " + NumeroData(r.Numero(), r.Data());
    return win::Format("la riga %d %s ", r.Riga(), documento->di) + NumeroData(r.Numero(), r.Data());
  }
  switch (pb) {
    case PB_TAB:
      // Passed on as raw bytes with the true length, which Contatore needs to tell a record too
      // short to hold a code.
      return Contatore(record, length);
    case PB_MCO: {
      const auto m = Letto<tag_MCO>(record, length);
      return "il movimento contabile " + NumeroData(m.Numero(), m.DataRegistrazione());
    }
    case PB_MMA: {
      const auto m = Letto<tag_MMA>(record, length);
      return "il movimento di magazzino " + NumeroData(m.Numero(), m.DataRegistrazione());
    }
    case PB_PDC:
      return Anagrafica(Letto<tag_RecAna>(record, length));
    case PB_MAG: {
      const auto a = Letto<RecArt_T>(record, length);
      std::string nome = "l'articolo " + win::TrimmedText(a.Codice());
      const std::string descrizione = win::TrimmedText(a.Descrizione());
      // Without a description the name ends at the code, with no blank after it.
      return descrizione.empty() ? nome : nome + " " + descrizione;
    }
    default:
      return "";
  }
}
