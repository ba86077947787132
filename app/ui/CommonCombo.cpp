// The combos of the document and article dialogs and the order-line pick.
#include "CommonCombo.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <cstring>
#include <string>
#include <vector>

#include "Beep.h"
#include "Btrieve.h"
#include "CommonMaschere.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "DataFiles.h"
#include "FieldText.h"
#include "Format.h"
#include "MessageBox.h"
#include "WinTypes.h"
#include "RecordKey.h"
#include "ZEFInput.h"
#include "ZEFUtil.h"

namespace {

// The position in the array is the value the combo hands back, so entries must keep their order.
// The digit in the text repeats it: "3 - Quindicinale" sits at index 3.
const char* const kRaggruppamento[] = {"0 - Normale (senza raggruppamento)",
                                       "1 - Settimanale",
                                       "2 - Decadale",
                                       "3 - Quindicinale",
                                       "4 - Mensile",
                                       "5 - Totale"};
const char* const kTipoPagamento[] = {"Rimessa Diretta", "Ricevuta Bancaria", "Bonifico Bancario", "Tratta",
                                      "Rapporti Interbancari Diretti"};
// The index is one less than the number in the text: "MP05 - bonifico" is at index 4, and
// GetComboModalitaPagamento returns 4 for it.
const char* const kModalitaPagamento[] = {"MP01 - contanti",
                                          "MP02 - assegno",
                                          "MP03 - assegno circolare",
                                          "MP04 - contanti presso Tesoreria",
                                          "MP05 - bonifico",
                                          "MP06 - vaglia cambiario",
                                          "MP07 - bollettino bancario",
                                          "MP08 - carta di pagamento",
                                          "MP09 - RID",
                                          "MP10 - RID utenze",
                                          "MP11 - RID veloce",
                                          "MP12 - Riba",
                                          "MP13 - MAV",
                                          "MP14 - quietanza erario stato",
                                          "MP15 - giroconto su conti di contabilità speciale"};

// Taking the table by reference lets the compiler deduce N, so a new entry appears without a count
// to update. Clearing first makes a second fill replace the items instead of doubling them.
template <size_t N>
void Fill(QComboBox* combo, const char* const (&items)[N]) {
  if (!combo) return;
  combo->clear();
  for (const char* item : items) combo->addItem(QString::fromUtf8(item));
  combo->setCurrentIndex(0);
}

// With the six grouping entries, 5 selects "5 - Totale", while 6 or -1 falls back to item 0. The
// combo must be filled beforehand: with a count of 0 no value passes the range test.
void Select(QComboBox* combo, int value) {
  if (combo) combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : 0);
}

// Qt reports -1 when nothing is selected; that and a null combo both become 0, so the caller can't
// tell them from the first item.
int Selected(QComboBox* combo) { return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : 0; }

// A cp1252 field of a record as Unicode, cut at width bytes.
QString Text(const char* p, size_t width) { return win::Cp1252ToQString(p, width); }

void SetText(CZEFInput* f, const char* p, size_t width) {
  if (f) f->SetEditText(win::FieldText(p, width), static_cast<int16_t>(width));
}

}  // namespace

void CCommonCombo::FillComboRaggruppamento(QComboBox* combo) { Fill(combo, kRaggruppamento); }
void CCommonCombo::FillComboTipoPagamento(QComboBox* combo) { Fill(combo, kTipoPagamento); }
void CCommonCombo::FillComboModalitaPagamento(QComboBox* combo) { Fill(combo, kModalitaPagamento); }
void CCommonCombo::SetComboRaggruppamento(QComboBox* combo, int value) { Select(combo, value); }
void CCommonCombo::SetComboTipoPagamento(QComboBox* combo, int value) { Select(combo, value); }
int CCommonCombo::GetComboRaggruppamento(QComboBox* combo) { return Selected(combo); }
int CCommonCombo::GetComboTipoPagamento(QComboBox* combo) { return Selected(combo); }
int CCommonCombo::GetComboModalitaPagamento(QComboBox* combo) { return Selected(combo); }

void CCommonCombo::FillComboNote(const void* record, QComboBox* combo) {
  if (!combo) return;
  combo->clear();
  combo->addItem(QString());
  bool note = false;
  if (record) {
    tag_NPC npc;
    // Just the first four bytes are read, as the number to look up, so any record that begins with
    // that number will do.
    std::memcpy(npc.bytes, record, 4);
    if (gCommonRecord.CheckRecordNoteAnagrafica(&npc)) {
      note = true;
      // The extra zero byte ends the text even when the note fills its whole width, since Sillaba
      // gets it as a C string.
      char text[tag_NPC::kNoteWidth + 1] = {};
      std::memcpy(text, npc.NotePtr(), tag_NPC::kNoteWidth);
      std::vector<std::string> lines;
      gUtil.Sillaba(text, &lines, 80, 0, 0);
      for (std::string& l : lines) {
        // Trailing blanks are cut. For a line of blanks only the search gives npos, and npos + 1
        // wraps to 0, so the whole line is erased.
        l.erase(l.find_last_not_of(' ') + 1);
        combo->addItem(win::Cp1252ToQString(l.data(), l.size()));
      }
    }
  }
  combo->setCurrentIndex(0);
  combo->setEnabled(note);
}

bool CCommonCombo::FillComboFiliali(int32_t cliente, QComboBox* combo, int32_t filiale) {
  if (!combo) return false;
  combo->setEnabled(false);
  combo->clear();
  // The empty item stands for no branch, with 0 as its data, and stays selected when filiale
  // matches none of the branches read.
  combo->addItem(QString(), 0);
  combo->setCurrentIndex(0);
  tag_FIL fil;
  orv::RecordKey key;
  // The key is set once, before the loop. A Btrieve Get Greater leaves the found record's key in
  // the buffer, so the next call moves on; resetting it inside the loop would read the same branch
  // again.
  key.I32(cliente);
  int status;
  while ((status = gBtFile.GetGreaterRec(&gPB[PB_FIL], fil.bytes, key.b, 0, "FillComboFiliali")) == 0 &&
         fil.NumeroAnagrafica() == cliente) {
    const QString item = QString::fromStdString(win::Format(" N. %d: - ", fil.NumeroFiliale())) +
                         Text(fil.DescrizionePtr(), fil.kDescrizioneWidth) + " - " +
                         Text(fil.CittaPtr(), fil.kCittaWidth) + " - " + Text(fil.IndirizzoPtr(), fil.kIndirizzoWidth);
    combo->addItem(item, fil.NumeroFiliale());
    if (fil.NumeroFiliale() == filiale) combo->setCurrentIndex(combo->count() - 1);
    combo->setEnabled(true);
  }
  // Status 0 here means the loop stopped at another customer's record, which is as normal an end
  // as the end of the file. On other statuses the branches already added stay in the combo.
  return status == B_END_OF_FILE || status == B_NO_ERROR;
}

int CCommonCombo::FillComboArtCli(QComboBox* combo, int32_t articolo, int32_t cliente) {
  if (!combo) return 0;
  combo->setEnabled(false);
  combo->clear();
  combo->addItem(QString(), 0);
  combo->setCurrentIndex(0);
  tag_ARC arc;
  orv::RecordKey key;
  key.I32(articolo);
  int status;
  while ((status = gBtFile.GetGreaterRec(&gPB[PB_ARC], arc.bytes, key.b, 0, "FillComboArtCli")) == 0 &&
         arc.Articolo() == articolo) {
    tag_RecAna ana;
    // A link whose customer can't be read is still listed, with its number but a blank code and
    // name.
    if (!gCommonRecord.GetRecordAnagrafica(&ana, 0, arc.Cliente())) ana.Clear();
    const std::string code = ana.Codice(), name = ana.RagioneSociale();
    // The line is padded and cut while still in cp1252, where one byte is one character, so the
    // columns keep their width with accented letters too. Customer 42 is printed with five leading
    // blanks.
    const std::string line = win::Format(" N. %7d  %-15.15s  Cli. %-40.40s", arc.Cliente(), code.c_str(), name.c_str());
    combo->addItem(win::Cp1252ToQString(line.data(), line.size()), arc.Cliente());
    if (arc.Cliente() == cliente) combo->setCurrentIndex(combo->count() - 1);
    combo->setEnabled(true);
  }
  return status == B_NO_ERROR || status == B_END_OF_FILE ? 1 : 0;
}

int CCommonCombo::GetArtFromOrdCli(tag_ArtFromOrdCli* b) {
  if (!b) return 0;
  tag_DOC riga;
  tag_OCL testata;
  SelectionRequest request;
  // The dialog gets pointers to these locals: riga receives the chosen order line and testata the
  // order it belongs to. They are used further down only after IDOK.
  request.record = &riga;
  request.record2 = &testata;
  request.selection = &b->selezione;
  const int result = RunSelectionDialog("CHelpArtFromOrdCli", request);
  if (result == -1) win::MessageBeep(win::kBeepDefault);
  if (result != win::IDOK) return 0;

  // The codes are compared byte by byte over the full field width, so szPagamento has to be padded
  // in the same way as the record's field.
  if (std::memcmp(testata.PagamentoPtr(), b->szPagamento, testata.kPagamentoWidth) != 0) {
    const std::string text =
        win::Format("Il tipo di pagamento nella bolla è:\n%s\nquello nell'ordine è:%s\nVuoi proseguire ugualmente?"_cp,
                    win::FieldText(b->szPagamento).c_str(), testata.Pagamento().c_str());
    // No is the default button, and any answer but Yes leaves before the first editor field is
    // written.
    if (win::AfxMessageBox(text, win::MB_YESNO | win::MB_DEFBUTTON2) != win::IDYES) return 0;
  }

  SetText(b->pBarCode, riga.BarCodePtr(), riga.kBarCodeWidth);
  if (b->pDataOrdine) b->pDataOrdine->SetEditDate(riga.Data());
  if (b->pNumeroOrdine) b->pNumeroOrdine->SetEditValueLong(riga.Numero());
  if (b->pNumeroArticolo) b->pNumeroArticolo->SetEditValueLong(riga.Articolo());
  SetText(b->pCodiceArticolo, riga.CodiceArticoloPtr(), riga.kCodiceArticoloWidth);
  SetText(b->pDescrizione, riga.DescrizionePtr(), riga.kDescrizioneWidth);
  if (b->pDesAgg) b->pDesAgg->setPlainText(Text(riga.DesAggPtr(), riga.kDesAggWidth));
  SetText(b->pUM, riga.UMPtr(), riga.kUMWidth);
  if (b->pQuantita) b->pQuantita->SetEditValue(riga.Residuo());
  if (b->pPrezzo) b->pPrezzo->SetEditValue(riga.Prezzo());
  if (b->pSconto1) b->pSconto1->SetEditValue(riga.Sconto1());
  if (b->pSconto2) b->pSconto2->SetEditValue(riga.Sconto2());
  if (b->pAumento) b->pAumento->SetEditValue(riga.Aumento());
  SetText(b->pCausaleIVA, riga.CausaleIVAPtr(), riga.kCausaleIVAWidth);
  if (b->pAliquotaIVA) b->pAliquotaIVA->SetEditValue(riga.AliquotaIVA());
  if (b->pEsenzione) b->pEsenzione->SetEditValueLong(riga.Esenzione());

  // This runs after the line's own rate and exemption have been written. If the code is found,
  // ShowCausaleIVA overwrites them with those of the VAT record; if not, it returns early and the
  // line's values stay.
  if (!IsBlankField(riga.CausaleIVAPtr(), riga.kCausaleIVAWidth)) {
    tag_CIV own;
    // The lookup works directly in the caller's record when there is one, otherwise in a local
    // that is dropped. It is cleared first so that nothing of an earlier line remains beside the
    // new code.
    tag_CIV* civ = b->pRecCausaleIVA ? b->pRecCausaleIVA : &own;
    civ->Clear();
    std::memcpy(civ->CodicePtr(), riga.CausaleIVAPtr(), riga.kCausaleIVAWidth);
    CCommonMaschere().ShowCausaleIVA(civ, b->pCausaleIVA, b->pDesCausaleIVA, b->pAliquotaIVA, b->pEsenzione,
                                     b->pDesEsenzione);
  } else if (b->pRecCausaleIVA) {
    b->pRecCausaleIVA->Clear();
  }

  // The number is read back from the editor field when there is one; the line's own number serves
  // when the block has no such field.
  if (b->pArticolo && b->pNumeroArticolo)
    *b->pArticolo = static_cast<int32_t>(b->pNumeroArticolo->GetEditValue());
  else if (b->pArticolo)
    *b->pArticolo = riga.Articolo();

  struct Ref {
    int32_t numero;
    CZEFInput *n, *c, *d;
  } refs[] = {{riga.ContoVendite(), b->pNumeroAna1, b->pCodiceAna1, b->pNomeAna1},
              {riga.Agente(), b->pNumeroAna2, b->pCodiceAna2, b->pNomeAna2}};
  for (const Ref& r : refs) {
    // Number 0 means the line names no account or agent; its three fields are left as they are.
    if (r.numero == 0) continue;
    tag_RecAna ana;
    // If the read fails, the cleared record is shown, so the fields don't keep the name of a
    // previous line.
    if (!gCommonRecord.GetRecordAnagrafica(&ana, 0, r.numero)) ana.Clear();
    if (r.n) r.n->SetEditValueLong(ana.Numero());
    SetText(r.c, ana.CodicePtr(), ana.kCodiceWidth);
    SetText(r.d, ana.RagioneSocialePtr(), ana.kRagioneSocialeWidth);
  }
  return 1;
}
