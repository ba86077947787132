// The shared warnings of the edit dialogs.
#include "CommonMessaggi.h"

#include "Cp1252.h"
#include "FieldText.h"
#include "Format.h"
#include "NumeroSerie.h"
#include "ZEFUtil.h"

using win::Format;

namespace {}  // namespace

namespace {
// Builds the warning texts of the edit dialogs in the single member m_strMessage and returns a
// reference to it. The stock movement warnings differ in their heading and in the document
// reference they take from the movement; they meet in MovementWarning, which fills the heading and
// adds the two movement numbers. The other methods format a found record or set a fixed text.
// Since they share one string, the next call on the same object replaces the text behind a
// reference returned earlier, so a caller that needs both must copy the first.
const char* const kOFO =
    "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nell'Ordine Fornitore, è diverso da quello "_cp
    "trovato.\nOrdine %s del %10.10s, riga di dettaglio %d.\n";
// The five headings take the same three arguments in the same order: document number as text, date
// as text and line number. MovementWarning passes them without a check, so a changed placeholder
// has to change in each heading. The suffix on one of the adjoining literals applies to the whole
// joined text.
const char* const kOCL =
    "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nell'Ordine Cliente, è diverso da quello "_cp
    "trovato.\nOrdine %s del %10.10s, riga di dettaglio %d.\n";
const char* const kBDA =
    "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nella Bolla di Acquisto, è diverso da quello "_cp
    "trovato.\nBolla %s del %10.10s, riga di dettaglio %d.\n";
const char* const kBDV =
    "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nella Bolla di Vendita, è diverso da quello "_cp
    "trovato.\nBolla %s del %10.10s, riga di dettaglio %d.\n";
const char* const kFDV =
    "Attenzione! Il Numero/Riga del movimento di magazzino\ncercato nella Fattura di Vendita, è diverso da quello "_cp
    "trovato.\nFattura %s del %10.10s, riga di dettaglio %d.\n";
}  // namespace

// The heading is used as a format string, so it must be one of the constants above and never text
// from a record. numero, riga and data are the document reference held by the movement;
// numeroInRiga and rigaInRiga are the movement the document line holds.
const std::string& CCommonMessaggi::MovementWarning(const char* heading, double data, int32_t numero, int16_t riga,
                                                    const tag_MMA* mma, int32_t numeroInRiga, int16_t rigaInRiga) {
  std::string date = gUtil.Format10D(data);
  char buffer[512];
  // snprintf cuts the heading at 511 characters and always terminates it, so a long number cannot
  // run past the buffer. riga is widened to int when passed, which is what %d expects.
  std::snprintf(buffer, sizeof buffer, heading, TestoNumeroSerie(numero).c_str(), date.c_str(), riga);
  m_strMessage = buffer;
  // Sets the movement asked for beside the one recorded in the line, so the user sees the
  // mismatch: movement 120 row 2 against 118 row 1 reads "Richiesto: 120/2" and "Trovato  :
  // 118/1".
  m_strMessage += Format("Richiesto: %d/%d\nTrovato  : %d/%d\n", mma->Numero(), mma->Riga(), numeroInRiga, rigaInRiga);
  return m_strMessage;
}

// Orders: the movement's order reference; notes: its note reference;
// invoices: its invoice reference.
#define ORV_MSG_ORDINE(Suffix, T, Heading)                                                                             \
  const std::string& CCommonMessaggi::MsgRigaMMAErrata##Suffix(const tag_MMA* mma, const T* riga) {                    \
    return MovementWarning(Heading, mma->DataOrdine(), mma->NumeroOrdine(), mma->RigaOrdine(), mma, riga->NumeroMMA(), \
                           riga->RigaMMA());                                                                           \
  }                                                                                                                    \
  const std::string& CCommonMessaggi::MsgNumMMAErrato##Suffix(const tag_MMA* mma, const T* riga) {                     \
    return MsgRigaMMAErrata##Suffix(mma, riga);                                                                        \
  }
// Each use defines two methods, one for a wrong row and one for a wrong number, the second calling
// the first. The line type T has to offer NumeroMMA and RigaMMA, and the suffix must match the
// names declared in the class.
ORV_MSG_ORDINE(OFO, tag_DOF, kOFO)
ORV_MSG_ORDINE(OCL, tag_DOC, kOCL)
#undef ORV_MSG_ORDINE

#define ORV_MSG_BOLLA(Suffix, T, Heading)                                                                           \
  const std::string& CCommonMessaggi::MsgRigaMMAErrata##Suffix(const tag_MMA* mma, const T* riga) {                 \
    return MovementWarning(Heading, mma->DataBolla(), mma->NumeroBolla(), mma->RigaBolla(), mma, riga->NumeroMMA(), \
                           riga->RigaMMA());                                                                        \
  }                                                                                                                 \
  const std::string& CCommonMessaggi::MsgNumMMAErrato##Suffix(const tag_MMA* mma, const T* riga) {                  \
    return MsgRigaMMAErrata##Suffix(mma, riga);                                                                     \
  }
ORV_MSG_BOLLA(BDA, tag_DBA, kBDA)
ORV_MSG_BOLLA(BDV, tag_DBV, kBDV)
#undef ORV_MSG_BOLLA

const std::string& CCommonMessaggi::MsgRigaMMAErrataFDV(const tag_MMA* mma, const tag_DFV* riga) {
  // Invoices have a single line type, so this pair is written out instead of coming from a macro;
  // it differs from the others in taking the movement's invoice reference.
  return MovementWarning(kFDV, mma->DataFattura(), mma->NumeroFattura(), mma->RigaFattura(), mma, riga->NumeroMMA(),
                         riga->RigaMMA());
}
const std::string& CCommonMessaggi::MsgNumMMAErratoFDV(const tag_MMA* mma, const tag_DFV* riga) {
  return MsgRigaMMAErrataFDV(mma, riga);
}

const std::string& CCommonMessaggi::MsgNumeroArticoloEsistente(const RecArt_T* a) {
  // The number stands twice in the text, once in the sentence and once in the list, and so is
  // passed twice. The record is the one already stored, not the one being entered.
  m_strMessage = Format("Il Numero %d gia esistente!\n\nNumero:   %d\nCodice:   %s\nArticolo  %s", a->Numero(),
                        a->Numero(), a->Codice().c_str(), a->Descrizione().c_str());
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgCodiceArticoloEsistente(const RecArt_T* a) {
  m_strMessage = Format("Il Codice %s gia esistente!\n\nNumero:   %d\nCodice:   %s\nArticolo: %s", a->Codice().c_str(),
                        a->Numero(), a->Codice().c_str(), a->Descrizione().c_str());
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgBarCodeEsistente(const RecArt_T* a) {
  // Five values for five placeholders: the barcode opens the sentence and returns in the list
  // after the number.
  m_strMessage =
      Format("Il BarCode %s gia esistente!\n\nNumero:   %d\nBarcode:  %s\nCodice:   %s\nArticolo: %s",
             a->BarCode().c_str(), a->Numero(), a->BarCode().c_str(), a->Codice().c_str(), a->Descrizione().c_str());
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgNumeroAnagraficaEsistente(const tag_RecAna* a) {
  m_strMessage = Format("Il Numero %d gia esistente!\n\nNumero:   %d\nCodice:   %s\nAnagrafica: %s", a->Numero(),
                        a->Numero(), a->Codice().c_str(), a->RagioneSociale().c_str());
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgCodiceAnagraficaEsistente(const tag_RecAna* a) {
  m_strMessage = Format("Il Codice %s gia esistente!\n\nNumero:   %d\nCodice:   %s\nAnagrafica: %s",
                        a->Codice().c_str(), a->Numero(), a->Codice().c_str(), a->RagioneSociale().c_str());
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgPartitaIVAEsistente(const tag_RecAna* a) {
  // Here the sentence opens with the VAT number while the list names the holder by number, code
  // and business name, so the user can find the record that already uses it.
  m_strMessage = Format("Partita IVA %s gia esistente!\n\nNumero:   %d\nCodice:   %s\nAnagrafica: %s",
                        a->PartitaIVA().c_str(), a->Numero(), a->Codice().c_str(), a->RagioneSociale().c_str());
  return m_strMessage;
}

const std::string& CCommonMessaggi::MsgTipoPagamentoMancante() {
  m_strMessage = "Attenzione!\nÈ necessario il tipo di pagamento\nnell'intestazione del documento.\n"_cp;
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgTipoPagamentoStandard() {
  m_strMessage =
      "Attenzione!\nNel record anagrafico non è presente il tipo di pagamento.\nSarà utilizzato il tipo di "_cp
      "pagamento standard.";
  return m_strMessage;
}
const std::string& CCommonMessaggi::MsgVsBollaMancante() {
  m_strMessage = "Attenzione!\nManca un dato necessario in uno\ndei campi \"Vs.Bolla - del \".";
  return m_strMessage;
}
