// The playback queue the Master Section tests run on: the test reader, the reader's and the
// playback's own elements, and the test output (both test elements of the given kind).
#pragma once

#include "source/AudioEngine/TAudioEngine.h"
#include "source/mastersection/TMasterSection.h"

#include <vector>

inline bool InitTestMasterSection(TMasterSection& section, int testKind)
{
  std::vector<TQueueEntry> const entries = {{TPluginRef("File Real-time Reader", testKind), 0},
                                            {TPluginRef("PostReaderPlugin", 64), 0},
                                            {TPluginRef("PrePlaybackPlugin", 64), 6},
                                            {TPluginRef("Playback Output", testKind), 6}};
  return g_audioEngine->InitMasterSection(nullptr, &section, entries, TMasterSection::kBlockSize, 0, 0) != 0;
}
