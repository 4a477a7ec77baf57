/*
 * A preset file or the installed asker only supplies a pattern; both ways end in
 * NewWaveFromPattern, which checks it, builds the document and offers it to the installed
 * inserter. The two callbacks are function-local statics, built on first use, so installing one
 * does not depend on the order of static initialisation.
 */
#include "source/documents/NewAudioFiles.h"

#include "source/documents/TSamplePatternConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"

#include <algorithm>

namespace
{
TNewFilePropertiesAsker& Asker()
{
  static TNewFilePropertiesAsker asker;
  return asker;
}

TNewDocumentInserter& Inserter()
{
  static TNewDocumentInserter inserter;
  return inserter;
}
} // namespace

int ClampPropertiesRate(int rate)
{
  return std::clamp(rate, kMinPropertiesRate, kMaxPropertiesRate);
}

bool FitNewFileProperties(TSamplePattern& pattern)
{
  // The clamped rate stays in the caller's pattern even when the result is false: 192000 becomes
  // 96000 and is not a reason to refuse.
  pattern.m_sampleRate = ClampPropertiesRate(pattern.m_sampleRate);
  if (pattern.m_channelCount < 1 || pattern.m_channelCount > 2)
    return false;
  int const bits = pattern.GetSignedBitCount();
  return bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == -32;
}

TWave* NewWaveFromPattern(TSamplePattern const& pattern)
{
  TSamplePattern checked = pattern;
  if (!FitNewFileProperties(checked))
    return nullptr;
  TWave* document = NewWave(checked, QString());
  // A missing inserter counts as a refusal. The document still belongs to this function then, so
  // it is deleted here.
  if (!Inserter() || !Inserter()(document))
  {
    delete document;
    return nullptr;
  }
  return document;
}

TWave* NewWaveFromPreset(QString const& presetFile)
{
  TSamplePatternConfig config;
  if (!config.LoadFromRawRelativeFileName(presetFile, 65, true))
    return nullptr;
  return NewWaveFromPattern(config.m_pattern);
}

void InstallNewDocumentInserter(TNewDocumentInserter inserter)
{
  Inserter() = std::move(inserter);
}

void InstallNewFilePropertiesAsker(TNewFilePropertiesAsker asker)
{
  Asker() = std::move(asker);
}

TWave* CreateEmptyWave(QWidget* parent)
{
  if (!Asker())
    return nullptr;
  TSamplePattern pattern = g_defaultPcmPattern;
  if (!Asker()(parent, pattern))
    return nullptr;
  return NewWaveFromPattern(pattern);
}

TWave* TWaveFactory::CreateEmpty(QWidget* parent)
{
  return CreateEmptyWave(parent);
}
