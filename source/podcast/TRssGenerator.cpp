/*
 * Builds an RSS 2.0 feed in a growing memory buffer. Create writes the XML header and opens the
 * channel, AddElement appends one entry at a time, and Finish closes what is open and hands out
 * the buffer. The level passed to AddElement is 0 for the channel and then the running number of
 * the item, so entries must arrive in document order. The channel's title and link are remembered
 * as they are written, because a later image entry repeats them.
 */
#include "source/podcast/TRssGenerator.h"

#include "core/runtime/MemoryAllocation.h"

#include <cstdio>
#include <cstring>

namespace
{
char const kLineEnd[] = "\r\n";
char const kTabs[] = "\t\t\t\t\t\t\t\t";

bool HasText(char const* text)
{
  return text && *text;
}

// Searched in this order.
struct TMediaType
{
  char const* extension;
  char const* type;
};
TMediaType const s_mediaTypes[] = {
    {"txt", "text/plain"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"css", "text/css"},
    {"png", "image/png"},
    {"gif", "image/gif"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"bmp", "image/bmp"},
    {"tif", "image/tiff"},
    {"bz2", "application/x-bzip"},
    {"gz", "application/x-gzip"},
    {"tar", "application/x-tar"},
    {"zip", "application/zip"},
    {"aif", "audio/aiff"},
    {"aiff", "audio/aiff"},
    {"mid", "audio/mid"},
    {"midi", "audio/mid"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"wma", "audio/x-ms-wma"},
    {"asf", "video/x-ms-asf"},
    {"asx", "video/x-ms-asf"},
    {"avi", "video/avi"},
    {"mpg", "video/mpeg"},
    {"mpeg", "video/mpeg"},
    {"wmv", "video/x-ms-wmv"},
    {"wmx", "video/x-ms-wmx"},
    {"xml", "text/xml"},
    {"xsl", "text/xsl"},
    {"doc", "application/msword"},
    {"rtf", "application/msword"},
    {"xls", "application/excel"},
    {"pps", "application/vnd.ms-powerpoint"},
    {"ppt", "application/vnd.ms-powerpoint"},
    {"pdf", "application/pdf"},
    {"ai", "application/postscript"},
    {"eps", "application/postscript"},
    {"psd", "image/psd"},
    {"swf", "application/x-shockwave-flash"},
    {"ra", "audio/vnd.rn-realaudio"},
    {"ram", "audio/x-pn-realaudio"},
    {"rm", "application/vnd.rn-realmedia"},
    {"rv", "video/vnd.rn-realvideo"},
    {"exe", "application/x-msdownload"},
    {"pls", "audio/scpls"},
    {"m3u", "audio/x-mpegurl"},
};
static_assert(sizeof s_mediaTypes / sizeof s_mediaTypes[0] == 48, "the media type table has 48 entries");

// The one-line kinds by code: element name and whether the text is a CDATA section; the other kinds
// are written by AddElement itself.
constexpr int kKindCount = 31;
struct TLineKind
{
  char const* name;
  bool cdata;
};
// Indexed by the kind code, so the rows must keep the order of the codes. A null name marks a kind
// with its own case in AddElement; its cdata value is not read.
TLineKind const s_lineKinds[kKindCount] = {
    {nullptr, true},  // title
    {nullptr, true},  // description
    {nullptr, false}, // link
    {"generator", false},
    {"pubDate", false},
    {"lastBuildDate", false},
    {nullptr, false}, // image
    {nullptr, false}, // enclosure
    {nullptr, false}, // guid
    {"itunes:subtitle", true},
    {"itunes:summary", true},
    {"itunes:keywords", true},
    {"itunes:author", true},
    {nullptr, false}, // itunes:block
    {"itunes:explicit", false},
    {"webMaster", false},
    {"managingEditor", false},
    {"copyright", true},
    {"ttl", true},
    {"language", false},
    {nullptr, false}, // skipHours
    {nullptr, false}, // skipDays
    {nullptr, false}, // itunes:owner
    {"itunes:new-feed-url", true},
    {nullptr, false}, // itunes:category
    {nullptr, false}, // itunes:image
    {"author", false},
    {"comments", false},
    {nullptr, true}, // source
    {"itunes:duration", false},
    {nullptr, true}, // category
};

char const* const s_dayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
} // namespace

// TOutputMemoryStream2

TOutputMemoryStream2::~TOutputMemoryStream2()
{
  free_ex(m_begin);
}

// Appends length bytes and returns the new size. With null data the space is taken but left
// uninitialised.
uint32_t TOutputMemoryStream2::WriteData(void const* data, uint32_t length)
{
  uint32_t const size = GetCurrentPosition();
  if (length == 0)
    return size;
  uint32_t const needed = size + length;
  // A sum that wraps would shrink the buffer under the bytes still to come.
  if (needed < size)
    throw 0;
  if (needed > m_capacity)
  {
    uint32_t const grown = m_capacity + m_growthStep;
    // Growth goes by the step unless that is too little: with capacity 1000, step 1000 and 990
    // bytes used, 20 more give 2000, while 5000 more give exactly 5990. A step sum that wraps is
    // small, so needed wins.
    uint32_t const capacity = grown > needed ? grown : needed;
    m_begin = static_cast<unsigned char*>(realloc_ex(m_begin, capacity));
    m_capacity = capacity;
    // The block may have moved, so the end is set again from the size taken before.
    m_end = m_begin + size;
  }
  if (data)
    std::memcpy(m_end, data, length);
  m_end += length;
  return needed;
}

uint32_t TOutputMemoryStream2::GetCurrentPosition()
{
  return static_cast<uint32_t>(m_end - m_begin);
}

void TOutputMemoryStream2::Write(char const* text)
{
  Write(text, static_cast<uint32_t>(std::strlen(text)));
}

void TOutputMemoryStream2::Write(char const* text, uint32_t length)
{
  WriteData(text, length);
}

// TRssGenerator

TRssGenerator* TRssGenerator::Create(bool withItunesNamespace)
{
  TRssGenerator* writer = new TRssGenerator;
  // The first writes can throw, and no caller holds the writer yet, so it is deleted here.
  try
  {
    writer->m_growthStep = 1000;
    writer->m_begin = static_cast<unsigned char*>(malloc_ex(1000));
    writer->m_end = writer->m_begin;
    writer->m_capacity = 1000;
    writer->WriteLine(0, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
    // The itunes kinds use this prefix and AddElement does not check for it, so a feed with them
    // has to be created with the namespace.
    writer->WriteLine(
        0, withItunesNamespace
               ? "<rss xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\" version=\"2.0\">"
               : "<rss version=\"2.0\">");
    writer->WriteLine(0, "<channel>");
  }
  catch (...)
  {
    delete writer;
    throw;
  }
  return writer;
}

TRssGenerator::~TRssGenerator()
{
  free_ex(m_channelTitle);
  free_ex(m_channelLink);
}

char const* TRssGenerator::FindMediaType(char const* address)
{
  // Only what follows the last dot counts: "show.part1.MP3" gives "mp3" and so "audio/mpeg".
  char const* dot = address ? std::strrchr(address, '.') : nullptr;
  if (!dot)
    return nullptr;
  // Room for ten characters and the final zero. A longer extension is cut, but cannot match
  // because of that, as the longest in the table has four.
  char extension[11];
  int n = 0;
  for (char const* p = dot + 1; *p && n < 10; ++p)
    extension[n++] = (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
  extension[n] = 0;
  for (TMediaType const& entry : s_mediaTypes)
    if (std::strcmp(entry.extension, extension) == 0)
      return entry.type;
  return nullptr;
}

int32_t TRssGenerator::AddElement(int32_t level, int32_t kind, char const* text, char const* extra,
                                  int32_t value1, int32_t value2)
{
  int32_t const current = m_level;
  // Levels may repeat or rise by one: 0, 0, 1, 1, 2 is accepted, while going from 2 to 1 or from 0
  // to 2 is refused.
  if (level < current)
    return kLevelBack;
  if (static_cast<int64_t>(level) - current > 1)
    return kLevelJump;

  // The kinds' own failures are known before anything is written, so a refused entry never leaves an
  // item opened that no later level closes.
  char const* mediaType = nullptr;
  if (kind == kImage)
  {
    if (level != 0)
      return kWrongLevel;
    // Both must have been added at level 0 first. An empty title counts, as its copy is still
    // non-null; an empty link does not, as kLink skips it.
    if (!m_channelTitle || !m_channelLink)
      return kNoChannelTitleOrLink;
  }
  else if (kind == kEnclosure)
  {
    if (level == 0)
      return kWrongLevel;
    mediaType = FindMediaType(text);
    if (!mediaType)
      return kUnknownMediaType;
    if (value1 == 0)
      return kZeroLength;
  }

  // Level 1 opens the first item; from level 2 on the previous item is closed first. This happens
  // even if the entry's text is empty and nothing more is written.
  if (level == current + 1)
  {
    if (level >= 2)
      WriteLine(1, "</item>");
    if (level >= 1)
      WriteLine(1, "<item>");
  }
  int const n = level <= 0 ? 1 : 2;

  switch (kind)
  {
  case kTitle:
    // Title and description are written even for a null text, as an empty CDATA section.
    WriteElement("title", nullptr, text, true, n);
    if (level == 0)
      WriteOwnedCopy(m_channelTitle, text);
    break;
  case kDescription:
    WriteElement("description", nullptr, text, true, n);
    break;
  case kLink:
    if (HasText(text))
    {
      WriteElement("link", nullptr, text, false, n);
      if (level == 0)
        WriteOwnedCopy(m_channelLink, text);
    }
    break;
  case kImage:
    WriteLine(n, "<image>");
    WriteElement("url", nullptr, text, false, n + 1);
    WriteElement("title", nullptr, m_channelTitle, true, n + 1);
    WriteElement("link", nullptr, m_channelLink, false, n + 1);
    WriteNumberElement("width", value1, n + 1);
    WriteNumberElement("height", value2, n + 1);
    WriteLine(n, "</image>");
    break;
  case kEnclosure:
  {
    char length[16];
    std::snprintf(length, sizeof length, "%d", value1);
    WriteTabs(2);
    Write("<enclosure url=\"");
    WriteEscaped(text, true);
    Write("\" length=\"");
    Write(length);
    Write("\" type=\"");
    Write(mediaType);
    Write("\"/>\r\n");
    break;
  }
  case kGuid:
    // RSS readers take a guid for a web address unless isPermaLink is false.
    if (HasText(text))
      WriteElement("guid", "isPermaLink=\"false\"", text, false, n);
    break;
  case kItunesBlock:
    WriteElement("itunes:block", nullptr, "yes", false, n);
    break;
  case kSkipHours:
    if (value1 != 0)
    {
      WriteLine(n, "<skipHours>");
      // Bit h stands for hour h: a mask of 5 lists hours 0 and 2.
      for (int hour = 0; hour < 24; ++hour)
        if (value1 & (int32_t(1) << hour))
          WriteNumberElement("hour", hour, n + 1);
      WriteLine(n, "</skipHours>");
    }
    break;
  case kSkipDays:
    if (value1 != 0)
    {
      WriteLine(n, "<skipDays>");
      // Bit 0 is Sunday: a mask of 65 (1 + 64) lists Sunday and Saturday.
      for (int day = 0; day < 7; ++day)
        if (value1 & (int32_t(1) << day))
          WriteElement("day", nullptr, s_dayNames[day], false, n + 1);
      WriteLine(n, "</skipDays>");
    }
    break;
  case kItunesOwner:
    if (HasText(text) || HasText(extra))
    {
      WriteLine(n, "<itunes:owner>");
      if (HasText(text))
        WriteElement("itunes:name", nullptr, text, true, n + 1);
      if (HasText(extra))
        WriteElement("itunes:email", nullptr, extra, true, n + 1);
      WriteLine(n, "</itunes:owner>");
    }
    break;
  case kItunesCategory:
    if (HasText(text))
    {
      WriteTabs(n);
      Write("<itunes:category text=\"");
      WriteEscaped(text, true);
      // Without a subcategory the element closes itself; otherwise the one named by extra is
      // nested in it, as "Design" in "Arts".
      if (!HasText(extra))
      {
        Write("\" />\r\n");
        break;
      }
      Write("\">\r\n");
      WriteTabs(n);
      Write("<itunes:category text=\"");
      WriteEscaped(extra, true);
      Write("\" />\r\n");
      WriteLine(n, "</itunes:category>");
    }
    break;
  case kItunesImage:
    if (HasText(text))
    {
      WriteTabs(n);
      Write("<itunes:image href=\"");
      WriteEscaped(text, true);
      Write("\"/>\r\n");
    }
    break;
  case kSource:
  case kCategory:
    if (HasText(text))
    {
      char const* const name = kind == kSource ? "source" : "category";
      // Null leaves the attribute out; an empty string still writes it, with an empty value.
      if (!extra)
      {
        WriteElement(name, nullptr, text, true, n);
        break;
      }
      // The attribute is escaped here: WriteElement inserts attributes as they are.
      WriteTabs(n);
      Write("<");
      Write(name);
      Write(kind == kSource ? " url=\"" : " domain=\"");
      WriteEscaped(extra, true);
      Write("\">");
      WriteCdata(text);
      Write("</");
      Write(name);
      Write(">\r\n");
    }
    break;
  default:
    // The one-line kinds that write nothing for an empty text; codes outside the table write nothing.
    if (kind >= 0 && kind < kKindCount && s_lineKinds[kind].name && HasText(text))
      WriteElement(s_lineKinds[kind].name, nullptr, text, s_lineKinds[kind].cdata, n);
    break;
  }
  m_level = level;
  return kOk;
}

char const* TRssGenerator::Finish(uint32_t& size)
{
  // AddElement leaves the last item open, so it is closed here. The closing lines are appended at
  // each call, so Finish belongs once, after the last entry.
  if (m_level > 0)
    WriteLine(1, "</item>");
  WriteLine(0, "</channel>");
  WriteLine(0, "</rss>");
  size = GetCurrentPosition();
  // The pointer leads into the writer's own buffer and no final zero is added: go by the size, and
  // use the data before the writer is deleted.
  return reinterpret_cast<char const*>(m_begin);
}

void TRssGenerator::WriteElement(char const* name, char const* attributes, char const* text, bool cdata,
                                 int tabs)
{
  WriteTabs(tabs);
  Write("<");
  Write(name);
  if (attributes)
  {
    Write(" ");
    Write(attributes);
  }
  Write(">");
  if (cdata)
    WriteCdata(text);
  else
    WriteEscaped(text, false);
  Write("</");
  Write(name);
  Write(">\r\n");
}

void TRssGenerator::WriteTabs(int tabs)
{
  while (tabs > 0)
  {
    // kTabs holds eight tabs, so deeper indents go out in pieces: 10 as 8 and 2.
    int const n = tabs < 8 ? tabs : 8;
    Write(kTabs, static_cast<uint32_t>(n));
    tabs -= n;
  }
}

void TRssGenerator::WriteLine(int tabs, char const* text)
{
  WriteTabs(tabs);
  Write(text);
  Write(kLineEnd, 2);
}

// Texts without mark-up characters go out in one piece, as they are.
void TRssGenerator::WriteEscaped(char const* text, bool attribute)
{
  if (!text)
    return;
  // A quote needs escaping only inside an attribute value, which is itself written between quotes.
  char const* const special = attribute ? "&<>\"" : "&<>";
  for (;;)
  {
    // The run up to the next special character is written whole: "a<b" goes out as "a", the
    // entity, then "b". An empty run adds nothing.
    size_t const run = std::strcspn(text, special);
    Write(text, static_cast<uint32_t>(run));
    text += run;
    switch (*text)
    {
    case 0:
      return;
    case '&':
      Write("&amp;", 5);
      break;
    case '<':
      Write("&lt;", 4);
      break;
    case '>':
      Write("&gt;", 4);
      break;
    default:
      Write("&quot;", 6);
      break;
    }
    ++text;
  }
}

// A "]]>" inside would end the section early: it is split over two sections.
void TRssGenerator::WriteCdata(char const* text)
{
  Write("<![CDATA[", 9);
  if (text)
  {
    char const* end;
    while ((end = std::strstr(text, "]]>")) != nullptr)
    {
      Write(text, static_cast<uint32_t>(end - text));
      // Of "a]]>b" the first section keeps "a]]" and the second starts with ">b", so neither
      // contains the end mark and an XML parser joins them to the original text.
      Write("]]]]><![CDATA[>", 15);
      text = end + 3;
    }
    Write(text);
  }
  Write("]]>", 3);
}

void TRssGenerator::WriteNumberElement(char const* name, int32_t value, int tabs)
{
  char number[16];
  std::snprintf(number, sizeof number, "%d", value);
  WriteElement(name, nullptr, number, false, tabs);
}

void TRssGenerator::WriteOwnedCopy(char*& copy, char const* text)
{
  size_t const length = text ? std::strlen(text) : 0;
  // The new copy is complete before the old one is freed, so text may point into the old copy. A
  // null text becomes an empty string, which keeps the pointer non-null for the image check.
  char* fresh = static_cast<char*>(malloc_ex(length + 1));
  if (length)
    std::memcpy(fresh, text, length);
  fresh[length] = 0;
  free_ex(copy);
  copy = fresh;
}
