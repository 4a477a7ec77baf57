// The 16-character guids of podcast entries (upper-case letters and digits), drawn from two
// Park-Miller generators used in turn. The generator state lives from the reading of the "PodcastDoc"
// settings to their writing; a draw before that creates it. Main thread only.
#pragma once

#include "core/text/TString.h"

#include <cstdint>

TString<char> MakePodcastGuid();

// Creates the generator state with seeds from the time and the process (replacing any state).
void CreatePodcastGuidGenerator();
// Creates it with these seeds and a draw counter of 0; for reproducible guids.
void CreatePodcastGuidGenerator(uint32_t firstSeed, uint32_t secondSeed);
void FreePodcastGuidGenerator();
