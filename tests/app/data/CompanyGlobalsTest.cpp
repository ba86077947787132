// The company header globals filled from a company record, checked against
// the record's byte offsets written out here rather than the accessors.
#include <gtest/gtest.h>

#include <cstring>

#include "Cp1252.h"
#include "DataGlobals.h"

namespace {
// Copies the characters without a closing zero, so a text that fills its field does not spill into
// the next one; a shorter text ends only if the byte after it is already zero.
void PutText(tag_TabD1& d1, int off, const char* text) { std::memcpy(d1.bytes + off, text, std::strlen(text)); }
// Copied bytewise because offsets such as 135 are odd, where a direct int16_t access could be
// misaligned.
void PutShort(tag_TabD1& d1, int off, int16_t v) { std::memcpy(d1.bytes + off, &v, 2); }
void PutDouble(tag_TabD1& d1, int off, double v) { std::memcpy(d1.bytes + off, &v, 8); }
}  // namespace

TEST(CompanyGlobals, ComeFromTheCompanyRecordAtTheirOffsets) {
  tag_TabD1 d1;
  // Bytes 4 to 43: the address starts at 44, so no zero ends this name and the read must stop by
  // length.
  PutText(d1, 4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");  // exactly 40: taken whole
  PutText(d1, 44, "Via Roma 1");
  PutText(d1, 84, "Forl\xEC");  // cp1252, kept as it is
  PutText(d1, 124, "01234567890");
  PutText(d1, 266, "IT");
  PutText(d1, 294, "FC");
  PutText(d1, 321, "47121");
  PutText(d1, 326, "RSSMRA80A01D704X");
  PutText(d1, 342, "0543 123456");
  PutText(d1, 354, "ditta@example.it");
  PutText(d1, 610, "RF01");
  // Purchases start at 135 and sales 28 bytes later at 163, in the same order: two shorts, then
  // two doubles. The four decimal counts all differ, so a swapped pair would show.
  PutShort(d1, 135, 4);
  PutShort(d1, 137, 2);
  PutDouble(d1, 139, 0.001);
  PutDouble(d1, 147, 0.01);
  PutShort(d1, 163, 3);
  PutShort(d1, 165, 1);
  PutDouble(d1, 167, 0.005);
  PutDouble(d1, 175, 0.05);
  ApplyCompanyRecord(d1);
  EXPECT_EQ(gRagioneSocialeAzienda, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD");
  EXPECT_EQ(gIndirizzoAzienda, "Via Roma 1");
  EXPECT_EQ(gComuneAzienda, "Forlì"_cp);
  EXPECT_EQ(gPartitaIVAAzienda, "01234567890");
  EXPECT_EQ(gNazioneAzienda, "IT");
  EXPECT_EQ(gProvinciaAzienda, "FC");
  EXPECT_EQ(gCapAzienda, "47121");
  EXPECT_EQ(gCodiceFiscaleAzienda, "RSSMRA80A01D704X");
  EXPECT_EQ(gTelefonoAzienda, "0543 123456");
  EXPECT_EQ(gEmailAzienda, "ditta@example.it");
  EXPECT_EQ(gRegimeFiscaleAzienda, "RF01");
  EXPECT_EQ(gDecimaliPrezziAcq, 4);
  EXPECT_EQ(gDecimaliTotaliAcq, 2);
  EXPECT_EQ(gDecimaliPrezziVen, 3);
  EXPECT_EQ(gDecimaliTotaliVen, 1);
  EXPECT_EQ(gFmtPrezziAcq, "Real 4");
  EXPECT_EQ(gFmtTotaliAcq, "Real 2");
  EXPECT_EQ(gFmtPrezziVen, "Real 3");
  EXPECT_EQ(gFmtTotaliVen, "Real 1");
  EXPECT_DOUBLE_EQ(gArrotondamentoPrezziAcq, 0.001);
  EXPECT_DOUBLE_EQ(gArrotondamentoTotaliAcq, 0.01);
  EXPECT_DOUBLE_EQ(gArrotondamentoPrezziVen, 0.005);
  EXPECT_DOUBLE_EQ(gArrotondamentoTotaliVen, 0.05);
  // Offset 155 has not been written up to here.
  EXPECT_DOUBLE_EQ(gArrotondamentoImporti, 0.01) << "a stored 0 reads as 0.01";
  PutDouble(d1, 155, 1.0);
  // Without this clearing the old letters would stay behind the new ones: "BetaEFGH...".
  std::memset(d1.bytes + 4, 0, 40);
  PutText(d1, 4, "Beta");
  ApplyCompanyRecord(d1);
  EXPECT_DOUBLE_EQ(gArrotondamentoImporti, 1.0);
  EXPECT_EQ(gRagioneSocialeAzienda, "Beta") << "a shorter name ends at its first zero byte";
}
