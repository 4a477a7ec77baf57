/*
 * Stores the panel state as keyed values and reads it back through the same two key tables, so a
 * changed key takes effect in both directions at once. Reading fills a fresh state and falls back
 * to an untouched default object for a single missing key as well as for a failed group.
 */
#include "source/mastersection/MasterSectionPanelState.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <algorithm>
#include <iterator>

namespace MasterSection
{
namespace
{
// In the stored order: the six fold states, then the five visible flags.
char const* const kFoldKeys[EPaneCount] = {"cep", "Cmp", "crp", "cdp", "cpp", "csp"};
// Names the pane beside its key because the visible keys skip EPaneMaster, so a position in the
// table is not a pane number.
struct TVisibleKey
{
  EPane pane;
  char const* key;
};
TVisibleKey const kVisibleKeys[] = {{EPaneEffects, "Vep"},
                                    {EPaneResampling, "Vrp"},
                                    {EPaneFinalProcessing, "Vdp"},
                                    {EPanePlaybackProcessing, "Vpp"},
                                    {EPaneSpeaker, "Vsp"}};
} // namespace

bool TPanelState::operator==(TPanelState const& other) const
{
  return std::equal(std::begin(unfolded), std::end(unfolded), std::begin(other.unfolded)) &&
         std::equal(std::begin(visible), std::end(visible), std::begin(other.visible)) && off == other.off;
}

void WritePanelState(TTaggedOutputStream& stream, TPanelState const& state)
{
  for (int pane = 0; pane < EPaneCount; ++pane)
    stream.SetValue(state.unfolded[pane], kFoldKeys[pane]);
  for (TVisibleKey const& entry : kVisibleKeys)
    stream.SetValue(state.visible[entry.pane], entry.key);
  stream.SetValue(state.off, "off");
}

TPanelState ReadPanelState(TTaggedInputStream& stream)
{
  TPanelState const defaults;
  // Kept apart from the defaults because a throw may leave it half filled, for example with the
  // fold flags read and the visible flags not.
  TPanelState state;
  try
  {
    for (int pane = 0; pane < EPaneCount; ++pane)
      state.unfolded[pane] = stream.GetValue(defaults.unfolded[pane], kFoldKeys[pane]);
    for (TVisibleKey const& entry : kVisibleKeys)
      state.visible[entry.pane] = stream.GetValue(defaults.visible[entry.pane], entry.key);
    state.off = stream.GetValue(defaults.off, "off");
  }
  catch (...)
  {
    // A damaged group tells nothing reliable: none of it is taken.
    return defaults;
  }
  return state;
}
} // namespace MasterSection
