#include "source/podcast/PodcastSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/podcast/PodcastGuid.h"

#include <QDateTime>

namespace
{
TAutoSetting s_podcastDocSetting("PodcastDoc", &ReadPodcastDocSettings, &WritePodcastDocSettings);
} // namespace

TPodcastDocSettings& PodcastDocSettings()
{
  static TPodcastDocSettings settings;
  return settings;
}

int LocalGmtOffsetHours()
{
  return QDateTime::currentDateTime().offsetFromUtc() / 3600;
}

void ReadPodcastDocSettings(TTaggedInputStream& stream)
{
  TPodcastDocSettings& settings = PodcastDocSettings();
  settings.resizing = stream.GetValue(0, "resizing");
  settings.gmt = stream.GetValue(LocalGmtOffsetHours(), "gmt");
  settings.customGmt = stream.GetValue(false, "customGmt");
  settings.htmlEditor.RestoreState(stream, 0, "htmlEditor", 0);
  CreatePodcastGuidGenerator();
}

void WritePodcastDocSettings(TTaggedOutputStream& stream)
{
  TPodcastDocSettings const& settings = PodcastDocSettings();
  stream.SetValue(settings.resizing, "resizing");
  stream.SetValue(settings.gmt, "gmt");
  stream.SetValue(settings.customGmt, "customGmt");
  settings.htmlEditor.WriteState(stream, 0, "htmlEditor", 0);
  FreePodcastGuidGenerator();
}
