// Feeds outside bytes as a VST2 program (".fxp") or bank (".fxb") file to the readers, against a
// scripted effect of this file (10 parameters, 4 programs). The first byte picks the reader (bit 0:
// bank) and the effect's form (bit 1: chunks). Nothing may crash or allocate past the file; a
// refused file is warned about once and reaches the effect with no call at all; an accepted one
// sets only parameters and programs the effect has.
// CI budget: 5000 runs
#include "core/files/TFile.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/vst/Vst2Programs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unistd.h>

using namespace Tolvarine::Vst2;

namespace
{
constexpr int kParameters = 10;
constexpr int kPrograms = 4;
int g_calls = 0;
int g_program = 0;
char g_chunk[16] = "scripted";

intptr_t Dispatch(AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr, float)
{
  ++g_calls;
  switch (opcode)
  {
  case effSetProgram:
    if (value < 0 || value >= kPrograms)
      __builtin_trap();
    g_program = int(value);
    return 0;
  case effGetProgram:
    return g_program;
  case effGetProgramNameIndexed:
    if (index < 0 || index >= kPrograms)
      return 0;
    std::strcpy(static_cast<char*>(ptr), "Indexed");
    return 1;
  case effGetProgramName:
    std::strcpy(static_cast<char*>(ptr), "Name");
    return 0;
  case effGetChunk:
    *static_cast<void**>(ptr) = g_chunk;
    return sizeof(g_chunk);
  default:
    return 0;
  }
}

void SetParameter(AEffect*, int32_t index, float)
{
  ++g_calls;
  if (index < 0 || index >= kParameters)
    __builtin_trap();
}

float GetParameter(AEffect*, int32_t)
{
  return 0.5f;
}

class TCountingFramework : public THeadlessPluginFramework
{
public:
  void PostWarning(QString const&) override { ++warnings; }
  int warnings = 0;
};

QString const& InputPath()
{
  static QString const path =
      QDir::tempPath() + QStringLiteral("/VstProgramBankFuzz-%1.bin").arg(qint64(getpid()));
  return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size == 0)
    return 0;
  bool const bank = data[0] & 1;
  AEffect effect;
  std::memset(&effect, 0, sizeof(effect));
  effect.magic = kEffectMagic;
  effect.dispatcher = &Dispatch;
  effect.setParameter = &SetParameter;
  effect.getParameter = &GetParameter;
  effect.numParams = kParameters;
  effect.numPrograms = kPrograms;
  effect.uniqueID = 0x54657374; // "Test"
  effect.version = 1;
  if (data[0] & 2)
    effect.flags = kFlagsProgramChunks;
  {
    QFile file(InputPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<char const*>(data) + 1, qint64(size - 1));
  }
  TCountingFramework framework;
  TScopedPluginFramework const scoped(&framework);
  TVstProgramNameList names(TFileName(QStringLiteral("/fuzz/Fuzz.so")), &effect);
  names.names = QStringList{"a", "b"};
  g_calls = 0;
  g_program = 0;
  bool accepted = false;
  {
    TFile file(TFileName(InputPath()), TFile::kReadOnly);
    accepted = bank ? ReadVstBank(file, &effect, &names, nullptr)
                    : ReadVstProgram(file, &effect, &names, 1, false, nullptr);
  }
  QFile::remove(InputPath());
  if (!accepted && (g_calls != 0 || framework.warnings != 1))
    __builtin_trap();
  if (accepted && framework.warnings != 0)
    __builtin_trap();
  if (names.names.size() != 2)
    __builtin_trap();
  return 0;
}
