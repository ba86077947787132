// The pages of the accounting-movement edit: the rows page, which shows
// read-only the rows the active entry page built with their totals, and
// the three entry pages (ordinary pairs, invoice contra lines, receipts).
// Each entry page keeps one blank line at the end of its list, stores the
// current line with "&Conferma", rebuilds the rows after every change and
// saves through the entry rules, which build the rows again from the
// header as it is at the save.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "CommonContabilita.h"
#include "Dialog.h"
#include "FrameMovimento.h"
#include "MessaggiStandard.h"
#include "RecordsAnagrafica.h"
#include "RecordsContabilita.h"
#include "RegistrazioniContabili.h"

class CReportList;
class QBoxLayout;
class QGridLayout;

class CEditMovimentoContabileListMov : public win::CDialog {
  Q_OBJECT
 public:
  explicit CEditMovimentoContabileListMov(IFrameMovimento* frame, QWidget* parent);
  // Shows the rows (not owned; kept until the next call).
  void MostraRighe(const CMovConArray* righe);
  void SalvaLarghezzeColonne();
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  CReportList* Lista() const { return lista_; }

  static constexpr int kLista = 1128, kTotDare = 1866, kTotAvere = 1867, kDifferenza = 1868;

 private:
  IFrameMovimento* frame_;
  CReportList* lista_;
  const CMovConArray* righe_ = nullptr;
};

// Common frame of the three entry pages: the line list with its current
// line, Up/Down/Esc/Page Up, the hand-over of the rows, and what the pages
// build alike: their fields, account and VAT-causal lookups, the four line
// buttons and the blank line kept at the end of the list.
class CPaginaEntrata : public win::CDialog {
  Q_OBJECT
 public:
  CPaginaEntrata(IFrameMovimento* frame, QWidget* parent);
  bool PreTranslateMessage(QWidget* target, QKeyEvent* event) override;
  CReportList* Lista() const { return lista_; }
  int Corrente() const { return corrente_; }
  // Moves to line n (within the list) and shows it.
  void VaiARiga(int n);
  // The page shows a movement it cannot save.
  bool SolaLettura() const { return solaLettura_; }

  // The header's texts changed from these: the line's fields still empty
  // or showing them take the header's new ones.
  void SeguiTestiTestata(const std::string& documentoPrima, const std::string& descrizionePrima);

  virtual void OnConferma() = 0;
  virtual void OnMemorizza() = 0;
  virtual void OnAnnullaRiga() = 0;
  virtual void OnAnnullaTutto() = 0;

  // Controls every entry page has.
  static constexpr int kLista = 1128, kDocumento = 1852, kDescrizione = 1366, kConferma = 1839, kMemorizza = 1414,
                       kAnnullaRiga = 1854, kAnnullaTutto = 1855;
  // The VAT causal of the invoice and receipts pages.
  static constexpr int kCausaleIVA = 1082, kAliquota = 1317, kEsenzione = 1290, kDesEsenzione = 1081,
                       kCercaCausaleIVA = 1666;

 protected:
  virtual void MostraRiga() = 0;
  // F1 in a code field: the lookup of that field (-1 none).
  virtual int Ricerca(int id) const {
    (void)id;
    return -1;
  }
  virtual void Cerca(int which) { (void)which; }
  void ConsegnaRighe(const CMovConArray& righe);
  // Enter in the line's last field: "&Conferma" when it may be pressed.
  void ConfermaDaTastiera();
  // The message of a refused or failed save.
  // What a save that did not store answered; passo made before it (no
  // "annullato" after a commit of unknown outcome).
  void MostraEsito(orv::accounting::Esito e, const DettoDalPasso& passo);
  void ImpostaSolaLettura(const char* motivo);

  // Form: an input field in the grid; a lookup button running Cerca(which);
  // an account's number, code, read-only description and lookup on row r;
  // the VAT causal's code, rate, exemption and lookup on row r, the
  // exemption's text on the next; the four line buttons.
  void AggiungiCampo(QGridLayout* g, int id, const char* tipo, int larghezza, int r, int c, int span = 1);
  void AggiungiCerca(QGridLayout* g, int id, int which, int r, int c);
  struct CampiConto {
    int numero, codice, descrizione;
  };
  void AggiungiConto(QGridLayout* g, int r, const CampiConto& campi, int cerca, int which, int spanDescrizione,
                     int colonnaCerca);
  void AggiungiCausaleIVA(QGridLayout* g, int r, const char* etichetta, int which);
  void AggiungiBottoni(QBoxLayout* l);

  // Shows account `numero` in its fields and reads it into rec; 0 or an
  // account not found leaves fields and rec blank.
  void MostraConto(int32_t numero, const CampiConto& campi, tag_RecAna* rec);
  // The account typed in the number or code field into rec (cleared when
  // a changed number names none); 1 when one was read.
  int LeggiConto(bool perCodice, const CampiConto& campi, tag_RecAna* rec);
  // The VAT causal of a code into causale (cleared when not found); rate,
  // exemption and its text shown (cleared with it).
  void CaricaCausaleIVA(const std::string& codice, tag_CIV* causale);
  // Empty "Documento" and "Descrizione" fields take the header's texts.
  void ProponiTestiTestata();
  // Insert: the number the movement would take, shown until the save.
  void NumeroProvvisorio();
  // "Annulla &Tutto" once confirmed: every line but the blank last goes.
  void TogliTutte();

  // The blank line of an empty page, with the header's texts.
  template <typename L>
  void PrimaLinea(std::vector<L>& linee) {
    if (RigheLista() > 0) return;
    L l;
    std::memcpy(l.DocumentoPtr(), DocumentoTestata(), l.kDocumentoWidth);
    std::memcpy(l.DescrizionePtr(), DescrizioneTestata(), l.kDescrizioneWidth);
    linee.assign(1, l);
    NuovaRigaLista(0);
  }
  // Line n stored: when it is the last, a blank line with the texts of
  // `testi` follows and becomes the current one.
  template <typename L>
  void AccodaSeUltima(std::vector<L>& linee, int n, const L& testi) {
    if (RigheLista() != n + 1) return;
    L nuova;
    std::memcpy(nuova.DocumentoPtr(), testi.DocumentoPtr(), testi.kDocumentoWidth);
    std::memcpy(nuova.DescrizionePtr(), testi.DescrizionePtr(), testi.kDescrizioneWidth);
    linee.push_back(nuova);
    NuovaRigaLista(n + 1);
  }
  // The current line removed, never the blank last one: false when
  // nothing was removed.
  template <typename L>
  bool TogliCorrente(std::vector<L>& linee) {
    if (solaLettura_ || corrente_ >= RigheLista() - 1) return false;
    linee.erase(linee.begin() + corrente_);
    TogliRigaLista();
    return true;
  }

  IFrameMovimento* frame_;
  CReportList* lista_ = nullptr;
  int corrente_ = 0;
  bool solaLettura_ = false;

 private:
  int RigheLista() const;
  void NuovaRigaLista(int n);
  void TogliRigaLista();
  const char* DocumentoTestata() const;
  const char* DescrizioneTestata() const;
};

class CEditMovimentoContabileNormale : public CPaginaEntrata {
  Q_OBJECT
 public:
  CEditMovimentoContabileNormale(IFrameMovimento* frame, QWidget* parent);

  void AzzeraMovimento();
  void InitRighe();
  void CaricaMovimento();
  void SalvaLarghezzeColonne();
  void ControllaCoppia();
  void OnConferma() override;
  void OnMemorizza() override;
  void OnAnnullaRiga() override;
  void OnAnnullaTutto() override;
  void OnFieldSearch(int lato);
  void CopiaTestiTestata();

  const CMConArray& Coppie() const { return coppie_; }
  const CMovConArray& Righe() const { return righe_; }

  static constexpr int kDare = 1830, kCodDare = 1841, kDesDare = 1842, kCercaDare = 1843, kAvere = 1844,
                       kCodAvere = 1846, kDesAvere = 1848, kCercaAvere = 1840, kImpDare = 1837, kImpAvere = 1838,
                       kTotDare = 1866, kTotAvere = 1867, kDifferenza = 1868, kAvviso = 1900;

 protected:
  void MostraRiga() override;
  int Ricerca(int id) const override;
  void Cerca(int which) override { OnFieldSearch(which); }

 private:
  void ContoLasciato(bool avere, bool perCodice);
  static CampiConto Campi(bool avere);
  void MostraCoppia(int n);
  void AggiornaTotali();
  void Rigenera();
  tag_MCon Lavoro() const;
  CMConArray coppie_;
  CMovConArray righe_;
  tag_RecAna contoDare_, contoAvere_;
};
