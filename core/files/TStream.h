// The abstract byte streams under every serialiser: typed writes and reads with an optional
// byte swap, text lines and the exact XML fragments of the tagged-stream text form.
// A stream belongs to one thread at a time; failures of the concrete stream pass through unchanged.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

template<class T> class TString;
template<class T> class TVector;

// Byte order of a stream's typed values: 0 is the machine's (little-endian) order, any other
// value swaps the bytes of each number.
enum EEndianType : int
{
  ELittleEndian = 0,
  EBigEndian = 1
};

// How a value is written or read: 0 binary, any other value text (the XML form).
enum EDataFormat : int
{
  EBinaryFormat = 0,
  ETextFormat = 1
};

// 2 writes an end tag; every other value a start tag.
enum EStartEnd : int
{
  EStartTag = 0,
  EEndTag = 2
};

class TStream
{
public:
  explicit TStream(EEndianType endian) : m_swap(endian != ELittleEndian) {}

  bool IsSwapped() const { return m_swap; }
  void SetEndianType(EEndianType endian) { m_swap = endian != ELittleEndian; }

protected:
  ~TStream() = default;

  bool m_swap;
};

class TOutputStream : public TStream
{
public:
  explicit TOutputStream(EEndianType endian) : TStream(endian) {}
  virtual ~TOutputStream();

  virtual uint32_t GetCurrentPosition() const = 0;
  virtual void SetCurrentPosition(unsigned int position) = 0;
  // Appends n bytes; the only primitive the writes below use. Returns the new position.
  virtual uint32_t WriteData(void const* data, unsigned int n) = 0;

  uint32_t WriteChars(char c, unsigned int count);
  uint32_t WriteWChars(char16_t c, unsigned int count);

  uint32_t WriteString(char const* text, bool withNul);
  uint32_t WriteString(TString<char> const& text, bool withNul);
  uint32_t WriteString(char16_t const* text, bool withNul);
  uint32_t WriteString(TString<char16_t> const& text, bool withNul);

  uint32_t WriteLine(char const* text);
  uint32_t WriteLine(TString<char> const& text);
  uint32_t WriteLine(char16_t const* text);
  uint32_t WriteLine(TString<char16_t> const& text);

  uint32_t Write(short value);
  uint32_t Write(int value);
  uint32_t Write(long long value);
  uint32_t Write(double value);
  uint32_t Write(short const* values, unsigned int count);
  uint32_t Write(int const* values, unsigned int count);
  uint32_t Write(long long const* values, unsigned int count);

  // depth TABs, "<", "/" for an end tag, the element name of (tag, index), ">", CR LF if asked.
  uint32_t WriteXML(char const* tag, int index, EStartEnd kind, int depth, bool lineBreak);
  // One element line: start tag, the text as it is, end tag, CR LF; a null tag writes the text only.
  uint32_t WriteXML(char const* tag, int index, char const* text, int depth);
  // As above with the Base64 form of the bytes as the text.
  uint32_t WriteBinaryXML(char const* tag, int index, void const* data, int n, int depth);
};

class TInputStream : public TStream
{
public:
  explicit TInputStream(EEndianType endian) : TStream(endian) {}
  virtual ~TInputStream();

  virtual uint32_t GetCurrentPosition() const = 0;
  virtual void SetCurrentPosition(unsigned int position) = 0;
  virtual uint32_t ReadData(void* data, unsigned int n) = 0;
  virtual void ReadLine(TString<char>& line, int max, bool* atEnd) = 0;
  virtual uint32_t ReadString(TString<char>& text) = 0;
  virtual uint32_t ReadString(char* text) = 0;
  virtual void ReadLine(TString<char16_t>& line, int max, bool* atEnd) = 0;
  virtual uint32_t ReadString(TString<char16_t>& text) = 0;
  virtual uint32_t ReadString(char16_t* text) = 0;
  virtual unsigned int FindStringLenA() const = 0;
  virtual unsigned int FindStringLenW() const = 0;
  virtual int ReadTokens(TVector<TString<char>>& tokens, char const* separators) = 0;

  // count values in one read, each swapped afterwards when the stream swaps.
  uint32_t Read(short* values, unsigned int count);
  uint32_t Read(int* values, unsigned int count);
  uint32_t Read(long long* values, unsigned int count);
};

// Base64 of the value's bytes in memory order, then the separator unless it is 0.
uint32_t WriteXML(TOutputStream& stream, float value, char separator);
uint32_t WriteXML(TOutputStream& stream, double value, char separator);
// The text as UTF-8, without NUL and without escaping.
uint32_t WriteXML(TOutputStream& stream, char16_t const* text);

// Binary: 4 bytes, swapped as the stream says. Text: a string read as a decimal number.
uint32_t Read(int* value, TInputStream& stream, EDataFormat format);

#pragma GCC visibility pop
