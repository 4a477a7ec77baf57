// Feeds outside bytes to a slot preset's "opc" block and applies what it holds to a parameter block
// with data parameters (one reporting an item size of 0), and to the preset object as a preset
// file's stream and as the raw bytes of a VST3 preset. Nothing may crash, divide by zero or write
// past a parameter's data.
// CI budget: 6000 runs
#include "core/files/TConfig.h"
#include "core/files/TTaggedInputStream.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TPluginPreset.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
class TFuzzOpcodes : public TOpcodes
{
public:
  TFuzzOpcodes() : TOpcodes(6) {}
  void Release() override { delete this; }
  TRefOpcodes* Clone() override { return (new TFuzzOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index >= 0 && index < 6; }
  QString GetParameterName(int) override { return QString(); }
  char const* GetParameterKey(int index) override
  {
    static char const* const keys[] = {"i", "f", "d", "t", "b", "z"};
    return IsValidIndex(index) ? keys[index] : nullptr;
  }
  void GetParameterRange(int index, TParameterRange* range) override
  {
    static int const kinds[] = {1, 2, 6, 3, 4, 4};
    if (IsValidIndex(index))
      range->kind = kinds[index];
  }
  void SetParameterData(int index, void const* data, int count) override
  {
    // The item size reported for "b" is 4; for "z" a preset must never get here.
    if (index == 5 || count < 0)
      __builtin_trap();
    if (index == 4)
      binary = QByteArray(static_cast<char const*>(data), count * 4);
  }
  int GetParameterDataSize(int index, int* count, int* entrySize) override
  {
    if (index < 4)
      return 0;
    *count = 4;
    *entrySize = index == 4 ? 4 : 0;
    return 1;
  }
  QByteArray binary;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TConfig* config = nullptr;
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ReadOpcodesBlock(in, config);
  }
  catch (...)
  {
  }
  MasterSection::TPluginPreset preset(QStringLiteral("Fuzz"), QString(), true);
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    preset.RestoreState(in, 0, "pre", 0);
  }
  catch (...)
  {
  }
  preset.SetRawContent(bytes);
  // The same bytes as the config text itself.
  TConfig direct("Opcodes");
  direct.BuildFromTextBlock(bytes.constData(), bytes.size());
  for (TConfig* c : {config, &direct})
  {
    TFuzzOpcodes block;
    ApplyParameters(c, &block);
  }
  delete config;
  return 0;
}
