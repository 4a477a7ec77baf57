// Drives the RSS writer with fuzzed levels, kinds, texts and values. Nothing may crash, and the
// finished feed is always well-formed XML (libxml2 judges): a refused entry writes nothing, and texts
// holding "&", "<", ">", quotes or "]]>" are escaped. Texts are drawn from characters XML allows.
// CI budget: 100000 runs
#include "source/podcast/TRssGenerator.h"

#include <libxml/parser.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

class TInput
{
public:
  TInput(uint8_t const* data, size_t size) : m_data(data), m_size(size) {}

  bool AtEnd() const { return m_at >= m_size; }
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  int32_t Int()
  {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
      value = value << 8 | Byte();
    return static_cast<int32_t>(value);
  }

  // Null, or a text of up to 63 characters: printable ASCII, the mark-up characters, blanks and line
  // ends, and a few characters of two, three and four bytes.
  bool Text(std::string& text)
  {
    uint8_t const length = Byte();
    if (length == 255)
      return false;
    text.clear();
    for (int i = 0; i < (length & 63); ++i)
    {
      uint8_t const c = Byte();
      if (c < 0x5f)
        text += static_cast<char>(0x20 + c);
      else
        switch (c % 9)
        {
        case 0:
          text += "]]>";
          break;
        case 1:
          text += '&';
          break;
        case 2:
          text += '<';
          break;
        case 3:
          text += '"';
          break;
        case 4:
          text += "\t";
          break;
        case 5:
          text += "\r\n";
          break;
        case 6:
          text += "\xc3\xa9";
          break;
        case 7:
          text += "\xe2\x82\xac";
          break;
        default:
          text += "\xf0\x9f\x8e\x99";
          break;
        }
    }
    return true;
  }

private:
  uint8_t const* m_data;
  size_t m_size;
  size_t m_at = 0;
};

bool IsWellFormed(char const* bytes, uint32_t size)
{
  xmlParserCtxtPtr context = xmlNewParserCtxt();
  Check(context != nullptr);
  xmlDocPtr document = xmlCtxtReadMemory(context, bytes, static_cast<int>(size), "feed.xml", nullptr,
                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // The iTunes names without their namespace declared are a namespace error, not a well-formedness one.
  bool const wellFormed = document != nullptr && context->wellFormed;
  xmlFreeDoc(document);
  xmlFreeParserCtxt(context);
  return wellFormed;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TInput input(data, size);
  std::unique_ptr<TRssGenerator> writer(TRssGenerator::Create(input.Byte() & 1));
  int32_t level = -1;
  std::string text;
  std::string extra;
  for (int calls = 0; !input.AtEnd() && calls < 200; ++calls)
  {
    uint8_t const step = input.Byte();
    int32_t requested;
    switch (step % 8)
    {
    case 0:
      requested = level - 1;
      break;
    case 1:
      requested = level;
      break;
    case 2:
    case 3:
      requested = level + 1;
      break;
    case 4:
      requested = level + 2;
      break;
    case 5:
      requested = static_cast<int8_t>(input.Byte());
      break;
    case 6:
      requested = INT32_MIN;
      break;
    default:
      requested = INT32_MAX;
      break;
    }
    int32_t const kind = static_cast<int8_t>(input.Byte()) % 34;
    bool const hasText = input.Text(text);
    bool const hasExtra = input.Text(extra);
    int32_t const value1 = input.Int();
    int32_t const value2 = input.Int();
    uint32_t const before = writer->GetCurrentPosition();
    int32_t const result = writer->AddElement(requested, kind, hasText ? text.c_str() : nullptr,
                                              hasExtra ? extra.c_str() : nullptr, value1, value2);
    Check(result <= 0 && result >= -7 && result != -1);
    if (result == 0)
      level = requested;
    else
      Check(writer->GetCurrentPosition() == before);
  }
  uint32_t length = 0;
  char const* feed = writer->Finish(length);
  Check(length == writer->GetCurrentPosition());
  Check(IsWellFormed(feed, length));
  return 0;
}
