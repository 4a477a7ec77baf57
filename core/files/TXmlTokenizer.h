// The small XML tokenizer of the tagged-stream text form (elements without attributes, texts,
// CDATA sections, a declaration) and its converter into a tagged binary stream in memory; plus the
// tag/element-name mapping. Never fails and never reads outside its text. One thread at a time.
#pragma once

#include "core/text/TString.h"

#include <cstdint>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)

class TInputStream;
class TTaggedOutputStream;
template<class T> class TVector;

class TXmlParser
{
public:
  // Copies the text (up to its NUL, or length bytes when length >= 0) without CR, LF and TAB.
  explicit TXmlParser(char const* text, int length = -1);
  TXmlParser(TXmlParser const&) = delete;
  TXmlParser& operator=(TXmlParser const&) = delete;
  virtual ~TXmlParser();

  virtual void OnOpenSection(TString<char> const& name, int index) = 0;
  virtual bool OnCloseSection(TString<char> const& name, int index, TString<char> const& text, bool leaf) = 0;

  // Reports every element in document order.
  void Execute();

protected:
  TString<char> m_text;
};

// Writes what the tokenizer reports into a tagged binary stream; values become 8-bit texts.
class TXmlParserForTagStream : public TXmlParser
{
public:
  explicit TXmlParserForTagStream(char const* text, int length = -1);
  // Deletes the output stream, and its buffer unless the caller took it.
  ~TXmlParserForTagStream() override;

  void OnOpenSection(TString<char> const& name, int index) override;
  bool OnCloseSection(TString<char> const& name, int index, TString<char> const& text, bool leaf) override;

  // Closes the converted stream and hands over its buffer (from malloc_ex) and size; null and 0
  // when the text held no element.
  unsigned char* TakeBuffer(uint32_t* size);
  // The nodes of elements whose name carried an index ("E-1"), by rising offset, with the index:
  // the stored tag alone cannot tell "E-1" from "E1".
  std::vector<std::pair<uint32_t, int>> const& GetIndexedNodes() const { return m_indexedNodes; }

private:
  void NoteIndex(int node, int index);

  std::vector<std::pair<uint32_t, int>> m_indexedNodes;
  TTaggedOutputStream* m_output = nullptr;
  TString<char> m_pendingName;
  int m_pendingIndex = 0;
  bool m_hasPending = false;
  int m_depth = 0;
  bool m_bufferTaken = false;
};

// The element name of a tag: its part before ":", then "-" and the index when not 0, or when the
// part itself ends in "-" and digits (so that "Riff-64" is not read back as "Riff" of index 64).
TString<char> GetXmlWriteTag(char const* tag, int index);
// The name ends in "-" and at least one digit: that ending is read as an index.
bool EndsWithXmlIndex(char const* name, size_t length);
// The part of the tag before ":".
TString<char> GetXmlReadTag(char const* tag);

// Decodes the Base64 text at position i into *out, or sets it to 0 when i is out of range.
void ReadXML(TVector<TString<char>> const& texts, int i, double* out);
void ReadXML(TVector<TString<char>> const& texts, int i, float* out);
// Reads one text; fills destination when it decodes to exactly length bytes, else zeros it.
void ReadBinaryXML(TInputStream& stream, void* destination, int length);

#pragma GCC visibility pop
