// The process-wide podcast settings of the group "PodcastDoc": the feed picture's resizing, the zone
// offset written into feed dates when "customGmt" is on, and the external HTML editor. Read at start,
// written at quit; the guid generator lives as long as the group. Main thread only.
#pragma once

#include "core/files/TFileName.h"

class TTaggedInputStream;
class TTaggedOutputStream;

struct TPodcastDocSettings
{
  int resizing = 0;
  // "gmt" and "customGmt" live in the dates unit (g_podcastGmt, g_podcastCustomGmt).
  TFileName htmlEditor;
};

TPodcastDocSettings& PodcastDocSettings();

// The group's reader and writer (registered as "PodcastDoc"); the reader creates the guid generator,
// the writer frees it.
void ReadPodcastDocSettings(TTaggedInputStream& stream);
void WritePodcastDocSettings(TTaggedOutputStream& stream);
