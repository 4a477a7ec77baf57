#include "source/audiofile/TAudioFileFormatConfig.h"

TSamplePattern TAudioFileFormatConfig::GetSamplePattern(int) const
{
  return m_samplePattern;
}
