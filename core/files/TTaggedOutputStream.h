// Writer of the tagged-stream format (untagged, tagged binary or XML, chosen at construction) into
// one growable memory buffer; the bytes are final once the stream is closed (CRC and length).
// One thread at a time. Pattern: save m_currentGroup, MoveDown, write, restore, ExitXmlSection in XML.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TTaggedStream.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/TMemoryStream.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)

// Holds the buffer so that it exists before the tagged-stream base binds to it.
struct TTaggedOutputBuffer
{
  explicit TTaggedOutputBuffer(EAutoDelete autoDelete) : m_stream(32000, autoDelete, ELittleEndian) {}

  // Receives every byte; raw values of a TScopedTag are written through it.
  TOutputMemoryStream m_stream;
};

class TTaggedOutputStream : public TTaggedOutputBuffer, public TTaggedStream
{
public:
  // Writes the beginning of the stream at once. With ENoAutoDelete the buffer outlives the
  // stream and belongs to whoever takes m_stream.m_start.
  TTaggedOutputStream(EStreamMode mode, char const* rootName, EAutoDelete autoDelete);
  // The same, remembering the file the stream is meant for (SaveAs takes its own name).
  TTaggedOutputStream(EStreamMode mode, char const* rootName, TFileName const& fileName,
                      EAutoDelete autoDelete);
  virtual ~TTaggedOutputStream();

  // Writes the beginning of a stream at sectionStart; returns the size written so far.
  int Init(int sectionStart, char const* rootName);

  // Opens the child group (tag, index) of the current group and makes it current. Tagged mode:
  // an existing group is reused; "/" separates path steps, a leading "/" starts at the root.
  void MoveDown(char const* tag, int index = 0);
  void EnterXmlSection(char const* tag, int index);
  // XML mode: closes the element opened last.
  void ExitXmlSection();
  void MoveUp() override;

  void SetValue(bool value, char const* tag, int index = 0);
  void SetValue(char value, char const* tag, int index = 0);
  void SetValue(short value, char const* tag, int index = 0);
  void SetValue(int value, char const* tag, int index = 0);
  void SetValue(long long value, char const* tag, int index = 0);
  void SetValue(float value, char const* tag, int index = 0);
  void SetValue(double value, char const* tag, int index = 0);
  // UTF-8 text; a null text is stored as an empty one.
  void SetValue(char const* text, char const* tag, int index = 0);
  void SetValue(char16_t const* text, char const* tag, int index = 0);
  void SetValue(QString const& text, char const* tag, int index = 0);
  void SetValue(QUuid const& value, char const* tag, int index = 0);
  void SetBinary(void const* data, int length, char const* tag, int index = 0);

  // A file name or folder stored in the group (tag, index) both as it is and relative to base (a
  // folder, may be null), so that it is found again after the documents and their files have moved.
  void SetMoveableFileName(TFileName const& name, TFileName const* base, char const* tag, int index = 0);
  void SetMoveablePath(TFileName const& path, TFileName const* base, char const* tag, int index = 0);

  // A raw value node: in the binary modes the caller writes any bytes through m_stream while the
  // scope lives; the destructor completes the node. Untagged: the bytes stand raw. Not for XML.
  class TScopedTag
  {
  public:
    TScopedTag(TTaggedOutputStream& stream, char const* tag, int index = 0);
    TScopedTag(TScopedTag const&) = delete;
    TScopedTag& operator=(TScopedTag const&) = delete;
    ~TScopedTag();

  private:
    TTaggedOutputStream& m_owner;
    int m_node = 0;
    int m_tagEnd = 0;
  };

  // Writes inside the child group (tag, index) while the scope lives; then the caller's group is
  // current again and, in XML, the group's element is closed, also when a write throws.
  class TScopedGroup
  {
  public:
    TScopedGroup(TTaggedOutputStream& stream, char const* tag, int index = 0);
    TScopedGroup(TScopedGroup const&) = delete;
    TScopedGroup& operator=(TScopedGroup const&) = delete;
    ~TScopedGroup() noexcept(false);

  private:
    TTaggedOutputStream& m_owner;
    int m_savedGroup;
    int m_savedDepth;
    int m_pendingExceptions;
  };

  // Writes the stored tag and padding up to the alignment; returns the offset after them.
  int WriteTag(char const* tag, int index, int alignment);
  // Appends the node as the last child of the current group.
  void Link(int node);
  // Link the node and complete its 8-byte / 12-byte value header from the write position.
  void WriteValueNode(int node, int tagEnd);
  void WriteValueNodeEx(int node, int tagEnd);

  // Close the stream (padding, CRC, length, or the root's end tag) once; return the size.
  int EndSection(int sectionStart);
  int CloseWriting() { return EndSection(0); }
  // Closes the stream when open and writes it as the whole file name through TFile::SaveFile, so
  // that a failure leaves an existing file as it was. checkFreeSpace: refused when the volume has
  // less room than the stream; keepDates: the file's dates are put back. False on any failure (the
  // caller tells the user); the closed stream stays intact for another try. notice hears of the
  // temporary file as TFile::SaveFile tells it.
  bool SaveAs(TFileName const& name, bool checkFreeSpace, bool mark, bool keepDates,
              std::function<void(TFileName const&, bool)> const& notice = {});
  // Closes the stream when open; a copy of every byte written.
  QByteArray GetAsByteArray();
  bool operator==(TTaggedOutputStream const& other) const;

  bool IsClosed() const { return m_closed; }
  TFileName const& GetFileName() const { return m_fileName; }
  // The bytes written so far (all of them once closed).
  unsigned char const* GetData() const { return m_stream.m_start; }
  uint32_t GetSize() const { return m_stream.GetCurrentPosition(); }

  // Number of open XML elements, the root element included.
  int m_xmlDepth = 0;

private:
  friend class TStoredGroup;

  void WriteNumberValue(void const* bytes, int length, int alignment, char const* tag, int index);
  void WriteValueBytes(void const* bytes, int length, int alignment, char const* tag, int index);
  template<int N> void WriteWordValue(void const* bytes, char const* tag, int index);
  void WriteXmlValue(char const* text, size_t length, bool cdata, char const* tag, int index);
  void MoveDownOneStep(char const* tag, int length, int index);
  void AlignTo4();
  static void PutWord(unsigned char* p, uint32_t v) { std::memcpy(p, &v, 4); }

  TFileName m_fileName;
  // The open elements: tag part before ":" and index, as the end tag needs them.
  std::vector<std::pair<std::string, int>> m_xmlElements;
  // Groups already written, hashed by parent offset and stored tag, for MoveDown to re-enter
  // (open addressing; a hash of 0 marks a free slot).
  int FindGroup(uint64_t hash, char const* stored) const;
  void AddGroup(uint64_t hash, int node);
  std::vector<std::pair<uint64_t, int>> m_groupTable;
  size_t m_groupCount = 0;
  bool m_closed = false;
  int m_finalSize = 0;
};

// Runs for every node written.
inline void TTaggedOutputStream::Link(int node)
{
  unsigned char* group = m_stream.m_start + m_currentGroup;
  uint32_t last;
  std::memcpy(&last, group + TaggedNode::kLastChild, 4);
  PutWord(last ? m_stream.m_start + last + TaggedNode::kNext : group + TaggedNode::kFirstChild,
          static_cast<uint32_t>(node));
  PutWord(group + TaggedNode::kLastChild, static_cast<uint32_t>(node));
}

#pragma GCC visibility pop
