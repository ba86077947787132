// What a new company starts with: the standard warehouse causals and the
// invoicing parameters pointing at them, the transport causals the
// delivery notes propose, the provinces, the nations, the
// VAT rates and exemptions in force. Nothing already there is replaced.
#pragma once

// With all data files open; 1 on success, 0 after the error was shown.
int ImpostaDatiIniziali();
