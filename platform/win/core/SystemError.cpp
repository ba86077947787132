// The system's error numbers said in Italian.
#include "SystemError.h"

#include <cerrno>
#include <system_error>

#include "Cp1252.h"

namespace win {

// Maps an errno value to a short cp1252 phrase in one switch, keeping no state; numbers that mean
// the same to the reader share a phrase, so the text can't be turned back into its errno.
std::string SystemErrorText(int errnum) {
  switch (errnum) {
    case ENOENT:
    case ENOTDIR:
      return "non trovato"_cp;
    case EEXIST:
      return "esiste già"_cp;
    case EACCES:
    case EPERM:
      return "permessi mancanti"_cp;
    case EROFS:
      return "disco in sola lettura"_cp;
    case ENOSPC:
    case EDQUOT:
      return "disco pieno"_cp;
    case EIO:
      return "errore di lettura o scrittura sul disco"_cp;
    case EMFILE:
    case ENFILE:
      return "troppi file aperti nel sistema"_cp;
    case ENAMETOOLONG:
      return "nome troppo lungo"_cp;
    case EBUSY:
    case ETXTBSY:
      return "in uso da un altro programma"_cp;
    case ENOTEMPTY:
      return "la cartella non è vuota"_cp;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
      return "non raggiungibile"_cp;
    case ESTALE:
      return "la cartella di rete non è più disponibile"_cp;
    // Zero has no case of its own, so it too comes out as an error text, with the number 0 in it.
    default:
      // The system's own words come in UTF-8.
      return "errore di sistema "_cp + std::to_string(errnum) + " (" +
             Utf8ToCp1252(std::system_category().message(errnum)) + ")";
  }
}

}  // namespace win
