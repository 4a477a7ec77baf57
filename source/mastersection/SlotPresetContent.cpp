/*
 * Moves plug-in parameters between a TOpcodes block and either a TConfig or the bytes of a VST3
 * preset, and carries that TConfig through a tagged stream. CaptureParameters and ApplyParameters
 * mirror each other: both let ValueType choose the accessor and both let "__Chunk__" stand in for
 * the named values, so a change to one needs the same change in the other. WriteOpcodesBlock and
 * ReadOpcodesBlock are the pair for the stream. The VST3 pair goes around TConfig and uses the
 * block's chunk and editor state directly.
 */
#include "source/mastersection/SlotPresetContent.h"

#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/NumericUtilities.h"
#include "core/runtime/Trace.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/Vst3PresetFile.h"

#include <cstdlib>
#include <limits>

namespace
{
// Larger data than this is no parameter's: a reported size beyond it is not believed.
constexpr int64_t kMaxParameterBytes = 64 * 1024 * 1024;

// The numbers are the ones GetParameterRange leaves in the range's kind. A kind outside this list
// ends in the default branch of both switches and is neither stored nor restored.
enum EValueType
{
  EInt = 1,
  EFloat = 2,
  EText = 3,
  EBinary = 4,
  EFloatWithText = 5,
  EDouble = 6,
  EChoice = 7
};

int ValueType(TOpcodes* block, int index)
{
  TParameterRange range;
  // Preset, so that a block which leaves the range untouched is handled as a float.
  range.kind = EFloat;
  block->GetParameterRange(index, &range);
  return range.kind;
}

// The parameter's data size in bytes, with its item count and size; -1 when it reports none or a
// size no parameter has.
int64_t DataBytes(TOpcodes* block, int index, int* count, int* itemSize)
{
  *count = 0;
  *itemSize = 0;
  if (block->GetParameterDataSize(index, count, itemSize) < 0 || *count < 0 || *itemSize < 0)
    return -1;
  // Multiplied in 64 bits: 65536 items of 65536 bytes make 4294967296, which 32 bits would wrap to
  // 0. Here it exceeds the limit of 67108864 and gives -1.
  int64_t const bytes = static_cast<int64_t>(*count) * *itemSize;
  return bytes <= kMaxParameterBytes ? bytes : -1;
}

QByteArray Bytes(TConfig const& config, char const* name)
{
  int const size = config.GetBinarySize(name);
  QByteArray bytes;
  if (size <= 0)
    return bytes;
  bytes.resize(size);
  config.GetBinary(bytes.data(), nullptr, size, name);
  return bytes;
}
} // namespace

void WriteOpcodesBlock(TTaggedOutputStream& stream, TConfig* config)
{
  if (!config)
    return;
  int length = 0;
  char* block = config->GetAsBlock(&length);
  if (block)
    stream.SetBinary(block, length, "opc");
  // The block belongs to this function and came from the C allocator, hence free and not delete;
  // null is allowed.
  std::free(block);
}

void ReadOpcodesBlock(TTaggedInputStream& stream, TConfig*& config)
{
  // The old config goes first, so each early return below leaves the caller with null and not with
  // a dangling pointer.
  delete config;
  config = nullptr;
  int const size = stream.GetBinarySize("opc");
  if (size <= 0)
    return;
  QByteArray const text = stream.GetBinary(QByteArray(), "opc");
  if (text.isEmpty())
    return;
  auto* read = new TConfig("Opcodes", TConfig::EModeDefault);
  if (!read->BuildFromTextBlock(text.constData(), static_cast<int>(text.size())))
  {
    delete read;
    return;
  }
  config = read;
}

void CaptureParameters(TOpcodes* block, TConfig* config)
{
  if (!block || !config)
    return;
  if (block->chunkMode)
  {
    bool const hasChunk = !block->chunk.isEmpty();
    if (hasChunk)
    {
      config->SetBinary(block->chunk.constData(), static_cast<int>(block->chunk.size()), "__Chunk__");
      config->SetValue(static_cast<int>(block->bankCode), "BankCode");
    }
    // Editor state is stored even when the chunk is empty; the named values then follow it.
    if (!block->editorState.isEmpty())
      config->SetBinary(block->editorState.constData(), static_cast<int>(block->editorState.size()),
                        "__Gui__");
    // With a chunk the named values are left out, because ApplyParameters stops at the chunk and
    // would not read them.
    if (hasChunk)
      return;
  }
  for (int i = 0; i < block->parameterCount; ++i)
  {
    char const* key = block->IsValidIndex(i) ? block->GetParameterKey(i) : nullptr;
    if (!key)
      continue;
    int const type = ValueType(block, i);
    switch (type)
    {
    case EInt:
      config->SetValue(TruncateToInt(block->GetParameter(i)), key);
      break;
    case EFloat:
    case EFloatWithText:
    case EChoice:
      config->SetValue(static_cast<float>(block->GetParameter(i)), key);
      break;
    case EDouble:
      config->SetValue(block->GetParameter(i), key);
      break;
    case EText:
    case EBinary:
    {
      int count = 0;
      int itemSize = 0;
      int64_t const bytes = DataBytes(block, i, &count, &itemSize);
      // An empty text is stored as such, but an empty binary leaves its key absent, and
      // ApplyParameters then leaves that parameter alone.
      if (bytes < 0 || (type == EBinary && bytes == 0))
        break;
      // The extra zero byte ends a text the block delivers without a terminator. DataBytes caps
      // the size at 64 MiB, so the cast and the + 1 fit an int.
      QByteArray data(static_cast<int>(bytes) + 1, '\0');
      if (bytes > 0)
        block->GetParameterData(i, data.data(), count);
      if (type == EText)
        config->SetValue(data.constData(), key);
      else
        config->SetBinary(data.constData(), static_cast<int>(bytes), key);
      break;
    }
    default:
      break;
    }
  }
}

void ApplyParameters(TConfig* config, TOpcodes* block)
{
  if (!config || !block)
    return;
  if (config->ExistValue("__Gui__"))
    block->editorState = Bytes(*config, "__Gui__");
  if (config->ExistValue("__Chunk__"))
  {
    block->chunk = Bytes(*config, "__Chunk__");
    block->bankCode = config->GetValue(0, "BankCode");
    return;
  }
  for (int i = 0; i < block->parameterCount; ++i)
  {
    char const* key = block->IsValidIndex(i) ? block->GetParameterKey(i) : nullptr;
    if (!key)
      continue;
    switch (ValueType(block, i))
    {
    case EInt:
      block->SetParameter(i, config->GetValue(0, key));
      break;
    case EFloat:
    case EFloatWithText:
    case EChoice:
      block->SetParameter(i, static_cast<double>(config->GetValue(0.0f, key)));
      break;
    case EDouble:
      block->SetParameter(i, config->GetValue(0.0, key));
      break;
    case EText:
    {
      TString<char> const text = config->GetValue("", key);
      // The count includes the terminating zero: "abc" is passed as 4.
      block->SetParameterData(i, text.c_str(), static_cast<int>(text.GetLength()) + 1);
      break;
    }
    case EBinary:
    {
      if (!config->ExistValue(key))
        break;
      QByteArray const data = Bytes(*config, key);
      int count = 0;
      int itemSize = 0;
      // A preset's size is only believed in whole items of the size the parameter reports.
      if (DataBytes(block, i, &count, &itemSize) < 0 || itemSize <= 0 || data.isEmpty() ||
          data.size() % itemSize != 0)
        break;
      // SetParameterData takes items, not bytes: 12 bytes with an item size of 4 are passed as 3.
      block->SetParameterData(i, data.constData(), static_cast<int>(data.size() / itemSize));
      break;
    }
    default:
      break;
    }
  }
}

void CaptureVst3Preset(TOpcodes* block, QByteArray& bytes)
{
  if (!block)
    return;
  bytes = BuildVst3PresetBytes(Vst3ClassIdFromText(block->GetPluginRef().GetId()), block->chunk,
                               block->editorState);
}

bool ApplyVst3Preset(QByteArray const& bytes, TOpcodes* block)
{
  if (g_diagVst)
    Trace(EMsgInfo, "PluginPresetMenu...");
  if (!block)
    return false;
  QByteArray component;
  QByteArray controller;
  if (!ParseVst3Preset(Vst3ClassIdFromText(block->GetPluginRef().GetId()), bytes, &component, &controller))
    return false;
  // Both parts were parsed into locals, so the block changes only once the whole preset has been
  // accepted.
  block->chunk = component;
  block->editorState = controller;
  return true;
}

QString PluginDisplayName(QString const& name, bool vst3)
{
  if (!vst3)
    return name;
  // Only the first separator splits the name: "A: B: C" gives "B: C".
  int const at = name.indexOf(QLatin1String(": "));
  return at < 0 ? name : name.mid(at + 2);
}
