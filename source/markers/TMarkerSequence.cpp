/*
 * Keeps markers as owned heap objects in one array sorted by CompareMarkers and derives the cached
 * regions from it. Most position searches are binary, so code that changes a position or type in
 * place must finish with Sort or Reposition. Edits for a document go through AddMarker, MoveMarker
 * or DeleteWithPartner, which rely on Normalize to repair the marker set and rebuild the regions.
 * Lower-level methods such as Insert, DeleteAt and DeleteRange leave the cached regions as they
 * were until UpdateRegions or Normalize runs. Replaceable function pointers supply what the code
 * needs from documents and clips.
 */
#include "source/markers/TMarkerSequence.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
// NewId adds one to the value it fetches, so ids start at 1. The atomic step keeps two markers
// from getting the same id even when they are built on different threads.
std::atomic<int32_t> s_nextMarkerId{0};

struct TTypeInfo
{
  char const* name;
  // The type at the other end of the region, or -1. The CD track splice has none, because it ends
  // one track and starts the next.
  int partner;
  // Also the index into the open regions of GetRegions, 0 to 5; -1 for a type that bounds no
  // region.
  int regionKind;
  // One bit per type: where GetRangeAt ends a range that begins with this type. 0x18 is bits 3 and
  // 4, so a CD track start runs up to the next track end or splice.
  uint32_t closing;
};

// The row number is the type value, so the rows must stay in the order of the marker type enum.
// Partners must name each other: row 11 holds 12 and row 12 holds 11.
TTypeInfo const kTypes[EMarkerTypeCount] = {
    {QT_TRANSLATE_NOOP("Audio", "Generic"), -1, -1, 0x1},
    {QT_TRANSLATE_NOOP("Audio", "Temporary"), -1, -1, 0x2},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Start"), 3, 2, 0x18},
    {QT_TRANSLATE_NOOP("Audio", "CD Track End"), 2, 2, 0x14},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Splice"), -1, 2, 0x18},
    {QT_TRANSLATE_NOOP("Audio", "CD Track Index"), -1, -1, 0x38},
    {QT_TRANSLATE_NOOP("Audio", "Loop Start"), 7, 1, 0x80},
    {QT_TRANSLATE_NOOP("Audio", "Loop End"), 6, 1, 0x40},
    {QT_TRANSLATE_NOOP("Audio", "Exclusion Start"), 9, 3, 0x200},
    {QT_TRANSLATE_NOOP("Audio", "Exclusion End"), 8, 3, 0x100},
    {QT_TRANSLATE_NOOP("Audio", "Playback Start"), -1, -1, 0x400},
    {QT_TRANSLATE_NOOP("Audio", "Region Start"), 12, 0, 0x1000},
    {QT_TRANSLATE_NOOP("Audio", "Region End"), 11, 0, 0x800},
    {QT_TRANSLATE_NOOP("Audio", "Error Start"), 14, 4, 0x4000},
    {QT_TRANSLATE_NOOP("Audio", "Error End"), 13, 4, 0x2000},
    {QT_TRANSLATE_NOOP("Audio", "Correction Start"), 16, 5, 0x10000},
    {QT_TRANSLATE_NOOP("Audio", "Correction End"), 15, 5, 0x8000},
};

// Guards the table lookups: the getters answer an unknown type with -1, 0 or an empty name instead
// of reading outside the table.
bool ValidType(int type)
{
  return type >= 0 && type < EMarkerTypeCount;
}

// Length of the document, or -1 without one.
frame_t NoDocumentLength(TAudioObject const*)
{
  return -1;
}

// The cached list that a type opens or closes, -1 for none.
int CachedKindOf(int type)
{
  switch (type)
  {
  case EMarkerLoopStart:
  case EMarkerLoopEnd:
    return TMarkerSequence::ELoops;
  case EMarkerExclusionStart:
  case EMarkerExclusionEnd:
    return TMarkerSequence::EExclusions;
  case EMarkerRegionStart:
  case EMarkerRegionEnd:
    return TMarkerSequence::ERegions;
  case EMarkerErrorStart:
  case EMarkerErrorEnd:
    return TMarkerSequence::EErrors;
  case EMarkerCorrectionStart:
  case EMarkerCorrectionEnd:
    return TMarkerSequence::ECorrections;
  default:
    return -1;
  }
}

bool IsStartType(int type)
{
  return (MarkerTypeBit(type) & kStartMarkerTypes) != 0;
}

// Set by IsMarkerNormalizationOn when it first finds its file and not cleared again here, so
// normalization then stays off for the rest of the run.
std::atomic<bool> s_rawMarkersFound{false};

void LogCdTrackMessage(QString const& message)
{
  qInfo().noquote() << message;
}
} // namespace

// This pointer may be null, as CheckCdTrackRange tests it before the call. The four below are
// called without a test and must always point to a function.
void (*g_showCdTrackRangeMessage)(QString const& message) = LogCdTrackMessage;
// The default answer of -1 makes NormalizeForLength take the end from the last marker instead of
// from a document.
frame_t (*g_markerDocumentLength)(TAudioObject const* document) = NoDocumentLength;
bool (*g_markerDocumentCanProcess)(TAudioObject* document) = [](TAudioObject*) { return true; };
TMarkerClipSpan (*g_markerClipSpan)(TClip const* clip) = [](TClip const*) { return TMarkerClipSpan(); };
void (*g_markerTypesEdited)(TAudioObject* document, uint32_t typeMask) = [](TAudioObject*, uint32_t) {};

QString GetMarkerTypeName(int type)
{
  return ValidType(type) ? QCoreApplication::translate("Audio", kTypes[type].name) : QString();
}

int GetPartnerType(int type)
{
  return ValidType(type) ? kTypes[type].partner : -1;
}

int GetRegionKindOfType(int type)
{
  return ValidType(type) ? kTypes[type].regionKind : -1;
}

uint32_t GetClosingTypes(int type)
{
  return ValidType(type) ? kTypes[type].closing : 0;
}

// Refuses two markers of one type, the two ends of one region kind and two CD track types. A loop
// end and a region start may share a position; a region start and a region end may not.
bool CanShareMarkerPosition(int a, int b)
{
  if (b == a || b == GetPartnerType(a))
    return false;
  return !(IsCdTrackType(a) && IsCdTrackType(b));
}

// --- TMarker ---------------------------------------------------------------------------------

int32_t TMarker::NewId()
{
  return s_nextMarkerId.fetch_add(1) + 1;
}

TMarker::TMarker() : m_id(NewId()) {}

TMarker::TMarker(frame_t position, QString const& name, QString const& comment, int type, int flags,
                 int extra)
    : m_position(position), m_name(name), m_comment(comment), m_type(type), m_flags(flags), m_extra(extra),
      m_id(NewId())
{
}

// The end flag is tested first, so both flags must not be set together; SetClipReference clears
// the two before it sets one. With neither flag the marker hangs on the clip's start.
int TMarker::GetClipReferenceKind() const
{
  if (m_flags & EMarkerBindClipEnd)
    return 2;
  if (m_flags & EMarkerBindClipContent)
    return 3;
  return 1;
}

// The clip covers s to e inclusive, so its end point is e + 1. For content the point is where the
// source's frame 0 would lie: with s = 1000 and r = 200 it is 800. Trimming 100 frames off the
// front gives s = 1100 and r = 300, still 800, so a marker bound to the content stays put.
frame_t TMarker::GetClipReferencePoint(int kind, frame_t s, frame_t e, frame_t r)
{
  switch (kind)
  {
  case 2:
    return e + 1;
  case 3:
    return s - r;
  default:
    return s;
  }
}

void TMarker::SetClipReference(TClip* clip, int32_t clipId, int kind, frame_t s, frame_t e, frame_t r,
                               bool computeOffset, frame_t extra)
{
  // Kind 100 chooses by position. For a clip from 1000 to 1999, a marker at 1000 or before is
  // bound to the start, one at 1500 to the content and one at 2000 or later to the end.
  if (kind == 100)
    kind = m_position <= s ? 1 : m_position < e + 1 ? 3 : 2;
  m_flags &= ~(EMarkerBindClipEnd | EMarkerBindClipContent);
  if (kind == 2)
    m_flags |= EMarkerBindClipEnd;
  else if (kind == 3)
    m_flags |= EMarkerBindClipContent;
  m_clip = clip;
  m_clipId = clipId;
  // Must come after the clip and id are stored, because UpdateClipOffset does nothing for a marker
  // that has neither.
  if (computeOffset)
    UpdateClipOffset(s, e, r, extra);
}

// With dropId false the id survives, so that RebindToClipCopies can still find the marker by it.
void TMarker::ClearClipReference(bool dropId)
{
  m_clipOffset = 0;
  m_clip = nullptr;
  m_flags &= ~(EMarkerBindClipEnd | EMarkerBindClipContent);
  if (dropId)
    m_clipId = 0;
}

void TMarker::UpdateClipOffset(frame_t s, frame_t e, frame_t r, frame_t delta)
{
  if (!m_clip && m_clipId == 0)
    return;
  int const kind = GetClipReferenceKind();
  // Measured from the reference point chosen by the kind: a marker at 1300 with the point at 800
  // gets the offset 500. With delta 0, GetBoundPosition turns this back into 1300, or into 2300
  // once the clip has moved 1000 frames later.
  m_clipOffset = m_position + (kind == 3 ? delta : 0) - GetClipReferencePoint(kind, s, e, r);
}

frame_t TMarker::GetBoundPosition(frame_t s, frame_t e, frame_t r, frame_t delta) const
{
  if (!m_clip && m_clipId == 0)
    return m_position;
  int const kind = GetClipReferenceKind();
  // The delta counts only for a marker bound to the content. A clip moved far to the left could
  // push the marker below frame 0, so the result stops there.
  return std::max<frame_t>(GetClipReferencePoint(kind, s, e, r) + m_clipOffset + (kind == 3 ? delta : 0), 0);
}

// Goes by the id and not by the clip pointer, so a marker whose pointer was cleared but whose id
// was kept still shows its binding.
QString TMarker::GetClipReferencePrefix() const
{
  if (m_clipId == 0)
    return QString();
  switch (GetClipReferenceKind())
  {
  case 2:
    return QStringLiteral("]") + QChar(0x2006);
  case 3:
    return QStringLiteral("~");
  default:
    return QStringLiteral("[");
  }
}

// A temporary marker or one flagged as not stored is left out before the option is looked at; the
// option decides only for the error and correction types.
bool TMarker::IsStored() const
{
  if (m_type == EMarkerTemporary || (m_flags & EMarkerNotStored))
    return false;
  if (m_type >= EMarkerErrorStart && m_type <= EMarkerCorrectionEnd)
    return g_waveDocumentOptions.saveErrorMarkers;
  return true;
}

// At one position the higher type number comes first. A region end (12) at 5000 therefore precedes
// a region start (11) at 5000, and walks over the list close the first region before they open the
// next.
int CompareMarkers(TMarker const& a, TMarker const& b)
{
  if (a.GetPosition() < b.GetPosition())
    return -1;
  if (a.GetPosition() > b.GetPosition())
    return 1;
  return b.GetType() - a.GetType();
}

// --- TMarkerRegion ---------------------------------------------------------------------------

TMarkerRegion::TMarkerRegion(QString const& name, TFrameRange range, bool fullRange, int type,
                             int64_t channels)
    : name(name), start(range.first), end(range.last), type(type), channels(channels), fullRange(fullRange)
{
}

// A region owns its attachment, so a copy gets a clone of it instead of sharing the pointer.
TMarkerRegion::TMarkerRegion(TMarkerRegion const& other)
    : name(other.name), start(other.start), end(other.end), type(other.type), channels(other.channels),
      attachment(other.attachment ? other.attachment->Clone() : nullptr), fullRange(other.fullRange)
{
}

TMarkerRegion& TMarkerRegion::operator=(TMarkerRegion const& other)
{
  if (this != &other)
  {
    name = other.name;
    start = other.start;
    end = other.end;
    type = other.type;
    channels = other.channels;
    attachment.reset(other.attachment ? other.attachment->Clone() : nullptr);
    fullRange = other.fullRange;
  }
  return *this;
}

// --- TMarkerSequence: building ----------------------------------------------------------------

TMarkerSequence::TMarkerSequence() : m_markers(20, 20) {}

TMarkerSequence::TMarkerSequence(TMarkerSequence const& other) : m_markers(20, 20)
{
  CopyFrom(other);
  UpdateRegions();
}

// Both bounds are inclusive. With the range 1000 to 2000 and newStart 0, a marker at 1500 lands at
// 500. The same shift applies to every copied marker, so the source's order holds and no sort is
// needed.
TMarkerSequence::TMarkerSequence(TMarkerSequence const& source, TFrameRange range, frame_t newStart)
    : m_markers(20, 20)
{
  for (TMarker const* marker : source)
  {
    frame_t const p = marker->GetPosition();
    if (p < range.first || p > range.last)
      continue;
    auto* copy = new TMarker(*marker);
    copy->SetPosition(p + newStart - range.first);
    m_markers.Append(copy);
  }
  m_visibleTypes = source.m_visibleTypes;
  UpdateRegions();
}

TMarkerSequence& TMarkerSequence::operator=(TMarkerSequence const& other)
{
  if (this == &other)
    return *this;
  // CopyFrom only appends, so the old markers have to go first; their slot memory is kept for the
  // new ones. The regions are rebuilt afterwards because CopyFrom does not copy them.
  DeleteAll(false);
  CopyFrom(other);
  UpdateRegions();
  m_changed = false;
  m_modified = false;
  return *this;
}

TMarkerSequence::~TMarkerSequence()
{
  DeleteAll(true);
}

void TMarkerSequence::CopyFrom(TMarkerSequence const& other)
{
  for (TMarker const* marker : other)
    m_markers.Append(new TMarker(*marker));
  m_visibleTypes = other.m_visibleTypes;
  m_loaded = other.m_loaded;
  m_changedSinceSaved = other.m_changedSinceSaved;
}

// Moves the pointers over without copying the markers, so ownership changes hands. Appending
// everything and sorting once replaces one search per marker; the stable sort puts the taken
// markers after equal ones already here.
void TMarkerSequence::Absorb(TMarkerSequence& other)
{
  if (&other == this)
    return;
  // Only the other list's own slots go: markers this list held before stay with it.
  int const taken = other.m_markers.count;
  for (TMarker* marker : other)
    m_markers.Append(marker);
  other.m_markers.CutSlots(0, taken);
  other.UpdateRegions();
  Sort();
  UpdateRegions();
}

void TMarkerSequence::MergeFrom(TMarkerSequence& other)
{
  if (&other == this)
    return;
  while (!other.IsEmpty())
  {
    TMarker* first = other.m_markers[0];
    // The slot is cut before the marker goes into this list, so that no marker is owned by two
    // lists at once. CutSlots frees the slot but not the marker.
    other.m_markers.CutSlots(0, 1);
    Insert(first);
  }
}

// A marker exactly at the position belongs to the "before" side. Two calls with the same position,
// one for each side, thus share out the source with no marker lost or doubled. The copies keep
// their clip offsets and get the new clip.
void TMarkerSequence::CopyMarkersForClip(TMarkerSequence const& source, bool before, frame_t position,
                                         TClip* clip, int32_t clipId)
{
  bool added = false;
  for (TMarker const* marker : source)
  {
    bool const take = before ? marker->GetPosition() <= position : marker->GetPosition() > position;
    if (!take)
      continue;
    auto* copy = new TMarker(*marker);
    copy->SetClipBinding(clip, clipId, copy->GetClipOffset());
    m_markers.Append(copy);
    added = true;
  }
  if (added)
  {
    Sort();
    UpdateRegions();
  }
}

void TMarkerSequence::CopyMarkersOfClip(TMarkerSequence const& source, int32_t clipId)
{
  bool added = false;
  for (TMarker const* marker : source)
  {
    if (clipId == 0 || marker->GetClipId() != clipId)
      continue;
    m_markers.Append(new TMarker(*marker));
    added = true;
  }
  if (added)
  {
    Sort();
    UpdateRegions();
  }
}

void TMarkerSequence::RebindToClipCopies(std::vector<int32_t> const& sourceIds,
                                         std::vector<TClip*> const& copies,
                                         std::vector<int32_t> const& copyIds)
{
  // The three vectors run in parallel, so the entries of one index belong together, and the
  // shortest sets the limit. A marker whose id is not among the source ids keeps its old binding.
  size_t const count = std::min(sourceIds.size(), std::min(copies.size(), copyIds.size()));
  for (TMarker* marker : *this)
  {
    int32_t const id = marker->GetClipId();
    if (id == 0)
      continue;
    for (size_t i = 0; i < count; ++i)
      if (sourceIds[i] == id)
      {
        marker->SetClipBinding(copies[i], copyIds[i], marker->GetClipOffset());
        break;
      }
  }
}

// --- Adding and removing ---------------------------------------------------------------------

int TMarkerSequence::UpperBound(frame_t position, int type) const
{
  // Binary search for the first marker that sorts after the given position and type. With types 12
  // and 0 at frame 100, type 11 at frame 100 gets the slot between them. An equal marker is passed
  // over, so a new one goes behind it.
  int lo = 0;
  int hi = m_markers.count;
  while (lo < hi)
  {
    int const mid = (lo + hi) / 2;
    TMarker const& m = *m_markers[mid];
    // m compares greater than (position, type)?
    bool const greater = m.GetPosition() > position || (m.GetPosition() == position && m.GetType() < type);
    if (greater)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// Gives the first slot at or after the position, whatever the type, or the marker count when there
// is none; callers must check for that.
int TMarkerSequence::LowerBoundPosition(frame_t position) const
{
  int lo = 0;
  int hi = m_markers.count;
  while (lo < hi)
  {
    int const mid = (lo + hi) / 2;
    if (m_markers[mid]->GetPosition() < position)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Takes ownership and expects a sorted list. It does not check for duplicates, rebuild the regions
// or set the changed flags.
int TMarkerSequence::Insert(TMarker* marker)
{
  int const index = UpperBound(marker->GetPosition(), marker->GetType());
  m_markers.Insert(marker, index);
  return index;
}

void TMarkerSequence::TellPlayback(TAudioObject* document, int type)
{
  // A running playback of the document re-reads the loops and skips of the changed type.
  if (document)
    g_markerTypesEdited(document, MarkerTypeBit(type));
}

// Takes ownership: the marker may be deleted as a duplicate, in a merge or by Normalize, so
// callers must not use the pointer afterwards. In the result, value 1 means that tidying changed
// something and value 2 that the new marker is still in the list; a dropped duplicate gives 0.
int TMarkerSequence::AddMarker(TAudioObject* document, TMarker* marker)
{
  int const newType = marker->GetType();
  if (IsMarkerNormalizationOn())
  {
    // Looks at one marker, the first at this position, which by the sort order has the highest
    // type number there.
    int const at = LowerBoundPosition(marker->GetPosition());
    TMarker* found = At(at);
    if (found && found->GetPosition() == marker->GetPosition())
    {
      int const ft = found->GetType();
      bool const newIsCd = IsCdTrackType(newType);
      if (ft == newType)
      {
        delete marker;
        return 0;
      }
      if ((ft == EMarkerCdTrackSplice || ft == EMarkerCdTrackIndex) && newIsCd)
      {
        delete marker;
        return 0;
      }
      // A track end and a track start at one position are a single boundary between two tracks.
      // The marker already there becomes the splice and keeps its id and name; the new one is
      // dropped.
      bool const merges =
          (ft == EMarkerCdTrackEnd && (newType == EMarkerCdTrackStart || newType == EMarkerCdTrackSplice)) ||
          (ft == EMarkerCdTrackStart && (newType == EMarkerCdTrackEnd || newType == EMarkerCdTrackSplice));
      if (merges)
      {
        found->SetType(EMarkerCdTrackSplice);
        found->AddFlags(EMarkerCdAligned);
        delete marker;
        // The type is part of the sort order, so the changed marker may have to trade places with
        // others at its position.
        Reposition(found);
        int const result = Normalize(document, true);
        m_changed = m_modified = true;
        return result;
      }
      if ((ft == EMarkerCdTrackEnd || ft == EMarkerCdTrackStart) && newIsCd)
      {
        delete marker;
        return 0;
      }
    }
  }
  // Normalize may delete the new marker, so its pointer cannot be tested afterwards. The flag,
  // cleared on all others first, is looked for in the list instead and tells whether the marker
  // survived.
  for (TMarker* m : *this)
    m->ClearFlags(EMarkerAddedLast);
  marker->AddFlags(EMarkerAddedLast);
  Insert(marker);
  int result = Normalize(document, true) & 1;
  for (TMarker const* m : *this)
    if (m->HasFlag(EMarkerAddedLast))
    {
      result |= 2;
      break;
    }
  TellPlayback(document, newType);
  m_changed = m_modified = true;
  return result;
}

// The copy gets an id of its own, so that a search by id does not confuse it with the original.
// True means that nothing was thrown; AddMarker may still have merged or dropped the copy.
bool TMarkerSequence::CopyMarkerTo(TAudioObject* document, TMarker const& marker, frame_t position)
{
  try
  {
    auto* copy = new TMarker(marker);
    copy->RenewId();
    copy->SetPosition(std::max<frame_t>(0, position));
    AddMarker(document, copy);
  }
  catch (...)
  {
    return false;
  }
  m_changed = m_modified = true;
  return true;
}

// Keeps starts and ends alternating while regions are being set. The first marker must be a start,
// and a second one of the same type replaces the last, taking the given name unless it is empty.
// On false the caller still owns the marker.
bool TMarkerSequence::AddRegionMarker(TMarker* marker, QString const& name)
{
  int const type = marker->GetType();
  int const last = LastIndexOfTypes(MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd));
  if (last >= 0)
  {
    if (type != EMarkerRegionStart && type != EMarkerRegionEnd)
      return false;
    if (m_markers[last]->GetType() == type)
    {
      DeleteAt(last);
      if (!name.isEmpty())
        marker->SetName(name);
    }
  }
  else if (type != EMarkerRegionStart)
    return false;
  Insert(marker);
  return true;
}

// The length counts inclusively on both sides: 100 from frame 0 covers 0 to 100. The source must
// be another list, because this one is emptied in the range and then filled while the source is
// walked.
void TMarkerSequence::ReplaceRangeFrom(TMarkerSequence const& source, frame_t sourceStart, frame_t destStart,
                                       frame_t length)
{
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    frame_t const p = m_markers[i]->GetPosition();
    if (p >= destStart && p <= destStart + length)
      DeleteAt(i);
  }
  for (TMarker const* marker : source)
  {
    frame_t const p = marker->GetPosition();
    if (p < sourceStart || p > sourceStart + length)
      continue;
    auto* copy = new TMarker(*marker);
    copy->SetPosition(destStart + p - sourceStart);
    Insert(copy);
  }
}

// An index outside the list does nothing, so the -1 of a failed search can be passed in directly.
void TMarkerSequence::DeleteAt(int index)
{
  if (index < 0 || index >= m_markers.count)
    return;
  TMarker* marker = m_markers[index];
  m_markers.CutSlots(index, 1);
  delete marker;
}

void TMarkerSequence::DeleteAll(bool releaseMemory)
{
  for (TMarker* marker : *this)
    delete marker;
  m_markers.CutSlots(0, m_markers.count);
  if (releaseMemory)
    m_markers.FreeMemory();
}

// Gives the marker up without deleting it: the caller owns it from here on.
bool TMarkerSequence::Detach(TMarker* marker)
{
  return m_markers.Remove(marker);
}

// Runs backwards so that a deletion does not shift the slots still to be visited. A null range
// means the whole list; the bounds of a given one are inclusive.
void TMarkerSequence::DeleteMarkers(uint32_t typeMask, bool spareLocked, TFrameRange const* range)
{
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    TMarker const& m = *m_markers[i];
    if (!(MarkerTypeBit(m.GetType()) & typeMask))
      continue;
    if (spareLocked && m.IsLocked())
      continue;
    if (range && (m.GetPosition() < range->first || m.GetPosition() > range->last))
      continue;
    DeleteAt(i);
  }
}

// With cdAware false, FindPartner finds nothing for CD track types, so such a marker goes alone
// and Normalize mends the tracks around it.
void TMarkerSequence::DeleteWithPartner(TAudioObject* document, TMarker* marker)
{
  int const type = marker->GetType();
  int partnerIndex = -1;
  FindPartner(type, marker->GetPosition(), false, false, &partnerIndex);
  if (partnerIndex >= 0 && m_markers[partnerIndex] != marker)
    DeleteAt(partnerIndex);
  // The index is looked up only now, because deleting the partner may have shifted it.
  DeleteAt(IndexOfMarker(marker));
  // With createMissing true, a new start or end could be put in where the user has just removed
  // one.
  Normalize(document, false);
  m_changed = m_modified = true;
  TellPlayback(document, type);
}

int TMarkerSequence::PrepareCdTrackMarkers(bool deleteOthers, bool lock, bool align, bool unbind)
{
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    if (!IsCdTrackType(m->GetType()))
    {
      if (deleteOthers)
      {
        DeleteAt(i);
        continue;
      }
    }
    else
    {
      if (lock)
        m->AddFlags(EMarkerLocked);
      if (align)
        m->AddFlags(EMarkerCdAligned);
    }
    if (unbind)
      m->Unbind();
  }
  return m_markers.count;
}

// --- Searches --------------------------------------------------------------------------------

bool TMarkerSequence::Passes(TMarker const& marker, bool visibleOnly, uint32_t typeMask) const
{
  uint32_t const bit = MarkerTypeBit(marker.GetType());
  if (!(bit & typeMask))
    return false;
  return !visibleOnly || (bit & m_visibleTypes);
}

// Strictly after the position: the search begins at the first marker on it and passes over those
// that share it. The index is set to -1 when nothing is found.
TMarker* TMarkerSequence::FindNext(frame_t position, int* index, bool visibleOnly, uint32_t typeMask) const
{
  for (int i = LowerBoundPosition(position); i < m_markers.count; ++i)
  {
    TMarker* m = m_markers[i];
    if (m->GetPosition() > position && Passes(*m, visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m;
    }
  }
  if (index)
    *index = -1;
  return nullptr;
}

TMarker* TMarkerSequence::FindAtOrAfter(frame_t position, int* index, bool visibleOnly,
                                        uint32_t typeMask) const
{
  for (int i = LowerBoundPosition(position); i < m_markers.count; ++i)
  {
    TMarker* m = m_markers[i];
    if (Passes(*m, visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m;
    }
  }
  if (index)
    *index = -1;
  return nullptr;
}

TMarker* TMarkerSequence::FindPrevious(frame_t position, int* index, bool visibleOnly,
                                       uint32_t typeMask) const
{
  for (int i = LowerBoundPosition(position) - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    if (m->GetPosition() < position && Passes(*m, visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m;
    }
  }
  if (index)
    *index = -1;
  return nullptr;
}

// Steps past the markers at the position and then walks back, so of several there the last in sort
// order, the one with the lowest type number, is tried first.
TMarker* TMarkerSequence::FindAtOrBefore(frame_t position, int* index, bool visibleOnly,
                                         uint32_t typeMask) const
{
  int start = LowerBoundPosition(position);
  while (start < m_markers.count && m_markers[start]->GetPosition() == position)
    ++start;
  for (int i = start - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    if (Passes(*m, visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m;
    }
  }
  if (index)
    *index = -1;
  return nullptr;
}

// The binary search may hit any of the markers that share the position, so the loops look both
// ways from there. When several pass the mask, which one is returned depends on the hit; callers
// that need a certain type must ask for that type alone.
TMarker* TMarkerSequence::FindAt(frame_t position, uint32_t typeMask, int* index, bool visibleOnly) const
{
  if (index)
    *index = -1;
  int lo = 0;
  int hi = m_markers.count - 1;
  int hit = -1;
  while (lo <= hi)
  {
    int const mid = (lo + hi) / 2;
    frame_t const p = m_markers[mid]->GetPosition();
    if (p == position)
    {
      hit = mid;
      break;
    }
    if (p < position)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (hit < 0)
    return nullptr;
  for (int i = hit; i >= 0 && m_markers[i]->GetPosition() == position; --i)
    if (Passes(*m_markers[i], visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m_markers[i];
    }
  for (int i = hit + 1; i < m_markers.count && m_markers[i]->GetPosition() == position; ++i)
    if (Passes(*m_markers[i], visibleOnly, typeMask))
    {
      if (index)
        *index = i;
      return m_markers[i];
    }
  return nullptr;
}

bool TMarkerSequence::ContainsEqual(TMarker const& marker) const
{
  return FindAt(marker.GetPosition(), MarkerTypeBit(marker.GetType())) != nullptr;
}

TMarker* TMarkerSequence::FindPartner(TMarker const& marker, bool cdAware, bool spliceAsStart,
                                      int* index) const
{
  return FindPartner(marker.GetType(), marker.GetPosition(), cdAware, spliceAsStart, index);
}

TMarker* TMarkerSequence::FindPartner(int type, frame_t position, bool cdAware, bool spliceAsStart,
                                      int* index) const
{
  if (index)
    *index = -1;
  uint32_t const endBit = MarkerTypeBit(EMarkerCdTrackEnd);
  uint32_t const spliceBit = MarkerTypeBit(EMarkerCdTrackSplice);
  uint32_t const startBit = MarkerTypeBit(EMarkerCdTrackStart);
  if ((type == EMarkerCdTrackStart || (type == EMarkerCdTrackSplice && spliceAsStart)) && cdAware)
  {
    if (spliceAsStart)
      return FindNext(position, index, false, endBit | spliceBit);
    if (type != EMarkerCdTrackStart)
      return nullptr;
    // Without spliceAsStart a splice is no partner, yet it still ends the track. It is therefore
    // part of the search, and meeting it first means that there is no partner; looking for ends
    // alone would reach into a later track.
    int i = -1;
    TMarker* m = FindNext(position, &i, false, endBit | spliceBit);
    if (!m || m->GetType() == EMarkerCdTrackSplice)
      return nullptr;
    if (index)
      *index = i;
    return m;
  }
  if (type == EMarkerCdTrackEnd && cdAware)
  {
    if (spliceAsStart)
      return FindPrevious(position, index, false, startBit | spliceBit);
    int i = -1;
    TMarker* m = FindPrevious(position, &i, false, startBit | spliceBit);
    if (!m || m->GetType() == EMarkerCdTrackSplice)
      return nullptr;
    if (index)
      *index = i;
    return m;
  }
  // The region kinds other than CD tracks pair with the nearest marker of the partner type. Other
  // types, including CD types when cdAware is false, have no partner here.
  switch (type)
  {
  case EMarkerLoopStart:
  case EMarkerExclusionStart:
  case EMarkerRegionStart:
  case EMarkerErrorStart:
  case EMarkerCorrectionStart:
    return FindNext(position, index, false, MarkerTypeBit(GetPartnerType(type)));
  case EMarkerLoopEnd:
  case EMarkerExclusionEnd:
  case EMarkerRegionEnd:
  case EMarkerErrorEnd:
  case EMarkerCorrectionEnd:
    return FindPrevious(position, index, false, MarkerTypeBit(GetPartnerType(type)));
  default:
    return nullptr;
  }
}

TMarker* TMarkerSequence::FindClosingMarker(TMarker const& marker) const
{
  int const type = marker.GetType();
  // A splice also opens a track, so it is handled before the test for start types.
  if (type == EMarkerCdTrackSplice)
    return FindNext(marker.GetPosition(), nullptr, false,
                    MarkerTypeBit(EMarkerCdTrackEnd) | MarkerTypeBit(EMarkerCdTrackSplice));
  if (!IsStartType(type))
    return nullptr;
  uint32_t mask = MarkerTypeBit(GetPartnerType(type));
  if (type == EMarkerCdTrackStart)
    mask |= MarkerTypeBit(EMarkerCdTrackSplice);
  return FindNext(marker.GetPosition(), nullptr, false, mask);
}

TFrameRange TMarkerSequence::GetRangeAt(frame_t position, frame_t defaultEnd, TMarker** startMarker,
                                        TMarker** endMarker) const
{
  TMarker* start = nullptr;
  int from = -1;
  // Walks back from the position for the nearest visible start marker, then, if there is none, for
  // the nearest visible marker of whatever type. Without one the range begins at 0.
  FindAtOrBefore(position, &from, false, kAllMarkerTypes);
  for (int i = from; i >= 0 && !start; --i)
    if (IsVisibleType(m_markers[i]->GetType()) && IsStartType(m_markers[i]->GetType()))
      start = m_markers[i];
  for (int i = from; i >= 0 && !start; --i)
    if (IsVisibleType(m_markers[i]->GetType()))
      start = m_markers[i];
  TFrameRange range{0, defaultEnd};
  uint32_t closing = kAllMarkerTypes;
  if (start)
  {
    range.first = start->GetPosition();
    closing = GetClosingTypes(start->GetType());
  }
  // The closing marker stands on the first frame after the range: a region start at 1000 and an
  // end at 5000 give 1000 to 4999. Hidden markers do not close a range.
  TMarker* end = FindNext(range.first, nullptr, true, closing);
  if (end)
    range.last = end->GetPosition() - 1;
  if (startMarker)
    *startMarker = start;
  if (endMarker)
    *endMarker = end;
  return range;
}

int TMarkerSequence::IndexOf(frame_t position, int type) const
{
  for (int i = 0; i < m_markers.count; ++i)
    if (m_markers[i]->GetPosition() == position && m_markers[i]->GetType() == type)
      return i;
  return -1;
}

int TMarkerSequence::IndexOfId(int32_t id) const
{
  for (int i = 0; i < m_markers.count; ++i)
    if (m_markers[i]->GetId() == id)
      return i;
  return -1;
}

bool TMarkerSequence::HasTypes(uint32_t typeMask) const
{
  return LastIndexOfTypes(typeMask) >= 0;
}

int TMarkerSequence::LastIndexOfTypes(uint32_t typeMask) const
{
  for (int i = m_markers.count - 1; i >= 0; --i)
    if (MarkerTypeBit(m_markers[i]->GetType()) & typeMask)
      return i;
  return -1;
}

frame_t TMarkerSequence::GetLastPosition() const
{
  return IsEmpty() ? -1 : m_markers[m_markers.count - 1]->GetPosition();
}

// Counts from 0. The countdown comes last in the condition, so hidden markers do not use up the
// number.
TMarker* TMarkerSequence::FindNthVisible(int n) const
{
  for (TMarker* m : *this)
    if (IsVisibleType(m->GetType()) && n-- == 0)
      return m;
  return nullptr;
}

TMarker* TMarkerSequence::FindNthVisibleStart(int n) const
{
  for (TMarker* m : *this)
    if (IsVisibleType(m->GetType()) && IsStartType(m->GetType()) && n-- == 0)
      return m;
  return nullptr;
}

// Reads the cached regions, so it reports the state of the last UpdateRegions; only the CD tracks
// are looked up in the list itself. A kind sets the bits of both its ends, for example 0x300 for
// the types 8 and 9.
uint32_t TMarkerSequence::GetRegionKinds() const
{
  uint32_t kinds = 0;
  if (!m_regions[EExclusions].isEmpty())
    kinds |= 0x300;
  if (!m_regions[ELoops].isEmpty())
    kinds |= 0xC0;
  if (!m_regions[ERegions].isEmpty())
    kinds |= 0x1800;
  if (!m_regions[EErrors].isEmpty())
    kinds |= 0x6000;
  if (!m_regions[ECorrections].isEmpty())
    kinds |= 0x18000;
  if (HasTypes(kCdBoundaryTypes))
    kinds |= 0x1C;
  return kinds;
}

bool TMarkerSequence::HasSameIds(TMarkerSequence const& other) const
{
  if (GetCount() != other.GetCount())
    return false;
  for (int i = 0; i < GetCount(); ++i)
    if (m_markers[i]->GetId() != other.m_markers[i]->GetId())
      return false;
  return true;
}

// Compares with the two neighbours only, which is enough when this is the one marker that may be
// out of place.
bool TMarkerSequence::IsInOrder(int index) const
{
  TMarker const* m = At(index);
  if (!m)
    return false;
  if (index > 0 && CompareMarkers(*m_markers[index - 1], *m) > 0)
    return false;
  if (index + 1 < m_markers.count && CompareMarkers(*m, *m_markers[index + 1]) > 0)
    return false;
  return true;
}

bool TMarkerSequence::IsEqualTo(TMarkerSequence const& other) const
{
  if (this == &other)
    return true;
  if (GetCount() != other.GetCount())
    return false;
  // Other flags, such as the selection, do not make two lists differ, and neither do ids or clip
  // bindings.
  int const kept = EMarkerLocked | EMarkerCdAligned;
  for (int i = 0; i < GetCount(); ++i)
  {
    TMarker const& a = *m_markers[i];
    TMarker const& b = *other.m_markers[i];
    if (a.GetPosition() != b.GetPosition() || a.GetType() != b.GetType() ||
        (a.GetFlags() & kept) != (b.GetFlags() & kept) || a.GetName() != b.GetName() ||
        a.GetComment() != b.GetComment() || a.GetExtra() != b.GetExtra())
      return false;
  }
  return true;
}

// --- Selection -------------------------------------------------------------------------------

bool TMarkerSequence::SelectMarker(TMarker* marker, bool deselectOthers, bool toggle)
{
  // Records whether a flag really changed. A null marker together with deselectOthers simply
  // clears the selection.
  bool changed = false;
  if (deselectOthers)
    for (TMarker* m : *this)
      if (m != marker && m->IsSelected())
      {
        m->ClearFlags(EMarkerSelected);
        changed = true;
      }
  if (marker)
  {
    if (toggle && marker->IsSelected())
      marker->ClearFlags(EMarkerSelected);
    else if (!marker->IsSelected())
      marker->AddFlags(EMarkerSelected);
    else
      return changed;
    changed = true;
  }
  return changed;
}

bool TMarkerSequence::DeselectAll()
{
  bool changed = false;
  for (TMarker* m : *this)
    if (m->IsSelected())
    {
      m->ClearFlags(EMarkerSelected);
      changed = true;
    }
  return changed;
}

void TMarkerSequence::ToggleAllSelected()
{
  for (TMarker* m : *this)
    m->SetFlags(m->GetFlags() ^ EMarkerSelected);
}

bool TMarkerSequence::SelectInRange(TFrameRange range, bool oneMore)
{
  bool written = DeselectAll();
  // A region's end marker stands one frame after the region's last frame, so oneMore lets the
  // range 1000 to 4999 catch the end at 5000.
  frame_t const last = oneMore ? range.last + 1 : range.last;
  for (TMarker* m : *this)
    if (m->GetPosition() >= range.first && m->GetPosition() <= last)
    {
      m->AddFlags(EMarkerSelected);
      written = true;
    }
  return written;
}

void TMarkerSequence::SelectBetween(TMarker const* first, TMarker const* second)
{
  if (!first || !second)
    return;
  TMarker const* from = second->GetPosition() < first->GetPosition() ? second : first;
  TMarker const* to = from == first ? second : first;
  int const a = IndexOfMarker(from);
  int const b = IndexOfMarker(to);
  if (a < 0 || b < a)
    return;
  for (int i = a; i <= b; ++i)
    m_markers[i]->AddFlags(EMarkerSelected);
}

TMarker* TMarkerSequence::FindFirstSelected() const
{
  for (TMarker* m : *this)
    if (m->IsSelected())
      return m;
  return nullptr;
}

QList<int> TMarkerSequence::GetSelectedIds() const
{
  QList<int> ids;
  for (TMarker const* m : *this)
    if (m->IsSelected())
      ids.append(m->GetId());
  return ids;
}

void TMarkerSequence::UpdateModified(TAudioObject*)
{
  m_modified = true;
}

// Showing one end of a kind shows the whole family: type 3 adds 0x1C, the types 2 to 4. An unknown
// type adds nothing, and force reports a change even when the mask stays the same.
bool TMarkerSequence::ShowTypeFamily(int type, bool force)
{
  static uint32_t const families[EMarkerTypeCount] = {0x1,    0x2,    0x1C,   0x1C,    0x1C,   0x20,
                                                      0xC0,   0xC0,   0x300,  0x300,   0x400,  0x1800,
                                                      0x1800, 0x6000, 0x6000, 0x18000, 0x18000};
  uint32_t const mask = m_visibleTypes | (ValidType(type) ? families[type] : 0);
  if (mask == m_visibleTypes && !force)
    return false;
  m_visibleTypes = mask;
  m_changed = true;
  return true;
}

// --- Positions -------------------------------------------------------------------------------

bool TMarkerSequence::MoveMarker(TAudioObject* document, TMarker* marker, frame_t position)
{
  // A process running on the document reads its markers: they stay where they are meanwhile.
  if (document && !g_markerDocumentCanProcess(document))
    return false;
  // Throws before the marker is detached, so the list stays as it was.
  if (marker->IsLocked())
    TExceptionThrower(false).SetAndThrow(
        QCoreApplication::translate("Audio", "To move this marker, you must first unlock it."));
  // Read now because AddMarker may delete the marker, and the type is still needed afterwards.
  int const type = marker->GetType();
  Detach(marker);
  marker->SetPosition(std::max<frame_t>(0, position));
  AddMarker(document, marker);
  m_changed = m_modified = true;
  // AddMarker returns without telling the playback when it drops or merges the marker, so the type
  // is reported here as well.
  TellPlayback(document, type);
  return true;
}

// Either the new length or the factor describes the stretch, and the factor wins when it is not 0.
// Stretching 100 to 200 to a length of 150 gives the factor 1.5: a marker at 150 goes to 175 and
// one at 250 to 300. A marker at the range start stays.
void TMarkerSequence::StretchPositions(frame_t from, frame_t to, frame_t newLength, double factor)
{
  if (newLength == 0 && factor == 0)
  {
    DeleteRange(from, to);
    return;
  }
  double f = factor;
  if (f == 0)
  {
    if (to == from)
      return;
    f = double(newLength) / double(to - from);
  }
  if (f == 1)
    return;
  for (TMarker* m : *this)
  {
    frame_t const p = m->GetPosition();
    if (p <= from)
      continue;
    if (p <= to)
    {
      double const scaled = double(p - from) * f;
      // The types in this mask round up, the others to the nearest frame. A marker 5 frames into a
      // range starting at 100, scaled by 0.25, comes to 1.25 frames: 102 when rounded up,
      // otherwise 101.
      if (MarkerTypeBit(m->GetType()) & kRoundedUpEndTypes)
        m->SetPosition(from + frame_t(std::ceil(scaled)));
      else
        m->SetPosition(frame_t(std::trunc(scaled + 0.5 + double(from))));
    }
    else if (newLength != 0)
      m->SetPosition(p + newLength - (to - from));
  }
  Sort();
}

namespace
{
bool KeepsAtRangeStart(int type)
{
  return type == EMarkerCdTrackEnd || type == EMarkerLoopEnd || type == EMarkerExclusionEnd ||
         type == EMarkerRegionEnd;
}
} // namespace

// End types count as belonging to the frames before them. When 100 to 200 is deleted, a region end
// at 100 stays and one at 200 goes, while a region start at 100 goes and one at 200 moves to 100.
void TMarkerSequence::DeleteRange(frame_t from, frame_t to)
{
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    frame_t const p = m->GetPosition();
    if (p < from)
      continue;
    if (p < to)
    {
      if (!(p == from && KeepsAtRangeStart(m->GetType())))
        DeleteAt(i);
      continue;
    }
    if (p == to && KeepsAtRangeStart(m->GetType()))
    {
      DeleteAt(i);
      continue;
    }
    m->SetPosition(p - (to - from));
  }
  Sort();
}

// The destination is counted after the range has been taken out. Moving 100 to 200 to 300 puts a
// marker at 150 to 350; one at 350 closes up to 250 and stays there, while one at 450 goes to 350
// and back to 450.
void TMarkerSequence::MoveRange(frame_t from, frame_t to, frame_t destination)
{
  TMarkerSequence aside;
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    frame_t const p = m->GetPosition();
    if (p >= from && p <= to)
    {
      m_markers.CutSlots(i, 1);
      m->SetPosition(p + destination - from);
      aside.Insert(m);
    }
  }
  for (TMarker* m : *this)
    if (m->GetPosition() > to)
      m->SetPosition(m->GetPosition() - (to - from));
  for (TMarker* m : *this)
    if (m->GetPosition() >= destination)
      m->SetPosition(m->GetPosition() + (to - from));
  Sort();
  // Merged last, so that the two shifts above do not touch the moved markers. It also empties the
  // helper list, whose destructor would delete what was left in it.
  MergeFrom(aside);
}

void TMarkerSequence::ShiftAfter(frame_t position, frame_t amount, TMarker const* except)
{
  for (TMarker* m : *this)
    if (m != except && m->GetPosition() > position)
      m->SetPosition(m->GetPosition() + amount);
  Sort();
}

// Sorts only when the marker no longer fits between its neighbours. This relies on the rest of the
// list being in order.
void TMarkerSequence::Reposition(TMarker* marker)
{
  int const index = IndexOfMarker(marker);
  if (index < 0 || !IsInOrder(index))
    Sort();
}

bool TMarkerSequence::UpdateClipBoundPositions(TClip const* clip, frame_t shift)
{
  // The markers that stay keep their order: only those that moved are sorted, then merged back.
  std::vector<TMarker*> kept;
  std::vector<TMarker*> moved;
  kept.reserve(size_t(m_markers.count));
  for (TMarker* marker : m_markers)
  {
    TClip const* bound = marker->GetClip();
    frame_t position = marker->GetPosition();
    if (bound)
    {
      TMarkerClipSpan const span = g_markerClipSpan(bound);
      // The shift applies to the markers of the given clip; those of other clips follow their own
      // span without it.
      position = marker->GetBoundPosition(span.start, span.end, span.sourceStart, bound == clip ? shift : 0);
    }
    if (position == marker->GetPosition())
    {
      kept.push_back(marker);
      continue;
    }
    marker->SetPosition(position);
    moved.push_back(marker);
  }
  if (moved.empty())
    return false;
  auto const before = [](TMarker const* a, TMarker const* b) { return CompareMarkers(*a, *b) < 0; };
  std::stable_sort(moved.begin(), moved.end(), before);
  // Writes over the same slots, which works because kept and moved hold copies of all the pointers
  // and together have as many as the list. The kept markers must have been in order already.
  std::merge(kept.begin(), kept.end(), moved.begin(), moved.end(), m_markers.begin(), before);
  return true;
}

void TMarkerSequence::Sort()
{
  if (m_markers.count < 2)
    return;
  std::stable_sort(m_markers.begin(), m_markers.end(),
                   [](TMarker const* a, TMarker const* b) { return CompareMarkers(*a, *b) < 0; });
}

// Sorts in place, with last naming the last slot and not the one after it. Unlike Sort, it may
// change the order of equal markers.
void QuickSortMarkers(TMarker** first, TMarker** last, int (*compare)(TMarker const&, TMarker const&),
                      bool descending)
{
  int const sign = descending ? -1 : 1;
  while (first < last)
  {
    TMarker const* const pivot = first[(last - first) / 2];
    TMarker** left = first;
    TMarker** right = last;
    while (left <= right)
    {
      // Both scans stop at a marker equal to the pivot, which keeps them inside the part being
      // sorted.
      while (sign * compare(**left, *pivot) < 0)
        ++left;
      while (sign * compare(**right, *pivot) > 0)
        --right;
      if (left <= right)
      {
        std::swap(*left, *right);
        ++left;
        --right;
      }
    }
    // The left part is sorted by recursion and the right part by the next turn of the loop.
    if (first < right)
      QuickSortMarkers(first, right, compare, descending);
    first = left;
  }
}

void TMarkerSequence::RenewIds()
{
  for (TMarker* m : *this)
    m->RenewId();
}

// --- Regions ---------------------------------------------------------------------------------

void TMarkerSequence::UpdateRegions()
{
  // Expects a sorted list. Loops may nest, so their starts go on a stack; the other kinds remember
  // one open start each.
  for (auto& list : m_regions)
    list.clear();
  frame_t loopStack[10];
  int loopDepth = 0;
  frame_t open[ECachedKindCount];
  bool isOpen[ECachedKindCount] = {};
  for (TMarker const* m : *this)
  {
    int const type = m->GetType();
    frame_t const p = m->GetPosition();
    if (type == EMarkerLoopStart)
    {
      if (loopDepth < 10)
        loopStack[loopDepth++] = p;
      continue;
    }
    if (type == EMarkerLoopEnd)
    {
      // An end closes the loop opened last. Starts at 0 and 100 with ends at 200 and 300 give 100
      // to 199 first and then 0 to 299. The extra value is taken from the end marker.
      if (loopDepth > 0)
        m_regions[ELoops].append({loopStack[--loopDepth], p - 1, m->GetExtra()});
      continue;
    }
    int const kind = CachedKindOf(type);
    if (kind < 0)
      continue;
    if (IsStartType(type))
    {
      // A second start before the end is ignored, so the region begins at the first one.
      if (!isOpen[kind])
      {
        isOpen[kind] = true;
        open[kind] = p;
      }
    }
    else if (isOpen[kind] && open[kind] < p)
    {
      // With the region closed, a further end of its kind moves the end of the last region: a
      // start at 100 with ends at 200 and 300 gives 100 to 299.
      m_regions[kind].append({open[kind], p - 1, 0});
      isOpen[kind] = false;
    }
    else if (!isOpen[kind] && !m_regions[kind].isEmpty())
      m_regions[kind].last().end = p - 1;
  }
}

// Works from the markers and not from the cached lists, because it needs names and CD tracks.
// Loops do not nest here, and a region without an end is left out.
QVector<TMarkerRegion> TMarkerSequence::GetRegions(uint32_t kinds, int64_t channels) const
{
  QVector<TMarkerRegion> regions;
  struct TOpen
  {
    bool open = false;
    frame_t start = 0;
    QString name;
  } open[6];
  bool const cd = (kinds & 0x4) != 0;
  for (TMarker const* m : *this)
  {
    int const type = m->GetType();
    frame_t const p = m->GetPosition();
    if (type == EMarkerCdTrackSplice)
    {
      // A splice closes the track before it and opens the next at the same frame, so it does both
      // steps at once.
      if (!cd)
        continue;
      TOpen& o = open[2];
      if (o.open && o.start < p)
        regions.append(TMarkerRegion(o.name, {o.start, p - 1}, false, EMarkerCdTrackStart, channels));
      o.open = true;
      o.start = p;
      o.name = m->GetName();
      continue;
    }
    if (type == EMarkerCdTrackIndex)
      continue;
    int const kind = GetRegionKindOfType(type);
    if (kind < 0)
      continue;
    int const startType = IsStartType(type) ? type : GetPartnerType(type);
    // The kind is chosen by the bit of its start type; a mask holding only the end's bit yields
    // nothing.
    if (!(kinds & MarkerTypeBit(startType)))
      continue;
    TOpen& o = open[kind];
    if (IsStartType(type))
    {
      if (!o.open)
      {
        o.open = true;
        o.start = p;
        o.name = m->GetName();
      }
      continue;
    }
    if (o.open && o.start < p)
      regions.append(TMarkerRegion(o.name.isEmpty() ? m->GetName() : o.name, {o.start, p - 1}, false,
                                   startType, channels));
    o.open = false;
  }
  return regions;
}

// Mode 2 takes the first region wherever the position is, mode 1 falls back to the first when none
// contains the position, and other modes require a hit. Loops are listed in the order in which
// they close, so of nested loops the inner one is found first.
bool TMarkerSequence::GetRegionAt(ECachedKind kind, frame_t position, frame_t& start, frame_t& end,
                                  int mode) const
{
  start = end = -1;
  QVector<TCachedRegion> const& list = m_regions[kind];
  if (list.isEmpty())
    return false;
  TCachedRegion const* found = nullptr;
  if (mode == 2)
    found = &list.first();
  else
  {
    for (TCachedRegion const& r : list)
      if (r.start <= position && position <= r.end)
      {
        found = &r;
        break;
      }
    if (!found && mode == 1)
      found = &list.first();
  }
  if (!found)
    return false;
  start = found->start;
  end = found->end;
  return true;
}

// --- Tidying ---------------------------------------------------------------------------------

namespace
{
// CD track ends, splices and indexes are placed in steps of this many frames from their track's
// start.
constexpr frame_t kCdFrame = 588;

bool IsBoundary(int type)
{
  return (MarkerTypeBit(type) & kCdBoundaryTypes) != 0;
}
} // namespace

int TMarkerSequence::Normalize(TAudioObject const* document, bool createMissing)
{
  return NormalizeForLength(document ? g_markerDocumentLength(document) : -1, createMissing);
}

// Repairs the list in fixed steps, each relying on the ones before: the CD walk needs markers
// within the length and merged pairs, and the alignment needs tracks in order. With normalization
// off, only the fitting to the length and the rebuilding of the regions remain. Returns 1 when
// something changed.
int TMarkerSequence::NormalizeForLength(frame_t length, bool createMissing)
{
  bool changed = false;
  // Without a known length the end is one past the last marker, so the fitting below finds nothing
  // to do. A document of length 0 loses all its markers.
  frame_t const E = length >= 0 ? length : (IsEmpty() ? 0 : GetLastPosition() + 1);
  if ((length < 0 && IsEmpty()) || E == 0)
  {
    bool const had = !IsEmpty();
    DeleteAll(false);
    UpdateRegions();
    return had ? 1 : 0;
  }
  bool const tidy = IsMarkerNormalizationOn();

  // 1. Fit to the length.
  bool moved = false;
  for (int i = m_markers.count - 1; i >= 0; --i)
  {
    TMarker* m = m_markers[i];
    if (m->GetPosition() < E)
      continue;
    if (m->GetPosition() > E)
    {
      m->SetPosition(E);
      changed = moved = true;
    }
    if (!tidy)
      continue;
    // No track can begin at the end of the audio, so a start there goes. A splice there still
    // closes the track before it and becomes a plain end.
    if (m->GetType() == EMarkerCdTrackStart)
    {
      DeleteAt(i);
      changed = true;
    }
    else if (m->GetType() == EMarkerCdTrackSplice)
    {
      m->SetType(EMarkerCdTrackEnd);
      m->AddFlags(EMarkerCdAligned);
      changed = moved = true;
    }
  }
  if (moved)
    Sort();

  if (tidy)
  {
    // 2. Same-position pairs.
    for (int i = 1; i < m_markers.count;)
    {
      TMarker* P = m_markers[i - 1];
      TMarker* M = m_markers[i];
      // After a deletion i stays where it is, so P is compared with its new neighbour as well;
      // three equal markers shrink to one.
      if (P->GetPosition() != M->GetPosition())
      {
        ++i;
        continue;
      }
      int const pt = P->GetType();
      int const mt = M->GetType();
      if (pt == mt)
        DeleteAt(i);
      else if ((pt == EMarkerCdTrackStart && mt == EMarkerCdTrackEnd) ||
               (pt == EMarkerCdTrackEnd && mt == EMarkerCdTrackStart))
      {
        // An end and a start at one frame are the boundary between two adjoining tracks, so one
        // splice replaces both.
        P->SetType(EMarkerCdTrackSplice);
        P->AddFlags(EMarkerCdAligned);
        DeleteAt(i);
      }
      else if ((pt == EMarkerCdTrackSplice || pt == EMarkerCdTrackIndex) && IsCdTrackType(mt))
        DeleteAt(i);
      else if (pt == EMarkerExclusionStart && mt == EMarkerExclusionEnd)
      {
        DeleteAt(i);
        DeleteAt(i - 1);
        i = std::max(1, i - 1);
      }
      else
      {
        ++i;
        continue;
      }
      changed = true;
    }
    Sort();

    // 3. CD boundaries in order; every change restarts the walk. Each restart removes a marker,
    // turns one into a splice or adds the missing first start, so the walk ends; the guard only
    // bounds damaged lists.
    int guard = 4 * m_markers.count + 16;
    bool restart = true;
    while (restart && guard-- > 0)
    {
      restart = false;
      // Slot of the last boundary accepted in this walk. Insertions and deletions would make it
      // stale, which is why the walk begins again after them.
      int B = -1;
      for (int i = 0; i < m_markers.count && !restart; ++i)
      {
        TMarker* m = m_markers[i];
        int const type = m->GetType();
        if (!IsBoundary(type))
          continue;
        TMarker* b = B >= 0 ? m_markers[B] : nullptr;
        int const bt = b ? b->GetType() : -1;
        if (type == EMarkerCdTrackStart)
        {
          if (bt == EMarkerCdTrackStart || bt == EMarkerCdTrackSplice)
          {
            // A start while a track is still open: with createMissing it becomes a splice, which
            // ends the open track. Otherwise it becomes an end after a splice, while after a plain
            // start the earlier start is dropped.
            if (createMissing)
            {
              m->SetType(EMarkerCdTrackSplice);
              m->AddFlags(EMarkerCdAligned);
            }
            else if (bt == EMarkerCdTrackSplice)
            {
              m->SetType(EMarkerCdTrackEnd);
              m->AddFlags(EMarkerCdAligned);
            }
            else
              DeleteAt(B);
            restart = true;
          }
          else
            B = i;
          continue;
        }
        if (!b)
        {
          // The list begins with an end or a splice. With createMissing a start is added at frame
          // 0, unless the marker itself stands there; otherwise a splice turns into the start and
          // an end, having nothing to close, is deleted.
          if (!createMissing || m->GetPosition() <= 0)
          {
            if (type == EMarkerCdTrackSplice)
              m->SetType(EMarkerCdTrackStart);
            else
              DeleteAt(i);
          }
          else
            Insert(new TMarker(0, QString(), QString(), EMarkerCdTrackStart,
                               type == EMarkerCdTrackSplice ? EMarkerSelected : 0, 0));
          restart = true;
          continue;
        }
        if (bt == EMarkerCdTrackStart || bt == EMarkerCdTrackSplice)
        {
          // A track must last at least 588 frames: a boundary 587 frames after the opening one is
          // removed, one at 588 stays.
          if (m->GetPosition() - b->GetPosition() <= kCdFrame - 1)
          {
            DeleteAt(i);
            restart = true;
          }
          else
            B = i;
          continue;
        }
        // B is an End.
        if (createMissing)
        {
          // Ends at 10000 and 20000 with no start between them leave the second track unopened, so
          // the first end becomes a splice.
          b->SetType(EMarkerCdTrackSplice);
          b->AddFlags(EMarkerCdAligned);
        }
        else if (type == EMarkerCdTrackEnd)
          DeleteAt(i);
        else
          m->SetType(EMarkerCdTrackStart);
        restart = true;
      }
      if (restart)
      {
        changed = true;
        Sort();
      }
    }

    // 4. The last boundary must close its track.
    int const last = LastIndexOfTypes(kCdBoundaryTypes);
    if (last >= 0)
    {
      TMarker* b = m_markers[last];
      int const bt = b->GetType();
      if (bt == EMarkerCdTrackSplice || bt == EMarkerCdTrackStart)
      {
        // With createMissing and the end at 10000, a start at 9000 gets an end marker at 10000,
        // while one at 9600 leaves just 400 frames and is deleted. Without createMissing no end is
        // added: a splice becomes the end and a start goes.
        frame_t const rest = E - b->GetPosition();
        if (!createMissing || rest <= 0)
        {
          if (bt == EMarkerCdTrackSplice)
          {
            b->SetType(EMarkerCdTrackEnd);
            b->AddFlags(EMarkerCdAligned);
          }
          else
            DeleteAt(last);
        }
        else if (rest < kCdFrame)
          DeleteAt(last);
        else
          Insert(new TMarker(E, b->GetName(), b->GetComment(), EMarkerCdTrackEnd,
                             b->GetFlags() | EMarkerCdAligned, 0));
        changed = true;
        Sort();
      }
    }

    // 5. Frame alignment and indexes.
    bool aligned = false;
    int S = -1;
    for (int i = 0; i < m_markers.count; ++i)
    {
      TMarker* m = m_markers[i];
      int const type = m->GetType();
      if (type == EMarkerCdTrackStart)
      {
        S = i;
        continue;
      }
      if (type == EMarkerCdTrackIndex)
      {
        // An index counts only inside a track, so one outside is removed; i steps back because the
        // following markers move up a slot.
        if (S < 0)
        {
          DeleteAt(i--);
          changed = true;
        }
        continue;
      }
      if (type != EMarkerCdTrackEnd && type != EMarkerCdTrackSplice)
        continue;
      if (S < 0)
        continue;
      frame_t const s = m_markers[S]->GetPosition();
      if (m->HasFlag(EMarkerCdAligned))
      {
        frame_t const p = m->GetPosition();
        // Rounds the track length to the nearest step, with exact halves going down and one step
        // as the least. A length of 1000 gives 1293 / 588 = 2 steps, or 1176 frames; 882 gives
        // 1175 / 588 = 1 step, or 588.
        frame_t const d = p - s < kCdFrame / 2 ? kCdFrame - 1 : p - s + kCdFrame / 2 - 1;
        frame_t q = std::max(s + kCdFrame * (d / kCdFrame), s + kCdFrame);
        // Rounding up may pass the end of the audio: with the start at 0, the end at 1100 and a
        // marker at 1000, 1176 is too far and 588 is taken.
        if (q > E)
          q -= kCdFrame;
        if (q != p)
        {
          m->SetPosition(q);
          changed = aligned = true;
        }
      }
      frame_t previous = s;
      int lastKept = -1;
      for (int j = S + 1; j < i; ++j)
      {
        TMarker* index = m_markers[j];
        if (index->GetType() != EMarkerCdTrackIndex)
          continue;
        // Indexes round down to a step from the track start, so an index 1000 frames in moves to
        // 588.
        frame_t const a = s + kCdFrame * ((index->GetPosition() - s) / kCdFrame);
        if (a != index->GetPosition())
        {
          index->SetPosition(a);
          changed = aligned = true;
        }
        // Starting previous at the track start makes this also catch an index that lands on the
        // start itself. Both j and i step back, because the deleted slot lies before the boundary
        // at i.
        if (a == previous)
        {
          DeleteAt(j);
          --j;
          --i;
          changed = true;
          continue;
        }
        previous = a;
        lastKept = j;
      }
      // The boundary need not lie on a step when it lacks the aligned flag. With the track at 0,
      // an index at 588 and the end at 1000, the last index would have 412 frames and goes.
      if (lastKept >= 0 && m->GetPosition() - m_markers[lastKept]->GetPosition() <= kCdFrame - 1)
      {
        DeleteAt(lastKept);
        --i;
        changed = true;
      }
      // A splice is the start of the next track, against which the following markers are measured.
      S = type == EMarkerCdTrackSplice ? i : -1;
    }
    // The sort waits until the walk is over, because S, i and j are slot numbers.
    if (aligned)
      Sort();
  }

  UpdateRegions();
  return changed ? 1 : 0;
}

// The closing marker stands at start + length, one past the last frame: a track from 1000 with
// length 588 needs its end or splice at 1588. An index output stays -1 when its marker is not
// found.
bool TMarkerSequence::IsCdTrack(frame_t start, frame_t length, int* startIndex, int* endIndex) const
{
  int si = -1;
  int ei = -1;
  for (int i = 0; i < m_markers.count; ++i)
  {
    TMarker const& m = *m_markers[i];
    if (si < 0)
    {
      if (m.GetPosition() == start &&
          (m.GetType() == EMarkerCdTrackStart || m.GetType() == EMarkerCdTrackSplice))
        si = i;
    }
    else if (m.GetPosition() == start + length &&
             (m.GetType() == EMarkerCdTrackEnd || m.GetType() == EMarkerCdTrackSplice))
    {
      ei = i;
      break;
    }
  }
  if (startIndex)
    *startIndex = si;
  if (endIndex)
    *endIndex = ei;
  return si >= 0 && ei >= 0;
}

QString CdTrackRangeMessage()
{
  return QCoreApplication::translate(
      "Cd", "The audio range contains a start or end CD track marker. This is not allowed.");
}

// Decides whether a range may be used without cutting through a CD track boundary. With a track
// from 0 to its end at 5000, the range 100 to 200 passes and 4000 to 6000 does not. An empty range
// is refused.
bool TMarkerSequence::CheckCdTrackRange(TFrameRange range, bool allowWholeTrack, bool showMessage) const
{
  bool allowed = false;
  bool quiet = false;
  if (range.first <= range.last)
  {
    TMarker const* before = FindAtOrBefore(range.first, nullptr, false, kCdBoundaryTypes);
    bool const inside = before && before->GetType() != EMarkerCdTrackEnd;
    bool const atTrackStart = inside && before->GetPosition() == range.first;
    // A boundary inside the range is accepted only when the range begins exactly on a track's
    // start or splice.
    TMarker const* b = FindNext(range.first, nullptr, false, kCdBoundaryTypes);
    if (b && b->GetPosition() <= range.last)
      allowed = atTrackStart;
    else if (b)
    {
      if (!inside)
        allowed = true;
      else if (atTrackStart && b->GetPosition() == range.last + 1)
      {
        // The range is exactly one whole track. The caller decides through allowWholeTrack, and a
        // refusal shows no message, since the range cuts no track.
        bool const closes = b->GetType() == EMarkerCdTrackEnd || b->GetType() == EMarkerCdTrackSplice;
        allowed = allowWholeTrack && closes;
        quiet = closes;
      }
      else
        allowed = true;
    }
    else
      allowed = !inside;
  }
  if (!allowed && showMessage && !quiet && g_showCdTrackRangeMessage)
    g_showCdTrackRangeMessage(CdTrackRangeMessage());
  return allowed;
}

// --- The switch ------------------------------------------------------------------------------

bool IsMarkerNormalizationOn()
{
  // The file is looked for on each call until it is found. It therefore takes effect when it
  // appears during a run, while removing it afterwards changes nothing.
  if (s_rawMarkersFound.load())
    return false;
  TString<char> const rel = SystemLibraryRelPath("raw_markers");
  TFileName const name = TFileName::CreateApplicationRelative(rel.c_str());
  if (TFile::Exist(name))
  {
    s_rawMarkersFound.store(true);
    return false;
  }
  return true;
}
