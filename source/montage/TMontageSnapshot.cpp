/*
 * Captures a montage's view, stores it, compares it and puts it back. The constructor reads the
 * montage and, if there is one, its window; WriteState and RestoreState carry the same members
 * through tagged streams under the same tags. Difference returns the bits that Apply takes, so a
 * caller can put back just the parts that changed. Serials come from one process-wide counter and
 * serve ordering, not equality of views.
 */
#include "source/montage/TMontageSnapshot.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/SampleRangeStreams.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <atomic>

namespace
{
int32_t NextSerial()
{
  // The increment comes before the return, so the first serial is 1. The counter is atomic, so two
  // threads would not draw the same number.
  static std::atomic<int32_t> counter{0};
  return ++counter;
}

// The standard Qt data stream form of a list of 32-bit integers: the count, then the values.
QByteArray EncodeIdList(std::vector<int32_t> const& ids)
{
  // Two ids make 12 bytes: 4 for the count and 4 for each id. DecodeIdList relies on this layout.
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << qint32(ids.size());
  for (int32_t const id : ids)
    out << qint32(id);
  return bytes;
}

// At most the stored count, and no more than the bytes hold.
std::vector<int32_t> DecodeIdList(QByteArray const& bytes)
{
  std::vector<int32_t> ids;
  QDataStream in(bytes);
  qint32 count = 0;
  in >> count;
  // The stored count is only an upper limit and no memory is reserved from it. A negative count
  // gives an empty list, and a count of 5 followed by two whole values gives those two.
  while (in.status() == QDataStream::Ok && int64_t(ids.size()) < count && !in.atEnd())
  {
    qint32 id = 0;
    in >> id;
    if (in.status() != QDataStream::Ok)
      break;
    ids.push_back(id);
  }
  return ids;
}
} // namespace

TMontageSnapshot::TMontageSnapshot() : m_serial(NextSerial()) {}

TMontageSnapshot::TMontageSnapshot(TMontage const& montage, bool alwaysWithSelection, int content)
    : m_serial(NextSerial())
{
  m_cursor = montage.GetCursorPosition();
  m_zoom = montage.GetOptions().m_verticalZoom;
  m_selection = montage.GetSelection();
  if (IMontageWindow const* window = montage.GetWindow())
  {
    // Without a window both pairs keep their defaults, 0 to 100 and 0, 1.
    window->GetVisibleRange(m_visibleRange.first, m_visibleRange.second);
    window->GetScrollState(m_trackScroll.first, m_trackScroll.second);
  }
  m_content = content;
  m_focusedClip = 0;
  if (content != 0)
  {
    m_selectedClips = montage.GetSelectedClipIds(nullptr);
    if (TClip const* focused = montage.GetFocusedClip(false))
      m_focusedClip = focused->m_uid;
  }
  m_restoreView = true;
  m_restoreClipSelection = false;
  m_restoreCursor = true;
  if (content == 1 || alwaysWithSelection)
    m_restoreSelection = true;
  else
  {
    // A selection includes its last frame, so first equal to last still selects one frame; only
    // first greater than last means none.
    m_restoreSelection = m_selection.first <= m_selection.second;
    if (!m_restoreSelection)
    {
      // With a length of 1000 this gives 0 to 999. The return skips the track search, so the mask
      // stays 0.
      m_selection = {0, montage.GetLengthWithMargin() - 1};
      m_trackMask = 0;
      return;
    }
  }
  // One track only: the first that holds the selection.
  m_trackMask = 0;
  // The mask has 64 bits, so tracks from index 64 on are not looked at. A selection on track 2
  // gives mask 4.
  int const tracks = std::min(montage.GetTrackCount(), 64);
  for (int i = 0; i < tracks; ++i)
    if (montage.GetTrack(i)->m_timeSelectionChannels != 0)
    {
      m_trackMask = int64_t(1) << i;
      break;
    }
}

TMontageSnapshot::TMontageSnapshot(TMontageSnapshot const& other) : TObject(other)
{
  *this = other;
  // The assignment has already drawn a serial, so a copy uses two numbers; the order still rises.
  m_serial = NextSerial();
}

TMontageSnapshot& TMontageSnapshot::operator=(TMontageSnapshot const& o)
{
  // Assigning an object to itself keeps its serial; any other assignment draws a new one.
  if (this == &o)
    return *this;
  m_cursor = o.m_cursor;
  m_selection = o.m_selection;
  m_trackMask = o.m_trackMask;
  m_visibleRange = o.m_visibleRange;
  m_trackScroll = o.m_trackScroll;
  m_name = o.m_name;
  m_selectedClips = o.m_selectedClips;
  m_focusedClip = o.m_focusedClip;
  m_zoom = o.m_zoom;
  m_restoreView = o.m_restoreView;
  m_restoreClipSelection = o.m_restoreClipSelection;
  m_restoreCursor = o.m_restoreCursor;
  m_restoreSelection = o.m_restoreSelection;
  m_content = o.m_content;
  m_serial = NextSerial();
  return *this;
}

TMontageSnapshot::~TMontageSnapshot() = default;

int TMontageSnapshot::Compare(TObject const& other, long) const
{
  // The other object must be a TMontageSnapshot, since the cast is not checked. A fresh copy
  // compares greater than its source, not equal; IsSame compares the views.
  int32_t const theirs = static_cast<TMontageSnapshot const&>(other).m_serial;
  return m_serial < theirs ? -1 : m_serial > theirs ? 1 : 0;
}

TObject* TMontageSnapshot::CreateClone(void*) const
{
  return new TMontageSnapshot(*this);
}

void TMontageSnapshot::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  stream.SetValue(static_cast<long long>(m_cursor), "car");
  stream.SetValue(m_zoom, "yzo");
  WriteSampleRange(stream, m_selection, "sel");
  stream.SetValue(static_cast<long long>(m_trackMask), "str");
  WriteSampleRange(stream, m_visibleRange, "vfr");
  WriteInt32Pair(stream, m_trackScroll, "trs");
  stream.SetValue(m_name, "na8");
  stream.SetValue(m_restoreView, "rvi");
  stream.SetValue(m_restoreClipSelection, "rsc");
  stream.SetValue(m_restoreCursor, "rca");
  stream.SetValue(m_restoreSelection, "rse");
  stream.SetValue(int(m_content), "con");
  QByteArray const ids = EncodeIdList(m_selectedClips);
  stream.SetBinary(ids.constData(), ids.size(), "scl");
  stream.SetValue(int(m_focusedClip), "fcl");
}

bool TMontageSnapshot::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  // The present value is passed as the fallback here and for most tags below, while the name falls
  // back to empty and the focused clip to 0. The serial is not stored, so the object keeps its
  // own.
  m_cursor = stream.GetValue(static_cast<long long>(m_cursor), "car");
  m_zoom = stream.GetValue(m_zoom, "yzo");
  m_selection = ReadSampleRange(stream, m_selection, "sel");
  m_trackMask = stream.GetValue(static_cast<long long>(m_trackMask), "str");
  m_visibleRange = ReadSampleRange(stream, m_visibleRange, "vfr");
  m_trackScroll = ReadInt32Pair(stream, m_trackScroll, "trs");
  bool usedOld = false;
  m_name = stream.GetStringCompat(QString(), "na8", "nam", 0, &usedOld);
  m_restoreView = stream.GetValue(m_restoreView, "rvi");
  m_restoreClipSelection = stream.GetValue(m_restoreClipSelection, "rsc");
  m_restoreCursor = stream.GetValue(m_restoreCursor, "rca");
  m_restoreSelection = stream.GetValue(m_restoreSelection, "rse");
  // Stored snapshots of older files are recalled by their flags.
  m_content = stream.GetValue(1, "con");
  // Cleared first, so that restoring over a filled snapshot without "scl" leaves no old ids
  // behind.
  m_selectedClips.clear();
  if (stream.GetBinarySize("scl") > 0)
    m_selectedClips = DecodeIdList(stream.GetBinary(QByteArray(), "scl"));
  m_focusedClip = stream.GetValue(0, "fcl");
  return true;
}

int TMontageSnapshot::Difference(TMontageSnapshot const& o) const
{
  // A changed cursor and a changed zoom give 0x04 | 0x10 = 0x14; 0 means that no compared part
  // differs.
  int bits = 0;
  if (m_cursor != o.m_cursor)
    bits |= kCursor;
  if (m_selection != o.m_selection)
    bits |= kSelection;
  if (m_visibleRange != o.m_visibleRange)
    bits |= kVisibleRange;
  if (m_zoom != o.m_zoom)
    bits |= kZoom;
  if (m_trackScroll != o.m_trackScroll)
    bits |= kTrackScroll;
  if (m_focusedClip != o.m_focusedClip || m_selectedClips != o.m_selectedClips)
    bits |= kClips;
  return bits;
}

bool TMontageSnapshot::IsSame(TMontageSnapshot const& o) const
{
  // Stricter than Difference, as the track mask and the content value count too. Name, restore
  // flags and serial are left out, so two differently named snapshots can be the same.
  return m_cursor == o.m_cursor && m_zoom == o.m_zoom && m_selection == o.m_selection &&
         m_trackMask == o.m_trackMask && m_visibleRange == o.m_visibleRange &&
         m_trackScroll == o.m_trackScroll && m_content == o.m_content &&
         m_selectedClips == o.m_selectedClips && m_focusedClip == o.m_focusedClip;
}

void TMontageSnapshot::Apply(TMontage& montage, int flags) const
{
  TMontage::TScopedSnapshotApply const applying(montage);
  IMontageWindow* const window = montage.GetWindow();
  // The selection also goes back without its flag when the snapshot has content and asks for its
  // selection: a call with kCursor alone then restores both.
  if ((flags & kSelection) || (m_content != 0 && m_restoreSelection))
  {
    montage.SetSnapshotSelection(m_selection.first, m_selection.second, m_trackMask);
    if (window)
      window->Redraw(false);
  }
  if ((flags & kTrackScroll) && window)
  {
    window->SetScrollState(m_trackScroll.first, m_trackScroll.second);
    window->Redraw(false);
  }
  if ((flags & kVisibleRange) && window)
    window->SetVisibleRange(m_visibleRange.first, m_visibleRange.second, 0, false);
  if (flags & kClips)
  {
    // The focus comes after the selection. When no clip has the stored id, for instance because it
    // was removed, no focus is set here.
    montage.SelectClipsById(m_selectedClips);
    if (TClip* const focused = montage.FindClipById(m_focusedClip))
      montage.SetFocusedClip(focused);
  }
  // An unchanged zoom is skipped, so the window is not marked for a redraw without need.
  if ((flags & kZoom) && m_zoom != montage.GetOptions().m_verticalZoom)
  {
    montage.GetOptions().m_verticalZoom = m_zoom;
    if (window)
      window->SetDirty(true);
  }
  if (flags & kCursor)
    montage.SetCursorPosition(m_cursor, false, BProgramAction);
}
