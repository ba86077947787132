// The stamps of a print on the stored header.
#include "TimbriStampa.h"

#include <cstring>

#include "Btrieve.h"
#include "CampiRecord.h"
#include "CommonRecord.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "RecordKey.h"
#include "RigheDocumento.h"
#include "ZEFBtFile.h"

namespace timbri_stampa {
namespace {

const char* const kTransazione = "La data di stampa non è stata registrata:\nè già aperta una transazione."_cp;

void Date(auto* h, const TimbroStampa& t) {
  if (t.dataStampa != 0) h->SetDataStampa(t.dataStampa);
}

// The transport fields "Memorizza" changed, merged onto the header as
// stored (h, read under its lock and found to be the printed one): the
// record layer's merge, which refuses a field another workstation changed
// meanwhile to another value.
template <typename R>
bool Trasporto(int pb, const char* where, R* h, const TimbroStampa& t) {
  if (!t.trasporto) return true;
  R mio = *h, base = *h;
  base.SetTrasporto(t.trasporto->prima);
  mio.SetTrasporto(t.trasporto->dopo);
  const orv::CampiRecord* campi = orv::CampiDelFile(pb);
  int64_t identita = h->identita;
  if (!campi || !orv::UnisciSalvato(
                    pb, mio.bytes, base.bytes, R::kSize, &identita, where, *campi,
                    [&](unsigned char* salvato) {
                      std::memcpy(salvato, h->bytes, R::kSize);
                      return 0;  // read above, under its lock
                    },
                    [](unsigned char*) { return 1; }))  // written below with the print's own fields
    return false;
  *h = mio;
  return true;
}

// The header the print printed (*stampata: its bytes and identity), read
// again under its lock: when it is still that record, applica sets the
// print's fields on it and it is rewritten, all in one transaction.
template <typename R, typename Applica>
int Timbra(int pb, const char* where, R* stampata, Applica applica, const TimbroStampa* trasporto = nullptr) {
  // A copy that does not say which record was printed could stamp another.
  if (stampata->identita == 0) {
    GuastoIdentita(where);
    return 0;
  }
  CTransazione tran;
  if (!tran.Inizia(kTransazione)) return 0;
  // Gone from its key, or another document entered under it since.
  R h;
  if (!TestataDellaCopia(pb, *stampata, &h, true, where)) return 0;
  if constexpr (requires { h.Trasporto(); })
    if (trasporto && !Trasporto(pb, where, &h, *trasporto)) return 0;
  applica(&h);
  if (gBtFile.UpdateRec(FileOf(pb), &h, where, BtSilenzio::Segnala) != 0 || !tran.Conferma()) return 0;
  *stampata = h;
  return 1;
}

// The header of the card's copy as stored now (see TestataDaStampare).
template <typename R>
int Rileggi(int pb, const char* where, R* copia) {
  R h;
  if (!TestataDellaCopia(pb, *copia, &h, false, where, kMsgStampaRecordCancellato)) return 0;
  *copia = h;
  return 1;
}

}  // namespace
}  // namespace timbri_stampa

using timbri_stampa::Timbra;

const char* const kMsgStampaRecordCancellato =
    "I dati sono stati cancellati o spostati da un'altra postazione dopo la loro lettura.\n"
    "La stampa non \xE8 stata eseguita: uscire e rientrare per vedere i dati attuali.";

int TestataDaStampare(tag_BDV* t) { return timbri_stampa::Rileggi(PB_BDV, "Bolla di Vendita", t); }
int TestataDaStampare(tag_FDV* t) { return timbri_stampa::Rileggi(PB_FDV, "Fattura di Vendita", t); }
int TestataDaStampare(tag_OCL* t) {
  // As the record layer's read gives it.
  if (!timbri_stampa::Rileggi(PB_OCL, "Ordine Cliente", t)) return 0;
  gCommonRecord.AdjustRecordOrdineCliente(t);
  return 1;
}
int TestataDaStampare(tag_OFO* t) { return timbri_stampa::Rileggi(PB_OFO, "Ordine Fornitore", t); }

int TimbraStampa(tag_BDV* testata, const TimbroStampa& t) {
  return Timbra(
      PB_BDV, "Bolla di Vendita (stampa)", testata,
      [&](tag_BDV* h) {
        timbri_stampa::Date(h, t);
        if (t.dataEmail != 0) h->SetDataEmail(t.dataEmail);
      },
      &t);
}

int TimbraStampa(tag_FDV* testata, const TimbroStampa& t) {
  return Timbra(
      PB_FDV, "Fattura di Vendita (stampa)", testata,
      [&](tag_FDV* h) {
        timbri_stampa::Date(h, t);
        if (t.dataEmail != 0) h->SetDataEmail(t.dataEmail);
        h->SetFlags(h->Flags() | t.flagsAggiunti);
      },
      &t);
}

int TimbraStampa(tag_OCL* testata, const TimbroStampa& t) {
  return Timbra(PB_OCL, "Ordine Cliente (stampa)", testata, [&](tag_OCL* h) { timbri_stampa::Date(h, t); });
}

int TimbraStampa(tag_OFO* testata, const TimbroStampa& t) {
  return Timbra(PB_OFO, "Ordine Fornitore (stampa)", testata, [&](tag_OFO* h) { timbri_stampa::Date(h, t); });
}

namespace timbri_stampa {
namespace {

template <typename R>
int Memorizzata(int pb, const char* where, bool blocca, double data, int32_t numero, R* h) {
  orv::RecordKey k;
  k.F64(data).I32(numero);
  const int st = blocca
                     ? gBtFile.GetEqualLockRec(FileOf(pb), h->bytes, nullptr, k.b, 0, where, BtSilenzio::TaceMancante)
                     : gBtFile.GetEqualRec(FileOf(pb), h->bytes, k.b, 0, where, BtSilenzio::TaceMancante);
  // The header the window read, deleted or renumbered meanwhile.
  if (st == B_KEY_VALUE_NOT_FOUND) orv::RecordCancellato(where);
  return st == 0;
}

}  // namespace
}  // namespace timbri_stampa

int DateStampaMemorizzate(tag_BDV* testata, double data, int32_t numero) {
  tag_BDV h;
  if (!timbri_stampa::Memorizzata(PB_BDV, "Bolla di Vendita", true, data, numero, &h)) return 0;
  testata->SetDataStampa(h.DataStampa());
  testata->SetDataEmail(h.DataEmail());
  return 1;
}

int DateStampaMemorizzate(tag_FDV* testata, double data, int32_t numero) {
  tag_FDV h;
  if (!timbri_stampa::Memorizzata(PB_FDV, "Fattura di Vendita", false, data, numero, &h)) return 0;
  testata->SetDataStampa(h.DataStampa());
  testata->SetDataEmail(h.DataEmail());
  return 1;
}

int DateStampaMemorizzate(tag_OCL* testata, double data, int32_t numero) {
  tag_OCL h;
  if (!timbri_stampa::Memorizzata(PB_OCL, "Ordine Cliente", false, data, numero, &h)) return 0;
  testata->SetDataStampa(h.DataStampa());
  return 1;
}

int DateStampaMemorizzate(tag_OFO* testata, double data, int32_t numero) {
  tag_OFO h;
  if (!timbri_stampa::Memorizzata(PB_OFO, "Ordine Fornitore", false, data, numero, &h)) return 0;
  testata->SetDataStampa(h.DataStampa());
  return 1;
}

std::optional<TrasportoDaMemorizzare> TrasportoMemorizzato(const tag_DatiTrasporto& prima,
                                                           const tag_DatiTrasporto& dopo) {
  if (std::memcmp(prima.bytes, dopo.bytes, tag_DatiTrasporto::kSize) == 0) return std::nullopt;
  return TrasportoDaMemorizzare{prima, dopo};
}
