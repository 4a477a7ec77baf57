#include "source/framework/files/FUrl.h"

#include "core/files/CStringRoutines.h"

#include "source/framework/files/FUrlHandler.h"
#include "source/framework/objects/CmLinkedList.h"

#include <string>

namespace Tolvarine
{
namespace
{
FUnknown* CreateUrl()
{
  return static_cast<CmObject*>(new FUrl);
}

constexpr char16 kSlash = u'/';
// Appended as 8-bit so that an 8-bit text is not widened on the way.
constexpr char8 kSlash8 = '/';

bool EndsWithSlash(String const& text)
{
  return !text.isEmpty() && text.getChar16(uint32(text.length() - 1)) == kSlash;
}

// The text before index (exclusive) and the text after index + skip.
String Before(String const& text, int32 index)
{
  String part;
  text.extract(part, 0, index);
  return part;
}

String After(String const& text, int32 index)
{
  String part;
  if (index < text.length())
    text.extract(part, uint32(index));
  return part;
}

bool KeptByEscape(uint8 byte)
{
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
         byte == '-' || byte == '.' || byte == '/' || byte == '_' || byte == '~' || byte == '&' ||
         byte == '+' || byte == '=' || byte == '?';
}

// The text's bytes: UTF-8 for a 16-bit text, as they are for an 8-bit one. False when a 16-bit text
// has no UTF-8 form.
bool TextBytes(String const& text, std::string& bytes)
{
  if (!text.isWide())
  {
    bytes.assign(text.text8() ? text.text8() : "", size_t(text.length()));
    return true;
  }
  String narrow(text);
  if (!narrow.toMultiByte(kCP_Utf8))
    return false;
  bytes.assign(narrow.text8() ? narrow.text8() : "", size_t(narrow.length()));
  return true;
}

// Well-formed UTF-8: no stray continuation, overlong form, surrogate or value above 10FFFF.
bool IsUtf8(std::string const& bytes)
{
  size_t i = 0;
  while (i < bytes.size())
  {
    auto const lead = uint8(bytes[i]);
    int32 const more = lead < 0x80                    ? 0
                       : lead >= 0xc2 && lead <= 0xdf ? 1
                       : lead >= 0xe0 && lead <= 0xef ? 2
                       : lead >= 0xf0 && lead <= 0xf4 ? 3
                                                      : -1;
    if (more < 0 || i + size_t(more) >= bytes.size())
      return false;
    uint32 value = more == 0 ? lead : lead & (0x3f >> more);
    for (int32 k = 1; k <= more; ++k)
    {
      auto const next = uint8(bytes[i + size_t(k)]);
      if ((next & 0xc0) != 0x80)
        return false;
      value = (value << 6) | (next & 0x3f);
    }
    if ((more == 2 && (value < 0x800 || (value >= 0xd800 && value < 0xe000))) ||
        (more == 3 && (value < 0x10000 || value > 0x10ffff)))
      return false;
    i += size_t(more) + 1;
  }
  return true;
}

// Back into the text: widened from UTF-8 when the text was 16-bit. False (text untouched) when the
// bytes are no UTF-8: the converter would put blanks in their place.
bool SetTextBytes(String& text, std::string const& bytes)
{
  String result(bytes.c_str(), int32(bytes.size()));
  if (text.isWide() && (!IsUtf8(bytes) || !result.toWideString(kCP_Utf8)))
    return false;
  text = result;
  return true;
}

// Digits only, in 1-65535; 0 otherwise.
uint16 ParsePort(String const& digits)
{
  if (digits.isEmpty() || digits.length() > 5)
    return 0;
  int32 value = 0;
  for (int32 i = 0; i < digits.length(); ++i)
  {
    char16 const c = digits.getChar16(uint32(i));
    if (c < u'0' || c > u'9')
      return 0;
    value = value * 10 + (c - u'0');
  }
  return value >= 1 && value <= 65535 ? uint16(value) : uint16(0);
}
} // namespace

MetaClass FUrl::metaClass;
static bool const g_urlRegistered =
    RegisterMetaClass(&FUrl::metaClass, "FUrl", &CreateUrl, nullptr, &FPath::metaClass, 1);

FUrl::FUrl(String const& text)
{
  parse(text);
}

FUrl::FUrl(FUrl const& other)
    : FPath(other), m_protocol(other.m_protocol), m_host(other.m_host), m_port(other.m_port),
      m_file(other.m_file), m_user(other.m_user), m_password(other.m_password),
      m_portRefused(other.m_portRefused)
{
  if (other.m_handler)
    resolveHandler();
}

FUrl::FUrl(char8 const* protocol, char8 const* host, uint16 port, String const& file, String const& user,
           String const& password)
    : m_protocol(protocol ? protocol : ""), m_host(host ? host : ""), m_port(port), m_file(file),
      m_user(user), m_password(password)
{
  m_host.trim();
  m_file.trim();
  composePath();
}

FUrl::~FUrl()
{
  if (m_handler)
    m_handler->release();
}

void FUrl::parse(String const& source)
{
  String text(source);
  text.trim();
  int32 const separator = text.findString(0, ConstString("://"));
  if (separator >= 0)
  {
    m_protocol = Before(text, separator);
    text = After(text, separator + 3);
  }
  if (m_protocol.compare(ConstString("file")) == 0)
  {
    m_file = text;
    composePath();
    return;
  }
  int32 const slash = text.findNext(0, kSlash);
  if (slash >= 0)
  {
    m_file = After(text, slash + 1);
    text = Before(text, slash);
  }
  int32 const at = text.findNext(0, u'@');
  if (at >= 0)
  {
    String const userPart = Before(text, at);
    text = After(text, at + 1);
    int32 const colon = userPart.findNext(0, u':');
    if (colon >= 0)
    {
      m_user = Before(userPart, colon);
      m_password = After(userPart, colon + 1);
    }
  }
  int32 const colon = text.findNext(0, u':');
  if (colon >= 0)
  {
    // Read whole and checked: a number outside 16 bits would name another port.
    m_port = ParsePort(After(text, colon + 1));
    m_portRefused = m_port == 0;
    text = Before(text, colon);
  }
  m_host = text;
  if (colon < 0)
  {
    UrlMetaHandler const* entry = FindUrlMetaHandler(m_protocol);
    m_port = entry ? entry->defaultPort() : uint16(0);
  }
  composePath();
}

void FUrl::composePath()
{
  String folder(m_protocol);
  folder.append("://");
  String name(m_file);
  bool const isFile = m_protocol.compare(ConstString("file")) == 0;
  if (!isFile)
  {
    folder.append(m_host);
    if (m_port != 0)
    {
      folder.append(':');
      folder.append(String().printInt64(m_port));
    }
  }
  m_kind = kFolder;
  if (!isFile && name.isEmpty())
  {
    m_folder = folder;
    m_name = String();
    return;
  }
  if (EndsWithSlash(name))
    name.remove(uint32(name.length() - 1));
  else
    m_kind = kFile;
  int32 const last = name.findPrev(-1, kSlash);
  if (last >= 0)
  {
    if (!isFile)
      folder.append(kSlash8);
    folder.append(Before(name, last));
    name = After(name, last + 1);
  }
  m_folder = folder;
  m_name = name;
}

bool FUrl::resolveHandler()
{
  if (m_handler)
    return true;
  // Without a handler every open fails: the text without the port would reach the default one.
  if (m_portRefused)
    return false;
  CmLinkedList* registry = UrlHandlerRegistry();
  for (int32 i = 0; registry && i < registry->GetCount(); ++i)
  {
    auto const* entry = static_cast<UrlMetaHandler const*>(registry->At(i));
    if (!entry || entry->protocol().compare(m_protocol) != 0)
      continue;
    if (FUrlHandler* handler = entry->create(this))
    {
      m_handler = handler;
      return true;
    }
  }
  return false;
}

void FUrl::setName(String const& name)
{
  String escaped(name);
  escape(escaped);
  FPath::setName(escaped);
}

void FUrl::descend(String const& name, int16 kind)
{
  if (!m_file.isEmpty() && !EndsWithSlash(m_file))
    m_file.append(kSlash8);
  String escaped(name);
  escape(escaped);
  m_file.append(escaped);
  if (kind == kFolder)
    m_file.append(kSlash8);
  composePath();
}

bool FUrl::ascend()
{
  m_kind = kFolder;
  if (m_file.isEmpty())
    return false;
  if (EndsWithSlash(m_file))
    m_file.remove(uint32(m_file.length() - 1));
  int32 const last = m_file.findPrev(-1, kSlash);
  if (last >= 0)
    m_file.remove(uint32(last + 1));
  else
    m_file = String();
  composePath();
  return true;
}

void FUrl::getFullPath(String& fullPath) const
{
  fullPath = m_protocol;
  fullPath.append("://");
  if (m_protocol.compare(ConstString("file")) == 0)
  {
    fullPath.append(m_file);
    return;
  }
  fullPath.append(m_host);
  if (m_port != 0)
  {
    fullPath.append(':');
    fullPath.append(String().printInt64(m_port));
  }
  if (!m_file.isEmpty())
  {
    fullPath.append(kSlash8);
    fullPath.append(m_file);
  }
  else if (!m_host.isEmpty())
    fullPath.append(kSlash8);
}

bool FUrl::IsEqual(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FUrl", true))
    return false;
  auto const& url = *static_cast<FUrl const*>(other);
  return m_protocol.compare(url.m_protocol) == 0 && m_host.compare(url.m_host) == 0 && m_port == url.m_port &&
         m_file.compare(url.m_file) == 0 && m_user.compare(url.m_user) == 0 &&
         m_password.compare(url.m_password) == 0;
}

void FUrl::escape(String& text)
{
  std::string bytes;
  if (!TextBytes(text, bytes))
    return;
  static char const kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(bytes.size());
  for (char const c : bytes)
  {
    auto const byte = uint8(c);
    if (KeptByEscape(byte))
      escaped.push_back(c);
    else
    {
      escaped.push_back('%');
      escaped.push_back(kHex[byte >> 4]);
      escaped.push_back(kHex[byte & 15]);
    }
  }
  SetTextBytes(text, escaped);
  text.trim();
}

void FUrl::unescape(String& text)
{
  std::string bytes;
  if (!TextBytes(text, bytes))
    return;
  std::string plain;
  plain.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i)
  {
    int32 const high = bytes[i] == '%' && i + 2 < bytes.size() ? HexDigitValue(bytes[i + 1]) : -1;
    int32 const low = high >= 0 ? HexDigitValue(bytes[i + 2]) : -1;
    int32 const value = high * 16 + low;
    // A byte 0 would cut the native text short and name another file.
    if (low < 0 || value == 0)
    {
      plain.push_back(bytes[i]);
      continue;
    }
    plain.push_back(char(value));
    i += 2;
  }
  SetTextBytes(text, plain);
}
} // namespace Tolvarine
