// How a clerk knows a record of the data files: the document, the movement,
// the account or the article it is, for the messages of the record layer.
#pragma once

#include <cstdint>
#include <string>

struct tag_BTRVFilePrm;

// The record's name ("l'ordine cliente n. 12 del 03/04/2024", "il conto
// 1005 SPEINC Recupero spese d'incasso") from its bytes, read through the
// record declarations of its data file; "" for a file of no clerk's name.
std::string NomeRecord(const tag_BTRVFilePrm* prm, const void* record, uint32_t length);
