// The annual customer/supplier lists ("allegati"): the names whose list
// totals are not zero, merged with the previous-year block that the next
// fiscal year's names file keeps, sorted by name; and their four exports:
// the spreadsheet model, TAB text, CSV and the fixed-record telematic file
// (1800-byte records: header "0", customers "1", suppliers "2", totals
// "3", trailer "9"). Every file goes through an export sink; the telematic
// file is refused, with the reasons listed, while the taxpayer data or a
// row would put a wrong value in it. Widget-free: the dialog calls these.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Avvisi.h"
#include "RecordsAnagrafica.h"

struct tag_TabDCIA;
struct tag_TabD1;

struct SelezioneAllegati {
  int selezione = 3;    // 1 customers, 2 suppliers, 3 both
  bool privati = true;  // names without VAT number too
};

struct RigaAllegati {
  tag_RecAna ana;               // the names record with its two blocks
  bool soloSuccessivo = false;  // found only in the next year's names file
};

// Whether a names record enters the lists under the selection.
bool FiltroAllegati(const tag_RecAna& a, const SelezioneAllegati& sel);
// Whether the year block, or the previous-year block, has a value.
bool BloccoAnnoAllegati(const tag_RecAna& a);
bool BloccoPrecAllegati(const tag_RecAna& a);
bool ClienteAllegati(const tag_RecAna& a);  // type 2; types 3 and 4 are suppliers
// A number in the compact form: a zero (an empty text) is one blank.
std::string CompattoAllegati(const std::string& s);

// The sums of both blocks (exempt: all four parts).
struct TotaliRigaAllegati {
  double imponibile, iva, nonImponibile, esente;
};
TotaliRigaAllegati TotaliAllegati(const tag_RecAna& a);

// The collection on the caller's thread: names in name order, then the
// next year's names file when it exists (never created here), then the
// sort by name. dopoRecord runs after every record read (to pump
// messages); a cleared running flag stops it. True when complete. A next
// year's file that exists and cannot be opened is said to avvisi.
bool RaccogliAllegati(const SelezioneAllegati& sel, std::vector<RigaAllegati>& righe, std::atomic<int>& running,
                      const std::function<void()>& dopoRecord, DestinoAvvisi& avvisi);

// The exports of the rows; each writes through an export sink and returns
// true when the file is in place. On failure the reason is said to avvisi
// as a warning.
bool EsportaTxtAllegati(const std::vector<RigaAllegati>& righe, const std::string& path, DestinoAvvisi& avvisi);
bool EsportaCsvAllegati(const std::vector<RigaAllegati>& righe, const std::string& path, DestinoAvvisi& avvisi);
bool EsportaExcelAllegati(const std::vector<RigaAllegati>& righe, const tag_TabD1& azienda, const std::string& path,
                          DestinoAvvisi& avvisi);
// The telematic file for the fiscal year. Nothing is created when the
// taxpayer data or a row is refused (the warning said to avvisi lists why).
bool EsportaTelematicoAllegati(const std::vector<RigaAllegati>& righe, const tag_TabDCIA& dcia, int esercizio,
                               const std::string& path, DestinoAvvisi& avvisi);

// Whether the names as stored now give again the rows righe collected
// under sel: a file goes out only from what the clerk was shown. False
// also when they cannot be read (said to avvisi or by the record layer).
bool AllegatiInvariati(const SelezioneAllegati& sel, const std::vector<RigaAllegati>& righe, DestinoAvvisi& avvisi);

// "Copia Partita IVA in Codice Fiscale": on the names record numero as
// stored, read under its lock in the transaction that writes, the VAT
// number becomes the fiscal code when the fiscal code is still empty.
// 1 and *salvato the record as stored; 0 when it is missing, already has a
// fiscal code (nothing written) or the write failed (said by the record
// layer).
int CopiaPartitaIVAAllegati(int32_t numero, tag_RecAna* salvato);
