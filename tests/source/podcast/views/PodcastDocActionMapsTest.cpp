/*
 * Checks which actions a podcast document ties to its signals in an action registry: it registers
 * the maps, compares the action names listed for three signals, then unregisters and expects those
 * lists to be empty.
 */
#include "platform/ambrel/TActionRegistry.h"
#include "source/podcast/TPodcastDoc.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);
} // namespace

TEST(PodcastDocActionMapsTest, SelectionChangeSavesAndChangedStatusReevaluateTheirActions)
{
  QWidget window;
  TActionRegistry registry(&window);
  TPodcastDoc podcast;
  podcast.RegisterActionMaps(registry);
  // The leading 2 is what Qt's SIGNAL macro puts before a signature, so the key has to include it.
  EXPECT_EQ(registry.GetActionMap(&podcast, "2SignalSelectionChange()"),
            (QByteArrayList{"ActCutPodcast", "ActCopyPodcast", "ActPastePodcast", "ActDuplicateEpisode",
                            "ActMoveEpisodeUp", "ActMoveEpisodeDown", "ActDeleteEpisode"}));
  EXPECT_EQ(registry.GetActionMap(&podcast, "2SignalUpdatedChangeStatus()"),
            QByteArrayList{"ActRevertToSavedDoc"});
  EXPECT_EQ(registry.GetActionMap(&podcast, "2SignalSaved()"),
            (QByteArrayList{"ActSave", "ActRevertToSavedDoc"}));
  podcast.UnregisterActionMaps(registry);
  for (char const* signal : {"2SignalSelectionChange()", "2SignalUpdatedChangeStatus()", "2SignalSaved()"})
    EXPECT_TRUE(registry.GetActionMap(&podcast, signal).isEmpty()) << signal;
}
