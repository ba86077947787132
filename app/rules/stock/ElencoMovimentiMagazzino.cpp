// The stock-movement list's scan.
#include "ElencoMovimentiMagazzino.h"

#include <algorithm>
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"

// Walks key 2 by date and article, filling esito row by row and handing each accepted row to
// onRiga as it goes. True only when the scan reached its natural end with running still 1; after a
// stop or a read error it returns false, and esito keeps the rows gathered so far, with causali
// unsorted.
bool ElencaMovimentiMagazzino(const FiltroElencoMovimenti& f, std::atomic<int>& running, EsitoElencoMovimenti& esito,
                              const std::function<void(const RigaElencoMovimenti&)>& onRiga,
                              const std::function<void()>& pump) {
  constexpr double kDataMassima = 999999999999.0;
  constexpr double kGiorno = 86400;
  esito = EsitoElencoMovimenti();
  // A zero upper bound, here and for aMov, means no limit.
  const double aData = f.aData == 0 ? kDataMassima : f.aData;
  const int32_t aMov = f.aMov == 0 ? 2147483647 : f.aMov;
  const bool conCausale = !IsBlankField(f.causale, sizeof f.causale),
             conCapoturno = !IsBlankField(f.capoturno, sizeof f.capoturno);

  orv::RecordKey key = orv::RecordKey().F64(f.daData).I32(f.articolo);
  tag_MMA m, precedente;
  RecArt_T art;
  int32_t artLetto = -1;
  bool finito = false;  // reading ended at the end of the range or file
  int st = gBtFile.GetGreaterRec(FileOf(PB_MMA), m.bytes, key.b, 2, "ElMo (1)");
  while (running.load() == 1) {
    if (st != 0) {
      finito = st == B_END_OF_FILE;
      break;
    }
    // Counts every row read, including those refused or jumped over below.
    ++esito.letti;
    if (m.DataRegistrazione() > aData) {
      finito = true;
      break;
    }
    if (f.articolo != 0 && m.Articolo() != f.articolo) {
      // To the wanted article's rows of this date, or of the next one.
      double data = m.DataRegistrazione();
      // Rows of one date come by ascending article. Wanting 50 and reading 80 on date D, the place
      // for 50 on D is already behind, so seek D + 86400; reading 20, seek 50 still on D.
      if (f.articolo < m.Articolo()) data += kGiorno;
      if (data > aData) {
        finito = true;
        break;
      }
      key = orv::RecordKey().F64(data).I32(f.articolo);
      // Kept for jumped and refused rows too, so ripetuto compares with the last row read, not the
      // last one listed.
      precedente = m;
      st = gBtFile.GetGreaterEqualRec(FileOf(PB_MMA), m.bytes, key.b, 2, "ElMo (2)");
      continue;
    }
    // A zero or blank criterion passes everything. cliente is tested against the linked customer,
    // cf against the movement's own Cliente.
    const bool accettato = !(f.daMov != 0 && m.Numero() < f.daMov) && !(m.Numero() > aMov) &&
                           !(f.cliente != 0 && m.ClienteCollegato() != f.cliente) &&
                           !(f.cf != 0 && m.Cliente() != f.cf) &&
                           !(conCausale && std::memcmp(f.causale, m.CausalePtr(), m.kCausaleWidth) != 0) &&
                           !(conCapoturno && std::memcmp(f.capoturno, m.CapoturnoPtr(), m.kCapoturnoWidth) != 0);
    if (accettato) {
      // Consecutive rows of one article share a single read; if it fails, art carries just the
      // number.
      if (m.Articolo() != artLetto) {
        artLetto = m.Articolo();
        art.Clear();
        art.SetNumero(artLetto);
        if (!gCommonRecord.CheckRecordArticolo(&art, 0)) {
          art.Clear();
          art.SetNumero(artLetto);
        }
      }
      tag_CMA cma;
      std::memcpy(cma.CodicePtr(), m.CausalePtr(), m.kCausaleWidth);
      if (!gCommonRecord.CheckRecordCausaleMagazzino(&cma)) std::memset(cma.DescrizionePtr(), 0, cma.kDescrizioneWidth);
      // The same movement as the one read before, but for its number, row and times.
      tag_MMA copia = precedente;
      // The first six bytes are number and row; with both times copied as well, any difference
      // left is in the movement's content.
      std::memcpy(copia.bytes, m.bytes, 6);
      copia.SetDataCreazione(m.DataCreazione());
      copia.SetDataModifica(m.DataModifica());
      // On the first row read precedente is still unfilled, hence the test on letti.
      const bool ripetuto = std::memcmp(copia.bytes, m.bytes, tag_MMA::kSize) == 0 && esito.letti > 1;
      esito.movimenti.push_back(m);
      esito.totale += m.Quantita();
      auto it = std::find_if(esito.causali.begin(), esito.causali.end(), [&](const tag_TabCMA& c) {
        return std::memcmp(c.Codice, m.CausalePtr(), m.kCausaleWidth) == 0;
      });
      if (it == esito.causali.end()) {
        tag_TabCMA c;
        std::memcpy(c.Codice, m.CausalePtr(), m.kCausaleWidth);
        std::memcpy(c.Descrizione, cma.DescrizionePtr(), cma.kDescrizioneWidth);
        c.Quantita = m.Quantita();
        esito.causali.push_back(c);
      } else {
        it->Quantita += m.Quantita();
      }
      if (onRiga) onRiga(RigaElencoMovimenti{m, cma, art, ripetuto, esito.totale});
    }
    precedente = m;
    if (pump) pump();
    st = gBtFile.GetGreaterRec(FileOf(PB_MMA), m.bytes, key.b, 2, "ElMo (1)");
  }
  // running is read again, so a stop arriving after the last row still makes the list incomplete.
  const bool completa = finito && running.load() == 1;
  if (completa && !esito.movimenti.empty())
    std::sort(esito.causali.begin(), esito.causali.end(), [](const tag_TabCMA& a, const tag_TabCMA& b) {
      return std::memcmp(a.Codice, b.Codice, sizeof a.Codice) < 0;
    });
  return completa;
}
