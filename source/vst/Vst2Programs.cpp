/*
 * Moves programs and banks between files and an open VST2 plug-in, and keeps the program names
 * shown per plug-in instance. Reading goes in two steps: a bounded reader parses the record into
 * plain structs, then these are sent to the plug-in through its dispatcher and setParameter.
 * Writing builds the same layout in a byte array, switching through the programs when a bank holds
 * them singly and then going back to the program that was current. Name lists sit in one
 * collection under their own lock, as a template per module plus an entry per effect copied from
 * it.
 */
#include "source/vst/Vst2Programs.h"

#include "core/files/TFile.h"
#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/TPlugInDLL.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVstInstance.h"

#include <QCoreApplication>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

using namespace Tolvarine::Vst2;

namespace
{
constexpr int kNameBytes = 28;
constexpr int kBankReservedBytes = 128;

// Packs four characters with the first in the highest byte, so a tag written big-endian appears in
// the file in reading order: "CcnK" becomes 0x43636E4B. The reference to an array of five makes a
// literal of another length fail to compile.
constexpr uint32_t Tag(char const (&text)[5])
{
  return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 |
         uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}
constexpr uint32_t kChunkMagic = Tag("CcnK");
constexpr uint32_t kProgramValues = Tag("FxCk");
constexpr uint32_t kProgramChunk = Tag("FPCh");
constexpr uint32_t kBankPrograms = Tag("FxBk");
constexpr uint32_t kBankChunk = Tag("FBCh");

bool UsesChunks(AEffect const* effect)
{
  return (effect->flags & kFlagsProgramChunks) != 0;
}

// The lock of the effect mutex, or nothing without one.
class TEffectLock
{
public:
  explicit TEffectLock(QMutex* mutex) : m_mutex(mutex)
  {
    if (m_mutex)
      m_mutex->lock();
  }
  ~TEffectLock()
  {
    if (m_mutex)
      m_mutex->unlock();
  }
  TEffectLock(TEffectLock const&) = delete;
  TEffectLock& operator=(TEffectLock const&) = delete;

private:
  QMutex* m_mutex;
};

intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr)
{
  return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
}

// Callers trace before the dispatcher call, so size and checksum are logged even when the plug-in
// does not return from it.
void TraceSetChunk(QByteArray const& chunk)
{
  if (g_diagVst)
    Trace(EMsgInfo, "will call plugin effSetChunk with size: %d (checksum: %08X)", int(chunk.size()),
          unsigned(ComputeCrc32(chunk.constData(), unsigned(chunk.size()))));
}

void PostInvalidFile()
{
  GetPluginFramework().PostWarning(
      QCoreApplication::translate("QFile", "Invalid file! It is of the wrong type or it is damaged."));
}

// --- Reading: everything is taken from the file and checked before the plug-in sees any of it ------

// Reads from the file's position; never asks for more than the file still holds.
class TRecordReader
{
public:
  explicit TRecordReader(TFile& file) : m_file(file)
  {
    long long const size = file.GetSize();
    // The limit is taken once, from the position at construction, so the file has to be read
    // through this object alone while a record is parsed. A position at or past the end leaves 0
    // bytes.
    m_left = size > file.GetPosition() ? size - file.GetPosition() : 0;
  }

  long long Left() const { return m_left; }
  bool Read(void* into, long long n)
  {
    if (n < 0 || n > m_left)
      return false;
    if (n == 0)
      return true;
    if (!m_file.ReadSecure(into, int(n), ENoException))
      return false;
    m_left -= n;
    return true;
  }
  bool ReadInt(int32_t* value)
  {
    uchar bytes[4];
    if (!Read(bytes, 4))
      return false;
    *value = qFromBigEndian<qint32>(bytes);
    return true;
  }
  bool ReadTag(uint32_t* tag)
  {
    int32_t value = 0;
    if (!ReadInt(&value))
      return false;
    *tag = uint32_t(value);
    return true;
  }
  bool Skip(int n)
  {
    char buffer[kBankReservedBytes];
    while (n > 0)
    {
      int const part = std::min(n, int(sizeof(buffer)));
      if (!Read(buffer, part))
        return false;
      n -= part;
    }
    return true;
  }

private:
  TFile& m_file;
  long long m_left = 0;
};

struct TProgramRecord
{
  bool chunked = false;
  QString name;
  std::vector<float> values;
  // Empty: no chunk to hand over (a size of 0 or less).
  QByteArray chunk;
};

struct TBankRecord
{
  bool chunked = false;
  int programCount = 0;
  std::vector<TProgramRecord> programs;
  QByteArray chunk;
};

// A chunk of the given size, refused when the file does not hold that many bytes.
bool ReadChunk(TRecordReader& in, QByteArray* chunk)
{
  int32_t size = 0;
  if (!in.ReadInt(&size))
    return false;
  if (size <= 0)
    return true;
  // Compared before the resize, so a false size cannot make it allocate more than the file's rest.
  if (size > in.Left())
    return false;
  chunk->resize(size);
  return in.Read(chunk->data(), size);
}

// Reads seven 4-byte fields, the 28-byte name and then a chunk or the values; three values make 28
// + 28 + 12 = 68 bytes. byteSize, format and version are read to move past them and not compared.
// On false the record may be partly filled, so callers drop it.
bool ParseProgram(TRecordReader& in, AEffect const* effect, TProgramRecord* record)
{
  uint32_t magic = 0, kind = 0;
  int32_t byteSize = 0, format = 0, id = 0, version = 0, count = 0;
  if (!in.ReadTag(&magic) || !in.ReadInt(&byteSize) || !in.ReadTag(&kind) || !in.ReadInt(&format) ||
      !in.ReadInt(&id) || !in.ReadInt(&version) || !in.ReadInt(&count))
    return false;
  if (magic != kChunkMagic || (kind != kProgramValues && kind != kProgramChunk) || id != effect->uniqueID)
    return false;
  // One byte more than is read keeps the text terminated when the name fills its 28 bytes.
  char name[kNameBytes + 1] = {};
  if (!in.Read(name, kNameBytes))
    return false;
  record->name = QString::fromLocal8Bit(name, int(strnlen(name, kNameBytes)));
  record->chunked = kind == kProgramChunk;
  if (record->chunked)
    return ReadChunk(in, &record->chunk);
  // setParameter gets only indexes the plug-in has.
  if (count < 0 || count > effect->numParams || 4LL * count > in.Left())
    return false;
  std::vector<uchar> bytes(size_t(count) * 4);
  if (!in.Read(bytes.data(), 4LL * count))
    return false;
  record->values.resize(size_t(count));
  for (int32_t i = 0; i < count; ++i)
  {
    // The bits are turned to the machine's order as an integer and copied into the float, without
    // a numeric conversion: the bytes 3F 80 00 00 become 1.0.
    quint32 const bits = qFromBigEndian<quint32>(bytes.data() + 4 * i);
    std::memcpy(&record->values[size_t(i)], &bits, 4);
  }
  return true;
}

bool ParseBank(TRecordReader& in, AEffect const* effect, TBankRecord* bank)
{
  uint32_t magic = 0, kind = 0;
  int32_t byteSize = 0, format = 0, id = 0, version = 0, count = 0;
  if (!in.ReadTag(&magic) || !in.ReadInt(&byteSize) || !in.ReadTag(&kind) || !in.ReadInt(&format) ||
      !in.ReadInt(&id) || !in.ReadInt(&version) || !in.ReadInt(&count) || !in.Skip(kBankReservedBytes))
    return false;
  // Unlike a single program, a bank must also carry the plug-in's own version.
  if (magic != kChunkMagic || (kind != kBankPrograms && kind != kBankChunk) || id != effect->uniqueID ||
      version != effect->version || count < 0)
    return false;
  bank->chunked = kind == kBankChunk;
  bank->programCount = count;
  // A chunk bank's count is not held against numPrograms here; ReadVstBank limits it when it
  // fetches the names.
  if (bank->chunked)
    return ReadChunk(in, &bank->chunk);
  // effSetProgram gets only programs the plug-in has.
  if (count > effect->numPrograms)
    return false;
  // Not reserved ahead: the records that are really there bound the memory.
  for (int32_t i = 0; i < count; ++i)
  {
    TProgramRecord record;
    // Each program in the bank is a full record with its own tags and id, and may be of either
    // kind. One refused program refuses the bank.
    if (!ParseProgram(in, effect, &record))
      return false;
    bank->programs.push_back(std::move(record));
  }
  return true;
}

// A null list or an index outside it is ignored, so callers can pass a program number the plug-in
// reported, even -1.
void StoreName(TVstProgramNameList* names, int program, QString const& name)
{
  if (names && program >= 0 && program < names->names.size())
    names->names[program] = name;
}

// Works on the plug-in's current program, so a caller applying a bank has to select the program
// first; the number in program only chooses where the name is stored. It locks the mutex itself,
// so callers let go of it before.
void ApplyProgram(AEffect* effect, TProgramRecord& record, TVstProgramNameList* names, int program,
                  QMutex* mutex)
{
  SetVst2ProgramName(effect, record.name);
  StoreName(names, program, record.name);
  if (!record.chunked)
  {
    TEffectLock const lock(mutex);
    for (size_t i = 0; i < record.values.size(); ++i)
      effect->setParameter(effect, int32_t(i), record.values[i]);
    return;
  }
  if (record.chunk.isEmpty())
    return;
  TEffectLock const lock(mutex);
  TraceSetChunk(record.chunk);
  // Index 1 marks the chunk as one program's, index 0 as the whole bank's; the value is its length
  // in bytes.
  Dispatch(effect, effSetChunk, 1, intptr_t(record.chunk.size()), record.chunk.data());
}

// --- Writing -------------------------------------------------------------------------------------

void PutInt(QByteArray& out, int32_t value)
{
  uchar bytes[4];
  qToBigEndian<qint32>(value, bytes);
  out.append(reinterpret_cast<char const*>(bytes), 4);
}

// Writes the seven fields, 28 bytes, that ParseProgram and ParseBank read back. The byte size is
// written as 0 and the format as 1; both parsers read past these two.
void PutHeader(QByteArray& out, uint32_t kind, AEffect const* effect, int32_t count)
{
  PutInt(out, int32_t(kChunkMagic));
  PutInt(out, 0);
  PutInt(out, int32_t(kind));
  PutInt(out, 1);
  PutInt(out, effect->uniqueID);
  PutInt(out, effect->version);
  PutInt(out, count);
}

// effGetChunk's size and bytes (traced), or a size of 0 when it gave none.
void PutChunk(QByteArray& out, AEffect* effect, int index, QMutex* mutex)
{
  // Held until the bytes are copied: data points into memory of the plug-in, which another call
  // could change.
  TEffectLock const lock(mutex);
  void* data = nullptr;
  intptr_t const size = Dispatch(effect, effGetChunk, index, 0, &data);
  // The last test keeps the finished array within int range, counting what out already holds.
  if (size <= 0 || !data || size > std::numeric_limits<int32_t>::max() - out.size())
  {
    PutInt(out, 0);
    return;
  }
  if (g_diagVst)
    Trace(EMsgInfo, "plugin effGetChunk -> %d bytes received (checksum: %08X)", int(size),
          unsigned(ComputeCrc32(data, unsigned(size))));
  PutInt(out, int32_t(size));
  out.append(static_cast<char const*>(data), int(size));
}

void PutProgram(QByteArray& out, AEffect* effect, QMutex* mutex)
{
  bool const chunked = UsesChunks(effect);
  int32_t const count = std::max<int32_t>(0, effect->numParams);
  PutHeader(out, chunked ? kProgramChunk : kProgramValues, effect, count);
  // Zero padded to 28 bytes; a longer name is cut and then has no terminator, which ParseProgram
  // allows for.
  char name[kNameBytes] = {};
  QByteArray const text = GetVst2ProgramName(effect, -1).toLocal8Bit();
  std::memcpy(name, text.constData(), size_t(std::min(int(text.size()), kNameBytes)));
  out.append(name, kNameBytes);
  if (chunked)
  {
    PutChunk(out, effect, 1, mutex);
    return;
  }
  TEffectLock const lock(mutex);
  for (int32_t i = 0; i < count; ++i)
  {
    float const value = effect->getParameter(effect, i);
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    PutInt(out, int32_t(bits));
  }
}

// --- Program name lists ----------------------------------------------------------------------------

// The collection is read on the main thread and shrunk by whoever closes an instance.
std::recursive_mutex& NameListsMutex()
{
  static std::recursive_mutex mutex;
  return mutex;
}

TFlexList<TVstProgramNameList>& NameLists()
{
  static TFlexList<TVstProgramNameList> lists(EAutoDeleteItems);
  return lists;
}

bool SamePath(TFileName const& a, TFileName const& b)
{
  return a.IsEqual(b, 1);
}

TVstProgramNameList* Find(TFileName const& modulePath, AEffect const* effect)
{
  for (TVstProgramNameList* e = NameLists().GetHead(); e; e = TFlexList<TVstProgramNameList>::GetNext(e))
    if (e->effect == effect && SamePath(e->modulePath, modulePath))
      return e;
  return nullptr;
}

// The names of a second instance of the module; false when it cannot be opened.
bool NamesOfSecondInstance(TPlugInDLL const& module, AEffect* effect, QStringList* names)
{
  // Walks as many programs as the second instance has, asking the open effect for names by index
  // first. If that fails, the second instance is switched through its programs, so the one in use
  // keeps its current program. An exception can leave names partly filled; the caller clears it.
  try
  {
    TVstShell shell;
    shell.InitVstPlugin(TPluginRef::Create(module.name, 7, module.id), module.file.qString(), 2048, 0);
    AEffect* const second = shell.GetEffect();
    if (!second)
      return false;
    for (int i = 0; i < second->numPrograms; ++i)
    {
      QString name;
      if (!GetVst2ProgramNameIndexed(effect, i, &name))
      {
        QMutexLocker const lock(&shell.instance->mutex);
        Dispatch(second, effSetProgram, 0, i);
        name = GetVst2ProgramName(second, -1);
      }
      names->append(name);
    }
    return true;
  }
  catch (std::exception const&)
  {
    return false;
  }
}
} // namespace

TVstProgramNameList::TVstProgramNameList(TFileName const& path, AEffect* owner)
    : modulePath(path), effect(owner)
{
}

// The base starts afresh instead of being copied, so the copy does not take over the other entry's
// place in the list.
TVstProgramNameList::TVstProgramNameList(TVstProgramNameList const& other)
    : TListElement(), names(other.names), modulePath(other.modulePath), effect(other.effect)
{
}

bool ReadVstProgram(TFile& file, AEffect* effect, TVstProgramNameList* names, int program, bool skip,
                    QMutex* mutex)
{
  if (!effect)
    return false;
  TRecordReader in(file);
  TProgramRecord record;
  if (!ParseProgram(in, effect, &record))
  {
    PostInvalidFile();
    return false;
  }
  if (!skip)
    ApplyProgram(effect, record, names, program, mutex);
  return true;
}

bool ReadVstBank(TFile& file, AEffect* effect, TVstProgramNameList* names, QMutex* mutex)
{
  if (!effect)
    return false;
  TRecordReader in(file);
  TBankRecord bank;
  if (!ParseBank(in, effect, &bank))
  {
    PostInvalidFile();
    return false;
  }
  // Asked for before anything is applied, since both ways below can change the current program.
  int current = 0;
  {
    TEffectLock const lock(mutex);
    current = int(Dispatch(effect, effGetProgram));
  }
  if (!bank.chunked)
  {
    for (size_t i = 0; i < bank.programs.size(); ++i)
    {
      {
        // The lock ends with this block because ApplyProgram takes the mutex itself.
        TEffectLock const lock(mutex);
        Dispatch(effect, effSetProgram, 0, intptr_t(i));
      }
      ApplyProgram(effect, bank.programs[i], names, int(i), mutex);
    }
  }
  else
  {
    if (!bank.chunk.isEmpty())
    {
      TEffectLock const lock(mutex);
      TraceSetChunk(bank.chunk);
      Dispatch(effect, effSetChunk, 0, intptr_t(bank.chunk.size()), bank.chunk.data());
    }
    // Names of programs the plug-in has only.
    int const count = std::min(bank.programCount, std::max(0, int(effect->numPrograms)));
    for (int i = 0; i < count; ++i)
    {
      QString name;
      if (!GetVst2ProgramNameIndexed(effect, i, &name))
      {
        TEffectLock const lock(mutex);
        Dispatch(effect, effSetProgram, 0, i);
        name = GetVst2ProgramName(effect, -1);
      }
      StoreName(names, i, name);
    }
  }
  TEffectLock const lock(mutex);
  Dispatch(effect, effSetProgram, 0, current);
  return true;
}

QByteArray MakeVstProgramRecord(AEffect* effect, QMutex* mutex)
{
  QByteArray out;
  if (effect)
    PutProgram(out, effect, mutex);
  return out;
}

QByteArray MakeVstBankRecord(AEffect* effect, QMutex* mutex)
{
  QByteArray out;
  if (!effect)
    return out;
  int32_t const count = std::max<int32_t>(0, effect->numPrograms);
  bool const chunked = UsesChunks(effect);
  PutHeader(out, chunked ? kBankChunk : kBankPrograms, effect, count);
  out.append(QByteArray(kBankReservedBytes, '\0'));
  // A chunk holds the whole bank, so no program is selected and nothing has to be restored.
  if (chunked)
  {
    PutChunk(out, effect, 0, mutex);
    return out;
  }
  int current = 0;
  {
    TEffectLock const lock(mutex);
    current = int(Dispatch(effect, effGetProgram));
  }
  // Each program is selected and written as a full record: two programs of three values give 28 +
  // 128 + 2 * 68 = 292 bytes.
  for (int32_t i = 0; i < count; ++i)
  {
    {
      TEffectLock const lock(mutex);
      Dispatch(effect, effSetProgram, 0, i);
    }
    PutProgram(out, effect, mutex);
  }
  TEffectLock const lock(mutex);
  Dispatch(effect, effSetProgram, 0, current);
  return out;
}

TFileName GetDefaultVstBankPath(TFileName const& modulePath)
{
  QString const root = GetPluginFramework().GetSettingPath(IPluginFramework::kUserScope).qString();
  QString const title = modulePath.GetTitleQ(BWithoutExtension);
  // A module titled Synth gives a file named Synth_def.fxb; the slash is added only when the root
  // lacks one.
  return TFileName(root + (root.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                   QStringLiteral("Presets/Plugins/Default VST Banks/") + title + QStringLiteral("_def.fxb"));
}

bool GetVst2ProgramNameIndexed(AEffect* effect, int index, QString* name)
{
  if (!effect || !effect->dispatcher)
    return false;
  // Plug-ins write past the published 24 bytes: the buffer leaves them room and is cut at its end.
  char text[256] = {};
  bool const answered = Dispatch(effect, effGetProgramNameIndexed, index, 0, text) != 0;
  text[sizeof(text) - 1] = 0;
  *name = QString::fromLocal8Bit(text);
  return answered;
}

// Looks for the effect's own entry, then copies the module's template, and only without one builds
// the template's names. The entry stays owned by the collection, so the pointer is good until
// ForgetVstProgramNameList deletes it.
TVstProgramNameList* GetVstProgramNameList(TFileName const& modulePath, AEffect* effect, bool create)
{
  {
    std::lock_guard<std::recursive_mutex> const lock(NameListsMutex());
    if (TVstProgramNameList* const entry = Find(modulePath, effect))
      return entry;
    if (!create)
      return nullptr;
    if (TVstProgramNameList* const model = Find(modulePath, nullptr))
    {
      auto* const entry = new TVstProgramNameList(*model);
      entry->effect = effect;
      return NameLists().Append(entry);
    }
    // An empty template stays when the module is unknown: later menus show no program names.
    NameLists().Append(new TVstProgramNameList(modulePath, nullptr));
  }
  TPlugInDLL const* const module = FindPluginDll(modulePath);
  if (!module)
    return nullptr;
  // The second instance opens outside the lock: closing an instance takes it under the module's lock.
  QStringList names;
  // A failed second instance may have left some names, so the list is cleared and refilled: an
  // effect with 3 programs gets Program 1 to Program 3.
  if (!effect || !NamesOfSecondInstance(*module, effect, &names))
  {
    names.clear();
    int const count = effect ? std::max(0, int(effect->numPrograms)) : 0;
    for (int i = 1; i <= count; ++i)
      names.append(QCoreApplication::translate("Audio", "Program %1", "VST preset").arg(i));
  }
  std::lock_guard<std::recursive_mutex> const lock(NameListsMutex());
  // Looked up again: the lock was released meanwhile, and the template may be gone.
  TVstProgramNameList* const model = Find(modulePath, nullptr);
  if (!model)
    return nullptr;
  model->names = names;
  auto* const entry = new TVstProgramNameList(*model);
  entry->effect = effect;
  return NameLists().Append(entry);
}

void ForgetVstProgramNameList(TFileName const& modulePath, AEffect* effect)
{
  std::lock_guard<std::recursive_mutex> const lock(NameListsMutex());
  if (TVstProgramNameList* const entry = Find(modulePath, effect))
    NameLists().Delete(entry);
}

void UpdateCurrentProgramName(TFileName const& modulePath, AEffect* effect, QMutex* mutex)
{
  std::lock_guard<std::recursive_mutex> const lock(NameListsMutex());
  TVstProgramNameList* const entry = effect ? Find(modulePath, effect) : nullptr;
  if (!entry)
    return;
  QString const name = GetVst2ProgramName(effect, -1);
  // Taken while the list lock is held. Code that holds the effect mutex must not wait for the list
  // lock, or the two threads could block each other.
  TEffectLock const effectLock(mutex);
  StoreName(entry, int(Dispatch(effect, effGetProgram)), name);
}
