// Spesometro: the scan, the quadri, their CSV files and the telematic file.
#include "SpesometroQuadri.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "Btrieve.h"
#include "CodiceFiscale.h"
#include "CommonRoutines.h"
#include "CsvWriter.h"
#include "DataFiles.h"
#include "DatiContribuente.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "ExportSink.h"
#include "FieldText.h"
#include "FixedRecordWriter.h"
#include "Format.h"
#include "Identificativi.h"
#include "LetturaMovimenti.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::vat {

namespace {

// Picks the invoice rows of a date range and turns them into three CSV tables and a fixed-width
// telematic file. Scansione walks the movements, filters their rows and hands the remaining ones,
// joined with the counterpart's data, to a callback as RigaSpesometro; the other steps work on a
// vector of such rows. CostruisciQuadri prepares what ScriviQuadro writes, one table per call,
// under the names FileQuadri gives. ControllaTelematico lists the problems without writing, while
// ScriviTelematico writes the rows as they stand, so the check belongs before it.
constexpr size_t kLunghezzaSpesometro = 1797;
// Both limits fit a field of 9 characters: nine digits, or a minus sign and eight digits.
constexpr double kMassimoNoveCifre = 999999999.0, kMassimoOttoCifre = 99999999.0;

// The read is silent: a missing counterpart is no error here, it marks the row, and the checks
// report it later.
bool NomeLetto(int32_t numero, tag_RecAna* a) {
  orv::RecordKey key;
  key.I32(numero);
  return gBtFile.GetEqualRec(&gPB[PB_PDC], a, key.b, 0, nullptr, BtSilenzio::Tace) == 0;
}

// Copies what later steps need, so they don't read the archives again. With letto false, a is the
// cleared record and the row is flagged.
RigaSpesometro Riga(const tag_MovCon& r, const tag_RecAna& a, bool letto) {
  RigaSpesometro x;
  x.dataDocumento = r.DataDocumento();
  x.dataRegistrazione = r.DataRegistrazione();
  x.numero = r.Documento();
  x.conto = r.Conto();
  x.imponibile = r.Imponibile();
  x.iva = r.ImportoIVA();
  x.totale = gMath.AdjustDouble(r.Imponibile() + r.ImportoIVA());
  x.codice = a.Codice();
  x.nome = a.RagioneSociale();
  x.desAgg = a.DesAgg();
  x.citta = a.Citta();
  x.provincia = a.Provincia();
  x.codiceFiscale = a.CodiceFiscale();
  x.partitaIVA = a.PartitaIVA();
  x.partitaIVAEstera = a.PartitaIVAEstera();
  x.tipo = a.Tipo();
  x.ivaNonEsposta = r.Esenzione() != 0;
  x.senzaAnagrafica = !letto;
  return x;
}

std::string TestoDCIA(const char* p, size_t n) { return win::FieldText(p, n); }

// The unit amount of a field: the cents dropped, toward zero (taken on the
// amount in cents, so 290,00 held as 289,9999... stays 290).
long long Unita(double v) { return std::llround(v * 100.0) / 100; }

// Header "0" in capitals; trailer "9" with the texts as stored. The codes
// go as the agency reads them in both: upper case, no "IT" prefix.
CFixedRecord Testa(char codice, const tag_TabDCIA& d, int anno) {
  const bool maiuscole = codice == '0';
  CFixedRecord r(kLunghezzaSpesometro);
  r.Code(1, std::string(1, codice)).Code(2, "ART21").Code(7, "47").Code(9, "0");
  r.Text(33, 16, NormalizzaCodice(TestoDCIA(d.CodiceFiscalePtr(), d.kCodiceFiscaleWidth)));
  r.Text(49, 11, NormalizzaPartitaIVA(TestoDCIA(d.PartitaIVAPtr(), d.kPartitaIVAWidth)));
  // A company fills positions 60 to 161, a person 162 to 256. The group that doesn't apply is left
  // as the record was created.
  if (d.TipoContribuente() == 0) {
    r.Text(60, 60, TestoDCIA(d.DenominazionePtr(), d.kDenominazioneWidth), maiuscole);
    r.Text(120, 40, TestoDCIA(d.ComuneSedePtr(), d.kComuneSedeWidth), maiuscole);
    r.Text(160, 2, TestoDCIA(d.ProvinciaSedePtr(), d.kProvinciaSedeWidth), maiuscole);
  } else {
    r.Text(162, 24, TestoDCIA(d.CognomePtr(), d.kCognomeWidth), maiuscole);
    r.Text(186, 20, TestoDCIA(d.NomePtr(), d.kNomeWidth), maiuscole);
    r.Code(206, d.Sesso() != 0 ? "F" : "M");
    r.Digits(207, 8, TestoDCIA(d.DataNascitaPtr(), d.kDataNascitaWidth));
    r.Text(215, 40, TestoDCIA(d.LuogoNascitaPtr(), d.kLuogoNascitaWidth), maiuscole);
    r.Text(255, 2, TestoDCIA(d.ProvinciaNascitaPtr(), d.kProvinciaNascitaWidth), maiuscole);
  }
  r.Number(257, 4, anno).Code(261, "0").Code(262, "0001").Code(266, "0001");
  r.Text(270, 16, NormalizzaCodice(TestoDCIA(d.CodiceFiscaleIntermediarioPtr(), d.kCodiceFiscaleIntermediarioWidth)));
  const std::string caf = TestoDCIA(d.NumeroAlboCAFPtr(), d.kNumeroAlboCAFWidth);
  // std::stoll throws on an empty text, so a missing number is written as 0.
  r.Number(286, 5, caf.empty() ? 0 : std::stoll(caf));
  r.Code(291, d.TipoFornitura() != 0 ? "2" : "1");
  const std::string impegno = TestoDCIA(d.DataImpegnoPtr(), d.kDataImpegnoWidth);
  // Without a date the field is left untouched instead of being given an empty text.
  if (!impegno.empty()) r.Digits(292, 8, impegno);
  return r;
}

std::string DataDDMMYYYY(double d) { return gUtil.FormatDDMMYYYY(d); }

}  // namespace

// Spaces, tabs and null bytes count as blank, and so does the empty string. This test decides
// whether a row is treated as a private customer in both the telematic check and the file.
bool Vuoto(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\0') return false;
  return true;
}

// running must be 1 on entry; another thread stops the scan by changing it, and it is 0 on return.
// The result is true just when the movements were read to their end without error, so a stopped
// scan gives false. stato, when given, receives the reader's status.
bool Scansione(const Selezione& sel, std::atomic<int>& running, const std::function<void(const RigaSpesometro&)>& riga,
               int* stato) {
  // A date of 0 leaves that end of the range open.
  CScorriMovimentiPerData scorri(sel.da != 0 ? sel.da : -DBL_MAX, sel.a != 0 ? sel.a : DBL_MAX);
  std::vector<tag_MCO> righe;
  bool fine = false;
  while (running.load() == 1) {
    // Avanti gives the rows of one movement at a time. It returns false both at the end and on an
    // error, and Stato tells them apart.
    if (!scorri.Avanti(righe)) {
      fine = scorri.Stato() == 0;
      break;
    }
    // The movement's collection fees: excluded from the base, they leave
    // the customer's taxable.
    double escluse = 0;
    // A first pass over the movement is needed because a fee row may come after the customer row
    // it reduces.
    for (const tag_MCO& m : righe) {
      const tag_MovCon r = m.MovCon();
      if (r.DareAvere() == 'D' && orv::vat::Classe(r) == orv::vat::ClasseImporto::Escluso)
        escluse = gMath.AdjustDouble(escluse + r.Imponibile());
    }
    for (const tag_MCO& m : righe) {
      tag_MovCon r = m.MovCon();
      const int16_t t = r.TipoMovimento();
      if (!((t == MCO_FATTURA_EMESSA && r.DareAvere() == 'D') || (t == MCO_FATTURA_RICEVUTA && r.DareAvere() == 'A')))
        continue;
      // With a customer row of 1005 and fees of 5, the row goes on with 995, and the limit below
      // is compared with that. r is a copy, so the stored movement isn't changed.
      if (t == MCO_FATTURA_EMESSA && escluse != 0) {
        r.SetImponibile(gMath.AdjustDouble(r.Imponibile() - escluse));
        escluse = 0;  // one customer row carries them
      }
      // The absolute value lets large credit notes through as well. An amount equal to the limit
      // is kept.
      if (sel.limite > std::fabs(r.Imponibile())) continue;
      if (r.Intracomunitari()) continue;  // the row's exclusion flag
      tag_RecAna a;
      const bool letto = NomeLetto(r.Conto(), &a);
      // The record is cleared so that nothing from the failed read reaches the row; the account
      // number still identifies it.
      if (!letto) {
        a.Clear();
        a.SetNumero(r.Conto());
      }
      // Drops counterparts known by a foreign VAT number alone, with neither tax code nor Italian
      // VAT number.
      if (sel.escludiSoloVAT && IsNullField(a.CodiceFiscalePtr(), a.kCodiceFiscaleWidth) &&
          IsNullField(a.PartitaIVAPtr(), a.kPartitaIVAWidth) &&
          !IsNullField(a.PartitaIVAEsteraPtr(), a.kPartitaIVAEsteraWidth))
        continue;
      if (riga) riga(Riga(r, a, letto));
    }
  }
  if (stato) *stato = scorri.Stato();
  running.store(0);
  return fine;
}

// Customer rows go to FE and supplier rows to FR, one line each, and both are summed into FA by
// counterpart. Rows of another type are left out.
Quadri CostruisciQuadri(const std::vector<RigaSpesometro>& righe) {
  Quadri q;
  for (const RigaSpesometro& r : righe) {
    if (r.tipo != ANA_CLIENTE && r.tipo != ANA_FORNITORE) continue;
    const bool attiva = r.tipo == ANA_CLIENTE;
    if (attiva)
      q.fe.push_back(
          {r.partitaIVA, r.codiceFiscale, r.numero, r.dataDocumento, r.dataRegistrazione, r.imponibile, r.iva});
    else
      q.fr.push_back({r.partitaIVA, r.dataDocumento, r.dataRegistrazione, r.imponibile, r.iva});
    QuadroFA fa;
    fa.partitaIVA = r.partitaIVA;
    fa.codiceFiscale = r.codiceFiscale;
    (attiva ? fa.attive : fa.passive) = 1;
    // The ten amounts are two groups of five: 0 to 4 for sales, 5 to 9 for purchases. ScriviQuadro
    // writes them in this order under its columns 7 to 16.
    double* v = fa.importi + (attiva ? 0 : 5);
    // Negative rows are variation notes and are summed as positive amounts in slots of their own:
    // a customer note of -100 and -22 adds 100 to importi[3] and 22 to importi[4].
    if (r.imponibile < 0) {
      v[3] = std::fabs(r.imponibile);
      v[4] = std::fabs(r.iva);
    } else {
      v[0] = r.imponibile;
      v[1] = r.iva;
      // The amount without exposed VAT is also part of the taxable in v[0]; it is a detail of it,
      // not a further sum.
      if (r.ivaNonEsposta) v[2] = r.imponibile;
    }
    QuadroFA* e = nullptr;
    // Both codes must be equal as stored. A firm that is customer and supplier with the same codes
    // shares one line, with both groups filled.
    for (QuadroFA& x : q.fa)
      if (x.partitaIVA == fa.partitaIVA && x.codiceFiscale == fa.codiceFiscale) {
        e = &x;
        break;
      }
    if (!e) {
      q.fa.push_back(fa);
      continue;
    }
    e->attive += fa.attive;
    e->passive += fa.passive;
    for (int i = 0; i < 10; ++i) e->importi[i] = gMath.AdjustDouble(e->importi[i] + fa.importi[i]);
  }
  return q;
}

// Identifies a row in messages by document date, number, account and name; the account number
// still helps when the name is blank.
std::string DescriviRiga(const RigaSpesometro& r) {
  const std::string numero = win::TrimmedText(r.numero);
  return win::Format("%s n. %s - %ld %s", gUtil.Format10D(r.dataDocumento).c_str(), numero.c_str(),
                     static_cast<long>(r.conto), r.nome.c_str());
}

// Keeps the order of the rows; an empty result means that each row had its counterpart.
std::vector<std::string> RigheSenzaAnagrafica(const std::vector<RigaSpesometro>& righe) {
  std::vector<std::string> out;
  for (const RigaSpesometro& r : righe)
    if (r.senzaAnagrafica) out.push_back(DescriviRiga(r));
  return out;
}

// The three names follow the quadro numbers 0, 1 and 2 of ScriviQuadro. The extension is dropped
// whatever its case: "dati.CSV" gives "dati_QuadroFE.csv".
std::vector<std::string> FileQuadri(const std::string& path) {
  std::string base = path;
  if (base.size() >= 4 && strcasecmp(base.c_str() + base.size() - 4, ".csv") == 0) base.resize(base.size() - 4);
  return {base + "_QuadroFE.csv", base + "_QuadroFR.csv", base + "_QuadroFA.csv"};
}

// The fields written per row must match the headings in number and order, so columns without data
// are filled with Empty. A quadro without rows still gets its heading line.
bool ScriviQuadro(CExportSink& sink, int quadro, const Quadri& q) {
  CCsvWriter csv(sink);
  auto intestazione = [&](std::initializer_list<const char*> titoli) {
    for (const char* t : titoli) csv.Field(t);
    csv.EndLine();
  };
  auto data = [&](double d) { csv.Field(gUtil.Format10D(d)); };
  if (quadro == 0) {
    intestazione({"1) Partita IVA", "2) Codice fiscale", "3) Docum. Riepilog.", "4) Iva non esposta in fattura",
                  "5) Noleggio Leasing", "6) Auto Fattura", "7) Data documento", "8) Data registr.",
                  "9) N. Fatt./Doc.Riep.", "10) Importo", "11) Imposta"});
    for (const QuadroFE& x : q.fe) {
      csv.Field(x.partitaIVA);
      csv.Field(x.codiceFiscale);
      // Columns 3 to 6 have no source in the rows.
      csv.Empty(4);
      data(x.dataDocumento);
      data(x.dataRegistrazione);
      csv.Field(x.numero);
      csv.Amount(x.imponibile, 0);
      csv.Amount(x.iva, 0);
      if (!csv.EndLine()) return false;
    }
  } else if (quadro == 1) {
    intestazione({"1) Partita IVA", "2) Docum. Riepilog.", "3) Data documento", "4) Data registr.",
                  "5) Iva non esposta in fattura", "6) Oper.in reverse charge", "7) Auto Fattura", "8) Importo",
                  "9) Imposta"});
    for (const QuadroFR& x : q.fr) {
      csv.Field(x.partitaIVA);
      csv.Empty();
      data(x.dataDocumento);
      data(x.dataRegistrazione);
      // Columns 5 to 7, again without a source in the rows.
      csv.Empty(3);
      csv.Amount(x.imponibile, 0);
      csv.Amount(x.iva, 0);
      if (!csv.EndLine()) return false;
    }
  } else {
    intestazione({"1) Partita IVA", "2) Codice fiscale", "3) Docum. Riepilog.", "4) N. Op. Attive", "5) N. Op. Passive",
                  "6) Noleggio Leasing", "7) Att. Tot.imponibile, non imp., esenti", "8) Att. Tot.imposta",
                  "9) Att. Oper. con IVA non esposta", "10) Att. Tot. note di variazione",
                  "11) Att. Tot imposta note di variazione.", "12) Pass. Tot.imponibile, non imp., esenti",
                  "13) Pass. Tot.imposta", "14) Pass. Oper. con IVA non esposta", "15) Pass. Tot. note di variazione",
                  "16) Pass. Tot imposta note di variazione."});
    for (const QuadroFA& x : q.fa) {
      csv.Field(x.partitaIVA);
      csv.Field(x.codiceFiscale);
      csv.Empty();
      csv.Integer(x.attive);
      csv.Integer(x.passive);
      csv.Empty();
      for (double v : x.importi) csv.Amount(v, 0);
      if (!csv.EndLine()) return false;
    }
  }
  // The result of the heading's EndLine isn't looked at, so the sink is asked once more at the
  // end.
  return !sink.Failed();
}

// Gives one text per problem of the taxpayer's data and one per faulty row, with its reasons
// joined by commas. An empty list means no problem was found.
std::vector<std::string> ControllaTelematico(const tag_TabDCIA& d, const std::vector<RigaSpesometro>& righe) {
  std::vector<std::string> out;
  for (const ProblemaDatiContribuente& p : ControllaDatiContribuente(d)) out.push_back(p.testo);
  for (const RigaSpesometro& r : righe) {
    std::vector<std::string> motivi;
    if (r.senzaAnagrafica) motivi.push_back("anagrafica mancante");
    if (r.dataDocumento == 0) motivi.push_back("data documento mancante");
    // The same test as in ScriviTelematico, so a row is checked by the codes and amounts that its
    // record type will hold.
    const bool privato = Vuoto(r.partitaIVA);
    const std::string cf = NormalizzaCodice(r.codiceFiscale), piva = NormalizzaPartitaIVA(r.partitaIVA);
    // The missing code is tested first, so that an empty one isn't also reported as wrong.
    if (privato && cf.empty())
      motivi.push_back("codice fiscale mancante");
    else if (privato && !CodiceFiscaleValido(cf))
      motivi.push_back("codice fiscale (" + cf + ") errato");
    if (!privato && !PartitaIVAValida(piva)) motivi.push_back("partita IVA (" + piva + ") errata");
    // A credit note's amounts are negative: a minus sign and eight digits.
    for (double v : privato ? std::vector<double>{r.totale} : std::vector<double>{r.imponibile, r.iva}) {
      const long long u = Unita(v);
      // Compared after the cents are dropped, as written: 999999999.50 passes, 1000000000 doesn't;
      // -99999999 passes, -100000000 doesn't.
      if (static_cast<double>(u) > kMassimoNoveCifre || static_cast<double>(u) < -kMassimoOttoCifre) {
        motivi.push_back("importo troppo grande");
        // One reason is enough, even if both amounts are too large.
        break;
      }
    }
    if (motivi.empty()) continue;
    std::string t = DescriviRiga(r) + ":";
    for (size_t i = 0; i < motivi.size(); ++i) t += (i ? ", " : " ") + motivi[i];
    out.push_back(t);
  }
  return out;
}

// Writes the header, one record per row and the trailer, and stops at the first record the writer
// refuses, with its error passed to avvisi. What was written before stays in the sink, so a false
// result means an incomplete output.
bool ScriviTelematico(CExportSink& sink, const tag_TabDCIA& dcia, int anno, const std::vector<RigaSpesometro>& righe,
                      DestinoAvvisi& avvisi) {
  CFixedRecordWriter out(sink, kLunghezzaSpesometro, "A\r\n");
  auto scrivi = [&](const CFixedRecord& r) {
    if (out.Write(r)) return true;
    avvisi.Attenzione(out.Error());
    return false;
  };
  if (!scrivi(Testa('0', dcia, anno))) return false;
  for (const RigaSpesometro& x : righe) {
    CFixedRecord r(kLunghezzaSpesometro);
    if (Vuoto(x.partitaIVA)) {
      r.Code(1, "1").Code(2, NormalizzaCodice(x.codiceFiscale)).Digits(18, 8, DataDDMMYYYY(x.dataDocumento));
      // This record has a single amount field, so it takes the total: 1000 plus 220 is written as
      // 1220.
      r.Code(26, "1").Signed(27, 9, Unita(x.totale));
    } else {
      r.Code(1, "2").Code(2, NormalizzaPartitaIVA(x.partitaIVA)).Digits(13, 8, DataDDMMYYYY(x.dataDocumento));
      r.Text(21, 15, x.numero, true).Code(36, "1");
      // Taxable and VAT have their cents dropped separately: 100.60 and 22.13 are written as 100
      // and 22.
      r.Signed(37, 9, Unita(x.imponibile)).Signed(46, 9, Unita(x.iva)).Code(55, "2");
    }
    if (!scrivi(r)) return false;
  }
  // The trailer is written last, and the sink is then asked for a failure that the single writes
  // didn't report.
  return scrivi(Testa('9', dcia, anno)) && !sink.Failed();
}

}  // namespace orv::vat
