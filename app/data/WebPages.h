// Opening web pages in the user's default browser: the remote-assistance
// page and the maker's web site. The browser is the desktop's opener
// program; the built-in addresses are settings of the program.
#pragma once

#include <string>

// The program path of the default browser; also kept in gBrowserPath.
extern std::string gBrowserPath;
std::string GetDefaultBrowser();
// The program path inside a browser command line: the text between the
// first double quote and the next, or, without quotes, the text up to the
// first blank after the last backslash; otherwise the text whole.
std::string ExtractBrowserPath(const std::string& command);

// Start the browser on the address, or on the built-in one when address is
// null. Only http and https addresses are opened. 1 when started.
int OpenRemoteAssistance(const char* address);
int OpenWebSite(const char* address);
