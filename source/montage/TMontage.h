// TMontage: the audio montage document: tracks and clips cut from audio files, on TAudioObject. Main
// thread only. Tracks are not here yet; the clips are a least list the montage owns, with a focused one.
#pragma once

#include "source/documents/TAudioObject.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <vector>

class TAudioFile;
class TClip;
class TFileNameList;

class TMontage : public TAudioObject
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

public slots:
  // Instantiates the plug-ins of all clips and tracks, once per montage.
  bool _InstantiateEffects(bool canShowProgress);

private:
  bool m_effectsInstantiated = false;
  std::vector<std::unique_ptr<TClip>> m_clips;
  TClip* m_focusedClip = nullptr;
  int m_focusedTrack = 0;
  int32_t m_nextClipId = 1;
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
