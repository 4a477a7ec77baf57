// Feeds outside bytes to a VST parameter block as a stored slot gives them: through the slot's "opc"
// reader and the config text into ApplyParameters, and as raw data of each data parameter. The
// first byte picks the plug-in's form (bit 0: state chunks). The block stands on an effect of this
// file, so no module is loaded. Nothing may crash, write past a parameter's data or keep values past
// the plug-in's parameter count or a name past 24 bytes.
// CI budget: 6000 runs
#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/vst/TVstOpcodes.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

using namespace Tolvarine::Vst2;

namespace
{
constexpr int kParameters = 6;
char g_chunk[32] = "fuzz chunk";
float g_values[kParameters] = {};

intptr_t Dispatch(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
  switch (opcode)
  {
  case effGetChunk:
    *static_cast<void**>(ptr) = g_chunk;
    return sizeof(g_chunk);
  case effGetProgramName:
    std::strcpy(static_cast<char*>(ptr), "Fuzz");
    return 0;
  default:
    return 0;
  }
}

float GetParameter(AEffect*, int32_t index)
{
  return index >= 0 && index < kParameters ? g_values[index] : 0.0f;
}

void Check(TVstOpcodes& block)
{
  if (!block.UsesStateChunks() && block.values.size() > kParameters)
    __builtin_trap();
  // Each stored byte gives at most one character (an invalid one its replacement character).
  if (block.programName.size() > TVstOpcodes::kProgramNameBytes - 1)
    __builtin_trap();
  // The name parameter's data fits its 25 bytes exactly.
  auto name = std::make_unique<char[]>(TVstOpcodes::kProgramNameBytes);
  block.GetParameterData(3, name.get(), TVstOpcodes::kProgramNameBytes);
  for (int i = 0; i < kParameters; ++i)
    static_cast<void>(block.GetParameterBytes(i));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size == 0)
    return 0;
  AEffect effect;
  std::memset(&effect, 0, sizeof(effect));
  effect.magic = kEffectMagic;
  effect.dispatcher = &Dispatch;
  effect.getParameter = &GetParameter;
  effect.numParams = kParameters;
  if (data[0] & 1)
    effect.flags = kFlagsHasEditor | kFlagsProgramChunks;
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("Fuzz"), 7, "1");
  TVstShell shell;
  shell.instance = new TVstInstance(QStringLiteral("fuzz.so"), ref, &effect);
  shell.instance->useCount = 1;
  TVstOpcodes block(ref, QString(), &shell, 1, 0);

  QByteArray const bytes(reinterpret_cast<char const*>(data) + 1, int(size - 1));
  TConfig* config = nullptr;
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ReadOpcodesBlock(in, config);
  }
  catch (...)
  {
  }
  TConfig direct("Opcodes");
  direct.BuildFromTextBlock(bytes.constData(), bytes.size());
  for (TConfig* c : {config, &direct})
  {
    ApplyParameters(c, &block);
    Check(block);
  }
  delete config;

  // The raw bytes as each data parameter's data, counted in its entries.
  for (int index : {0, 3, 4})
  {
    int count = 0;
    int entry = 1;
    block.GetParameterDataSize(index, &count, &entry);
    block.SetParameterData(index, bytes.constData(), bytes.size() / (entry > 0 ? entry : 1));
    Check(block);
  }
  block.SetParameterData(3, bytes.constData(), -1);
  Check(block);
  TConfig written("Opcodes");
  CaptureParameters(&block, &written);
  return 0;
}
