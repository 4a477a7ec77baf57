// TMarker, TMarkerRegion and TMarkerSequence: the marker list that every audio file and every montage
// owns. Markers are kept sorted by position (higher types first at one position); the list caches its
// loop, exclusion, region, error and correction ranges and tidies CD-track markers. Sets of types are
// 32-bit masks with bit t for type t. A list has no lock: one thread at a time; markers may be made on
// any thread (their ids come from an atomic counter).
#pragma once

#include "core/runtime/TPointerArray.h"
#include "source/documents/base/FrameTypes.h"

#include <QList>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

class TAudioObject;
class TClip;
class TTaggedInputStream;
class TTaggedOutputStream;

// Marker types, in the order their numbers are stored.
enum EMarkerType : int
{
  EMarkerGeneric = 0,
  EMarkerTemporary = 1,
  EMarkerCdTrackStart = 2,
  EMarkerCdTrackEnd = 3,
  EMarkerCdTrackSplice = 4,
  EMarkerCdTrackIndex = 5,
  EMarkerLoopStart = 6,
  EMarkerLoopEnd = 7,
  EMarkerExclusionStart = 8,
  EMarkerExclusionEnd = 9,
  EMarkerPlaybackStart = 10,
  EMarkerRegionStart = 11,
  EMarkerRegionEnd = 12,
  EMarkerErrorStart = 13,
  EMarkerErrorEnd = 14,
  EMarkerCorrectionStart = 15,
  EMarkerCorrectionEnd = 16,
  EMarkerTypeCount = 17
};

// Flag bits of a marker; other bits are kept unchanged.
enum EMarkerFlag : int
{
  EMarkerLocked = 0x2,
  EMarkerCdAligned = 0x4,
  EMarkerSelected = 0x8,
  // Being dragged on a waveform.
  EMarkerMoving = 0x20,
  EMarkerAddedLast = 0x80,
  EMarkerNotStored = 0x100,
  EMarkerBindClipEnd = 0x200,
  EMarkerBindClipContent = 0x800
};

constexpr uint32_t MarkerTypeBit(int type)
{
  return type >= 0 && type < 32 ? uint32_t(1) << type : 0;
}
constexpr uint32_t kAllMarkerTypes = 0xFFFFFFFFu;
constexpr uint32_t kCdTrackTypes = 0x3C;         // 2, 3, 4, 5
constexpr uint32_t kCdBoundaryTypes = 0x1C;      // 2, 3, 4
constexpr uint32_t kStartMarkerTypes = 0xA954;   // 2, 4, 6, 8, 11, 13, 15
constexpr uint32_t kRoundedUpEndTypes = 0x15298; // 3, 4, 7, 9, 12, 14, 16

QString GetMarkerTypeName(int type);
// The type that closes or opens a range with this one, -1 for none.
int GetPartnerType(int type);
// 0 region, 1 loop, 2 CD track, 3 exclusion, 4 error, 5 correction, -1 none.
int GetRegionKindOfType(int type);
// The types that end the range that a marker of this type opens (TMarkerSequence::GetRangeAt).
uint32_t GetClosingTypes(int type);
bool CanShareMarkerPosition(int a, int b);
inline bool IsCdTrackType(int type)
{
  return (MarkerTypeBit(type) & kCdTrackTypes) != 0;
}

class TMarker
{
public:
  TMarker();
  TMarker(frame_t position, QString const& name, QString const& comment, int type, int flags, int extra);
  // Keeps every field, the id included.
  TMarker(TMarker const& other) = default;
  TMarker& operator=(TMarker const& other) = default;

  // The next id of the process-wide counter (the first is 1).
  static int32_t NewId();

  frame_t GetPosition() const { return m_position; }
  void SetPosition(frame_t position) { m_position = position; }
  QString const& GetName() const { return m_name; }
  void SetName(QString const& name) { m_name = name; }
  QString const& GetComment() const { return m_comment; }
  void SetComment(QString const& comment) { m_comment = comment; }
  int GetType() const { return m_type; }
  void SetType(int type) { m_type = type; }
  int GetFlags() const { return m_flags; }
  void SetFlags(int flags) { m_flags = flags; }
  bool HasFlag(int flag) const { return (m_flags & flag) != 0; }
  void AddFlags(int flags) { m_flags |= flags; }
  void ClearFlags(int flags) { m_flags &= ~flags; }
  int GetExtra() const { return m_extra; }
  void SetExtra(int extra) { m_extra = extra; }
  int32_t GetId() const { return m_id; }
  void RenewId() { m_id = NewId(); }
  bool IsLocked() const { return HasFlag(EMarkerLocked); }
  bool IsSelected() const { return HasFlag(EMarkerSelected); }

  // Montage clip binding.
  frame_t GetClipOffset() const { return m_clipOffset; }
  int32_t GetClipId() const { return m_clipId; }
  TClip* GetClip() const { return m_clip; }
  void SetClipBinding(TClip* clip, int32_t clipId, frame_t offset)
  {
    m_clip = clip;
    m_clipId = clipId;
    m_clipOffset = offset;
  }
  void Unbind() { SetClipBinding(nullptr, 0, 0); }
  // 1 start, 2 end, 3 content.
  int GetClipReferenceKind() const;
  // The frame a binding of the kind counts its offset from, for a clip with start s, inclusive end e
  // and source start r: s (start), e + 1 (end), s - r (content: where the source's frame 0 lies).
  static frame_t GetClipReferencePoint(int kind, frame_t s, frame_t e, frame_t r);
  // Binds to the clip (object and uid) with the kind: 1 start, 2 end, 3 content, 100 automatic (1 at
  // or before s, 3 before e + 1, else 2). With computeOffset the offset is taken from the current
  // position, content bindings adding extra.
  void SetClipReference(TClip* clip, int32_t clipId, int kind, frame_t s, frame_t e, frame_t r,
                        bool computeOffset, frame_t extra = 0);
  // Offset 0, no clip object, no kind bits; the clip id goes too only with dropId (a kept id lets the
  // montage bind the marker again when its clip comes back).
  void ClearClipReference(bool dropId);
  // With the bound clip's start s, inclusive end e and source start r; delta shifts content bindings.
  void UpdateClipOffset(frame_t s, frame_t e, frame_t r, frame_t delta);
  // Never below 0; the stored position when the marker is bound to nothing.
  frame_t GetBoundPosition(frame_t s, frame_t e, frame_t r, frame_t delta) const;
  QString GetClipReferencePrefix() const;
  QString GetDisplayName() const { return GetClipReferencePrefix() + m_name; }
  // The short mark before the name of a clip-bound marker; empty for a marker bound to no clip.
  QString ClipBindingMark() const { return GetClipReferencePrefix(); }
  // The mark followed by the name.
  QString DisplayText() const { return GetDisplayName(); }

  // False for Temporary markers and for flag 0x100; error and correction markers follow
  // the preference "SaveErrorMarkers".
  bool IsStored() const;

  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

private:
  frame_t m_position = 0;
  QString m_name;
  QString m_comment;
  int32_t m_type = 0;
  int32_t m_flags = 0;
  int32_t m_extra = 0;
  int32_t m_id = 0;
  frame_t m_clipOffset = 0;
  int32_t m_clipId = 0;
  TClip* m_clip = nullptr;
};

// -1, +1, or b.type - a.type at one position.
int CompareMarkers(TMarker const& a, TMarker const& b);

// A range of markers asked for by its users: an inclusive end, the start marker's type.
class TMarkerRegion
{
public:
  // What users attach to a region; copied deeply.
  class TAttachment
  {
  public:
    virtual ~TAttachment() = default;
    virtual TAttachment* Clone() const = 0;
  };

  TMarkerRegion() = default;
  TMarkerRegion(QString const& name, TFrameRange range, bool fullRange, int type, int64_t channels);
  TMarkerRegion(TMarkerRegion const& other);
  TMarkerRegion& operator=(TMarkerRegion const& other);

  QString name;
  frame_t start = 0;
  frame_t end = -1;
  int32_t type = EMarkerRegionStart;
  int64_t channels = -1;
  std::unique_ptr<TAttachment> attachment;
  bool fullRange = false;
};

// One cached range: start, inclusive end and (loops) the Loop End's extra.
struct TCachedRegion
{
  frame_t start = 0;
  frame_t end = -1;
  int32_t value = 0;
};

class TMarkerSequence
{
public:
  // Region kinds of the cached lists (GetRegionAt).
  enum ECachedKind : int
  {
    ELoops = 0,
    EExclusions = 1,
    ERegions = 2,
    EErrors = 3,
    ECorrections = 4,
    ECachedKindCount = 5
  };

  TMarkerSequence();
  TMarkerSequence(TMarkerSequence const& other);
  // Copies of the markers in range, moved so that range.first lands on newStart.
  TMarkerSequence(TMarkerSequence const& source, TFrameRange range, frame_t newStart);
  TMarkerSequence& operator=(TMarkerSequence const& other);
  virtual ~TMarkerSequence();

  int GetCount() const { return m_markers.count; }
  bool IsEmpty() const { return m_markers.count == 0; }
  TMarker* At(int index) const { return index >= 0 && index < m_markers.count ? m_markers[index] : nullptr; }
  TMarker* const* begin() const { return m_markers.begin(); }
  TMarker* const* end() const { return m_markers.end(); }

  // Building and copying.
  void Absorb(TMarkerSequence& other);
  void MergeFrom(TMarkerSequence& other);
  void CopyMarkersForClip(TMarkerSequence const& source, bool before, frame_t position, TClip* clip,
                          int32_t clipId);
  void CopyMarkersOfClip(TMarkerSequence const& source, int32_t clipId);
  // Every marker bound to the clip of sourceIds[i] is bound to copies[i] (uid copyIds[i]), keeping its
  // reference kind and offset; the lists have one length. Allocates nothing.
  void RebindToClipCopies(std::vector<int32_t> const& sourceIds, std::vector<TClip*> const& copies,
                          std::vector<int32_t> const& copyIds);

  // Adding and removing. The list owns every marker it holds.
  int Insert(TMarker* marker);
  // Tidying insertion; bit 0: the list changed, bit 1: the new marker is in the list.
  int AddMarker(TAudioObject* document, TMarker* marker);
  // A copy with a new id (id lookups must keep finding the original).
  bool CopyMarkerTo(TAudioObject* document, TMarker const& marker, frame_t position);
  // Takes the marker when it was added; false leaves it with the caller.
  bool AddRegionMarker(TMarker* marker, QString const& name);
  void ReplaceRangeFrom(TMarkerSequence const& source, frame_t sourceStart, frame_t destStart,
                        frame_t length);
  void DeleteAt(int index);
  void DeleteAll(bool releaseMemory = true);
  void DeleteMarkers(uint32_t typeMask, bool spareLocked, TFrameRange const* range = nullptr);
  void DeleteWithPartner(TAudioObject* document, TMarker* marker);
  int PrepareCdTrackMarkers(bool deleteOthers, bool lock, bool align, bool unbind);
  // Takes the marker out without deleting it; false when it is not in the list.
  bool Detach(TMarker* marker);

  // Searches; -1 index and null when nothing is found.
  TMarker* FindNext(frame_t position, int* index = nullptr, bool visibleOnly = false,
                    uint32_t typeMask = kAllMarkerTypes) const;
  TMarker* FindPrevious(frame_t position, int* index = nullptr, bool visibleOnly = false,
                        uint32_t typeMask = kAllMarkerTypes) const;
  TMarker* FindAtOrAfter(frame_t position, int* index = nullptr, bool visibleOnly = false,
                         uint32_t typeMask = kAllMarkerTypes) const;
  TMarker* FindAtOrBefore(frame_t position, int* index = nullptr, bool visibleOnly = false,
                          uint32_t typeMask = kAllMarkerTypes) const;
  TMarker* FindAt(frame_t position, uint32_t typeMask = kAllMarkerTypes, int* index = nullptr,
                  bool visibleOnly = false) const;
  // The first marker at or after the position among the types (binary search on the position).
  TMarker* FindFirstFrom(frame_t position, int* index, bool visibleOnly, uint32_t typeMask) const
  {
    return FindAtOrAfter(position, index, visibleOnly, typeMask);
  }
  bool ContainsEqual(TMarker const& marker) const;
  TMarker* FindPartner(TMarker const& marker, bool cdAware, bool spliceAsStart, int* index = nullptr) const;
  TMarker* FindPartner(int type, frame_t position, bool cdAware, bool spliceAsStart,
                       int* index = nullptr) const;
  TMarker* FindClosingMarker(TMarker const& marker) const;
  TFrameRange GetRangeAt(frame_t position, frame_t defaultEnd, TMarker** startMarker = nullptr,
                         TMarker** endMarker = nullptr) const;
  int IndexOf(frame_t position, int type) const;
  int IndexOfMarker(TMarker const* marker) const { return m_markers.FindIndex(marker); }
  bool Contains(TMarker const* marker) const { return IndexOfMarker(marker) >= 0; }
  int IndexOfId(int32_t id) const;
  TMarker* FindById(int32_t id) const { return At(IndexOfId(id)); }
  bool HasTypes(uint32_t typeMask) const;
  int LastIndexOfTypes(uint32_t typeMask) const;
  frame_t GetLastPosition() const;
  TMarker* FindNthVisible(int n) const;
  TMarker* FindNthVisibleStart(int n) const;
  uint32_t GetRegionKinds() const;
  bool HasSameIds(TMarkerSequence const& other) const;
  bool IsInOrder(int index) const;
  bool IsEqualTo(TMarkerSequence const& other) const;

  // Selection (flag 0x8).
  bool SelectMarker(TMarker* marker, bool deselectOthers, bool toggle);
  bool DeselectAll();
  void ToggleAllSelected();
  bool SelectInRange(TFrameRange range, bool oneMore);
  void SelectBetween(TMarker const* first, TMarker const* second);
  TMarker* FindFirstSelected() const;
  bool HasSelected() const { return FindFirstSelected() != nullptr; }
  QList<int> GetSelectedIds() const;

  // Flags of the list.
  bool IsChanged() const { return m_changed; }
  void SetChanged(bool changed) { m_changed = changed; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  void UpdateModified(TAudioObject* document);
  // The markers of a file were taken in / the marker file lacks changes of the list.
  bool IsLoaded() const { return m_loaded; }
  void SetLoaded(bool loaded) { m_loaded = loaded; }
  bool HasChangedSinceSaved() const { return m_changedSinceSaved; }
  void SetChangedSinceSaved(bool changed) { m_changedSinceSaved = changed; }

  uint32_t GetVisibleTypes() const { return m_visibleTypes; }
  void SetVisibleTypes(uint32_t mask) { m_visibleTypes = mask; }
  bool IsVisibleType(int type) const { return (m_visibleTypes & MarkerTypeBit(type)) != 0; }
  bool ShowTypeFamily(int type, bool force);

  // Positions.
  // Every marker with a clip object takes the position its binding gives (content bindings of that
  // clip shifted by shift), then the list is sorted; no region update, no notification. Whether any
  // marker moved.
  bool UpdateClipBoundPositions(TClip const* clip, frame_t shift);
  bool MoveMarker(TAudioObject* document, TMarker* marker, frame_t position);
  void StretchPositions(frame_t from, frame_t to, frame_t newLength, double factor);
  void DeleteRange(frame_t from, frame_t to);
  void MoveRange(frame_t from, frame_t to, frame_t destination);
  void ShiftAfter(frame_t position, frame_t amount, TMarker const* except = nullptr);
  void Reposition(TMarker* marker);
  void Sort();
  void RenewIds();

  // Regions and CD-track rules.
  void UpdateRegions();
  QVector<TCachedRegion> const& GetCachedRegions(ECachedKind kind) const { return m_regions[kind]; }
  QVector<TMarkerRegion> GetRegions(uint32_t kinds, int64_t channels) const;
  // mode 0/1: the region holding position (mode 1 falls back to the first), 2: the first.
  bool GetRegionAt(ECachedKind kind, frame_t position, frame_t& start, frame_t& end, int mode) const;
  int Normalize(TAudioObject const* document, bool createMissing);
  // The same with the length given instead of a document (-1: the last marker's position + 1).
  int NormalizeForLength(frame_t length, bool createMissing);
  bool IsCdTrack(frame_t start, frame_t length, int* startIndex, int* endIndex) const;
  bool CheckCdTrackRange(TFrameRange range, bool allowWholeTrack, bool showMessage) const;

  // Tagged-stream form.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

private:
  void CopyFrom(TMarkerSequence const& other);
  // The first index whose marker compares greater than a marker of that position and type.
  int UpperBound(frame_t position, int type) const;
  // The first index with a position at or after position.
  int LowerBoundPosition(frame_t position) const;
  bool Passes(TMarker const& marker, bool visibleOnly, uint32_t typeMask) const;
  void TellPlayback(TAudioObject* document, int type);

  TPointerArray<TMarker> m_markers;
  QVector<TCachedRegion> m_regions[ECachedKindCount];
  uint32_t m_visibleTypes = kAllMarkerTypes;
  bool m_changed = false;
  bool m_modified = false;
  bool m_loaded = false;
  bool m_changedSinceSaved = false;
};

// True unless the file "raw_markers" exists in the application's "System/" folder; once it was found
// the answer stays false for the run.
bool IsMarkerNormalizationOn();

// The message shown when an audio range cuts through CD tracks.
QString CdTrackRangeMessage();
// Shows it; the application replaces the default, which only logs.
extern void (*g_showCdTrackRangeMessage)(QString const& message);

// The length of a document that owns a list (-1 when it is not known); the audio documents set it.
extern frame_t (*g_markerDocumentLength)(TAudioObject const* document);
// Whether the owning document may change now (no process runs on it; the refusal is shown); true by
// default. The audio documents set it.
extern bool (*g_markerDocumentCanProcess)(TAudioObject* document);
// Tells a running playback of the owning document that markers of these types changed; nothing by
// default. The audio documents set it.
extern void (*g_markerTypesEdited)(TAudioObject* document, uint32_t typeMask);

// Where a clip lies, for the clip-bound markers: the montage installs the answer; by default none
// (start 0, end -1, source start 0).
struct TMarkerClipSpan
{
  frame_t start = 0;
  frame_t end = -1;
  frame_t sourceStart = 0;
};
extern TMarkerClipSpan (*g_markerClipSpan)(TClip const* clip);

// Forwarders under the names the audio documents use.
// Quicksort of marker pointers from first to last (inclusive) around the middle entry; equal markers
// may change places. The comparator answers <0, 0 or >0.
void QuickSortMarkers(TMarker** first, TMarker** last, int (*compare)(TMarker const&, TMarker const&),
                      bool descending);

inline int InsertSorted(TMarkerSequence& markers, TMarker* marker)
{
  return markers.Insert(marker);
}
inline bool CanBeCdTrack(TMarkerSequence const& markers, TFrameRange range, bool allowWholeTrack,
                         bool showMessage)
{
  return markers.CheckCdTrackRange(range, allowWholeTrack, showMessage);
}
inline int Normalize(TMarkerSequence& markers, TAudioObject const* document, bool createMissing, bool)
{
  return markers.Normalize(document, createMissing);
}
