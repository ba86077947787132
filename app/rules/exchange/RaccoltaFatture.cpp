// The collection of the invoices for the e-invoice files.
#include "RaccoltaFatture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DaPagare.h"
#include "Format.h"
#include "LetturaFattura.h"
#include "PlainText.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "ZEFUtil.h"

namespace {

// A text line: a zeroed line holding only the description.
RigaRaccolta RigaTesto(std::string_view testo) {
  RigaRaccolta r;
  r.testo = true;
  r.riga.SetDescrizione(win::TrimmedText(testo));
  return r;
}

// Rows of a standard text that applies to the line's document kind.
void AddTesto(const tag_DFV& riga, const char* codiceConChiocciola, DatiFatturaXML* dati) {
  char codice[17] = {};
  std::memcpy(codice, codiceConChiocciola + 1, 15);
  for (char& c : codice) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  tag_TXT t;
  t.SetCodice(std::string_view(codice, std::strlen(codice)));
  orv::RecordKey k;
  k.Add(t.bytes, 16);
  if (gBtFile.GetEqualRec(FileOf(PB_TXT), t.bytes, k.b, 0, nullptr, BtSilenzio::Tace) != 0) return;
  const int32_t flags = riga.FlagsBolla();
  const bool applica =
      ((t.Documenti() & 0x10) && (flags & 0x10)) || ((t.Documenti() & 0x08) && (flags & (0x01 | 0x10 | 0x20)) == 0);
  if (!applica) return;
  for (int i = 0; i < 13; ++i) {
    const std::string r = t.Riga(i);
    if (!IsBlankField(r.c_str(), static_cast<int>(r.size()))) dati->righe.push_back(RigaTesto(r));
  }
}

// The lines of the invoice read, standard texts and additional descriptions
// expanded.
void AggiungiRighe(const std::vector<tag_DFV>& righe, bool noDesAgg, DatiFatturaXML* dati) {
  for (const tag_DFV& r : righe) {
    if (r.DescrizionePtr()[0] == '@' && r.Articolo() == 0) {
      AddTesto(r, r.DescrizionePtr(), dati);
    } else {
      RigaRaccolta rr;
      rr.riga = r;
      if (!IsBlankField(r.CausaleIVAPtr(), r.kCausaleIVAWidth)) {
        rr.causale.SetCodice(r.CausaleIVA());
        orv::RecordKey kc;
        kc.Add(rr.causale.bytes, 12);
        rr.haCausale = gBtFile.GetEqualRec(FileOf(PB_CIV), rr.causale.bytes, kc.b, 0, nullptr, BtSilenzio::Tace) == 0;
        if (!rr.haCausale) rr.causale.Clear();
      }
      dati->righe.push_back(rr);
    }
    if (!noDesAgg && !IsBlankField(r.DesAggPtr(), r.kDesAggWidth)) {
      if (r.DesAggPtr()[0] == '@') {
        AddTesto(r, r.DesAggPtr(), dati);
      } else {
        for (const std::string& p : SpezzaTesto(r.DesAgg(), kLarghezzaTestoRiga)) dati->righe.push_back(RigaTesto(p));
      }
    }
  }
}

// The due dates of the invoice, every one of them, with what each asks
// the customer (split-payment VAT left out, whatever VAT share it holds).
void AggiungiScadenze(const std::vector<tag_SCL>& scadenze, DatiFatturaXML* dati) {
  for (const tag_SCL& s : scadenze) {
    ScadenzaRaccolta sc;
    sc.data = s.DataScadenza();
    sc.tipo = s.TipoPagamento();
    sc.importo = orv::scadenze::DaPagareScadenza(s, dati->fattura, dati->cliente.Flags());
    dati->scadenze.push_back(sc);
  }
}

// Reads the lines and the due dates of the invoice; on a read error the
// error is set (and the engine has said it).
void LeggiDettagli(bool noDesAgg, DatiFatturaXML* dati) {
  const FatturaLetta letta = LeggiFattura(dati->fattura, {.silent = BtSilenzio::Segnala});
  AggiungiRighe(letta.righe, noDesAgg, dati);
  if (letta.statoRighe != 0) {
    dati->errore = win::Format("errore %d nella lettura delle righe", letta.statoRighe);
    return;
  }
  AggiungiScadenze(letta.scadenze, dati);
  if (letta.statoScadenze != 0)
    dati->errore = win::Format("errore %d nella lettura delle scadenze", letta.statoScadenze);
}

bool Selezionata(const tag_FDV& f, const FiltroFatture& flt) {
  if (flt.daData != 0 && f.Data() < flt.daData) return false;
  if (flt.aData != 0 && f.Data() > flt.aData) return false;
  if (flt.daNumero != 0 && f.Numero() < flt.daNumero) return false;
  if (flt.aNumero != 0 && f.Numero() > flt.aNumero) return false;
  if (flt.cliente != 0 && f.Cliente() != flt.cliente) return false;
  return true;
}

// Reads a record by key 0 into rec; a missing one leaves it cleared.
template <typename R>
void LeggiPerChiave(int pb, R* rec, const orv::RecordKey& key) {
  orv::RecordKey k = key;
  if (gBtFile.GetEqualRec(FileOf(pb), rec->bytes, k.b, 0, nullptr, BtSilenzio::Tace) != 0) rec->Clear();
}

// The invoice f with everything its e-invoice reads: customer, notes,
// branch, payment type, bank, payment sub-account, lines and due dates.
void RaccogliFattura(const tag_FDV& f, bool noDesAgg, DatiFatturaXML* d) {
  d->fattura = f;
  d->noDesAgg = noDesAgg;
  orv::RecordKey kc;
  LeggiPerChiave(PB_PDC, &d->cliente, kc.I32(f.Cliente()));
  // Read only: a customer without notes gets no record made for it.
  d->note.SetNumeroAnagrafica(f.Cliente());
  orv::RecordKey kn;
  LeggiPerChiave(PB_NPC, &d->note, kn.I32(f.Cliente()));
  if (f.Filiale() != 0) {
    orv::RecordKey kf;
    LeggiPerChiave(PB_FIL, &d->filiale, kf.I32(f.Cliente()).I32(f.Filiale()));
  }
  if (!IsBlankField(f.PagamentoPtr(), f.kPagamentoWidth)) {
    d->tipoPagamento.SetCodice(f.Pagamento());
    orv::RecordKey kp;
    kp.Add(d->tipoPagamento.bytes, 16);
    LeggiPerChiave(PB_PGM, &d->tipoPagamento, kp);
    d->haTipoPagamento = !IsNullField(d->tipoPagamento.bytes, 16);
  }
  if (f.Banca() != 0) {
    orv::RecordKey kb;
    LeggiPerChiave(PB_BAN, &d->banca, kb.I32(f.Banca()));
  }
  if (f.BancaEffetti() != 0) {
    orv::RecordKey ka;
    LeggiPerChiave(PB_PDC, &d->contoPagamento, ka.I32(f.BancaEffetti()));
  }
  LeggiDettagli(noDesAgg, d);
}

}  // namespace

EsitoRaccolta RaccogliFatture(const FiltroFatture& filtro, bool noDesAgg, const std::function<bool()>& avanti) {
  EsitoRaccolta esito;
  orv::RecordKey k;
  k.F64(filtro.daData).I32(0);
  tag_FDV f;
  int st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &f, k.b, 0, "GetFDV Prn FDV");
  while (st == 0) {
    if (Selezionata(f, filtro)) {
      DatiFatturaXML d;
      RaccogliFattura(f, noDesAgg, &d);
      esito.fatture.push_back(std::move(d));
    }
    if (avanti && !avanti()) {
      esito.interrotto = true;
      return esito;
    }
    st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &f, k.b, 0, "GetFDV Prn FDV");
  }
  if (st != B_END_OF_FILE) esito.errore = win::Format("errore %d nella lettura delle fatture", st);
  esito.completo = st == B_END_OF_FILE;
  return esito;
}

int RileggiFattura(const DatiFatturaXML& raccolta, DatiFatturaXML* ora) {
  // The due dates' turn first (a due-date import or a bank-receipt list
  // saving them waits, or is waited for), then the invoice's own lock,
  // which every change of its lines takes.
  if (const int turno = gBtFile.TurnoFile(FileOf(PB_SCL), "Scadenze Clienti"); turno != 0) {
    ora->errore = win::Format("errore %d nella lettura delle scadenze", turno);
    return -1;
  }
  tag_FDV f;
  orv::RecordKey k;
  k.F64(raccolta.fattura.Data()).I32(raccolta.fattura.Numero());
  const int st =
      gBtFile.GetEqualLockRec(FileOf(PB_FDV), &f, nullptr, k.b, 0, "Fattura (XML)", BtSilenzio::TaceMancante);
  if (st == B_KEY_VALUE_NOT_FOUND) return 0;
  if (st != 0) {
    ora->errore = win::Format("errore %d nella lettura della fattura", st);
    return -1;
  }
  // The names, payment type and banks the lock does not guard are read
  // again only when the header names others.
  const tag_FDV& prima = raccolta.fattura;
  if (f.Cliente() != prima.Cliente() || f.Filiale() != prima.Filiale() || f.Banca() != prima.Banca() ||
      f.BancaEffetti() != prima.BancaEffetti() ||
      std::memcmp(f.PagamentoPtr(), prima.PagamentoPtr(), f.kPagamentoWidth) != 0) {
    RaccogliFattura(f, raccolta.noDesAgg, ora);
    return 1;
  }
  *ora = raccolta;
  ora->fattura = f;
  ora->righe.clear();
  ora->scadenze.clear();
  ora->errore.clear();
  LeggiDettagli(raccolta.noDesAgg, ora);
  return 1;
}
