// The sales delivery-note list.
#include "BolleVendita.h"

#include <QStyle>

#include "BolleUi.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "DataFiles.h"
#include "DataGlobals.h"
#include "EditBolleVendita.h"
#include "ListMessages.h"
#include "MessaggiStandard.h"
#include "StampaBollaDiVendita.h"
#include "TimbriStampa.h"
#include "WinTypes.h"
#include "ZEFUtil.h"

namespace bolle_vendita {
namespace {
using Scelta = LatoBolleLista::Scelta;

// Supplies the sales side of the shared list: its descriptor, the drawing of a row, the reading of
// a header and the print. The base class calls FormatRow, Riassumi and MostraTotaliRecord with raw
// record bytes, which are copied into a tag_BDV before use. The descriptor is filled by position,
// so its values must keep the order of the LatoBolleLista members, and the ten columns must match
// the indexes FormatRow writes.
const LatoBolleLista kLato = {
    "Bolle di Vendita",
    PB_BDV,
    "BDV(1)",
    "Cliente",
    CBolleVendita::kCliente,
    CBolleVendita::kCodiceCliente,
    CBolleVendita::kNomeCliente,
    CBolleVendita::kCercaCliente,
    "Cerca cliente",
    "Invio",
    "Annulla l'operazione",
    {{CBolleLista::kOrdineData, "&1 Data Bolla"}, {CBolleVendita::kOrdineCliente, "&2 Cliente"}, {0, nullptr}},
    {{"", 20, LVCFMT_CENTER},
     {"", 20, LVCFMT_CENTER},
     {"Data", 80, LVCFMT_CENTER},
     {"Numero", 70, LVCFMT_CENTER},
     {"N.Cli.", 50, LVCFMT_CENTER},
     {"Codice Cli.", 110, LVCFMT_LEFT},
     {"Cliente", 250, LVCFMT_LEFT},
     {"Totale", 100, LVCFMT_RIGHT},
     {"Imponibile", 100, LVCFMT_RIGHT},
     {"Importo IVA", 100, LVCFMT_RIGHT}},
    Scelta::Clienti | Scelta::Stampa | Scelta::AnagraficaSoloSuChiave,
};
}  // namespace
}  // namespace bolle_vendita

// Answers the message the base class posts from both the print button and F10.
CBolleVendita::CBolleVendita(QWidget* parent) : CBolleLista(parent, bolle_vendita::kLato) {
  OnMessage(WM_PRINT_DOCUMENT, [this](win::WPARAM, win::LPARAM) -> win::LRESULT {
    StampaBolla();
    return 1;
  });
}

void CBolleVendita::PreparaLista() {
  QStyle* s = style();
  // The position in this list is the image number: FormatRow passes 0 for a note not yet printed
  // and 1 for a printed one.
  m_pList->SetImageList({s->standardIcon(QStyle::SP_DialogNoButton), s->standardIcon(QStyle::SP_DialogYesButton),
                         s->standardIcon(QStyle::SP_MessageBoxWarning), s->standardIcon(QStyle::SP_FileIcon)});
}

void CBolleVendita::FormatRow(int row, const unsigned char* record) {
  tag_BDV h;
  std::memcpy(h.bytes, record, tag_BDV::kSize);
  const int printed = h.DataStampa() != 0 ? 1 : 0;
  m_pList->InsertItemWithImage(row, "", printed);
  int icona = -1;
  // The later test wins: a note with an invoice date gets icon 3 even if its flag is not 'S'. With
  // the flag at 'S' and no invoice date the cell stays without an icon.
  if (h.FlagFatturazione() != 'S') icona = 2;
  if (h.DataFattura() != 0) icona = 3;
  // A cell that already exists may carry the icon of the note it showed before, so it is emptied
  // first.
  if (icona >= 0 && m_pList->List().item(row, 1)) m_pList->List().item(row, 1)->setIcon(QIcon());
  // Set before the icon, which needs the cell's item to exist.
  m_pList->SetItemText(row, 1, "");
  if (icona >= 0) {
    QStyle* s = style();
    m_pList->List().item(row, 1)->setIcon(icona == 2 ? s->standardIcon(QStyle::SP_MessageBoxWarning)
                                                     : s->standardIcon(QStyle::SP_FileIcon));
  }
  m_pList->SetItemText(row, 2, FormatStr("%10.10s", gUtil.Format10D(h.Data()).c_str()));
  m_pList->SetItemText(row, 3, FormatStr("%ld", static_cast<long>(h.Numero())));
  tag_RecAna a;
  a.SetNumero(h.Cliente());
  // A customer number of zero, or one not on file, shows the cleared record instead of stale data.
  if (h.Cliente() == 0 || !gCommonRecord.CheckRecordAnagrafica(&a)) a.Clear();
  m_pList->SetItemText(row, 4, FormatStr("%ld", static_cast<long>(a.Numero())));
  m_pList->SetItemText(row, 5, a.Codice());
  m_pList->SetItemText(row, 6, a.RagioneSociale());
  m_pList->SetItemText(row, 7, FormatNumberStr(h.Totale(), 15, 2, 4));
  m_pList->SetItemText(row, 8, FormatNumberStr(h.Imponibile(), 15, gDecimaliTotaliVen, 4));
  m_pList->SetItemText(row, 9, FormatNumberStr(h.IVA(), 15, 2, 4));
}

// The supplier's date and number keep their defaults, since this side does not turn
// ConNoteFornitore on.
CBolleLista::Riassunto CBolleVendita::Riassumi(const unsigned char* record) const {
  tag_BDV h;
  std::memcpy(h.bytes, record, tag_BDV::kSize);
  Riassunto r;
  r.data = h.Data();
  r.numero = h.Numero();
  r.anagrafica = h.Cliente();
  return r;
}

void CBolleVendita::MostraTotaliRecord(const unsigned char* record) {
  tag_BDV h;
  std::memcpy(h.bytes, record, tag_BDV::kSize);
  MostraTotali(h);
}

void CBolleVendita::MostraTotali(const tag_BDV& t) { MostraImporti(t.Imponibile(), t.IVA(), t.Totale()); }

void CBolleVendita::EditBolla(int modo) { ApriBolla<CEditBolleVendita>(modo); }

void CBolleVendita::StampaBolla() {
  if (m_pList->GetCurRow() < 0) {
    ShowWarning("Selezionare un documento");
    return;
  }
  tag_BDV riga, h;
  std::memcpy(riga.bytes, m_pList->GetRowRecord(-1), tag_BDV::kSize);
  // The row holds the header as it was when listed, so the note is read again by date and number;
  // if that fails nothing is printed.
  if (!gCommonRecord.GetRecordBollaDiVendita(&h, riga.Data(), riga.Numero())) return;
  // The print dialog gets a pointer to h and may change it. This copy keeps the transport data as
  // read, so that TrasportoMemorizzato can compare before and after.
  const tag_BDV letta = h;
  CStampaBollaDiVendita stampa(this);
  stampa.m_Testata = h;
  stampa.m_pTestata = &h;
  if (stampa.DoModal() == win::IDOK) {
    // The print date, and the transport data "Memorizza" kept, on the note
    // printed as stored now: another workstation may have changed it
    // meanwhile.
    TimbroStampa timbro;
    timbro.dataStampa = gUtil.NowHHMM();
    timbro.trasporto = TrasportoMemorizzato(letta.Trasporto(), h.Trasporto());
    tag_BDV stampata = stampa.CopiaStampata();
    TimbraStampa(&stampata, timbro);
    // Reloads the list, so the row can show the note's new print state.
    OnCambiaChiave();
  }
}
