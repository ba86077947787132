// The residual payments by zone.
#include "ResiduoPagamenti.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "Btrieve.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DaPagare.h"
#include "DataGlobals.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "RecordKey.h"
#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsTabelle.h"
#include "XmlDocument.h"
#include "ZEFBtFile.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::payments {

namespace {

// Builds three payment reports from the issued invoices and their payment records: what is still
// owed by zone, the payments received, and a summary with one row per invoice. Each scan walks the
// Btrieve files in key order and appends rows to the caller's vector, which the writers, sorting
// and paging then take as input. The payment list and the summary share ScorriFattureSelezionate,
// while the zone report first loads and sorts its customers. Summary rows are sorted before they
// are paged, because pages follow array order.
struct Cliente {
  int32_t zona = 0;
  std::string nomeZona;
  int32_t numero = 0;
  int32_t flags = 0;  // split payment, P.A.
  std::string codice, nome;
};

// The customer's row; false when its invoicing data cannot be read (the
// engine said why): its zone is not known.
bool DaAnagrafica(const tag_RecAna& a, Cliente* out) {
  Cliente& c = *out;
  c.numero = a.Numero();
  c.flags = a.Flags();
  c.codice = a.Codice();
  c.nome = a.RagioneSociale();
  // The invoicing data as stored: none is created for a report.
  tag_DFC d;
  d.SetNumeroAnagrafica(a.Numero());
  if (gCommonRecord.CheckRecordAnaFat(&d))
    c.zona = d.Zona();
  else if (!gCommonRecord.LastCheckNotFound())
    return false;
  // Zone 0 covers both a customer without an invoicing record and one whose record names no zone,
  // so both land in the same group.
  if (c.zona == 0) {
    c.nomeZona = "* Non Definita *";
  } else {
    char nome[21] = {};
    CCommonTabelle().CheckZonaGeografica(c.zona, nome, nullptr);  // a zone out of range has no name
    c.nomeZona = win::FieldText(nome, tag_TabZONE::kNomeWidth);
  }
  return true;
}

// The sales-invoice headers of a selection in key order (date, number),
// `dopoRecord` after every record; `fattura` takes each one and answers
// false on a read error. true at the natural end.
bool ScorriFattureSelezionate(const SelezionePagamenti& sel, std::atomic<int>& running, const char* where,
                              const std::function<void()>& dopoRecord,
                              const std::function<bool(const tag_FDV&)>& fattura) {
  orv::RecordKey k;
  k.F64(sel.daData);
  int status = 0;
  while (running.load()) {
    tag_FDV t;
    status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, k.b, 0, where);
    if (dopoRecord) dopoRecord();
    if (status != 0) break;
    // A bound of 0 switches its test off. An invoice outside the selection is passed over and does
    // not end the loop, so the walk reaches the end of the file even beyond aData.
    if ((sel.daData != 0 && sel.daData > t.Data()) || (sel.aData != 0 && sel.aData < t.Data()) ||
        (sel.daNumero != 0 && t.Numero() < sel.daNumero) || (sel.aNumero != 0 && t.Numero() > sel.aNumero) ||
        (sel.cliente != 0 && sel.cliente != t.Cliente()))
      continue;
    if (!fattura(t)) return false;
  }
  // A stop can leave status at 0, so only an end of file met while still running counts as
  // complete.
  return status == B_END_OF_FILE && running.load() != 0;
}

}  // namespace

// Customers are gathered and sorted in memory before any invoice is read, since the order by zone
// name is not that of the key they are read by. Rows are appended to righe and stay there when the
// answer is false.
bool ScansioneResiduo(const SelezioneResiduo& sel, std::atomic<int>& running, std::vector<RigaResiduo>* righe,
                      const std::function<void()>& dopoRecord) {
  std::vector<Cliente> clienti;
  if (sel.cliente != 0) {
    tag_RecAna a;
    if (!gCommonRecord.GetRecordAnagrafica(&a, 0, sel.cliente)) return false;
    clienti.emplace_back();
    if (!DaAnagrafica(a, &clienti.back())) return false;
  } else {
    // Names key 5: kind, name, number.
    orv::RecordKey k;
    const int16_t tipo = ANA_CLIENTE;
    k.I16(tipo);
    int status = 0;
    while (running.load()) {
      tag_RecAna a;
      status = gBtFile.GetGreaterRec(&gPB[PB_PDC], &a, k.b, 5, nullptr);
      if (dopoRecord) dopoRecord();
      // Kind leads the key, so the first record of another kind ends the customers; status is then
      // 0 and passes the error test below.
      if (status != 0 || a.Tipo() != ANA_CLIENTE) break;
      clienti.emplace_back();
      if (!DaAnagrafica(a, &clienti.back())) return false;
    }
    if (status != 0 && status != B_END_OF_FILE) return false;
    // The zone number follows the zone name so that two zones with the same name do not
    // interleave: ScriviResiduoXml opens a new group whenever the number changes.
    std::stable_sort(clienti.begin(), clienti.end(), [](const Cliente& x, const Cliente& y) {
      return std::tie(x.nomeZona, x.zona, x.nome, x.numero) < std::tie(y.nomeZona, y.zona, y.nome, y.numero);
    });
  }
  const double fine = sel.aData != 0 ? sel.aData : 999999999999.0;
  for (const Cliente& c : clienti) {
    // Also catches a stop during the customer scan, which leaves status at 0 and the list
    // incomplete.
    if (!running.load()) return false;
    // Invoices by key 1: customer, date, number.
    orv::RecordKey k;
    k.I32(c.numero).F64(sel.daData);
    int status = 0;
    while (running.load()) {
      tag_FDV t;
      status = gBtFile.GetGreaterRec(&gPB[PB_FDV], &t, k.b, 1, nullptr);
      if (dopoRecord) dopoRecord();
      if (status != 0 || t.Cliente() != c.numero || t.Data() > fine) break;
      const double totale = orv::scadenze::DaPagareFattura(t, c.flags);
      const double dovuto = orv::scadenze::AncoraDovuto(t, c.flags);
      // Only a positive remainder is listed: with 0.00005 left the invoice counts as paid, and a
      // negative remainder is dropped too. Its payments are then not read.
      if (!(dovuto > 0.0001)) continue;
      RigaResiduo r;
      r.zona = c.zona;
      r.nomeZona = c.nomeZona;
      r.cliente = c.numero;
      r.codice = c.codice;
      r.nome = c.nome;
      r.dataFattura = t.Data();
      r.numeroFattura = t.Numero();
      r.importoFattura = totale;
      r.daPagare = dovuto;
      righe->push_back(r);
      // Its payments by key 0: invoice date, number, customer, payment date.
      orv::RecordKey kp;
      const double data = t.Data();
      const int32_t numero = t.Numero();
      kp.F64(data).I32(numero);
      int sp = 0;
      while (running.load()) {
        tag_PFV p;
        sp = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, kp.b, 0, nullptr);
        if (dopoRecord) dopoRecord();
        if (sp != 0 || p.DataFattura() != data || p.NumeroFattura() != numero) break;
        // The copy keeps zone, customer and invoice but zeroes the two invoice amounts: an invoice
        // of 100 with payments of 30 and 20 gives 100, 0, 0, so the totals count it once.
        RigaResiduo x = r;
        x.importoFattura = 0;
        x.daPagare = 0;
        x.dataPagamento = p.DataPagamento();
        x.descrizione = p.Descrizione();
        x.importoPagamento = p.Importo();
        righe->push_back(x);
      }
      // Meeting another invoice's payment leaves sp at 0 and running out of payments gives end of
      // file; any other status ends the whole scan.
      if (sp != 0 && sp != B_END_OF_FILE) return false;
    }
    if (status != 0 && status != B_END_OF_FILE) return false;
  }
  return running.load() != 0;
}

// Rows must arrive grouped, as ScansioneResiduo leaves them, because a group closes as soon as its
// number changes. After one failed AddElement the ok chain skips the rest and nothing is saved.
int ScriviResiduoXml(const std::vector<RigaResiduo>& righe, const std::string& path) {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "ResiduoPagamentiPerZona") != S_OK) return 0;
  auto importo = [](double v) { return FormatNumberStr(v, 15, 2, FN_COMPATTO); };
  bool ok = true;
  // "Da pagare" is what the invoices still ask, not invoices less payments:
  // a bank receipt taken back is owed once.
  struct Somme {
    double fat = 0, ver = 0, dap = 0;
  } cli, zon, tot;
  auto totali = [&](XmlNode nodo, const char* f, const char* v, const char* d, Somme& s) {
    ok = ok && doc.AddElement(nullptr, f, importo(s.fat).c_str(), NODE_ELEMENT, nodo) == S_OK;
    ok = ok && doc.AddElement(nullptr, v, importo(s.ver).c_str(), NODE_ELEMENT, nodo) == S_OK;
    ok = ok && doc.AddElement(nullptr, d, importo(s.dap).c_str(), NODE_ELEMENT, nodo) == S_OK;
    s = Somme();
  };
  XmlNode zona = nullptr, cliente = nullptr;
  int32_t zonaCorrente = -1, clienteCorrente = 0;
  CCommonDocumenti documenti;
  for (const RigaResiduo& r : righe) {
    // Groups by zone number and customer number; the first row opens both.
    if (!zona || r.zona != zonaCorrente) {
      // Totals belong inside the old elements, so they are written before zona and cliente point
      // at new ones, and each call clears its sums for the next group.
      if (cliente) totali(cliente, "CliFat", "CliVer", "CliDaP", cli);
      if (zona) totali(zona, "ZonFat", "ZonVer", "ZonDaP", zon);
      ok = ok && doc.AddElement(&zona, "Zona") == S_OK;
      ok = ok && doc.AddElement(nullptr, "NomeZona", r.nomeZona.substr(0, 20).c_str(), NODE_ELEMENT, zona) == S_OK;
      zonaCorrente = r.zona;
      cliente = nullptr;
    }
    if (!cliente || r.cliente != clienteCorrente) {
      if (cliente) totali(cliente, "CliFat", "CliVer", "CliDaP", cli);
      ok = ok && doc.AddElement(&cliente, "Cliente", nullptr, NODE_ELEMENT, zona) == S_OK;
      ok = ok && doc.AddElement(nullptr, "NumCli", win::Format("%ld", static_cast<long>(r.cliente)).c_str(),
                                NODE_ELEMENT, cliente) == S_OK;
      ok = ok && doc.AddElement(nullptr, "CodCli", r.codice.c_str(), NODE_ELEMENT, cliente) == S_OK;
      ok = ok && doc.AddElement(nullptr, "DesCli", r.nome.c_str(), NODE_ELEMENT, cliente) == S_OK;
      clienteCorrente = r.cliente;
    }
    XmlNode e = nullptr;
    ok = ok && doc.AddElement(&e, "Element", nullptr, NODE_ELEMENT, cliente) == S_OK;
    const std::string datVer = r.dataPagamento != 0 ? gUtil.Format10D(r.dataPagamento) : std::string(10, ' ');
    const std::pair<const char*, std::string> figli[] = {{"DatFat", gUtil.Format10D(r.dataFattura)},
                                                         {"NumFat", documenti.GetNumSerie(r.numeroFattura)},
                                                         {"DatVer", datVer},
                                                         {"DesPag", r.descrizione},
                                                         {"ImpFat", importo(r.importoFattura)},
                                                         {"ImpVer", importo(r.importoPagamento)}};
    for (const auto& [nome, testo] : figli)
      ok = ok && doc.AddElement(nullptr, nome, testo.c_str(), NODE_ELEMENT, e) == S_OK;
    // Each row feeds all three levels, so zone and grand totals do not depend on customer totals.
    // An invoice of 100 with 30 paid and 70 owed adds 100 and 70 from its own row and 30 from the
    // payment's.
    for (Somme* s : {&cli, &zon, &tot}) {
      s->fat = gMath.AdjustDouble(s->fat + r.importoFattura);
      s->ver = gMath.AdjustDouble(s->ver + r.importoPagamento);
      s->dap = gMath.AdjustDouble(s->dap + r.daPagare);
    }
  }
  // The loop closes a group only when another starts, so the last customer and zone are closed
  // here. Without rows both are null and just the zero grand totals are written.
  if (cliente) totali(cliente, "CliFat", "CliVer", "CliDaP", cli);
  if (zona) totali(zona, "ZonFat", "ZonVer", "ZonDaP", zon);
  totali(nullptr, "TotFat", "TotVer", "TotDaP", tot);
  return ok && SaveReportDocument(doc, path) == S_OK ? 1 : 0;
}

bool ScansionePagamenti(const SelezionePagamenti& sel, std::atomic<int>& running, std::vector<RigaPagamento>* righe,
                        const std::function<void()>& dopoRecord) {
  // A false from the callback ends the walk as a read error. A stop inside the payment loop
  // returns true, and ScorriFattureSelezionate then finds running at 0 and answers false itself.
  return ScorriFattureSelezionate(sel, running, "Elenco Pagamenti", dopoRecord, [&](const tag_FDV& t) {
    RigaPagamento r;
    r.dataFattura = t.Data();
    r.numeroFattura = t.Numero();
    r.cliente = t.Cliente();
    r.totaleFattura = gMath.AdjustDouble(t.Totale());
    tag_RecAna a;
    if (gCommonRecord.CheckRecordAnagrafica(&a, 0, t.Cliente())) {
      r.codice = a.Codice();
      r.nome = a.RagioneSociale();
    } else if (!gCommonRecord.LastCheckNotFound()) {
      return false;
    }
    orv::RecordKey kp;
    const double data = t.Data();
    const int32_t numero = t.Numero();
    kp.F64(data);
    kp.I32(numero);
    int sp = 0;
    while (running.load()) {
      tag_PFV p;
      sp = gBtFile.GetGreaterRec(&gPB[PB_PFV], &p, kp.b, 0, "Elenco Pagamenti");
      if (dopoRecord) dopoRecord();
      if (sp != 0 || p.DataFattura() != data || p.NumeroFattura() != numero) break;
      r.dataPagamento = p.DataPagamento();
      r.descrizione = p.Descrizione();
      r.importo = p.Importo();
      righe->push_back(r);
      // Later payments show only their own data.
      r.dataFattura = 0;
      // Number 0 is the mark by which TestiPagamento and ScriviElencoPagamentiXml recognise a
      // later payment of the same invoice.
      r.numeroFattura = 0;
      r.cliente = 0;
      r.totaleFattura = 0;
      r.codice.clear();
      r.nome.clear();
    }
    return sp == 0 || sp == B_END_OF_FILE;
  });
}

// The positions must match kNomi in ScriviElencoPagamentiXml: 0 to 4 belong to the invoice, 5 to 7
// to the payment.
std::vector<std::string> TestiPagamento(const RigaPagamento& r) {
  auto importo = [](double v) { return FormatNumberStr(v, 15, gDecimaliTotaliVen, 0); };
  std::vector<std::string> t(8);
  if (r.numeroFattura != 0) {
    t[0] = win::Format("%-10.10s  %s", gUtil.Format10D(r.dataFattura).c_str(),
                       CCommonDocumenti().GetNumSerie(r.numeroFattura).c_str());
    t[1] = win::Format("%ld", static_cast<long>(r.cliente));
    t[2] = r.codice;
    t[3] = r.nome;
    t[4] = importo(r.totaleFattura);
  }
  t[5] = importo(r.importo);
  t[6] = gUtil.Format10D(r.dataPagamento);
  t[7] = r.descrizione;
  return t;
}

int ScriviElencoPagamentiXml(const std::vector<RigaPagamento>& righe, bool parziale, const std::string& path) {
  CXmlDocument doc;
  if (BeginReportDocument(doc, "ElencoPagamenti") != S_OK) return 0;
  if (parziale) MarkReportPartial(doc);
  static const char* const kNomi[8] = {"DtNFat", "CliFat", "CodCli", "DesCli", "ImpFat", "ImpPag", "DatPag", "DesPag"};
  bool ok = true;
  for (const RigaPagamento& r : righe) {
    XmlNode e = nullptr;
    ok = ok && doc.AddElement(&e, "ElePag") == S_OK;
    const std::vector<std::string> t = TestiPagamento(r);
    // A later payment starts at 5, so its invoice elements are left out of the XML, not written
    // empty.
    for (int i = r.numeroFattura != 0 ? 0 : 5; i < 8; ++i)
      ok = ok && doc.AddElement(nullptr, kNomi[i], t[static_cast<size_t>(i)].c_str(), NODE_ELEMENT, e) == S_OK;
  }
  return ok && SaveReportDocument(doc, path) == S_OK ? 1 : 0;
}

// What is still owed comes from AncoraDovuto, not from total less paid, so the three amounts need
// not add up.
void ImportiRiepilogoPagamento(RigaRiepilogoPagamento* r, const tag_FDV& t, int32_t flagsCliente) {
  r->totale = orv::scadenze::DaPagareFattura(t, flagsCliente);
  r->pagato = gMath.AdjustDouble(t.Pagato());
  r->daPagare = orv::scadenze::AncoraDovuto(t, flagsCliente);
}

bool StatoScelto(int stato, const RigaRiepilogoPagamento& r) {
  // A credit note stays open while its credit is not settled.
  const bool aperta = r.totale < 0 ? r.daPagare < 0 : r.daPagare > 0;
  // An invoice of 100 with -20 still to pay is settled; a credit note of -50 with -50 to pay stays
  // open until that reaches 0 within the tolerance. STATO_TUTTE meets neither test below and keeps
  // every row.
  const bool saldata = r.totale < 0 ? r.daPagare >= -0.00001 : r.daPagare <= 0.00001;
  return !((stato == STATO_DA_PAGARE && !aperta) || (stato == STATO_PAGATE && !saldata));
}

bool ScansioneRiepilogoPagamenti(const SelezioneRiepilogoPagamenti& sel, std::atomic<int>& running,
                                 std::vector<RigaRiepilogoPagamento>* righe, const std::function<void()>& dopoRecord) {
  return ScorriFattureSelezionate(sel, running, "Riepilogo Pagamenti", dopoRecord, [&](const tag_FDV& t) {
    // What the invoice asks the customer: a split-payment body's VAT is not owed to the firm.
    // A customer that cannot be read ends the scan: its flags decide the figures.
    tag_RecAna a;
    // The flags are needed before the amounts. A customer not on file counts with flags 0, and its
    // row keeps code, name and zone empty.
    const bool anagrafica = gCommonRecord.CheckRecordAnagrafica(&a, 0, t.Cliente()) != 0;
    if (!anagrafica && !gCommonRecord.LastCheckNotFound()) return false;
    RigaRiepilogoPagamento r;
    ImportiRiepilogoPagamento(&r, t, anagrafica ? a.Flags() : 0);
    // True means go on to the next invoice; filtering here spares reading the invoicing data of
    // rows left out.
    if (!StatoScelto(sel.stato, r)) return true;
    r.dataFattura = t.Data();
    r.numeroFattura = t.Numero();
    r.cliente = t.Cliente();
    if (anagrafica) {
      r.codice = a.Codice();
      r.nome = a.RagioneSociale();
      // The invoicing data as stored: none is created for a report.
      tag_DFC d;
      d.SetNumeroAnagrafica(t.Cliente());
      const bool datiFattura = gCommonRecord.CheckRecordAnaFat(&d) != 0;
      if (!datiFattura && !gCommonRecord.LastCheckNotFound()) return false;
      if (datiFattura && d.Zona() > 0) {
        // The number is kept even when it has no name, so OrdinaPerZona still groups by it. Zone 1
        // is entry 0 of the table.
        r.zona = d.Zona();
        // The zone table holds zones 1-99; another number has no name.
        if (sel.zone && r.zona <= tag_TabZONE::kEntries) r.nomeZona = sel.zone->Nome(r.zona - 1);
      }
    }
    righe->push_back(r);
    return true;
  });
}

// Each threshold the paid amount reaches takes one off 9. With a total of 90 the thresholds are 0,
// 10, 20 and so on: -5 paid gives 9, 0 gives 8, 45 gives 4 (five reached, 0 to 40) and 90 gives 0.
int IconaDaPagare(double totale, double pagato) {
  int k = 9;
  double soglia = 0;
  while (k > 0 && !(pagato < soglia)) {
    soglia += totale / 9;
    --k;
  }
  return k;
}

// Rows without a zone come first, as zone 0. Call it before ImpaginaRiepilogoPagamenti: a later
// sort would scatter the page numbers and the last-row mark.
void OrdinaPerZona(std::vector<RigaRiepilogoPagamento>* righe) {
  std::stable_sort(righe->begin(), righe->end(), [](const RigaRiepilogoPagamento& x, const RigaRiepilogoPagamento& y) {
    return std::tie(x.zona, x.cliente, x.dataFattura, x.numeroFattura) <
           std::tie(y.zona, y.cliente, y.dataFattura, y.numeroFattura);
  });
}

int ImpaginaRiepilogoPagamenti(std::vector<RigaRiepilogoPagamento>* righe) {
  int pagina = 1, riga = 0;
  for (RigaRiepilogoPagamento& r : *righe) {
    // The page turns only when a further row arrives: 70 rows stay on page 1, the 71st opens page
    // 2, and an exact multiple leaves no empty page.
    if (riga == kRigheRiepilogoPagamenti) {
      ++pagina;
      riga = 0;
    }
    r.pagina = pagina;
    r.ultima = false;
    ++riga;
  }
  if (righe->empty()) return 0;
  righe->back().ultima = true;
  return pagina;
}

}  // namespace orv::payments
