// The VAT-causal change in articles and the group deletion of stock
// movements.
#include "UtilitaMagazzino.h"

#include <algorithm>
#include <cstring>

#include "CommonMagazzino.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "MagKey.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

// A code as its 12 stored bytes, zero-padded.
std::string Codice12(const std::string& codice) {
  std::string c(12, '\0');
  CopyStrToField(c.data(), codice, 12);
  return c;
}

// All 12 bytes count, padding included, so "A1" does not match "A10".
bool StessoCodice(const RecArt_T& a, const std::string& codice12) {
  return std::memcmp(a.CausaleIVAPtr(), codice12.data(), 12) == 0;
}

}  // namespace

int ContaArticoliCausaleIVA(const std::string& codice) {
  const std::string c = Codice12(codice);
  MagKey key;
  key.I32(0);
  RecArt_T a;
  int n = 0, st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, "ContaArticoliCausaleIVA()")) == 0)
    if (StessoCodice(a, c)) ++n;
  return st == B_END_OF_FILE ? n : -1;
}

int CambiaCausaleIVAArticoli(const std::string& attuale, const std::string& nuova, std::atomic<int>& running) {
  const std::string da = Codice12(attuale), a12 = Codice12(nuova);
  if (!gBtFile.InitTran()) return -1;
  MagKey key;
  key.I32(0);
  RecArt_T a;
  int n = 0, st;
  while ((st = gBtFile.GetGreaterRec(FileOf(PB_MAG), &a, key.b, 0, "CambiaCodiceIVANegliArticoli()")) == 0) {
    if (StessoCodice(a, da)) {
      std::memcpy(a.CausaleIVAPtr(), a12.data(), 12);
      if ((st = gBtFile.UpdateRec(FileOf(PB_MAG), &a, "CambiaCodiceIVANegliArticoli()")) != 0) break;
      ++n;
    }
    PumpMessages();
    if (!running.load()) break;
  }
  // Only a scan that reached the end commits. A failed update leaves its own status in st and an
  // interruption leaves 0, so both roll back the articles already changed, even when the stop came
  // on the last one.
  const bool ok = st == B_END_OF_FILE && running.load();
  if (gBtFile.CloseTran(ok ? 0 : 1) != 0 || !ok) return -1;
  return n;
}

namespace {

std::string Documento(const tag_MMA& m) {
  if (m.NumeroFattura() != 0) return FormatStr("fattura n. %d", m.NumeroFattura());
  if (m.NumeroBolla() != 0) return FormatStr("bolla n. %d", m.NumeroBolla());
  if (m.NumeroOrdine() != 0) return FormatStr("ordine n. %d", m.NumeroOrdine());
  return {};
}

}  // namespace

bool LeggiGruppoMMA(const SelGruppoMMA& sel, std::vector<MovimentoGruppo>& movimenti, std::atomic<int>& running) {
  movimenti.clear();
  const std::string causale = Codice12(sel.causale);
  const bool perCausale = causale.find_first_not_of('\0') != std::string::npos;
  MagKey key;
  // Row -32768 is the lowest 16-bit value, so the first read lands on the first row of daNumero,
  // whatever its row number.
  key.I32(sel.daNumero).I16(-32768);
  tag_MMA m;
  int st = gBtFile.GetGreaterEqualRec(FileOf(PB_MMA), &m, key.b, 0, "CancellaGruppoMovMag()");
  MovimentoGruppo corrente;
  bool qualifica = false;
  // Closes the movement being gathered: it is kept only if one of its rows qualified, then the
  // state is reset for the next.
  auto chiudi = [&] {
    if (qualifica) movimenti.push_back(corrente);
    corrente = {};
    qualifica = false;
  };
  for (; st == 0; st = gBtFile.GetGreaterRec(FileOf(PB_MMA), &m, key.b, 0, "CancellaGruppoMovMag()")) {
    if (m.Numero() > sel.aNumero) {
      st = B_END_OF_FILE;
      break;
    }
    // A zero row count means nothing is gathered yet; the number alone would not do for a first
    // movement numbered 0, which equals the default.
    if (m.Numero() != corrente.numero || corrente.righe == 0) {
      chiudi();
      corrente.numero = m.Numero();
    }
    ++corrente.righe;
    if (std::find(corrente.articoli.begin(), corrente.articoli.end(), m.Articolo()) == corrente.articoli.end())
      corrente.articoli.push_back(m.Articolo());
    if (corrente.documento.empty()) corrente.documento = Documento(m);
    const double d = m.DataRegistrazione();
    // Date and causal must match on the same row, but one such row brings in the whole movement,
    // since rows and articles are gathered before this test.
    if (d >= sel.daData && d <= sel.aData && (!perCausale || std::memcmp(m.CausalePtr(), causale.data(), 12) == 0))
      qualifica = true;
    if (!running.load()) return false;
  }
  // No later row closes the last movement, so it is closed here.
  chiudi();
  return st == B_END_OF_FILE;
}

bool CancellaGruppoMMA(const std::vector<MovimentoGruppo>& movimenti, int& cancellati, std::atomic<int>& running) {
  cancellati = 0;
  CCommonMagazzino mag;
  for (const MovimentoGruppo& g : movimenti) {
    // Movements tied to a document are passed over and do not enter cancellati.
    if (!g.documento.empty()) continue;
    if (!running.load()) return false;
    // Each movement has its own transaction, so a stop or failure here leaves the earlier
    // deletions in place and cancellati still counts them.
    if (!gBtFile.InitTran()) return false;
    tag_MMA m;
    m.SetNumero(g.numero);
    const int ok = mag.DelMMA(&m, 1);
    if (gBtFile.CloseTran(ok ? 0 : 1) != 0) return false;
    ++cancellati;
    PumpMessages();
  }
  return true;
}
