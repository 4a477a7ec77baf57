// TMontage: the audio montage document: tracks and clips cut from audio files, on TAudioObject. Main
// thread only. Tracks and clips are not here yet: every montage is empty.
#pragma once

#include "source/documents/TAudioObject.h"

#include <QList>

class TAudioFile;
class TFileNameList;

class TMontage : public TAudioObject
{
  Q_OBJECT

public:
  explicit TMontage(TDocManager* manager = nullptr);
  ~TMontage() override;

  // The audio files that the clips use, in the montage's order.
  QList<TAudioFile*> GetReferencedAudioFiles() const;

  TAudioFileFormatConfig const* GetOwnOutputFormat() const override;
  int32_t GetDefaultRenderResolution() const override { return -32; }

  // Least form until the montage's clips exist: adding audio files as clips at a position on a track
  // (-1: the focused one) with a ripple mode adds nothing and answers false.
  bool AddFilesAt(TFileNameList const& files, frame_t position, int track, int rippleMode);
  // The ripple mode of edits (0 none); none until the montage's edits exist.
  int GetRippleMode() const { return 0; }

  // Set by the first run of _InstantiateEffects, never cleared.
  bool AreEffectsInstantiated() const { return m_effectsInstantiated; }

public slots:
  // Instantiates the plug-ins of all clips and tracks, once per montage.
  bool _InstantiateEffects(bool canShowProgress);

private:
  bool m_effectsInstantiated = false;
};
