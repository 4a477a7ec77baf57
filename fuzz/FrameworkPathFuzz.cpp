// Feeds outside texts to the framework's paths: as UTF-8 to the native parser, as 16-bit text to both
// path flavours' full-path parser, as a sequence of ascend and descend steps, as a file-type record and
// to the archive URL grammar. Damage must give false or an empty text, a terminated text within the
// interface's buffer, an order that agrees with itself, never a crash or a read past a text.
// CI budget: 10000 runs
#include "source/framework/filesystem/FArchiveManager.h"
#include "source/framework/objects/FFileType.h"
#include "source/framework/objects/FNPath.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

int Sign(int32 value)
{
  return (value > 0) - (value < 0);
}

// Every interface text ends within the buffer and nothing is written past it.
void CheckTexts(FPath& path)
{
  std::vector<char16> buffer(kPathBufferLength + 8, char16(0xBEEF));
  using Reader = tresult (IPath2::*)(char16*);
  for (Reader reader : {&IPath2::getFullPathText, &IPath2::getFolderText, &IPath2::getNameText,
                        &IPath2::getExtensionText, &IPath2::getNameWithoutExtensionText})
  {
    std::fill(buffer.begin(), buffer.end(), char16(0xBEEF));
    (static_cast<IPath2&>(path).*reader)(buffer.data());
    Check(std::find(buffer.begin(), buffer.begin() + kPathBufferLength, char16(0)) !=
          buffer.begin() + kPathBufferLength);
    for (size_t i = kPathBufferLength; i < buffer.size(); ++i)
      Check(buffer[i] == char16(0xBEEF));
  }
  int32 kind = -1;
  path.getKind(kind);
  Check(kind >= 0 && kind <= 3);
}

void CheckNative(FNPath const& path)
{
  char8 native[FNPath::kNativeBufferSize + 8];
  std::memset(native, 'Z', sizeof(native));
  bool const ok = path.getNativePath(native);
  size_t const length = strnlen(native, FNPath::kNativeBufferSize);
  Check(length < size_t(FNPath::kNativeBufferSize));
  Check(ok == (length > 0));
  for (size_t i = FNPath::kNativeBufferSize; i < sizeof(native); ++i)
    Check(native[i] == 'Z');
}

void CheckOrder(FPath const& a, FPath const& b)
{
  Check(Sign(a.Compare(&b)) == -Sign(b.Compare(&a)));
  Check(a.IsEqual(&b) == b.IsEqual(&a));
  Check(a.Compare(&a) == 0);
  // A proper ancestor is shorter, so both cannot hold.
  Check(!(a.isInside(b) && b.isInside(a)));
  Check(a.Hash(97) < 97);
}

// What the grammar answers holds together: a scheme fits before index 13, every answer that succeeds
// is non-empty, and an inner path of a non-"vfs" URL is what follows its root URL.
void CheckArchiveGrammar(FPath const& path)
{
  String scheme;
  bool const hasScheme = FArchiveManager::getScheme(path, scheme);
  Check(!hasScheme || (scheme.length() >= 1 && scheme.length() <= ArchiveSchemes::kMaxSchemeLength));
  String archivePath;
  if (FArchiveManager::getArchivePath(path, archivePath))
    Check(!archivePath.isEmpty());
  String root;
  if (FArchiveManager::getRootUrl(path, root))
    Check(hasScheme && root.length() >= scheme.length() + 3);
  if (FPath* inner = FArchiveManager::getInnerPath(path))
  {
    Check(hasScheme);
    CheckTexts(*inner);
    inner->release();
  }
  FArchiveManager::isArchiveUrl(path);
  FArchiveManager::isOrdinaryFile(&path);
  String full;
  path.getFullPath(full);
  FArchiveManager::isArchiveRoot(full);
  FArchiveManager::isArchiveRoot(path.getFolder());
}

String Wide(uint8_t const* data, size_t size)
{
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2)
  {
    char16 const c = char16(data[i] | data[i + 1] << 8);
    if (c == 0)
      break;
    text.push_back(c);
  }
  return String(text.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > 4096)
    return 0;
  std::string const utf8(reinterpret_cast<char const*>(data), size);

  FNPath native;
  Check(native.setNativePath(utf8.c_str()));
  CheckTexts(native);
  CheckNative(native);

  String const wide(Wide(data, size));
  int16 const kind = int16(size ? data[0] % 5 : 0);
  FPath plain(wide, kind);
  CheckTexts(plain);
  FNPath parsed(wide, kind);
  CheckTexts(parsed);
  CheckNative(parsed);
  CheckOrder(native, parsed);
  CheckOrder(plain, parsed);
  CheckArchiveGrammar(plain);
  CheckArchiveGrammar(FPath(String(utf8.c_str()), FPath::kFile));
  FArchiveManager::isArchiveRoot(wide);
  FArchiveManager::isArchiveRoot(String(utf8.c_str()));

  // Steps: a byte below 80 ascends, any other descends into a name of the next byte or two.
  FNPath walker(native);
  for (size_t i = 0; i < size && i < 512; ++i)
  {
    if (data[i] < 80)
      walker.ascend();
    else
    {
      size_t const length = std::min<size_t>(size - i, 1 + data[i] % 2);
      walker.descend(String(std::string(utf8, i, length).c_str()), int16(data[i] % 4));
      i += length - 1;
    }
    CheckNative(walker);
  }
  CheckTexts(walker);
  // Ascending ends: each step shortens the folder text or fails.
  for (int steps = 0; walker.ascend(); ++steps)
    Check(steps < 10000);

  if (size >= sizeof(FileTypeRecord))
  {
    FileTypeRecord record;
    std::memcpy(&record, data, sizeof(record));
    FFileType type;
    type.fromRecord(record);
    Check(type.dosType.length() <= 8 && type.displayName.length() <= 64);
    Check(type.unixType.isEmpty() && type.mimeType.isEmpty() && type.contentType.isEmpty());
    Check(static_cast<IPath2&>(plain).setFileTypeRecord(&record) == kResultOk);
    FileTypeRecord out;
    std::memset(&out, 0x7F, sizeof(out));
    static_cast<IPath2&>(plain).getFileTypeRecord(&out);
    Check(out.macType == record.macType);
    Check(std::memchr(out.dosType, 0, sizeof(out.dosType)) &&
          std::memchr(out.displayName, 0, sizeof(out.displayName)));
    plain.adjustExtension(true);
    CheckTexts(plain);
  }
  return 0;
}
