// The starting tables of a new company (see DatiIniziali.h).
#include "DatiIniziali.h"

#include <string>

#include "CommonRecord.h"
#include "DataGlobals.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

namespace {

struct CausaleMagIniziale {
  const char* codice;
  const char* descrizione;
  char carichi, scarichi, iniziali, ordiniClienti, ordiniFornitori, prezzoAcquisto;
};

const CausaleMagIniziale kCausaliMagIniziali[] = {
    {"CAR", "Carico da fornitore", '+', ' ', ' ', ' ', ' ', 'S'},
    {"CAROF", "Carico da ordine fornitore", '+', ' ', ' ', ' ', '-', 'S'},
    {"VEN", "Scarico per vendita", ' ', '+', ' ', ' ', ' ', ' '},
    {"VENOC", "Scarico vendita da ordine", ' ', '+', ' ', '-', ' ', ' '},
    {"OCL", "Impegno ordine cliente", ' ', ' ', ' ', '+', ' ', ' '},
    {"OFO", "Ordine a fornitore", ' ', ' ', ' ', ' ', '+', ' '},
    {"RESCL", "Reso da cliente", ' ', '-', ' ', ' ', ' ', ' '},
    {"RESFO", "Reso a fornitore", '-', ' ', ' ', ' ', ' ', ' '},
    {"RIM", "Rimanenze iniziali", ' ', ' ', '+', ' ', ' ', ' '},
};

// The transport causals the delivery notes propose: 1 on sales, 50 on
// purchases; number, description, warehouse causal, search type, invoicing.
struct CausaleTrasportoIniziale {
  int numero;
  const char* descrizione;
  const char* causaleMagazzino;
  int16_t tipoRicerca;  // 0 customers, 1 suppliers
  char fatturazione;
};

const CausaleTrasportoIniziale kCausaliTrasportoIniziali[] = {
    {1, "Vendita", "VEN", 0, 'S'},
    {50, "Acquisto", "CAR", 1, 'S'},
};

const char* const kEsenzioniIniziali[] = {
    "Esente art.10",      "Non imp. art.8",      "Escluso art.15",   "Fuori campo IVA",
    "Non imp. art.41",    "Non imp. art.9",
};

struct CausaleIvaIniziale {
  const char* codice;
  const char* descrizione;
  double aliquota;
  int16_t esenzione;  // entry of the exemptions table
  const char* natura;
  char nonImponibile, fuoriCampo, intracomunitari;
};

const CausaleIvaIniziale kCausaliIvaIniziali[] = {
    {"22", "Aliquota 22%", 22, 0, "", 0, 0, 0},
    {"10", "Aliquota 10%", 10, 0, "", 0, 0, 0},
    {"5", "Aliquota 5%", 5, 0, "", 0, 0, 0},
    {"4", "Aliquota 4%", 4, 0, "", 0, 0, 0},
    {"ES10", "Esente art.10 DPR 633/72", 0, 1, "N4", 0, 0, 0},
    {"NI8", "Non imp. art.8 DPR 633/72", 0, 2, "N3.1", 1, 0, 0},
    {"ES15", "Escluso art.15 DPR 633/72", 0, 3, "N1", 0, 0, 0},
    {"FC", "Fuori campo IVA", 0, 4, "N2.2", 0, 1, 0},
    {"NI41", "Non imp. art.41 DL 331/93", 0, 5, "N3.2", 1, 0, 1},
    {"NI9", "Non imp. art.9 DPR 633/72", 0, 6, "N3.4", 1, 0, 0},
};

const char* const kNazioniIniziali[][2] = {
    {"IT", "Italia"}, {"AT", "Austria"}, {"BE", "Belgio"}, {"BG", "Bulgaria"}, {"CY", "Cipro"},
    {"HR", "Croazia"}, {"DK", "Danimarca"}, {"EE", "Estonia"}, {"FI", "Finlandia"}, {"FR", "Francia"},
    {"DE", "Germania"}, {"GR", "Grecia"}, {"IE", "Irlanda"}, {"LV", "Lettonia"}, {"LT", "Lituania"},
    {"LU", "Lussemburgo"}, {"MT", "Malta"}, {"NL", "Paesi Bassi"}, {"PL", "Polonia"}, {"PT", "Portogallo"},
    {"CZ", "Repubblica Ceca"}, {"RO", "Romania"}, {"SK", "Slovacchia"}, {"SI", "Slovenia"}, {"ES", "Spagna"},
    {"SE", "Svezia"}, {"HU", "Ungheria"}, {"SM", "San Marino"}, {"VA", "Citt\xE0 del Vaticano"},
    {"CH", "Svizzera"}, {"LI", "Liechtenstein"}, {"MC", "Monaco"}, {"GB", "Regno Unito"}, {"NO", "Norvegia"},
    {"IS", "Islanda"}, {"AL", "Albania"}, {"BA", "Bosnia-Erzegovina"}, {"ME", "Montenegro"},
    {"MK", "Macedonia del Nord"}, {"RS", "Serbia"}, {"TR", "Turchia"}, {"UA", "Ucraina"}, {"RU", "Russia"},
    {"US", "Stati Uniti"}, {"CA", "Canada"}, {"MX", "Messico"}, {"BR", "Brasile"}, {"AR", "Argentina"},
    {"CN", "Cina"}, {"JP", "Giappone"}, {"IN", "India"}, {"KR", "Corea del Sud"}, {"AU", "Australia"},
    {"NZ", "Nuova Zelanda"}, {"ZA", "Sudafrica"}, {"EG", "Egitto"}, {"MA", "Marocco"}, {"TN", "Tunisia"},
    {"IL", "Israele"}, {"AE", "Emirati Arabi Uniti"}, {"SA", "Arabia Saudita"},
};

bool CampoVuotoIniziale(const std::string& s) { return s.find_first_not_of(" \0", 0, 2) == std::string::npos; }

int CausaliMagazzinoIniziali() {
  for (const auto& c : kCausaliMagIniziali) {
    tag_CMA rec;
    rec.SetCodice(c.codice);
    if (gCommonRecord.CheckRecordCausaleMagazzino(&rec)) continue;
    tag_CMA nuova;
    nuova.SetCodice(c.codice);
    nuova.SetDescrizione(c.descrizione);
    nuova.SetSegnoCarichi(c.carichi);
    nuova.SetSegnoScarichi(c.scarichi);
    nuova.SetSegnoCarichiNonValorizzati(' ');
    nuova.SetSegnoScarichiNonValorizzati(' ');
    nuova.SetSegnoRimanenzeIniziali(c.iniziali);
    nuova.SetSegnoOrdiniClienti(c.ordiniClienti);
    nuova.SetSegnoOrdiniFornitori(c.ordiniFornitori);
    nuova.SetSegnoDepositi(' ');
    nuova.SetSegnoScarti(' ');
    nuova.SetAggPrezzoAcquisto(c.prezzoAcquisto);
    if (!gCommonRecord.PutRecordCausaleMagazzino(&nuova)) return 0;
  }
  return 1;
}

// Only a table with no causal at all gets the standard ones.
int CausaliTrasportoIniziali() {
  tag_TabCATR catr;
  if (!gCommonRecord.GetRecordCausaliDiTrasporto(&catr)) return 0;
  for (int i = 0; i < tag_TabCATR::kEntries; ++i)
    if (!CampoVuotoIniziale(catr.Descrizione(i))) return 1;
  for (const auto& c : kCausaliTrasportoIniziali) {
    const int i = c.numero - 1;
    catr.SetDescrizione(i, c.descrizione);
    catr.SetCausaleMagazzino(i, c.causaleMagazzino);
    catr.SetTipoRicerca(i, c.tipoRicerca);
    catr.SetFlagFatturazione(i, c.fatturazione);
  }
  return gCommonRecord.PutRecordCausaliDiTrasporto(&catr);
}

int ParametriFatturazioneIniziali() {
  tag_TabF1 f1;
  if (!gCommonRecord.GetParametriFatturazione(&f1)) return 0;
  // Only the causals left empty get the standard ones.
#define ORV_F1_INIZIALE(Campo, codice) \
  if (CampoVuotoIniziale(f1.Campo())) f1.Set##Campo(codice);
  ORV_F1_INIZIALE(CausaleScaricoVendita, "VEN")
  ORV_F1_INIZIALE(CausaleResoCliente, "RESCL")
  ORV_F1_INIZIALE(CausaleCaricoOrdineCliente, "OCL")
  ORV_F1_INIZIALE(CausaleScaricoVenditaOrdine, "VENOC")
  ORV_F1_INIZIALE(CausaleCaricoOrdineFornitore, "OFO")
  ORV_F1_INIZIALE(CausaleCaricoAcquistoOrdine, "CAROF")
  ORV_F1_INIZIALE(CausaleCaricoAcquisto, "CAR")
  ORV_F1_INIZIALE(CausaleBuonoConsegna, "VEN")
  ORV_F1_INIZIALE(CausaleResoFornitore, "RESFO")
#undef ORV_F1_INIZIALE
  if (!gCommonRecord.SetParametriFatturazione(&f1)) return 0;
  gParametriFatturazione = f1;
  return 1;
}

int IvaIniziale() {
  tag_TabESE1 ese;
  if (!gCommonRecord.GetRecordEsenzioni(&ese)) return 0;
  bool vuota = true;
  for (int i = 0; i < tag_TabESE1::kEntries && vuota; ++i) vuota = CampoVuotoIniziale(ese.Nome(i));
  if (vuota) {
    int i = 0;
    for (const char* nome : kEsenzioniIniziali) ese.SetNome(i++, nome);
    if (!gCommonRecord.PutRecordEsenzioni(&ese)) return 0;
  }
  for (const auto& c : kCausaliIvaIniziali) {
    tag_CIV prova;
    prova.SetCodice(c.codice);
    if (gCommonRecord.CheckRecordCausaleIVA(&prova)) continue;
    tag_CIV nuova;
    nuova.SetCodice(c.codice);
    nuova.SetDescrizione(c.descrizione);
    nuova.SetAliquota(c.aliquota);
    nuova.SetEsenzione(c.esenzione);
    nuova.SetNatura(c.natura);
    nuova.SetNonImponibile(c.nonImponibile);
    nuova.SetFuoriCampoIVA(c.fuoriCampo);
    nuova.SetIntracomunitari(c.intracomunitari);
    if (!gCommonRecord.PutRecordCausaleIVA(&nuova)) return 0;
  }
  return 1;
}

int NazioniIniziali() {
  tag_TabNAZI nazi;
  if (!gCommonRecord.GetRecordNazioni(&nazi)) return 0;
  for (int i = 0; i < tag_TabNAZI::kEntries; ++i)
    if (!CampoVuotoIniziale(nazi.Sigla(i))) return 1;
  int i = 0;
  for (const auto& n : kNazioniIniziali) {
    nazi.SetSigla(i, n[0]);
    nazi.SetNome(i, n[1]);
    ++i;
  }
  return gCommonRecord.PutRecordNazioni(&nazi);
}

}  // namespace

int ImpostaDatiIniziali() {
  tag_TabPROV prov;  // the first read stores the built-in list
  return CausaliMagazzinoIniziali() && CausaliTrasportoIniziali() && ParametriFatturazioneIniziali() &&
         IvaIniziale() && NazioniIniziali() &&
         gCommonRecord.GetRecordProvince(&prov);
}
