// The print pages of sales documents.
#include "PagineFattura.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

#include "AvvisiDocumentoUi.h"
#include "CommonDocumenti.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "CommonTabelle.h"
#include "DaPagare.h"
#include "DataFiles.h"
#include "ElementoIva.h"
#include "FieldText.h"
#include "LetturaFattura.h"
#include "ZEFMath.h"
#include "ZEFUtil.h"

namespace orv::invoicing {

// Turns a sales document into print pages and into the texts and mail record that go with it.
// LeggiRecordStampa gathers the records named by the header, and PagineFattura::Carica then pours
// the lines into the last page of a vector shared with the caller. Rows go through Slot, which
// calls NuovaPagina when a page is full; a page gets its header records when it is closed, not
// when it is opened. Testi derives the document's names from its number and flags, and RecordMail
// uses them for the placeholders and for the attachment's file name.
void LeggiRecordStampa(const tag_FDV& t, RecordStampa* r) {
  r->testata = t;
  r->cliente.Clear();
  r->filiale.Clear();
  r->pagamento.Clear();
  r->banca.Clear();
  r->contoBanca.Clear();
  if (t.Cliente() != 0) gCommonRecord.GetRecordAnagrafica(&r->cliente, 0, t.Cliente());
  if (t.Filiale() != 0) {
    r->filiale.SetNumeroAnagrafica(t.Cliente());
    r->filiale.SetNumeroFiliale(t.Filiale());
    if (!gCommonRecord.GetRecordFiliale(&r->filiale)) r->filiale.Clear();
  }
  if (!IsBlankField(t.PagamentoPtr(), t.kPagamentoWidth)) {
    std::memcpy(r->pagamento.CodicePtr(), t.PagamentoPtr(), t.kPagamentoWidth);
    if (!gCommonRecord.CheckRecordTipoPagamento(&r->pagamento)) r->pagamento.Clear();
  }
  if (t.Banca() != 0 && !gCommonRecord.GetRecordBanca(&r->banca, 0, t.Banca())) r->banca.Clear();
  if (t.BancaEffetti() != 0 && !gCommonRecord.GetRecordAnagrafica(&r->contoBanca, 0, t.BancaEffetti()))
    r->contoBanca.Clear();
}

// Closes the page being filled and appends the next one. nPagina counts over the whole vector and
// nPaginaDocumento within this document: if two pages of an earlier document come before it, the
// first page here gets 3 and 1. The append must stay last, because it may move the vector's
// storage and leave p dangling.
void PagineFattura::NuovaPagina() {
  tag_PagFDV& p = pages_->back();
  p.Testata = rec_->testata;
  p.Cliente = rec_->cliente;
  p.Filiale = rec_->filiale;
  p.Pagamento = rec_->pagamento;
  p.Banca = rec_->banca;
  p.ContoBanca = rec_->contoBanca;
  p.nFormatoIBAN = formatoIBAN_;
  ++pagineDocumento_;
  p.nPagina = static_cast<int32_t>(pages_->size());
  p.nPaginaDocumento = pagineDocumento_;
  p.bUltima = 0;
  pages_->emplace_back();
  slot_ = 0;
}

void PagineFattura::Slot(const tag_DFV& riga) {
  // The break comes when a further row arrives, not when the page fills up: with 20 rows per page
  // the 21st row closes the page, and a document of exactly 20 rows gets no empty second page.
  if (slot_ >= perPagina_) NuovaPagina();
  pages_->back().Dettagli[slot_++] = riga;
}

void PagineFattura::Continuazione(const std::string& testo) {
  tag_DFV r;
  r.SetDescrizione(testo);
  Slot(r);
}

// Prints the standard text named after an "@". The code is cut to 15 characters and put in upper
// case for the lookup; an unknown code prints nothing, and an unset testoStampato lets the text
// through. The text is 13 stretches of 40 characters, of which the blank ones take no row.
void PagineFattura::Testo(const char* codice, const tag_DFV& riga) {
  char cod[16] = {};
  std::strncpy(cod, codice, 15);
  for (char* p = cod; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  tag_TXT txt;
  if (!gCommonRecord.GetRecordTesto(&txt, cod)) return;
  if (testoStampato && !testoStampato(txt, riga)) return;
  for (int i = 0; i < 13; ++i) {
    const char* l = txt.TestoPtr() + i * 40;
    if (IsBlankField(l, 40)) continue;
    Continuazione(win::FieldText(l, 40));
  }
}

// The print's rows of a line's texts.
constexpr int kLarghezzaStampa = 40;

namespace {

// An amount excluded from the VAT base (the collection fees): a further
// amount of the summary with its name, in the total and in no group, so
// that it has its own printed row whatever the groups of the lines.
void Escluse(tag_RiepIVA* riep, double importo, const char* descrizione) {
  if (importo == 0) return;
  riep->dUlteriori[0] = gMath.AdjustDouble(riep->dUlteriori[0] + importo);
  // The name is copied without a terminator and may be shorter than the one before, so the field
  // is cleared first.
  std::memset(riep->szUlteriori[0], 0, sizeof riep->szUlteriori[0]);
  std::memcpy(riep->szUlteriori[0], descrizione, std::min(std::strlen(descrizione), sizeof riep->szUlteriori[0]));
  riep->dTotale = gMath.AdjustDouble(riep->dImponibile + riep->dIVA + riep->dUlteriori[0] + riep->dUlteriori[1]);
}

}  // namespace

bool PagineFattura::Carica(const RecordStampa& rec) {
  // The record is kept by pointer, since NuovaPagina copies from it at each page break; it must
  // live until the call returns.
  rec_ = &rec;
  slot_ = 0;
  pagineDocumento_ = 0;
  // Slot indexes the page's detail array with this count, so it is held between 1 and the array's
  // limit.
  if (perPagina_ < 1) perPagina_ = 1;
  if (perPagina_ > kDettagliPaginaFattura) perPagina_ = kDettagliPaginaFattura;
  const tag_FDV& t = rec.testata;
  tag_RiepIVA riep;
  auto doc = ConAvvisi<CCommonDocumenti>();
  const FatturaLetta letta = LeggiFattura(t);
  for (const tag_DFV& riga : letta.righe) {
    const std::string des = riga.Descrizione();
    // A line without an article whose description starts with "@" stands for a standard text: it
    // prints that text and adds nothing to the VAT summary.
    if (!des.empty() && des[0] == '@' && riga.Articolo() == 0) {
      Testo(des.c_str() + 1, riga);
    } else {
      if (IsBlankField(riga.DescrizionePtr(), riga.kDescrizioneWidth)) {
        Slot(riga);
      } else {
        // The first piece keeps the line's amounts and the others carry text alone, so an amount
        // prints once however many rows the description takes.
        const std::vector<std::string> pezzi = SpezzaTesto(des, kLarghezzaStampa);
        tag_DFV prima = riga;
        prima.SetDescrizione(pezzi.empty() ? std::string() : pezzi[0]);
        Slot(prima);
        for (size_t i = 1; i < pezzi.size(); ++i) Continuazione(pezzi[i]);
      }
      // The summary takes the stored line, once, not the printed pieces.
      doc.AddRiepilogoIVA(&riep, riga.Importo(), riga.ImportoScontato(), riga.AliquotaIVA(), riga.Esenzione());
    }
    if (!noDesAgg_ && !IsBlankField(riga.DesAggPtr(), riga.kDesAggWidth)) {
      const std::string agg = riga.DesAgg();
      if (!agg.empty() && agg[0] == '@')
        Testo(agg.c_str() + 1, riga);
      else
        for (const std::string& p : SpezzaTesto(agg, kLarghezzaStampa)) Continuazione(p);
    }
  }
  if (letta.statoRighe != 0) {
    doc.Di(letta.errore);
    return false;
  }
  for (auto& g : riep.Gruppi) {
    if (g.nEsenzione == 0) continue;
    char nome[21] = {};
    if (gCommonTabelle.CheckEsenzione(g.nEsenzione, nome, nullptr)) std::memcpy(g.szDescrizione, nome, 20);
  }
  Escluse(&riep, orv::vat::SpeseIncassoFattura(t), orv::vat::kDescrizioneSpeseIncasso);
  // Closes the page in progress, which still lacks its header records and number. Even a document
  // without lines gets one page this way. The spare page is then dropped, so back() is the
  // document's last page, and a further document needs a new spare from the caller.
  NuovaPagina();
  pages_->pop_back();  // the spare page NuovaPagina appended
  tag_PagFDV& ultima = pages_->back();
  ultima.bUltima = 1;
  ultima.RiepIVA = riep;
  int n = 0;
  for (const tag_SCL& sca : letta.scadenze)
    CCommonPrint().SetScadenza(&ultima, n++, sca.DataScadenza(), orv::scadenze::DaPagareScadenza(sca));
  if (letta.statoScadenze != 0) {
    doc.Di(letta.errore);
    return false;
  }
  return true;
}

// Shrinks runs of blanks to one. With a blank two-character series, "Fattura %s %d" has four
// blanks before the number: the first pass leaves two, the second one.
static std::string Comprimi(std::string s) {
  for (const char* doppio : {"   ", "  "}) {
    size_t p;
    while ((p = s.find(doppio)) != std::string::npos) s.replace(p, std::strlen(doppio), " ");
  }
  return s;
}

TestiDocumento Testi(const tag_FDV& t) {
  int32_t numero = 0;
  char serie[3] = {' ', ' ', 0};
  CCommonDocumenti().DecodificaNumSerie(t.Numero(), &numero, serie);
  const char* formato = "Fattura %s %d";
  if (t.Flags() & FDV_BUONO_CONSEGNA) formato = "Buono %s %d";
  // Tested last, so a document with both flags is named as a credit note.
  if (t.Flags() & FDV_NOTA_CREDITO) formato = "Nota di Accredito %s %d";
  TestiDocumento out;
  out.documento = Comprimi(FormatStr(formato, serie, static_cast<int>(numero)));
  out.numero = Comprimi(FormatStr("%s %d", serie, static_cast<int>(numero)));
  out.data = gUtil.Format10D(t.Data());
  out.file = out.documento;
  std::replace(out.file.begin(), out.file.end(), ' ', '_');
  return out;
}

std::string SostituisciSegnaposto(std::string testo, const TestiDocumento& t) {
  const std::pair<const char*, const std::string*> sost[3] = {
      {"(#doc)", &t.documento}, {"(#nr)", &t.numero}, {"(#dt)", &t.data}};
  for (const auto& [chiave, valore] : sost) {
    size_t p = 0;
    while ((p = testo.find(chiave, p)) != std::string::npos) {
      testo.replace(p, std::strlen(chiave), *valore);
      // Searching goes on after the inserted value, so a value that contained its own placeholder
      // would not be replaced without end.
      p += valore->size();
    }
  }
  return testo;
}

}  // namespace orv::invoicing

#include "Cp1252.h"
#include "PrnMail.h"
#include "SmtpSecret.h"
#include "SystemPath.h"

namespace orv::invoicing {

void RecordMail(const tag_FDV& testata, const tag_TabSMTP& smtp, const tag_NPC& note, tag_PrmMail* m) {
  const TestiDocumento testi = Testi(testata);
  m->strServer = smtp.Server();
  m->strUser = smtp.Utente();
  // The password does not come from the smtp record but is looked up for TAB_SMTP_FATTURE, so the
  // record given must be that of the invoice settings.
  m->strPassword = SmtpPassword(TAB_SMTP_FATTURE);
  m->nSecurity = smtp.Sicurezza();
  m->nPort = static_cast<uint16_t>(smtp.Porta());  // ports above 32767 in the 16-bit field
  m->strSenderName = smtp.NomeMittente();
  m->strSender = smtp.IndirizzoMittente();
  m->strReplyTo = smtp.RispondiA();
  m->strBcc = smtp.CopiaNascosta();
  m->strPdfPrinter = smtp.StampantePDF();
  m->strSubject = SostituisciSegnaposto(smtp.Oggetto(), testi);
  m->strBody1 = SostituisciSegnaposto(smtp.Testo(0), testi);
  m->strBody2 = SostituisciSegnaposto(smtp.Testo(1), testi);
  m->strBody3 = SostituisciSegnaposto(smtp.Testo(2), testi);
  m->strBody4 = SostituisciSegnaposto(smtp.Testo(3), testi);
  // Cleared because the caller's record may still hold values from an earlier mail.
  m->strBody5.clear();
  m->strCc.clear();
  // The record's folder (cp1252) in the system's bytes.
  m->strAttachment = win::PathFromCp1252(smtp.CartellaPDF() + "/" + testi.file + ".pdf").Bytes();
  m->strTo = note.EmailFatture();
}

}  // namespace orv::invoicing
