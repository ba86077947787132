// CCommonMagazzino: the only code that turns stock movements into article
// totals. It numbers, writes, changes and deletes movement rows and posts
// each to the quantity block of its article and of its article/customer
// link; adds the component rows of a production movement; rebuilds an
// article from its movements; recomputes totals as of a date; filters
// articles for the reports; and deletes or renumbers an article across
// every file that names it.
#pragma once

#include <vector>

#include <cstdint>

#include "Avvisi.h"
#include "CommonDiBa.h"
#include "RecordsContabilita.h"
#include "RecordsMagazzino.h"

class IWaitBar;

// Fields shared by the article filter of the reports and the article
// selection of the report dialogs (same offsets up to 198).
#define ORV_FILTRO_ARTICOLO                          \
  ORV_I32(DaNumero, 0)                               \
  ORV_I32(ANumero, 4) /* 0 = no number test */       \
  ORV_I16(DaCategoria, 8)                            \
  ORV_TEXT(DesDaCategoria, 10, 20)                   \
  ORV_I16(ACategoria, 30) /* 0 = no category test */ \
  ORV_TEXT(DesACategoria, 32, 20)                    \
  ORV_TEXT(DaCodice, 52, 20)                         \
  ORV_TEXT(ACodice, 72, 20)                          \
  ORV_TEXT(DaBarCode, 92, 13)                        \
  ORV_TEXT(ABarCode, 105, 13)                        \
  ORV_TEXT(DaDescrizione, 118, 40)                   \
  ORV_TEXT(ADescrizione, 158, 40)

// Article filter of the warehouse reports (204 bytes).
struct tag_FiltroArticolo : orv::RecordBytes<204> {
  ORV_CAMPI_INIZIO
  ORV_FILTRO_ARTICOLO
};

// Article selection of the report dialogs (282 bytes).
struct tag_SelArt : orv::RecordBytes<282> {
  ORV_CAMPI_INIZIO
  ORV_FILTRO_ARTICOLO
  ORV_CHAR(PerCategoria, 199)  // not 0 = by category first
  ORV_CHAR(Opzione1, 200)
  ORV_CHAR(Opzione2, 201)
  ORV_I32(BaseValorizzazione, 203)
  ORV_I32(Ordinamento, 207)  // 0 number, 1 code, 2 barcode, 3 description
  ORV_I32(IncludiZero, 211)
  ORV_I32(Cliente, 215)
  ORV_DBL(Data, 219)
  ORV_I32(NumeroCliente, 243)
  ORV_TEXT(CodiceCliente, 247, 15)
  ORV_I32(LeggiLifo, 278)  // not 0 = read each article's LIFO record
};

// One mask of the article filter against a field of width bytes: a from
// mask beginning with '*' asks the field to contain the rest (any letter
// case); otherwise each from character above the blank is a lower bound
// and the to character at the same place an upper bound. A blank from
// mask passes everything.
int CheckMascheraArticolo(const char* campo, const char* da, const char* a, int width);

// Inside the caller's transaction, locks the articles given and every
// part of their bills of materials (any customer's, every level) in order
// of number, whatever order the lines name them in: two saves over the
// same articles then never wait for each other in a circle. Called after
// the save's counter and before anything another document shares. 1 done;
// 0 after a read error (said to avvisi). Articles 0 or missing are passed
// over.
int BloccaArticoli(DestinoAvvisi& avvisi, std::vector<int32_t> articoli);

class CCommonMagazzino : public CCommonDiBa {
 public:
  // Movements. InsMMA, UpdMMA, DelMMA and InsMMADiBa write and post
  // inside the caller's transaction and leave the roll-back to it.
  void SetCausaleMMA(const tag_CMA* causale, tag_MMA* mov);
  // Mode 1 new movement, 0 next row of the record's number, other values
  // keep number and row. A number at its last row is refused, the refusal
  // said to the object (also through InsMMADiBa).
  int InsMMA(tag_MMA* mov, int modo);
  int UpdMMA(tag_MMA* vecchio, tag_MMA* nuovo);
  int DelMMA(tag_MMA* mov, int tutteLeRighe);
  int InsMMADiBa(tag_MMA* produzione, int ordini);

  // Posting: the dispatcher to the link and the article, and the rule on
  // one block. Only a forward posting (+1) with the price flag sets the
  // price fields.
  int AggProgressiviMMA(const tag_MMA* mov, int verso);
  tag_QtaArt* AggProgressiviArticolo(tag_QtaArt* blocco, const tag_MMA* mov, int verso, int prezzi);

  // Rebuild of an article and its links in a transaction of its own.
  int RiagArticolo(RecArt_T* articolo);
  // 0 when every link's block was cleared, nonzero after an error.
  int AzzeraArtCli(const RecArt_T* articolo);
  void AzzeraProgressiviArticolo(tag_QtaArt* blocco);

  // In-memory recomputations; nothing is written. Each answers 1 on
  // success and 0 after a read error; a date of 0 leaves the quantities as
  // stored (the article's annual purchase price is re-derived), a success.
  int RiagArticoloAData(RecArt_T* articolo, double data, IWaitBar* wait = nullptr);
  int RiagArticoloTraDate(RecArt_T* articolo, double daData, double aData);
  int RiagArtCliAData(tag_ARC* link, double data, IWaitBar* wait = nullptr);

  double GetGiacenza(const tag_QtaArt* blocco);
  double GetDisponibilita(const tag_QtaArt* blocco);

  int CheckFiltroArticolo(const RecArt_T* articolo, const tag_FiltroArticolo* filtro);
  int CheckFiltroArticolo(const RecArt_T* articolo, const tag_SelArt* filtro);
  void EqualizzaRecMMA(tag_MMA* editato, const tag_MMA* salvato, double tolleranza);

  // Deletion (own transaction) and renumbering (caller's transaction) of
  // an article across every file that names it.
  int Del_Art(RecArt_T* articolo);
  // What a deletion would touch: the article's movements and the documents
  // (orders, notes, invoices) with a line of it. 0 after a read error.
  int ContaRiferimentiArticolo(int32_t a, int* movimenti, int* documenti);
  int Var_Art(RecArt_T* nuovo, RecArt_T* vecchio);
  int Del_Art_DOC(int32_t a);
  int Del_Art_DOF(int32_t a);
  int Del_Art_DBV(int32_t a);
  int Del_Art_DBA(int32_t a);
  int Del_Art_DFV(int32_t a);
  int Del_Art_MMA(int32_t a);
  int Del_Art_DIB(int32_t a);
  int Del_Art_ARC(int32_t a);
  int Del_Art_CAC(int32_t a);
  int Del_Art_Lav(int32_t a);
  int Del_Art_MLa(int32_t a);
  int Del_Art_MAR(int32_t a);
  int Del_Art_LIF(int32_t a);
  int Del_Art_DisCONAI(int32_t a);
  int Var_Art_DOC(int32_t vecchio, int32_t nuovo);
  int Var_Art_DOF(int32_t vecchio, int32_t nuovo);
  int Var_Art_DBV(int32_t vecchio, int32_t nuovo);
  int Var_Art_DBA(int32_t vecchio, int32_t nuovo);
  int Var_Art_DFV(int32_t vecchio, int32_t nuovo);
  int Var_Art_MMA(int32_t vecchio, int32_t nuovo);
  int Var_Art_DIB(int32_t vecchio, int32_t nuovo);
  int Var_Art_ARC(int32_t vecchio, const RecArt_T* nuovo);
  int Var_Art_CAC(int32_t vecchio, int32_t nuovo);
  int Var_Art_MAR(int32_t vecchio, int32_t nuovo);
  int Var_Art_Lav(int32_t vecchio, int32_t nuovo);
  int Var_Art_MLa(int32_t vecchio, int32_t nuovo);
  int Var_Art_LIF(int32_t vecchio, int32_t nuovo);
  int Var_Art_DisCONAI(int32_t vecchio, int32_t nuovo);
};
