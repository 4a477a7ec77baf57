// The level envelope: its preset ("Presets/Level Envelope", one envelope that is applied to every
// processed channel), the gain it gives frame by frame, and its application to a range of an audio
// file as one undo step "Level envelope". Main thread, except the gain walk, which allocates nothing.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipEnvelope.h"

#include <QString>

#include <cstdint>
#include <vector>

class QObject;
struct TSampleFifo;
class TWave;

// The same function on both channels.
constexpr int32_t kLevelEnvelopeKind = 0x30003;
constexpr int64_t kLevelEnvelopeDefaultLength = 1000;
// More points than a user draws; a stored envelope beyond it is not read.
constexpr int kMaxLevelEnvelopePoints = 10000;

class TLevelEnvelopeConfig : public TAbstractPreset
{
public:
  TLevelEnvelopeConfig();
  ~TLevelEnvelopeConfig() override;

  // 0 when the lists are equal apart from selected points.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TLevelEnvelopeConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TLevelEnvelopeConfig(); }
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the preset unchanged, when the group is missing. A missing or empty "env", or a first
  // envelope of fewer than two points, reads as the default contents. False, with the default
  // contents, for a first envelope of more than kMaxLevelEnvelopePoints points.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // Never empty; only the first envelope is applied.
  TEnvelopeList m_envelopes;
};

// The gain of a curve frame by frame from position 0: linear between entries, the first entry's value
// at a position several entries share, 1 before the first entry and the last position's value after
// it. Values are taken as 0..2 (NaN as 1). Single precision, as the curve walk of the editor shows it.
class TLevelGainWalker
{
public:
  explicit TLevelGainWalker(std::vector<TEnvelopeCurveEntry> const& curve);

  // The gains of the next count frames.
  void Fill(float* gains, int count);
  float Next();
  int64_t Position() const { return m_position; }

private:
  std::vector<TEnvelopeCurveEntry> m_entries;
  float m_tail = 1;
  size_t m_next = 0; // the first entry not before the position
  int64_t m_position = 0;
};

// The range processor's callback; the state is a TLevelEnvelopeBlockState.
struct TLevelEnvelopeBlockState
{
  explicit TLevelEnvelopeBlockState(std::vector<TEnvelopeCurveEntry> const& curve) : walker(curve) {}
  TLevelGainWalker walker;
  std::vector<float> gains;
};
int LevelEnvelopeBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind);

// Multiplies the channels of the mask over start..end by the envelope fitted to the range, as one
// undo step. False, nothing changed, for a neutral envelope, an empty range or channel set, or a
// failed processing; a TException from the processing reaches the caller.
bool ApplyLevelEnvelope(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                        TClipEnvelope envelope, int32_t editMode);

// Loads the preset file (relative to the level envelope presets' folder) and applies its envelope to
// the document's edit channels over its process range; nothing when the preset does not load,
// without a document or when the document is busy.
void RunExplicitLevelEnvelope(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode);
