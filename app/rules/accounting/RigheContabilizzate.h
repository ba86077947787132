// The movement rows the automatic postings write, known again by their
// causal and invoice link: the postings skip what they wrote before, and
// deleting a movement frees what it posted.
#pragma once

#include "RecordsContabilita.h"
#include "RecordsTabelle.h"

namespace orv::accounting {

// Bank-receipt movement rows: the causal of the parameters, the invoice
// link and the due date as "Scad.dd/mm/yyyy" in the description.
bool RigaRiBa(const tag_MovCon& riga, const char* causaleEffetti);

// Movement rows written by the payment posting.
bool RigaPagamento(const tag_MovCon& riga, const tag_TabC1& parametri);

}  // namespace orv::accounting
