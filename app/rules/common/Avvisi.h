// What a rule has to tell the user: a refusal (the rule then stops), a
// warning or a note (it goes on), or a question whose answer, given by the
// caller, decides how it goes on. A rule never opens a box itself: it
// returns the notice, keeps it for its caller, or hands it at the moment it
// arises to the listener its caller gave; a dialog shows it (MostraAvviso).
// Texts are cp1252, as every char text of the program.
#pragma once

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
    Domanda,     // Yes/No, Yes the default button
    DomandaNo,   // Yes/No, No the default button
  };
  Tipo tipo = Tipo::Messaggio;
  std::string testo;

  bool Vuoto() const { return testo.empty(); }
  void Clear() { *this = Avviso(); }
  bool Chiede() const { return tipo == Tipo::Domanda || tipo == Tipo::DomandaNo; }

  static Avviso Errore(std::string t) { return {Tipo::Errore, std::move(t)}; }
  static Avviso Attenzione(std::string t) { return {Tipo::Attenzione, std::move(t)}; }
  static Avviso Nota(std::string t) { return {Tipo::Nota, std::move(t)}; }
  static Avviso Messaggio(std::string t) { return {Tipo::Messaggio, std::move(t)}; }
};

// Answers true for Yes; the answer to anything but a question is not read.
using Interlocutore = std::function<bool(const Avviso&)>;

// Where a rule's notices go. With no listener given, every notice but the
// questions is kept in order (Avvisi(), PrendiAvvisi()) and every question
// is answered No.
class DestinoAvvisi {
 public:
  void SetInterlocutore(Interlocutore i) { m_Interlocutore = std::move(i); }
  const std::vector<Avviso>& Avvisi() const { return m_Avvisi; }
  // The kept notices, for the caller to show; the list is then empty.
  std::vector<Avviso> PrendiAvvisi() { return std::exchange(m_Avvisi, {}); }

  // Another rule object run inside this one's routine says its notices
  // here; this one outlives it.
  void InoltraA(DestinoAvvisi& altro) {
    m_Interlocutore = [&altro](const Avviso& a) { return altro.Di(a); };
  }

  void Errore(const std::string& testo) { Di(Avviso::Errore(testo)); }
  void Attenzione(const std::string& testo) { Di(Avviso::Attenzione(testo)); }
  void Messaggio(const std::string& testo) { Di(Avviso::Messaggio(testo)); }
  bool Domanda(const std::string& testo) { return Di({Avviso::Tipo::Domanda, testo}); }
  bool DomandaNo(const std::string& testo) { return Di({Avviso::Tipo::DomandaNo, testo}); }

  // Says a notice; true for a question answered Yes.
  bool Di(Avviso a) {
    if (m_Interlocutore) return m_Interlocutore(a);
    if (!a.Chiede()) m_Avvisi.push_back(std::move(a));
    return false;
  }

 private:
  Interlocutore m_Interlocutore;
  std::vector<Avviso> m_Avvisi;
};
