// TAudioTrack: one track of a montage: its channels, name, type, display state, gains, the output
// channels each track channel is sent to, and its plug-in chain, with its stored form. The montage
// keeps its tracks by value in one list whose positions are the tracks' indexes. Main thread, but the
// gains, which the renderer reads without the montage lock.
#pragma once

#include "source/documents/base/TChannelSet.h"
#include "source/vst/TDspUnit.h"

#include <QString>

#include <atomic>
#include <cstdint>

class TMontage;
class TTaggedInputStream;
class TTaggedOutputStream;

class TAudioTrack : public TDspUnit, public TChannelSet
{
public:
  // Unit kinds: an ordinary track and the montage's output track.
  static constexpr int32_t kTrackUnit = 1;
  static constexpr int32_t kOutputUnit = 2;

  // Two channels; the output track is named "Montage Output".
  explicit TAudioTrack(TMontage* owner = nullptr, int32_t kind = kTrackUnit);
  // A new track: a picture or text track gets the height divisor 2.
  TAudioTrack(TMontage* owner, int32_t index, int32_t channelCount, int32_t trackType,
              int32_t const (&dispatching)[2][2]);
  TAudioTrack(TAudioTrack const& other);
  TAudioTrack& operator=(TAudioTrack const& other);
  ~TAudioTrack() override;

  // The trimmed name; without one (but on the output track) "#" and the one-based index, after the
  // word "Track" and a blank with flag 2.
  QString GetUnitName(int flags) const override;
  TDocument* GetOwnerDocument() const override;
  // Forwards to the montage with the track and the value.
  void OnSlotEvent(int event, long value) override;

  bool IsOutputTrack() const { return GetUnitKind() == kOutputUnit; }
  float GetGain(int channel) const { return m_gains[channel & 1].load(std::memory_order_relaxed); }
  // One atomic exchange: the renderer may read the gain at any time.
  void SetGain(int channel, float gain) { m_gains[channel & 1].exchange(gain); }

  // "ch", "na8", "o0", "o1", "mod", "gai", "mst", "sch", "hre", "fol", "lok", "mut", "mbs", "col",
  // "trt", "laq", "bpa", in that order.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, with nothing changed, when the group is absent. The name comes from "na8", else the
  // older 8-bit "nam"; an empty one becomes "Track" and index + 1. The owner becomes the montage.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index, TMontage* owner);

  TMontage* m_owner = nullptr;
  QString m_name;
  // 0 audio, 1 picture, 2 video, 3 text, as the media types of clips.
  int32_t m_trackType = 0;
  int32_t m_color = 0;
  // The track's height is its channel count times the area's unit divided by this.
  int32_t m_heightDivisor = 1;
  bool m_folded = false;
  bool m_locked = false;
  bool m_muteBeforeSolo = false;
  bool m_solo = false;
  uint8_t m_timeSelectionChannels = 0;
  // For track channel c, up to two montage output channels; -1 none.
  int32_t m_dispatching[2][2] = {{0, -1}, {1, -1}};
  int32_t m_index = 0;
  int32_t m_mode = 0;
  // 0 none, 4 the first track of a mid/side pair, 5 the second.
  int32_t m_midSideLink = 0;
  int32_t m_effectiveMode = 0;
  int32_t m_mixingLevel = 0;
  bool m_muted = false;

  // ---- track rules ----
  // The translated "Track %1" of the one-based position.
  static QString DefaultName(int position);
  // Audio tracks only; false when nothing changed. Under the montage lock; event 11 with notify.
  // Records no undo step.
  bool SetMute(bool mute, bool notify);
  // Audio tracks only: solos this track or ends the solo.
  void SetSolo(bool on);
  // Not undoable: event 10 (locked) or 9 (folded) when the value changed.
  void SetLocked(bool locked);
  void SetFolded(bool folded);
  // The montage output channel that routing entry (0 or 1) of track channel 0 or 1 sends to; -1 when
  // the entry is empty. The streamer reads it under the montage mutex.
  int32_t GetDispatch(int channel, int entry) const;
  // Exchanges the gain with one atomic step; the old gain.
  float ExchangeGain(int channel, float gain) { return m_gains[channel & 1].exchange(gain); }

private:
  std::atomic<float> m_gains[2] = {{1.0f}, {1.0f}};
};
