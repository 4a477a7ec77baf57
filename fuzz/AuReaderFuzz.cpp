// Feeds outside bytes to the AU header reader from memory. A refusal must be one of the reader's
// texts; what is accepted describes 1 to 64 channels of a known coding at a rate the program takes,
// whose samples lie inside the file.
#include "core/runtime/TException.h"
#include "source/audiofile/AuFile.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/SampleRateMenu.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TMemoryWaveSource source(data, int64_t(size));
  TAuReadInfo info;
  QString const name = QStringLiteral("fuzz.au");
  try
  {
    ParseAuHeader(source, info, name);
  }
  catch (TException const& e)
  {
    QString const text = QString::fromUtf16(e.GetMessage());
    if (text != DamagedDataText() && text != UnrecognizedFormatText(name))
      std::abort();
    return 0;
  }
  TSamplePattern const& pattern = info.pattern;
  if (pattern.m_channelCount < 1 || pattern.m_channelCount > 64 || pattern.m_sampleRate < 1 ||
      pattern.m_sampleRate > kLargestSampleRate || AuFormatFlagsOf(info.encoding) != pattern.m_formatFlags)
    std::abort();
  if (info.dataOffset < 24 || info.frames < 0 ||
      info.dataOffset + info.frames * pattern.GetBytesPerFrame() > int64_t(size))
    std::abort();
  return 0;
}
