// CCommonMessaggi: the warnings several edit dialogs show with the same
// words: a stock movement that no longer matches its document line, a
// number, code, barcode or VAT number already in use, and a missing
// payment type or supplier delivery-note reference. Each member builds its
// text (cp1252) and returns it; the dialog shows it as a warning.
#pragma once

#include <string>

#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"

class CCommonMessaggi {
 public:
  // The movement recorded in the line is not this movement (Riga), or the
  // line belongs to another document number (Num): one text for both.
  const std::string& MsgRigaMMAErrataOFO(const tag_MMA* mma, const tag_DOF* riga);
  const std::string& MsgNumMMAErratoOFO(const tag_MMA* mma, const tag_DOF* riga);
  const std::string& MsgRigaMMAErrataOCL(const tag_MMA* mma, const tag_DOC* riga);
  const std::string& MsgNumMMAErratoOCL(const tag_MMA* mma, const tag_DOC* riga);
  const std::string& MsgRigaMMAErrataBDA(const tag_MMA* mma, const tag_DBA* riga);
  const std::string& MsgNumMMAErratoBDA(const tag_MMA* mma, const tag_DBA* riga);
  const std::string& MsgRigaMMAErrataBDV(const tag_MMA* mma, const tag_DBV* riga);
  const std::string& MsgNumMMAErratoBDV(const tag_MMA* mma, const tag_DBV* riga);
  const std::string& MsgRigaMMAErrataFDV(const tag_MMA* mma, const tag_DFV* riga);
  const std::string& MsgNumMMAErratoFDV(const tag_MMA* mma, const tag_DFV* riga);

  // The record found already holds the value being entered.
  const std::string& MsgNumeroArticoloEsistente(const RecArt_T* art);
  const std::string& MsgCodiceArticoloEsistente(const RecArt_T* art);
  const std::string& MsgBarCodeEsistente(const RecArt_T* art);
  const std::string& MsgNumeroAnagraficaEsistente(const tag_RecAna* ana);
  const std::string& MsgCodiceAnagraficaEsistente(const tag_RecAna* ana);
  const std::string& MsgPartitaIVAEsistente(const tag_RecAna* ana);

  const std::string& MsgTipoPagamentoMancante();
  const std::string& MsgTipoPagamentoStandard();
  const std::string& MsgVsBollaMancante();

  const std::string& Text() const { return m_strMessage; }

 private:
  const std::string& MovementWarning(const char* heading, double data, int32_t numero, int16_t riga, const tag_MMA* mma,
                                     int32_t numeroInRiga, int16_t rigaInRiga);
  std::string m_strMessage;
};
