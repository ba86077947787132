// Invoice extraction: collection from the VAT registers and the CSV file.
#include "DatiFatture.h"

#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "CodiceFiscale.h"
#include "CommonRecord.h"
#include "CsvWriter.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "ExportSink.h"
#include "FieldText.h"
#include "Format.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RegistroIva.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::vat {

namespace {

// A table record by its 12-character code, silently: false when missing.
template <typename R>
bool LeggiCausaleEstrazione(int file, const char* codice, R* rec) {
  orv::RecordKey key;
  key.Add(codice, 12);
  return gBtFile.GetEqualRec(&gPB[file], rec, key.b, 0, nullptr, BtSilenzio::Tace) == 0;
}

// Fills the heading of an invoice from the names record and from the first register row met for
// it. It runs once per invoice; the document type and the VAT groups are set by EstraiFatture and
// AggiungiGruppo.
void NuovaFattura(RecEstrazioneFatture& f, const tag_RecAna& a, const tag_MovCon& r) {
  f.nazione = win::TrimmedText(a.Nazione());
  f.partitaIVA = a.PartitaIVA();
  f.codiceFiscale = a.CodiceFiscale();
  const std::string nome = win::TrimmedText(a.RagioneSociale());
  if (IsCodiceFiscale(a.CodiceFiscalePtr(), a.kCodiceFiscaleWidth)) {
    // A person: surname, then first name; a single word is the surname.
    const size_t b = nome.find(' ');
    // Without a blank b is npos and substr takes the whole name. "AAA  BBB" gives surname "AAA",
    // and the search from the first blank skips both blanks to give "BBB".
    f.cognome = nome.substr(0, b);
    if (b != std::string::npos) {
      const size_t n = nome.find_first_not_of(' ', b);
      if (n != std::string::npos) f.nome = nome.substr(n);
    }
  } else {
    f.denominazione = nome;
  }
  f.indirizzo = a.Indirizzo();
  f.cap = a.CAP();
  f.comune = a.Citta();
  f.provincia = a.Provincia();
  // Only the seat's country falls back to "IT"; f.nazione stays empty when the names record has
  // none.
  f.nazioneSede = f.nazione.empty() ? "IT" : f.nazione;
  f.dataDocumento = r.DataDocumento();
  f.numero = r.Documento();
  f.dataRegistrazione = r.DataRegistrazione();
  f.conto = r.Conto();
}

// Adds one register row to the group with the same rate, nature and chargeability, opening a new
// group when none matches. Invoice totals exist only after this has run for all its rows.
void AggiungiGruppo(RecEstrazioneFatture& f, const tag_MovCon& r, int tipo, bool split) {
  tag_CIV civ;
  std::string natura;
  // The nature comes from the VAT code's record. The collection fees' nature is tried only when
  // that record is missing and the invoice is an issued one; otherwise the nature stays empty.
  if (LeggiCausaleEstrazione(PB_CIV, r.CausaleIVAPtr(), &civ))
    natura = win::TrimmedText(civ.Natura());
  else if (tipo == kEmesse && orv::vat::RigaSpeseIncasso(r))
    natura = orv::vat::kNaturaSpeseIncasso;  // the collection fees, as the e-invoice has them
  const double aliquota = r.AliquotaIVA();
  const std::string esigibilita = split ? "S" : "";
  RecGruppoIVA* g = nullptr;
  // Rates are doubles, so they match within a tolerance: 22 and 22.0000001 share a group, 22 and
  // 10 do not.
  for (RecGruppoIVA& x : f.gruppi)
    if (std::fabs(x.aliquota - aliquota) < 0.000001 && x.natura == natura && x.esigibilita == esigibilita) {
      g = &x;
      break;
    }
  if (!g) {
    f.gruppi.push_back({});
    // The pointer is taken after push_back, which may move the vector's elements; nothing is added
    // to gruppi after this.
    g = &f.gruppi.back();
    g->aliquota = aliquota;
    g->natura = natura;
    g->esigibilita = esigibilita;
  }
  g->imponibile = gMath.AdjustDouble(g->imponibile + r.Imponibile());
  g->iva = gMath.AdjustDouble(g->iva + r.ImportoIVA());
  // These types replace the one taken from the accounting reason. When both flags are set the
  // second test wins and leaves TD11; a negative total later turns either into TD04.
  if (tipo == kRicevute && r.Esenzione() == 0) {
    if (r.Intracomunitari()) f.tipoDocumento = "TD10";
    if (r.PrestazioniIntra()) f.tipoDocumento = "TD11";
  }
}

// The sum keeps the signs, so groups of 100 and -30 give 70.
double ImponibileFattura(const RecEstrazioneFatture& f) {
  double t = 0;
  for (const RecGruppoIVA& g : f.gruppi) t = gMath.AdjustDouble(t + g.imponibile);
  return t;
}

}  // namespace

// Works in passes: rows are grouped into invoices, then each whole invoice is tested against the
// threshold, and last the kept rows and invoices are copied out. An early return on a failed read
// leaves both lists empty and completa false.
EsitoEstrazione EstraiFatture(int tipo, int da, int a, double limite,
                              const std::function<bool(const tag_MovCon&)>& avanzamento) {
  EsitoEstrazione esito;
  if (da > a) {  // an empty range selects nothing
    // Marked complete so that the caller does not take the empty result for an interrupted scan.
    esito.completa = true;
    return esito;
  }
  CRegistroIVA registro;
  registro.Raccogli(tipo == kEmesse ? REGIVA_VENDITE : REGIVA_ACQUISTI, da, a, false, avanzamento);
  std::vector<RecEstrazioneFatture> fatture;
  // Runs parallel to righe: element k is the index in fatture of the invoice that owns righe[k].
  // An index stays good while fatture grows, where a pointer would not.
  std::vector<size_t> fatturaDellaRiga;
  std::vector<tag_RegIVA> righe;
  for (const tag_RegIVA& reg : registro.righe) {
    const tag_MovCon r = reg.Riga();
    // The sales register also holds purchase VAT rows: issued invoices only.
    const bool presa = tipo == kEmesse ? r.TipoMovimento() == MCO_IVA_VENDITE && r.DareAvere() == 'D'
                                       : r.TipoMovimento() == MCO_IVA_ACQUISTI && r.DareAvere() == 'A';
    if (!presa) continue;
    size_t i = 0;
    // Searches all invoices found so far, so the rows of one invoice need not be adjacent. The
    // number is compared at its full stored width with the invoice's first row, which exists
    // because each new invoice receives its row in the same pass.
    for (; i < fatture.size(); ++i)
      if (fatture[i].conto == r.Conto() && fatture[i].dataDocumento == r.DataDocumento() &&
          std::memcmp(fatture[i].righe.front().Riga().DocumentoPtr(), r.DocumentoPtr(), r.kDocumentoWidth) == 0)
        break;
    if (i == fatture.size()) {
      RecEstrazioneFatture f;
      tag_RecAna ana;
      // Without the names record the counterpart cannot be filled in, so the whole extraction is
      // given up rather than one invoice left out.
      if (!gCommonRecord.GetRecordAnagrafica(&ana, 0, r.Conto())) return esito;
      NuovaFattura(f, ana, r);
      tag_CCO cco;
      // Must come before AggiungiGruppo, whose intra-EU types override this one. A missing record
      // leaves the type empty.
      if (LeggiCausaleEstrazione(PB_CCO, r.CausalePtr(), &cco)) f.tipoDocumento = win::TrimmedText(cco.TipoDocumento());
      fatture.push_back(std::move(f));
    }
    RecEstrazioneFatture& f = fatture[i];
    f.righe.push_back(reg);
    AggiungiGruppo(f, r, tipo, registro.Split(r));
    righe.push_back(reg);
    fatturaDellaRiga.push_back(i);
  }
  // Credit notes and the threshold, on whole invoices.
  std::vector<bool> tenuta(fatture.size());
  for (size_t i = 0; i < fatture.size(); ++i) {
    RecEstrazioneFatture& f = fatture[i];
    const double imponibile = ImponibileFattura(f);
    // Tested only now because rows add up: with a limit of 300, two rows of 200 on one invoice
    // keep it. The absolute value lets a credit note of -500 through as well.
    tenuta[i] = std::fabs(imponibile) >= limite;
    // The sign of the whole invoice decides, and then every group is inverted: -100 with VAT -22
    // becomes 100 and 22. The register rows keep their stored signs.
    if (imponibile < 0) {
      f.tipoDocumento = "TD04";
      for (RecGruppoIVA& g : f.gruppi) {
        g.imponibile = gMath.AdjustDouble(-g.imponibile);
        g.iva = gMath.AdjustDouble(-g.iva);
      }
    }
  }
  // Rows are returned in register order, not grouped by invoice.
  for (size_t k = 0; k < righe.size(); ++k)
    if (tenuta[fatturaDellaRiga[k]]) esito.righe.push_back(righe[k]);
  for (size_t i = 0; i < fatture.size(); ++i)
    if (tenuta[i]) esito.fatture.push_back(std::move(fatture[i]));
  // A scan that was stopped or failed still returns the invoices gathered so far, so callers must
  // look at completa before using them.
  esito.completa = registro.esito == CRegistroIVA::COMPLETO;
  return esito;
}

// An invoice with exactly ten groups is not listed. A person has no company name, so surname and
// first name are shown instead.
std::vector<std::string> FattureTroppiGruppi(const std::vector<RecEstrazioneFatture>& fatture) {
  std::vector<std::string> out;
  for (const RecEstrazioneFatture& f : fatture)
    if (f.gruppi.size() > kMaxGruppi)
      out.push_back(win::Format("%s - %s - %s", gUtil.Format10D(f.dataDocumento).c_str(),
                                win::TrimmedText(f.numero).c_str(),
                                (f.denominazione.empty() ? f.cognome + " " + f.nome : f.denominazione).c_str()));
  return out;
}

bool ScriviCsvFatture(CExportSink& sink, int tipo, const std::vector<RecEstrazioneFatture>& fatture) {
  // Checked before the first field, so a refused list leaves nothing in the sink.
  if (!FattureTroppiGruppi(fatture).empty()) return false;
  // The other party is the buyer on issued invoices and the seller on received ones.
  const char* chi = tipo == kEmesse ? "Cessionario" : "Cedente";
  CCsvWriter csv(sink);
  for (const char* c : {"Codice nazione", "PartitaIVA", "CodiceFiscale", "Denominazione", "Nome", "Cognome"})
    csv.Field(std::string(chi) + " " + c);
  for (const char* c : {"Sede indirizzo",
                        "Sede numero civico",
                        "Sede CAP",
                        "Sede Comune",
                        "Sede Provincia",
                        "Sede nazione",
                        "Stabile organizzazione indirizzo",
                        "Stabile organizzazione numero civico",
                        "Stabile organizzazione CAP",
                        "Stabile organizzazione Comune",
                        "Stabile organizzazione Provincia",
                        "Stabile organizzazione nazione",
                        "Rappresentante fiscale Codice paese",
                        "Rappresentante fiscale Partita IVA",
                        "Rappresentante fiscale Denominazione",
                        "Rappresentante fiscale Nome",
                        "Rappresentante fiscale Cognome",
                        "Tipo documento",
                        "Data",
                        "Numero"})
    csv.Field(c);
  // This extra column must stay under the same condition as its value in the rows below, or the
  // later columns would shift.
  if (tipo == kRicevute) csv.Field("Data registrazione");
  // Seven columns for each of ten groups, numbered from 1 ("Imponibile1" to "EsigibilitaIVA10"):
  // with the 26 before them an issued line has 96 columns, a received one 97.
  for (size_t n = 1; n <= kMaxGruppi; ++n)
    for (const char* c : {"Imponibile", "Imposta", "Aliquota", "Natura", "Detraibile", "Deducibile", "EsigibilitaIVA"})
      csv.Field(c + std::to_string(n));
  csv.EndLine();
  for (const RecEstrazioneFatture& f : fatture) {
    // The order must follow the headings, where the first name comes before the surname.
    for (const std::string* s : {&f.nazione, &f.partitaIVA, &f.codiceFiscale, &f.denominazione, &f.nome, &f.cognome,
                                 &f.indirizzo, &f.civico, &f.cap, &f.comune, &f.provincia, &f.nazioneSede})
      csv.Field(*s);
    csv.Empty(6 + 5);  // permanent establishment, fiscal representative
    csv.Field(f.tipoDocumento);
    csv.Field(gUtil.Format10D(f.dataDocumento));
    csv.Field(f.numero);
    if (tipo == kRicevute) csv.Field(gUtil.Format10D(f.dataRegistrazione));
    for (size_t n = 0; n < kMaxGruppi; ++n) {
      // Missing groups are written from a default one, so each line has as many columns as the
      // heading.
      const RecGruppoIVA g = n < f.gruppi.size() ? f.gruppi[n] : RecGruppoIVA();
      csv.Amount(g.imponibile, 2);
      csv.Amount(g.iva, 2);
      csv.Amount(g.aliquota, 2);
      csv.Field(g.natura);
      csv.Amount(g.detraibile, 2);
      csv.Field(g.deducibile);
      csv.Field(g.esigibilita);
    }
    if (!csv.EndLine()) return false;
  }
  // Also covers the heading line, whose EndLine result is not tested above.
  return !sink.Failed();
}

std::string NomeFileCsv(const std::string& path) {
  // The length test keeps size() - 4 from wrapping below zero on short paths. "a.csv" is returned
  // as it is, "a.CSV" becomes "a.CSV.csv".
  if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".csv") == 0) return path;
  return path + ".csv";
}

bool EstrazioneInvariata(const EsitoEstrazione& esito, int tipo, int da, int a, double limite) {
  // What other workstations committed until now is read, not what was
  // read before.
  gBtFile.LettureFresche();
  // Must be given the arguments of the first extraction, as a different range or limit would look
  // like changed data. No progress callback is passed, so no caller can stop this second scan.
  const EsitoEstrazione ora = EstraiFatture(tipo, da, a, limite);
  // Equal sizes are also what lets the loops below use one index for both results.
  if (!ora.completa || ora.righe.size() != esito.righe.size() || ora.fatture.size() != esito.fatture.size())
    return false;
  // Rows are compared as raw bytes and in order, so a change in a field the CSV does not carry
  // counts too.
  for (size_t i = 0; i < ora.righe.size(); ++i)
    if (std::memcmp(ora.righe[i].bytes, esito.righe[i].bytes, tag_RegIVA::kSize) != 0) return false;
  // The names record and the code tables lie outside the register rows, so an address corrected in
  // the meantime shows up only here.
  const auto testi = [](const RecEstrazioneFatture& f) {
    return std::vector<std::string>{f.tipoDocumento, f.numero, f.nazione,   f.partitaIVA, f.codiceFiscale,
                                    f.denominazione, f.nome,   f.cognome,   f.indirizzo,  f.civico,
                                    f.cap,           f.comune, f.provincia, f.nazioneSede};
  };
  // Amounts are compared as text with two decimals, the precision the CSV is written with. The two
  // fields that are never filled are left out.
  const auto gruppi = [](const RecEstrazioneFatture& f) {
    std::vector<std::string> g;
    for (const RecGruppoIVA& x : f.gruppi)
      g.push_back(win::Format("%.2f|%.2f|%.2f|%s|%s", x.imponibile, x.iva, x.aliquota, x.natura.c_str(),
                              x.esigibilita.c_str()));
    return g;
  };
  for (size_t i = 0; i < ora.fatture.size(); ++i) {
    const RecEstrazioneFatture &x = ora.fatture[i], &y = esito.fatture[i];
    if (x.dataDocumento != y.dataDocumento || x.dataRegistrazione != y.dataRegistrazione || x.conto != y.conto ||
        testi(x) != testi(y) || gruppi(x) != gruppi(y))
      return false;
  }
  return true;
}

}  // namespace orv::vat
