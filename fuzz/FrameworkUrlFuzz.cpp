// Feeds outside texts to the framework's URLs: as UTF-8 and as 16-bit text to the URL parser, to
// escape and unescape, to a walk of descend and ascend steps, and as archive bytes to FUrl::Read,
// plain and as a stored object. Damage must give a URL whose parts agree with its text, an escape that
// unescapes back, no 0 byte out of unescape, false from a bad archive, never a crash, a leak or a
// hang. CI budget: 10000 runs
#include "source/framework/attributes/FArchive.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/files/FUrlHandler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// As UTF-8, an 8-bit text read in the system code page, as every join of 8-bit and 16-bit texts does.
std::string Utf8(String text)
{
  text.toWideString(kCP_Default);
  text.toMultiByte(kCP_Utf8);
  return text.text8() ? std::string(text.text8(), size_t(text.length())) : std::string();
}

// The bytes an 8-bit text holds, or a 16-bit one's UTF-8.
std::string Bytes(String text)
{
  if (text.isWide())
    text.toMultiByte(kCP_Utf8);
  return text.text8() ? std::string(text.text8(), size_t(text.length())) : std::string();
}

String Wide(uint8_t const* data, size_t size)
{
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
  {
    char16 const c = char16(data[i] | data[i + 1] << 8);
    if (c == 0)
      break;
    text.push_back(c);
  }
  return String(text.c_str());
}

bool Kept(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("-./_~&+=?", c) != nullptr;
}

// Only kept bytes and "%" with two lower-case hex digits.
void CheckEscaped(std::string const& escaped)
{
  for (size_t i = 0; i < escaped.size(); ++i)
  {
    if (escaped[i] != '%')
    {
      Check(Kept(escaped[i]));
      continue;
    }
    Check(i + 2 < escaped.size());
    for (size_t k = i + 1; k <= i + 2; ++k)
      Check((escaped[k] >= '0' && escaped[k] <= '9') || (escaped[k] >= 'a' && escaped[k] <= 'f'));
    i += 2;
  }
}

void CheckUrl(FUrl const& url)
{
  Check(!url.portRefused() || url.getPort() == 0);
  String text;
  url.getFullPath(text);
  std::string const full = Utf8(text);
  std::string const head = Utf8(url.getProtocol()) + "://";
  Check(full.compare(0, head.size(), head) == 0);
  Check(url.isRoot() == url.getFile().isEmpty());
  int16 const kind = url.kind();
  Check(kind == FPath::kFile || kind == FPath::kFolder);
  // The name never holds the separator: it is what follows the folder's last one.
  Check(Utf8(url.getName()).find('/') == std::string::npos);
}

void CheckEscapes(String const& text)
{
  String escaped(text);
  FUrl::escape(escaped);
  CheckEscaped(Bytes(escaped));
  String back(escaped);
  FUrl::unescape(back);
  // An 8-bit text comes back byte for byte; a 16-bit one whenever it had a UTF-8 form.
  if (!text.isWide())
    Check(Bytes(back) == Bytes(text));

  String plain(text);
  FUrl::unescape(plain);
  std::string const bytes = Bytes(plain);
  Check(bytes.find('\0') == std::string::npos);
  if (!text.isWide())
    Check(plain.length() <= text.length());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > 4096)
    return 0;
  static bool const registered = registerUrlHandler("http", 80, nullptr);
  (void)registered;
  std::string utf8(reinterpret_cast<char const*>(data), size);
  utf8 = utf8.substr(0, utf8.find('\0'));

  String const narrow(utf8.c_str());
  String const wide(Wide(data, size));
  for (String const* text : {&narrow, &wide})
  {
    FUrl url(*text);
    CheckUrl(url);
    CheckEscapes(*text);
    FUrl* copy = url.Clone();
    Check(copy->IsEqual(&url) && url.IsEqual(copy));
    copy->release();
  }

  // Steps: a byte below 80 ascends, any other descends into a name of the next byte or two.
  FUrl walker(narrow);
  for (size_t i = 0; i < utf8.size() && i < 512; ++i)
  {
    auto const step = uint8_t(utf8[i]);
    if (step < 80)
      walker.ascend();
    else
    {
      size_t const length = std::min<size_t>(utf8.size() - i, 1 + step % 2);
      walker.descend(String(utf8.substr(i, length).c_str()), int16(step % 2));
      i += length - 1;
    }
    CheckUrl(walker);
  }
  // Each step shortens the file or fails.
  for (int steps = 0; walker.ascend(); ++steps)
    Check(steps < 10000);

  for (int16 order : {int16(0), int16(1)})
  {
    FMemoryStream* stream = new FMemoryStream(const_cast<uint8_t*>(data), int32(size));
    stream->setByteOrder(order);
    {
      FSimpleArchive archive(stream, false);
      FUrl read;
      if (read.Read(&archive))
        CheckUrl(read);
    }
    stream->rewind();
    {
      FSimpleArchive archive(stream, false);
      if (CmObject* object = archive.LoadObject("FUrl", false))
      {
        Check(object->isTypeOf("CmObject", true));
        if (object->isTypeOf("FUrl", true))
          CheckUrl(*static_cast<FUrl*>(object));
        object->release();
      }
    }
    stream->release();
  }
  return 0;
}
