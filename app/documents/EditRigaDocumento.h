// CEditRigaDocumento: what the line edits of orders and delivery notes
// share, on the exit flow of the edits (OK asks whether to save a change,
// a store or delete that fails says so and keeps the dialog open); the
// article lookups by code and barcode; the stock-movement and standard-text pickers; F1/F2 searches.
// Each edit gives its own change handler, store and delete.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "CommonRoutines.h"
#include "RecordEditDlg.h"
#include "RecordsMagazzino.h"

class CZEFInput;
class QPlainTextEdit;

class CEditRigaDocumento : public CChangeEditDlg {
  Q_OBJECT
 public:
  explicit CEditRigaDocumento(QWidget* parent = nullptr);

  // Reads the fields into the line, recomputes it and sets m_bModificato.
  virtual void OnModificaDettaglio() = 0;

  RecArt_T m_Articolo;

 protected:
  enum class Esito { Fatto, Errore, Rifiutato };  // Rifiutato: already said why
  // Stores the line (insert or change); false when nothing was stored.
  virtual bool Salva() = 0;
  // Deletes the line after the user confirmed.
  virtual Esito Cancella() = 0;
  bool RefreshChange() override {
    OnModificaDettaglio();
    return true;
  }
  bool Save() override;
  bool Delete() override;

  // Whether the item holds the widget.
  bool InCampo(int id, QWidget* target) const;
  struct TastoRicerca {
    int id, campo, modo;
  };
  // Posts WM_FIELD_SEARCH (campo, modo) for each item of the map that holds target.
  void PostaRicerca(QWidget* target, std::initializer_list<TastoRicerca> mappa);
  // Looks the article of the code (modo 1) or barcode (modo 2) typed in
  // campo up into m_Articolo; one no article has is said and the field gets
  // back mostrata (CCommonMaschere::LeggiArticoloPerChiave).
  bool TrovaArticolo(CZEFInput* campo, int modo, const std::string& mostrata);
  // The stock-movement picker from the line's movement; false when nothing
  // was chosen or the movement is of another article (said to the user).
  bool ScegliMovimento(int32_t numero, int16_t riga, int32_t articolo, tag_MMA* scelto);
  // The standard-text picker: its "@code" into the description (modo 0)
  // or the additional description.
  void ScegliTesto(int idDescrizione, QPlainTextEdit* desAgg, int modo);
};

// The customer's (or supplier's) own code, description and additional
// description of an article, where they are given, over the line's.
template <class TRiga, class TCodifica>
void ApplicaCodifica(TRiga& r, const TCodifica& cac) {
  if (!IsBlankField(cac.CodicePtr(), cac.kCodiceWidth)) r.SetCodiceArticolo(cac.Codice());
  if (!IsBlankField(cac.DescrizionePtr(), cac.kDescrizioneWidth)) r.SetDescrizione(cac.Descrizione());
  if (!IsBlankField(cac.DesAggPtr(), cac.kDesAggWidth)) r.SetDesAgg(cac.DesAgg());
}
