// Accounting movements: types, VAT-causal check, movement numbers and VAT
// register references, the posting of rows to the ledger totals, and the
// writing and deletion of whole movements inside one transaction.
#include "CommonContabilita.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Btrieve.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "RigheContabilizzate.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "ElementoIva.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "PlainText.h"
#include "ZEFBtFile.h"
#include "RecordKey.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

using namespace win;

namespace common_contabilita {
namespace {

constexpr int kKeyRiferimentiVendite = 3;
constexpr int kKeyRiferimentiAcquisti = 4;
constexpr int kMaxTentativiMOC = 200;   // further attempts to read the last key
constexpr int kMaxRinumerazioni = 100;  // new numbers taken by other workstations meanwhile

tag_BTRVFilePrm* MCO() { return &gPB[PB_MCO]; }

// Intra-community, scrapping, intra-community services or reverse charge:
// the received invoice is also entered in the issued-invoices register.
bool HasIntegrazione(const tag_MovCon& r) {
  return r.Intracomunitari() || r.Rottamazione() || r.PrestazioniIntra() || r.ReverseCharge();
}

double Add(double total, double amount, int somma) {
  return gMath.AdjustDouble(somma ? total + amount : total - amount);
}

}  // namespace
}  // namespace common_contabilita

// ---- Types and causals ----

int CCommonContabilita::GetTipoMovimento(const tag_CCO* causale) {
  int tipo = 0;
  if (causale->RegistroIVAVendite()) tipo += MCO_FATTURA_EMESSA;
  if (causale->RegistroIVAAcquisti()) tipo += MCO_FATTURA_RICEVUTA;
  if (causale->RegistroCorrispettivi()) tipo += MCO_CORRISPETTIVI;
  return tipo;
}

std::string CCommonContabilita::GetDesTipoMovimento(int tipo, int lungo) {
  switch (tipo) {
    case 0:
      return "";
    case 1:
      return lungo ? "Fattura Emessa" : "Fat.E.";
    case 2:
      return lungo ? "Fattura Ricevuta" : "Fat.R.";
    case 3:
      return lungo ? "IVA su Fattura Emessa" : "IVA FE";
    case 4:
      return lungo ? "IVA su Fattura Ricevuta" : "IVA FR";
    case 5:
      return lungo ? "Corrispettivo" : "Corr.";
    case 6:
      return lungo ? "Movimento Contabile" : "";
    case 7:
      return lungo ? "IVA su Corrispettivo" : "IVA CO";
    default:
      return lungo ? "NON DEFINITO!!" : "......";
  }
}

int CCommonContabilita::CheckCausaleIVA(const tag_CIV* causale, DestinoAvvisi& avvisi) {
  const bool aliquota = causale->Aliquota() != 0.0;
  const bool esenzione = causale->Esenzione() != 0;
  if (!aliquota && !esenzione) {
    avvisi.Errore("Manca l'aliquota o l'esenzione");
    return 0;
  }
  if (aliquota && esenzione) {
    avvisi.Errore("Sono state inserite sia l'aliquota che l'esenzione.");
    return 0;
  }
  // The e-invoice's RiferimentoData: a real date, as AAAA-MM-GG.
  const std::string data = win::TrimmedText(causale->XmlData());
  if (!data.empty()) {
    bool valida = data.size() == 10 && data[4] == '-' && data[7] == '-';
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) valida = valida && i < data.size() && data[i] >= '0' && data[i] <= '9';
    if (valida) {
      const int a = std::atoi(data.substr(0, 4).c_str()), m = std::atoi(data.substr(5, 2).c_str()),
                g = std::atoi(data.substr(8, 2).c_str());
      valida = a >= 1900 && m >= 1 && m <= 12 && g >= 1 && g <= gUtil.MaxDayOfMonthYear(m, a);
    }
    if (!valida) {
      avvisi.Errore(win::Format("La data degli Altri Dati Gestionali (%s) non è una data valida:\n"
                                "scriverla come AAAA-MM-GG."_cp,
                                data.c_str()));
      return 0;
    }
  }
  return 1;
}

// ---- References and numbers ----

int CCommonContabilita::GetNextRifRegistro(int16_t registro, RegistroIva tipo, int16_t* riferimento) {
  orv::RecordKey k;
  k.I16(registro).I16(32767).F64(999999999999.0);
  const int key = tipo == RegistroIva::Acquisti ? common_contabilita::kKeyRiferimentiAcquisti
                                                : common_contabilita::kKeyRiferimentiVendite;
  int status =
      gBtFile.GetLessThanKey(common_contabilita::MCO(), k.b, static_cast<int8_t>(key), "MCO(a) GetNextRiferimento");
  if (status != 0 && status != B_END_OF_FILE) return status;
  int16_t next = 1;
  if (status == 0 && k.I16At(0) == registro && k.I16At(2) >= 0) {
    // An int16 reference cannot go past 32767: refuse rather than wrap
    // into references that already exist.
    if (k.I16At(2) == 32767) {
      Attenzione(win::Format("Attenzione!\nIl registro IVA %d ha raggiunto il riferimento 32767.\n"
                             "Non è possibile assegnare altri riferimenti."_cp,
                             registro));
      return RIF_ESAURITI;
    }
    next = static_cast<int16_t>(k.I16At(2) + 1);
  }
  *riferimento = next;
  return status;
}

int CCommonContabilita::GetNextRiferimento(tag_MovCon* riga) {
  const int16_t tipo = riga->TipoMovimento();
  if (tipo != MCO_FATTURA_EMESSA && tipo != MCO_FATTURA_RICEVUTA) {
    riga->SetRiferimento(0);
    return 0;
  }
  int16_t rif = 0;
  int status = GetNextRifRegistro(riga->Attivita(),
                                  tipo == MCO_FATTURA_EMESSA ? RegistroIva::Vendite : RegistroIva::Acquisti, &rif);
  if (status != 0 && status != B_END_OF_FILE) return 0;
  riga->SetRiferimento(rif);
  return 1;
}

bool RigaDiChiusura(const tag_MovCon& riga) { return riga.Descrizione() == "Chiusura" && riga.TipoMovimento() == 0; }

int ChiusuraDellAnno(tag_BTRVFilePrm* movimenti, tag_MCO* ultima, int32_t* chiusura) {
  *chiusura = 0;
  // A busy file is read again quietly, as GetLastKeyMovCon does.
  int status = 0;
  for (int tentativo = 0; tentativo <= common_contabilita::kMaxTentativiMOC; ++tentativo) {
    status = gBtFile.GetLastRec(movimenti, ultima, 0, "MOC", BtSilenzio::Tace);
    if (status == 0 || status == B_END_OF_FILE) break;
  }
  if (status == 0 && RigaDiChiusura(ultima->MovCon())) *chiusura = ultima->Numero();
  return status;
}

int CCommonContabilita::AnnoAperto(int32_t* ultimo, int32_t salvo) {
  tag_MCO rec;
  int32_t chiusura = 0;
  const int status = ChiusuraDellAnno(common_contabilita::MCO(), &rec, &chiusura);
  if (status == B_END_OF_FILE) {
    *ultimo = 0;
    return 1;
  }
  if (status != 0) {
    Di(Avviso::Archivio(B_GET_LAST, status, "MOC", ""));
    return 0;
  }
  *ultimo = rec.Numero();
  if (chiusura == 0 || chiusura == salvo) return 1;
  m_nChiusura = chiusura;
  Errore(TestoAnnoChiuso(chiusura, rec.DataRegistrazione()));
  return 0;
}

std::string TestoAnnoChiuso(int32_t chiusura, double data) {
  return win::Format("L'esercizio %d \xE8 chiuso: la chiusura contabile \xE8 il movimento n. %d del %s.\n"
                     "Nessun movimento dell'esercizio pu\xF2 essere registrato o cancellato dopo la chiusura:\n"
                     "per farlo cancellare prima quel movimento.",
                     gEsercizio, chiusura, gUtil.Format10D(data).c_str());
}

int CCommonContabilita::GetLastKeyMovCon(int32_t* numero, int16_t* riga) {
  // A busy file is read again quietly; only the last failure is reported.
  orv::RecordKey k;
  int status = 0;
  for (int tentativo = 0; tentativo <= common_contabilita::kMaxTentativiMOC; ++tentativo) {
    k = orv::RecordKey();
    status = gBtFile.GetLastKey(common_contabilita::MCO(), k.b, 0, "MOC", BtSilenzio::Tace);
    if (status == 0 || status == B_END_OF_FILE) break;
  }
  if (status != 0 && status != B_END_OF_FILE) {
    Di(Avviso::Archivio(B_GET_LAST + B_GET_KEY, status, "MOC", ""));
    return 0;
  }
  if (numero) *numero = status == 0 ? k.I32At(0) : 0;
  if (riga) *riga = status == 0 ? k.I16At(4) : 0;
  return 1;
}

int32_t CCommonContabilita::GetNumMovCon(int ultimo) {
  orv::RecordKey k;
  int status;
  if (ultimo) {
    k.I32(2147483647).I16(32767);
    status = gBtFile.GetLessThanKey(common_contabilita::MCO(), k.b, 0, "GetNumMovCon(a)");
  } else {
    status = gBtFile.GetGreaterEqualKey(common_contabilita::MCO(), k.b, 0, "GetNumMovCon(b)");
  }
  return status == 0 ? k.I32At(0) : 0;
}

// ---- Ledger totals ----

void CCommonContabilita::AggProgressiviConto(tag_RecAna* conto, tag_RecAna* mastro, const tag_MovCon* riga,
                                             VersoProgressivi verso) {
  const bool somma = verso == VersoProgressivi::Aggiungi;
  const double data = riga->DataRegistrazione();
  const int mese = data == 0.0 ? 0 : gUtil.MonthFromDate(data);
  const int16_t tipo = riga->TipoMovimento();
  const char da = riga->DareAvere();
  const double dare = (da == 'D' && tipo != MCO_IVA_VENDITE) ? riga->ImportoDare() : 0.0;
  const double avere = (da == 'A' && tipo != MCO_IVA_ACQUISTI) ? riga->ImportoAvere() : 0.0;

  // Slot m: Dare at 275 + 16 m, Avere at 283 + 16 m.
  const size_t offDare = 275 + 16 * static_cast<size_t>(mese);
  for (tag_RecAna* r : {conto, mastro}) {
    if (!r) continue;
    r->SetF64(offDare, common_contabilita::Add(r->GetF64(offDare), dare, somma));
    r->SetF64(offDare + 8, common_contabilita::Add(r->GetF64(offDare + 8), avere, somma));
  }

  // VAT counters and the invoice count go to the account only.
  const bool corrente = gUtil.YearFromDate(riga->DataDocumento()) == gEsercizio;
  if (tipo == MCO_IVA_VENDITE || tipo == MCO_IVA_ACQUISTI) {
    using orv::vat::ClasseImporto;
    const ClasseImporto classe = orv::vat::Classe(*riga);
    if (classe == ClasseImporto::Imponibile) {
      const size_t offImp = corrente ? 485 : 519;
      const size_t offIva = corrente ? 493 : 527;
      conto->SetF64(offImp, common_contabilita::Add(conto->GetF64(offImp), riga->Imponibile(), somma));
      conto->SetF64(offIva, common_contabilita::Add(conto->GetF64(offIva), riga->ImportoIVA(), somma));
    } else {
      // The excluded collection fees are no exempt operation: they go with
      // the amounts outside the VAT scope, which the lists do not declare.
      size_t off;
      if (classe == ClasseImporto::NonImponibile)
        off = corrente ? 576 : 592;
      else if (classe == ClasseImporto::FuoriCampo || classe == ClasseImporto::Escluso)
        off = corrente ? 584 : 600;
      else
        off = corrente ? 501 : 535;
      conto->SetF64(off, common_contabilita::Add(conto->GetF64(off), riga->Imponibile(), somma));
    }
  }
  if ((da == 'D' && tipo == MCO_FATTURA_EMESSA) || (da == 'A' && tipo == MCO_FATTURA_RICEVUTA)) {
    const size_t offNum = corrente ? 483 : 517;
    conto->SetI16(offNum, static_cast<int16_t>(conto->GetI16(offNum) + (somma ? 1 : -1)));
  }
}

int CCommonContabilita::AggProgressiviMovimento(const tag_MovCon* riga, Transazione transazione,
                                                VersoProgressivi verso) {
  const bool propria = transazione == Transazione::Propria;
  CTransazione tran;
  if (propria && !tran.Inizia()) return 0;
  int ok = 1;
  if (riga->Conto() != 0) {
    // A row whose account or ledger cannot be read fails: a movement is
    // never written without its totals.
    tag_RecAna conto;
    tag_RecAna mastro;
    // On a server, the accounts' turn first: a posting locks its accounts
    // in the order of its rows, so two postings take turns on the totals
    // as a whole and never wait for each other; then each record is read
    // as last stored and held.
    ok = gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") == 0;
    if (ok) ok = gCommonRecord.GetRecordAnagrafica(&conto, 0, riga->Conto(), BloccoRecord::FinoAFineTransazione);
    const bool conMastro = ok && conto.Mastro() != 0 && conto.Mastro() != conto.Numero();
    if (ok && conMastro)
      ok = gCommonRecord.GetRecordAnagrafica(&mastro, 0, conto.Mastro(), BloccoRecord::FinoAFineTransazione);
    if (ok) {
      tag_RecAna vecchioConto = conto;
      tag_RecAna vecchioMastro = mastro;
      AggProgressiviConto(&conto, conMastro ? &mastro : nullptr, riga, verso);
      ok = gCommonRecord.PutRecordAnagrafica(&conto, &vecchioConto);
      if (ok && conMastro) ok = gCommonRecord.PutRecordAnagrafica(&mastro, &vecchioMastro);
    }
  }
  if (propria) {
    ok = tran.Chiudi(ok) ? 1 : 0;
  }
  return ok;
}

// ---- Movements ----

int CCommonContabilita::PutMovimentoContabile(CMovConArray& righe, RegistroIva registro, RiferimentiIva riferimenti,
                                              Transazione transazione, NumeroMovimento numerazione) {
  if (righe.empty()) return 1;
  const bool propria = transazione == Transazione::Propria;
  const bool mantieniNumero = numerazione == NumeroMovimento::Mantieni;
  CTransazione tran;
  if (propria && !tran.Inizia()) return 0;

  tag_MovCon& prima = righe[0];
  const int16_t proposto = prima.Riferimento();
  int16_t rif = proposto;
  int16_t rif2 = 0;
  // A received invoice with any reverse-charge or intra-EU VAT element is
  // also entered in the sales register, whatever the order of its VAT rows:
  // the second reference is decided by the elements themselves. Kept, it is
  // the one an integrated element already carries; none carries one (an
  // element added by an edit) and a new one is taken.
  bool integrata = false;
  int16_t secondoMemorizzato = 0;
  for (const tag_MovCon& r : righe)
    if (r.TipoMovimento() == MCO_IVA_ACQUISTI && common_contabilita::HasIntegrazione(r)) {
      integrata = true;
      if (secondoMemorizzato == 0) secondoMemorizzato = r.RiferimentoVendite();
    }
  const bool secondo = registro != RegistroIva::Nessuno && integrata;
  int32_t numero = mantieniNumero ? prima.Numero() : 0;
  // The last movement read under the turn (the year still open): the
  // first numbering takes it.
  int32_t ultimoLetto = -1;
  // The number first, then the references: read after another
  // workstation's movement has been stored, both follow it.
  auto numera = [&]() -> int {
    if (!mantieniNumero) {
      int32_t ultimo = 0;
      if (ultimoLetto >= 0)
        ultimo = std::exchange(ultimoLetto, -1);
      else if (!GetLastKeyMovCon(&ultimo, nullptr))
        return 0;
      // Past a number taken meanwhile, whatever the read found.
      numero = std::max(ultimo, numero) + 1;
    }
    if (registro != RegistroIva::Nessuno) {
      if (riferimenti != RiferimentiIva::Mantieni) {
        int status = GetNextRifRegistro(prima.Attivita(), registro, &rif);
        if (status != 0 && status != B_END_OF_FILE) return 0;
      }
      if (secondo) {
        if (riferimenti == RiferimentiIva::Mantieni && secondoMemorizzato != 0) {
          rif2 = secondoMemorizzato;
        } else {
          int status = GetNextRifRegistro(prima.Attivita(), RegistroIva::Vendite, &rif2);
          if (status != 0 && status != B_END_OF_FILE) return 0;
        }
      }
    }
    return 1;
  };
  // The accounts' turn before the number and the references (see
  // AggProgressiviMovimento): a posting run takes it first too, so the two
  // never wait for each other's new number.
  // A closing that took the turn first has ended: the year is closed.
  int ok = gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") == 0 && AnnoAperto(&ultimoLetto) && numera();
  int rinumerazioni = 0;

  bool scrittaIvaVendite = false, scrittaIvaAcquisti = false, postoSecondo = false;
  // The rows after the first numbered one, stored together once built.
  std::vector<tag_MCO> resto;
  for (size_t i = 0; ok && i < righe.size(); ++i) {
    tag_MCO rec;
    rec.SetMovCon(righe[i]);
    const int16_t tipo = rec.TipoMovimento();
    // A received invoice's rows are copies of a header: their sales
    // reference comes only from the elements below.
    if (registro == RegistroIva::Acquisti) rec.SetRiferimentoVendite(0);
    bool riferita = scrittaIvaVendite || postoSecondo || scrittaIvaAcquisti;
    if (scrittaIvaVendite) rec.SetRiferimentoVendite(rif);
    if (postoSecondo) rec.SetRiferimentoVendite(rif2);
    if (scrittaIvaAcquisti) rec.SetRiferimentoAcquisti(rif);
    if (tipo == MCO_IVA_VENDITE) {
      rec.SetRiferimentoVendite(rif);
      riferita = true;
    } else if (tipo == MCO_IVA_ACQUISTI) {
      rec.SetRiferimentoAcquisti(rif);
      rec.SetRiferimentoVendite(0);
      if (secondo && common_contabilita::HasIntegrazione(rec.MovCon())) {
        rec.SetRiferimentoVendite(rif2);
        postoSecondo = true;
      }
      riferita = true;
    }
    // Keys 3 and 4 are unique over (register, reference, time stamp): every
    // row that enters them gets its own time stamp, so the rows of a
    // movement without references (an ordinary entry with its register
    // code set) never collide on (register, 0, 0).
    if (riferita || rec.Attivita() != 0 || rec.RiferimentoVendite() != 0 || rec.RiferimentoAcquisti() != 0 ||
        rec.DataRiferimento() != 0.0)
      rec.SetDataRiferimento(gUtil.Now());
    rec.SetRiferimento(rif);
    rec.SetNumero(numero);
    rec.SetRiga(static_cast<int16_t>(i + 1));
    const double adesso = gUtil.Now();
    rec.SetDataCreazione(adesso);
    rec.SetDataModifica(adesso);
    if (i == 0 && !mantieniNumero) {
      // A new number stored by another workstation since it was read: the
      // next one, within the same transaction (nothing is written yet).
      const int status = gBtFile.InsertNewNumberRec(common_contabilita::MCO(), &rec, "Movimento Contabile");
      if (status == B_DUPLICATE_KEY_VALUE && ++rinumerazioni <= common_contabilita::kMaxRinumerazioni) {
        ok = numera();
        postoSecondo = false;
        i = static_cast<size_t>(-1);  // row 1 again
        continue;
      }
      if (status == B_DUPLICATE_KEY_VALUE) gBtFile.MessageSalvataggioConcorrente();
      ok = status == 0;
    } else {
      resto.push_back(rec);
    }
    if (ok) {
      const tag_MovCon riga = rec.MovCon();
      ok = AggProgressiviMovimento(&riga, Transazione::DelChiamante, VersoProgressivi::Aggiungi);
    }
    if (tipo == MCO_IVA_VENDITE) scrittaIvaVendite = true;
    if (tipo == MCO_IVA_ACQUISTI) scrittaIvaAcquisti = true;
  }
  if (ok && !resto.empty()) ok = gCommonRecord.PutRecordsMovimentoContabile(resto);

  if (propria) {
    ok = tran.Chiudi(ok) ? 1 : 0;
    if (!ok && !tran.Incerto()) Messaggio(" Movimento annullato ");
  }
  if (ok && registro != RegistroIva::Nessuno && rif != proposto && riferimenti != RiferimentiIva::NuoviSilenzio)
    Messaggio(win::Format(" Riferimento riassegnato: %d", rif));
  prima.SetRiferimento(rif);
  if (ok) prima.SetNumero(numero);
  return ok;
}

namespace common_contabilita {
namespace {

// Clears the posted bit of the sales invoice a movement came from. A
// missing invoice is reported and does not stop the deletion.
int RilasciaFattura(const tag_MovCon& riga, DestinoAvvisi& avvisi) {
  tag_FDV fdv;
  orv::RecordKey k;
  k.F64(riga.DataFattura()).I32(riga.NumeroFattura());
  int status = gBtFile.GetEqualRec(&gPB[PB_FDV], &fdv, k.b, 0, nullptr, BtSilenzio::Tace);
  if (status == B_KEY_VALUE_NOT_FOUND) {
    avvisi.Attenzione(win::Format("Attenzione!\nLa fattura di vendita n. %s del %10.10s collegata al movimento "
                                  "non esiste.\nIl movimento viene cancellato.",
                                  TestoNumeroSerie(riga.NumeroFattura()).c_str(),
                                  gUtil.Format10D(riga.DataFattura()).c_str()));
    return 1;
  }
  if (status != 0) {
    avvisi.Di(Avviso::Archivio(B_GET_EQUAL, status, "Del MCO (b)", ""));
    return 0;
  }
  fdv.SetFlags(fdv.Flags() & ~FDV_CONTABILIZZATA);
  return gCommonRecord.UpdateRecordFatturaDiVendita(&fdv);
}

// The accounting parameters, read without a message and without creating
// them: false when they are not stored.
bool ParametriSilenziosi(tag_TabC1* par) {
  std::vector<unsigned char> buf(65535);
  uint32_t len = static_cast<uint32_t>(buf.size());
  orv::RecordKey k;
  k.Add(tag_TabC1::kCodice, 4);
  if (gPB[PB_TAB].FileName[0] == '\0') return false;
  if (gBtFile.GetEqualTabRec(&gPB[PB_TAB], buf.data(), &len, k.b, 0, nullptr, BtSilenzio::Tace) != 0) return false;
  std::memcpy(par->bytes, buf.data(), std::min<size_t>(len, tag_TabC1::kSize));
  return true;
}

// Clears the posted bit of the invoice payment a movement came from; a
// missing payment does not stop the deletion.
int RilasciaPagamento(const tag_MovCon& riga) {
  orv::RecordKey k;
  k.F64(riga.DataFattura()).I32(riga.NumeroFattura()).I32(INT32_MIN).F64(-1.0e300).I16(INT16_MIN);
  tag_PFV p;
  int status = gBtFile.GetGreaterEqualRec(&gPB[PB_PFV], &p, k.b, 0, "Del MCO (c)");
  while (status == 0 && p.DataFattura() == riga.DataFattura() && p.NumeroFattura() == riga.NumeroFattura()) {
    if (p.DataPagamento() == riga.DataDocumento() && p.Progressivo() == riga.ProgressivoPagamento()) {
      if (!(p.FlagPagamento() & PAG_CONTABILIZZATO)) return 1;
      p.SetFlagPagamento(p.FlagPagamento() & ~PAG_CONTABILIZZATO);
      return gCommonRecord.UpdateRecordPagamentoFattura(&p);
    }
    status = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, k.b, 0, "Del MCO (c)");
  }
  return status == 0 || status == B_END_OF_FILE ? 1 : 0;
}

}  // namespace
}  // namespace common_contabilita

int CCommonContabilita::DelMovimentoContabile(const tag_MovCon* riga, Transazione transazione, MarcaOrigine origine) {
  const bool propria = transazione == Transazione::Propria;
  const bool saltaFattura = origine == MarcaOrigine::Lascia;
  CTransazione tran;
  if (propria && !tran.Inizia()) return 0;
  const int32_t numero = riga->Numero();
  int32_t ultimo = 0;
  if (gBtFile.TurnoFile(&gPB[PB_PDC], "Anagrafica") != 0 || !AnnoAperto(&ultimo, numero)) return 0;
  orv::RecordKey k;
  k.I32(numero).I16(0);
  // The VAT rows come first: the invoice link is looked for on every row
  // until the first one of an issued invoice that names its invoice.
  bool fatturaFatta = saltaFattura;
  tag_TabC1 parametri;
  bool pagamentoFatto = saltaFattura || !common_contabilita::ParametriSilenziosi(&parametri);
  int ok = 1;
  for (;;) {
    tag_MCO rec;
    int status = gBtFile.GetGreaterRec(common_contabilita::MCO(), &rec, k.b, 0, "Del MCO (a)");
    if (status == B_END_OF_FILE) break;
    if (status != 0) {
      ok = 0;
      break;
    }
    if (rec.Numero() != numero) break;
    const tag_MovCon r = rec.MovCon();
    ok = AggProgressiviMovimento(&r, Transazione::DelChiamante, VersoProgressivi::Togli);
    if (ok && !fatturaFatta && r.TipoMovimento() == MCO_FATTURA_EMESSA && r.NumeroFattura() != 0) {
      fatturaFatta = true;
      ok = common_contabilita::RilasciaFattura(r, *this);
    }
    if (ok && !pagamentoFatto && orv::accounting::RigaPagamento(r, parametri)) {
      pagamentoFatto = true;
      ok = common_contabilita::RilasciaPagamento(r);
    }
    if (ok) ok = gCommonRecord.DelRecordMovimentoContabile(&rec);
    if (!ok) break;
  }
  if (propria) {
    ok = tran.Chiudi(ok) ? 1 : 0;
  }
  return ok;
}
