// Document numbers packed with a two-letter series: the first letter adds
// (letter - 64) * 10,000,000, the second (letter - 64) * 100,000.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The number and the series (two characters, blanks when none); nonzero
// when the number carries a series.
int DecodificaNumeroSerie(int32_t codificato, int32_t* numero, char* serie);
// The number as printed: "12", or the series before it ("A  12"); 0 is
// empty.
std::string TestoNumeroSerie(int32_t codificato);
// The packed number of a text as TestoNumeroSerie writes it or a clerk
// types it ("PA 1", "pa1", "12"; one letter is the series as
// CodificaNumSerie takes it); 0 for an empty text, -1 for anything else.
int32_t NumeroSerieDaTesto(const std::string& testo);
