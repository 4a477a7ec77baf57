#include "source/podcast/PodcastFromFile.h"

#include "core/files/TFileName.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"

TPodcastDoc* CreatePodcastFromAudioFile(TFileName const& fileName)
{
  TPodcastDoc* const podcast = TPodcastFactory::ChooseTemplate(nullptr, nullptr, true, false, false, 0);
  if (!podcast)
    return nullptr;
  // A template without episodes gets one, so that the file has an entry to go to.
  if (podcast->GetItemCount() == 0)
    podcast->AddItem(-1);
  if (podcast->GetItemCount() < 2)
    podcast->AddItem(0);
  QByteArray const title = fileName.GetTitleQ(BWithoutExtension).toUtf8();
  QByteArray const full = fileName.qString().toUtf8();
  podcast->GetItem(0)->m_title = TString<char>(title);
  podcast->GetItem(1)->m_title = TString<char>(title);
  podcast->GetItem(1)->m_media = TString<char>(full);
  while (podcast->GetItemCount() > 2)
    podcast->DeleteItem(2);
  if (g_podcastFactory)
    g_podcastFactory->OpenView(nullptr, *podcast);
  // Nothing of this podcast is on disk yet: an empty snapshot makes the first comparison mark it
  // changed.
  if (TPodcast* const snapshot = podcast->GetSnapshot())
    snapshot->DeleteAllItems();
  return podcast;
}
