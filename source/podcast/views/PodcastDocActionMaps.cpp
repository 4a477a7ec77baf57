// The podcast document's action maps live with the views: the registry is the main window's.
#include "platform/ambrel/TActionRegistry.h"
#include "source/podcast/TPodcastDoc.h"

namespace
{
// The list is built at the first call and lives until the program ends, so the returned reference
// stays valid.
QByteArrayList const& ChangeStatusActions()
{
  static QByteArrayList const actions = {"ActRevertToSavedDoc"};
  return actions;
}

QByteArrayList const& SavedActions()
{
  static QByteArrayList const actions = {"ActSave", "ActRevertToSavedDoc"};
  return actions;
}
} // namespace

void TPodcastDoc::RegisterActionMaps(TActionRegistry& registry)
{
  // The leading 2 in the signal names is the code that Qt's SIGNAL macro puts before a signature;
  // the strings must match the signals' signatures exactly.
  registry.AddToActionMaps7(this, "2SignalSelectionChange()", "ActCutPodcast", "ActCopyPodcast",
                            "ActPastePodcast", "ActDuplicateEpisode", "ActMoveEpisodeUp",
                            "ActMoveEpisodeDown", "ActDeleteEpisode", false);
  registry.AddActionsToActionMap(this, "2SignalUpdatedChangeStatus()", ChangeStatusActions(), false);
  registry.AddActionsToActionMap(this, "2SignalSaved()", SavedActions(), false);
}

void TPodcastDoc::UnregisterActionMaps(TActionRegistry& registry)
{
  // A single call, with null for the signal name, stands against the three registrations above.
  registry.RemoveActionMap(this, nullptr, false);
}
