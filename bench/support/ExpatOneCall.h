// Expat handed a whole document in one XML_Parse call, with empty element, text and comment
// callbacks: the reference that the framework's expat-based readers are timed against.
#pragma once

#include <expat.h>

#include <chrono>
#include <string>

namespace bench
{
inline void XMLCALL NoStart(void*, XML_Char const*, XML_Char const**) {}
inline void XMLCALL NoEnd(void*, XML_Char const*) {}
inline void XMLCALL NoText(void*, XML_Char const*, int) {}
inline void XMLCALL NoComment(void*, XML_Char const*) {}

// Seconds from the parser's creation to its release; ok false when expat refused the document.
inline double ExpatOneCallSeconds(std::string const& document, char const* encoding, bool& ok)
{
  auto const t0 = std::chrono::steady_clock::now();
  XML_Parser parser = XML_ParserCreate(encoding);
  XML_SetElementHandler(parser, &NoStart, &NoEnd);
  XML_SetCharacterDataHandler(parser, &NoText);
  XML_SetCommentHandler(parser, &NoComment);
  ok = XML_Parse(parser, document.data(), int(document.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace bench
