// The article price list.
#include "ListinoArticoli.h"

#include <filesystem>

#include "Btrieve.h"
#include "CommonMagazzino.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataGlobals.h"
#include "FieldText.h"
#include "ReadRecArt.h"
#include "RecordsContabilita.h"
#include "ValorizzazioniMagazzino.h"
#include "ZEFMath.h"

// Turns the articles that pass a selection into price rows, letting a customer's own coding
// replace the article's data before VAT is added, and pages the rows once the scan ends. The
// picture lookup stands apart and tests only the article's own file, so the fallback path is
// returned without a check that it exists.
std::string ImmagineArticolo(const std::string& cartella, int32_t articolo) {
  std::string base = cartella;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  const std::string foto = base + std::to_string(articolo) + ".jpg";
  return std::filesystem::exists(foto) ? foto : base + "0.jpg";
}

// For 9.99 at 22% with step 0.05, 2.1978 + 9.99 = 12.1878 becomes 12.20.
double PrezzoIvato(double prezzo, double aliquota, double step) {
  return gMath.Arrotondamento(gMath.Percento(prezzo, aliquota) + prezzo, step, 0);
}

bool ListinoArticoli(const tag_SelArt& selezione, bool soloCodificati, std::vector<tag_TmpLIAR>& righe,
                     std::atomic<int>& running, const std::function<void(const tag_TmpLIAR&)>& onRiga) {
  righe.clear();
  CReadRecArt reader;
  tag_SelArt sel = selezione;
  // No row uses the LIFO layers, so the copy of the selection switches off their read for each
  // article.
  sel.SetLeggiLifo(0);
  reader.SetFilter(&sel);
  const int32_t cliente = sel.Cliente();
  RecArt_T a;
  int st = 0;
  while (running.load() && (st = reader.ReadNextRecArt(&a)) == 0) {
    PumpMessages();
    tag_CAC cac;
    const bool codificato =
        cliente != 0 && gCommonRecord.SearchRecordCodificaArticoloCliente(&cac, a.Numero(), cliente);
    if (soloCodificati && !codificato) continue;
    tag_TmpLIAR r;
    r.categoria = a.Categoria();
    r.articolo = a.Numero();
    r.codice = win::FieldText(a.CodicePtr(), a.kCodiceWidth);
    r.descrizione = win::FieldText(a.DescrizionePtr(), a.kDescrizioneWidth);
    r.desAgg = win::FieldText(a.DesAggPtr(), a.kDesAggWidth);
    r.barcode = win::FieldText(a.BarCodePtr(), a.kBarCodeWidth);
    r.um = win::FieldText(a.UMPtr(), a.kUMWidth);
    r.prezzo = a.Qta().PrezzoVendita();
    // A blank text or a 0 price in the customer's coding keeps the article's value: an article at
    // 12 coded at 0 stays at 12.
    if (codificato) {
      if (!IsBlankField(cac.CodicePtr(), cac.kCodiceWidth))
        r.codice = win::FieldText(cac.CodicePtr(), cac.kCodiceWidth);
      if (!IsBlankField(cac.DescrizionePtr(), cac.kDescrizioneWidth))
        r.descrizione = win::FieldText(cac.DescrizionePtr(), cac.kDescrizioneWidth);
      if (cac.Prezzo() != 0) r.prezzo = cac.Prezzo();
      if (!IsBlankField(cac.DesAggPtr(), cac.kDesAggWidth))
        r.desAgg = win::FieldText(cac.DesAggPtr(), cac.kDesAggWidth);
    }
    tag_CIV civ;
    if (!IsBlankField(a.CausaleIVAPtr(), a.kCausaleIVAWidth) &&
        gCommonRecord.CheckRecordCausaleIVA(&civ, win::FieldText(a.CausaleIVAPtr(), a.kCausaleIVAWidth).c_str()))
      r.aliquota = civ.Aliquota();
    // Computed after the customer's price has been chosen, so VAT applies to the price the row
    // shows.
    r.prezzoIva = PrezzoIvato(r.prezzo, r.aliquota, gArrotondamentoPrezziVen);
    righe.push_back(r);
    // The callback sees the row before paging, with pagina still 0.
    if (onRiga) onRiga(righe.back());
  }
  Impagina(righe, sel.PerCategoria() != 0);
  // After a stop or a read error the rows gathered so far stay in righe, paged, but the answer is
  // false.
  return st == B_END_OF_FILE && running.load();
}
