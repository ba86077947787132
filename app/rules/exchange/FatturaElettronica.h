// The in-memory e-invoice: one sales invoice as the exchange system's
// format wants it, built from a collected invoice and checked before a
// byte is written. Texts are UTF-8 and already cleaned to what the format
// admits; amounts are rounded as written. Widget-free.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RaccoltaFatture.h"
#include "RecordsAnagrafica.h"
#include "RecordsTabelle.h"

namespace orv::exchange {

struct ScontoMaggiorazione {
  bool maggiorazione = false;  // "MG", else "SC"
  double percentuale = 0;
};

struct Soggetto {
  std::string idPaese;  // IdFiscaleIVA, empty when absent
  std::string idCodice;
  std::string codiceFiscale;
  std::string denominazione;  // or nome and cognome
  std::string nome;
  std::string cognome;
  std::string regimeFiscale;  // the seller only
  std::string indirizzo;
  std::string cap;
  std::string comune;
  std::string provincia;  // empty when absent
  std::string nazione;    // two letters
};

struct Linea {
  int numero = 0;
  std::string codiceArticolo;  // empty when absent
  std::string descrizione;
  bool conQuantita = false;
  double quantita = 0;
  std::string unitaMisura;
  double prezzoUnitario = 0;
  std::vector<ScontoMaggiorazione> sconti;
  double prezzoTotale = 0;
  double aliquota = 0;
  std::string natura;  // only at rate 0
  int16_t esenzione = 0;
  // AltriDatiGestionali, when tipoDato is not empty.
  std::string tipoDato, riferimentoTesto, riferimentoNumero, riferimentoData;
};

struct Riepilogo {
  double aliquota = 0;
  std::string natura;
  int16_t esenzione = 0;
  double imponibile = 0;
  double imposta = 0;
  std::string esigibilita;  // "S" or empty
  std::string riferimentoNormativo;
};

struct DocumentoTrasporto {
  std::string numero;
  double data = 0;
  std::vector<int> righe;  // RiferimentoNumeroLinea; empty = the whole invoice
};

struct Pagamento {
  std::string modalita;
  double scadenza = 0;  // 0 = no DataScadenzaPagamento
  double importo = 0;
  std::string istituto;
  std::string iban;
};

struct FatturaElettronica {
  std::string formato;  // "FPA12" or "FPR12"
  std::string idPaeseTrasmittente, idCodiceTrasmittente;
  std::string progressivo;
  std::string codiceDestinatario;
  std::string pecDestinatario;
  std::string telefono, email;
  Soggetto cedente;
  Soggetto cessionario;

  std::string tipoDocumento;
  double data = 0;
  std::string numero;
  std::vector<ScontoMaggiorazione> scontiTestata;
  double totale = 0;
  // DatiOrdineAcquisto, when idDocumento is not empty.
  std::string idDocumento;
  double dataOrdine = 0;
  std::string commessa, cup, cig;
  std::vector<DocumentoTrasporto> ddt;

  std::vector<Linea> linee;
  std::vector<Riepilogo> riepiloghi;
  std::string condizioniPagamento;
  std::vector<Pagamento> pagamenti;
};

// What the invoice is built with besides its collected data: the company
// (from the open company's header), the text for lines without one, the
// exemption names and the transmission progressive of the file.
struct Contesto {
  std::string ragioneSociale, indirizzo, cap, comune, provincia, nazione, partitaIVA, codiceFiscale, telefono, email,
      regimeFiscale;            // cp1252, as in the records
  std::string testoRigheVuote;  // cp1252
  tag_TabESE1 esenzioni;
  std::string progressivo;
};
// The context of the open company.
Contesto ContestoAzienda();

// The builder's refusal of an invoice; what() is the reason in Italian.
class RifiutoFattura : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds and checks the e-invoice of a collected invoice: true and the
// invoice filled, or false and the reason said to avvisi as a refusal.
bool CostruisciFattura(const DatiFatturaXML& dati, const Contesto& ctx, FatturaElettronica* out, DestinoAvvisi& avvisi);

// The customer of an e-invoice as the format takes it: the party, the
// format (P.A. or private) and where the exchange system delivers it.
struct DatiCessionario {
  Soggetto soggetto;
  std::string formato;
  std::string codiceDestinatario;
  std::string pecDestinatario;
};

// The e-invoice's checks of its customer (nation, VAT number or fiscal
// code, name, seat, the destination code in the notes; pa: the invoice
// goes to a public administration), one function for the e-invoice and the
// customer card: the customer filled, and every refusal in the order the
// e-invoice meets them (the e-invoice says the first); none when it takes
// the customer.
std::vector<std::string> ControllaCessionario(const tag_RecAna& cliente, const tag_NPC& note, bool pa,
                                              DatiCessionario* out);

// ---- Helpers shared with the writer and the tests ----

// A cp1252 field as UTF-8 text the format admits: control characters
// dropped, characters outside Latin-1 written with their nearest ASCII
// ("€" as "EUR", curly quotes as straight ones), blanks trimmed.
std::string TestoLatino(std::string_view cp1252);
// The same reduced to ASCII (accents dropped), for the basic-Latin fields.
std::string TestoAscii(std::string_view cp1252);
// The two-letter ISO code of a nation as the nations table stores it
// (three letters, or already two); empty when unknown. A blank nation is
// Italy.
std::string PaeseIso(std::string_view nazione);
// An IBAN without blanks, upper case; empty when its form or check digits
// are wrong.
std::string IbanValido(std::string_view iban);
// A natura the exchange system admits today (specific sub-codes only).
bool NaturaAmmessa(std::string_view natura);
// A number with a fixed count of decimals and a point, whatever the locale.
std::string Decimale(double value, int decimals);
// Rounded half away from zero to cents.
double Centesimi(double value);

}  // namespace orv::exchange
