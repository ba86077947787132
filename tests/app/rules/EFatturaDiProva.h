// The e-invoice of one stored sales invoice, as the extraction makes it:
// collected, built, written into a folder and checked against the schema
// and the content rules.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "FatturaElettronica.h"
#include "FatturaPAChecker.h"
#include "FatturaXml.h"
#include "Format.h"
#include "RaccoltaFatture.h"
#include "TestoAvvisi.h"

// The XML text; "" when the invoice is refused, with the reasons in motivo
// (a test failure when motivo is null).
inline std::string EFatturaDiProva(const tag_FDV& f, const std::string& cartella, std::string* motivo = nullptr) {
  FiltroFatture flt;
  flt.daData = flt.aData = f.Data();
  flt.daNumero = flt.aNumero = f.Numero();
  EsitoRaccolta e = RaccogliFatture(flt, false, [] { return true; });
  EXPECT_TRUE(e.completo) << e.errore;
  if (e.fatture.size() != 1) {
    ADD_FAILURE() << "raccolte " << e.fatture.size();
    return "";
  }
  orv::exchange::Contesto ctx = orv::exchange::ContestoAzienda();
  ctx.progressivo = win::Format("%05d", static_cast<int>(f.Numero()));
  orv::exchange::FatturaElettronica fe;
  DestinoAvvisi avvisi;
  if (!orv::exchange::CostruisciFattura(e.fatture[0], ctx, &fe, avvisi)) {
    if (motivo)
      *motivo = TestoAvvisi(avvisi);
    else
      ADD_FAILURE() << TestoAvvisi(avvisi);
    return "";
  }
  const std::string xml = orv::exchange::ScriviFatturaXml(fe);
  const std::string path = cartella + "/IT01234567897_" + ctx.progressivo + ".xml";
  std::ofstream(path, std::ios::binary) << xml;
  EXPECT_EQ(fatturapa::ValidaSchema(path), "") << xml;
  EXPECT_EQ(::testing::PrintToString(fatturapa::ControllaRegole(path)), "{}") << xml;
  return xml;
}
