// The mail-settings dialogs of invoices and delivery notes.
#include "ParametriMail.h"

#include <QComboBox>
#include <QPushButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>
#include <string>
#include <string_view>

#include "CampiGriglia.h"
#include "FileChoosers.h"
#include "CommonRecord.h"
#include "CommonRoutines.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "MessaggiStandard.h"
#include "PrinterSystem.h"
#include "SmtpSecret.h"
#include "SystemPath.h"
#include "ZEFBtFile.h"
#include "ZEFInput.h"

namespace {

using orv::ui::F;

// Edits one mail-settings record, which the derived dialogs select by its code. A table pairs most
// text controls with their getters and setters, so building, filling, reading and saving all walk
// the same list. Two copies drive the editing: m_Letto is the record as loaded and m_Record
// follows the controls, and comparing them tells whether there is anything to save. The password
// lives apart from the record and is added to both copies at loading, then taken out again for the
// comparison with what is stored.
struct CampoTesto {
  int id;
  const char* etichetta;
  std::string (tag_TabSMTP::*leggi)() const;
  void (tag_TabSMTP::*scrivi)(std::string_view);
  int riga = -1;  // else a line of the message text
};
// The 255-character text fields and their fields of the record.
const CampoTesto kCampi[] = {
    {CParametriMail::kServer, "Server SMTP", &tag_TabSMTP::Server, &tag_TabSMTP::SetServer},
    {CParametriMail::kUtente, "User", &tag_TabSMTP::Utente, &tag_TabSMTP::SetUtente},
    {CParametriMail::kNomeMittente, "Nome Mittente", &tag_TabSMTP::NomeMittente, &tag_TabSMTP::SetNomeMittente},
    {CParametriMail::kEmailMittente, "Email Mittente", &tag_TabSMTP::IndirizzoMittente,
     &tag_TabSMTP::SetIndirizzoMittente},
    {CParametriMail::kRisposta, "Email per Risposta", &tag_TabSMTP::RispondiA, &tag_TabSMTP::SetRispondiA},
    {CParametriMail::kCCN, "Email CCN", &tag_TabSMTP::CopiaNascosta, &tag_TabSMTP::SetCopiaNascosta},
    {CParametriMail::kOggetto, "Oggetto", &tag_TabSMTP::Oggetto, &tag_TabSMTP::SetOggetto},
    {CParametriMail::kTesto, "Testo:", nullptr, nullptr, 0},
    {CParametriMail::kTesto + 1, "", nullptr, nullptr, 1},
    {CParametriMail::kTesto + 2, "", nullptr, nullptr, 2},
    {CParametriMail::kTesto + 3, "", nullptr, nullptr, 3},
    {CParametriMail::kCartella, "Path PDF", &tag_TabSMTP::CartellaPDF, &tag_TabSMTP::SetCartellaPDF},
};
// The line number is tested first because the message-text entries have null member pointers,
// which must not be called. Entry kTesto + 2, for example, has riga 2 and reads Testo(2).
std::string Leggi(const tag_TabSMTP& r, const CampoTesto& c) { return c.riga >= 0 ? r.Testo(c.riga) : (r.*c.leggi)(); }
// The counterpart of Leggi, with the same choice by riga. A new entry of kCampi needs either both
// member pointers or a line number.
void Scrivi(tag_TabSMTP& r, const CampoTesto& c, std::string_view v) {
  if (c.riga >= 0)
    r.SetTesto(c.riga, v);
  else
    (r.*c.scrivi)(v);
}
constexpr int kLarghezza = 255;

}  // namespace

CParametriMail::CParametriMail(const char* caption, const char* codice, const char* titoloCartella, QWidget* parent)
    : CChangeEditDlg(parent), m_strCodice(codice), m_strTitoloCartella(titoloCartella) {
  m_Policy = EditPolicy::SaveOnOk();
  setWindowTitle(QString::fromUtf8(caption));
  auto* outer = new QVBoxLayout(this);
  auto* g = new QGridLayout();
  outer->addLayout(g);
  // The rows follow the order of kCampi by position: entry 0 is the server, entry 1 the user, the
  // last one the folder, and the loop takes those between. With 12 entries it covers 2 to 10, so a
  // new field belongs in that middle part.
  orv::ui::CRighe righe(this, g);
  righe.Formattati().AlCambio([this] { LeggiCampi(); });
  righe.Riga(kCampi[0].etichetta).Campo(kCampi[0].id, "Alpha", 50, 3);
  righe.Riga("Sicurezza");
  auto* sicurezza = new QComboBox(this);
  righe.Metti(sicurezza, kSicurezza);
  righe.Riga("Porta").Campo(kPorta, "Integer", 6);
  righe.Riga(kCampi[1].etichetta).Campo(kCampi[1].id, "Alpha", 50, 3);
  righe.Riga("Password");
  auto* password = new QLineEdit(this);
  password->setEchoMode(QLineEdit::Password);
  password->setMaxLength(kLarghezza);
  righe.Metti(password, kPassword, 3);
  // The password is a plain QLineEdit, not one of the formatted fields, so its changes need a
  // connection of their own to reach LeggiCampi.
  connect(password, &QLineEdit::textChanged, this, [this] { LeggiCampi(); });
  for (size_t i = 2; i < std::size(kCampi) - 1; ++i)
    righe.Riga(kCampi[i].etichetta).Campo(kCampi[i].id, "Alpha", 50, 3);
  righe.Riga("Stampante PDF");
  auto* stampante = new QComboBox(this);
  stampante->setEditable(true);
  // A typed printer name is accepted as text but not added to the list of installed printers.
  stampante->setInsertPolicy(QComboBox::NoInsert);
  righe.Metti(stampante, kStampante, 3);
  const CampoTesto& cartella = kCampi[std::size(kCampi) - 1];
  righe.Riga(cartella.etichetta).Campo(cartella.id, "Alpha", 50, 3);
  righe.Pulsante(kScegliCartella, "...", "Path PDF");
  auto* bottoni = new QHBoxLayout();
  bottoni->addStretch(1);
  bottoni->addWidget(orv::ui::Bottone(this, win::IDOK, "OK", "Conferma"));
  bottoni->addWidget(orv::ui::Bottone(this, win::IDCANCEL, "&Esci", "Annulla l'operazione"));
  outer->addLayout(bottoni);
  SetButtonsPart(bottoni);
  SetDefID(win::IDOK);
  OnCommandId(kScegliCartella, [this] { OnScegliCartellaPdf(); });
}

bool CParametriMail::OnInitDialog() {
  win::CDialog::OnInitDialog();
  auto* stampante = Item<QComboBox>(kStampante);
  QStringList nomi;
  for (const win::PrinterEntry& p : win::PrinterSystem().Printers()) nomi << QString::fromStdString(p.name);
  nomi.sort();
  stampante->addItems(nomi);
  // Adding items to an empty combo box selects the first one; clearing the selection keeps that
  // printer from passing for the record's.
  stampante->setCurrentIndex(-1);
  m_bModificato = false;
  const bool fatture = m_strCodice == TAB_SMTP_FATTURE;
  m_bLetto = fatture ? gCommonRecord.GetRecordSMTPFat(&m_Record) : gCommonRecord.GetRecordSMTPBdv(&m_Record);
  if (m_bLetto) {
    // The record holds no password: the loaded copy takes the stored one.
    m_Record.SetPassword(SmtpPassword(m_strCodice.c_str()));
    // The snapshot is taken after the password has been filled in; otherwise every opening would
    // look like a changed password.
    m_Letto = m_Record;
    // A printer no longer installed keeps its name in the field.
    stampante->setEditText(win::Cp1252ToQString(m_Record.StampantePDF()));
    const int i = stampante->findText(win::Cp1252ToQString(m_Record.StampantePDF()), Qt::MatchExactly);
    if (i >= 0) stampante->setCurrentIndex(i);
    auto* sicurezza = Item<QComboBox>(kSicurezza);
    sicurezza->addItems({"Nessuna", "TLS", "SSL", "---"});
    // The index is the stored value itself, so the order of the four entries matters: 1 is "TLS",
    // 2 is "SSL". A value outside 0 to 3 shows no selection.
    sicurezza->setCurrentIndex(m_Record.Sicurezza() >= 0 && m_Record.Sicurezza() <= 3 ? m_Record.Sicurezza() : -1);
    for (const CampoTesto& c : kCampi) F(this, c.id).SetEditText(Leggi(m_Record, c), kLarghezza);
    // The record keeps the port in a signed 16-bit field, so the cast recovers the upper half of
    // the range: 40000 is stored as -25536 and shown as 40000 again.
    F(this, kPorta).SetEditValueLong(static_cast<uint16_t>(m_Record.Porta()));
    Item<QLineEdit>(kPassword)->setText(win::Cp1252ToQString(m_Record.Password()));
  }
  // Filling the controls raises change notices too, as setText does for the password, so the flag
  // and the OK button are reset once everything is in place.
  m_bModificato = false;
  GetDlgItem(win::IDOK)->setEnabled(false);
  return true;
}

void CParametriMail::LeggiCampi() {
  // Until the record has been loaded there is nothing to compare the controls with, so notices
  // raised before that are ignored.
  if (m_bLetto) ControllaModifiche();
}

// Copies every edited control into m_Record, which Save later writes. A control left out here
// would never count as changed.
bool CParametriMail::ReadFields() {
  for (const CampoTesto& c : kCampi) Scrivi(m_Record, c, F(this, c.id).GetEditText());
  m_Record.SetPassword(win::QStringToCp1252(Item<QLineEdit>(kPassword)->text()));
  m_Record.SetStampantePDF(win::QStringToCp1252(Item<QComboBox>(kStampante)->currentText()));
  const double porta = F(this, kPorta).GetEditValue();
  // A port outside 0 to 65535 becomes 0 in the record: 70000 gives 0, not the 4464 that plain
  // truncation would leave.
  m_Record.SetPorta(static_cast<int16_t>(static_cast<uint16_t>(porta >= 0 && porta <= 65535 ? porta : 0)));
  m_Record.SetSicurezza(static_cast<int16_t>(Item<QComboBox>(kSicurezza)->currentIndex()));
  return true;
}

// Compares the raw bytes of the two copies, so a value typed back to what it was no longer counts
// as a change.
bool CParametriMail::Differs() const { return std::memcmp(m_Record.bytes, m_Letto.bytes, tag_TabSMTP::kSize) != 0; }

bool CParametriMail::RefreshChange() {
  LeggiCampi();
  return true;
}

bool CParametriMail::Save() {
  // The check uses the field and not the record, where ReadFields has already turned an
  // out-of-range port into 0.
  const double porta = F(this, kPorta).GetEditValue();
  if (porta < 1 || porta > 65535) {
    ShowWarning("La porta deve essere compresa fra 1 e 65535.");
    GotoDlgCtrl(GetDlgItem(kPorta));
    return false;
  }
  // Only the fields changed here are written, onto the record as stored;
  // the Put routine moves the password to the store (the stored record
  // holds none).
  orv::CampiRecord campi = {orv::CampoDi(&tag_TabSMTP::SetSicurezza), orv::CampoDi(&tag_TabSMTP::SetPorta),
                            orv::CampoDi(&tag_TabSMTP::SetPassword), orv::CampoDi(&tag_TabSMTP::SetStampantePDF)};
  for (const CampoTesto& c : kCampi)
    campi.push_back(c.riga >= 0 ? orv::CampoDi(&tag_TabSMTP::SetTesto, c.riga) : orv::CampoDi(c.scrivi));
  // This copy has the password blanked to match the stored record, which holds none; m_Letto, with
  // the password, is passed beside it.
  tag_TabSMTP letto = m_Letto;
  letto.SetPassword("");
  // The write works on a copy, so a failed one leaves m_Record and m_Letto as they were and the
  // changes still pending.
  tag_TabSMTP r = m_Record;
  const bool ok = InTransazione(
      [&] { return gCommonRecord.PutRecordSMTPCampi(&r, letto, m_Letto, m_strCodice.c_str(), campi) == 1; });
  if (!ok) return false;
  // What is stored now, with the password as typed.
  r.SetPassword(m_Record.Password());
  // Both copies become the saved record, so Differs finds nothing until the next edit.
  m_Record = m_Letto = r;
  return true;
}

void CParametriMail::OnScegliCartellaPdf() {
  win::SystemPath scelta = win::PathFromCp1252(F(this, kCartella).GetEditText());
  if (ChooseFolder(this, scelta, m_strTitoloCartella.c_str()) != 1 || scelta.empty()) return;
  // The record holds cp1252, as both mails read it back.
  bool esatto = true;
  const std::string cartella = win::PathToCp1252(scelta, &esatto);
  // A path over 255 bytes is refused rather than cut, since a shortened path would name a
  // different folder. In cp1252 one byte is one character.
  if (!esatto || cartella.size() > kLarghezza) {
    ShowWarning("Il nome della cartella scelta contiene caratteri non ammessi o \xE8 troppo lungo:\n" + cartella);
    return;
  }
  F(this, kCartella).SetEditText(cartella, kLarghezza);
  LeggiCampi();
}

// The code passed here selects the record at loading, the stored password and the record written
// by Save.
CParametriMailFat::CParametriMailFat(QWidget* parent)
    : CParametriMail("Parametri Mail Fatture", TAB_SMTP_FATTURE, "Path PDF fatture", parent) {}

// OnInitDialog treats a code other than TAB_SMTP_FATTURE as delivery notes, so a third kind of
// mail would need its own branch there.
CParametriMailBdv::CParametriMailBdv(QWidget* parent)
    : CParametriMail("Parametri Mail Bolle", TAB_SMTP_BOLLE, "Path PDF Bolle", parent) {}
