// TMontage: the audio montage document: tracks and clips cut from audio files, on TAudioObject. Main
// thread only. Tracks are not here yet; the clips are a least list the montage owns, with a focused one
// and a selection. Its notifications go out under the publisher name "AudioMontage".
#pragma once

#include "core/runtime/TEventPublisher.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/base/FrameTypes.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class TAudioFile;
class TClip;
class TFileNameList;

class TMontage : public TAudioObject, public TEventPublisher
{
  Q_OBJECT

public:
  explicit TMontage(TDocManager* manager = nullptr);
  ~TMontage() override;

  // The audio files that the clips use, in the montage's order.
  QList<TAudioFile*> GetReferencedAudioFiles() const;

  int IsMontageDocument() const override { return 1; }
  TAudioFileFormatConfig const* GetOwnOutputFormat() const override;
  int32_t GetDefaultRenderResolution() const override { return -32; }

  // Takes the clip, gives it this montage and the next unique id.
  TClip* AddClip(std::unique_ptr<TClip> clip);
  // In the order added, every track and media type.
  std::vector<TClip*> GetClips() const;
  // The focused clip, null when none; without refresh the cached one (the least form keeps no other).
  TClip* GetFocusedClip(bool refresh) const;
  // A clip of this montage or null.
  void SetFocusedClip(TClip* clip);
  // Least form until the montage's clips exist: adding audio files as clips at a position on a track
  // (-1: the focused one) with a ripple mode adds nothing and answers false; each call is recorded
  // (AddFilesAtCalls).
  bool AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode);
  // Least form until the montage has its track array: the tracks are those its clips lie on.
  int GetTrackCount() const;
  int GetFocusedTrack() const { return m_focusedTrack; }
  // Focuses the track, limited to 0 .. track count - 1 (0 without tracks); with notify, event 56
  // goes out with the value 1 when the focus changed (else 0) and the index as its number.
  void SetFocusedTrack(int track, bool notify);
  // The ripple mode of edits (0 none); none until the montage's edits exist.
  int GetRippleMode() const { return 0; }

  // Set by the first run of _InstantiateEffects, never cleared.
  bool AreEffectsInstantiated() const { return m_effectsInstantiated; }

  // Not while the montage is being processed (its files are in use).
  bool IsRenamable() const override;
  // A new rate: the pattern takes it, the montage is marked changed and its subscribers get event
  // 72. Not undoable; nothing for the current rate.
  void SetSampleRate(int rate);
  // The mode value "mmo" (0 the default).
  int GetMediaMode() const { return m_mediaMode; }
  void SetMediaMode(int mode) { m_mediaMode = mode; }

  // The main window hears every notification of the montage that is the active document: the
  // montage subscribes it when its actions connect and lets it go when they disconnect. A new
  // subscriber (null when the main window goes) first lets go of every montage still connected.
  static void SetWorkspaceSubscriber(TEventSubscriber* subscriber);
  void ConnectActions() override;
  void DisconnectActions(QObject* firstView) override;
  bool IsWorkspaceSubscribed() const { return m_workspaceSubscriber != nullptr; }

  // ---- clip selection ----
  // The montage's own publisher ("AudioMontage"), not the audio object's.
  TEventPublisher& GetPublisher() { return *this; }
  // 0 finds none, even when a clip has the uid 0.
  TClip* FindClipById(int32_t uid) const;
  // Selects, toggles or extends the selection to the clip (null: deselects every clip); without a
  // flag, a click on a selected clip changes nothing. The out list (may be null) receives the clip
  // first, then the other selected clips in list order. Events 34 per changed clip, then 33 once.
  void SelectClip(TClip* clip, bool reselect, bool toggle, bool extend, std::vector<TClip*>* out = nullptr);
  void DeselectAllClips();
  // Keeps each clip's selection to compare with later; with deselect, then deselects every clip.
  void SaveSelectionState(bool deselect);
  // Whether any clip but the one to skip differs from its kept selection; with notify, event 34 for
  // each (leaving out the originator) and then event 33 once.
  bool NotifySelectionChanges(bool notify, TEventSubscriber* originator, TClip const* skip);
  // The selected clips of the media type (-1 all, 0 audio); the counts of -1 and 0 are cached.
  int CountSelectedClips(int mediaType);
  // With audibleOnly, only a selected clip that is not muted counts.
  bool HasSelectedClips(bool audibleOnly);
  // Replaces the list with the selected clips of the media type (-1 all), in list order.
  void GetSelectedClips(std::vector<TClip*>& out, int mediaType) const;
  // The given clip first (when given), then the other selected clips in list order.
  std::vector<int32_t> GetSelectedClipIds(TClip const* first) const;
  std::vector<TClip*> GetSelectedClipList(TClip* first) const;
  // The smallest start and largest end of the selected (audible) clips; none: 0 .. -1 and false.
  bool GetSelectedClipsRange(TFrameRange& range, bool audibleOnly) const;
  // Exactly the clips of these uids become selected (0 entries are skipped).
  void SelectClipsById(std::vector<int32_t> const& uids);
  // Selects the clips of the tracks first..last that overlap start..end. Mode 1 deselects every clip
  // first, mode 2 starts from the selection kept in each clip's m_groupMark, others keep it.
  void SelectClipsInBox(int firstTrack, int lastTrack, frame_t start, frame_t end, int mode);

public slots:
  // Instantiates the plug-ins of all clips and tracks, once per montage.
  bool _InstantiateEffects(bool canShowProgress);

private:
  bool m_effectsInstantiated = false;
  int m_mediaMode = 0;
  TEventSubscriber* m_workspaceSubscriber = nullptr;
  std::vector<std::unique_ptr<TClip>> m_clips;
  TClip* m_focusedClip = nullptr;
  int m_focusedTrack = 0;
  int32_t m_nextClipId = 1;

  // ---- clip selection ----
  friend class TClip;
  // Whether a clip counts for an audible-only query: not muted (every track is audible until the
  // montage has its tracks).
  static bool IsAudible(TClip const& clip);
  bool m_selectionCountsStale = true;
  int32_t m_selectedAudioClipCount = 0;
  int32_t m_selectedClipCount = 0;
};

// What the least form of TMontage::AddFilesAt was asked, in order, so that its callers can be
// checked until montages take clips; tests clear it.
struct TAddFilesAtCall
{
  QPointer<TMontage> montage;
  QStringList files;
  frame_t position = 0;
  int track = -1;
  int rippleMode = 0;
};
QVector<TAddFilesAtCall>& AddFilesAtCalls();
