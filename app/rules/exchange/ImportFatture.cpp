// The invoice import: one document per (kind, number, date), its header
// columns on every line. A new document is written with its lines and the
// invoicing rules compute its totals; a stored one that differs is
// replaced (lines and their movements, due dates) inside the import's
// transaction, keeping the header fields the file does not carry; a stored
// one posted to accounting, with payments or with due dates presented or
// paid is refused, and so is a number of a series that a stored invoice
// of another date holds. Each series counter is raised to the highest
// number imported.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "ImportDocumenti.h"
#include "Importazioni.h"
#include "LetturaDocumenti.h"
#include "RecordKey.h"
#include "DataFiles.h"
#include "ZEFBtFile.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ScadenzePresentate.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

enum {
  DOCUMENTO,
  NUMERO,
  DATA,
  CODICECLIENTE,
  SPESETRASPORTO,
  ID_PAGAMENTO,
  ID_BANCA,
  SCONTOTOT,
  CODPRODOTTO,
  DESCRIZIONE,
  PREZZOUNITARIO,
  QTATOT,
  IVA,
  SCONTOP,
  SCONTOA,
  TOTALE,
  TIPOANAG,
  ECONOMICO
};

const char* const kSpeseTrasporto = "Spese di trasporto";
constexpr int32_t kFlagImportati = FDV_ACCOMPAGNATORIA | FDV_BUONO_CONSEGNA | FDV_NOTA_CREDITO | FDV_NO_SCADENZE;

std::string Maiuscolo(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The stored lines of a document, in order.
bool RigheSalvate(const tag_FDV& h, std::vector<tag_DFV>* out, DestinoAvvisi& avvisi) {
  const int st =
      LeggiRigheDocumento(PB_DFV, h.Data(), h.Numero(), out, "DFV(DelFat)", BtSilenzio::Tace, DallaRiga::Prima);
  if (st == 0) return true;
  avvisi.Di(Avviso::Archivio(B_GET_GREATER, st, "DFV(DelFat)", ""));
  return false;
}

// A line's stock movement that the delete would not find as it expects
// (it would then ask the user).
bool MovimentoCoerente(const tag_DFV& r) {
  if (r.Articolo() <= 0 || r.NumeroMMA() == 0) return true;
  tag_MMA m;
  m.SetNumero(r.NumeroMMA());
  m.SetRiga(r.RigaMMA());
  if (!gCommonRecord.CheckRecordMovimentoDiMagazzino(&m)) return false;
  const double primo = r.NumeroMMA2() != 0 ? r.Quantita() - r.QuantitaExtra() : r.Quantita();
  return m.NumeroBolla() == 0 && m.NumeroFattura() == r.Numero() && m.DataFattura() == r.Data() &&
         m.Articolo() == r.Articolo() && std::fabs(m.Quantita() - primo) <= 0.000001;
}

class Fatture : public Importazione {
 public:
  explicit Fatture(DestinoAvvisi avvisi) : m_Avvisi(std::move(avvisi)) {}

  std::vector<Tracciato> Tracciati() const override {
    Tracciato t;
    t.colonne = {{"DOCUMENTO", Tipo::Testo, 30, true},
                 {"NUMERO", Tipo::Intero, 0, true},
                 {"DATA", Tipo::Data, 0, true},
                 {"CODICECLIENTE", Tipo::Testo, 13},
                 {"SPESETRASPORTO", Tipo::Importo},
                 {"ID_PAGAMENTO", Tipo::Intero},
                 {"ID_BANCA", Tipo::Intero},
                 {"SCONTOTOT", Tipo::Importo},
                 {"CODPRODOTTO", Tipo::Testo, 20},
                 {"DESCRIZIONE", Tipo::Testo, 40},
                 {"PREZZOUNITARIO", Tipo::Importo},
                 {"QTATOT", Tipo::Importo},
                 {"IVA", Tipo::Importo},
                 {"SCONTOP", Tipo::Importo},
                 {"SCONTOA", Tipo::Importo},
                 {"TOTALE", Tipo::Importo},
                 {"TIPOANAG", Tipo::Testo, 50},
                 {"ECONOMICO", Tipo::Intero}};
    t.larghezze = Larghezze({{5, 80}, {4, 70}, {1, 150}, {8, 70}});
    return {t};
  }
  bool Prendi(const Riga& r) const override {
    const std::string t = Maiuscolo(r.T(TIPOANAG));
    return t == "CLIENTE" || t == "INCARICATO";
  }
  bool RighePerChiave() const override { return true; }
  std::string Chiave(const Riga& r) const override { return ChiaveDocumento(r); }
  void ControllaRiga(const Riga& r, Esame& e) const override {
    if (ControllaDocumento(r, e) && gUtil.YearFromDate(r.N(DATA)) > gEsercizio)
      e.Rifiuta(r.linea, FormatStr("DATA oltre l'esercizio %d.", gEsercizio));
    if (r.T(CODICECLIENTE).empty()) e.Rifiuta(r.linea, "CODICECLIENTE vuoto.");
  }

  bool Prepara(Esame& e) override {
    m_Numeri.clear();
    m_Salvate.clear();
    // The due dates' turn before anything else: whether a document's due
    // dates are presented is decided on them as stored, and a bank-receipt
    // list being saved waits for the acquisition (or it for the list).
    if (TurnoScadenze() != 0) {
      e.rifiuti.push_back("Le scadenze sono occupate da un'altra postazione: acquisizione non eseguita.");
      return false;
    }
    // The stored invoices by number: a number of a series is one invoice's.
    orv::RecordKey key;
    tag_FDV h;
    int st = gBtFile.GetGreaterEqualRec(FileOf(PB_FDV), &h, key.b, 0, "FDV (numeri)", BtSilenzio::Tace);
    for (; st == 0; st = gBtFile.GetGreaterRec(FileOf(PB_FDV), &h, key.b, 0, "FDV (numeri)", BtSilenzio::Tace))
      m_Salvate.emplace(h.Numero(), h);
    if (st != B_END_OF_FILE) {
      e.rifiuti.push_back("Lettura delle fatture non riuscita.");
      return false;
    }
    return gCommonRecord.GetParametriFatturazione(&m_F1) == 1;
  }

  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) override {
    const Riga& r0 = righe[u.righe.front()];
    // The header columns are the document's: the same on every line.
    for (size_t i : u.righe) {
      const Riga& r = righe[i];
      for (int c : {CODICECLIENTE, SPESETRASPORTO, ID_PAGAMENTO, ID_BANCA, SCONTOTOT})
        if (c == CODICECLIENTE ? r.T(c) != r0.T(c) : r.N(c) != r0.N(c))
          e.Rifiuta(r.linea, FormatStr("%s diverso dalla riga %d dello stesso documento.",
                                       Tracciati()[0].colonne[c].nome.c_str(), r0.linea));
    }
    Documento d;
    if (!Costruisci(u, righe, e, &d)) return;
    // One number of a series holds one document.
    const auto chiave = std::make_pair(std::string(d.tipo.serie), d.testata.Numero());
    const auto [it, nuovo] = m_Numeri.emplace(chiave, std::make_pair(d.testata.Data(), r0.linea));
    if (!nuovo && it->second.first != d.testata.Data()) {
      e.Rifiuta(r0.linea,
                FormatStr("numero %d gi\xE0 usato alla riga %d con un'altra data.", r0.I(NUMERO), it->second.second));
      return;
    }
    tag_FDV h;
    if (!gCommonRecord.CheckRecordFatturaDiVendita(&h, d.testata.Data(), d.testata.Numero())) {
      auto altra = m_Salvate.find(d.testata.Numero());
      if (altra != m_Salvate.end()) {
        e.Rifiuta(r0.linea,
                  FormatStr("numero %d gi\xE0 usato dalla %s.", r0.I(NUMERO), NomeDocumento(altra->second).c_str()));
        return;
      }
      u.azione = kNuovo;
      u.nota = FormatStr("Nuovo documento: %d righe", static_cast<int>(d.righe.size()));
      return;
    }
    std::vector<tag_DFV> salvate;
    if (!RigheSalvate(h, &salvate, m_Avvisi)) {
      e.Rifiuta(r0.linea, "lettura delle righe non riuscita.");
      return;
    }
    if (Uguale(h, salvate, d)) {
      u.azione = kInvariato;
      u.nota = "Invariato";
      return;
    }
    std::string blocco = DocumentoBloccato(h, false, false, m_Avvisi);
    for (const tag_DFV& s : salvate) {
      if (!blocco.empty()) break;
      if (s.NumeroBolla() != 0)
        blocco = NomeDocumento(h) + " \xE8 fatta da bolle.";
      else if (!MovimentoCoerente(s))
        blocco = NomeDocumento(h) + FormatStr(": il movimento di magazzino della riga %d non corrisponde.", s.Riga());
    }
    if (blocco.empty() && (h.DataBolla() != 0 || h.NumeroBolla() != 0))
      blocco = NomeDocumento(h) + " \xE8 fatta da bolle.";
    if (!blocco.empty()) {
      e.Rifiuta(r0.linea, blocco + " Non viene sostituita.");
      return;
    }
    u.azione = kModifica;
    u.nota = FormatStr("Sostituito: %d righe", static_cast<int>(d.righe.size()));
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    if (u.azione == kInvariato) return true;
    Esame e;
    Documento d;
    if (!Costruisci(u, righe, e, &d)) return false;
    CCommonFDV fdv;
    fdv.InoltraA(m_Avvisi);
    tag_FDV h = d.testata;
    if (u.azione == kModifica) {
      if (!gCommonRecord.GetRecordFatturaDiVendita(&h, d.testata.Data(), d.testata.Numero())) return false;
      std::vector<tag_DFV> salvate;
      if (!RigheSalvate(h, &salvate, m_Avvisi)) return false;
      for (tag_DFV s : salvate) {
        tag_DFV cancella = s;
        if (!fdv.DelMMADetFDV(&s) || !gCommonRecord.DelRecordDettaglioFatturaDiVendita(&cancella) ||
            !fdv.AggConsegnatoOCL(nullptr, &s, 2))
          return false;
      }
      if (!fdv.DelScadenzeCliente(&h)) return false;
      tag_FDV pos = h;
      Fondi(h, d.testata);
      if (!gCommonRecord.PutRecordFatturaDiVendita(&h, &pos)) return false;
    } else if (!gCommonRecord.PutRecordFatturaDiVendita(&h)) {
      return false;
    }
    std::vector<tag_DFV> nuove = d.righe;
    for (tag_DFV& r : nuove) fdv.CalcImportoRigaFDV(&h, &r);
    if (!gCommonRecord.PutRecordsDettaglioFatturaDiVendita(nuove)) return false;
    // The transaction stays the import's: no due dates (imported later).
    return fdv.AggImpRecFDV(&h, nullptr, 1) == 1;
  }

  bool Concludi(const std::vector<Unita>&, const std::vector<Riga>&) override {
    // Each series counter at least at the highest number imported.
    CCommonFDV fdv;
    fdv.InoltraA(m_Avvisi);
    std::map<std::string, std::pair<int32_t, double>> massimi;
    for (const auto& [k, v] : m_Numeri) {
      int32_t n = 0;
      fdv.DecodificaNumSerie(k.second, &n, nullptr);
      auto& m = massimi[k.first];
      if (n > m.first) m = {n, v.first};
    }
    for (const auto& [serie, m] : massimi) {
      const char* s = serie.empty() ? nullptr : serie.c_str();
      int32_t ultimo = 0;
      if (!fdv.GetLastNumFDV(&ultimo, s)) return false;
      if (m.first > ultimo && (!fdv.SetNumFDV(m.first, s) || !fdv.SetDataFDV(m.second, s))) return false;
    }
    return true;
  }

 private:
  struct Documento {
    TipoDocumento tipo;
    tag_FDV testata;
    std::vector<tag_DFV> righe;
  };

  // The header's imported fields over a stored header.
  static void Fondi(tag_FDV& h, const tag_FDV& nuova) {
    h.SetCliente(nuova.Cliente());
    h.SetFlags((h.Flags() & ~(kFlagImportati | FDV_CONTABILIZZATA)) | nuova.Flags());
    h.SetSconto1(nuova.Sconto1());
    h.SetPagamento(nuova.Pagamento());
  }

  // The header and lines the file gives the document (the lines without
  // their amounts); refusals into e.
  bool Costruisci(const Unita& u, const std::vector<Riga>& righe, Esame& e, Documento* d) {
    const Riga& r0 = righe[u.righe.front()];
    const size_t prima = e.rifiuti.size();
    LeggiTipoDocumento(r0.T(DOCUMENTO), &d->tipo);
    tag_RecAna c;
    c.SetCodice("C " + r0.T(CODICECLIENTE));
    if (!gCommonRecord.CheckRecordAnagrafica(&c, 1) || c.Tipo() != ANA_CLIENTE)
      e.Rifiuta(r0.linea, "cliente C " + r0.T(CODICECLIENTE) + " inesistente.");
    tag_PGM pgm;
    const std::string pagamento = r0.I(ID_PAGAMENTO) ? FormatStr("%03d", r0.I(ID_PAGAMENTO)) : "";
    if (!pagamento.empty() && !gCommonRecord.CheckRecordTipoPagamento(&pgm, pagamento.c_str()))
      e.Rifiuta(r0.linea, "tipo pagamento " + pagamento + " inesistente.");
    tag_FDV& h = d->testata;
    h.Clear();
    h.SetData(r0.N(DATA));
    h.SetNumero(NumeroDocumento(d->tipo, r0.I(NUMERO)));
    h.SetCliente(c.Numero());
    int32_t flags = FDV_NO_SCADENZE | d->tipo.flag;
    if (gUtil.YearFromDate(h.Data()) < gEsercizio) flags |= FDV_CONTABILIZZATA;
    h.SetFlags(flags);
    h.SetSconto1(r0.N(SCONTOTOT));
    h.SetPagamento(pagamento);
    d->righe.clear();
    int16_t n = 0;
    for (size_t i : u.righe) {
      const Riga& r = righe[i];
      tag_DFV l;
      l.SetData(h.Data());
      l.SetNumero(h.Numero());
      l.SetRiga(++n);
      l.SetCodiceArticolo(r.T(CODPRODOTTO));
      l.SetDescrizione(r.T(DESCRIZIONE));
      l.SetQuantita(Segno(d->tipo, r.N(QTATOT)));
      l.SetPrezzo(std::fabs(r.N(PREZZOUNITARIO)));
      l.SetSconto1(r.N(SCONTOP));
      l.SetSconto2(r.N(SCONTOA));
      l.SetContoVendite(r.I(ECONOMICO));
      if (r.I(ECONOMICO) != 0) {
        tag_RecAna conto;
        if (!gCommonRecord.CheckRecordAnagrafica(&conto, 0, r.I(ECONOMICO)) || conto.Tipo() != ANA_CONTO)
          e.Rifiuta(r.linea, FormatStr("il conto ECONOMICO %d non esiste.", r.I(ECONOMICO)));
      }
      if (r.N(QTATOT) != 0) {
        tag_CIV civ;
        const std::string causale = FormatStr("%.0f", r.N(IVA));
        if (!gCommonRecord.CheckRecordCausaleIVA(&civ, causale.c_str()))
          e.Rifiuta(r.linea, "causale IVA " + causale + " inesistente.");
        else if (gMath.AdjustDouble(civ.Aliquota() - r.N(IVA)) != 0)
          e.Rifiuta(r.linea, FormatStr("la causale IVA %s ha l'aliquota %.2f, non %.2f.", causale.c_str(),
                                       civ.Aliquota(), r.N(IVA)));
        else if (civ.Aliquota() == 0 && civ.Esenzione() == 0)
          e.Rifiuta(r.linea, "la causale IVA " + causale + " non ha n\xE9 aliquota n\xE9 esenzione.");
        l.SetCausaleIVA(causale);
        l.SetAliquotaIVA(civ.Aliquota());
        l.SetEsenzione(civ.Esenzione());
      }
      d->righe.push_back(l);
    }
    const double trasporto = std::fabs(gMath.AdjustDouble(r0.N(SPESETRASPORTO)));
    // The transport cost takes the VAT of the last line that has one (a
    // description line has none).
    auto conIva =
        std::find_if(d->righe.rbegin(), d->righe.rend(), [](const tag_DFV& l) { return !l.CausaleIVA().empty(); });
    if (trasporto > 0 && !d->righe.empty() && conIva == d->righe.rend())
      e.Rifiuta(r0.linea, FormatStr("SPESETRASPORTO senza una riga con la causale IVA da applicarvi (documento %d).",
                                    r0.I(NUMERO)));
    else if (trasporto > 0 && !d->righe.empty()) {
      tag_DFV t = *conIva;
      t.SetRiga(++n);
      t.SetCodiceArticolo("");
      t.SetDescrizione(kSpeseTrasporto);
      t.SetQuantita(Segno(d->tipo, 1));
      t.SetPrezzo(trasporto);
      t.SetSconto1(0);
      t.SetSconto2(0);
      d->righe.push_back(t);
    }
    return e.rifiuti.size() == prima;
  }

  // The stored document already holds what the file gives.
  bool Uguale(const tag_FDV& h, const std::vector<tag_DFV>& salvate, const Documento& d) const {
    tag_FDV fuso = h;
    Fondi(fuso, d.testata);
    if (std::memcmp(fuso.bytes, h.bytes, h.size()) != 0 || salvate.size() != d.righe.size()) return false;
    for (size_t i = 0; i < salvate.size(); ++i) {
      const tag_DFV& a = salvate[i];
      const tag_DFV& b = d.righe[i];
      if (a.Riga() != b.Riga() || a.CodiceArticolo() != b.CodiceArticolo() || a.Descrizione() != b.Descrizione() ||
          a.Quantita() != b.Quantita() || a.Prezzo() != b.Prezzo() || a.Sconto1() != b.Sconto1() ||
          a.Sconto2() != b.Sconto2() || a.ContoVendite() != b.ContoVendite() || a.CausaleIVA() != b.CausaleIVA() ||
          a.AliquotaIVA() != b.AliquotaIVA() || a.Esenzione() != b.Esenzione() || a.Articolo() != 0)
        return false;
    }
    return true;
  }

  tag_TabF1 m_F1;
  // (series, coded number) -> date and first line
  std::map<std::pair<std::string, int32_t>, std::pair<double, int>> m_Numeri;
  std::multimap<int32_t, tag_FDV> m_Salvate;  // stored invoices by coded number
  DestinoAvvisi m_Avvisi;
};

}  // namespace

std::unique_ptr<Importazione> ImportazioneFatture(DestinoAvvisi avvisi) {
  return std::make_unique<Fatture>(std::move(avvisi));
}

}  // namespace orv::exchange
