// The customers, suppliers and articles a test's documents name, stored
// straight into the open files when missing: accented names, codes "C<n>"
// and "A<n>", nothing else set.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "RecordsAnagrafica.h"

void AggiungiAnagrafiche(std::initializer_list<int32_t> numeri, int16_t tipo = ANA_CLIENTE);
void AggiungiArticoli(std::initializer_list<int32_t> numeri);
