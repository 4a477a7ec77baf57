/*
 * Describes file formats and finds the description that fits a file. Types and detector functions
 * are gathered in two process-wide tables, and both searches walk their table in order of
 * registration and return the first hit. The extension search builds a temporary type and relies
 * on matches, which needs just one shared identifier; the content search hands the leading bytes
 * to each detector in turn. Returned pointers are the registered or detector-supplied objects
 * themselves, not copies.
 */
#include "source/framework/objects/FFileType.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateFileType()
{
  return new FFileType;
}

constexpr int32 kDetectionBytes = 1024;
constexpr int32 kRecordTextLimit = 1024;

void AssignLower(String& field, char16 const* text)
{
  field.assign(text ? text : u"");
  field.toLower();
}

bool SameSetText(String const& a, String const& b)
{
  // Two missing texts don't count as equal; otherwise types that both lack a MIME type would
  // match.
  return !a.isEmpty() && !b.isEmpty() && a.compare(b) == 0;
}

// A record field is a fixed array: the text ends at its terminator or at the field's end.
void AssignRecordText(String& field, char8 const* text, size_t fieldSize)
{
  size_t const length = strnlen(text, fieldSize);
  field.assign(text, int32(length), false);
  field.toWideString(kCP_Default);
  if (field.length() > kRecordTextLimit)
    field.remove(uint32(kRecordTextLimit));
}

TArray<FFileType*>& Registry()
{
  // Built on first call, so that registrations from static initialisers in other source files find
  // a constructed array whatever the order of initialisation.
  static TArray<FFileType*> registry(0, 10);
  return registry;
}

TArray<FileTypeDetector>& Detectors()
{
  static TArray<FileTypeDetector> detectors(0, 10);
  return detectors;
}
} // namespace

MetaClass FFileType::metaClass;
static bool const g_fileTypeRegistered =
    RegisterMetaClass(&FFileType::metaClass, "FFileType", &CreateFileType, nullptr, &CmObject::metaClass);

FFileType::FFileType(char16 const* displayName_, char16 const* macType_, char16 const* dosType_,
                     char16 const* unixType_, char16 const* mimeType_, char16 const* contentType_)
{
  if (macType_ && macType_[0] != 0)
  {
    // Nothing past a short text's terminator is read.
    bool ended = false;
    for (int i = 0; i < 4; ++i)
    {
      ended = ended || macType_[i] == 0;
      // Each step shifts by eight bits, so "TEXT" becomes 0x54455854 and the short "AB" becomes
      // 0x41420000.
      macType = macType << 8 | (ended ? 0u : uint32(macType_[i] & 0xFF));
    }
  }
  AssignLower(dosType, dosType_);
  AssignLower(unixType, unixType_);
  AssignLower(mimeType, mimeType_);
  AssignLower(contentType, contentType_);
  displayName.assign(displayName_ ? displayName_ : u"");
}

FFileType::FFileType(FFileType const& other) : CmObject(other)
{
  assign(other);
}

bool FFileType::IsEqual(CmObject const* other) const
{
  // Equality here is a match on any one identifier, so A may equal B and B equal C while A and C
  // share nothing.
  return other && other->isTypeOf("FFileType", true) && matches(*static_cast<FFileType const*>(other));
}

void FFileType::assign(FFileType const& other)
{
  if (&other == this)
    return;
  macType = other.macType;
  dosType = other.dosType;
  unixType = other.unixType;
  mimeType = other.mimeType;
  contentType = other.contentType;
  displayName = other.displayName;
}

void FFileType::clear()
{
  macType = 0;
  dosType = String();
  unixType = String();
  mimeType = String();
  contentType = String();
  displayName = String();
}

void FFileType::fromRecord(FileTypeRecord const& record)
{
  macType = uint32(record.macType);
  AssignRecordText(dosType, record.dosType, sizeof(record.dosType));
  dosType.toLower();
  AssignRecordText(displayName, record.displayName, sizeof(record.displayName));
  // The record carries no such texts, so values from an earlier use are emptied rather than left
  // to match.
  unixType = String();
  mimeType = String();
  contentType = String();
}

bool FFileType::matches(FFileType const& other) const
{
  if (SameSetText(contentType, other.contentType))
    return true;
  if (SameSetText(dosType, other.dosType))
    return true;
  if (macType != 0 && macType == other.macType)
    return true;
  return SameSetText(unixType, other.unixType) || SameSetText(mimeType, other.mimeType);
}

bool FFileType::isKnown() const
{
  return macType != 0 || !dosType.isEmpty() || !unixType.isEmpty() || !mimeType.isEmpty() ||
         !contentType.isEmpty();
}

void RegisterFileType(FFileType* fileType)
{
  if (fileType)
    Registry().add(fileType);
}

FFileType* FindFileTypeByExtension(char16 const* extension)
{
  TArray<FFileType*>& registry = Registry();
  if (registry.total() == 0)
    return nullptr;
  // The probe has no Mac type or content type, so neither can cause a match. The constructor
  // lower-cases the extension, so "TXT" finds a type registered with "txt".
  FFileType const probe(nullptr, nullptr, extension, extension, extension, nullptr);
  for (int32 i = 0; i < registry.total(); ++i)
    if (registry.at(i)->matches(probe))
      return registry.at(i);
  return nullptr;
}

void AddFileTypeDetector(FileTypeDetector detector)
{
  if (detector)
    Detectors().add(detector);
}

FFileType* DetectFileTypeFromBytes(unsigned char* bytes, int32 count)
{
  if (!bytes || count < 1)
    return nullptr;
  TArray<FileTypeDetector>& detectors = Detectors();
  for (int32 i = 0; i < detectors.total(); ++i)
    if (FFileType* found = detectors.at(i)(bytes, count))
      return found;
  return nullptr;
}

FFileType* DetectFileType(FStreamer* stream)
{
  if (!stream)
    return nullptr;
  unsigned char buffer[kDetectionBytes] = {};
  int64 const position = stream->tell();
  stream->seek(0, FStreamer::kSeekSet);
  // Reading starts at offset 0 wherever the caller stood; the saved position is restored before
  // the detectors run, even after a failed read.
  int64 const read = stream->readRaw(buffer, kDetectionBytes);
  stream->seek(position, FStreamer::kSeekSet);
  return read < 1 ? nullptr : DetectFileTypeFromBytes(buffer, int32(read));
}
} // namespace Tolvarine
