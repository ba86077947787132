// The scans of the general journal and of the account statement.
#include "StampeContabili.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "Btrieve.h"
#include "CommonContabilita.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "Format.h"
#include "LetturaMovimenti.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "XmlDocument.h"
#include "ZEFUtil.h"

namespace orv::accounting {

namespace {

// Silent reads (the journal may run off the UI thread): a record that is
// missing or unreadable leaves its text empty.
std::string NomeConto(int32_t numero) {
  // Linea passes 0 for the missing side of a row left alone; that gives an empty name without a
  // read.
  if (numero <= 0) return {};
  orv::RecordKey k;
  k.I32(numero);
  tag_RecAna a;
  if (gBtFile.GetEqualRec(&gPB[PB_PDC], &a, k.b, 0, nullptr, BtSilenzio::Tace) != 0) return {};
  return a.RagioneSociale();
}

// The key takes the whole 12-byte field, so codice must point to at least 12 readable bytes.
std::string DescrizioneCausale(const char* codice) {
  orv::RecordKey k;
  k.Add(codice, 12);
  tag_CCO c;
  if (gBtFile.GetEqualRec(&gPB[PB_CCO], &c, k.b, 0, nullptr, BtSilenzio::Tace) != 0) return {};
  return c.Descrizione();
}

// One line from the first row of a pair and the account of the second
// (0 for a row left alone).
RigaGiornale Linea(const tag_MCO& primo, int32_t contoSecondo) {
  // Amounts, causal and dates come from the first row; the second lends just its account. A first
  // row 'D' on account 100 for 50.00, paired with account 200, gives contoDare 100, contoAvere 200
  // and dare 50.00.
  RigaGiornale l;
  l.movimento = primo.MovCon();
  tag_MovCon& m = l.movimento;
  // These changes are made on the line's own copy of the row, which OrdinaGiornale later sorts by:
  // a missing reference sorts as 9999, and the date is brought to its day so that the reference,
  // not a time, decides within one day.
  if (m.Riferimento() == 0) m.SetRiferimento(9999);
  m.SetDataRegistrazione(gUtil.MakeDate(m.DataRegistrazione()));
  if (!IsNullField(m.CausalePtr(), m.kCausaleWidth)) l.causale = DescrizioneCausale(m.CausalePtr());
  // The VAT amounts are cleared before dare and avere are copied, so that the movement and the
  // line's totals agree.
  if (m.TipoMovimento() == MCO_IVA_VENDITE) m.SetImportoDare(0);
  if (m.TipoMovimento() == MCO_IVA_ACQUISTI) m.SetImportoAvere(0);
  l.dare = m.ImportoDare();
  l.avere = m.ImportoAvere();
  // A sign other than 'D' puts the row's account on the Avere side.
  if (m.DareAvere() == 'D') {
    l.contoDare = m.Conto();
    l.contoAvere = contoSecondo;
  } else {
    l.contoAvere = m.Conto();
    l.contoDare = contoSecondo;
  }
  l.nomeDare = NomeConto(l.contoDare);
  l.nomeAvere = NomeConto(l.contoAvere);
  return l;
}

}  // namespace

bool ScansioneGiornale(double daData, double aData, std::atomic<int>& running,
                       const std::function<void(const RigaGiornale&)>& riga, DestinoAvvisi& avvisi) {
  // The dates count in seconds: 86400 is one day, so the upper bound is the last second of aData
  // when aData is a midnight.
  CScorriMovimentiPerData scorri(daData, aData + 86400 - 1);
  std::vector<tag_MCO> righe;
  // The stop flag is tested between movements, not inside one, so a movement already read hands
  // over all its lines before the scan ends.
  while (running.load() && scorri.Avanti(righe)) {
    // Pairs within the movement; an odd last row stands alone. A pair that
    // counts no amount (the VAT row of the collection fees or of an exempt
    // sale, which carries no VAT) makes no line.
    for (size_t i = 0; i < righe.size(); i += 2) {
      // Three rows give two lines: rows 0 and 1 together, then row 2 with 0 as its other account.
      const RigaGiornale l = Linea(righe[i], i + 1 < righe.size() ? righe[i + 1].Conto() : 0);
      if (l.dare != 0 || l.avere != 0) riga(l);
    }
  }
  // The status is looked at after the loop because Avanti returns false both at the natural end
  // and on an error. A stop by the user gives false too, but without a notice.
  if (scorri.Stato() != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_GREATER, scorri.Stato(), "MCO - GioCo (1)", ""));
    return false;
  }
  return running.load() != 0;
}

void OrdinaGiornale(std::vector<RigaGiornale>& righe, int32_t ultimaRiga) {
  // Rows equal in all four parts keep the order of the scan, so the numbers given below are the
  // same from one run to the next. With ultimaRiga 120 the first line becomes 121.
  std::stable_sort(righe.begin(), righe.end(), [](const RigaGiornale& a, const RigaGiornale& b) {
    const tag_MovCon &x = a.movimento, &y = b.movimento;
    return std::make_tuple(x.DataRegistrazione(), x.Riferimento(), x.Numero(), x.Riga()) <
           std::make_tuple(y.DataRegistrazione(), y.Riferimento(), y.Numero(), y.Riga());
  });
  int32_t n = ultimaRiga;
  for (RigaGiornale& r : righe) r.riga = ++n;
}

int RighePerPaginaGiornale(bool dueRighe) { return dueRighe ? 35 : 70; }

int PagineGiornale(size_t righe, bool dueRighe) {
  // Rounds up: 70 lines take one page, 71 take (71 + 69) / 70 = 2, and no lines take none.
  const size_t perPagina = static_cast<size_t>(RighePerPaginaGiornale(dueRighe));
  return static_cast<int>((righe + perPagina - 1) / perPagina);
}

bool ScansioneEstratto(const SelezioneEstratto& sel, std::atomic<int>& running, std::vector<RigaEstratto>* righe,
                       const std::function<void()>& dopoRecord) {
  // Key 1: account, registration date, movement number, row.
  orv::RecordKey k;
  // The key is just the starting point of the scan. The loop never sets it again, so it relies on
  // each read leaving the key of the record found in k.b.
  k.I32(sel.conto);
  k.F64(sel.daData);
  const bool filtro = !sel.causale.empty();
  // The code is cut or zero-filled to 12 bytes because the filter below compares the raw field,
  // padding included, rather than text.
  char causale[12] = {};
  std::memcpy(causale, sel.causale.data(), std::min<size_t>(12, sel.causale.size()));
  int status = 0;
  while (status == 0 && running.load()) {
    tag_MCO m;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k.b, 1, "Mov Con");
    // Called before the status is examined, so the final or failed read counts as well. If the
    // callback clears running, the record in hand is still handled and the loop stops before the
    // next read.
    if (dopoRecord) dopoRecord();
    if (status != 0) break;
    // In key order nothing after this record can belong to the account and period, so the scan
    // ends here. The status is set to end of file because the return value takes that as the
    // natural end and everything else as a failure.
    if (m.Conto() != sel.conto || gUtil.MakeDate(m.DataRegistrazione()) > sel.aData) {
      status = B_END_OF_FILE;
      break;
    }
    if (filtro && std::memcmp(m.CausalePtr(), causale, m.kCausaleWidth) != 0) continue;
    // VAT rows are passed over unless the account listed is itself a VAT account; skipped rows do
    // not reach the balance either.
    if (!sel.contoIVA && (m.TipoMovimento() == MCO_IVA_VENDITE || m.TipoMovimento() == MCO_IVA_ACQUISTI)) continue;
    RigaEstratto r;
    r.movimento = m.MovCon();
    // A contra account missing from the names file leaves its columns
    // blank; the run goes on.
    if (m.Contropartita() != 0 && !gCommonRecord.CheckRecordAnagrafica(&r.contropartita, 0, m.Contropartita()))
      r.contropartita.Clear();
    if (!IsNullField(m.CausalePtr(), m.kCausaleWidth)) {
      // The code is put into the record as the search key. When the lookup fails the record is
      // cleared again, or the code alone would look like a causal that was found.
      r.causale.SetText(0, 12, m.Causale());
      if (!gCommonRecord.CheckRecordCausaleContabile(&r.causale)) r.causale.Clear();
    }
    // Rows are appended, not replaced, and those already gathered stay in the vector when the scan
    // returns false.
    righe->push_back(r);
  }
  return status == B_END_OF_FILE && running.load() != 0;
}

// Each balance is taken from the rounded totals so far: a Dare of 100 and then an Avere of 30
// leave balances 100 and 70, and totals 100, 30 and 70. A row with neither sign adds nothing but
// still receives the current balance. The rows must already be in print order.
TotaliEstratto CalcolaSaldi(std::vector<RigaEstratto>& righe) {
  TotaliEstratto t;
  for (RigaEstratto& r : righe) {
    if (r.movimento.DareAvere() == 'D')
      t.dare = gMath.AdjustDouble(t.dare + r.movimento.ImportoDare());
    else if (r.movimento.DareAvere() == 'A')
      t.avere = gMath.AdjustDouble(t.avere + r.movimento.ImportoAvere());
    t.saldo = gMath.AdjustDouble(t.dare - t.avere);
    r.saldo = t.saldo;
  }
  return t;
}

int PagineEstratto(size_t righe) {
  return static_cast<int>((righe + kRighePerPaginaEstratto - 1) / kRighePerPaginaEstratto);
}

namespace {

// Upper-case fold of cp1252 letters, the order of the names file's
// case-insensitive description key.
unsigned char Piega(unsigned char c) {
  // In cp1252 the accented capitals lie 32 below their small letters, for example 0xE8 to 0xC8.
  // 0xF7 is the division sign, not a letter, and stays as it is.
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 32);
  // These three letters sit outside that block, with their capitals 16 below, as 0x9A to 0x8A;
  // 0xFF has its capital at 0x9F.
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<unsigned char>(c - 0x10);
  if (c == 0xFF) return 0x9F;
  return c;
}

int Confronta(const char* a, const char* b, size_t n, bool piega) {
  for (size_t i = 0; i < n; ++i) {
    // Bytes compare unsigned, so accented letters come after the ASCII ones; as signed chars they
    // would be negative and come first. All n bytes count, with no stop at a terminator.
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (piega) {
      x = Piega(x);
      y = Piega(y);
    }
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Order of two names records in the print order.
int ConfrontaConti(int ordine, const tag_RecAna& a, const tag_RecAna& b) {
  // This must agree with the order of the key that ScansioneElencoEsteso reads by, since that scan
  // stops at the first account beyond the end. Codes compare byte for byte, descriptions without
  // regard to case, and other values of ordine by number.
  if (ordine == 1) return Confronta(a.CodicePtr(), b.CodicePtr(), 15, false);
  if (ordine == 2) return Confronta(a.RagioneSocialePtr(), b.RagioneSocialePtr(), 40, true);
  return a.Numero() < b.Numero() ? -1 : a.Numero() > b.Numero() ? 1 : 0;
}

bool DelTipo(int tipo, int16_t kind) {
  switch (tipo) {
    case 1:
      return kind == ANA_CONTO;
    case 2:
      return kind == ANA_CLIENTE;
    case 3:
      return kind == ANA_FORNITORE || kind == 4;  // agents with the suppliers
    default:
      return true;
  }
}

}  // namespace

bool OrdinaEstremi(int ordine, tag_RecAna* dal, tag_RecAna* al) {
  // A number of 0 means an open end, which has no place in the order, so nothing is swapped then;
  // equal ends stay as they are too.
  if (dal->Numero() == 0 || al->Numero() == 0 || ConfrontaConti(ordine, *al, *dal) >= 0) return false;
  std::swap(*dal, *al);
  return true;
}

bool ScansioneElencoEsteso(const SelezioneElencoEsteso& sel, std::atomic<int>& running, std::vector<ContoElenco>* conti,
                           const std::function<void()>& dopoRecord) {
  // The order doubles as the key number of the reads below, so a value outside 0 to 2 is refused
  // before any read.
  if (sel.ordine < 0 || sel.ordine > 2) return false;
  // The key starts with no part set: accounts before the start of the range are read and skipped,
  // not jumped over.
  orv::RecordKey k;
  int status = 0;
  while (status == 0 && running.load()) {
    tag_RecAna a;
    status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, k.b, static_cast<int8_t>(sel.ordine), "Anagrafica");
    if (dopoRecord) dopoRecord();
    if (status != 0) break;
    if (a.Tipo() == ANA_MASTRO || !DelTipo(sel.tipo, a.Tipo())) continue;
    if (sel.dal.Numero() != 0 && ConfrontaConti(sel.ordine, a, sel.dal) < 0) continue;
    // Reached just for accounts of the chosen kind; one of another kind beyond the end is skipped,
    // and the next fitting account ends the scan.
    if (sel.al.Numero() != 0 && ConfrontaConti(sel.ordine, a, sel.al) > 0) {
      // Past the end of the range in the key's order.
      status = B_END_OF_FILE;
      break;
    }
    SelezioneEstratto e;
    e.conto = a.Numero();
    e.daData = sel.daData;
    e.aData = sel.aData;
    e.causale = sel.causale;
    // Set anew for each account, so that VAT rows are listed under the two VAT accounts and left
    // out under the others.
    e.contoIVA = a.Numero() == sel.contoIVAVendite || a.Numero() == sel.contoIVAAcquisti;
    ContoElenco c;
    c.conto = a;
    // The inner scan keeps its own key, so the position of this loop is not disturbed. If it fails
    // or is stopped, the account in hand is dropped and the ones already finished stay in conti.
    if (!ScansioneEstratto(e, running, &c.righe, dopoRecord)) return false;
    if (c.righe.empty()) continue;
    c.totali = CalcolaSaldi(c.righe);
    conti->push_back(std::move(c));
  }
  return status == B_END_OF_FILE && running.load() != 0;
}

int ScriviElencoMovimentiXml(const std::vector<ContoElenco>& conti, double daData, double aData,
                             const std::string& path) {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "ElencoMovimentiContabili") != S_OK) return 0;
  auto compatto = [](double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); };
  // From here on ok gates each step: after the first failure the && skips all further AddElement
  // calls, the loops run through without effect, and nothing is saved.
  bool ok =
      doc.AddElement(
          nullptr, "Periodo",
          win::Format("Dal %s al %s", gUtil.Format10D(daData).c_str(), gUtil.Format10D(aData).c_str()).c_str()) == S_OK;
  for (const ContoElenco& c : conti) {
    XmlNode conto = nullptr;
    ok = ok && doc.AddElement(&conto, "Conto") == S_OK;
    ok = ok && doc.AddElement(nullptr, "Num", win::Format("%ld", static_cast<long>(c.conto.Numero())).c_str(),
                              NODE_ELEMENT, conto) == S_OK;
    ok = ok && doc.AddElement(nullptr, "Cod", c.conto.Codice().c_str(), NODE_ELEMENT, conto) == S_OK;
    ok = ok && doc.AddElement(nullptr, "Des", c.conto.RagioneSociale().c_str(), NODE_ELEMENT, conto) == S_OK;
    for (const RigaEstratto& r : c.righe) {
      const tag_MovCon& m = r.movimento;
      XmlNode row = nullptr;
      ok = ok && doc.AddElement(&row, "Row", nullptr, NODE_ELEMENT, conto) == S_OK;
      // Captures row and ok by reference, so it adds under the current row and a failure in one
      // field carries over to all that follow.
      auto figlio = [&](const char* nome, const std::string& t) {
        ok = ok && doc.AddElement(nullptr, nome, t.c_str(), NODE_ELEMENT, row) == S_OK;
      };
      figlio("DatR", gUtil.Format10D(m.DataRegistrazione()));
      figlio("DatD", gUtil.Format10D(m.DataDocumento()));
      figlio("NRif", win::Format("%d", m.Riferimento()));
      // A row without a causal gets a single blank instead of an empty text. The precisions 12 and
      // 32 limit the lengths of code and description without padding them.
      figlio("CauC",
             IsNullField(r.causale.CodicePtr(), r.causale.kCodiceWidth)
                 ? std::string(" ")
                 : win::Format("%-.*s %-.*s", 12, r.causale.Codice().c_str(), 32, r.causale.Descrizione().c_str()));
      figlio("DDoc", m.Documento());
      figlio("DDes", m.Descrizione());
      if (m.Contropartita() != 0) {
        figlio("NAna", win::Format("%ld", static_cast<long>(r.contropartita.Numero())));
        figlio("CAna", r.contropartita.Codice());
        figlio("DAna", r.contropartita.RagioneSociale());
      }
      // One amount element at most is written for a row, according to its sign; the balance below
      // is always present.
      if (m.DareAvere() == 'D') figlio("ImpD", compatto(m.ImportoDare()));
      if (m.DareAvere() == 'A') figlio("ImpA", compatto(m.ImportoAvere()));
      figlio("ImpS", FormatNumberStr(r.saldo, 15, 2, 0));
    }
    XmlNode totali = nullptr;
    ok = ok && doc.AddElement(&totali, "Totali", nullptr, NODE_ELEMENT, conto) == S_OK;
    for (auto [nome, v] : {std::pair{"TotD", c.totali.dare}, {"TotA", c.totali.avere}, {"TotS", c.totali.saldo}})
      ok = ok && doc.AddElement(nullptr, nome, compatto(v).c_str(), NODE_ELEMENT, totali) == S_OK;
  }
  // The conditional applies to the whole && expression: 1 needs both a complete document and a
  // successful save.
  return ok && SaveReportDocument(doc, path) == S_OK ? 1 : 0;
}

bool ScansioneStampaMovimenti(const SelezioneStampaMovimenti& sel, std::atomic<int>& running,
                              std::vector<MovimentoStampa>* movimenti, const std::function<void()>& dopoMovimento) {
  CCommonContabilita cc;
  CScorriMovimenti scorri(sel.daNumero, sel.aNumero, "ElaboraStampaMovimenti");
  std::vector<tag_MCO> righe;
  while (running.load() && scorri.Avanti(righe)) {
    if (dopoMovimento) dopoMovimento();
    // The first row speaks for the whole movement: its date and its causal decide whether all the
    // rows are printed or none. Avanti must therefore deliver at least one row when it returns
    // true.
    const tag_MCO& prima = righe.front();
    if (prima.DataRegistrazione() < sel.daData || prima.DataRegistrazione() > sel.aData) continue;
    // A causal that cannot be read leaves the movement among the others.
    tag_CCO causale;
    causale.SetText(0, 12, prima.Causale());
    if (IsNullField(causale.CodicePtr(), causale.kCodiceWidth) || !gCommonRecord.CheckRecordCausaleContabile(&causale))
      causale.Clear();
    const int tipo = cc.GetTipoMovimento(&causale);
    // A kind outside these four is left out even when all the choices are on.
    const bool scelto = (tipo == MCO_FATTURA_EMESSA && sel.emesse) || (tipo == MCO_FATTURA_RICEVUTA && sel.ricevute) ||
                        (tipo == MCO_CORRISPETTIVI && sel.corrispettivi) || (tipo == 0 && sel.altri);
    if (!scelto) continue;
    MovimentoStampa m;
    m.numero = prima.Numero();
    for (const tag_MCO& r : righe) {
      RigaStampa x;
      x.riga = r.MovCon();
      if (!IsNullField(r.CausalePtr(), r.kCausaleWidth)) {
        x.causale.SetText(0, 12, r.Causale());
        if (!gCommonRecord.CheckRecordCausaleContabile(&x.causale)) x.causale.Clear();
      }
      // Account 0 is not looked up; the record is cleared then just as after a failed lookup, and
      // the XML writer leaves out the account fields when it finds number 0.
      if (r.Conto() == 0 || !gCommonRecord.CheckRecordAnagrafica(&x.conto, 0, r.Conto())) x.conto.Clear();
      m.righe.push_back(x);
    }
    movimenti->push_back(std::move(m));
  }
  // Errore tells a failed read from the natural end, since Avanti ends the loop in both cases.
  return !scorri.Errore() && running.load() != 0;
}

int ScriviStampaMovimentiXml(const std::vector<MovimentoStampa>& movimenti, double daData, double aData, bool parziale,
                             const std::string& path) {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "StampaMovCon") != S_OK) return 0;
  if (parziale) MarkReportPartial(doc);
  auto compatto = [](double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); };
  bool ok =
      doc.AddElement(
          nullptr, "Periodo",
          win::Format("Dal %s al %s", gUtil.Format10D(daData).c_str(), gUtil.Format10D(aData).c_str()).c_str()) == S_OK;
  for (const MovimentoStampa& mov : movimenti) {
    XmlNode nodo = nullptr;
    ok = ok && doc.AddElement(&nodo, "Movimento") == S_OK;
    ok = ok && doc.AddElement(nullptr, "NumMov", win::Format("%ld", static_cast<long>(mov.numero)).c_str(),
                              NODE_ELEMENT, nodo) == S_OK;
    for (const RigaStampa& x : mov.righe) {
      const tag_MovCon& r = x.riga;
      XmlNode row = nullptr;
      ok = ok && doc.AddElement(&row, "Row", nullptr, NODE_ELEMENT, nodo) == S_OK;
      auto figlio = [&](const char* nome, const std::string& t) {
        ok = ok && doc.AddElement(nullptr, nome, t.c_str(), NODE_ELEMENT, row) == S_OK;
      };
      figlio("NRow", win::Format("%ld", static_cast<long>(r.Riga())));
      figlio("DatR", gUtil.Format10D(r.DataRegistrazione()));
      figlio("DatD", gUtil.Format10D(r.DataDocumento()));
      figlio("CauC",
             IsNullField(x.causale.CodicePtr(), x.causale.kCodiceWidth)
                 ? std::string(" ")
                 : win::Format("%-.*s %-.*s", 12, x.causale.Codice().c_str(), 32, x.causale.Descrizione().c_str()));
      if (r.DareAvere() == 'D') figlio("ImpD", compatto(r.ImportoDare()));
      if (r.DareAvere() == 'A') figlio("ImpA", compatto(r.ImportoAvere()));
      // Here this is the row's own Dare less Avere, not a running balance: an Avere of 30 with no
      // Dare gives -30.
      figlio("ImpS", compatto(gMath.AdjustDouble(r.ImportoDare() - r.ImportoAvere())));
      figlio("DDoc", r.Documento());
      figlio("DDes", r.Descrizione());
      if (x.conto.Numero() != 0) {
        figlio("NAna", win::Format("%ld", static_cast<long>(x.conto.Numero())));
        figlio("CAna", x.conto.Codice());
        figlio("DAna", x.conto.RagioneSociale());
      }
    }
  }
  return ok && SaveReportDocument(doc, path) == S_OK ? 1 : 0;
}

bool ScansioneControlloFatture(const SelezioneControllo& sel, std::atomic<int>& running,
                               std::vector<RigaControllo>* righe, const std::function<void()>& dopoMovimento) {
  CScorriMovimenti scorri(sel.daNumero, sel.aNumero, "ElaboraStampaMovimenti");
  std::vector<tag_MCO> mov;
  int32_t fatture = 0;
  while (running.load() && scorri.Avanti(mov)) {
    if (dopoMovimento) dopoMovimento();
    const tag_MCO& prima = mov.front();
    // The date is brought to its day before the comparison, so a time in the record cannot push it
    // past aData.
    const double data = gUtil.MakeDate(prima.DataRegistrazione());
    if (data < sel.daData || data > sel.aData) continue;
    const int16_t t0 = prima.TipoMovimento();
    // The first row alone admits the movement, and a VAT row in that place counts as its invoice
    // kind: 1 for issued, 2 for received.
    int kind = (t0 == MCO_FATTURA_EMESSA || t0 == MCO_IVA_VENDITE)      ? 1
               : (t0 == MCO_FATTURA_RICEVUTA || t0 == MCO_IVA_ACQUISTI) ? 2
                                                                        : 0;
    if (kind == 0 || (kind == 1 && !sel.emesse) || (kind == 2 && !sel.ricevute)) continue;
    // Counted after the filters, so the ordinals run on without gaps for the movements left out.
    ++fatture;
    for (const tag_MCO& r : mov) {
      const int16_t t = r.TipoMovimento();
      // An invoice row takes over the kind for itself and the rows after it, so row order matters.
      // The comparisons below rely on the two invoice constants being 1 and 2.
      if (t == MCO_FATTURA_EMESSA || t == MCO_FATTURA_RICEVUTA) kind = t;
      const char da = r.DareAvere();
      // The sign separates the main row from its counterpart: on an issued invoice 'D' is the main
      // row and 'A' revenue, on a received one the reverse with cost. An ordinary row counts as
      // revenue or cost if it has an account but no contra account; kind + 100 then gives 101 or
      // 102, the values of CTR_RICAVO and CTR_COSTO.
      int32_t tipo = 0;
      if (t == MCO_FATTURA_EMESSA && da == 'D')
        tipo = CTR_EMESSA;
      else if (t == MCO_FATTURA_EMESSA && kind == 1 && da == 'A' && r.Conto() != 0)
        tipo = CTR_RICAVO;
      else if (t == MCO_FATTURA_RICEVUTA && da == 'A')
        tipo = CTR_RICEVUTA;
      else if (t == MCO_FATTURA_RICEVUTA && kind == 2 && da == 'D' && r.Conto() != 0)
        tipo = CTR_COSTO;
      else if (t == MCO_IVA_VENDITE && da == 'D')
        tipo = CTR_IVA_EMESSA;
      else if (t == MCO_IVA_ACQUISTI && da == 'A')
        tipo = CTR_IVA_RICEVUTA;
      else if (t == MCO_ORDINARIO && ((kind == 2 && da == 'D') || (kind == 1 && da == 'A')) && r.Conto() != 0 &&
               r.Contropartita() == 0)
        tipo = kind + 100;
      // Rows that fit none of the cases are not listed, though their movement has already taken
      // its ordinal.
      if (tipo == 0) continue;
      RigaControllo x;
      x.fattura = fatture;
      x.tipo = tipo;
      x.riga = r.MovCon();
      if (r.Conto() == 0 || !gCommonRecord.CheckRecordAnagrafica(&x.conto, 0, r.Conto())) x.conto.Clear();
      if (!IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth)) {
        x.causale.SetText(0, 12, r.CausaleIVA());
        if (!gCommonRecord.CheckRecordCausaleIVA(&x.causale)) {
          // Clearing removes the code used for the search; the marker text then shows in the
          // description, and the flag sets this case apart from a row that names no VAT causal.
          x.causale.Clear();
          x.causale.SetDescrizione("*** ERRORE ***");
          x.causaleMancante = true;
        }
      }
      righe->push_back(x);
    }
  }
  return !scorri.Errore() && running.load() != 0;
}

// Four lines need 250 + 272 + 30 = 552 and stay at the minimum of 580; five need 620.
int AltezzaBloccoFattura(int righeContropartita) { return std::max(580, 250 + 68 * righeContropartita + 30); }

std::vector<int32_t> ImpaginaFatture(const std::vector<RigaControllo>& righe) {
  // Lines of revenue or cost of each invoice.
  std::vector<int> linee;
  for (const RigaControllo& r : righe) {
    // The index is the ordinal less one, so ordinals must start at 1. An ordinal skipped between
    // two others gets a count of zero and still takes a block of the minimum height.
    if (static_cast<size_t>(r.fattura) > linee.size()) linee.resize(static_cast<size_t>(r.fattura), 0);
    if (r.tipo == CTR_RICAVO || r.tipo == CTR_COSTO) ++linee[static_cast<size_t>(r.fattura) - 1];
  }
  std::vector<int32_t> pagine;
  int usato = 0;
  for (size_t i = 0; i < linee.size(); ++i) {
    const int h = AltezzaBloccoFattura(linee[i]);
    // The test for an empty list opens the first page. Five blocks of 580 fill 2900 exactly and
    // stay together; a sixth opens the next page, giving 1 and 6. A block higher than a page gets
    // one to itself.
    if (pagine.empty() || usato + h > 2900) {
      pagine.push_back(static_cast<int32_t>(i + 1));
      usato = 0;
    }
    usato += h;
  }
  return pagine;
}

std::string TestoRiferimento(const tag_MovCon& m) {
  // The sales register comes first, and the purchases one is used when that is zero. Reference 12
  // with register reference 12 gives "12", with 7 it gives "12 (7)".
  const int16_t reg = m.RiferimentoVendite() != 0 ? m.RiferimentoVendite() : m.RiferimentoAcquisti();
  if (reg != 0) return reg == m.Riferimento() ? win::Format("%d", reg) : win::Format("%d (%d)", m.Riferimento(), reg);
  return FormatNumberStrShort(m.Riferimento(), 6, 0, FN_COMPATTO);
}

}  // namespace orv::accounting
