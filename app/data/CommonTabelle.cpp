// Table-code checks and the pickers of CCommonTabelle.
#include "CommonTabelle.h"

#include <cstring>
#include <vector>

#include "Avvisi.h"
#include "Beep.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "FieldPort.h"
#include "FieldText.h"
#include "Format.h"
#include "SelectionDialogs.h"
#include "WinTypes.h"

// Validates entries of the small code tables and runs the selection dialogs for tables and record
// files. The number checks share CheckNumber and the province and nation checks share CheckCode;
// both load a table through gCommonRecord, copy the entry out and fill the input fields. The
// pickers put their buffers and fields into a SelectionRequest and pass it to Run. Those over
// record files mostly look up a starting record first and then go through RunOnRecord. Return
// values differ between the groups, so a caller must know which helper stands behind a method.
CCommonTabelle gCommonTabelle;

namespace {

// Check by number over a table of `last` entries of `width` bytes read by
// `read` into `table`: the common steps of every number check. The warning
// goes to `avvisi` when given.
template <typename Table, typename Read, typename Entry>
int CheckNumber(int numero, int last, DestinoAvvisi* avvisi, const char* warning, void* out, size_t width, Read read,
                Entry entry, CZEFInput* campoNumero, CZEFInput* campoTesto, size_t textWidth) {
  // Out of range is the one case that returns 0, and it leaves the output buffer and the input
  // fields as they were.
  if (numero < 0 || numero > last) {
    if (avvisi) avvisi->Attenzione(win::Format(warning, numero));
    return 0;
  }
  Table table;
  // Zero means no entry chosen and is accepted. It shares the other branch with a failed table
  // read: the outputs are cleared and the result is still 1.
  if (numero > 0 && read(table)) {
    // Numbers start at 1 and entries at 0, so number 1 takes entry 0. The pointer leads into the
    // local table, which is why the bytes are copied out before returning.
    const unsigned char* p = entry(table, numero - 1);
    if (out) std::memcpy(out, p, width);
    orv::FieldSetLong(campoNumero, numero);
    orv::FieldSetChars(campoTesto, reinterpret_cast<const char*>(p), textWidth);
  } else {
    if (out) std::memset(out, 0, width);
    orv::FieldSetLong(campoNumero, 0);
    orv::FieldSetText(campoTesto, std::string(), static_cast<int>(textWidth));
  }
  return 1;
}

template <typename Table>
const unsigned char* NameAt(const Table& t, int index, size_t width) {
  // Entries begin after the first 4 bytes of the table: index 6 with width 20 starts at 4 + 6 * 20
  // = 124.
  return t.bytes + 4 + static_cast<size_t>(index) * width;
}

// Check by code over the province or nation table.
template <typename Table>
int CheckCode(void* voce, DestinoAvvisi* avvisi, CZEFInput* campoCodice, CZEFInput* campoNome, const char* codice,
              int (CCommonRecord::*read)(Table*), const char* warning) {
  constexpr size_t kCode = Table::kSiglaWidth;
  char code[kCode] = {};
  // The code to look for comes from codice, else from the start of voce, else from the input
  // field. It is copied to a local buffer because voce is overwritten by the entry found.
  if (codice)
    CopyStrToField(code, codice, kCode);
  else if (voce)
    std::memcpy(code, voce, kCode);
  else
    CopyStrToField(code, orv::FieldGetText(campoCodice), kCode);
  Table table;
  // A table that cannot be read gives 0 without the warning, which is kept for a code missing from
  // a table that was read.
  if (!(gCommonRecord.*read)(&table)) return 0;
  for (int i = 0; i < Table::kEntries; ++i) {
    const unsigned char* e = table.bytes + 4 + static_cast<size_t>(i) * Table::kEntryWidth;
    // The full code width is compared, padding included, so a shorter code must be filled up with
    // the same bytes as in the table. The first match wins.
    if (std::memcmp(e, code, kCode) != 0) continue;
    // voce receives the whole entry, code and name together, so its buffer must hold kEntryWidth
    // bytes even when it came in with just a code.
    if (voce) std::memcpy(voce, e, Table::kEntryWidth);
    orv::FieldSetChars(campoCodice, reinterpret_cast<const char*>(e), kCode);
    orv::FieldSetChars(campoNome, reinterpret_cast<const char*>(e) + kCode, Table::kNomeWidth);
    return 1;
  }
  // The code may fill its buffer without a terminator, so it is turned into text by width before
  // it reaches the %s.
  if (avvisi) avvisi->Attenzione(win::Format(warning, win::FieldText(code, kCode).c_str()));
  return 0;
}

// Runs the list dialog `name`; -1 (nothing registered) beeps and counts
// as a cancel.
int Run(const char* name, SelectionRequest& request) {
  // Callers compare the result with IDOK; turning -1 into IDCANCEL lets them treat a dialog that
  // is not registered like one the user closed.
  int result = RunSelectionDialog(name, request);
  if (result == -1) {
    win::MessageBeep(win::kBeepDefault);
    return win::IDCANCEL;
  }
  return result;
}

}  // namespace

// ---- Checks by number -----------------------------------------------------

int CCommonTabelle::CheckTipologiaCliente(int numero, char* nome, DestinoAvvisi* avvisi, CZEFInput* campoNumero,
                                          CZEFInput* campoNome) {
  // With 20-byte names, number 7 reads index 6, bytes 124 to 143 of the table. nome, when given,
  // must have room for 20 characters and gets no terminator from the copy.
  return CheckNumber<tag_TabTCL1>(
      numero, 99, avvisi, "Numero di tipologia (%d) errato. \n Controllare.", nome, 20,
      [](tag_TabTCL1& t) { return gCommonRecord.GetRecordTipologieClienti(&t); },
      [](const tag_TabTCL1& t, int i) { return NameAt(t, i, 20); }, campoNumero, campoNome, 20);
}

int CCommonTabelle::CheckEsenzione(int numero, char* nome, DestinoAvvisi* avvisi, CZEFInput* campoNumero,
                                   CZEFInput* campoNome) {
  return CheckNumber<tag_TabESE1>(
      numero, 99, avvisi, "Numero di esenzione (%d) errato. \n Controllare.", nome, 20,
      [](tag_TabESE1& t) { return gCommonRecord.GetRecordEsenzioni(&t); },
      [](const tag_TabESE1& t, int i) { return NameAt(t, i, 20); }, campoNumero, campoNome, 20);
}

// Copies the whole currency entry, not just a name, so voce needs tag_VoceValuta::kSize bytes. No
// input fields are filled.
int CCommonTabelle::CheckValuta(int numero, void* voce, DestinoAvvisi* avvisi) {
  return CheckNumber<tag_TabVAES>(
      numero, 99, avvisi, "Numero di valuta (%d) errato. \n Controllare.", voce, tag_VoceValuta::kSize,
      [](tag_TabVAES& t) { return gCommonRecord.GetRecordValute(&t); },
      [](const tag_TabVAES& t, int i) { return NameAt(t, i, tag_VoceValuta::kSize); }, nullptr, nullptr,
      tag_VoceValuta::kSize);
}

int CCommonTabelle::CheckZonaGeografica(int numero, char* nome, DestinoAvvisi* avvisi, const tag_TabZONE* tabella) {
  return CheckNumber<tag_TabZONE>(
      numero, 99, avvisi, "Numero di Zona Geografica (%d) errato. \n Controllare.", nome, 20,
      [tabella](tag_TabZONE& t) {
        // A caller that already holds the table passes it in and spares a read for each number
        // checked, which helps in loops. The result is then 1 without touching gCommonRecord.
        if (!tabella) return gCommonRecord.GetRecordZoneGeografiche(&t);
        t = *tabella;
        return 1;
      },
      [](const tag_TabZONE& t, int i) { return NameAt(t, i, 20); }, nullptr, nullptr, 20);
}

int CCommonTabelle::CheckSpedizione(int numero, char* nome, DestinoAvvisi* avvisi) {
  return CheckNumber<tag_TabTSPD>(
      numero, 99, avvisi, "Numero di Spedizione (%d) errato. \n Controllare.", nome, 20,
      [](tag_TabTSPD& t) { return gCommonRecord.GetRecordSpedizioni(&t); },
      [](const tag_TabTSPD& t, int i) { return NameAt(t, i, 20); }, nullptr, nullptr, 20);
}

int CCommonTabelle::CheckCausaleTrasporto(int numero, void* voce, DestinoAvvisi* avvisi) {
  // This table runs to 100, while the other number checks stop at 99.
  return CheckNumber<tag_TabCATR>(
      numero, 100, avvisi, "Numero di Causale (%d) errato. \n Controllare.", voce, tag_CausaleTrasporto::kSize,
      [](tag_TabCATR& t) { return gCommonRecord.GetRecordCausaliDiTrasporto(&t); },
      [](const tag_TabCATR& t, int i) { return NameAt(t, i, tag_CausaleTrasporto::kSize); }, nullptr, nullptr,
      tag_CausaleTrasporto::kSize);
}

int CCommonTabelle::CheckCondizioneTrasporto(int numero, char* nome, DestinoAvvisi* avvisi) {
  return CheckNumber<tag_TabRINT>(
      numero, 99, avvisi, "Numero di Condizione (%d) errato. \n Controllare.", nome, 20,
      [](tag_TabRINT& t) { return gCommonRecord.GetRecordCondizioniDiTrasporto(&t); },
      [](const tag_TabRINT& t, int i) { return NameAt(t, i, 20); }, nullptr, nullptr, 20);
}

int CCommonTabelle::CheckSettore(int numero, char* nome, int* percentuale, DestinoAvvisi* avvisi) {
  // Stays 0 when the number is 0 or the table cannot be read, because the lambda then does not
  // reach the assignment.
  int perc = 0;
  int result = CheckNumber<tag_TabKSDP>(
      numero, 99, avvisi, "Numero di settore (%d) errato. \n Controllare.", nome, 30,
      [&perc, numero](tag_TabKSDP& t) {
        if (!gCommonRecord.GetRecordSettoriDiProduzione(&t)) return 0;
        // CheckNumber calls the reader just for numbers above 0, so numero - 1 is a valid index
        // here. The percentage has to be taken now, as the table is local to CheckNumber.
        perc = t.Percentuale(numero - 1);
        return 1;
      },
      [](const tag_TabKSDP& t, int i) { return NameAt(t, i, 30); }, nullptr, nullptr, 30);
  // A number out of range leaves the caller's percentage unchanged; number 0 sets it to 0.
  if (result && percentuale) *percentuale = perc;
  return result;
}

// ---- Checks by code -------------------------------------------------------

int CCommonTabelle::CheckProvincia(void* voce, DestinoAvvisi* avvisi, CZEFInput* campoCodice, CZEFInput* campoNome,
                                   const char* codice) {
  return CheckCode<tag_TabPROV>(voce, avvisi, campoCodice, campoNome, codice, &CCommonRecord::GetRecordProvince,
                                "La provincia con sigla \"%s\" non è presente nella tabella."_cp);
}

int CCommonTabelle::CheckNazione(void* voce, DestinoAvvisi* avvisi, CZEFInput* campoCodice, CZEFInput* campoNome,
                                 const char* codice) {
  return CheckCode<tag_TabNAZI>(voce, avvisi, campoCodice, campoNome, codice, &CCommonRecord::GetRecordNazioni,
                                "La nazione con sigla \"%s\" non è presente nella tabella."_cp);
}

std::string CCommonTabelle::GetDescrizioneSpedizione(int numero) {
  char nome[20];
  CheckSpedizione(numero, nome, nullptr);
  // For a number out of range the check returns without writing nome, so the buffer must not be
  // read. These limits have to stay equal to those in CheckSpedizione.
  if (numero < 0 || numero > 99) return std::string();
  return win::FieldText(nome, sizeof nome);
}

std::string CCommonTabelle::GetDescrizioneCondizione(int numero) {
  char nome[20];
  CheckCondizioneTrasporto(numero, nome, nullptr);
  // Same guard as for shipments: outside 0 to 99 nome holds no defined bytes. Number 0 passes, and
  // gives the text of a zeroed name.
  if (numero < 0 || numero > 99) return std::string();
  return win::FieldText(nome, sizeof nome);
}

// ---- Pickers over the small tables ----------------------------------------

namespace {

template <size_t Width, size_t CodeWidth>
int SelectCode(const char* dialog, void* voce, CZEFInput* campoCodice, CZEFInput* campoNome, const char* codice) {
  unsigned char own[Width] = {};
  // The dialog works directly on the caller's entry when there is one. The local buffer stands in
  // otherwise, so the fields can be filled without voce.
  unsigned char* entry = voce ? static_cast<unsigned char*>(voce) : own;
  // The code is placed in the entry before the dialog runs. After a cancel it is still there, so
  // voce may have changed even though nothing was chosen.
  if (codice) CopyStrToField(reinterpret_cast<char*>(entry), codice, CodeWidth);
  SelectionRequest request;
  request.record = entry;
  // Cancel returns 2, not 0 as in SelectNumber. Testing the result for nonzero would take a cancel
  // for a choice; compare it with 1.
  if (Run(dialog, request) != win::IDOK) return 2;
  orv::FieldSetChars(campoCodice, reinterpret_cast<const char*>(entry), CodeWidth);
  // The name is taken as everything after the code, which requires an entry made of these two
  // parts and nothing else.
  orv::FieldSetChars(campoNome, reinterpret_cast<const char*>(entry) + CodeWidth, Width - CodeWidth);
  return 1;
}

int SelectNumber(const char* dialog, int* numero, char* nome, void* voce = nullptr, double* valore = nullptr) {
  int own = 0;
  SelectionRequest request;
  // The request gets a valid number pointer even if the caller wants none; text, record and value
  // may go in as null.
  request.number = numero ? numero : &own;
  request.text = nome;
  request.record = voce;
  request.value = valore;
  return Run(dialog, request) == win::IDOK ? 1 : 0;
}

}  // namespace

int CCommonTabelle::SelectProvincia(void* voce, CZEFInput* campoCodice, CZEFInput* campoNome, const char* codice) {
  return SelectCode<tag_TabPROV::kEntryWidth, tag_TabPROV::kSiglaWidth>("CProvince", voce, campoCodice, campoNome,
                                                                        codice);
}

int CCommonTabelle::SelectNazione(void* voce, CZEFInput* campoCodice, CZEFInput* campoNome, const char* codice) {
  return SelectCode<tag_TabNAZI::kEntryWidth, tag_TabNAZI::kSiglaWidth>("CNazioni", voce, campoCodice, campoNome,
                                                                        codice);
}

int CCommonTabelle::SelectTipologiaCliente(int* numero, char* nome) {
  return SelectNumber("CTipologieClienti", numero, nome);
}
int CCommonTabelle::SelectEsenzione(int* numero, char* nome) { return SelectNumber("CEsenzioni", numero, nome); }

int CCommonTabelle::SelectSettore(int* numero, char* nome, int* percentuale) {
  // The request carries its value as a double, so the percentage travels through a local one. It
  // starts from the caller's figure and is cut to a whole number on the way back, after OK.
  double perc = percentuale ? *percentuale : 0;
  int result = SelectNumber("CSettoriDiProduzione", numero, nome, nullptr, &perc);
  if (result && percentuale) *percentuale = static_cast<int>(perc);
  return result;
}

int CCommonTabelle::SelectValuta(int* numero, void* voce) {
  return SelectNumber("CTabellaValute", numero, nullptr, voce);
}
int CCommonTabelle::SelectZonaGeografica(int* numero, char* nome) {
  return SelectNumber("CZoneGeografiche", numero, nome);
}
int CCommonTabelle::SelectSpedizione(int* numero, char* nome) { return SelectNumber("CTipiSpedizione", numero, nome); }
int CCommonTabelle::SelectCondizioneTrasporto(int* numero, char* nome) {
  return SelectNumber("CCondizioniDiTrasporto", numero, nome);
}

int CCommonTabelle::SelectCausaleTrasporto(int numero, void* voce, CZEFInput* campoNumero, CZEFInput* campoDescrizione,
                                           CZEFInput* campoCausale, CZEFInput* campoDesCausale) {
  tag_CausaleTrasporto own;
  SelectionRequest request;
  // numero is passed by value, so a number written here by the dialog does not reach the caller.
  // The choice can come back through voce and the four fields handed to the request.
  request.number = &numero;
  request.record = voce ? voce : own.bytes;
  request.fields[0] = campoNumero;
  request.fields[1] = campoDescrizione;
  request.fields[2] = campoCausale;
  request.fields[3] = campoDesCausale;
  return Run("CCausaliDiTrasporto", request) == win::IDOK ? 1 : 0;
}

// ---- Pickers over record files --------------------------------------------

namespace {

// The starting record: the lookup's result, or the empty record; then the
// list runs on the caller's buffer. 1 on OK, else the lookup's result.
template <typename Rec>
int RunOnRecord(const char* dialog, Rec& scratch, int found, Rec* rec, SelectionRequest& request) {
  // A failed lookup may leave a partly filled key in scratch; clearing it makes the list start
  // from an empty record.
  if (!found) scratch.Clear();
  Rec own;
  // The starting record is written to the caller's buffer before the dialog opens, so the previous
  // contents of rec are lost even if the user cancels.
  Rec* target = rec ? rec : &own;
  *target = scratch;
  request.record = target;
  // After a cancel the result is that of the lookup. With an existing code it is therefore nonzero
  // although no choice was made, and rec holds the record that was looked up.
  return Run(dialog, request) == win::IDOK ? 1 : found;
}

template <typename Rec, size_t Width>
int SelectByCode(const char* dialog, const char* codice, Rec* rec, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                 int (CCommonRecord::*read)(Rec*), int (CCommonRecord::*check)(Rec*)) {
  Rec scratch;
  int found = 0;
  // The key is written at offset 0, so this helper suits record types whose code stands at the
  // very start and is Width bytes long.
  if (codice) CopyStrToField(scratch.CharsAt(0), codice, Width);
  // A code that is not there: the list is the answer, no message first.
  if (!IsNullField(scratch.CharsAt(0), Width)) {
    // The check runs on a copy, which keeps scratch and its key unchanged for the read that
    // follows.
    Rec probe = scratch;
    // The read is made just for a code the check has found; otherwise found stays 0 and
    // RunOnRecord starts the list empty.
    if ((gCommonRecord.*check)(&probe)) found = (gCommonRecord.*read)(&scratch);
  }
  SelectionRequest request;
  request.fields[0] = campoCodice;
  request.fields[1] = campoDescrizione;
  return RunOnRecord(dialog, scratch, found, rec, request);
}

}  // namespace

int CCommonTabelle::SelectCausaleIVA(tag_CIV* rec, CZEFInput* campoCodice, CZEFInput* campoDescrizione,
                                     CZEFInput* campoAliquota, CZEFInput* campoNumEsenzione,
                                     CZEFInput* campoDesEsenzione) {
  tag_CIV own;
  tag_CIV* target = rec ? rec : &own;
  // The record passed in is not a starting point: it is emptied and gets its code from the input
  // field. After a cancel it holds that code and nothing more.
  target->Clear();
  CopyStrToField(target->CodicePtr(), orv::FieldGetText(campoCodice), target->kCodiceWidth);
  SelectionRequest request;
  request.record = target;
  if (Run("CCausaliIVA", request) != win::IDOK) return 0;
  // The request carries no fields here, so the chosen record is written to them by hand, after OK.
  orv::FieldSetChars(campoCodice, target->CodicePtr(), target->kCodiceWidth);
  orv::FieldSetValue(campoAliquota, target->Aliquota());
  orv::FieldSetChars(campoDescrizione, target->DescrizionePtr(), target->kDescrizioneWidth);
  // Passing no warning target keeps this silent. An exemption number of 0 clears both exemption
  // fields, while one out of range leaves them as they are.
  CheckEsenzione(target->Esenzione(), nullptr, nullptr, campoNumEsenzione, campoDesEsenzione);
  return 1;
}

int CCommonTabelle::SelectCategoria(tag_CTG* rec, CZEFInput* campoNumero, CZEFInput* campoDescrizione) {
  tag_CTG scratch;
  if (rec) scratch = *rec;
  // The number in the input field takes precedence over the one in rec. It is narrowed to 16 bits,
  // the type the record stores.
  if (campoNumero) scratch.SetNumero(static_cast<int16_t>(orv::FieldGetValue(campoNumero)));
  SelectionRequest request;
  request.record = &scratch;
  int result = Run("CCategorie", request) == win::IDOK ? 1 : 0;
  // The record is copied back on cancel too, so rec can come back with the number from the input
  // field although the result is 0.
  if (rec) *rec = scratch;
  if (result) {
    orv::FieldSetLong(campoNumero, scratch.Numero());
    orv::FieldSetChars(campoDescrizione, scratch.DescrizionePtr(), scratch.kDescrizioneWidth);
  }
  return result;
}

int CCommonTabelle::SelectArticolo(int32_t numero, const char* barCode, const char* codice, RecArt_T* rec,
                                   CZEFInput* campoBarCode, CZEFInput* campoNumero, CZEFInput* campoCodice,
                                   CZEFInput* campoDescrizione) {
  RecArt_T scratch;
  if (barCode) CopyStrToField(scratch.BarCodePtr(), barCode, scratch.kBarCodeWidth);
  if (codice) CopyStrToField(scratch.CodicePtr(), codice, scratch.kCodiceWidth);
  int found = 0;
  // The keys are tried in a fixed order, bar code, then code, then number, and the first that
  // finds a record ends the search. The second argument names the key: 2, 1 or 0.
  if (!IsNullField(scratch.BarCodePtr(), scratch.kBarCodeWidth)) found = gCommonRecord.GetRecordArticolo(&scratch, 2);
  if (!found && !IsNullField(scratch.CodicePtr(), scratch.kCodiceWidth))
    found = gCommonRecord.GetRecordArticolo(&scratch, 1);
  // Number 0 counts as not given, so with no other key the list opens on an empty record.
  if (!found && numero != 0) {
    scratch.SetNumero(numero);
    found = gCommonRecord.GetRecordArticolo(&scratch, 0);
  }
  SelectionRequest request;
  request.fields[0] = campoBarCode;
  request.fields[1] = campoNumero;
  request.fields[2] = campoCodice;
  request.fields[3] = campoDescrizione;
  return RunOnRecord("CArchivioArticoli", scratch, found, rec, request);
}

int CCommonTabelle::SelectBanca(int32_t numero, const char* abi, const char* cab, tag_BAN* rec, CZEFInput* campoNumero,
                                CZEFInput* campoABI, CZEFInput* campoCAB, CZEFInput* campoNome,
                                CZEFInput* campoAgenzia) {
  tag_BAN scratch;
  if (abi) CopyStrToField(scratch.ABIPtr(), abi, scratch.kABIWidth);
  if (cab) CopyStrToField(scratch.CABPtr(), cab, scratch.kCABWidth);
  // ABI and CAB identify a bank together, so that lookup needs both; with one of them missing the
  // number is tried at once. The check comes before the read so that a read is made just for an
  // existing pair.
  int found = 0;
  // A bank that is not there: the list is the answer, no message first.
  if (!IsNullField(scratch.ABIPtr(), scratch.kABIWidth) && !IsNullField(scratch.CABPtr(), scratch.kCABWidth) &&
      gCommonRecord.CheckRecordBanca(&scratch, 1))
    found = gCommonRecord.GetRecordBanca(&scratch, 1);
  if (!found && numero != 0) {  // a number that does not exist: the list is the answer
    scratch.SetNumero(numero);
    found = gCommonRecord.CheckRecordBanca(&scratch);
  }
  SelectionRequest request;
  request.fields[0] = campoNumero;
  request.fields[1] = campoABI;
  request.fields[2] = campoCAB;
  request.fields[3] = campoNome;
  request.fields[4] = campoAgenzia;
  return RunOnRecord("CBanche", scratch, found, rec, request);
}

// The common base of the four pickers below, which differ in tipo alone. The code is tried before
// the number, and the result follows RunOnRecord, so a cancel after a successful lookup is
// nonzero.
int CCommonTabelle::SelectAnagrafica(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1,
                                     CZEFInput* campo2, CZEFInput* campo3, int tipo) {
  tag_RecAna scratch;
  if (codice) CopyStrToField(scratch.CodicePtr(), codice, scratch.kCodiceWidth);
  int found = 0;
  if (!IsNullField(scratch.CodicePtr(), scratch.kCodiceWidth)) found = gCommonRecord.CheckRecordAnagrafica(&scratch, 1);
  // A number that does not exist: the list is the answer, no message first.
  if (!found && numero != 0 && gCommonRecord.CheckRecordAnagrafica(&scratch, 0, numero))
    found = gCommonRecord.GetRecordAnagrafica(&scratch, 0, numero);
  SelectionRequest request;
  request.fields[0] = campo1;
  request.fields[1] = campo2;
  request.fields[2] = campo3;
  // The kind goes to the dialog alone; the lookups above that find the starting record are made
  // without it.
  request.kind = tipo;
  return RunOnRecord("CArchivioAnagrafica", scratch, found, rec, request);
}

int CCommonTabelle::SelectMastro(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1,
                                 CZEFInput* campo2, CZEFInput* campo3) {
  return SelectAnagrafica(numero, codice, rec, campo1, campo2, campo3, ANA_MASTRO);
}
int CCommonTabelle::SelectSottoconto(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1,
                                     CZEFInput* campo2, CZEFInput* campo3) {
  return SelectAnagrafica(numero, codice, rec, campo1, campo2, campo3, ANA_CONTO);
}
int CCommonTabelle::SelectCliente(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1,
                                  CZEFInput* campo2, CZEFInput* campo3) {
  return SelectAnagrafica(numero, codice, rec, campo1, campo2, campo3, ANA_CLIENTE);
}
int CCommonTabelle::SelectFornitore(int32_t numero, const char* codice, tag_RecAna* rec, CZEFInput* campo1,
                                    CZEFInput* campo2, CZEFInput* campo3) {
  return SelectAnagrafica(numero, codice, rec, campo1, campo2, campo3, ANA_FORNITORE);
}

int CCommonTabelle::SelectMacchina(const char* codice, tag_MAC* rec, CZEFInput* campoCodice,
                                   CZEFInput* campoDescrizione) {
  // The 12 is the width of the code at the start of tag_MAC. It sizes both the copy and the
  // empty-key test in SelectByCode, so it has to follow any change of the record layout.
  return SelectByCode<tag_MAC, 12>("CArchivioMacchine", codice, rec, campoCodice, campoDescrizione,
                                   &CCommonRecord::GetRecordMacchina, &CCommonRecord::CheckRecordMacchina);
}

int CCommonTabelle::SelectCausaleMagazzino(const char* codice, tag_CMA* rec, CZEFInput* campoCodice,
                                           CZEFInput* campoDescrizione) {
  return SelectByCode<tag_CMA, 12>("CCausaliDiMagazzino", codice, rec, campoCodice, campoDescrizione,
                                   &CCommonRecord::GetRecordCausaleMagazzino,
                                   &CCommonRecord::CheckRecordCausaleMagazzino);
}

int CCommonTabelle::SelectCausaleContabile(const char* codice, tag_CCO* rec, CZEFInput* campoCodice,
                                           CZEFInput* campoDescrizione) {
  return SelectByCode<tag_CCO, 12>("CCausaliContabili", codice, rec, campoCodice, campoDescrizione,
                                   &CCommonRecord::GetRecordCausaleContabile,
                                   &CCommonRecord::CheckRecordCausaleContabile);
}

namespace {
int ReadTipoPagamento(CCommonRecord& r, tag_PGM* rec) { return r.GetRecordTipoPagamento(rec); }
int ReadTesto(CCommonRecord& r, tag_TXT* rec) { return r.GetRecordTesto(rec); }
}  // namespace

int CCommonTabelle::SelectTipoPagamento(const char* codice, tag_PGM* rec, CZEFInput* campoCodice,
                                        CZEFInput* campoDescrizione) {
  tag_PGM scratch;
  int found = 0;
  if (codice) CopyStrToField(scratch.CodicePtr(), codice, scratch.kCodiceWidth);
  // An empty code skips the lookup and the list opens on a cleared record. Otherwise the record is
  // read directly, without the separate check that SelectByCode makes first.
  if (!IsNullField(scratch.CodicePtr(), scratch.kCodiceWidth)) found = ReadTipoPagamento(gCommonRecord, &scratch);
  SelectionRequest request;
  request.fields[0] = campoCodice;
  request.fields[1] = campoDescrizione;
  return RunOnRecord("CTipiPagamento", scratch, found, rec, request);
}

int CCommonTabelle::SelectTesto(const char* codice, tag_TXT* rec) {
  tag_TXT scratch;
  int found = 0;
  if (codice) CopyStrToField(scratch.CodicePtr(), codice, scratch.kCodiceWidth);
  if (!IsNullField(scratch.CodicePtr(), scratch.kCodiceWidth)) found = ReadTesto(gCommonRecord, &scratch);
  SelectionRequest request;
  // No input fields are attached, so the choice comes back through rec alone; with a null rec it
  // is lost when RunOnRecord returns.
  return RunOnRecord("CTesti", scratch, found, rec, request);
}

namespace {
template <typename Header>
int SelectOrdine(const char* dialog, Header* testata, tag_RecAna* anagrafica, CZEFInput* campoNumero,
                 CZEFInput* campoData, int32_t (Header::*numeroAnagrafica)() const) {
  Header own;
  SelectionRequest request;
  // The dialog fills the caller's header directly if there is one. The local header is needed
  // because the account number is read from the record afterwards, even for a caller that passes
  // none.
  request.record = testata ? testata : &own;
  request.fields[0] = campoNumero;
  request.fields[1] = campoData;
  // Leaves before the account lookup, so after a cancel anagrafica keeps its old contents.
  if (Run(dialog, request) != win::IDOK) return 0;
  if (anagrafica) {
    const Header* chosen = static_cast<const Header*>(request.record);
    tag_RecAna scratch;
    // The member pointer picks the right account number for each header type. If that account
    // cannot be read, the caller gets a cleared record and the result is still 1, since an order
    // was chosen.
    if (!gCommonRecord.GetRecordAnagrafica(&scratch, 0, (chosen->*numeroAnagrafica)())) scratch.Clear();
    *anagrafica = scratch;
  }
  return 1;
}
}  // namespace

int CCommonTabelle::SelectOrdineCliente(int32_t, int32_t, double, tag_OCL* testata, tag_RecAna* cliente,
                                        CZEFInput* campoNumero, CZEFInput* campoData) {
  // Cliente supplies the account number that SelectOrdine uses to load the customer record.
  return SelectOrdine("COrdiniClienti", testata, cliente, campoNumero, campoData, &tag_OCL::Cliente);
}

int CCommonTabelle::SelectOrdineFornitore(int32_t, int32_t, double, tag_OFO* testata, tag_RecAna* fornitore,
                                          CZEFInput* campoNumero, CZEFInput* campoData) {
  // Same path as for customer orders, with Fornitore as the source of the account number.
  return SelectOrdine("COrdiniFornitori", testata, fornitore, campoNumero, campoData, &tag_OFO::Fornitore);
}
