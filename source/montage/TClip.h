// TClip: a clip of a montage track: where it lies in the montage, which frames of its media it plays,
// its channels, media, track, ids, name, level, pan, cue point and flags, its selection, its plug-in
// chain, and its tagged form inside the montage's clip list (TClipList). Main thread only.
#pragma once

#include "core/files/TFileNameList.h"
#include "core/files/TStoredGroup.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipEnvelope.h"
#include "source/vst/TDspUnit.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>

class TAbstractMedia;
class TAbstractProcessor;
class TClipResizeEntry;
class TCrossfadeMemento;
class TMontage;
class TTaggedInputStream;
class TTaggedOutputStream;

class TClip : public TListElement, public TDspUnit
{
public:
  // The montage that will hold the clip (may be null); the id comes when the montage adds it.
  explicit TClip(TMontage* montage = nullptr);
  // Everything of the other clip but: a new id, no sibling, the group only with keepGroup, a clone of
  // the media data, the transient marks of a new clip with bit 3 of m_marks set.
  TClip(TClip const& other, bool keepGroup);
  // A copy of every value, the id and media included; it belongs to no list.
  TClip(TClip const& other);
  TClip& operator=(TClip const&) = delete;
  ~TClip() override;

  // Mode 0 orders by id, 2 by start and then track, any other by track.
  int Compare(TObject const& other, long mode) const override;
  // A copy without group and owner.
  TObject* CreateClone(void* context) const override;
  // A copy owned by the target montage (may be null). With a target, the copy plays the same media
  // file through the target's own entry; a placeholder file name is replaced by the name map's value
  // (empty when the map has none).
  TClip* CloneInto(TMontage* target, bool keepGroup, QHash<QString, QString> const* nameMap) const;
  // Deactivates the plug-ins (events 61 and 60), lets the montage's media entry go, then destroys
  // the clip.
  void DeleteSelf() override;

  // The plug-in chain's owner side.
  QString GetUnitName(int flags) const override;
  TDocument* GetOwnerDocument() const override;
  void OnSlotEvent(int event, long slotId) override;
  // Stores the flag; in a montage the chain follows it and event 60 goes out.
  void SetPluginsActive(bool active);

  // Audio: the name; picture and video: the media's title; text: "Text".
  QString GetDisplayName() const;
  // An audio clip playing an open audio file that a sequencer project rendered.
  bool HasSequencerProject() const;

  // Flag of m_flags: the clip is muted.
  static constexpr int32_t kMutedFlag = 0x008;
  // Flag of m_flags: the clip plays its source with the phase inverted.
  static constexpr int32_t kPhaseInvertedFlag = 0x100;
  // Bit of m_state: the clip is selected.
  static constexpr int32_t kSelectedState = 0x1;

  // The highest clip and group id a process hands out; a stored id outside 1 .. this is refused.
  static constexpr int32_t kMaxId = 1 << 30;
  // The highest track index a stored clip may name.
  static constexpr int32_t kMaxTrack = 1023;

  // The next clip id, shared by every montage of the process.
  static int32_t NextClipId();

  // Montage frames of the clip's first and last frame (inclusive).
  frame_t m_start = 0;
  frame_t m_end = -1;
  // Frames of the media where the clip begins and ends (inclusive).
  frame_t m_sourceStart = 0;
  frame_t m_sourceEnd = -1;
  uint64_t m_channelMask = 1;
  int32_t m_channelCount = 1;
  TAbstractMedia* m_media = nullptr;
  int32_t m_track = 0;
  int32_t m_mediaType = 0;
  // Unique within its montage; 0 for a clip no montage holds.
  int32_t m_uid = 0;
  TMontage* m_montage = nullptr;
  // Clip colour number: 0 the scheme's choice, 1 to 20 a custom colour scheme.
  int32_t m_color = 0;
  // Automatic fade-in and fade-out (0x001, 0x002), the cue point following the fade-in (0x010).
  int32_t m_flags = 0x013;
  // The clip's own gap after its end ("cec"), milliseconds; the montage's end position includes it and
  // the end cue point follows it with the custom end cue (0x400).
  int32_t m_gapMs = 2000;
  int32_t m_state = 0;
  // The paired clip of a stereo source split in two; 0 none.
  int32_t m_siblingUid = 0;
  // Clips with the same non-zero group id form a group.
  int32_t m_group = 0;
  // The uid of the montage's media file entry the clip plays; 0 none.
  int32_t m_mediaUid = 0;
  QString m_name;
  QString m_comment;
  float m_gain = 1.0f;
  float m_panValue = 1.0f;
  int32_t m_panMode = 1;
  // Offset from the clip start, may be negative.
  frame_t m_cuePoint = 0;
  // The fades and source range last set for the clip itself, which automatic crossfades keep.
  frame_t m_manualFadeIn = 0;
  frame_t m_manualFadeOut = 0;
  frame_t m_manualRangeStart = 0;
  frame_t m_manualRangeEnd = -1;
  // Bit 0: the clip takes part in the current streaming pass.
  int32_t m_inPass = 0;
  // Set when reading finds that the clip plays its whole media file.
  bool m_wholeMedia = false;
  // The selection as it was before a selection operation, to tell which clips changed.
  bool m_savedSelected = false;
  // The selection a box selection in mode 2 starts from.
  bool m_groupMark = false;
  // Cleared while the clip is dragged, so that hit tests pass over it.
  bool m_pickable = true;
  bool m_pluginsActive = true;
  // Transient marks of montage-level operations; bit 3 is set on every new or copied clip.
  int32_t m_marks = 8;
  // Extra media object of non-audio clips (owned, may be null), written as "mda".
  TObject* m_mediaData = nullptr;
  // File names kept with the clip ("afi").
  TFileNameList m_fileList;
  // Volume, fades, pan and effect levels ("env").
  TEnvelopeList m_envelopes;
  // The loudness measurement of an analysis job while it is attached; never copied or stored.
  std::unique_ptr<TAbstractProcessor> m_loudnessFinder;
  // What an automatic crossfade changed on the clip, until a move or resize takes it over; never
  // copied with the clip.
  std::unique_ptr<TCrossfadeMemento> m_pendingCrossfade;

  bool IsSelected() const { return (m_state & kSelectedState) != 0; }
  bool IsMuted() const { return (m_flags & kMutedFlag) != 0; }
  bool IsPhaseInverted() const { return (m_flags & kPhaseInvertedFlag) != 0; }
  // Change the selected bit; a listing montage's counts of selected clips follow.
  void Select() { SetSelected(true); }
  void Deselect() { SetSelected(false); }
  void SetSelected(bool selected);

  // The smaller of the source length and the montage's minimum clip length (the whole source
  // without a montage).
  frame_t GetMinimumLength() const;
  // Frames from one past the clip's end to its end cue point: its own gap with the custom end cue
  // (0x400), else the montage's default gap; 0 without a montage.
  frame_t GetDfmInSamples() const;
  // The cue point's offset from the clip start and the end cue point's offset after its end (0 for
  // clips other than audio ones).
  frame_t GetCuePoint() const { return m_mediaType == 0 ? m_cuePoint : 0; }
  frame_t GetEndCuePoint() const { return m_mediaType == 0 ? GetDfmInSamples() : 0; }
  // Limits the offset of an edge edit (edge mode 5, 6, 9 or 10, the clip as saved before it) so that
  // the edge stays at or after 0, the source range inside the media and at least minimumLength
  // frames long (ClipOperations.cpp); true when the offset changed.
  bool ClampResizeOffset(int edgeMode, TClipResizeEntry const& saved, frame_t minimumLength,
                         frame_t& offset) const;

  // ---- transient values of lookups, ripple edits and crossfades (TMontageClipLookups.cpp) ----
  // The silence before the clip, or minus its overlap with a clip holding its start.
  int64_t m_gapBefore = 0;
  // Class in a block reorder: 0 untouched, 1 moved, 2 in the way, 3 behind.
  int32_t m_moveClass = 0;
  // Source and montage ranges kept by the edit states, and those kept while the clip takes its
  // automatic crossfade mode.
  TFrameRange m_editSourceRange{0, -1};
  TFrameRange m_editRange{0, -1};
  TFrameRange m_savedSourceRange{0, -1};
  TFrameRange m_savedRange{0, -1};
  TClip* m_crossfadeLeft = nullptr;
  TClip* m_crossfadeRight = nullptr;
  // Locked (0x004) and time-locked (0x800) clips stay where they are.
  bool IsFixed() const { return (m_flags & 0x804) != 0; }

  // An audio clip of an audio document that plays the whole of it.
  bool PlaysWholeMedia() const;

  // ---- small questions (ClipUtilities.cpp, ClipColors.cpp) ----
  // The frames of an audio clip's fade-in (from its start) or fade-out (to its end); 0 .. -1 without
  // one.
  TFrameRange GetFadeInRange() const;
  TFrameRange GetFadeOutRange() const;
  // The part of the source range under the montage's time selection; the whole source range when the
  // selection is empty or misses the clip.
  TFrameRange GetSourceRangeInTimeSelection() const;
  // The montage position of the nearest selected point of an active envelope after (before) the
  // position; -1 when there is none.
  frame_t FindNextSelectedEnvelopePoint(frame_t position) const;
  frame_t FindPreviousSelectedEnvelopePoint(frame_t position) const;
  // The source ends before the end of the media (at the montage's rate).
  bool SourceEndsInsideMedia() const;
  // A clip of the user's colour stays; else it takes the first of the colours 1 .. 20 of
  // g_montageStyle whose enabled conditions hold (the keywords judge every clip, the others only
  // audio clips of an audio document), or drops back to 0 when a condition had chosen its colour.
  // Whether the number changed; false without a style.
  bool UpdateConditionalColour();

  // ---- automatic crossfades (AutoCrossfades.cpp) ----
  // Audio clips: the state of the memento back (mode 9 and 5 also the manual range start or end),
  // the own fades where the clip has no partner now.
  void RestoreFromCrossfadeMemento(int edgeMode, int mode, TCrossfadeMemento const& memento, bool hasLeft,
                                   bool hasRight, bool reachMediaEnd);
  // Keeps the ranges, takes the manual range start (mode 9) or end (mode 5) and clears the partners.
  void ApplyAutoCrossfadeMode(int mode);

  // ---- envelope and fade helpers (TClipEnvelopes.cpp) ----
  // Those that change envelopes of a clip in a montage take the montage's document mutex.
  // Index of the active envelope in m_envelopes, -1 none; never stored.
  int32_t m_activeEnvelope = -1;
  // The envelope found for the kind is active; sub-kind -1 takes any sub-kind.
  bool HasEnvelopeOfKind(int32_t kind, int32_t subKind) const;
  bool HasEnvelope(int32_t kind) const;
  // Appends a new envelope of the kind over the source length.
  void AddEnvelope(int32_t kind);
  // Whether any envelope was active.
  bool DeactivateAllEnvelopes();
  // Mode 2 deactivates the kind (and its partner), mode 5 toggles it for its own sub-kind, any other
  // activates it (making it when missing); one envelope is active at a time. Whether anything changed.
  bool SetEnvelopeActive(int32_t kind, int32_t subKind, int mode);
  // Makes the envelope of the kind the one active envelope, making it when the clip has none.
  bool ActivateEnvelope(int32_t kind, int32_t subKind) { return SetEnvelopeActive(kind, subKind, 0); }
  // Moves m_activeEnvelope to the first active envelope when it names none; whether it moved.
  bool FindActiveEnvelope();
  void FitEnvelopesToLength(bool keepEnd, bool recreateFades);
  // Audio clips: a flat level envelope 0x20002 over the source length (emptying the one there
  // unless keepExisting), with the montage's default fades when asked; the manual fades follow it.
  void EnsureLevelEnvelope(bool applyDefaultFades, bool keepExisting);
  // Audio clips: a lone active first-channel level envelope of sub-kind 0, as new clips once got
  // (it reached one channel only), becomes the level envelope of every channel, its points kept.
  void TakeLoneFirstChannelLevel();
  // Audio clips: the fade of the level envelope and its partner; the partner clip (may be null)
  // gives the crossfading envelope. updateManual takes the new length as the manual fade.
  bool SetFadeInLength(frame_t length, bool updateManual, TClip const* partner, int32_t fadeEditMode);
  bool SetFadeOutLength(frame_t length, bool updateManual, TClip const* partner, int32_t fadeEditMode);
  // Audio clips: the montage's default (or crossfade) fade shape into the level envelope.
  void ApplyFadeInShape(bool keepPartBits, bool crossfade);
  void ApplyFadeOutShape(bool keepPartBits, bool crossfade);
  // Frames of the level envelope's fades; 0 for other media.
  frame_t GetFadeInLength() const;
  frame_t GetFadeOutLength() const;
  void UpdateManualFadeIn();
  void UpdateManualFadeOut();
  void UpdateManualRange(bool start);
  void ResetManualFades();
  // The cue point follows the fade its flag ties it to (0x010 the fade-in end, 0x020 the fade-out
  // start); event 40 when it changed, with the value 0 for quiet, else 1.
  void UpdateCuePoint(bool quiet);
  void UpdateManualFadeInAndCue(bool quiet);
  void UpdateManualFadeOutAndCue(bool quiet);
  // A plug-in slot (0 .. 9) lost its instance: its effect level envelope is deactivated, the level
  // envelope takes over when nothing is active any more, and event 80 goes out.
  void OnEmptiedSlot(int slotIndex);
  // The index of the slot of the id when it holds no plug-in instance; -1 (the chain has no slots).
  int FindEmptiedSlotIndex(long) const { return -1; }

  // Writes the clip's group (tag, index) in its fixed key order.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // Reads the group (tag, index) for the montage (may be null): absent keys give the defaults, old
  // keys are understood, refused ids are replaced. False when the group is absent.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index, TMontage* montage);
  // The same as list members: the clip reads for the montage it was built for.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

private:
  friend class TMontage;
  // A stored "mda" that no media data object holds yet, written back as read.
  TStoredGroup m_storedMediaData;
  // Set while m_montage's clip list holds the clip; never copied.
  bool m_listed = false;
};

// The montage's clips in the order added; owns them and deletes them through DeleteSelf. Reading
// builds each clip for the montage given.
class TClipList : public TFlexList<TClip>
{
public:
  TClipList();
  // Copies of the other list's clips, without owner.
  TClipList(TClipList const& other);
  TClipList& operator=(TClipList const&) = delete;

  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, TMontage* montage, char const* tag, int index);
};
