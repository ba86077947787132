// Every command of the main frame's menus, once: its id and its menu text
// in one list, the enumeration cmd::Command made from it, and the entry a
// subject's registration function gives the main frame for each command it
// implements (the command and the factory of its dialog). The menu table
// (app/shell/MenuTable.cpp) places the commands in their submenus.
#pragma once

#include <functional>
#include <memory>

// Keeps the id and the text of a menu command together in one macro list and expands that list
// twice: once into the enumerators of Command, once into the cases of MenuText. A new X line
// therefore gives a command its constant and its text in one step, and the two cannot drift apart.
// MenuDialog works on top of this: it pairs one of those constants with a function that builds a
// dialog on demand, so code holding such entries can open a dialog without including the header of
// its class.
class QDialog;
// A forward declaration is enough, since QWidget appears below only as a pointer parameter; code
// that uses its members must include the Qt header itself.
class QWidget;

// X(name, id, menu text), in menu order.
#define ORV_MENU_COMMANDS(X)                                                            \
  /* The set "Contabilità" (toolbar button). */                                        \
  X(kContabilita, 32772, "Contabilità")                                                 \
  X(kArchivioAnagrafica, 32839, "&Archivio Anagrafica")                                 \
  X(kPianoDeiConti, 32977, "Stampa &Piano dei Conti")                                   \
  X(kMovimentiContabili, 32885, "&Movimenti Contabili")                                 \
  X(kElencoMovimentiContabili, 32927, "&Elenco Movimenti Contabili")                    \
  X(kElencoMovimentiEsteso, 33021, "Elenco Movimenti Contabili (esteso)")               \
  X(kStampaMovimentiContabili, 32929, "&Stampa Movimenti Contabili")                    \
  X(kStampaControlloFatture, 32931, "Stampa Controllo &Fatture")                        \
  X(kChiusuraContabile, 32968, "&Chiusura Contabile")                                   \
  X(kAperturaContabile, 32970, "&Apertura Contabile")                                   \
  X(kCancellaGruppoMovCon, 33002, "Cancella un &gruppo di movimenti")                   \
  X(kGiornaleContabile, 32897, "&Giornale Contabile")                                   \
  X(kRegistroVendite, 32904, "Registro IVA &Vendite")                                   \
  X(kRegistroAcquisti, 32905, "Registro IVA &Acquisti")                                 \
  X(kRegistroCorrispettivi, 32914, "Registro IVA &Corrispettivi")                       \
  X(kChiusuraPeriodo, 32919, "C&hiusura IVA del periodo")                               \
  X(kBilancioMastri, 32921, "Bilancio dei &Mastri")                                     \
  X(kSituazionePatrimoniale, 32924, "Situazione &Patrimoniale")                         \
  X(kRendicontoEconomico, 32925, "Rendiconto &Economico")                               \
  X(kAllegatiCliFor, 32976, "A&llegati Clienti / Fornitori")                            \
  X(kSituazioneCliFor, 33028, "&Situazione Clienti / Fornitori")                        \
  X(kEstrazioneFattureAttive, 33053, "Estrazione fatture attive")                       \
  X(kEstrazioneFatturePassive, 33054, "Estrazione fatture passive")                     \
  X(kCausaliContabili, 32899, "&Causali Contabili")                                     \
  X(kEsenzioni, 32781, "&Esenzioni")                                                    \
  X(kCausaliIVA, 32787, "Causali &IVA")                                                 \
  X(kProgressiviIVA, 32974, "&Progressivi IVA")                                         \
  X(kCreditiIVA, 32981, "C&rediti IVA")                                                 \
  X(kTipologieClienti, 32985, "&Tipologie Clienti")                                     \
  X(kAzzeramentoSaldiPDC, 32872, "&Azzeramento Saldi PDC")                              \
  X(kRiaggiornamentoImportiPDC, 32920, "&Riaggiornamento importi PDC")                  \
  X(kParametriContabili, 32851, "&Parametri Contabili")                                 \
  X(kRiallineaCauIVAInMovCon, 33017, "Riallinea &causali IVA nei movimenti")            \
  /* The set "Magazzino" (toolbar button). */                                           \
  X(kMagazzino, 32773, "Magazzino")                                                     \
  X(kArchivioArticoli, 32796, "&Archivio articoli")                                     \
  X(kCodificaArticoli, 32883, "Codifica Articoli Clienti/Fornitori")                    \
  X(kCollegamentoArticoliClienti, 32797, "&Collegamento Articoli Clienti")              \
  X(kArchivioMovimenti, 32880, "&Archivio movimenti")                                   \
  X(kElencoMovimenti, 32951, "&Elenco Movimenti")                                       \
  X(kCancellaGruppoMovimenti, 33038, "&Cancella un gruppo di movimenti")                \
  X(kDistintaBase, 32800, "&Distinta base")                                             \
  X(kListinoArticoli, 32948, "&Listino Articoli")                                       \
  X(kListinoArticoliImmagini, 33034, "Listino Articoli con Immagini")                   \
  X(kValorizzazioneMagazzino, 32972, "Valorizzazione &Magazzino")                       \
  X(kValorizzazioneLIFO, 32960, "Valorizzazione LI&FO")                                 \
  X(kValorizzazioneCategorie, 32949, "Valorizzazione &Categorie")                       \
  X(kIndiceDiRotazione, 32990, "Indice di &Rotazione")                                  \
  X(kStampaIncongruenze, 32957, "Stampa &Incongruenze")                                 \
  X(kVenditePerCategorie, 33032, "V&endite per Categorie")                              \
  X(kArticoliPerCausali, 33036, "Articoli Per Causali")                                 \
  X(kCategorie, 32793, "&Categorie")                                                    \
  X(kCausaliMagazzino, 32834, "C&ausali")                                               \
  X(kGruppi, 32791, "&Gruppi")                                                          \
  X(kTipologie, 32792, "&Tipologie")                                                    \
  X(kSettoriDiProduzione, 32843, "&Settori Di Produzione")                              \
  X(kMacchine, 32860, "&Macchine")                                                      \
  X(kRiaggiornamentoArticoli, 32965, "Riaggiornamento Articoli")                        \
  X(kConfrontoEsercizioPrecedente, 32964, "Confronto Articoli Esercizio Precedente")    \
  X(kRimanenzeIniziali, 33011, "&Aggiornamento Rimanenze Iniziali")                     \
  X(kCambiaCausaleIVA, 33040, "Cambia Causale IVA negli articoli")                      \
  X(kAcquisizioneArticoli, 33042, "Ac&quisizione Articoli")                             \
  /* The set "Vendite" (toolbar button). */                                             \
  X(kVendite, 32831, "Vendite")                                                         \
  X(kOrdiniClienti, 32865, "Ordini &Clienti")                                           \
  X(kResiduiOrdiniClienti, 32946, "&Residui Ordini Clienti")                            \
  X(kOrdiniFornitori, 32822, "Ordini &Fornitori")                                       \
  X(kBolleVendita, 32867, "Bolle &Vendita")                                             \
  X(kFattureAccompagnatorie, 32877, "&Fatture Accompagnatorie")                         \
  X(kBuoniConsegna, 32933, "Buoni di &Consegna")                                        \
  X(kBolleAcquisto, 32824, "Bolle &Acquisto")                                           \
  X(kProspettoMerceConsegnata, 32961, "Prospetto &Merce Consegnata")                    \
  X(kRiepilogoAcquistiPerMese, 32996, "&Riepilogo Acquisti per Mese")                   \
  X(kFattureVendita, 32870, "Fatture di &Vendita")                                      \
  X(kNoteAccredito, 32935, "Note di &Accredito")                                        \
  X(kStampaFattureVendita, 32901, "&Stampa Fatture di Vendita")                         \
  X(kRiepilogoFatture, 32887, "&Riepilogo Fatture")                                     \
  X(kRiepilogoProvvigioni, 32955, "Riepilogo Pr&ovvigioni")                             \
  X(kRiepilogoPagamenti, 32889, "Riepilogo &Pagamenti")                                 \
  X(kElencoPagamenti, 32987, "E&lenco Pagamenti")                                       \
  X(kResiduoPagamentiPerZona, 32992, "Residuo Pagamenti per &Zona")                     \
  X(kGenerazioneFattureDaBolle, 32879, "&Generazione Fatture da Bolle")                 \
  X(kAggiornaFattureInContabilita, 32923, "Aggiornamento Fatture in &Contabilità")      \
  X(kAggiornaPagamentiInContabilita, 33019, "Agg&iornamento Pagamenti in Contabilità")  \
  X(kEstrazioneFattureXML, 33056, "Estrazione Fatture XML")                             \
  X(kScadenzeClienti, 32882, "Scadenze &Clienti")                                       \
  X(kScadenzeFornitori, 32916, "Scadenze &Fornitori")                                   \
  X(kListaRiBa, 32893, "Stampa &Lista Ricevute Bancarie")                               \
  X(kStampaScadenzario, 32940, "&Stampa Scadenzario")                                   \
  X(kScadenzarioClienti, 32942, "Sc&adenzario per Cliente")                             \
  X(kScadenzarioFornitori, 32944, "Sca&denzario per Fornitore")                         \
  X(kCausaliTrasporto, 32855, "&Causali Trasporto")                                     \
  X(kTesti, 32998, "&Testi")                                                            \
  X(kRiallineamentoPagamenti, 32891, "&Riallineamento Pagamenti su Fatture di Vendita") \
  X(kParametriFatturazione, 32863, "&Parametri")                                        \
  X(kParametriMailFatture, 33060, "Parametri Mail Fatture")                             \
  X(kParametriMailBolle, 33062, "Parametri Mail Bolle")                                 \
  X(kAcquisizioneClienti, 33006, "&1) Acquisizione Clienti da file TXT")                \
  X(kAcquisizioneTipiPagamento, 33013, "&2) Acquisizione Tipi Pagamento da file TXT")   \
  X(kForzaScadenzeRiBa, 33024, "Forza aggiornamento scadenze Ri.Ba.")                   \
  X(kAcquisizioneFatture, 33004, "&3) Acquisizione Fatture da file TXT")                \
  X(kAcquisizioneScadenze, 33012, "&4) Acquisizione Scadenze da file TXT")              \
  X(kAcquisizionePagamenti, 33015, "&5) Acquisizione Pagamenti da File TXT")            \
  X(kControlloPagamentiContabilizzati, 33030, "Controllo Pagamenti Contabilizzati")     \
  X(kSpesometro, 33044, "Spesometro")                                                   \
  /* The set "Servizi" (toolbar button). */                                             \
  X(kServizi, 32771, "Servizi")                                                         \
  X(kSelezioneAzienda, 32778, "&Selezione Azienda")                                     \
  X(kCreaNuovoEsercizio, 33000, "Crea &Nuovo Esercizio")                                \
  X(kCreazioneAzienda, 32779, "&Creazione Azienda")                                     \
  X(kDatiAzienda, 32780, "&Dati Azienda")                                               \
  X(kParametriAzienda, 32821, "&Parametri Azienda")                                     \
  X(kNazioni, 32782, "&Nazioni")                                                        \
  X(kComuni, 32783, "&Comuni")                                                          \
  X(kProvince, 32784, "P&rovince")                                                      \
  X(kZoneGeografiche, 32785, "&Zone Geografiche")                                       \
  X(kBanche, 32786, "&Banche")                                                          \
  X(kTipiPagamento, 32829, "Tipi &Pagamento")                                           \
  X(kTipiSpedizione, 32846, "Tipi &Spedizione")                                         \
  X(kCondizioniDiTrasporto, 32847, "C&ondizioni di Trasporto")                          \
  X(kValute, 32849, "Tabella &Valute")                                                  \
  X(kParametriDataBase, 32828, "&Parametri DataBase")                                   \
  X(kSfondo, 32777, "S&fondo")                                                          \
  X(kGestioneFiles, 32937, "Gestione &Files")                                           \
  X(kAssistenzaRemota, 32953, "&Assistenza Remota")                                     \
  X(kNumerazioneFogli, 32994, "&Numerazione Fogli")                                     \
  X(kSitoZEF, 33026, "Vai al &Sito ZEF")                                                \
  /* Outside the four sets: the toolbar's "?", the way out closing every set */         \
  /* and the skeleton menu shown while no company is open. */                           \
  X(kAbout, 57664, "?")                                                                 \
  X(kEsci, 57665, "&Esci")                                                              \
  X(kFileNuovo, 57600, "&Nuovo\tCtrl+N")                                                \
  X(kBarraDiStato, 59393, "Barra di st&ato")

namespace cmd {

// An unscoped enumeration, so a Command passes as a plain int wherever an id is wanted, while the
// way back needs a static_cast. Because the underlying type is fixed as int, that cast is well
// defined even for a number that is not in the list, so holding a Command does not prove that the
// command exists. The values follow the ids and not the menu order: kContabilita is 32772, the
// next entry 32839 and the one after it 32977. Do not loop from the first to the last or use them
// as array indexes.
enum Command : int {
// Turns one list entry into one enumerator: X(kEsci, 57665, "&Esci") becomes "kEsci = 57665,". The
// text is accepted and dropped, because each X line passes three arguments and the macro must take
// as many. The comma left after the last enumerator is allowed by the language, so the last entry
// needs no special form.
#define ORV_MENU_COMMAND_ID(name, id, text) name = id,
  // Passing the helper's name makes the list call it once per entry. The list is a single logical
  // line joined by backslashes, and the joining happens before comments are removed. That is why
  // its headings are block comments: a "//" in one of its lines would swallow every entry after
  // it. For the same reason each line but the last must end in a backslash, with nothing behind
  // it.
  ORV_MENU_COMMANDS(ORV_MENU_COMMAND_ID)
#undef ORV_MENU_COMMAND_ID
};

// The menu text of a command (UTF-8), as its menu entry shows it.
constexpr const char* MenuText(Command command) {
  // Also guards the ids. Two enumerators may share a value, so the enumeration alone would accept
  // a repeated id, but two equal case labels do not compile: a second entry with 32771, already
  // taken by kServizi, stops the build here. There is no default label, and a value that matches
  // no case falls out of the switch to the return below it.
  switch (command) {
// Makes one case from one entry, for example "case kEsci: return "&Esci";". The id is not used,
// since the enumerator already carries it. The text is returned as written in the list: the "&"
// that marks the mnemonic and, in kFileNuovo, the tab before "Ctrl+N" are still in it, so code
// that shows it outside a menu has to deal with them.
#define ORV_MENU_COMMAND_TEXT(name, id, text) \
  case name:                                  \
    return text;
    // Writes the cases for the whole list, so a new command needs no edit here. The pointers
    // returned are to string literals, which last as long as the program: a caller may keep one
    // without copying it and must not free it.
    ORV_MENU_COMMANDS(ORV_MENU_COMMAND_TEXT)
#undef ORV_MENU_COMMAND_TEXT
  }
  // Reached only by a value outside the list, such as static_cast<Command>(1), which the type
  // allows. Callers that convert a raw number must test for null before they use the answer as
  // text; building a std::string from it, for one, is undefined. In a constant expression this
  // return also keeps such a value from being an error.
  return nullptr;
}

// A command a subject implements with a dialog: what its registration
// function returns to the main frame, one entry per command.
struct MenuDialog {
  // Has no default value: an entry made with empty braces holds 0, which is no command of the
  // list, and MenuText answers null for it. Name the command first when filling an entry with
  // braces, then the factory.
  Command command;
  // Each call is meant to hand over a dialog that the caller owns through the unique_ptr. A
  // factory may return a unique_ptr to a derived dialog, which converts, and QDialog's virtual
  // destructor then deletes the whole object. If the dialog is also given the parent, it must be
  // destroyed before that parent: a Qt parent deletes its children, and the unique_ptr would
  // delete the same dialog again. The callable must be copyable, so a lambda that captures a
  // unique_ptr does not fit, and calling an empty function throws std::bad_function_call.
  std::function<std::unique_ptr<QDialog>(QWidget* parent)> create;
};

}  // namespace cmd
