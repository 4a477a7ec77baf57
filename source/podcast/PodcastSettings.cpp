/*
 * Registers a reader and a writer for the settings group and keeps its values in one shared object
 * and two globals of the dates unit, so a value added here must be handled in both functions under
 * the same key.
 */
#include "source/podcast/PodcastSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastGuid.h"

namespace
{
TAutoSetting s_podcastDocSetting("PodcastDoc", &ReadPodcastDocSettings, &WritePodcastDocSettings);
} // namespace

TPodcastDocSettings& PodcastDocSettings()
{
  // Built on the first call, so it exists even when another file's static initialization asks for
  // it.
  static TPodcastDocSettings settings;
  return settings;
}

void ReadPodcastDocSettings(TTaggedInputStream& stream)
{
  TPodcastDocSettings& settings = PodcastDocSettings();
  settings.resizing = stream.GetValue(0, "resizing");
  // Without a stored offset the local one is taken.
  g_podcastGmt = stream.GetValue(GetLocalPodcastGmt(), "gmt");
  g_podcastCustomGmt = stream.GetValue(false, "customGmt");
  settings.htmlEditor.RestoreState(stream, 0, "htmlEditor", 0);
  CreatePodcastGuidGenerator();
}

void WritePodcastDocSettings(TTaggedOutputStream& stream)
{
  TPodcastDocSettings const& settings = PodcastDocSettings();
  stream.SetValue(settings.resizing, "resizing");
  stream.SetValue(g_podcastGmt, "gmt");
  stream.SetValue(g_podcastCustomGmt, "customGmt");
  settings.htmlEditor.WriteState(stream, 0, "htmlEditor", 0);
  FreePodcastGuidGenerator();
}
