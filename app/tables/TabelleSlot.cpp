// The slot tables of the tables file: numbered tables (transport
// conditions, shipping types, zones, VAT exemptions, customer types,
// production sectors, currencies), the sigla tables (nations, provinces)
// and the transport causals with their own edit dialog.
#include <cstring>

#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "Format.h"
#include "ReportList.h"
#include "SelectionDialogs.h"
#include "Tabelle.h"
#include "TabelleSlotIO.h"
#include "WinTypes.h"
#include "ZEFInput.h"

using orv::ui::Kind;
using orv::ui::SlotDecl;
using orv::ui::SlotField;

namespace orv::tables {
namespace {

// Builds the SlotDecl of each table: the byte layout of its fields, the list columns, how a chosen
// row fills the caller's request, and the captions and warnings. Names20 serves the plain tables
// of 99 names and Sigla the nations and provinces, while sectors and currencies are written out in
// full. Rows are counted from 0 and the first entry starts at byte 4 of the record. SuRecord
// completes a declaration with the record size and the functions that read and write it through
// gCommonRecord.
std::string Number(const unsigned char*, int pos) { return std::to_string(pos + 1); }
// Base, stride and width are copied into the returned function, since it is called after this one
// has ended. With base 4 and stride 20, pos 2 reads from byte 44.
std::function<std::string(const unsigned char*, int)> TextAt(int base, int stride, int width) {
  return [=](const unsigned char* t, int pos) { return orv::ui::ColText(t, base + pos * stride, width); };
}

// The caller's text field of `width` bytes, zero-padded.
void CopyText(char* out, const unsigned char* p, int width) {
  // A null out means the caller does not want the text. Exactly width bytes are copied, so a name
  // that fills the field arrives without a terminating zero.
  if (out) std::memcpy(out, p, static_cast<size_t>(width));
}

// A table of 99 names of 20 characters: number, name.
template <typename R>
SlotDecl Names20(const char* cls, const char* caption, const char* heading, int numberWidth, const char* editCaption,
                 const char* fieldLabel, const char* deleteOk, const char* taken, bool byPosition,
                 int (CCommonRecord::*get)(R*), int (CCommonRecord::*put)(R*)) {
  SlotDecl d;
  d.className = cls;
  d.caption = caption;
  // R is deduced from get and put together, so size, read, write and save of the declaration
  // belong to one record type.
  SuRecord(d, get, put);
  d.entries = 99;
  // The last three numbers are offset, stride and width. Entry pos lies at 4 + pos * 20, so the
  // last of the 99 starts at byte 1964 and ends before 1984.
  d.fields = {{1168, fieldLabel, "Alpha", 20, Kind::Text, 4, 20, 20}};
  // The negative width is the sum of the other columns' widths with its sign turned, here just
  // numberWidth; the other tables keep the same relation.
  d.columns = {{"Numero", LVCFMT_CENTER, numberWidth, Number}, {heading, LVCFMT_LEFT, -numberWidth, TextAt(4, 20, 20)}};
  // byPosition sets both the start mode and the number handed back in choose, and the two must
  // agree. For the third row pos is 2: the caller gets 2 with byPosition and 3 without, while the
  // Numero column shows 3 in both cases.
  d.start = byPosition ? orv::ui::SlotStart::Position : orv::ui::SlotStart::Number;
  d.choose = [byPosition](const unsigned char* t, int pos, SelectionRequest& r) {
    if (r.number) *r.number = byPosition ? pos : pos + 1;
    CopyText(r.text, t + 4 + pos * 20, 20);
  };
  d.editCaption = editCaption;
  d.deleteOkCaption = deleteOk;
  d.takenWarning = taken;
  return d;
}

}  // namespace

SlotDecl SlotCondizioniDiTrasporto() {
  return Names20("CCondizioniDiTrasporto", "Tabella Condizioni di Trasporto", "Condizione", 50,
                 "Scheda Condizione di Trasporto", "Descrizione", "Cancella\nCondizione",
                 "Il numero della condizione è occupato"_cp, false, &CCommonRecord::GetRecordCondizioniDiTrasporto,
                 &CCommonRecord::PutRecordCondizioniDiTrasporto);
}

SlotDecl SlotTipiSpedizione() {
  return Names20("CTipiSpedizione", "Tabella Tipi di Spedizione", "Spedizione", 50, "Scheda Tipo Spedizione",
                 "Descrizione", "Cancella\nSpedizione", "Il numero del tipo di spedizione è occupato"_cp, false,
                 &CCommonRecord::GetRecordSpedizioni, &CCommonRecord::PutRecordSpedizioni);
}

SlotDecl SlotZoneGeografiche() {
  return Names20("CZoneGeografiche", "Tabella Zone Geografiche", "Zona", 60, "Scheda Zona Geografica", "Zona",
                 "Cancella\nZona", "Il numero della Zona è occupato"_cp, false,
                 &CCommonRecord::GetRecordZoneGeografiche, &CCommonRecord::PutRecordZoneGeografiche);
}

SlotDecl SlotEsenzioni() {
  // The true argument selects numbering by position: the entry listed as 1 is handed to the caller
  // as 0.
  return Names20("CEsenzioni", "Tabella Esenzioni", "Esenzione", 50, "Scheda Esenzione", "Esenzione",
                 "Cancella\nEsenzione", "Il numero dell'esenzione è occupato"_cp, true,
                 &CCommonRecord::GetRecordEsenzioni, &CCommonRecord::PutRecordEsenzioni);
}

SlotDecl SlotTipologieClienti() {
  return Names20("CTipologieClienti", "Tabella Tipologie Clienti", "Tipologia", 50, "Scheda Tipologia Cliente",
                 "Tipologia", "Cancella\nTipologia", "Il numero della tipologia è occupato"_cp, true,
                 &CCommonRecord::GetRecordTipologieClienti, &CCommonRecord::PutRecordTipologieClienti);
}

SlotDecl SlotSettoriDiProduzione() {
  SlotDecl d;
  d.className = "CSettoriDiProduzione";
  d.caption = "Tabella Settori di produzione";
  SuRecord(d, &CCommonRecord::GetRecordSettoriDiProduzione, &CCommonRecord::PutRecordSettoriDiProduzione);
  d.entries = 99;
  // Names and percentages are two separate arrays, not pairs. The 99 names of 30 bytes start at
  // byte 4 and end at 4 + 99 * 30 = 2974, where the four-byte percentages begin; the one of pos 1
  // is at 2978. Changing the number or width of the names moves the second offset.
  d.fields = {{1168, "Descrizione", "Alpha", 32, Kind::Text, 4, 30, 30},
              {1061, "% N.C.F.", "Integer", 2, Kind::Int32, 2974, 4, 4}};
  d.columns = {{"Num.", LVCFMT_CENTER, 40, Number},
               {"Settore di produzione", LVCFMT_LEFT, -80, TextAt(4, 30, 30)},
               {"%", LVCFMT_CENTER, 40, [](const unsigned char* t, int p) {
                  return win::Format("%ld", static_cast<long>(orv::RecordFrom<tag_TabKSDP>(t).Percentuale(p)));
                }}};
  d.start = orv::ui::SlotStart::Position;
  d.choose = [](const unsigned char* t, int pos, SelectionRequest& r) {
    // Counted from 0, to match SlotStart::Position above. The percentage goes out in r.value,
    // which the other tables here leave untouched.
    if (r.number) *r.number = pos;
    CopyText(r.text, t + 4 + pos * 30, 30);
    if (r.value) *r.value = orv::RecordFrom<tag_TabKSDP>(t).Percentuale(pos);
  };
  d.editCaption = "Scheda Settore di produzione";
  d.deleteOkCaption = "Cancella\nSettore";
  d.takenWarning = "Il numero del Settore è occupato"_cp;
  return d;
}

SlotDecl SlotValute() {
  // The fields of a currency lie together in one entry, so the entry size is the stride of all
  // three.
  constexpr int kVoce = static_cast<int>(tag_VoceValuta::kSize);
  SlotDecl d;
  d.className = "CTabellaValute";
  d.caption = "Tabella Valute";
  SuRecord(d, &CCommonRecord::GetRecordValute, &CCommonRecord::PutRecordValute);
  d.entries = 99;
  // In the first entry the name takes bytes 4 to 19, the sigla 20 to 22 and the rate 23 to 30, so
  // an entry needs at least 27 bytes. The double is not aligned there and has to be copied out as
  // bytes, not read through a double pointer.
  d.fields = {{1359, "Valuta", "Alpha uppercase", 16, Kind::Text, 4, kVoce, 16},
              {1121, "Sigla", "Alpha", 3, Kind::Text, 20, kVoce, 3},
              {1178, "Cambio", "Real 5", 15, Kind::Double, 23, kVoce, 8}};
  d.columns = {{"Num.", LVCFMT_CENTER, 40, Number},
               {"Valuta", LVCFMT_LEFT, 120, TextAt(4, kVoce, 16)},
               {"Sigla", LVCFMT_CENTER, 40, TextAt(20, kVoce, 3)},
               {"Cambio", LVCFMT_RIGHT, -200, [](const unsigned char* t, int p) {
                  return FormatNumberStr(orv::RecordFrom<tag_TabVAES>(t).Cambio(p), 15, 2, 0);
                }}};
  d.start = orv::ui::SlotStart::Number;
  d.choose = [](const unsigned char* t, int pos, SelectionRequest& r) {
    if (r.number) *r.number = pos + 1;
    // The caller receives the whole entry, name, sigla and rate, so r.record needs room for
    // tag_VoceValuta::kSize bytes.
    if (r.record) std::memcpy(r.record, orv::RecordFrom<tag_TabVAES>(t).Voce(pos).bytes, tag_VoceValuta::kSize);
  };
  d.editCaption = "Scheda Valuta";
  d.deleteOkCaption = "Cancella\nValuta";
  d.takenWarning = "Il numero della valuta è occupato"_cp;
  return d;
}

namespace {
// Fills in everything but the record part, which the callers add with SuRecord because it depends
// on the record type. An entry is a sigla of sw bytes followed by a name of 25, so stride must be
// at least sw + 25.
SlotDecl Sigla(const char* cls, const char* caption, const char* heading, int sw, int stride, int entries,
               const char* editCaption, const char* nameLabel, const char* deleteOk, const char* nameTaken,
               const char* full) {
  SlotDecl d;
  d.className = cls;
  d.caption = caption;
  d.entries = entries;
  d.fields = {{1121, "Sigla", "Alpha uppercase", sw, Kind::Text, 4, stride, sw},
              {1168, nameLabel, "Alpha", 25, Kind::Text, 4 + sw, stride, 25}};
  d.columns = {{"Sigla", LVCFMT_CENTER, 50, TextAt(4, stride, sw)},
               {heading, LVCFMT_LEFT, -50, TextAt(4 + sw, stride, 25)}};
  d.start = orv::ui::SlotStart::Sigla;
  d.choose = [sw, stride](const unsigned char* t, int pos, SelectionRequest& r) {
    // Sigla and name are adjacent and go out as one block; r.number and r.text are not set for
    // these tables.
    if (r.record) std::memcpy(r.record, t + 4 + pos * stride, static_cast<size_t>(sw + 25));
  };
  d.editCaption = editCaption;
  d.deleteOkCaption = deleteOk;
  d.nameTaken = nameTaken;
  d.fullTable = full;
  return d;
}
}  // namespace

SlotDecl SlotNazioni() {
  // The widths and the number of entries come from the same record type that SuRecord reads and
  // writes, which keeps the layout in step with the record.
  SlotDecl d =
      Sigla("CNazioni", "Tabella Nazioni", "Nazione", tag_TabNAZI::kSiglaWidth, tag_TabNAZI::kEntryWidth,
            tag_TabNAZI::kEntries, "Scheda Nazione", "Nazione", "Cancella\nNazione", "Nazione già esistente"_cp,
            "La tabella delle nazioni è piena: non si possono inserire altre nazioni."_cp);
  SuRecord(d, &CCommonRecord::GetRecordNazioni, &CCommonRecord::PutRecordNazioni);
  return d;
}

SlotDecl SlotProvince() {
  SlotDecl d =
      Sigla("CProvince", "Tabella Province", "Provincia", tag_TabPROV::kSiglaWidth, tag_TabPROV::kEntryWidth,
            tag_TabPROV::kEntries, "Scheda Provincia", "Provincia", "Cancella\nProvincia", "Provincia già esistente"_cp,
            "La tabella delle province è piena: non si possono inserire altre province."_cp);
  SuRecord(d, &CCommonRecord::GetRecordProvince, &CCommonRecord::PutRecordProvince);
  return d;
}

}  // namespace orv::tables
