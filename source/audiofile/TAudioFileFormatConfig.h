// TAudioFileFormatConfig: the output format of a save or a render (sample format for now), and
// TAudioFileFormatSet: one such format plus the formats rendered at once. Values, any thread.
#pragma once

#include "source/documents/TSamplePattern.h"

#include <QVector>

class TAudioFileFormatConfig
{
public:
  TAudioFileFormatConfig() = default;

  // The sample format of the configured output. The mode selects how unset parts are completed;
  // nothing is completed yet, so every mode gives the stored pattern.
  TSamplePattern GetSamplePattern(int mode) const;
  void SetSamplePattern(TSamplePattern const& pattern) { m_samplePattern = pattern; }

private:
  TSamplePattern m_samplePattern;
};

class TAudioFileFormatSet
{
public:
  TAudioFileFormatConfig m_main;
  QVector<TAudioFileFormatConfig> m_formats;
  bool m_multiFormat = false;
};
