/*
 * Captures the view state of an audio editor pane (cursor, selection, visible range, channels,
 * vertical zoom), keeps it as a value that can be copied, compared and stored in a tagged stream,
 * and hands it back to a pane. Capture and reapplication both go through the document's first
 * editor pane, so they depend on a view being there. Each constructed snapshot draws its own id,
 * which stays outside comparison and storage: equality means equal content, not the same object.
 */
#include "source/documents/TWaveControlSnapshot.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/AudioEditorPane.h"
#include "source/documents/TWave.h"
#include "source/documents/base/SampleRangeStreams.h"

#include <atomic>
#include <cmath>

namespace
{
// The counter is atomic, so constructions on different threads still draw different ids; the first
// one given out is 1.
int32_t NextSnapshotId()
{
  static std::atomic<int32_t> counter{0};
  return ++counter;
}
} // namespace

TWaveControlSnapshot::TWaveControlSnapshot() : m_uniqueId(NextSnapshotId()) {}

// The copy counts as a new snapshot: with 8 ids drawn so far, copying snapshot 5 gives the same
// content under id 9.
TWaveControlSnapshot::TWaveControlSnapshot(TWaveControlSnapshot const& o)
    : m_cursor(o.m_cursor), m_selection{o.m_selection[0], o.m_selection[1]},
      m_visibleRange{o.m_visibleRange[0], o.m_visibleRange[1]}, m_uniqueId(NextSnapshotId()),
      m_channels(o.m_channels), m_name(o.m_name), m_verticalZoom(o.m_verticalZoom),
      m_restoreVisibleRange(o.m_restoreVisibleRange), m_restoreCursor(o.m_restoreCursor),
      m_restoreSelection(o.m_restoreSelection), m_kind(o.m_kind)
{
}

// Takes the content but keeps the target's id: after assigning snapshot 7 to snapshot 3, the
// target is still 3 and compares equal to 7.
TWaveControlSnapshot& TWaveControlSnapshot::operator=(TWaveControlSnapshot const& o)
{
  if (this == &o)
    return *this;
  int32_t const id = m_uniqueId;
  m_cursor = o.m_cursor;
  m_selection[0] = o.m_selection[0];
  m_selection[1] = o.m_selection[1];
  m_visibleRange[0] = o.m_visibleRange[0];
  m_visibleRange[1] = o.m_visibleRange[1];
  m_channels = o.m_channels;
  m_name = o.m_name;
  m_verticalZoom = o.m_verticalZoom;
  m_restoreVisibleRange = o.m_restoreVisibleRange;
  m_restoreCursor = o.m_restoreCursor;
  m_restoreSelection = o.m_restoreSelection;
  m_kind = o.m_kind;
  m_uniqueId = id;
  return *this;
}

bool TWaveControlSnapshot::operator==(TWaveControlSnapshot const& o) const
{
  return m_cursor == o.m_cursor && m_selection[0] == o.m_selection[0] && m_selection[1] == o.m_selection[1] &&
         m_visibleRange[0] == o.m_visibleRange[0] && m_visibleRange[1] == o.m_visibleRange[1] &&
         m_channels == o.m_channels && m_name == o.m_name && m_verticalZoom == o.m_verticalZoom &&
         m_restoreVisibleRange == o.m_restoreVisibleRange && m_restoreCursor == o.m_restoreCursor &&
         m_restoreSelection == o.m_restoreSelection && m_kind == o.m_kind;
}

// The tags must stay the same as those in RestoreState, and a new field needs a line in both. The
// id is not written.
void TWaveControlSnapshot::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(static_cast<long long>(m_cursor), "car");
  stream.SetValue(static_cast<long long>(m_channels), "cac");
  stream.SetValue(m_verticalZoom, "yzo");
  WriteSampleRange(stream, {m_selection[0], m_selection[1]}, "sel");
  WriteSampleRange(stream, {m_visibleRange[0], m_visibleRange[1]}, "vfr");
  stream.SetValue(m_name, "nam");
  stream.SetValue(m_restoreVisibleRange, "rvi");
  stream.SetValue(m_restoreCursor, "rca");
  stream.SetValue(m_restoreSelection, "rse");
  stream.SetValue(int(m_kind), "con");
}

// False when the group is absent, with the snapshot left as it was. The current values serve as
// fallbacks for the reads, except for the kind.
bool TWaveControlSnapshot::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_cursor = stream.GetValue(static_cast<long long>(m_cursor), "car");
  m_channels = stream.GetValue(static_cast<long long>(m_channels), "cac");
  // Stored bytes may say "nan": no zoom, and it would never compare equal to itself.
  if (double const zoom = stream.GetValue(m_verticalZoom, "yzo"); std::isfinite(zoom))
    m_verticalZoom = zoom;
  TSampleRange const selection = ReadSampleRange(stream, {m_selection[0], m_selection[1]}, "sel");
  m_selection[0] = selection.first;
  m_selection[1] = selection.second;
  TSampleRange const visible = ReadSampleRange(stream, {m_visibleRange[0], m_visibleRange[1]}, "vfr");
  m_visibleRange[0] = visible.first;
  m_visibleRange[1] = visible.second;
  m_name = stream.GetValue(m_name, "nam");
  m_restoreVisibleRange = stream.GetValue(m_restoreVisibleRange, "rvi");
  m_restoreCursor = stream.GetValue(m_restoreCursor, "rca");
  m_restoreSelection = stream.GetValue(m_restoreSelection, "rse");
  // The fallback is 1 rather than the current kind: a snapshot of kind 2 restored from a group
  // without "con" becomes 1.
  m_kind = stream.GetValue(1, "con");
  return true;
}

// Null without an editor pane or when the pane declines to fill the snapshot, so callers must test
// the result.
std::unique_ptr<TWaveControlSnapshot> CreateWaveGuiSnapshot(TWave const& document)
{
  IAudioEditorPane const* pane = GetFirstEditorPane(&document);
  if (!pane)
    return nullptr;
  auto snapshot = std::make_unique<TWaveControlSnapshot>();
  if (!pane->GetControlSnapshot(*snapshot))
    return nullptr;
  // Set after the pane has filled the snapshot, so these values win over whatever it put there.
  snapshot->m_kind = 2;
  snapshot->m_restoreVisibleRange = true;
  snapshot->m_restoreCursor = true;
  snapshot->m_restoreSelection = true;
  return snapshot;
}

// Does nothing when the document has no editor pane; the restore flags are passed on to the pane
// without being checked here.
void ApplyWaveGuiSnapshot(TWave& document, TWaveControlSnapshot const& snapshot)
{
  if (IAudioEditorPane* pane = GetFirstEditorPane(&document))
    pane->ApplyControlSnapshot(snapshot);
}
