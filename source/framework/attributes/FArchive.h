// Object archives: a graph of Cm objects written to a framework stream in a compact binary form and
// read back, each object created from its class record. Shared objects and classes are written once
// and referred to by index afterwards. Every value passes through the stream's typed streamer, so the
// byte order is the stream's. One archive serves one pass, reading or writing; one thread at a time.
#pragma once

#include "source/framework/files/FStream.h"
#include "source/framework/objects/CmBTree.h"

#include <vector>

namespace Tolvarine
{
// Hears each error of an archive as it is recorded; none is installed by the program itself.
class IArchiveErrorListener
{
public:
  virtual ~IArchiveErrorListener() {}
  // The second argument is null for the object archive's own errors.
  virtual void report(int32 code, void const* argument) = 0;
};

class FArchive
{
public:
  enum ErrorCode : int32
  {
    kNoError = 0,
    kStreamFailure = -100,
    kBadReference = -99,
    kCannotCreate = -98,
    kValueUnreadable = -97
  };

  FArchive(FStream* stream, int32 mode) : m_stream(stream), m_mode(mode) {}
  FArchive(FArchive const&) = delete;
  FArchive& operator=(FArchive const&) = delete;
  virtual ~FArchive() {}

  virtual CmObject* ReadShared(char const* className) { return LoadObject(className, true); }
  virtual bool WriteShared(CmObject const* object) { return StoreObject(object, true); }
  virtual bool StoreObject(CmObject const* object, bool shared) = 0;
  // A new reference for the caller, or null.
  virtual CmObject* LoadObject(char const* expectedClassName, bool shared) = 0;
  virtual int32 GetVersion() const { return m_version; }
  virtual bool StoreClass(MetaClass const* metaClass) = 0;
  virtual MetaClass const* LoadClass() = 0;

  // Records the stream failure when the stream went bad; the error code.
  int32 CheckStream();
  // A stream failure is final: later codes do not replace it.
  void RecordError(int32 code);
  // Back to no error, unless the stream failed; the list of codes met stays.
  void ClearError()
  {
    if (m_errorCode != kStreamFailure)
      m_errorCode = kNoError;
  }

  FStream* GetStream() const { return m_stream; }
  int32 GetMode() const { return m_mode; }
  int32 GetErrorCode() const { return m_errorCode; }
  // The distinct codes met so far, in order of first occurrence.
  std::vector<int32> const& GetErrorList() const { return m_errors; }
  void SetErrorListener(IArchiveErrorListener* listener) { m_listener = listener; }
  // True while the object's own Read runs in this archive: a back-reference to it from inside its
  // data closes a cycle, and a counted one makes the graph own itself.
  bool IsBeingRead(CmObject const* object) const;

protected:
  FStream* m_stream;
  int32 m_mode;
  int32 m_version = 0;
  IArchiveErrorListener* m_listener = nullptr;
  int32 m_errorCode = kNoError;
  std::vector<int32> m_errors;
  // The objects whose Read is running, outermost first.
  std::vector<CmObject const*> m_reading;
};

// Hands a graph that this archive read to a holder that frees it by releasing the root alone (an
// attribute tree or value): containers that count no references take over the ones the read handed
// them, and a link back to an object on its own path (or one still being read) is removed with its
// reference, since a counted one would keep the graph alive for ever; an association outside a
// dictionary, which counts neither its key nor its object, gives both back and holds nothing. False
// when the root itself is still being read: holding it would close a cycle, so the caller gives its
// reference back.
bool AdoptReadGraph(CmObject* root, FArchive const* archive);
// Gives back a read object that nobody keeps, with what its graph was handed.
void DropReadObject(CmObject* object, FArchive const* archive);

// An entry of the read table: a class record or an object, and the class version.
struct FLoaded
{
  int32 version = 0;
  MetaClass const* metaClass = nullptr;
  CmObject* object = nullptr;
};

// The key of the written table: one object or class record, ordered by address.
class FPointer : public CmObject
{
public:
  explicit FPointer(void const* pointer = nullptr) : m_pointer(pointer) {}

  FClassID className() const override { return "FPointer"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPointer") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  int32 Compare(CmObject const* other) const override;
  FPointer* Clone() const override { return new FPointer(m_pointer); }

  void const* GetPointer() const { return m_pointer; }

  static MetaClass metaClass;

private:
  void const* m_pointer;
};

class FIndex : public CmObject
{
public:
  explicit FIndex(int32 index = 0) : m_index(index) {}

  FClassID className() const override { return "FIndex"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FIndex") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FIndex* Clone() const override { return new FIndex(m_index); }

  int32 GetIndex() const { return m_index; }

  static MetaClass metaClass;

private:
  int32 m_index;
};

class FSimpleArchive : public FArchive
{
public:
  // Deeper nesting of objects inside objects stops the read, so a hostile stream cannot exhaust the
  // stack.
  static constexpr int32 kMaxDepth = 256;
  static constexpr int32 kReadTableStep = 4096;

  // The archive keeps no reference on the stream.
  FSimpleArchive(FStream* stream, bool writing);
  ~FSimpleArchive() override;

  bool StoreObject(CmObject const* object, bool shared) override;
  CmObject* LoadObject(char const* expectedClassName, bool shared) override;
  bool StoreClass(MetaClass const* metaClass) override;
  MetaClass const* LoadClass() override;
  // The record (or null), the table index or back-reference, the class version.
  MetaClass const* LoadClass(int32& index, int32& version);

  // True once the archive met data it cannot step over: every later load gives null unread.
  bool IsStopped() const { return m_stopped; }

  // The archive text form through the archive's stream.
  static bool WriteString(String const& text, FArchive* archive);
  static bool ReadString(String& text, FArchive* archive);

private:
  // Records -99 and refuses every later load: what follows cannot be told apart from garbage.
  void Stop();
  void EmptyContainersFrom(size_t first);

  int32 m_nextIndex = 1;
  // The read table holds a reference on each object, so a back-reference never reaches a freed one.
  std::vector<FLoaded> m_readTable;
  CmBTreeDictionary* m_writtenTable = nullptr;
  // Every container this archive made, with a reference, so a failed load can empty them.
  std::vector<CmContainer*> m_containers;
  int32 m_depth = 0;
  bool m_stopped = false;
};
} // namespace Tolvarine
