// The process-wide podcast settings of the group "PodcastDoc": the feed picture's resizing, the zone
// offset written into feed dates when "customGmt" is on, and the external HTML editor. Read at start,
// written at quit; the guid generator lives as long as the group. Main thread only.
#pragma once

#include "core/files/TFileName.h"

class TTaggedInputStream;
class TTaggedOutputStream;

// The local offset from GMT in whole hours east, daylight saving included, now.
int LocalGmtOffsetHours();

struct TPodcastDocSettings
{
  int resizing = 0;
  // Hours east of Greenwich.
  int gmt = LocalGmtOffsetHours();
  bool customGmt = false;
  TFileName htmlEditor;
};

TPodcastDocSettings& PodcastDocSettings();

// The group's reader and writer (registered as "PodcastDoc"); the reader creates the guid generator,
// the writer frees it.
void ReadPodcastDocSettings(TTaggedInputStream& stream);
void WritePodcastDocSettings(TTaggedOutputStream& stream);
