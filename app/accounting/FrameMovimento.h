// IFrameMovimento: what the pages of the accounting-movement edit ask of the
// frame that holds them: the edit mode, the header and the movement as
// loaded, the accounting parameters, the header's checks and texts, the
// focus and the page shown, the rows page, and the step after a save. The
// movement edit implements it; the pages know nothing else of it.
#pragma once

#include "CommonContabilita.h"
#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

class IFrameMovimento {
 public:
  // orv::accounting::kInserimento, kModifica, kCancellazione.
  virtual int Modo() const = 0;
  // The causal's movement type.
  virtual int TipoMovimento() const = 0;
  // The header: the movement's first stored row on modify and delete.
  virtual tag_MovCon& Movimento() = 0;
  // The header as loaded (modify, delete).
  virtual const tag_MovCon& Memorizzato() const = 0;
  virtual const tag_TabC1& Parametri() const = 0;

  // Header fields into the header; enables the pages when it is complete.
  virtual bool ControllaTestata() = 0;
  // The header's "Documento" and "Descrizione" fields into the header.
  virtual void CopiaDocumentoDescrizione() = 0;
  // Insert: the next register reference proposed in the header.
  virtual void AggiornaRiferimento() = 0;
  // After a page's save.
  virtual void DopoMemorizzazione() = 0;
  virtual void FocusCausale() = 0;
  // Shows page n (0 "Movimenti" .. 3 "Righe Movimento").
  virtual void MostraPagina(int n) = 0;
  // The rows the active page built, on the rows page (not owned).
  virtual void MostraRighe(const CMovConArray* righe) = 0;

 protected:
  ~IFrameMovimento() = default;
};
