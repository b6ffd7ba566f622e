#pragma once
// The report as one page a client takes home: a self-contained HTML
// document (no script, no external file, font or request; its CSS and SVG
// inline), laid out to print on one A4 or one Letter page.

#include <string>
#include <string_view>

#include "dietreport/report.h"

namespace dietreport {

std::string HtmlReport(const Report& report);

// `utf8` with &, <, >, " and ' written as character references, so that no
// text from a file or the command line can be read as markup.
std::string HtmlEscaped(std::string_view utf8);

}  // namespace dietreport
