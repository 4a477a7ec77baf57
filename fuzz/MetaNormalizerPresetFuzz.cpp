// Feeds outside bytes to the meta-normalizer preset reader, in the tagged and the XML form. Nothing
// may crash, and every stage read must be one the stages can run: a known mode, peak option and
// loudness figure, a finite positive target and a maximum peak within the dialog's -24 .. 0 dB.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/renderjobs/MetaNormalizer.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void CheckStage(TMetaNormalizerStage const& stage)
{
  Check(stage.Mode == 0 || stage.Mode == 1 || stage.Mode == 2 || stage.Mode == 3 || stage.Mode == 5);
  Check(stage.Pk >= -1 && stage.Pk <= 1);
  Check(stage.Ref >= 0 && stage.Ref <= 2);
  Check(std::isfinite(stage.LdRef) && stage.LdRef > 0.0f);
  Check(std::isfinite(stage.MaxPeak) && stage.MaxPeak > 0.06f && stage.MaxPeak <= 1.0001f);
}

void ReadAll(TTaggedInputStream& stream)
{
  for (char const* tag : {"MonMetaNormalizer", "pre"})
  {
    TMontageMetaNormalizerConfig config;
    if (!config.RestoreState(stream, 0, tag, 0))
      continue;
    for (TMetaNormalizerStage const* stage :
         {&config.m_clipStage, &config.m_montageStage, &config.m_masterStage})
      CheckStage(*stage);
    TMontageMetaNormalizerConfig copy(config);
    Check(copy.Compare(config) == 0);
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  {
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
  }
  {
    TTaggedInputStream stream(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    ReadAll(stream);
  }
  return 0;
}
