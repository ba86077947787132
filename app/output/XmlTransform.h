// The stylesheet transform of the XML reports (libxslt), under security
// preferences: no file written, no directory created, no network read or
// written, files read only from the program's stylesheets' folder; a
// report's stylesheet is taken only from that folder.
#pragma once

#include <string>

struct _xmlDoc;

// The data transformed by the stylesheet document: the result text (UTF-8)
// or false with the reason in *error.
bool TransformDocument(_xmlDoc* data, _xmlDoc* stylesheet, std::string* result, std::string* error);

// Reads a report file, finds its stylesheet instruction and transforms it
// by that stylesheet when it lies in the stylesheets' folder. The HTML
// (UTF-8), or false with the reason in *error.
// The text of the report's "Parziale" element (an interrupted run) into
// *partial when asked, "" for a whole report.
bool TransformReportFile(const std::string& path, std::string* html, std::string* error,
                         std::string* partial = nullptr);
