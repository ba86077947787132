// CCommonMessaggi: the warnings several edit dialogs show with the same
// words: a stock movement that no longer matches its document line, a
// number, code, barcode or VAT number already in use, and a missing
// payment type or supplier delivery-note reference. Each member shows its
// text with the exclamation icon and an OK button and returns the button.
#pragma once

#include <string>

#include "RecordsAnagrafica.h"
#include "RecordsDocumenti.h"
#include "RecordsMagazzino.h"

class CCommonMessaggi {
 public:
  // Silent (mostra false): the text is only built, for a rule to hand it
  // to its dialog; every member answers IDOK.
  explicit CCommonMessaggi(bool mostra = true) : m_bMostra(mostra) {}

  // The movement recorded in the line is not this movement (Riga), or the
  // line belongs to another document number (Num): one text for both.
  int MsgRigaMMAErrataOFO(const tag_MMA* mma, const tag_DOF* riga);
  int MsgNumMMAErratoOFO(const tag_MMA* mma, const tag_DOF* riga);
  int MsgRigaMMAErrataOCL(const tag_MMA* mma, const tag_DOC* riga);
  int MsgNumMMAErratoOCL(const tag_MMA* mma, const tag_DOC* riga);
  int MsgRigaMMAErrataBDA(const tag_MMA* mma, const tag_DBA* riga);
  int MsgNumMMAErratoBDA(const tag_MMA* mma, const tag_DBA* riga);
  int MsgRigaMMAErrataBDV(const tag_MMA* mma, const tag_DBV* riga);
  int MsgNumMMAErratoBDV(const tag_MMA* mma, const tag_DBV* riga);
  int MsgRigaMMAErrataFDV(const tag_MMA* mma, const tag_DFV* riga);
  int MsgNumMMAErratoFDV(const tag_MMA* mma, const tag_DFV* riga);

  // The record found already holds the value being entered.
  int MsgNumeroArticoloEsistente(const RecArt_T* art);
  int MsgCodiceArticoloEsistente(const RecArt_T* art);
  int MsgBarCodeEsistente(const RecArt_T* art);
  int MsgNumeroAnagraficaEsistente(const tag_RecAna* ana);
  int MsgCodiceAnagraficaEsistente(const tag_RecAna* ana);
  int MsgPartitaIVAEsistente(const tag_RecAna* ana);

  int MsgTipoPagamentoMancante();
  int MsgTipoPagamentoStandard();
  int MsgVsBollaMancante();

  const std::string& Text() const { return m_strMessage; }

 private:
  int MovementWarning(const char* heading, double data, int32_t numero, int16_t riga, const tag_MMA* mma,
                      int32_t numeroInRiga, int16_t rigaInRiga);
  int Show();
  std::string m_strMessage;
  bool m_bMostra = true;
};
