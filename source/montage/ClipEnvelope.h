// TClipEnvelope: one envelope of a clip (volume with its fades, pan, or an effect level): user points
// and the cached curve of (frame, value) breakpoints built from them; TEnvelopeList: a clip's envelopes
// by value. Edits run on the thread that holds the montage's mutex and take no lock themselves;
// ApplyEnvelope runs on the audio thread and never allocates, locks or builds a curve.
#pragma once

#include "core/runtime/Geometry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TObject;
class TTaggedInputStream;
class TTaggedOutputStream;

// Point flag word.
enum : uint32_t
{
  EnvPointKeep = 0x1,
  EnvPointPartStart = 0x2,
  EnvPointPartEnd = 0x4,
  EnvPointSelected = 0x8,
  EnvPointPositionFixed = 0x10,
  EnvPointValueFixed = 0x20,
  EnvPointPositionLocked = 0x40,
  EnvPointValueLocked = 0x80,
  EnvPointSmooth = 0x4000,
  EnvPointFadeInPart = 0x8000,
  EnvPointMiddlePart = 0x10000,
  EnvPointFadeOutPart = 0x20000
};
// Shape code (bits 20-24) and complement mode (bits 18-19) of the segment a point begins.
constexpr uint32_t kEnvPointShapeMask = 0x1fc0000;

// How a fade that grows from nothing gets its shape.
enum EFadeCreation : int32_t
{
  FadeFromDefault = 0,
  FadeLinear = 1,
  FadeCrossfade = 4
};

struct TEnvelopePoint
{
  double position = 0; // frames from the clip start
  float value = 1;     // factor 0..2, neutral 1
  uint32_t flags = 0;
  int32_t reserved = 0;
  TObject* object = nullptr; // owned; never stored
};

// One point in the stored XML form, "position,value,flags": the Base64 text of the position's 8
// little-endian bytes and of the value's 4, and the flags in decimal. ReadEnvelopePoint takes that
// text back; a missing or short field reads as 0.
QByteArray FormatEnvelopePointText(TEnvelopePoint const& point);
TEnvelopePoint ReadEnvelopePoint(QByteArray const& text);

struct TEnvelopeCurveEntry
{
  int64_t position;
  float value;
  // Value change per frame towards the next entry (0 for the last and at steps), so that applying
  // needs no division.
  float slope = 0;
};

class TClipEnvelope;

// The montage's four fade templates ("dfi", "xfi", "dfo", "xfo"), part templates with positions 0..1;
// any may be null.
struct TFadeTemplates
{
  TClipEnvelope const* fadeIn = nullptr;
  TClipEnvelope const* crossfadeIn = nullptr;
  TClipEnvelope const* fadeOut = nullptr;
  TClipEnvelope const* crossfadeOut = nullptr;
};

class TClipEnvelope
{
public:
  TClipEnvelope();
  TClipEnvelope(TClipEnvelope const& other);
  // The normalised template of the part holding the point (see the fade pasting below).
  TClipEnvelope(TClipEnvelope const& source, int pointIndex);
  TClipEnvelope& operator=(TClipEnvelope const& other);
  // The same as assigning, but into the storage this envelope already holds when neither carries point
  // objects: a drag step that copies back and forth allocates nothing once the sizes are reached.
  void AssignReusing(TClipEnvelope const& other, bool withCurve = true);
  // Exchanges the whole contents with the other envelope, without copying.
  void SwapWith(TClipEnvelope& other);
  ~TClipEnvelope();

  bool IsLevel() const;
  int PointCount() const { return int(m_points.size()); }
  TEnvelopePoint const& Point(int index) const { return m_points[size_t(index)]; }
  std::vector<TEnvelopePoint> const& Points() const { return m_points; }
  std::vector<TEnvelopeCurveEntry> const& Curve() const { return m_curve; }
  // Adds a point at the end as it is (callers keep the points sorted), taking the object.
  void AppendPoint(TEnvelopePoint const& point);
  // Changes one point in place; UpdateCurve follows at the caller's choice.
  TEnvelopePoint& MutablePoint(int index) { return m_points[size_t(index)]; }

  void InitLevelPoints(int64_t length, int64_t fadeLength, bool force);
  // The envelope becomes the level envelope of both channels of a clip of the length: its points,
  // values kept, form the middle part (the first moved to 0, the last to the length, the others
  // limited to it) between fades of length 0. Fewer than two points give the flat one.
  void TakeAsLevelEnvelope(int64_t length);
  void UpdateCurve();
  // UpdateCurve, answering the curve entry of the point when MoveTrackedPoint can later bring a move
  // of that point alone into the curve by recomputing only that entry (the point lies inside a run of
  // plain segments that nothing else in the curve depends on), else -1.
  int UpdateCurveTracking(int index);
  void FreeCurve();
  bool IsEqual(TClipEnvelope const& other) const;
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index = 0) const;
  // False when the group is absent. Damaged points are dropped; positions are clamped to 0..2^53,
  // values to 0..2, and the points sorted.
  bool RestoreState(TTaggedInputStream& stream, bool noCurve, char const* tag, int index = 0);

  bool SelectAllPoints(bool select);
  bool HasSelectedPoints(bool ignoreFadePoints) const;
  int CountSelectedPoints(bool ignoreFadePoints) const;
  TEnvelopePoint const* FindFadePoint(bool fromEnd) const;
  int FindFadePointIndex(bool fromEnd) const;
  void DeletePoint(int index);
  bool DeleteSelectedPoints();
  bool ResetSelectedPoints();
  bool NormalizeFades();
  bool InsertPoint(int64_t position, float value);
  float GetPointValueAt(double position) const;

  bool MovePoint(int64_t length, int index, int64_t delta, bool multiply, bool force, float value,
                 TFadeTemplates const* montage, TClipEnvelope const* partner, int32_t creation);
  // MovePoint for the point whose entry UpdateCurveTracking answered, on a curve built since then and
  // changed in nothing but that point: the curve ends equal to a full rebuild, at constant cost.
  // The curve follows the point even when nothing moves. Without an entry (below 0), or on a fade
  // junction, it is MovePoint without fade templates.
  bool MoveTrackedPoint(int64_t length, int index, int entry, int64_t delta, bool multiply, bool force,
                        float value);
  bool SetFadeInLength(TFadeTemplates const* montage, int64_t fadeLength, int64_t length,
                       TClipEnvelope const* partner, int32_t creation);
  bool SetFadeOutLength(TFadeTemplates const* montage, int64_t fadeLength, int64_t length,
                        TClipEnvelope const* partner, int32_t creation);
  void ApplyFadeShape(int index, TClipEnvelope const& part, bool update, bool keepPartBits);
  void SetFadeInShape(uint32_t bits, bool update);
  void SetFadeOutShape(uint32_t bits, bool update);
  uint32_t GetFadeInShape() const;
  uint32_t GetFadeOutShape() const;
  bool MoveSelectedPoints(int64_t length, int64_t delta, bool multiply, float value);
  bool ChangePointLevels(bool multiply, float value);
  bool ToggleSmoothing(int index, int32_t* partPointCount, bool update);
  void SetSmoothing(int index, int32_t* partPointCount, bool update, bool on);
  void ResetToNeutral(int64_t length, TObject const* prototype);
  void Clear();
  void ClearSubKind() { m_subKind = 0; }
  void FlipVertically();
  void FlipHorizontally();
  bool IsNeutral() const;
  bool IsFadeInTemplate() const;
  bool IsMiddleTemplate() const;
  bool IsFadeOutTemplate() const;
  bool HasPlainFadeIn() const;
  bool HasPlainFadeOut() const;
  bool IsPointEditable(TEnvelopePoint const& point) const;
  bool IsPartEditable(TEnvelopePoint const& point) const;

  // Fits the envelope to a clip of frameCount frames whose start (atStart) or end edge moved.
  void SetLength(int64_t frameCount, bool atStart, bool fixedFadePoints);
  // Scales the positions so that the last point lies at frameCount - 1.
  void StretchToLength(int64_t frameCount);

  QString GetName() const;
  bool IsOneChannel(bool* firstChannel) const;

  int32_t m_flags = 1; // "fla": 1 active, 2 a shaped or smoothed part was expanded, 4/8/0x10 part locks
  int32_t m_kind = 0;
  int32_t m_subKind = 0;

private:
  // trackedEntry, when given, receives the entry of point track when UpdateCurveTracking's promise holds.
  void BuildCurve(int track = -1, int* trackedEntry = nullptr);
  // The point edits of MovePoint, without the curve.
  bool ChangePointForMove(int64_t length, int index, int64_t delta, bool multiply, bool force, float value,
                          TFadeTemplates const* montage, TClipEnvelope const* partner, int32_t creation);
  void ReleasePoints();
  void RemovePoints(int first, int end); // [first, end)
  int PartStartAtOrBefore(int index) const;
  int PartEndAfter(int index) const;
  // The points a smoothing change at index touches (a level envelope's part, else all of them, never a
  // closing fade point); false for an index outside the points.
  bool SmoothingSpan(int index, int32_t* partPointCount, int* first, int* last) const;
  void CreateFadeShape(bool fadeIn, TFadeTemplates const* montage, TClipEnvelope const* partner,
                       int32_t creation);

  std::vector<TEnvelopePoint> m_points;
  std::vector<TEnvelopeCurveEntry> m_curve;
};

// Kinds: the low half targets the first channel, the high half the second; 1 pan, 2 volume, 3..12
// the effect slots 1..10.
bool IsLevelKind(int32_t kind);
QString EnvelopeKindName(int32_t kind);
void SplitEnvelopeKind(int32_t kind, int32_t* first, int32_t* second);
int32_t BothChannelsKind(int32_t kind);
int32_t OtherChannelKind(int32_t kind);

// The shape table of the shape bits: T[0] = 0, T[100] = 1, T[k] the shape at k/100. Cached (30
// tables, most recently used first) under a mutex: never call it from an audio thread.
void GetFadeShapeTable(uint32_t shapeBits, float (&table)[101]);

// Replaces the value by the gain of one channel after the pan law: -1 none, 0, 1, 2, 3; any other
// mode acts as 1. Returns the gain.
float GetPanLawGain(float& value, int32_t panMode, bool firstChannel);

// A cursor over one envelope's curve for one channel: the segment that holds a position and the
// straight line of the gains along it (the pan law of the channel and the gain applied), moved
// forward piece by piece. It reads the curve in place: no allocation, no lock; the curve must not
// change while it is used.
class TEnvelopeCurveReader
{
public:
  // On the segment holding the position; false without an envelope, on an empty curve or before its
  // first entry. At or past the last entry the reader holds the last value for the rest of the clip.
  // The first-channel flag is cleared: callers with a pan law set it afterwards.
  bool Init(int64_t position, TClipEnvelope const* envelope, int32_t panMode, float gain);
  // The line and the constant state of the segment: a flat or vertical one, or none past the last
  // entry, holds one factor.
  void Start();
  // Moves to the segment that reaches the position; false when it cannot move.
  bool Advance(int64_t position);

  TStraightLine m_line;
  // The factor of a constant segment; with a pan law also the gain at the end of a sloped one.
  float m_factor = 1.0f;
  float m_gain = 1.0f;
  TEnvelopeCurveEntry const* m_current = nullptr;
  TEnvelopeCurveEntry const* m_next = nullptr; // null at or past the last entry
  int32_t m_index = -1;
  int32_t m_panMode = -1;
  int32_t m_lastIndex = -1;
  bool m_constant = false;
  bool m_valid = false;
  bool m_firstChannel = false;
};

class TEnvelopeList
{
public:
  int Count() const { return int(m_envelopes.size()); }
  TClipEnvelope& operator[](int index) { return m_envelopes[size_t(index)]; }
  TClipEnvelope const& operator[](int index) const { return m_envelopes[size_t(index)]; }
  void Append(TClipEnvelope const& envelope) { m_envelopes.push_back(envelope); }
  void Remove(int index);
  void Clear() { m_envelopes.clear(); }

  void EnsureEnvelope(int32_t kind, int64_t length);
  void UpdateCurves();
  void FreeCurves();
  int IndexOf(TClipEnvelope const* envelope) const;
  int IndexOfKind(int32_t kind) const;
  int FindByKind(int32_t kind, TClipEnvelope const** first, TClipEnvelope const** second) const;
  TClipEnvelope const* FindLevelEnvelope(bool firstChannel) const;
  TClipEnvelope const* FindActiveEnvelope() const;
  TClipEnvelope const* FindPanEnvelope() const;
  void RemoveNeutralPair(TClipEnvelope const* envelope, TClipEnvelope const* partner);
  void RemoveEffectLevelsFrom(int32_t slotCount);
  // A chain read back without its empty slots moves the slots behind them up: their levels follow
  // (storedSlots[i] is the stored index of slot i); a level of a slot not read goes.
  void RenumberEffectLevels(std::vector<int> const& storedSlots);
  bool IsEqual(TEnvelopeList const& other) const;
  // Replaces the list by one shown neutral envelope of the kind over 0..length.
  void CreateDefault(int32_t kind, int64_t length);
  // A group (tag, index) with "Siz" and one envelope group "E" per entry.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index = 0) const;
  // Appends the envelopes of the group, stopping at the first that cannot be read (those before it
  // stay); "Siz" below 1 adds nothing. False, the list unchanged, when the group is absent.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index = 0);

  std::vector<TClipEnvelope> m_envelopes;
};

// Multiplies frames [position, position + frames) of a clip of clipLength frames, held from element
// 0 of each buffer, by the list's envelope of the kind times the gain, through the pan law. Frames
// before the clip start are skipped; past its end volume leaves them alone and other kinds keep
// their last value. No allocation, no lock.
void ApplyEnvelope(TEnvelopeList const& list, int64_t clipLength, uint32_t kind, float* const* buffers,
                   int32_t channels, int64_t position, int32_t frames, float gain, int32_t panMode);
