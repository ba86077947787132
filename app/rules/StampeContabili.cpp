// The scans of the general journal and of the account statement.
#include "StampeContabili.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "Format.h"
#include "LetturaMovimenti.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace contabilita {

namespace {

// Turns movement rows into the lines of the journal and of the account statement, then orders,
// numbers, balances and paginates them. ScansioneGiornale walks the movements by date and hands
// each pair of rows to the caller as one line, names and causal already looked up; OrdinaGiornale
// needs all the lines together before it can number them. ScansioneEstratto walks a single account
// in key order, and CalcolaSaldi relies on that order for its running balance. Clearing running
// makes either scan return false.
std::string Testo(const char* p, size_t n) { return std::string(p, strnlen(p, n)); }

// Silent reads (the journal may run off the UI thread): a record that is
// missing or unreadable leaves its text empty.
std::string NomeConto(int32_t numero) {
  if (numero <= 0) return {};
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, &numero, 4);
  tag_RecAna a;
  if (gBtFile.GetEqualRec(&gPB[PB_PDC], &a, k, 0, nullptr, 1) != 0) return {};
  return Testo(a.RagioneSocialePtr(), 40);
}

std::string DescrizioneCausale(const char* codice) {
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, codice, 12);
  tag_CCO c;
  if (gBtFile.GetEqualRec(&gPB[PB_CCO], &c, k, 0, nullptr, 1) != 0) return {};
  return Testo(c.DescrizionePtr(), 32);
}

// One line from the first row of a pair and the account of the second
// (0 for a row left alone).
RigaGiornale Linea(const tag_MCO& primo, int32_t contoSecondo) {
  RigaGiornale l;
  l.movimento = primo.MovCon();
  tag_MovCon& m = l.movimento;
  // OrdinaGiornale sorts on this value, so within a day the rows without a reference fall after
  // references below 9999.
  if (m.Riferimento() == 0) m.SetRiferimento(9999);
  m.SetDataRegistrazione(gUtil.MakeDate(m.DataRegistrazione()));
  if (!IsNullField(m.CausalePtr(), 12)) l.causale = DescrizioneCausale(m.CausalePtr());
  // A VAT row keeps one side only: sales VAT its Avere amount, purchase VAT its Dare amount. This
  // comes before l.dare and l.avere are taken, so the line and its movement agree.
  if (m.TipoMovimento() == MCO_IVA_VENDITE) m.SetImportoDare(0);
  if (m.TipoMovimento() == MCO_IVA_ACQUISTI) m.SetImportoAvere(0);
  l.dare = m.ImportoDare();
  l.avere = m.ImportoAvere();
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
                       const std::function<void(const RigaGiornale&)>& riga, ErroreLettura* errore) {
  // Dates count in seconds, so adding 86399 carries the range to the last second of aData's day.
  CScorriMovimentiPerData scorri(daData, aData + 86400 - 1);
  std::vector<tag_MCO> righe;
  while (running.load() && scorri.Avanti(righe)) {
    // Pairs within the movement; an odd last row stands alone.
    for (size_t i = 0; i < righe.size(); i += 2)
      riga(Linea(righe[i], i + 1 < righe.size() ? righe[i + 1].Conto() : 0));
  }
  // The loop also ends on a failed read, and Stato tells that from the end of the range. A stop
  // through running alone leaves errore untouched.
  if (scorri.Stato() != 0) {
    if (errore) *errore = {scorri.Stato(), "MCO - GioCo (1)"};
    return false;
  }
  return running.load() != 0;
}

void OrdinaGiornale(std::vector<RigaGiornale>& righe, int32_t ultimaRiga) {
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
  const size_t perPagina = static_cast<size_t>(RighePerPaginaGiornale(dueRighe));
  // Rounds up: 71 rows take (71 + 69) / 70 = 2 pages at one line each and (71 + 34) / 35 = 3 at
  // two lines; no rows give 0 pages.
  return static_cast<int>((righe + perPagina - 1) / perPagina);
}

bool ScansioneEstratto(const SelezioneEstratto& sel, std::atomic<int>& running, std::vector<RigaEstratto>* righe,
                       const std::function<void()>& dopoRecord) {
  // Key 1: account, registration date, movement number, row.
  unsigned char k[KEY_BUFFER_SIZE] = {};
  std::memcpy(k, &sel.conto, 4);
  std::memcpy(k + 4, &sel.daData, 8);
  const bool filtro = !sel.causale.empty();
  char causale[12] = {};
  std::memcpy(causale, sel.causale.data(), std::min<size_t>(12, sel.causale.size()));
  int status = 0;
  while (status == 0 && running.load()) {
    tag_MCO m;
    status = gBtFile.GetGreaterRec(&gPB[PB_MCO], &m, k, 1, "Mov Con");
    if (dopoRecord) dopoRecord();
    if (status != 0) break;
    // The key keeps the account's rows together in date order, so the first row outside the
    // selection ends the scan. It is reported as end of file to count as a complete run.
    if (m.Conto() != sel.conto || gUtil.MakeDate(m.DataRegistrazione()) > sel.aData) {
      status = B_END_OF_FILE;
      break;
    }
    if (filtro && std::memcmp(m.CausalePtr(), causale, 12) != 0) continue;
    if (!sel.contoIVA && (m.TipoMovimento() == MCO_IVA_VENDITE || m.TipoMovimento() == MCO_IVA_ACQUISTI)) continue;
    RigaEstratto r;
    r.movimento = m.MovCon();
    // A contra account missing from the names file leaves its columns
    // blank; the run goes on.
    if (m.Contropartita() != 0 && !gCommonRecord.CheckRecordAnagrafica(&r.contropartita, 0, m.Contropartita()))
      r.contropartita.Clear();
    if (!IsNullField(m.CausalePtr(), 12)) {
      r.causale.SetText(0, 12, m.Causale());
      if (!gCommonRecord.CheckRecordCausaleContabile(&r.causale)) r.causale.Clear();
    }
    righe->push_back(r);
  }
  return status == B_END_OF_FILE && running.load() != 0;
}

TotaliEstratto CalcolaSaldi(std::vector<RigaEstratto>& righe) {
  TotaliEstratto t;
  for (RigaEstratto& r : righe) {
    // Rows D 100, A 30 and D 50 give balances 100, 70 and 120. A row marked neither 'D' nor 'A'
    // repeats the balance before it.
    if (r.movimento.DareAvere() == 'D') t.dare = gMath.AdjustDouble(t.dare + r.movimento.ImportoDare());
    else if (r.movimento.DareAvere() == 'A') t.avere = gMath.AdjustDouble(t.avere + r.movimento.ImportoAvere());
    t.saldo = gMath.AdjustDouble(t.dare - t.avere);
    r.saldo = t.saldo;
  }
  return t;
}

int PagineEstratto(size_t righe) {
  return static_cast<int>((righe + kRighePerPaginaEstratto - 1) / kRighePerPaginaEstratto);
}

std::string TestoRiferimento(const tag_MovCon& m) {
  // The sales reference wins over the purchase one. Riferimento 15 with register reference 8 gives
  // "15 (8)"; when both are 15 the text is just "15".
  const int16_t reg = m.RiferimentoVendite() != 0 ? m.RiferimentoVendite() : m.RiferimentoAcquisti();
  if (reg != 0)
    return reg == m.Riferimento() ? win::Format("%d", reg) : win::Format("%d (%d)", m.Riferimento(), reg);
  return FormatNumberStrShort(m.Riferimento(), 6, 0, FN_COMPATTO);
}

}  // namespace contabilita
