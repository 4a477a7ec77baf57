// The RSS 2.0 feed of a podcast, written into one growing memory buffer: a header, the channel's
// entries at level 0, then each item's at the next level. It only formats (texts in UTF-8, lines ending
// with CR LF); it knows no document or file. One thread at a time.
#pragma once

#include <cstdint>

// A byte sink.
class TOutputStream2
{
public:
  // Returns the new total size.
  virtual uint32_t WriteData(void const* data, uint32_t length) = 0;
  virtual uint32_t GetCurrentPosition() = 0;
  virtual ~TOutputStream2() = default;
};

struct TMemoryStream2
{
  unsigned char* m_begin = nullptr;
  unsigned char* m_end = nullptr; // the write position
  uint32_t m_capacity = 0;
  uint32_t m_growthStep = 0;
};

// Appends bytes to a buffer of its own (malloc_ex, realloc_ex, free_ex) that grows by at least the
// growth step. A size beyond 32 bits raises the allocation functions' exception.
class TOutputMemoryStream2 : public TOutputStream2, public TMemoryStream2
{
public:
  TOutputMemoryStream2(TOutputMemoryStream2 const&) = delete;
  TOutputMemoryStream2& operator=(TOutputMemoryStream2 const&) = delete;
  ~TOutputMemoryStream2() override;

  // A null data pointer reserves the bytes (their content is undefined).
  uint32_t WriteData(void const* data, uint32_t length) override;
  uint32_t GetCurrentPosition() override;

protected:
  TOutputMemoryStream2() = default;

  void Write(char const* text);
  void Write(char const* text, uint32_t length);
};

class TRssGenerator : public TOutputMemoryStream2
{
public:
  // Entry kinds of AddElement.
  enum : int32_t
  {
    kTitle = 0,
    kDescription = 1,
    kLink = 2,
    kGenerator = 3,
    kPubDate = 4,
    kLastBuildDate = 5,
    kImage = 6,
    kEnclosure = 7,
    kGuid = 8,
    kItunesSubtitle = 9,
    kItunesSummary = 10,
    kItunesKeywords = 11,
    kItunesAuthor = 12,
    kItunesBlock = 13,
    kItunesExplicit = 14,
    kWebMaster = 15,
    kManagingEditor = 16,
    kCopyright = 17,
    kTtl = 18,
    kLanguage = 19,
    kSkipHours = 20,
    kSkipDays = 21,
    kItunesOwner = 22,
    kItunesNewFeedUrl = 23,
    kItunesCategory = 24,
    kItunesImage = 25,
    kAuthor = 26,
    kComments = 27,
    kSource = 28,
    kItunesDuration = 29,
    kCategory = 30
  };
  // Results of AddElement.
  enum : int32_t
  {
    kOk = 0,
    kLevelBack = -2,
    kLevelJump = -3,
    kWrongLevel = -4,
    kNoChannelTitleOrLink = -5,
    kUnknownMediaType = -6,
    kZeroLength = -7
  };

  // The caller deletes the writer.
  static TRssGenerator* Create(bool withItunesNamespace);
  ~TRssGenerator() override;

  // Texts are NUL-terminated UTF-8 or null. A failing call writes nothing.
  int32_t AddElement(int32_t level, int32_t kind, char const* text, char const* extra, int32_t value1,
                     int32_t value2);
  // Closes the feed; the bytes (not NUL-terminated) stay the writer's until it is deleted.
  char const* Finish(uint32_t& size);
  // One element line; attributes (or null) are inserted as they are, the text is escaped.
  void WriteElement(char const* name, char const* attributes, char const* text, bool cdata, int tabs);

  // The media type of an address's extension; null when the table has none.
  static char const* FindMediaType(char const* address);

private:
  TRssGenerator() = default;

  void WriteTabs(int tabs);
  void WriteLine(int tabs, char const* text);
  void WriteEscaped(char const* text, bool attribute);
  void WriteCdata(char const* text);
  void WriteNumberElement(char const* name, int32_t value, int tabs);
  void WriteOwnedCopy(char*& copy, char const* text);

  int32_t m_level = -1;
  char* m_channelTitle = nullptr;
  char* m_channelLink = nullptr;
};
