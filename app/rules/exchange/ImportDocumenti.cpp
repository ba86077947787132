// The sales documents named by the imports.
#include "ImportDocumenti.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "ImportTxt.h"
#include "NumeroSerie.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace orv::exchange {

// Turns the kind, number and date of a line into the key of a stored sales document, finds that
// document and tells what forbids changing it. The kind's text is matched whole, in any case; an
// unknown one leaves the caller's TipoDocumento as it was, with type -1, and the other functions
// count on that. Numbers pass through NumeroDocumento or NumeroDocumentoConSerie, where 0 means
// invalid. Payments and due dates are read by walking the archives in key order from the lowest
// key of the document.
bool LeggiTipoDocumento(const std::string& testo, TipoDocumento* t) {
  std::string s;
  for (char c : testo) s += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (s == "FATTURA")
    *t = {0, "", 0};
  else if (s == "FATTURA ACCOMPAGNATORIA")
    *t = {1, "", FDV_ACCOMPAGNATORIA};
  else if (s == "DOCUMENTO DI CONSEGNA")
    *t = {2, "BC", FDV_BUONO_CONSEGNA};
  else if (s == "NOTA DI CREDITO")
    *t = {3, "NC", FDV_NOTA_CREDITO};
  else
    return false;
  return true;
}

// A kind with no series keeps the plain number, so invoice 12 is stored as 12, while voucher 12 is
// packed together with "BC".
int32_t NumeroDocumento(const TipoDocumento& t, int32_t numero) {
  if (!CCommonDocumenti::NumSerieValido(numero)) return 0;
  return *t.serie ? CCommonDocumenti().CodificaNumSerie(numero, t.serie) : numero;
}

namespace {
// The series written with a packed [NUMERO], when there is one.
bool SerieScritta(int32_t letto, int32_t* numero, char* serie) {
  // Numbers from 0 down are not decoded. The callers use numero and serie only when this is true.
  return letto > 0 && DecodificaNumeroSerie(letto, numero, serie);
}
}  // namespace

namespace {
// The kinds with a series of their own, as a file names them.
struct SerieDiTipo {
  const char* serie;
  const char* documento;
};
// A kind given a series in LeggiTipoDocumento needs its entry here too, or other kinds could be
// written with that series.
constexpr SerieDiTipo kSerieDiTipo[] = {{"BC", "Documento di consegna"}, {"NC", "Nota di credito"}};

// The kind that owns the series, when one does (nullptr otherwise).
const char* TipoDellaSerie(const char* serie) {
  // A decoded series is two characters with no terminator, so exactly two bytes are compared.
  for (const SerieDiTipo& s : kSerieDiTipo)
    if (std::memcmp(serie, s.serie, 2) == 0) return s.documento;
  return nullptr;
}

// Whether a number written with this series may be of the kind: the
// kind's own series when it has one; otherwise any series no other kind
// owns (an unknown kind is refused on its own).
bool SerieDelTipo(const TipoDocumento& t, const char* serie) {
  // A credit note takes "NC" and refuses "BC"; an invoice refuses both and takes a series missing
  // from the table.
  if (*t.serie) return std::memcmp(serie, t.serie, 2) == 0;
  return t.tipo < 0 || !TipoDellaSerie(serie);
}
}  // namespace

int32_t NumeroDocumentoConSerie(const TipoDocumento& t, int32_t letto) {
  int32_t n = 0;
  char serie[2];
  if (!SerieScritta(letto, &n, serie)) return NumeroDocumento(t, letto);
  // The range is checked on the bare number n, but the value returned is letto, which still holds
  // the series.
  if (!CCommonDocumenti::NumSerieValido(n) || !SerieDelTipo(t, serie)) return 0;
  return letto;
}

// For a credit note 100 becomes -100 and -100 stays; for the other kinds the sign is left as it
// is.
double Segno(const TipoDocumento& t, double v) { return t.tipo == 3 && v > 0 ? -v : v; }

std::string NomeDocumento(const tag_FDV& h) {
  return FormatStr("%s %s del %s", h.Flags() & FDV_NOTA_CREDITO ? "Nota di credito" : "Fattura",
                   CCommonDocumenti().GetNumSerie(h.Numero()).c_str(), gUtil.Format10D(h.Data()).c_str());
}

namespace {
// Calls f for every payment of the document; false on a read error.
template <typename F>
bool Pagamenti(const tag_FDV& h, F f) {
  orv::RecordKey k;
  // The fields after date and number get their lowest values, so the search lands on the
  // document's first payment. For a double that is -max(), as min() is the smallest positive one.
  k.F64(h.Data()).I32(h.Numero()).I32(INT32_MIN).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  tag_PFV p;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_PFV), &p, k.b, 0, "RecPFV (a-)", BtSilenzio::Tace);
  for (; st == 0 && p.DataFattura() == h.Data() && p.NumeroFattura() == h.Numero();
       st = gBtFile.GetGreaterRec(FileOf(PB_PFV), &p, k.b, 0, "RecPFV (a-)", BtSilenzio::Tace))
    f(p);
  // 0 means the walk stopped at another document's payment, end of file that there were no more;
  // any other status is a read error.
  return st == 0 || st == B_END_OF_FILE;
}
}  // namespace

bool PagamentoContabilizzato(const tag_FDV& h) {
  bool si = false;
  Pagamenti(h, [&](const tag_PFV& p) { si = si || (p.FlagPagamento() & PAG_CONTABILIZZATO); });
  return si;
}

// Appends to out without emptying it; after a read error it holds the due dates read so far.
bool ScadenzeDocumento(const tag_FDV& h, std::vector<tag_SCL>* out, DestinoAvvisi& avvisi) {
  orv::RecordKey k;
  // This key has the customer too, so the walk ends where the customer changes, even with the same
  // date and number.
  k.F64(h.Data()).I32(h.Numero()).I32(h.Cliente()).F64(-std::numeric_limits<double>::max()).I16(INT16_MIN);
  tag_SCL s;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_SCL), &s, k.b, 3, "RecSca (a-)", BtSilenzio::Tace);
  for (; st == 0 && s.DataFattura() == h.Data() && s.NumeroFattura() == h.Numero() && s.Cliente() == h.Cliente();
       st = gBtFile.GetGreaterRec(FileOf(PB_SCL), &s, k.b, 3, "RecSca (a-)", BtSilenzio::Tace))
    out->push_back(s);
  if (st == 0 || st == B_END_OF_FILE) return true;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "RecSca (a-)", ""));
  return false;
}

bool CercaDocumento(const TipoDocumento& t, int32_t numero, double data, tag_FDV* h, bool conSerie) {
  // An invalid number gives 0 and is not searched. When the kind does not match, h has already
  // been filled although the result is false.
  const int32_t n = conSerie ? NumeroDocumentoConSerie(t, numero) : NumeroDocumento(t, numero);
  if (n == 0 || gCommonRecord.CheckRecordFatturaDiVendita(h, data, n) != 1) return false;
  // Of the kind the line names: a credit note or a voucher is never taken
  // for an invoice, nor an invoice for them.
  constexpr int32_t kTipi = FDV_NOTA_CREDITO | FDV_BUONO_CONSEGNA;
  // FDV_ACCOMPAGNATORIA is left out of the comparison: a line saying "Fattura" also finds an
  // accompanying invoice.
  return (h->Flags() & kTipi) == (t.flag & kTipi);
}

// The first reason found is returned, in the order accounting, payments, due dates.
std::string DocumentoBloccato(const tag_FDV& h, bool ammettiPagamenti, bool ammettiScadenze, DestinoAvvisi& avvisi,
                              bool ammettiContabilizzata) {
  const std::string nome = NomeDocumento(h);
  if (!ammettiContabilizzata && (h.Flags() & FDV_CONTABILIZZATA)) return nome + " \xE8 gi\xE0 contabilizzata.";
  if (!ammettiPagamenti) {
    int n = 0;
    Pagamenti(h, [&](const tag_PFV&) { ++n; });
    if (n) return nome + " ha dei pagamenti.";
  }
  if (!ammettiScadenze) {
    std::vector<tag_SCL> scadenze;
    // Due dates that cannot be read block the change, as their state is not known.
    if (!ScadenzeDocumento(h, &scadenze, avvisi)) return nome + ": lettura delle scadenze non riuscita.";
    for (const tag_SCL& s : scadenze)
      if (s.FlagScadenza() & (SCAD_PAGATA | SCAD_PRESENTATA | SCAD_STAMPATA))
        return nome + " ha delle scadenze gi\xE0 presentate o pagate.";
  }
  return "";
}

// The key uses the type's number, not its text, so "Fattura" and "FATTURA" fall in one group.
std::string ChiaveDocumento(const Riga& r) {
  TipoDocumento t;
  LeggiTipoDocumento(r.T(0), &t);
  return FormatStr("%d\t%d\t%.0f", t.tipo, r.I(1), r.N(2));
}

bool ControllaDocumento(const Riga& r, Esame& e, bool conSerie) {
  TipoDocumento t;
  if (!LeggiTipoDocumento(r.T(0), &t)) e.Rifiuta(r.linea, "DOCUMENTO \"" + r.T(0) + "\" sconosciuto.");
  int32_t n = 0;
  char serie[2];
  // serie is filled only when scritta is true, which the branches below test before using it.
  const bool scritta = conSerie && SerieScritta(r.I(1), &n, serie);
  // At most one refusal for the number. "Fattura" with "NC 1" reaches the second branch, where
  // TipoDellaSerie cannot be null: a kind with no series is refused only when another kind owns
  // it.
  if (scritta && *t.serie && !SerieDelTipo(t, serie))
    e.Rifiuta(r.linea, FormatStr("NUMERO \"%s\": la serie di un DOCUMENTO \"%s\" \xE8 %s.", r.T(1).c_str(),
                                 r.T(0).c_str(), t.serie));
  else if (scritta && !SerieDelTipo(t, serie))
    e.Rifiuta(r.linea, FormatStr("NUMERO \"%s\": la serie %.2s \xE8 di un DOCUMENTO \"%s\".", r.T(1).c_str(), serie,
                                 TipoDellaSerie(serie)));
  else if (!(conSerie ? NumeroDocumentoConSerie(t, r.I(1)) : NumeroDocumento(t, r.I(1))))
    e.Rifiuta(r.linea, "NUMERO deve essere da 1 a 99999.");
  // True does not mean the line was accepted, only that it has a date the caller can go on to
  // check.
  if (r.N(2) != 0) return true;
  e.Rifiuta(r.linea, "DATA vuoto.");
  return false;
}

}  // namespace orv::exchange
