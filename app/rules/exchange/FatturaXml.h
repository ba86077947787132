// The XML text of an e-invoice: UTF-8, one invoice per file, elements in
// the order of the exchange system's schema, numbers with a decimal point
// whatever the locale. Widget-free.
#pragma once

#include <string>

namespace orv::exchange {
struct FatturaElettronica;

// The whole file, declaration included; empty when the XML library fails.
std::string ScriviFatturaXml(const FatturaElettronica& f);
}  // namespace orv::exchange
