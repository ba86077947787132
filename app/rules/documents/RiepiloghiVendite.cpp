// The computations of the invoicing, commission and delivered-goods reports.
#include "RiepiloghiVendite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Btrieve.h"
#include "CodiceFiscale.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DataFiles.h"
#include "Format.h"
#include "LetturaDocumenti.h"
#include "RecordKey.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"

namespace {

// Builds the rows of three sales reports by walking Btrieve files in key order and gathering
// document lines into vectors. Invoicing folds a document's lines into a VAT summary, then adds
// that to the summary of the run. Commissions keep the lines with an agent and sort them into the
// order the paging needs. Delivered goods reads delivery notes before invoices, because an invoice
// line may join a row the notes opened. The atomic flag is tested between records, and a scan cut
// short is reported as incomplete.
template <size_t N>
void CopiaRiepiloghi(char (&campo)[N], const char* testo) {
  // Copies exactly as many bytes as the destination holds and adds no terminator: the source must
  // be at least that wide, and readers must go by the width.
  std::memcpy(campo, testo, N);
}

}  // namespace

// ---- Invoicing summary ----

void RiepilogoIVAGenerale::Aggiungi(const tag_RiepIVA& documento) {
  for (const tag_RiepIVA::Gruppo& g : documento.Gruppi) {
    if (g.dAliquota == 0 && g.nEsenzione == 0) continue;
    // The tests against 0 keep the two kinds of group apart: without them exemption groups would
    // match one another on rate 0, and rate groups on exemption 0. The tolerance absorbs the
    // inexactness of rates held as double.
    auto it = std::find_if(gruppi.begin(), gruppi.end(), [&](const Gruppo& x) {
      return (x.aliquota != 0 && std::fabs(x.aliquota - g.dAliquota) < 0.000001) ||
             (x.esenzione != 0 && x.esenzione == g.nEsenzione);
    });
    if (it == gruppi.end()) {
      gruppi.push_back(Gruppo{g.dAliquota, g.nEsenzione, 0, 0});
      it = gruppi.end() - 1;
    }
    it->aliquota = g.dAliquota;
    it->esenzione = g.nEsenzione;
    it->imponibile = gMath.AdjustDouble(it->imponibile + g.dImponibile);
    it->iva = gMath.AdjustDouble(it->iva + g.dIVA);
  }
  // Recomputed from the groups at each call, so the totals agree with the table. With 100 at 22%
  // (tax 22) and 50 exempt: imponibile 150, iva 22, esente 50, totale 172.
  imponibile = iva = esente = 0;
  for (const Gruppo& x : gruppi) {
    imponibile = gMath.AdjustDouble(imponibile + x.imponibile);
    iva = gMath.AdjustDouble(iva + x.iva);
    if (x.aliquota == 0) esente = gMath.AdjustDouble(esente + x.imponibile);
  }
  totale = gMath.AdjustDouble(imponibile + iva);
}

// A blank identifier counts as missing and is not checked; a negative result of Check marks a
// wrong one. Most rules look at the kind recognised, so with escludiErrati off a wrong code still
// counts for its kind.
bool AmmessoDallaRegola(const tag_RecAna& cliente, const SelezioneRiepilogoFatture& sel) {
  if (sel.regola == REGOLA_TUTTI) return true;
  CCodiceFiscale cf;
  const std::string codice = cliente.CodiceFiscale();
  const std::string piva = cliente.PartitaIVA();
  const bool cfMancante = IsBlankField(cliente.CodiceFiscalePtr(), cliente.kCodiceFiscaleWidth) != 0;
  const bool pivaMancante = IsBlankField(cliente.PartitaIVAPtr(), cliente.kPartitaIVAWidth) != 0;
  const int esitoCF = cfMancante ? 0 : cf.Check(codice.c_str());
  const int esitoPIVA = pivaMancante ? 0 : cf.Check(piva.c_str());
  const bool cfErrato = !cfMancante && esitoCF < 0;
  const bool pivaErrata = !pivaMancante && esitoPIVA < 0;
  // The kind bits come with the error bits: a wrong code still has a kind.
  const bool cfTipo = !cfMancante && (esitoCF & (CF_CODICE_FISCALE | CF_PERSONA_FISICA)) != 0;
  const bool personaFisica = cfTipo && (esitoCF & CF_PERSONA_FISICA) != 0;
  const bool pivaTipo = !pivaMancante && (esitoPIVA & CF_PARTITA_IVA) != 0;
  const bool persone = personaFisica ? sel.personeFisiche : sel.personeNonFisiche;
  switch (sel.regola) {
    case REGOLA_SOLO_PIVA:
      return !cfTipo && pivaTipo && !(sel.escludiErrati && pivaErrata);
    case REGOLA_SOLO_CF:
      return cfTipo && !pivaTipo && !(sel.escludiErrati && cfErrato) && persone;
    case REGOLA_PIVA_E_CF:
      return cfTipo && pivaTipo && persone && !(sel.escludiErrati && (cfErrato || pivaErrata));
    // Needs both fields blank, not just unrecognised: a filled tax code of no known kind beside a
    // blank VAT number is refused here and by the three rules above.
    case REGOLA_SENZA_PIVA_CF:
      return cfMancante && pivaMancante;
    default:
      return true;
  }
}

namespace {

// Keeps the header when the selection takes it (the customer is read here).
bool Selezionato(const tag_FDV& h, const tag_RecAna& cliente, const SelezioneRiepilogoFatture& sel) {
  if (sel.tipologia != 0 && cliente.Tipologia() != sel.tipologia) return false;
  if (sel.daData != 0 && h.Data() < sel.daData) return false;
  if (sel.aData != 0 && h.Data() > sel.aData) return false;
  if (sel.daNumero != 0 && h.Numero() < sel.daNumero) return false;
  if (sel.aNumero != 0 && h.Numero() > sel.aNumero) return false;
  if (sel.cliente != 0 && h.Cliente() != sel.cliente) return false;
  const bool buono = (h.Flags() & FDV_BUONO_CONSEGNA) != 0;
  // A delivery voucher depends on buoni alone, any other header on fatture alone.
  if (buono ? !sel.buoni : !sel.fatture) return false;
  return AmmessoDallaRegola(cliente, sel);
}

void CopiaNome(tag_RiepVen* riga, int32_t conto) {
  tag_RecAna a;
  orv::RecordKey k;
  k.I32(conto);
  if (gBtFile.GetEqualRec(FileOf(PB_PDC), a.bytes, k.b, 0, nullptr, BtSilenzio::Tace) != 0) return;
  CopiaRiepiloghi(riga->Codice, a.CodicePtr());
  CopiaRiepiloghi(riga->Descrizione, a.RagioneSocialePtr());
  CopiaRiepiloghi(riga->DesAgg, a.DesAggPtr());
}

}  // namespace

EsitoRiepilogoFatture ElaboraRiepilogoFatture(const SelezioneRiepilogoFatture& sel, std::atomic<int>& inCorso,
                                              const std::function<void(const DocumentoRiepilogo&)>& dopoDocumento) {
  EsitoRiepilogoFatture esito;
  CCommonDocumenti doc;
  orv::RecordKey k;
  // The read wants a strictly greater key, so number 0 starts before the first positive number of
  // the from-date. Each read leaves the key it found in k, which is how the next one moves on.
  k.F64(sel.daData).I32(0);
  tag_FDV h;
  int st = gBtFile.GetGreaterRec(FileOf(PB_FDV), h.bytes, k.b, 0, "Riepilogo Fatture", BtSilenzio::Tace);
  bool errore = false;
  while (st == 0 && inCorso.load() == 1) {
    // Key order is date order: nothing after the to-date can be kept.
    if (sel.aData != 0 && h.Data() > sel.aData) {
      // Passing the to-date is a normal end, so it takes the status that completo is tested
      // against.
      st = B_END_OF_FILE;
      break;
    }
    tag_RecAna cliente;
    orv::RecordKey kc;
    kc.I32(h.Cliente());
    const int sc = gBtFile.GetEqualRec(FileOf(PB_PDC), cliente.bytes, kc.b, 0, nullptr, BtSilenzio::Tace);
    if (sc != 0) {
      // Only a warning: the scan goes on with a cleared customer record and can still end as
      // complete.
      esito.avvisi.Di(Avviso::Archivio(B_GET_EQUAL, sc, win::Format("Anagrafica: Num. %d", h.Cliente()), ""));
      cliente.Clear();
    }
    if (Selezionato(h, cliente, sel)) {
      tag_RiepIVA riep;
      bool senzaConto = false;
      std::vector<tag_DFV> dettagli;
      const int sr = LeggiRigheDocumento(PB_DFV, h.Data(), h.Numero(), &dettagli, "Lettura Dettagli Fattura");
      for (const tag_DFV& r : dettagli) {
        if (doc.AddRiepilogoIVA(&riep, r.Importo(), r.ImportoScontato(), r.AliquotaIVA(), r.Esenzione(), nullptr,
                                RifiutoIva::Tace) != 0) {
          esito.avvisi.Errore(" Iva o esenzione NON assegnabile. Controllare!! ");
          errore = true;
          break;
        }
        // A line without amount has already gone into the VAT summary, but it neither opens an
        // account row nor marks the document as lacking an account.
        if (r.Importo() == 0) continue;
        const int32_t conto = r.ContoVendite() > 0 ? r.ContoVendite() : 0;
        // Holds for the whole document: its rows are built after the last line, so one such line
        // marks each of them.
        if (conto == 0) senzaConto = true;
        auto it = std::find_if(esito.conti.begin(), esito.conti.end(),
                               [&](const tag_RiepVen& c) { return c.Conto == conto; });
        if (it == esito.conti.end()) {
          tag_RiepVen nuovo;
          nuovo.Conto = conto;
          if (conto > 0) CopiaNome(&nuovo, conto);
          esito.conti.push_back(nuovo);
          it = esito.conti.end() - 1;
        }
        it->Importo = gMath.AdjustDouble(it->Importo + r.Importo());
      }
      if (!errore && sr != 0 && sr != B_END_OF_FILE) {
        esito.avvisi.Di(Avviso::Archivio(B_GET_GREATER, sr, "Lettura Dettagli Fattura", ""));
        errore = true;
      }
      // Leaves before the document reaches the VAT table and the rows, so those two hold whole
      // documents only.
      if (errore) break;
      // Must come before the totals of d are filled: the callback gets the totals of the run up to
      // and including this document.
      esito.iva.Aggiungi(riep);
      DocumentoRiepilogo d;
      for (const tag_RiepIVA::Gruppo& g : riep.Gruppi) {
        if (g.dAliquota == 0 && g.nEsenzione == 0) continue;
        tag_RiepFat x;
        // Further groups of the document keep 0 and blanks in these fields, so their rows make
        // sense only below the first one.
        if (d.righe.empty()) {
          x.Data = h.Data();
          x.Numero = h.Numero();
          x.Cliente = h.Cliente();
          CopiaRiepiloghi(x.Codice, cliente.CodicePtr());
          CopiaRiepiloghi(x.Descrizione, cliente.RagioneSocialePtr());
          CopiaRiepiloghi(x.DesAgg, cliente.DesAggPtr());
          CopiaRiepiloghi(x.Citta, cliente.CittaPtr());
          CopiaRiepiloghi(x.Provincia, cliente.ProvinciaPtr());
        }
        x.Imponibile = g.dImponibile;
        x.Aliquota = g.dAliquota;
        x.Esenzione = g.nEsenzione;
        if (g.dAliquota == 0) {
          // Exemptions count from 1 and names from 0: exemption 3 takes name 2. A number outside
          // the table leaves the description blank.
          if (g.nEsenzione >= 1 && g.nEsenzione <= tag_TabESE1::kEntries)
            CopiaRiepiloghi(x.DesEsenzione, sel.esenzioni.NomePtr(g.nEsenzione - 1));
        } else {
          x.IVA = g.dIVA;
        }
        x.Totale = gMath.AdjustDouble(g.dImponibile + x.IVA);
        x.SenzaConto = senzaConto ? 1 : 0;
        x.Flags = h.Flags();
        d.righe.push_back(x);
      }
      esito.righe.insert(esito.righe.end(), d.righe.begin(), d.righe.end());
      d.imponibile = gMath.AdjustDouble(esito.iva.imponibile - esito.iva.esente);
      d.esente = esito.iva.esente;
      d.iva = esito.iva.iva;
      d.totale = esito.iva.totale;
      if (dopoDocumento) dopoDocumento(d);
    }
    st = gBtFile.GetGreaterRec(FileOf(PB_FDV), h.bytes, k.b, 0, "Riepilogo Fatture", BtSilenzio::Tace);
  }
  if (!errore && st != 0 && st != B_END_OF_FILE)
    esito.avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "Riepilogo Fatture", ""));
  esito.completo = !errore && st == B_END_OF_FILE;
  // Cleared on a normal end too, so the caller must set it to 1 before another run, or the loop is
  // not entered.
  inCorso.store(0);
  std::stable_sort(esito.conti.begin(), esito.conti.end(),
                   [](const tag_RiepVen& a, const tag_RiepVen& b) { return a.Conto < b.Conto; });
  return esito;
}

// ---- Commission summary ----

void DatiNomeRiepilogo::Da(const tag_RecAna& a) {
  CopiaRiepiloghi(Codice, a.CodicePtr());
  CopiaRiepiloghi(Descrizione, a.RagioneSocialePtr());
  CopiaRiepiloghi(DesAgg, a.DesAggPtr());
  CopiaRiepiloghi(PartitaIVA, a.PartitaIVAPtr());
  CopiaRiepiloghi(CodiceFiscale, a.CodiceFiscalePtr());
  CopiaRiepiloghi(Indirizzo, a.IndirizzoPtr());
  CopiaRiepiloghi(CAP, a.CAPPtr());
  CopiaRiepiloghi(Citta, a.CittaPtr());
  CopiaRiepiloghi(Provincia, a.ProvinciaPtr());
  CopiaRiepiloghi(Nazione, a.NazionePtr());
}

EsitoRiepilogoProvvigioni ElaboraRiepilogoProvvigioni(const SelezioneProvvigioni& sel, std::atomic<int>& inCorso) {
  static const char* const kDove = "Riep.Provv.";
  EsitoRiepilogoProvvigioni esito;
  // On failure it records the error, leaves dati as it was and returns false; the caller decides
  // whether that ends the scan.
  auto nome = [&](int32_t numero, DatiNomeRiepilogo* dati) {
    tag_RecAna a;
    orv::RecordKey k;
    k.I32(numero);
    const int st = gBtFile.GetEqualRec(FileOf(PB_PDC), a.bytes, k.b, 0, nullptr, BtSilenzio::Tace);
    if (st != 0) {
      esito.avvisi.Di(Avviso::Archivio(B_GET_EQUAL, st, win::Format("Anagrafica: Num. %d", numero), ""));
      return false;
    }
    dati->Da(a);
    return true;
  };
  orv::RecordKey k;
  // The minus 1 is there because the read wants a strictly greater key: from number 10 the key
  // holds 9, and document 10 is the first that fits. The from-number counts on the first date
  // only.
  k.F64(sel.daData).I32(sel.daNumero - 1);
  tag_FDV h;
  int st = gBtFile.GetGreaterRec(FileOf(PB_FDV), h.bytes, k.b, 0, kDove, BtSilenzio::Tace);
  while (st == 0 && inCorso.load() == 1) {
    // The to-number counts on the last date only, where 0 means no limit. From 1 March number 10
    // to 31 March number 5, number 3 of 15 March is kept and number 6 of 31 March ends the scan.
    // Unlike in the invoicing summary, a to-date of 0 is not open.
    if (h.Data() > sel.aData || (h.Data() == sel.aData && sel.aNumero != 0 && h.Numero() > sel.aNumero)) {
      st = B_END_OF_FILE;
      break;
    }
    std::vector<tag_DFV> dettagli;
    const int sr = LeggiRigheDocumento(PB_DFV, h.Data(), h.Numero(), &dettagli, kDove);
    for (const tag_DFV& r : dettagli) {
      if (inCorso.load() != 1) break;
      if (r.Agente() == 0 || (sel.agente != 0 && sel.agente != r.Agente())) continue;
      tag_RiepPro x;
      x.Agente = r.Agente();
      x.Cliente = h.Cliente();
      x.Articolo = r.Articolo();
      x.Data = r.Data();
      x.Numero = r.Numero();
      x.Riga = r.Riga();
      nome(h.Cliente(), &x.DatiCliente);
      const bool agenteLetto = nome(r.Agente(), &x.DatiAgente);
      x.Dettaglio = r;
      esito.righe.push_back(x);
      // The row is already stored, so the last one can have blank agent data; completo stays false
      // and the rows stay in reading order.
      if (!agenteLetto) return esito;
    }
    if (sr != 0 && sr != B_END_OF_FILE) {
      esito.avvisi.Di(Avviso::Archivio(B_GET_GREATER, sr, kDove, ""));
      return esito;
    }
    // Tested before the next read, so that a stop during the lines cannot be followed by an
    // end-of-file status and pass for a complete scan.
    if (inCorso.load() != 1) return esito;
    st = gBtFile.GetGreaterRec(FileOf(PB_FDV), h.bytes, k.b, 0, kDove, BtSilenzio::Tace);
  }
  if (st != 0 && st != B_END_OF_FILE) esito.avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, kDove, ""));
  esito.completo = st == B_END_OF_FILE;
  if (esito.completo) OrdinaRigheProvvigioni(&esito.righe);
  return esito;
}

void OrdinaRigheProvvigioni(std::vector<tag_RiepPro>* righe) {
  // The line number is not compared: lines equal on all five fields keep their reading order
  // because the sort is stable.
  std::stable_sort(righe->begin(), righe->end(), [](const tag_RiepPro& a, const tag_RiepPro& b) {
    if (a.Agente != b.Agente) return a.Agente < b.Agente;
    if (a.Cliente != b.Cliente) return a.Cliente < b.Cliente;
    if (a.Articolo != b.Articolo) return a.Articolo < b.Articolo;
    if (a.Data != b.Data) return a.Data < b.Data;
    return a.Numero < b.Numero;
  });
}

// Expects rows sorted by agent, then customer, since pages and headings start where the value
// differs from the row before. The scan skips agent 0, so its first row opens page 1; an empty
// list gives 0 pages.
int ImpaginaProvvigioni(std::vector<tag_RiepPro>* righe, int limite) {
  int pagine = 0, linee = 0;
  int32_t agente = 0, cliente = 0;
  for (tag_RiepPro& x : *righe) {
    bool nuovaPagina = x.Agente != agente;
    // The count is compared first and raised afterwards, and only when a change of agent has not
    // already opened a page.
    if (!nuovaPagina) nuovaPagina = linee++ > limite;
    x.PrimaDellaPagina = 0;
    x.NuovoCliente = 0;
    if (nuovaPagina) {
      x.PrimaDellaPagina = 1;
      ++pagine;
      linee = 0;
      // Forgetting the customer repeats its heading at the top of the new page, even when its rows
      // continue from the page before.
      cliente = 0;
    }
    if (x.Cliente != cliente) {
      x.NuovoCliente = 1;
      ++linee;
    }
    x.Pagina = pagine;
    agente = x.Agente;
    cliente = x.Cliente;
  }
  return pagine;
}

// ---- Delivered goods ----

void AggiungiMerceConsegnata(std::vector<tag_ProVen>* righe, int32_t cliente, int causale, const char* desCausale,
                             const RecArt_T& articolo, double quantita, double prezzo) {
  const double valore = gMath.AdjustDouble(quantita * prezzo);
  // A negative causal matches whatever causal a row has, so the first row in the vector wins: with
  // rows for causals 5 and 3 in that order, an invoice line goes to the 5.
  auto it = std::find_if(righe->begin(), righe->end(), [&](const tag_ProVen& x) {
    return x.Cliente == cliente && x.Articolo == articolo.Numero() && (causale < 0 || x.Causale == causale);
  });
  if (it == righe->end()) {
    tag_ProVen x;
    x.Cliente = cliente;
    x.Causale = causale < 0 ? 0 : causale;
    if (causale >= 0 && desCausale) CopiaRiepiloghi(x.DesCausale, desCausale);
    x.Articolo = articolo.Numero();
    CopiaRiepiloghi(x.Codice, articolo.CodicePtr());
    CopiaRiepiloghi(x.Descrizione, articolo.DescrizionePtr());
    righe->push_back(x);
    it = righe->end() - 1;
  }
  // The average comes from the sums, so it is weighted by quantity: 10 at 2.00 and then 5 at 5.00
  // give quantity 15, value 45 and average 3.00.
  it->Quantita = gMath.AdjustDouble(it->Quantita + quantita);
  it->Valore = gMath.AdjustDouble(it->Valore + valore);
  // Nothing delivered on balance has no average price.
  it->PrezzoMedio = it->Quantita == 0 ? 0 : gMath.AdjustDouble(it->Valore / it->Quantita);
}

void OrdinaMerceConsegnata(std::vector<tag_ProVen>* righe) {
  std::stable_sort(righe->begin(), righe->end(), [](const tag_ProVen& a, const tag_ProVen& b) {
    if (a.Cliente != b.Cliente) return a.Cliente < b.Cliente;
    if (a.Causale != b.Causale) return a.Causale < b.Causale;
    return a.Articolo < b.Articolo;
  });
}

namespace {

// The article of a line when the line counts: it names one, the article is
// read (the record layer reports one that is missing) and it is of the
// selected category.
bool ArticoloDellaRiga(int32_t numero, int16_t categoria, RecArt_T* art) {
  if (numero == 0) return false;
  art->Clear();
  art->SetNumero(numero);
  if (!gCommonRecord.GetRecordArticolo(art)) return false;
  return categoria == 0 || art->Categoria() == categoria;
}

}  // namespace

bool ElaboraMerceConsegnata(const SelezioneMerceConsegnata& sel, const std::atomic<int>& inCorso,
                            const std::function<void()>& pump, std::vector<tag_ProVen>* righe) {
  righe->clear();
  const double aData = sel.aData == 0 ? 999999999999.0 : sel.aData;
  auto pompa = [&] {
    if (pump) pump();
  };
  // The delivery notes.
  orv::RecordKey k;
  k.I32(sel.cliente).F64(sel.daData).I32(0);
  tag_BDV b;
  int st = gBtFile.GetGreaterRec(FileOf(PB_BDV), b.bytes, k.b, 1, "GP BDV");
  bool normale = true;
  while (inCorso.load() == 1) {
    // The key is ordered by customer, then date, so the first note of another customer or past the
    // to-date closes the range. That is a normal end, like the end of the file; another status is
    // not.
    if (st != 0 || b.Cliente() != sel.cliente || b.Data() > aData) {
      normale = st == 0 || st == B_END_OF_FILE;
      break;
    }
    tag_CausaleTrasporto voce;
    const int causale = b.CausaleTrasporto();
    gCommonTabelle.CheckCausaleTrasporto(causale, voce.bytes, 0);  // a causal out of range has no name
    std::vector<tag_DBV> dettagli;
    const int sr = LeggiRigheDocumento(PB_DBV, b.Data(), b.Numero(), &dettagli, "GP DBV", BtSilenzio::Segnala);
    for (const tag_DBV& r : dettagli) {
      if (inCorso.load() != 1) break;
      RecArt_T art;
      if (ArticoloDellaRiga(r.Articolo(), sel.categoria, &art))
        AggiungiMerceConsegnata(righe, sel.cliente, causale, voce.DescrizionePtr(), art, r.Quantita(), r.Prezzo());
      pompa();
    }
    if (sr != 0) {
      normale = false;
      break;
    }
    pompa();
    st = gBtFile.GetGreaterRec(FileOf(PB_BDV), b.bytes, k.b, 1, "GP BDV");
  }
  // Catches a stop that ended the loop through its condition, where normale is still true; the
  // invoices are then not read.
  if (inCorso.load() != 1) normale = false;
  // The accompanying invoices; credit notes never count.
  if (normale) {
    // Must follow the notes: these lines pass causal -1 and join rows the notes opened for the
    // same article. Read first, they would open separate rows with causal 0.
    orv::RecordKey kf;
    kf.I32(sel.cliente).F64(sel.daData).I32(0);
    tag_FDV f;
    st = gBtFile.GetGreaterRec(FileOf(PB_FDV), f.bytes, kf.b, 1, "GP FDV");
    while (inCorso.load() == 1) {
      if (st != 0 || f.Cliente() != sel.cliente || f.Data() > aData) {
        normale = st == 0 || st == B_END_OF_FILE;
        break;
      }
      if ((f.Flags() & FDV_ACCOMPAGNATORIA) && !(f.Flags() & FDV_NOTA_CREDITO)) {
        std::vector<tag_DFV> dettagli;
        const int sr = LeggiRigheDocumento(PB_DFV, f.Data(), f.Numero(), &dettagli, "GP DFV", BtSilenzio::Segnala);
        for (const tag_DFV& r : dettagli) {
          if (inCorso.load() != 1) break;
          RecArt_T art;
          if (ArticoloDellaRiga(r.Articolo(), sel.categoria, &art))
            AggiungiMerceConsegnata(righe, sel.cliente, -1, nullptr, art, r.Quantita(), r.Prezzo());
          pompa();
        }
        if (sr != 0) {
          normale = false;
          break;
        }
      }
      pompa();
      st = gBtFile.GetGreaterRec(FileOf(PB_FDV), f.bytes, kf.b, 1, "GP FDV");
    }
    if (inCorso.load() != 1) normale = false;
  }
  // Sorted only now, because sorting between the scans would change which row an invoice line
  // finds first. An interrupted run also leaves its partial rows sorted.
  OrdinaMerceConsegnata(righe);
  return normale;
}
