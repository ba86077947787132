// A rule's notices in their destination: kept in order for the caller or
// handed to the listener, questions answered only by a listener, notices
// forwarded from a rule run inside another, and those dropped unread.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Avvisi.h"
#include "Cp1252.h"

namespace {

TEST(DestinoAvvisi, KeptInOrderWithoutAListenerAndHandedToItWithOne) {
  DestinoAvvisi kept;
  kept.Errore("Città non trovata"_cp);
  kept.Attenzione("Caffè: prezzo € 0,00"_cp);
  EXPECT_FALSE(kept.Domanda("Procedo?")) << "no listener: No";
  EXPECT_FALSE(kept.Conferma("Cancello?"));
  kept.Nota("nota");
  const std::vector<Avviso> got = kept.PrendiAvvisi();
  ASSERT_EQ(got.size(), 3u) << "the questions are not kept";
  EXPECT_EQ(got[0].tipo, Avviso::Tipo::Errore);
  EXPECT_EQ(got[0].testo, "Città non trovata"_cp);
  EXPECT_EQ(got[1].tipo, Avviso::Tipo::Attenzione);
  EXPECT_EQ(got[2].tipo, Avviso::Tipo::Nota);
  EXPECT_TRUE(kept.Avvisi().empty()) << "taken";

  DestinoAvvisi heard;
  std::vector<Avviso> said;
  heard.SetInterlocutore([&said](const Avviso& a) {
    said.push_back(a);
    return a.tipo == Avviso::Tipo::DomandaNo;
  });
  EXPECT_FALSE(heard.Domanda("Sì?"));
  EXPECT_TRUE(heard.DomandaNo("Totale € 1.234,50: procedo?"_cp));
  heard.Errore("errore");
  EXPECT_TRUE(heard.Avvisi().empty()) << "a listener's notices are not kept";
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[1].testo, "Totale € 1.234,50: procedo?"_cp);

  // A rule run inside another says its notices in the outer destination,
  // and its questions get the outer listener's answers.
  DestinoAvvisi inner;
  inner.InoltraA(heard);
  EXPECT_TRUE(inner.DomandaNo("interna?"));
  inner.Nota("interna");
  EXPECT_TRUE(inner.Avvisi().empty());
  ASSERT_EQ(said.size(), 5u);
  EXPECT_EQ(said[4].testo, "interna");
}

// A destination that ends with notices nobody looked at is named to the
// tests' guard; notices looked at, taken or handed to a listener are not.
// A copy would name its original's notices a second time: there is none.
static_assert(!std::is_copy_constructible_v<DestinoAvvisi> && !std::is_copy_assignable_v<DestinoAvvisi>);
TEST(DestinoAvvisi, NoticesDroppedUnreadAreCounted) {
  {
    DestinoAvvisi letti, presi, ascoltati;
    letti.Errore("visto");
    EXPECT_EQ(letti.Avvisi().size(), 1u);
    presi.Attenzione("preso");
    EXPECT_EQ(presi.PrendiAvvisi().size(), 1u);
    ascoltati.SetInterlocutore([](const Avviso&) { return false; });
    ascoltati.Errore("ascoltato");
    DestinoAvvisi persi;
    persi.Nota("Città perduta"_cp);
    DestinoAvvisi spostato = std::move(persi);   // moved: said once
    EXPECT_FALSE(spostato.Domanda("Procedo?"));  // a question is never kept
    DestinoAvvisi assegnato;
    assegnato.Attenzione("coperto");
    assegnato = std::move(spostato);  // moved again: still once; its own dropped
  }
  EXPECT_EQ(PrendiAvvisiNonLetti(), (std::vector<std::string>{"coperto", "Città perduta"_cp}));
  EXPECT_TRUE(PrendiAvvisiNonLetti().empty());
}

}  // namespace
