// What a document rule has to tell the clerk while it runs: a refusal (the
// rule then stops), a warning (it goes on) or a question whose answer
// decides how it goes on. The rule hands each one, at the moment it
// arises, to the listener its caller gave; a dialog's listener shows it.
// Texts are cp1252, as every char text of the program.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct AvvisoDocumento {
  enum class Tipo {
    Errore,      // refusal: stop icon, OK
    Attenzione,  // warning: exclamation icon, OK
    Domanda,     // Yes/No, Yes the default button
    DomandaNo,   // Yes/No, No the default button
  };
  Tipo tipo = Tipo::Errore;
  std::string testo;
};

// Answers true for Yes; the answer to a refusal or a warning is not read.
using Interlocutore = std::function<bool(const AvvisoDocumento&)>;

// Where a rule's notices go. With no listener given, refusals and warnings
// are kept in order (Avvisi()) and every question is answered No.
class DestinoAvvisi {
 public:
  void SetInterlocutore(Interlocutore i) { m_Interlocutore = std::move(i); }
  const std::vector<AvvisoDocumento>& Avvisi() const { return m_Avvisi; }

  // Another rule object run inside this one's routine says its notices
  // here; this one outlives it.
  void InoltraA(DestinoAvvisi& altro) {
    m_Interlocutore = [&altro](const AvvisoDocumento& a) { return altro.Di(a); };
  }

  void Errore(const std::string& testo) { Di({AvvisoDocumento::Tipo::Errore, testo}); }
  void Attenzione(const std::string& testo) { Di({AvvisoDocumento::Tipo::Attenzione, testo}); }
  bool Domanda(const std::string& testo) { return Di({AvvisoDocumento::Tipo::Domanda, testo}); }
  bool DomandaNo(const std::string& testo) { return Di({AvvisoDocumento::Tipo::DomandaNo, testo}); }

  // Says a notice; true for a question answered Yes.
  bool Di(AvvisoDocumento a) {
    if (m_Interlocutore) return m_Interlocutore(a);
    if (a.tipo == AvvisoDocumento::Tipo::Errore || a.tipo == AvvisoDocumento::Tipo::Attenzione)
      m_Avvisi.push_back(std::move(a));
    return false;
  }

 private:
  Interlocutore m_Interlocutore;
  std::vector<AvvisoDocumento> m_Avvisi;
};
