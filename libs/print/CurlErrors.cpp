// The texts of curl's exit codes: the code's name and a short Italian description.
#include <map>
#include <string>

#include "Cp1252.h"
#include "PrnMail.h"

namespace prn {

namespace {
// Turns a curl exit code into one line of text for a message. The texts sit in a read-only map
// that both public functions share: CurlErrorText looks a code up and falls back to a generic line
// carrying the number, and CurlErrorTextCount tells how many codes have their own text. The map is
// built on the first call to either function and lives until the program ends, so no set-up call
// is needed. An unlisted code is not an error here: it still gets a text.
const std::map<int, std::string>& Table() {
  // A function-local static is initialised once, even when several threads make the first call
  // together, and it is ready for globals that ask for a text during start-up. The keys are curl's
  // own numbers and have gaps, such as 20 and 24, so entries must not be renumbered to close them.
  // Of two entries with the same key the map would keep one, without any message. The text for 73
  // has an accented letter and carries the _cp suffix; the others are plain ASCII.
  static const std::map<int, std::string> table = {
      {0, "CURLE_OK: Nessun errore"},
      {1, "CURLE_UNSUPPORTED_PROTOCOL: Protocollo non supportato"},
      {2, "CURLE_FAILED_INIT: Inizializzazione fallita"},
      {3, "CURLE_URL_MALFORMAT: URL malformato"},
      {4, "CURLE_NOT_BUILT_IN: Funzione non inclusa in questa versione"},
      {5, "CURLE_COULDNT_RESOLVE_PROXY: Impossibile risolvere il proxy"},
      {6, "CURLE_COULDNT_RESOLVE_HOST: Impossibile risolvere l'host"},
      {7, "CURLE_COULDNT_CONNECT: Connessione fallita"},
      {8, "CURLE_FTP_WEIRD_SERVER_REPLY: Risposta del server non riconosciuta"},
      {9, "CURLE_REMOTE_ACCESS_DENIED: Accesso negato dal server"},
      {10, "CURLE_FTP_ACCEPT_FAILED: Connessione dati FTP non accettata"},
      {11, "CURLE_FTP_WEIRD_PASS_REPLY: Risposta alla password non riconosciuta"},
      {12, "CURLE_FTP_ACCEPT_TIMEOUT: Timeout in attesa della connessione FTP"},
      {13, "CURLE_FTP_WEIRD_PASV_REPLY: Risposta PASV non riconosciuta"},
      {14, "CURLE_FTP_WEIRD_227_FORMAT: Formato della risposta 227 non riconosciuto"},
      {15, "CURLE_FTP_CANT_GET_HOST: Impossibile trovare l'host per la connessione dati"},
      {17, "CURLE_FTP_COULDNT_SET_TYPE: Impossibile impostare il tipo di trasferimento"},
      {18, "CURLE_PARTIAL_FILE: Trasferimento incompleto"},
      {19, "CURLE_FTP_COULDNT_RETR_FILE: Impossibile scaricare il file"},
      {21, "CURLE_QUOTE_ERROR: Errore in un comando al server"},
      {22, "CURLE_HTTP_RETURNED_ERROR: Il server HTTP ha restituito un errore"},
      {23, "CURLE_WRITE_ERROR: Errore di scrittura locale"},
      {25, "CURLE_UPLOAD_FAILED: Invio dei dati fallito"},
      {26, "CURLE_READ_ERROR: Errore di lettura locale"},
      {27, "CURLE_OUT_OF_MEMORY: Memoria esaurita"},
      {28, "CURLE_OPERATION_TIMEDOUT: Timeout operazione"},
      {30, "CURLE_FTP_PORT_FAILED: Comando PORT fallito"},
      {31, "CURLE_FTP_COULDNT_USE_REST: Comando REST fallito"},
      {33, "CURLE_RANGE_ERROR: Intervallo richiesto non supportato"},
      {35, "CURLE_SSL_CONNECT_ERROR: Errore di connessione SSL/TLS"},
      {36, "CURLE_BAD_DOWNLOAD_RESUME: Impossibile riprendere il trasferimento"},
      {37, "CURLE_FILE_COULDNT_READ_FILE: Impossibile leggere il file locale"},
      {38, "CURLE_LDAP_CANNOT_BIND: Collegamento LDAP fallito"},
      {39, "CURLE_LDAP_SEARCH_FAILED: Ricerca LDAP fallita"},
      {41, "CURLE_FUNCTION_NOT_FOUND: Funzione non trovata"},
      {42, "CURLE_ABORTED_BY_CALLBACK: Operazione interrotta"},
      {43, "CURLE_BAD_FUNCTION_ARGUMENT: Argomento non valido"},
      {45, "CURLE_INTERFACE_FAILED: Interfaccia di rete non utilizzabile"},
      {47, "CURLE_TOO_MANY_REDIRECTS: Troppi reindirizzamenti"},
      {48, "CURLE_UNKNOWN_OPTION: Opzione sconosciuta"},
      {52, "CURLE_GOT_NOTHING: Nessuna risposta dal server"},
      {53, "CURLE_SSL_ENGINE_NOTFOUND: Motore crittografico SSL non trovato"},
      {54, "CURLE_SSL_ENGINE_SETFAILED: Impossibile usare il motore crittografico SSL"},
      {55, "CURLE_SEND_ERROR: Errore di invio dati (Send failed)"},
      {56, "CURLE_RECV_ERROR: Errore di ricezione dati (Recv failed)"},
      {58, "CURLE_SSL_CERTPROBLEM: Problema certificato SSL locale"},
      {59, "CURLE_SSL_CIPHER: Cifratura SSL non utilizzabile"},
      {60, "CURLE_PEER_FAILED_VERIFICATION: Verifica peer SSL fallita"},
      {61, "CURLE_BAD_CONTENT_ENCODING: Codifica del contenuto non riconosciuta"},
      {63, "CURLE_FILESIZE_EXCEEDED: Dimensione massima del file superata"},
      {64, "CURLE_USE_SSL_FAILED: Uso SSL richiesto ma fallito"},
      {65, "CURLE_SEND_FAIL_REWIND: Impossibile ripetere l'invio dei dati"},
      {66, "CURLE_SSL_ENGINE_INITFAILED: Inizializzazione del motore SSL fallita"},
      {67, "CURLE_LOGIN_DENIED: Login negato"},
      {68, "CURLE_TFTP_NOTFOUND: File non trovato sul server TFTP"},
      {69, "CURLE_TFTP_PERM: Permesso negato dal server TFTP"},
      {70, "CURLE_TFTP_DISKFULL: Spazio esaurito sul server"},
      {71, "CURLE_TFTP_ILLEGAL: Operazione TFTP non valida"},
      {72, "CURLE_TFTP_UNKNOWNID: Identificativo di trasferimento TFTP sconosciuto"},
      {73, "CURLE_REMOTE_FILE_EXISTS: Il file esiste già sul server"_cp},
      {74, "CURLE_TFTP_NOSUCHUSER: Utente TFTP inesistente"},
      {77, "CURLE_SSL_CACERT_BADFILE: File CA cert SSL errato"},
      {78, "CURLE_REMOTE_FILE_NOT_FOUND: File non trovato sul server"},
      {79, "CURLE_SSH: Errore nella sessione SSH"},
      {80, "CURLE_SSL_SHUTDOWN_FAILED: Chiusura della connessione SSL fallita"},
      {81, "CURLE_AGAIN: Risorsa non disponibile, riprovare"},
      {82, "CURLE_SSL_CRL_BADFILE: File CRL SSL errato"},
      {83, "CURLE_SSL_ISSUER_ERROR: Verifica dell'emittente SSL fallita"},
      {84, "CURLE_FTP_PRET_FAILED: Comando PRET fallito"},
      {85, "CURLE_RTSP_CSEQ_ERROR: Numero di sequenza RTSP errato"},
      {86, "CURLE_RTSP_SESSION_ERROR: Sessione RTSP errata"},
      {87, "CURLE_FTP_BAD_FILE_LIST: Elenco dei file FTP non leggibile"},
      {88, "CURLE_CHUNK_FAILED: Errore nel trasferimento a blocchi"},
      {89, "CURLE_NO_CONNECTION_AVAILABLE: Nessuna connessione disponibile"},
      {90, "CURLE_SSL_PINNEDPUBKEYNOTMATCH: Chiave pubblica SSL non corrispondente"},
      {91, "CURLE_SSL_INVALIDCERTSTATUS: Stato del certificato SSL non valido"},
      {92, "CURLE_HTTP2_STREAM: Errore nel flusso HTTP/2"},
      {93, "CURLE_RECURSIVE_API_CALL: Chiamata ricorsiva non ammessa"},
      {94, "CURLE_AUTH_ERROR: Errore di autenticazione"},
      {95, "CURLE_HTTP3: Errore HTTP/3"},
      {96, "CURLE_QUIC_CONNECT_ERROR: Errore di connessione QUIC"},
  };
  return table;
}
}  // namespace

// Code 0 is an ordinary entry and gives the CURLE_OK text, not an empty string, so a caller has to
// test the code itself to tell success from failure. The text comes back as a copy that the caller
// owns.
std::string CurlErrorText(int code) {
  const auto& table = Table();
  // A lookup with find adds nothing; operator[] on a writable map would insert an empty text for
  // each unlisted code and so alter the count.
  auto it = table.find(code);
  if (it != table.end()) return it->second;
  // Gaps, negative numbers and codes above the last entry end here. The line keeps the table's
  // shape of name, colon and description, and the number is added because the name no longer
  // identifies the code: 20 ends in "sconosciuto (20)".
  return "CURLE_UNKNOWN: Codice errore sconosciuto (" + std::to_string(code) + ")";
}

// Counts entries, not codes up to the highest: because of the gaps it is no upper bound for a loop
// over code values.
int CurlErrorTextCount() { return static_cast<int>(Table().size()); }

}  // namespace prn
