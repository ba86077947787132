// What the program has to tell the clerk, below the dialogs: a refusal (the
// rule then stops), a warning or a note (it goes on), or a question whose
// answer, given by the caller, decides how it goes on. The record engine,
// the data files, the rules and the files written for the clerk never open
// a box: they hand the notice to a DestinoAvvisi, which keeps it for the
// caller or passes it at the moment it arises to the listener the caller
// gave; a dialog shows it (MostraAvviso, which maps each kind to its box).
// Texts are cp1252, as every char text of the program.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Avviso {
  enum class Tipo {
    Messaggio,   // plain message: no icon, OK
    Errore,      // refusal: stop icon, OK
    Attenzione,  // warning: exclamation icon, OK
    Nota,        // note: information icon, OK
    Domanda,     // Yes/No, exclamation icon, Yes the default button
    DomandaNo,   // Yes/No, exclamation icon, No the default button
    Conferma,    // Yes/No, question icon, No the default button
  };
  Tipo tipo = Tipo::Messaggio;
  std::string testo;
  // Where the notice comes from the record engine: the operation and
  // status of the call (0 for none) and where it was made. A notice with a
  // status and no text is the engine's own message for them.
  int operazione = 0;
  int stato = 0;
  std::string dove;

  bool Vuoto() const { return testo.empty() && stato == 0; }
  void Clear() { *this = Avviso(); }
  bool Chiede() const { return tipo == Tipo::Domanda || tipo == Tipo::DomandaNo || tipo == Tipo::Conferma; }

  static Avviso Di(Tipo tipo, std::string t) {
    Avviso a;
    a.tipo = tipo;
    a.testo = std::move(t);
    return a;
  }
  static Avviso Errore(std::string t) { return Di(Tipo::Errore, std::move(t)); }
  static Avviso Attenzione(std::string t) { return Di(Tipo::Attenzione, std::move(t)); }
  static Avviso Nota(std::string t) { return Di(Tipo::Nota, std::move(t)); }
  static Avviso Messaggio(std::string t) { return Di(Tipo::Messaggio, std::move(t)); }
  // A notice of the record engine: its operation, status and place, and
  // the text ("" for the engine's own message of that status).
  static Avviso Archivio(int operazione, int stato, std::string dove, std::string testo, Tipo tipo = Tipo::Errore) {
    Avviso a = Di(tipo, std::move(testo));
    a.operazione = operazione;
    a.stato = stato;
    a.dove = std::move(dove);
    return a;
  }
};

// Answers true for Yes; the answer to anything but a question is not read.
using Interlocutore = std::function<bool(const Avviso&)>;

// Where a rule's notices go: the one way in for a rule (a destination it is
// given or owns) and the one way out (the listener, or the kept notices).
// With no listener given, every notice but the questions is kept in order
// (Avvisi(), PrendiAvvisi()) and every question is answered No. A
// destination that ends with kept notices nobody looked at is counted where
// the check is on (the test programs: PrendiAvvisiNonLetti).
class DestinoAvvisi {
 public:
  DestinoAvvisi() = default;
  // No copies: a copy and its original would both report the same unread
  // notices. Moving hands the notices and the duty to read them over.
  DestinoAvvisi(const DestinoAvvisi&) = delete;
  DestinoAvvisi(DestinoAvvisi&& altro) noexcept
      : m_Interlocutore(std::move(altro.m_Interlocutore)),
        m_Avvisi(std::exchange(altro.m_Avvisi, {})),
        m_NonLetti(std::exchange(altro.m_NonLetti, 0)) {}
  DestinoAvvisi& operator=(const DestinoAvvisi&) = delete;
  // The notices it kept unread are counted as dropped, as at its end.
  DestinoAvvisi& operator=(DestinoAvvisi&& altro) noexcept {
    if (this == &altro) return *this;
    ContaNonLetti();
    m_Interlocutore = std::move(altro.m_Interlocutore);
    m_Avvisi = std::exchange(altro.m_Avvisi, {});
    m_NonLetti = std::exchange(altro.m_NonLetti, 0);
    return *this;
  }
  ~DestinoAvvisi();

  void SetInterlocutore(Interlocutore i) { m_Interlocutore = std::move(i); }
  const Interlocutore& Ascoltatore() const { return m_Interlocutore; }
  // While it lives, the destination's listener is the one given, then the
  // one it had again.
  class Ascolto {
   public:
    Ascolto(DestinoAvvisi& d, Interlocutore i) : m_D(d), m_Prima(std::exchange(d.m_Interlocutore, std::move(i))) {}
    ~Ascolto() { m_D.m_Interlocutore = std::move(m_Prima); }
    Ascolto(const Ascolto&) = delete;
    Ascolto& operator=(const Ascolto&) = delete;

   private:
    DestinoAvvisi& m_D;
    Interlocutore m_Prima;
  };
  // The kept notices; looking at them counts as reading them.
  const std::vector<Avviso>& Avvisi() const {
    m_NonLetti = 0;
    return m_Avvisi;
  }
  // The kept notices, for the caller to show; the list is then empty.
  std::vector<Avviso> PrendiAvvisi() {
    m_NonLetti = 0;
    return std::exchange(m_Avvisi, {});
  }

  // Another rule object run inside this one's routine says its notices
  // here; this one outlives it.
  void InoltraA(DestinoAvvisi& altro) {
    m_Interlocutore = [&altro](const Avviso& a) { return altro.Di(a); };
  }

  void Errore(const std::string& testo) { Di(Avviso::Errore(testo)); }
  void Attenzione(const std::string& testo) { Di(Avviso::Attenzione(testo)); }
  void Nota(const std::string& testo) { Di(Avviso::Nota(testo)); }
  void Messaggio(const std::string& testo) { Di(Avviso::Messaggio(testo)); }
  bool Domanda(const std::string& testo) { return Di(Avviso::Di(Avviso::Tipo::Domanda, testo)); }
  bool DomandaNo(const std::string& testo) { return Di(Avviso::Di(Avviso::Tipo::DomandaNo, testo)); }
  bool Conferma(const std::string& testo) { return Di(Avviso::Di(Avviso::Tipo::Conferma, testo)); }

  // Says a notice; true for a question answered Yes.
  bool Di(Avviso a) {
    if (m_Interlocutore) return m_Interlocutore(a);
    if (!a.Chiede()) {
      m_Avvisi.push_back(std::move(a));
      ++m_NonLetti;
    }
    return false;
  }

 private:
  void ContaNonLetti() noexcept;

  Interlocutore m_Interlocutore;
  std::vector<Avviso> m_Avvisi;
  mutable size_t m_NonLetti = 0;  // kept since the caller last looked
};

// The check of notices dropped unread: off until turned on (the test
// programs turn it on and fail a test that drops one).
void AttivaControlloAvvisiNonLetti(bool attivo);
// The texts of the notices dropped unread since the last call, in order;
// the list then starts again empty.
std::vector<std::string> PrendiAvvisiNonLetti();
