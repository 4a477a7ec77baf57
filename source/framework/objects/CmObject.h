// The base of the framework's objects: a counted FObject with an equality test, an order, a hash, a
// change hook, two persistence paths, a message entry, its class record and a copy. The reference a
// constructor or a creation function hands out belongs to the caller. The archive text form (a signed
// 32-bit byte count, then the bytes) is written and read here for every framework class.
#pragma once

#include "source/framework/registry/ClassRegistry.h"
#include "source/framework/registry/FStreamer.h"

namespace Tolvarine
{
// Made by the archive, attribute and message units; here they only appear in signatures.
class FArchive;
class FAttributes;
class FMessage;

class CmObject : public FObject
{
public:
  CmObject() = default;
  CmObject(CmObject const& other) : FObject(other) {}
  CmObject& operator=(CmObject const&) = delete;
  ~CmObject() override {}

  // Passes a change of another Cm object on to ObjectChanged; other objects are ignored.
  void update(FUnknown* changedUnknown, int32 message) override;

  FClassID className() const override { return "CmObject"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmObject") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  // By identity unless a class compares values.
  virtual bool IsEqual(CmObject const* other) const;
  // Positive when this object sorts after the other, negative before, 0 equal.
  virtual int32 Compare(CmObject const* other) const;
  // Below the table size, which is at least 1.
  virtual uint32 Hash(uint32 tableSize) const;
  virtual void ObjectChanged(CmObject* changed, int32 message);
  virtual bool Read(FArchive* archive);
  virtual bool Write(FArchive* archive) const;
  virtual bool Store(FAttributes* attributes) const;
  virtual bool Restore(FAttributes* attributes);
  virtual int32 HandleMessage(FMessage* message);
  virtual MetaClass const* GetMetaClass() const;
  // A new instance of the object's own class holding a copy of its data (count 1, the caller's).
  virtual CmObject* Clone() const;

  static MetaClass metaClass;
};

// Texts longer than this are skipped by ReadStringFromStream, not read.
constexpr int32 kMaxArchiveTextLength = 50000;

// The String in the archive text form: 16-bit through WriteText16ToStream, 8-bit as the character
// count plus 1 and the characters with their terminator (the count 0 alone when it is empty). The
// streams of the framework are streamers; the integers go in the stream's byte order.
bool WriteStringToStream(String const& text, FStreamer* stream);
// The length count + 1 (0 for a null text or a count of 0; a negative count is measured), then the
// counted characters and a terminating 0.
bool WriteText8ToStream(FStreamer* stream, char8 const* text, int32 count);
// The whole terminated text as UTF-8: length (bytes + 1 + 3), the bytes, 0 and EF BB BF; the length 0
// alone for a null text or a count of 0 or less; nothing and false when the text cannot be converted.
bool WriteText16ToStream(FStreamer* stream, char16 const* text, int32 count);
// One text in the archive text form; a marked UTF-8 text becomes 16-bit. A failed length or one above
// kMaxArchiveTextLength skips that many bytes, leaves the String as it was and gives false.
bool ReadStringFromStream(String& text, FStreamer* stream);
} // namespace Tolvarine
