// The SDK base's own strings: ConstString views 8-bit or 16-bit text it does not own; String owns
// exactly length + 1 characters of its current width and switches width in place, so reading the
// other width of a String converts it. 16-bit text is UTF-16 in host byte order; 8-bit text is in one
// of the code pages below.
#pragma once

#include "platform/tolvarine/FUnknown.h"

#include <cstdarg>

namespace Tolvarine
{
using char8 = char;
using char16 = char16_t;
using uint64 = uint64_t;

class IStringResult;

// The string interface a string object answers besides IStringResult.
class IString : public FUnknown
{
public:
  virtual void setText8(char8 const* text) = 0;
  virtual void setText16(char16 const* text) = 0;
  virtual char8 const* getText8() = 0;
  virtual char16 const* getText16() = 0;
  // Adopts a malloc'ed, zero-terminated buffer.
  virtual void take(void* s, bool isWide) = 0;
  virtual bool isWideString() const = 0;

  static constexpr FUID iid = MakeFuid(Vst3Ids::kIString);
};

// Code pages of 8-bit text; any number not listed is ASCII.
enum : uint32
{
  kCP_Default = 0, // the process-wide default, Mac OS Roman unless SetDefaultCodePage says otherwise
  kCP_MacRoman = 2,
  kCP_ShiftJIS = 932,
  kCP_ANSI = 1252,
  kCP_MacCE = 10029,
  kCP_Utf8 = 65001,
  kCP_US_ASCII = 20127
};

// Sets what code page 0 means (Shift JIS for a Japanese user interface, else Mac OS Roman).
void SetDefaultCodePage(uint32 codePage);

class ConstString
{
public:
  enum CompareMode
  {
    kCaseSensitive = 0,
    kCaseInsensitive = 1
  };

  // A negative length measures up to the terminating zero.
  ConstString(char8 const* str, int32 length = -1);
  ConstString(char16 const* str, int32 length = -1);
  // A view of part of another string, in its width.
  ConstString(ConstString const& str, int32 offset, int32 length = -1);
  ConstString(ConstString const& str);
  ConstString& operator=(ConstString const&) = delete;
  virtual ~ConstString() {}

  virtual int32 length() const { return static_cast<int32>(len); }
  virtual char8 const* text8() const;
  virtual char16 const* text16() const;
  virtual char16 const* text() const { return text16(); }
  virtual void const* ptr() const { return buffer; }
  virtual char8 getChar8(uint32 index) const;
  virtual char16 getChar16(uint32 index) const;

  bool isWide() const { return wideFlag; }
  bool isEmpty() const { return !buffer || len == 0; }

  int32 compare(ConstString const& str, int32 n, CompareMode mode = kCaseSensitive) const;
  int32 compare(ConstString const& str, CompareMode mode = kCaseSensitive) const;
  int32 compareAt(uint32 index, ConstString const& str, int32 n = -1,
                  CompareMode mode = kCaseSensitive) const;
  bool startsWith(ConstString const& str, CompareMode mode = kCaseSensitive) const;

  int32 findString(int32 startIndex, ConstString const& str, int32 n = -1, CompareMode mode = kCaseSensitive,
                   int32 endIndex = -1) const;
  int32 findNext(int32 startIndex, char8 c, CompareMode mode = kCaseSensitive, int32 endIndex = -1) const;
  int32 findNext(int32 startIndex, char16 c, CompareMode mode = kCaseSensitive, int32 endIndex = -1) const;
  int32 findPrev(int32 startIndex, char8 c, CompareMode mode = kCaseSensitive) const;
  int32 findPrev(int32 startIndex, char16 c, CompareMode mode = kCaseSensitive) const;
  int32 findPrev(int32 startIndex, ConstString const& str, int32 n = -1,
                 CompareMode mode = kCaseSensitive) const;

  bool testChar8(uint32 index, char8 c) const;
  bool testChar16(uint32 index, char16 c) const;
  bool isDigit(uint32 index) const;
  bool isAsciiString() const;

  bool extract(class String& result, uint32 index, int32 count = -1) const;
  int32 copyTo8(char8* str, uint32 index = 0, int32 count = -1) const;
  int32 copyTo16(char16* str, uint32 index = 0, int32 count = -1) const;

  bool scanInt64(int64& value, uint32 offset = 0, bool scanToEnd = true) const;
  bool scanUInt64(uint64& value, uint32 offset = 0, bool scanToEnd = true) const;
  bool scanInt32(int32& value, uint32 offset = 0, bool scanToEnd = true) const;
  bool scanFloat(double& value, uint32 offset = 0, bool scanToEnd = true) const;
  static bool scanInt64(char16 const* text, int64& value, bool scanToEnd = true);
  static bool scanUInt64(char16 const* text, uint64& value, bool scanToEnd = true);

  void toStringResult(IStringResult* result) const;

  // Writes at most charCount 16-bit characters and a zero (the destination holds charCount + 1) and
  // answers the characters written + 1; a null destination only counts. Undecodable bytes become blanks.
  static int32 multiByteToWideString(char16* dest, char8 const* source, int32 charCount,
                                     uint32 sourceCodePage = kCP_Default);
  // Writes at most charCount bytes and a zero and answers the bytes written + 1 ("?" for what the code
  // page cannot hold); a null destination answers the most bytes the conversion may need.
  static int32 wideStringToMultiByte(char8* dest, char16 const* source, int32 charCount,
                                     uint32 destCodePage = kCP_Default);
  static uint32 hashString8(char8 const* s, uint32 size);
  static uint32 hashString16(char16 const* s, uint32 size);
  static char8 toLower8(char8 c);
  static char16 toLower16(char16 c);
  static bool isAlpha16(char16 c);

protected:
  ConstString() : buffer(nullptr), len(0), wideFlag(false) {}

  union
  {
    void* buffer;
    char8* buffer8;
    char16* buffer16;
  };
  uint32 len : 30;
  uint32 wideFlag : 1;
};

class String : public ConstString
{
public:
  String();
  String(char8 const* str, int32 n = -1, bool isTerminated = true);
  String(char16 const* str, int32 n = -1, bool isTerminated = true);
  String(ConstString const& str, int32 n = -1);
  String(String const& str, int32 n = -1);
  String(String&& str) noexcept;
  String& operator=(String const& str);
  String& operator=(String&& str) noexcept;
  ~String() override;

  char8 const* text8() const override;
  char16 const* text16() const override;
  char8 getChar8(uint32 index) const override;
  char16 getChar16(uint32 index) const override;

  void take(String& other);
  void take(void* s, bool isWide);
  void* passToCaller();
  bool resize(uint32 newLength, bool wide, bool fill = false);

  String& assign(char8 const* str, int32 n = -1, bool isTerminated = true);
  String& assign(char16 const* str, int32 n = -1, bool isTerminated = true);
  String& assign(ConstString const& str, int32 n = -1);
  String& assign(char16 c, int32 n = 1);

  String& append(ConstString const& str, int32 n = -1);
  String& append(char8 const* str, int32 n = -1);
  String& append(char16 const* str, int32 n = -1);
  String& append(char8 c, int32 n = 1);
  String& append(char16 c, int32 n = 1);

  String& replace(uint32 index, int32 count, char16 const* str, int32 n = -1);
  String& remove(uint32 index = 0, int32 count = -1);
  bool setChar8(uint32 index, char8 c);
  bool setChar16(uint32 index, char16 c);
  bool replaceChars8(char8 const* toReplace, char8 toReplaceBy);
  bool replaceChars16(char16 const* toReplace, char16 toReplaceBy);

  enum CharGroup
  {
    kSpace = 0,
    kNotAlphaNum = 1,
    kNotAlpha = 2
  };
  bool trim(CharGroup group = kSpace);
  void toLower();
  void toUpper();
  void toUpper(uint32 index);

  enum UnicodeNormalization
  {
    kUnicodeNormC = 0,
    kUnicodeNormD = 1,
    kUnicodeNormKC = 2,
    kUnicodeNormKD = 3
  };
  bool normalize(UnicodeNormalization form = kUnicodeNormC);

  bool toWideString(uint32 sourceCodePage = kCP_Default);
  bool toMultiByte(uint32 destCodePage = kCP_Default);

  // Results past 4095 bytes (4096 16-bit characters) are cut.
  String& printf(char8 const* format, ...) __attribute__((format(printf, 2, 3)));
  String& printf(char16 const* format, ...);
  String& vprintf(char8 const* format, va_list args) __attribute__((format(printf, 2, 0)));
  String& vprintf(char16 const* format, va_list args);
  String& printInt64(int64 value);

private:
  void free();
  void updateLength();
  // Stores the character in the string's own width (narrow or wide given, the other unused); a zero
  // at or beyond the end cuts the string there, past the end grows it.
  bool setCharAt(uint32 index, bool zero, char8 narrow, char16 wide);
};
} // namespace Tolvarine
