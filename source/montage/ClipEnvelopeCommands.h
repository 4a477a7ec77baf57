// The commands on a clip's envelopes and fades (shapes, lengths, presets, copy and paste, locks,
// smoothing, the channel mode) with their key table and exchange areas, and TClipEnvelopeAssistant,
// the envelope copies of a mouse gesture or a nudge that edits one clip or every selected clip at
// once. Main thread only; every change of a clip's envelopes is made under the montage's document
// mutex, and no message is shown while it is held.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/ClipOperations.h"

#include <QString>

#include <cstdint>
#include <vector>

class TClip;
class TMontage;

// One row of a command key table.
struct TActionKeyPair
{
  char const* key;
  int id;
};
// The 56 rows of the envelope commands, in their fixed order.
constexpr int kClipEnvelopeCommandCount = 56;
extern TActionKeyPair const g_clipEnvelopeCommands[kClipEnvelopeCommandCount];
// The id of the key in the rows (an empty row ends them); 0 when the key is not there.
int ActionKeytoCommandId(TActionKeyPair const* rows, int count, QString const& key);

// The pair of shape command ids (1210.., 1220..) of the shape code in bits 20-24 of the flags; codes
// outside 1..6 give the linear pair.
void GetFadeShapeCommandIds(uint32_t flags, int& fadeInId, int& fadeOutId);

// The part of an envelope point for the envelope menu and the editing signal: 0 fade-in, 1 fade-out,
// 2 middle, -1 no point.
int EnvelopePointPart(TClipEnvelope const& envelope, int pointIndex, bool onPoint);

// Process-wide exchange areas, empty at start and never saved. The preset side sets the preset time
// to -1, runs a save command and takes the buffer (and the time when it is 0 or more); to apply a
// preset it fills both and runs a set command.
extern TClipEnvelope g_envelopePresetBuffer;
extern float g_envelopePresetFadeTime; // milliseconds, -1 none
extern TClipEnvelope g_fadeInClipboard;
extern double g_fadeInClipboardTime; // seconds
extern TClipEnvelope g_fadeOutClipboard;
extern double g_fadeOutClipboardTime; // seconds
extern TClipEnvelope g_envelopeClipboard;

// The envelope copies of one gesture on one clip's envelope and, once CollectSelectedClips ran, on
// the matching envelope of every selected clip. The clip and its envelope must outlive it.
class TClipEnvelopeAssistant
{
public:
  TClipEnvelopeAssistant(TClip& clip, int envelopeIndex, bool onPoint, int pointIndex);

  // Prepares editing every selected clip: false when the kind cannot be shared or nothing is to
  // collect. Clips lacking an envelope of the kind get one.
  bool CollectSelectedClips();
  // Under the mutex, each collected clip's fade-in end (or fade-out start, fromEnd) junction moved
  // from its backup by offset with amount; changed receives the clips that changed. 2 when any
  // changed, else 0.
  int MoveFadePoints(bool fromEnd, frame_t offset, bool relative, bool fine, std::vector<TClip*>& changed,
                     float amount);
  // Without collected clips: 1 when the given envelope changed, else 0. With them, under the
  // mutex: every collected envelope from its backup; 2 when any changed.
  int ChangeLevels(TClipEnvelope& envelope, bool relative, float amount);
  // Records what the gesture changed: one step for the collected clips, else one for the clip.
  bool Commit(int notify, bool mergeAtOnce);

  bool HasCollectedClips() const { return !m_clips.empty(); }
  TClip& Clip() const { return *m_clip; }
  TMontage* Montage() const { return m_montage; }
  int32_t Kind() const { return m_kind; }

protected:
  TClipEnvelope m_pressCopy;
  TEnvelopeList m_backups;
  std::vector<TClip*> m_clips;
  int32_t m_kind;
  int32_t m_pointIndex;
  TClip* m_clip;
  TMontage* m_montage;
  int32_t m_envelopeIndex;
  TManualFades m_savedFades;
  frame_t m_savedCuePoint;
  bool m_onPoint;
  bool m_onSegment;
};
