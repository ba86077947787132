// The due-date import: the due dates of each document the file names are
// replaced by the file's, stored as the generation stores them (fee shares
// where it puts them, the rest of each amount split between taxable and the
// VAT the customer pays), for the document's customer and payment kind. A
// document whose due dates were presented or paid is refused, and so is a
// file whose amounts do not add up to what the document asks (a split-
// payment body's: without the VAT it pays to the Treasury). The acquisition
// takes the due dates' turn first, as a bank-receipt list's save does.
#include <cmath>
#include <cstring>
#include <map>

#include "CommonFDV.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DaPagare.h"
#include "ImportDocumenti.h"
#include "Importazioni.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "ScadenzePresentate.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

enum { DOCUMENTO, NUMERO, DATA, CODICECLIENTE, TOTALE, DATASCADENZA, IMPORTO, NRATA };

class Scadenze : public Importazione {
 public:
  explicit Scadenze(DestinoAvvisi avvisi) : m_Avvisi(std::move(avvisi)) {}

  std::vector<Tracciato> Tracciati() const override {
    Tracciato t;
    t.colonne = {{"DOCUMENTO", Tipo::Testo, 30, true},
                 {"NUMERO", Tipo::Intero, 0, true},
                 {"DATA", Tipo::Data, 0, true},
                 {"CODICECLIENTE", Tipo::Testo, 13},
                 {"TOTALE", Tipo::Importo},
                 {"DATASCADENZA", Tipo::Data},
                 {"IMPORTO", Tipo::Importo},
                 {"NRATA", Tipo::Intero}};
    t.larghezze = Larghezze({{5, 80}, {3, 70}});
    return {t};
  }
  bool RighePerChiave() const override { return true; }
  // The due dates' turn, before any is read to decide: a bank-receipt list
  // being saved and this import wait for each other, and each sees the
  // other's due dates as committed.
  bool Prepara(Esame& e) override {
    if (TurnoScadenze() == 0) return true;
    e.rifiuti.push_back("Le scadenze sono occupate da un'altra postazione: acquisizione non eseguita.");
    return false;
  }
  std::string Chiave(const Riga& r) const override { return ChiaveDocumento(r); }
  void ControllaRiga(const Riga& r, Esame& e) const override {
    ControllaDocumento(r, e);
    if (r.N(DATASCADENZA) == 0) e.Rifiuta(r.linea, "DATASCADENZA vuoto.");
  }

  void Decidi(Unita& u, const std::vector<Riga>& righe, Esame& e) override {
    std::vector<tag_SCL> nuove;
    if (!Costruisci(u, righe, e, &nuove)) return;
    tag_FDV h;
    const Riga& r0 = righe[u.righe.front()];
    TipoDocumento t;
    LeggiTipoDocumento(r0.T(DOCUMENTO), &t);
    CercaDocumento(t, r0.I(NUMERO), r0.N(DATA), &h);
    std::vector<tag_SCL> salvate;
    if (!ScadenzeDocumento(h, &salvate, m_Avvisi)) {
      e.Rifiuta(r0.linea, "lettura delle scadenze non riuscita.");
      return;
    }
    bool uguali = salvate.size() == nuove.size();
    for (size_t i = 0; uguali && i < nuove.size(); ++i) {
      // In key order: the file's by due date.
      uguali = std::memcmp(salvate[i].bytes, nuove[i].bytes, tag_SCL::kSize) == 0;
    }
    if (uguali) {
      u.azione = kInvariato;
      u.nota = "Invariate";
      return;
    }
    const std::string blocco = DocumentoBloccato(h, true, false, m_Avvisi, true);
    if (!blocco.empty()) {
      e.Rifiuta(r0.linea, blocco);
      return;
    }
    u.azione = salvate.empty() ? kNuovo : kModifica;
    u.nota = FormatStr(salvate.empty() ? "%d scadenze" : "%d scadenze al posto di %d", static_cast<int>(nuove.size()),
                       static_cast<int>(salvate.size()));
  }

  bool Scrivi(const Unita& u, const std::vector<Riga>& righe) override {
    if (u.azione == kInvariato) return true;
    Esame e;
    std::vector<tag_SCL> nuove;
    if (!Costruisci(u, righe, e, &nuove)) return false;
    const Riga& r0 = righe[u.righe.front()];
    TipoDocumento t;
    LeggiTipoDocumento(r0.T(DOCUMENTO), &t);
    tag_FDV h;
    if (!CercaDocumento(t, r0.I(NUMERO), r0.N(DATA), &h)) return false;
    CCommonFDV fdv;
    fdv.InoltraA(m_Avvisi);
    if (!fdv.DelScadenzeCliente(&h)) return false;
    for (tag_SCL& s : nuove)
      if (!gCommonRecord.PutRecordScadenzaCliente(&s)) return false;
    return true;
  }

 private:
  // The due dates the file gives the document, ordered by due date.
  bool Costruisci(const Unita& u, const std::vector<Riga>& righe, Esame& e, std::vector<tag_SCL>* out) {
    const Riga& r0 = righe[u.righe.front()];
    TipoDocumento t;
    LeggiTipoDocumento(r0.T(DOCUMENTO), &t);
    tag_FDV h;
    if (!CercaDocumento(t, r0.I(NUMERO), r0.N(DATA), &h)) {
      e.Rifiuta(r0.linea, FormatStr("documento %s %d del %s non trovato.", r0.T(DOCUMENTO).c_str(), r0.I(NUMERO),
                                    gUtil.Format10D(r0.N(DATA)).c_str()));
      return false;
    }
    tag_RecAna c;
    if (gCommonRecord.CheckRecordAnagrafica(&c, 0, h.Cliente()) && c.Codice() != "C " + r0.T(CODICECLIENTE))
      e.Avvisa(r0.linea, "CODICECLIENTE " + r0.T(CODICECLIENTE) + " non \xE8 il cliente del documento (" + c.Codice() +
                             "): vale quello del documento.");
    std::map<double, size_t> date;  // due date -> line
    double somma = 0;
    for (size_t i : u.righe) {
      const Riga& r = righe[i];
      const auto [it, nuova] = date.emplace(r.N(DATASCADENZA), i);
      if (!nuova) {
        e.Rifiuta(r.linea, FormatStr("scadenza del %s gi\xE0 alla riga %d.", gUtil.Format10D(r.N(DATASCADENZA)).c_str(),
                                     righe[it->second].linea));
        return false;
      }
      somma = gMath.AdjustDouble(somma + Segno(t, r.N(IMPORTO)));
    }
    int32_t flags = 0;
    if (!orv::scadenze::LeggiFlagsCliente(h, &flags)) {
      e.Rifiuta(r0.linea, "lettura del cliente del documento non riuscita.");
      return false;
    }
    const double chiesto = orv::scadenze::DaPagareFattura(h, flags);
    if (gMath.AdjustDouble(somma - chiesto) != 0) {
      e.Rifiuta(r0.linea, FormatStr("le scadenze di %s sommano %.2f, il documento chiede %.2f.",
                                    NomeDocumento(h).c_str(), somma, chiesto));
      return false;
    }
    std::vector<std::pair<double, double>> importi;
    for (const auto& [data, i] : date) importi.emplace_back(data, Segno(t, righe[i].N(IMPORTO)));
    CCommonFDV fdv;
    fdv.InoltraA(m_Avvisi);
    if (!fdv.ScadenzeDaImporti(h, importi, out)) {
      e.Rifiuta(r0.linea, "lettura della tabella spese d'incasso o del cliente non riuscita.");
      return false;
    }
    // An instalment pays its fee share first: one below it would store a
    // taxable of the opposite sign.
    size_t n = 0;
    for (const auto& [data, i] : date) {
      const tag_SCL& s = (*out)[n++];
      const double importo = Segno(t, righe[i].N(IMPORTO));
      const double spese = s.SpeseIncasso();
      if (spese != 0 && (spese > 0 ? importo < spese : importo > spese)) {
        e.Rifiuta(righe[i].linea,
                  FormatStr("la rata del %s (%s) \xE8 inferiore alle spese d'incasso che le spettano (%s).",
                            gUtil.Format10D(data).c_str(), TestoImporto(std::fabs(importo)).c_str(),
                            TestoImporto(std::fabs(spese)).c_str()));
        return false;
      }
    }
    return true;
  }

  DestinoAvvisi m_Avvisi;
};

}  // namespace

std::unique_ptr<Importazione> ImportazioneScadenze(DestinoAvvisi avvisi) {
  return std::make_unique<Scadenze>(std::move(avvisi));
}

}  // namespace orv::exchange
