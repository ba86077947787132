// The e-invoice checker of the tests, written from the published schema and
// list of content checks; it shares no code with the program's writer.
#include "FatturaPAChecker.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QProcess>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "FixedRecordCheck.h"

namespace fatturapa {

namespace {

// Copies the text into a std::string so that libxml's buffer can be freed here and no caller has
// to release anything. For an element the content is the text of all its descendants joined; a
// null result reads as "".
std::string Testo(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return s;
}
// Compares the local name only, so a namespace prefix in the file makes no difference. The type
// test comes first because the white space between elements is a text node in the same child list.
bool Nome(xmlNodePtr n, const char* nome) {
  return n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}
// Direct children only, in document order. A null parent gives an empty list, which lets lookups
// be chained through elements the file does not have.
std::vector<xmlNodePtr> Figli(xmlNodePtr n, const char* nome) {
  std::vector<xmlNodePtr> v;
  if (!n) return v;
  for (xmlNodePtr c = n->children; c; c = c->next)
    if (Nome(c, nome)) v.push_back(c);
  return v;
}
// The first match when the name repeats, null when there is none or when n itself is null.
xmlNodePtr Figlio(xmlNodePtr n, const char* nome) {
  auto v = Figli(n, nome);
  return v.empty() ? nullptr : v[0];
}
// The node at a path of element names below n.
xmlNodePtr Percorso(xmlNodePtr n, std::initializer_list<const char*> nomi) {
  for (const char* x : nomi) {
    if (!n) return nullptr;
    n = Figlio(n, x);
  }
  return n;
}
// An absent element and an empty one both read as "". Where the difference matters the callers
// test Figlio first.
std::string Valore(xmlNodePtr n, const char* nome) {
  xmlNodePtr c = Figlio(n, nome);
  return c ? Testo(c) : "";
}
// The schema's numbers always have a point, whatever the locale.
double Numero(const std::string& s) {
  // Stays 0 when the text is empty or does not start with a number, so a missing rate is handled
  // as a zero rate and must come with a Natura.
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Looks at the elements below n, not at n itself, and reports those with neither child elements
// nor text. A parent whose children are all empty is not reported, but each of those children is.
// White space counts as text.
void ElementiVuoti(xmlNodePtr n, std::vector<std::string>* out) {
  for (xmlNodePtr c = n->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    bool figli = false;
    for (xmlNodePtr x = c->children; x; x = x->next)
      if (x->type == XML_ELEMENT_NODE) figli = true;
    if (!figli && Testo(c).empty()) out->push_back(std::string("vuoto: ") + reinterpret_cast<const char*>(c->name));
    ElementiVuoti(c, out);
  }
}

}  // namespace

std::string ValidaSchema(const std::string& path) {
  QProcess p;
  // xmllint writes its validation messages to standard error; merged, they come back from the one
  // readAll below.
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("xmllint", {"--noout", "--nonet", "--schema",
                      QString(FATTURAPA_SCHEMA_DIR) + "/Schema_del_file_xml_FatturaPA_versione_1.2.1a.xsd",
                      QString::fromStdString(path)});
  // False both when xmllint cannot be started and when it runs longer than 60 seconds, so the two
  // give the same text.
  if (!p.waitForFinished(60000)) return "xmllint non risponde";
  const std::string out = p.readAll().toStdString();
  // The exit code means something only after a normal exit, so a crash must not pass for a valid
  // file.
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? "" : out;
}

std::vector<std::string> ControllaRegole(const std::string& path) {
  std::vector<std::string> err;
  xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
  // Without a tree no rule can be tested, so this is then the only finding. Past this point the
  // function has a single return, after the tree is freed.
  if (!doc) return {"file illeggibile"};
  xmlNodePtr root = xmlDocGetRootElement(doc);
  xmlNodePtr header = Figlio(root, "FatturaElettronicaHeader");
  xmlNodePtr trasm = Percorso(header, {"DatiTrasmissione"});

  // File name: country and code of the sender or seller, "_", 1-5
  // alphanumerics, ".xml".
  const std::string file = path.substr(path.find_last_of('/') + 1);
  // The matches point into file, which therefore has to be a named string that lives as long as m.
  std::smatch m;
  // In IT01234567897_00001.xml the first group is "IT", the second "01234567897" and the third
  // "00001".
  static const std::regex kNome("([A-Z]{2})([A-Za-z0-9]{2,28})_([A-Za-z0-9]{1,5})\\.(xml|XML)");
  if (!std::regex_match(file, m, kNome)) {
    err.push_back("nome file: " + file);
  } else {
    xmlNodePtr idT = Percorso(trasm, {"IdTrasmittente"});
    xmlNodePtr idC = Percorso(header, {"CedentePrestatore", "DatiAnagrafici", "IdFiscaleIVA"});
    const std::string chi = m[1].str() + m[2].str();
    // Either the sender's or the seller's identifier will do. If one of them is missing its text
    // is "", which cannot equal chi, at least four characters long.
    if (chi != Valore(idT, "IdPaese") + Valore(idT, "IdCodice") &&
        chi != Valore(idC, "IdPaese") + Valore(idC, "IdCodice"))
      err.push_back("nome file: soggetto " + chi);
  }

  // 00426-00428: transmission format and recipient.
  xmlChar* versione = xmlGetProp(root, reinterpret_cast<const xmlChar*>("versione"));
  const std::string formato = Valore(trasm, "FormatoTrasmissione");
  // The null test has to come first, since a std::string cannot be compared with a null pointer. A
  // root without the attribute is reported like a mismatch.
  if (!versione || formato != reinterpret_cast<const char*>(versione)) err.push_back("00428: " + formato);
  xmlFree(versione);
  const std::string codice = Valore(trasm, "CodiceDestinatario");
  // Six characters go with FPA12 and seven with FPR12; the length is not tested for other formats.
  if ((formato == "FPA12" && codice.size() != 6) || (formato == "FPR12" && codice.size() != 7))
    err.push_back("00427: " + codice);
  if (Figlio(trasm, "PECDestinatario") && codice != "0000000") err.push_back("00426: " + codice);

  // 00417: the buyer has a VAT identifier or a fiscal code.
  xmlNodePtr cess = Percorso(header, {"CessionarioCommittente", "DatiAnagrafici"});
  // A file without the buyer's data block also ends here, because Figlio of null is null.
  if (!Figlio(cess, "IdFiscaleIVA") && !Figlio(cess, "CodiceFiscale")) err.push_back("00417");
  // 00301, 00305, 00306: Italian identifiers as the registry has them.
  for (const char* parte : {"CedentePrestatore", "CessionarioCommittente"}) {
    xmlNodePtr dati = Percorso(header, {parte, "DatiAnagrafici"});
    xmlNodePtr iva = Figlio(dati, "IdFiscaleIVA");
    // Only identifiers with country IT have a check digit to verify. The third letter of the
    // element name picks the code: 'd' in CedentePrestatore is the seller, 's' in
    // CessionarioCommittente the buyer.
    if (iva && Valore(iva, "IdPaese") == "IT" && !CheckerPartitaIva(Valore(iva, "IdCodice")))
      err.push_back(std::string(parte[2] == 'd' ? "00301" : "00305") + ": " + Valore(iva, "IdCodice"));
    if (Figlio(dati, "CodiceFiscale") && !CheckerCodiceFiscale(Valore(dati, "CodiceFiscale")))
      err.push_back("00306: " + Valore(dati, "CodiceFiscale"));
    // An Italian seat: a postal code other than 00000, an official province.
    xmlNodePtr sede = Percorso(header, {parte, "Sede"});
    if (sede && Valore(sede, "Nazione") == "IT") {
      if (Valore(sede, "CAP") == "00000") err.push_back(std::string("CAP 00000: ") + parte);
      static const std::set<std::string> kProvince = {
          "AG", "AL", "AN", "AO", "AP", "AQ", "AR", "AT", "AV", "BA", "BG", "BI", "BL", "BN", "BO", "BR", "BS", "BT",
          "BZ", "CA", "CB", "CE", "CH", "CL", "CN", "CO", "CR", "CS", "CT", "CZ", "EN", "FC", "FE", "FG", "FI", "FM",
          "FR", "GE", "GO", "GR", "IM", "IS", "KR", "LC", "LE", "LI", "LO", "LT", "LU", "MB", "MC", "ME", "MI", "MN",
          "MO", "MS", "MT", "NA", "NO", "NU", "OR", "PA", "PC", "PD", "PE", "PG", "PI", "PN", "PO", "PR", "PT", "PU",
          "PV", "PZ", "RA", "RC", "RE", "RG", "RI", "RM", "RN", "RO", "SA", "SI", "SO", "SP", "SR", "SS", "SU", "SV",
          "TA", "TE", "TN", "TO", "TP", "TR", "TS", "TV", "UD", "VA", "VB", "VC", "VE", "VI", "VR", "VT", "VV"};
      // The province may be left out; once the element is there, its text must be in the set, so
      // an empty one is reported.
      if (Figlio(sede, "Provincia") && !kProvince.count(Valore(sede, "Provincia")))
        err.push_back(std::string("provincia ") + Valore(sede, "Provincia") + ": " + parte);
    }
  }

  for (xmlNodePtr body : Figli(root, "FatturaElettronicaBody")) {
    xmlNodePtr gen = Percorso(body, {"DatiGenerali", "DatiGeneraliDocumento"});
    // A search, not a full match: one digit anywhere is enough, as in "FT-12/A". A missing number
    // fails too.
    if (!std::regex_search(Valore(gen, "Numero"), std::regex("[0-9]"))) err.push_back("00425");
    // 00418: no delivery note dated after the invoice (ISO dates compare as texts).
    for (xmlNodePtr ddt : Figli(Figlio(body, "DatiGenerali"), "DatiDDT"))
      if (Valore(ddt, "DataDDT") > Valore(gen, "Data")) err.push_back("00418: " + Valore(ddt, "DataDDT"));
    xmlNodePtr beni = Figlio(body, "DatiBeniServizi");
    // Sums by rate and nature, started afresh for each body. The key holds the rate as text, so
    // lines and summary must write it alike: "22.00" and "22.0" are two keys.
    std::map<std::pair<std::string, std::string>, double> righe, riepiloghi;
    for (xmlNodePtr l : Figli(beni, "DettaglioLinee")) {
      const std::string n = Valore(l, "NumeroLinea");
      const double aliquota = Numero(Valore(l, "AliquotaIVA"));
      const std::string natura = Valore(l, "Natura");
      if (aliquota == 0 && natura.empty()) err.push_back("00400 linea " + n);
      if (aliquota != 0 && !natura.empty()) err.push_back("00401 linea " + n);
      // Catches a rate written as a fraction, such as 0.22 for 22.00.
      if (aliquota > 0 && aliquota < 1) err.push_back("00424 linea " + n);
      // 00423: price x quantity with the discounts and surcharges in turn.
      double prezzo = Numero(Valore(l, "PrezzoUnitario"));
      // Each step works on the price left by the one before: 100 less 10% and then 5% is 90 and
      // then 85.50, not 85.
      for (xmlNodePtr s : Figli(l, "ScontoMaggiorazione")) {
        const double segno = Valore(s, "Tipo") == "MG" ? 1 : -1;
        // A percentage wins over an amount when both are there. The amount changes the unit price,
        // before the quantity multiplies it.
        if (Figlio(s, "Percentuale"))
          prezzo += segno * prezzo * Numero(Valore(s, "Percentuale")) / 100;
        else
          prezzo += segno * Numero(Valore(s, "Importo"));
      }
      const double quantita = Figlio(l, "Quantita") ? Numero(Valore(l, "Quantita")) : 1;
      const double totale = Numero(Valore(l, "PrezzoTotale"));
      // One cent of difference is allowed; the 1e-9 keeps an exact cent from failing through
      // binary rounding.
      if (std::fabs(prezzo * quantita - totale) > 0.01 + 1e-9) err.push_back("00423 linea " + n);
      // Adds the total the line declares, not the recomputed one, so a wrong line gives 00423
      // without also upsetting the comparison with the summary.
      righe[{Valore(l, "AliquotaIVA"), natura}] += totale;
    }
    for (xmlNodePtr r : Figli(beni, "DatiRiepilogo")) {
      const double aliquota = Numero(Valore(r, "AliquotaIVA"));
      const std::string natura = Valore(r, "Natura");
      if (aliquota == 0 && natura.empty()) err.push_back("00429");
      if (aliquota != 0 && !natura.empty()) err.push_back("00430");
      if (aliquota > 0 && aliquota < 1) err.push_back("00424 riepilogo");
      const double imponibile = Numero(Valore(r, "ImponibileImporto"));
      // For 1000.00 at 22.00 the tax is 220.00, so 219.99 passes and 219.98 does not.
      if (std::fabs(imponibile * aliquota / 100 - Numero(Valore(r, "Imposta"))) > 0.01 + 1e-9)
        err.push_back("00421 aliquota " + Valore(r, "AliquotaIVA"));
      riepiloghi[{Valore(r, "AliquotaIVA"), natura}] += imponibile;
    }
    for (const auto& [chiave, somma] : righe) {
      auto it = riepiloghi.find(chiave);
      // Summary rows with the same rate and nature were added together above, so a group may be
      // split over several rows.
      if (it == riepiloghi.end())
        err.push_back("00419 aliquota " + chiave.first + " " + chiave.second);
      else if (std::fabs(it->second - somma) > 0.01 + 1e-9)
        err.push_back("00422 aliquota " + chiave.first);
    }
  }
  // 00445: generic natures are no longer admitted.
  std::vector<xmlNodePtr> pila{root};
  // An explicit stack walks the whole tree, so a Natura is found at whatever depth it stands. Only
  // the bare codes match; a detailed one such as N2.1 passes.
  while (!pila.empty()) {
    xmlNodePtr n = pila.back();
    pila.pop_back();
    for (xmlNodePtr c = n->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (Nome(c, "Natura")) {
        const std::string v = Testo(c);
        if (v == "N2" || v == "N3" || v == "N6") err.push_back("00445: " + v);
      }
      pila.push_back(c);
    }
  }
  ElementiVuoti(root, &err);
  // Frees every node reached above, so no node pointer may be used after this; err holds copies of
  // the texts.
  xmlFreeDoc(doc);
  return err;
}

}  // namespace fatturapa
