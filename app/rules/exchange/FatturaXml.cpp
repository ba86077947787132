// Writing an e-invoice as XML with libxml2's text writer.
#include "FatturaXml.h"

#include <libxml/xmlwriter.h>

#include "FatturaElettronica.h"
#include "ZEFUtil.h"

namespace orv::exchange {

namespace {

// Turns a filled FatturaElettronica into one XML string held in memory. ScriviFatturaXml creates a
// Scrittore and passes it by reference to the section functions, which write header, general data,
// lines with summaries, and payments. Elements land in the text in the order of the calls, so
// moving a call moves the element. Libxml2 failures are not reported call by call: the Scrittore
// remembers them and the final text comes out empty. Values are written as the structure holds
// them, with no totals recomputed here.
constexpr const char* kNamespace = "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2";
constexpr const char* kSchema =
    "http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2 "
    "http://www.fatturapa.gov.it/export/fatturazione/sdi/fatturapa/v1.2/Schema_del_file_xml_FatturaPA_versione_1.2.xsd";

// Only a cast: libxml2 takes its texts as unsigned bytes in UTF-8, so the string must already be
// in that encoding.
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// Owns the libxml2 buffer and the writer that fills it, and frees both; the section functions
// therefore take it by reference. Each Apri needs its own Chiudi, in nested order.
class Scrittore {
 public:
  // buf_ is declared before w_ and so is initialised first, which lets w_ be built on it. If
  // either allocation fails w_ stays null and Ok() is false, which the caller must test before
  // writing.
  Scrittore() : buf_(xmlBufferCreate()), w_(buf_ ? xmlNewTextWriterMemory(buf_, 0) : nullptr) {
    if (w_) {
      xmlTextWriterSetIndent(w_, 1);
      xmlTextWriterSetIndentString(w_, X("\t"));
    }
  }
  // The writer goes first, because freeing it flushes its pending output into the buffer.
  ~Scrittore() {
    if (w_) xmlFreeTextWriter(w_);
    if (buf_) xmlBufferFree(buf_);
  }
  bool Ok() const { return w_ && ok_; }

  void Apri(const char* nome) { Esito(xmlTextWriterStartElement(w_, X(nome))); }
  // Closes the innermost open element; no name is given, so a missing or extra call shifts the
  // nesting of all that follows.
  void Chiudi() { Esito(xmlTextWriterEndElement(w_)); }
  // Valid only right after Apri, before any child or text: once the start tag is closed libxml2
  // answers with an error, and the whole text is lost.
  void Attributo(const char* nome, const std::string& v) {
    Esito(xmlTextWriterWriteAttribute(w_, X(nome), X(v.c_str())));
  }
  // Libxml2 escapes the markup characters, so v is passed as plain text ("A & B" becomes "A &amp;
  // B"). An empty v still writes the element; Se is the one that leaves it out.
  void Elemento(const char* nome, const std::string& v) { Esito(xmlTextWriterWriteElement(w_, X(nome), X(v.c_str()))); }
  void Se(const char* nome, const std::string& v) {
    if (!v.empty()) Elemento(nome, v);
  }
  // Two decimals unless told otherwise: 12.5 is written "12.50", and with six decimals
  // "12.500000".
  void Importo(const char* nome, double v, int decimali = 2) { Elemento(nome, Decimale(v, decimali)); }
  void Data(const char* nome, double v) { Elemento(nome, gUtil.FormatYYYYMMDD_XML(v)); }
  void Inizio() { Esito(xmlTextWriterStartDocument(w_, "1.0", "UTF-8", nullptr)); }
  // Ends the document and flushes the writer before the buffer is read, as output may still be
  // pending. Ok() is tested after the end of the document, so a failure there also gives an empty
  // text instead of a cut one.
  std::string Fine() {
    Esito(xmlTextWriterEndDocument(w_));
    xmlTextWriterFlush(w_);
    if (!Ok()) return "";
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(buf_)),
                       static_cast<size_t>(xmlBufferLength(buf_)));
  }

 private:
  // Libxml2 returns a negative number on failure. ok_ is never set back to true, so one failed
  // call is enough to void the result.
  void Esito(int rc) {
    if (rc < 0) ok_ = false;
  }
  xmlBufferPtr buf_;
  xmlTextWriterPtr w_;
  bool ok_ = true;
};

// Serves both the document's discounts and a line's; an empty list writes nothing. A discount of
// 10 gives Tipo "SC" and Percentuale "10.00", with the direction told by Tipo.
void ScriviSconti(Scrittore& s, const std::vector<ScontoMaggiorazione>& v) {
  for (const ScontoMaggiorazione& x : v) {
    s.Apri("ScontoMaggiorazione");
    s.Elemento("Tipo", x.maggiorazione ? "MG" : "SC");
    s.Importo("Percentuale", x.percentuale);
    s.Chiudi();
  }
}

// Writes two sibling elements, DatiAnagrafici and Sede, inside the party element that the caller
// has opened and will close.
void ScriviAnagrafici(Scrittore& s, const Soggetto& x, bool cedente) {
  s.Apri("DatiAnagrafici");
  // The code alone decides whether the VAT block is written; a country without a code is left out.
  if (!x.idCodice.empty()) {
    s.Apri("IdFiscaleIVA");
    s.Elemento("IdPaese", x.idPaese);
    s.Elemento("IdCodice", x.idCodice);
    s.Chiudi();
  }
  s.Se("CodiceFiscale", x.codiceFiscale);
  s.Apri("Anagrafica");
  // A company name wins: nome and cognome are written only when denominazione is empty.
  if (!x.denominazione.empty()) {
    s.Elemento("Denominazione", x.denominazione);
  } else {
    s.Elemento("Nome", x.nome);
    s.Elemento("Cognome", x.cognome);
  }
  s.Chiudi();
  if (cedente) s.Elemento("RegimeFiscale", x.regimeFiscale);
  s.Chiudi();
  s.Apri("Sede");
  s.Elemento("Indirizzo", x.indirizzo);
  s.Elemento("CAP", x.cap);
  s.Elemento("Comune", x.comune);
  s.Se("Provincia", x.provincia);
  s.Elemento("Nazione", x.nazione);
  s.Chiudi();
}

void ScriviHeader(Scrittore& s, const FatturaElettronica& f) {
  s.Apri("FatturaElettronicaHeader");
  s.Apri("DatiTrasmissione");
  s.Apri("IdTrasmittente");
  s.Elemento("IdPaese", f.idPaeseTrasmittente);
  s.Elemento("IdCodice", f.idCodiceTrasmittente);
  s.Chiudi();
  s.Elemento("ProgressivoInvio", f.progressivo);
  s.Elemento("FormatoTrasmissione", f.formato);
  s.Elemento("CodiceDestinatario", f.codiceDestinatario);
  // Opened only when there is a contact to put in it, so that no empty block is written.
  if (!f.telefono.empty() || !f.email.empty()) {
    s.Apri("ContattiTrasmittente");
    s.Se("Telefono", f.telefono);
    s.Se("Email", f.email);
    s.Chiudi();
  }
  s.Se("PECDestinatario", f.pecDestinatario);
  s.Chiudi();
  s.Apri("CedentePrestatore");
  ScriviAnagrafici(s, f.cedente, true);
  s.Chiudi();
  s.Apri("CessionarioCommittente");
  ScriviAnagrafici(s, f.cessionario, false);
  s.Chiudi();
  s.Chiudi();
}

void ScriviGenerali(Scrittore& s, const FatturaElettronica& f) {
  s.Apri("DatiGenerali");
  s.Apri("DatiGeneraliDocumento");
  s.Elemento("TipoDocumento", f.tipoDocumento);
  s.Elemento("Divisa", "EUR");
  s.Data("Data", f.data);
  s.Elemento("Numero", f.numero);
  ScriviSconti(s, f.scontiTestata);
  s.Importo("ImportoTotaleDocumento", f.totale);
  s.Chiudi();
  // The order number decides the whole block: without it the order date, commessa, CUP and CIG are
  // not written either.
  if (!f.idDocumento.empty()) {
    s.Apri("DatiOrdineAcquisto");
    s.Elemento("IdDocumento", f.idDocumento);
    if (f.dataOrdine != 0) s.Data("Data", f.dataOrdine);
    s.Se("CodiceCommessaConvenzione", f.commessa);
    s.Se("CodiceCUP", f.cup);
    s.Se("CodiceCIG", f.cig);
    s.Chiudi();
  }
  for (const DocumentoTrasporto& d : f.ddt) {
    s.Apri("DatiDDT");
    s.Elemento("NumeroDDT", d.numero);
    s.Data("DataDDT", d.data);
    // With no line numbers the loop writes nothing, which means the transport document covers the
    // whole invoice.
    for (int r : d.righe) s.Elemento("RiferimentoNumeroLinea", std::to_string(r));
    s.Chiudi();
  }
  s.Chiudi();
}

void ScriviBeniServizi(Scrittore& s, const FatturaElettronica& f) {
  s.Apri("DatiBeniServizi");
  for (const Linea& l : f.linee) {
    s.Apri("DettaglioLinee");
    s.Elemento("NumeroLinea", std::to_string(l.numero));
    if (!l.codiceArticolo.empty()) {
      s.Apri("CodiceArticolo");
      s.Elemento("CodiceTipo", "Codice Art. fornitore");
      s.Elemento("CodiceValore", l.codiceArticolo);
      s.Chiudi();
    }
    s.Elemento("Descrizione", l.descrizione);
    // The unit goes with the quantity: on a line without quantity it is not written, even when
    // filled.
    if (l.conQuantita) {
      s.Importo("Quantita", l.quantita, 6);
      s.Se("UnitaMisura", l.unitaMisura);
    }
    // Quantity and unit price carry six decimals and the total two: a price of 0.125 is written
    // "0.125000", where two decimals would lose part of it.
    s.Importo("PrezzoUnitario", l.prezzoUnitario, 6);
    ScriviSconti(s, l.sconti);
    s.Importo("PrezzoTotale", l.prezzoTotale);
    s.Importo("AliquotaIVA", l.aliquota);
    s.Se("Natura", l.natura);
    if (!l.tipoDato.empty()) {
      s.Apri("AltriDatiGestionali");
      s.Elemento("TipoDato", l.tipoDato);
      s.Se("RiferimentoTesto", l.riferimentoTesto);
      s.Se("RiferimentoNumero", l.riferimentoNumero);
      s.Se("RiferimentoData", l.riferimentoData);
      s.Chiudi();
    }
    s.Chiudi();
  }
  for (const Riepilogo& r : f.riepiloghi) {
    s.Apri("DatiRiepilogo");
    s.Importo("AliquotaIVA", r.aliquota);
    s.Se("Natura", r.natura);
    s.Importo("ImponibileImporto", r.imponibile);
    s.Importo("Imposta", r.imposta);
    s.Se("EsigibilitaIVA", r.esigibilita);
    s.Se("RiferimentoNormativo", r.riferimentoNormativo);
    s.Chiudi();
  }
  s.Chiudi();
}

// The block and its conditions are written even when the list of payments is empty.
void ScriviPagamento(Scrittore& s, const FatturaElettronica& f) {
  s.Apri("DatiPagamento");
  s.Elemento("CondizioniPagamento", f.condizioniPagamento);
  for (const Pagamento& p : f.pagamenti) {
    s.Apri("DettaglioPagamento");
    s.Elemento("ModalitaPagamento", p.modalita);
    if (p.scadenza != 0) s.Data("DataScadenzaPagamento", p.scadenza);
    s.Importo("ImportoPagamento", p.importo);
    s.Se("IstitutoFinanziario", p.istituto);
    s.Se("IBAN", p.iban);
    s.Chiudi();
  }
  s.Chiudi();
}

}  // namespace

std::string ScriviFatturaXml(const FatturaElettronica& f) {
  Scrittore s;
  if (!s.Ok()) return "";
  s.Inizio();
  // The prefix is plain text in the element's name; the xmlns:p attribute below binds it to the
  // namespace. The child elements are written without a prefix.
  s.Apri("p:FatturaElettronica");
  s.Attributo("versione", f.formato);
  s.Attributo("xmlns:ds", "http://www.w3.org/2000/09/xmldsig#");
  s.Attributo("xmlns:p", kNamespace);
  s.Attributo("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
  s.Attributo("xsi:schemaLocation", kSchema);
  ScriviHeader(s, f);
  s.Apri("FatturaElettronicaBody");
  ScriviGenerali(s, f);
  ScriviBeniServizi(s, f);
  ScriviPagamento(s, f);
  s.Chiudi();
  s.Chiudi();
  return s.Fine();
}

}  // namespace orv::exchange
