// The item numbers of the customer- and supplier-order header edits, which
// their pages and the shared order edit name too.
#pragma once

struct VociOrdineCliente {
  static constexpr int kRif = 1450, kDataRif = 1463, kCausale = 1328, kDesCausale = 1603, kCercaCausale = 1575,
                       kCliente = 1343, kCodiceCliente = 1345, kNomeCliente = 1346, kCercaCliente = 1445,
                       kFiliale = 1466, kNoteCliente = 1460, kNote = 1521, kNotaTotale = 1522, kStampato = 1630,
                       kPagamento = 1294, kDesPagamento = 1298;
};

struct VociOrdineFornitore {
  static constexpr int kFornitore = 1593, kCodiceFornitore = 1597, kNomeFornitore = 1590, kCercaFornitore = 1572,
                       kFiliale = 1392;
};
