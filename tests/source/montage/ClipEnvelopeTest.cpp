// Clip envelopes: fade shapes and cached curves, the stored forms and damaged input, point and fade
// editing, lists and kinds, pan laws, applying to audio and fitting to a new clip length.
#include "source/montage/ClipEnvelope.h"

#include "source/AudioEngine/AllocationHooks.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TextEncodings.h"
#include "core/text/TString.h"
#include "source/montage/FadeShapes.h"
#include "source/montage/PaintedClipEnvelopes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
// Sixteen significant digits are enough to name the double closest to pi, so the expected values
// computed from it carry no error beyond ordinary double rounding.
double const kPi = 3.141592653589793;

// The length is the position of the last point, not a count of frames: a clip of 1000 frames takes
// Level(999, ...), with its last point on the last frame. The fade is passed with force set,
// because without it InitLevelPoints may shorten a fade that is long for its envelope.
TClipEnvelope Level(int64_t length, int64_t fade, uint32_t fadeInShape = 0, uint32_t fadeOutShape = 0)
{
  TClipEnvelope envelope;
  envelope.m_kind = 0x20002;
  envelope.InitLevelPoints(length, fade, true);
  // Shape 0 skips the setter, so the point keeps the flags that InitLevelPoints gave it.
  if (fadeInShape)
    envelope.SetFadeInShape(fadeInShape, false);
  if (fadeOutShape)
    envelope.SetFadeOutShape(fadeOutShape, false);
  // The curve is built after both shapes are set; the expected curve sizes in the tests rely on
  // the shapes being in it.
  envelope.UpdateCurve();
  return envelope;
}

// Gives an envelope with one point at 0 and one at the length, both at value 1. The kind is
// assigned after the reset, so the caller's kind stands whatever the reset does to that member.
TClipEnvelope Neutral(int32_t kind, int64_t length)
{
  TClipEnvelope envelope;
  envelope.ResetToNeutral(length, nullptr);
  envelope.m_kind = kind;
  return envelope;
}

// Comparing the whole vector with an expected one checks the number and order of the points along
// with their positions. The comparison is exact, so the tests expect positions without rounding
// error wherever they use it.
std::vector<double> Positions(TClipEnvelope const& envelope)
{
  std::vector<double> positions;
  for (TEnvelopePoint const& point : envelope.Points())
    positions.push_back(point.position);
  return positions;
}

// The group name "E" and the index 0 form the key under which Read looks the envelope up again;
// the two helpers have to agree on both.
QByteArray Write(EStreamMode mode, TClipEnvelope const& envelope)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  envelope.WriteState(out, "E", 0);
  return out.GetAsByteArray();
}

// The result of RestoreState is handed on instead of being asserted here, so that a caller can
// keep checking what a damaged stream left in the envelope.
bool Read(EStreamMode mode, QByteArray const& bytes, TClipEnvelope& envelope)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return envelope.RestoreState(in, false, "E", 0);
}

// The independent formula of a shape code and complement at x.
double Formula(int code, uint32_t complement, double x)
{
  // Plain shapes rise from about 0 to about 1 over t. Code 5 at t = 0.5 gives exp(2.3025851) = 10,
  // then 9 / 99 = 0.0909; code 4 gives 0.25. A code without a case falls through to the straight
  // line.
  auto plain = [code](double t)
  {
    switch (code)
    {
    case 1:
      return std::sin(t * kPi / 2);
    case 2:
      return std::sqrt(t);
    case 3:
      return (std::sin(t * kPi - kPi / 2) + 1) / 2;
    case 4:
      return t * t;
    case 5:
      return (std::exp(4.6051702 * t) - 1) / 99;
    case 6:
      return std::log(1000 * t + 1) / 6.9087548;
    default:
      return t;
    }
  };
  double value = plain(x);
  // A complement evaluates the plain shape from the other end, at 1 - x. For the straight line at
  // 0.5, a is 0.5, so 0x40000 gives 0.5, 0x80000 gives sqrt(0.75) = 0.866, and both bits together
  // give their mean, 0.683. Clamping a to 1 first matters: a value slightly above 1 would make 1 -
  // a * a negative and its square root not a number.
  if (complement)
  {
    double const a = std::min(1.0, std::max(0.0, plain(1 - x)));
    double const power = std::sqrt(1 - a * a);
    value = complement == 0x40000 ? 1 - a : complement == 0x80000 ? power : (power + 1 - a) / 2;
  }
  return std::min(1.0, std::max(0.0, value));
}

TEST(ClipEnvelopeShapes, EveryCodeAndComplementFollowsItsFormula)
{
  // Seven codes, four complements and five positions make 140 combinations. The shape word holds
  // the code from bit 20 upwards and the complement in bits 18 and 19, which is how the expression
  // below packs them.
  for (int code = 0; code <= 6; ++code)
    for (uint32_t complement : {0u, 0x40000u, 0x80000u, 0xc0000u})
      for (double x : {0.0, 0.25, 0.5, 0.75, 1.0})
      {
        SCOPED_TRACE(testing::Message() << code << " " << complement << " " << x);
        EXPECT_NEAR(EvaluateFadeShape((uint32_t(code) << 20) | complement, x), Formula(code, complement, x),
                    1e-6);
      }
  // These expectations are written out as numbers, so a mistake shared by Formula and the code
  // under test would still show up here.
  EXPECT_FLOAT_EQ(EvaluateFadeShape(0x80000, 0.5), float(std::sqrt(0.75)));
  EXPECT_FLOAT_EQ(EvaluateFadeShape(4u << 20, 0.5), 0.25f);
  EXPECT_NEAR(EvaluateFadeShape(5u << 20, 0.5), 0.09090909, 1e-7);
  // The stored ln 100 puts the exponential's complement a hair above 1 at x = 0; it stays a number.
  EXPECT_FALSE(std::isnan(EvaluateFadeShape((5u << 20) | 0x80000, 0.0)));

  // The table has 101 entries because entry k stands for x = k / 100 with both ends included;
  // entry 50 is therefore x = 0.5, where the sine shape has sin(pi / 4).
  float table[101];
  GetFadeShapeTable(1u << 20, table);
  EXPECT_EQ(table[0], 0.0f);
  EXPECT_EQ(table[100], 1.0f);
  EXPECT_NEAR(table[50], std::sin(kPi / 4), 1e-6);
  // More shapes than the cache holds still give every table right.
  for (uint32_t bits = 0; bits < 40; ++bits)
  {
    GetFadeShapeTable((bits % 7) << 20 | (bits / 7 % 4) << 18, table);
    EXPECT_NEAR(table[25], EvaluateFadeShape((bits % 7) << 20 | (bits / 7 % 4) << 18, 0.25), 1e-7);
  }
}

TEST(ClipEnvelopeModel, NewLevelEnvelopes)
{
  struct TCase
  {
    // The field d is the fade length expected after InitLevelPoints has had its say. Two fades of
    // 600 do not fit into 1000 and become 499, which leaves the fade points at 499 and 501. A fade
    // of 10 in a length of 30 becomes 0 unless force is set, and then it stays 10.
    int64_t length, fade;
    bool force;
    double d;
  };
  for (TCase const& c : {TCase{1000, 600, false, 499}, TCase{30, 10, false, 0}, TCase{30, 10, true, 10},
                         TCase{3000, 1000, false, 1000}, TCase{39, 0, true, 0}})
  {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.fade << " " << c.force);
    TClipEnvelope envelope;
    envelope.m_kind = 0x20002;
    envelope.InitLevelPoints(c.length, c.fade, c.force);
    ASSERT_EQ(envelope.PointCount(), 4);
    EXPECT_EQ(Positions(envelope), (std::vector<double>{0, c.d, double(c.length) - c.d, double(c.length)}));
    // The flags belong to the role of the point and not to its position: the same four words are
    // expected even when a zero-length fade puts two points on one spot.
    uint32_t const flags[] = {0x80C2, 0x10027, 0x20027, 0x200C4};
    float const values[] = {0, 1, 1, 0};
    for (int k = 0; k < 4; ++k)
    {
      EXPECT_EQ(envelope.Point(k).flags, flags[k]);
      EXPECT_EQ(envelope.Point(k).value, values[k]);
    }
  }
  // With fades of length 0 the four points lie in pairs at 0 and at 500. The curve must collapse
  // them to two entries of value 1, with no trace of the outer points' value 0, and bit value 2 of
  // the flags stays clear because no fade was expanded.
  TClipEnvelope flat = Level(500, 0);
  ASSERT_EQ(flat.Curve().size(), 2u);
  EXPECT_EQ(flat.Curve()[0].position, 0);
  EXPECT_EQ(flat.Curve()[0].value, 1.0f);
  EXPECT_EQ(flat.Curve()[1].position, 500);
  EXPECT_EQ(flat.Curve()[1].value, 1.0f);
  EXPECT_EQ(flat.m_flags & 2, 0);
}

TEST(ClipEnvelopeCurve, ShapedFadesExpandFromTheirTables)
{
  TClipEnvelope in = Level(3000, 1000, 1u << 20);
  auto const& curve = in.Curve();
  // The fade contributes 101 entries, one per table value and 1000 / 100 = 10 frames apart. The
  // other two are the fade-out start at 2000 and the end at 3000.
  ASSERT_EQ(curve.size(), 103u);
  EXPECT_EQ(curve[0].position, 0);
  EXPECT_EQ(curve[0].value, 0.0f);
  for (int k = 1; k <= 99; ++k)
  {
    EXPECT_EQ(curve[size_t(k)].position, 10 * k);
    EXPECT_NEAR(curve[size_t(k)].value, std::sin(k * kPi / 200), 1e-6);
  }
  EXPECT_EQ(curve[100].position, 1000);
  EXPECT_EQ(curve[100].value, 1.0f);
  EXPECT_NE(in.m_flags & 2, 0);

  // A falling segment reads its table backwards.
  TClipEnvelope out = Level(3000, 1000, 0, 1u << 20);
  // Entries 0, 1 and 2 are the points at 0, 1000 and 2000, which is why the k-th inner entry of
  // the fade-out sits at index k + 2. Reading the table backwards means that entry k takes table
  // value 100 - k, so the first step after 2000 is sin(99 * pi / 200).
  ASSERT_EQ(out.Curve().size(), 103u);
  for (int k = 1; k <= 99; ++k)
  {
    TEnvelopeCurveEntry const& entry = out.Curve()[size_t(k + 2)];
    EXPECT_EQ(entry.position, 2000 + 10 * k);
    EXPECT_NEAR(entry.value, std::sin((100 - k) * kPi / 200), 1e-6);
  }

  // Over 50 frames only new sample positions appear.
  TClipEnvelope shortFade = Level(3000, 50, 1u << 20);
  std::vector<TEnvelopeCurveEntry> const& c = shortFade.Curve();
  // A hundred table steps over 50 frames fall half a frame apart, so two of them share a frame.
  // Keeping one entry per new position leaves the frames 1 to 50, which the loop counts without
  // the entry at 0.
  int inFade = 0;
  for (size_t k = 1; k < c.size() && c[k].position <= 50; ++k)
  {
    EXPECT_GT(c[k].position, c[k - 1].position);
    ++inFade;
  }
  EXPECT_EQ(inFade, 50);

  // Shorter than a frame, or between equal values: plain points.
  TClipEnvelope tiny;
  // The first point carries shape 1, yet no table is expanded: at first the segment is half a
  // frame long, and in the second round both of its values are 0.5, where a shape would be a flat
  // line anyway.
  tiny.m_kind = 0x10001;
  tiny.AppendPoint({0, 0.5f, 0x100000 | 0x43, 0, nullptr});
  tiny.AppendPoint({0.5, 1.5f, 0x45, 0, nullptr});
  tiny.UpdateCurve();
  EXPECT_EQ(tiny.Curve().size(), 2u);
  tiny.MutablePoint(1) = {800, 0.5f, 0x45, 0, nullptr};
  // Writing through MutablePoint changes the point alone; the curve follows with the next
  // UpdateCurve.
  tiny.UpdateCurve();
  EXPECT_EQ(tiny.Curve().size(), 2u);
}

TEST(ClipEnvelopeCurve, SmoothPartStaysWithinItsSegmentsAndEndsOnItsPoint)
{
  // The envelope has three points, at 0, 400 and 1000 with the values 1, 1.8 and 1. Smoothing is
  // set at index 0 and has to reach across both segments.
  TClipEnvelope pan = Neutral(0x10001, 1000);
  ASSERT_TRUE(pan.InsertPoint(400, 1.8f));
  pan.SetSmoothing(0, nullptr, true, true);
  auto const& curve = pan.Curve();
  EXPECT_NE(pan.m_flags & 2, 0);
  // Up to 20 entries for each of the two segments plus 2 is the upper limit. The lower limit
  // excludes a curve of the bare three points, which would mean that the smoothing had no effect.
  EXPECT_LE(curve.size(), 2u * 20u + 2u);
  EXPECT_GT(curve.size(), 10u);
  // Equal positions are accepted, going backwards is not: neighbouring smoothed entries may round
  // to the same frame.
  for (size_t k = 1; k < curve.size(); ++k)
    EXPECT_GE(curve[k].position, curve[k - 1].position);
  // The last entry is compared exactly. Smoothing arithmetic must not leave the end a rounding
  // error away from the last point, since that value is held past the end of a clip for a pan.
  EXPECT_EQ(curve.back().position, 1000);
  EXPECT_EQ(curve.back().value, 1.0f);
  EXPECT_EQ(curve.front().position, 0);
  // The curve bends towards the middle point without passing it.
  float highest = 0;
  for (TEnvelopeCurveEntry const& entry : curve)
    highest = std::max(highest, entry.value);
  EXPECT_GT(highest, 1.2f);
  EXPECT_LT(highest, 1.8f);
}

// A level envelope of 10000 frames with fades of 1000 and four inner points.
TClipEnvelope LevelWithInnerPoints(uint32_t fadeInShape = 0, uint32_t fadeOutShape = 0)
{
  TClipEnvelope envelope = Level(10000, 1000, fadeInShape, fadeOutShape);
  // The insertions make eight points: 0 the start, 1 the fade-in end at 1000, 2 to 5 the inner
  // points at 2000 to 5000, 6 the fade-out start at 9000 and 7 the end. The indices and the
  // tracked lists in the test below are written for this layout.
  for (auto [position, value] : {std::pair{2000, 0.5f}, {3000, 1.5f}, {4000, 0.8f}, {5000, 1.2f}})
    envelope.InsertPoint(position, value);
  return envelope;
}

::testing::AssertionResult SameEnvelope(TClipEnvelope const& a, TClipEnvelope const& b)
{
  // The sizes are compared first because the loops below use the counts of a to index b as well.
  if (a.PointCount() != b.PointCount() || a.Curve().size() != b.Curve().size() || a.m_flags != b.m_flags)
    return ::testing::AssertionFailure() << "sizes or flags differ";
  for (int k = 0; k < a.PointCount(); ++k)
    if (a.Point(k).position != b.Point(k).position || a.Point(k).value != b.Point(k).value ||
        a.Point(k).flags != b.Point(k).flags)
      return ::testing::AssertionFailure() << "point " << k;
  // Entries are compared exactly, slope included. An incremental update therefore has to arrive at
  // the same floating-point results as a full rebuild; coming close is not enough.
  for (size_t k = 0; k < a.Curve().size(); ++k)
    if (a.Curve()[k].position != b.Curve()[k].position || a.Curve()[k].value != b.Curve()[k].value ||
        a.Curve()[k].slope != b.Curve()[k].slope)
      return ::testing::AssertionFailure() << "curve entry " << k;
  return ::testing::AssertionSuccess();
}

// UpdateCurveTracking gives the curve entry that belongs to a point, or a negative number when the
// point cannot be tracked. MoveTrackedPoint takes that number and has to match MovePoint in both
// cases, so the untracked points are moved through it as well.
TEST(ClipEnvelopeCurve, TrackedPointMovesEqualAFullRebuild)
{
  TClipEnvelope pan = Neutral(0x10001, 10000);
  pan.InsertPoint(3000, 0.4f);
  pan.InsertPoint(6000, 1.6f);
  TClipEnvelope smooth = LevelWithInnerPoints();
  smooth.SetSmoothing(3, nullptr, true, true);
  // A shape on the middle part's start between equal values is a plain run whose choice depends on
  // the next point's value.
  TClipEnvelope shapedStart = LevelWithInnerPoints();
  // Point 2 is set to the value of the fade-in end, 1, so the shape on point 1 covers a flat
  // segment. Moving point 2 away from that value turns the flat run into a shaped one, which
  // explains why points 1 and 2 are expected to be untracked.
  shapedStart.MutablePoint(2).value = 1.0f;
  shapedStart.MutablePoint(1).flags |= 1u << 20;
  shapedStart.UpdateCurve();
  // Between different values it is a shaped segment, and the run after it starts on the next point.
  TClipEnvelope shapedSegment = LevelWithInnerPoints();
  shapedSegment.MutablePoint(1).flags |= 1u << 20;
  shapedSegment.UpdateCurve();
  struct TCase
  {
    char const* name;
    TClipEnvelope envelope;
    // The entry at index i says whether UpdateCurveTracking(i) is expected to return an entry, 0
    // or above, or a negative number.
    std::vector<bool> tracked; // per point
  };
  std::vector<TCase> const cases = {
      // Junctions are never tracked: their moves change their fades.
      {"plain", LevelWithInnerPoints(), {true, false, true, true, true, true, false, true}},
      // Shaped fades: the points inside them change many entries.
      {"shaped fades",
       LevelWithInnerPoints(1u << 20, 3u << 20),
       {false, false, true, true, true, true, false, false}},
      // The smooth middle part compares with the fade-in's last entry.
      {"smooth middle", smooth, {false, false, false, false, false, false, false, true}},
      {"pan", pan, {true, true, true, true}},
      {"shaped middle start", shapedStart, {true, false, false, true, true, true, false, true}},
      {"shaped middle segment", shapedSegment, {true, false, false, true, true, true, false, true}},
  };
  // With multiply set, value is a factor for the point's value. The value 0 does not mean silence:
  // it leaves the point's value alone with or without multiply.
  struct TMove
  {
    int64_t delta;
    bool multiply;
    bool force;
    float value;
  };
  // Across both neighbours, back, nothing at all, values clamped at both ends, locked values forced.
  TMove const moves[] = {{30, true, false, 1.2f},   {-5000, false, false, 0.3f}, {50000, true, false, 0.5f},
                         {0, false, false, 0.0f},   {0, false, true, -3.0f},     {7, true, true, 2.0f},
                         {-20000, true, true, 9.0f}};
  for (TCase const& c : cases)
  {
    // The list of expectations is indexed by point number in the loop, so a length that does not
    // match has to stop the test before that.
    ASSERT_EQ(int(c.tracked.size()), c.envelope.PointCount()) << c.name;
    for (int index = 0; index < c.envelope.PointCount(); ++index)
    {
      SCOPED_TRACE(std::string(c.name) + ", point " + std::to_string(index));
      TClipEnvelope const& press = c.envelope;
      TClipEnvelope fromPress = press;
      // Asking for the tracking also updates the curve. That update must change nothing when the
      // curve was already up to date, which the comparison with the press state checks.
      int const entry = fromPress.UpdateCurveTracking(index);
      EXPECT_EQ(entry >= 0, c.tracked[size_t(index)]);
      EXPECT_TRUE(SameEnvelope(fromPress, press));
      // Two sequences run side by side: fromPress begins again from the press state before each
      // move, while running and runningFull let the moves add up, including those that were
      // clamped.
      TClipEnvelope running = fromPress;
      TClipEnvelope runningFull = press;
      for (TMove const& m : moves)
      {
        // Each step from the press state, as a drag does it: a tracked point alone is put back.
        if (entry >= 0)
        {
          // Only the position and value go back here; the curve still shows the previous move.
          // MoveTrackedPoint must therefore bring the entries which that move changed into line
          // itself, or the comparison with the full rebuild fails.
          TEnvelopePoint& point = fromPress.MutablePoint(index);
          point.position = press.Point(index).position;
          point.value = press.Point(index).value;
        }
        else
          fromPress = press;
        TClipEnvelope full = press;
        bool const moved =
            full.MovePoint(10000, index, m.delta, m.multiply, m.force, m.value, nullptr, nullptr, 0);
        // The return value is compared too, so a move without effect, such as a delta of 0 with
        // the value 0, has to be reported the same way by both methods.
        EXPECT_EQ(fromPress.MoveTrackedPoint(10000, index, entry, m.delta, m.multiply, m.force, m.value),
                  moved);
        EXPECT_TRUE(SameEnvelope(fromPress, full)) << m.delta;
        // And one move after the other.
        bool const runningMoved =
            runningFull.MovePoint(10000, index, m.delta, m.multiply, m.force, m.value, nullptr, nullptr, 0);
        EXPECT_EQ(running.MoveTrackedPoint(10000, index, entry, m.delta, m.multiply, m.force, m.value),
                  runningMoved);
        EXPECT_TRUE(SameEnvelope(running, runningFull)) << m.delta;
      }
    }
  }
}

TEST(ClipEnvelopeStore, BinaryAndXmlRoundTrips)
{
  TClipEnvelope envelope = Level(48000, 4800, 1u << 20, (3u << 20) | 0x80000);
  ASSERT_TRUE(envelope.InsertPoint(20000, 0.7f));
  // One point is selected on purpose, to show that a selection does not survive storing and
  // reading.
  envelope.MutablePoint(2).flags |= EnvPointSelected;
  envelope.m_subKind = 7;
  // Assigned after the curve was built, this replaces whatever flags the shaped fades had set. The
  // restored envelope has to report exactly 0x11 and still have a curve with as many entries as
  // the source.
  envelope.m_flags = 0x11;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    QByteArray const bytes = Write(mode, envelope);
    TClipEnvelope back;
    ASSERT_TRUE(Read(mode, bytes, back));
    EXPECT_TRUE(back.IsEqual(envelope));
    EXPECT_EQ(back.m_subKind, 7);
    EXPECT_EQ(back.m_flags, 0x11);
    EXPECT_EQ(back.CountSelectedPoints(false), 0);
    EXPECT_EQ(back.Curve().size(), envelope.Curve().size());
    // Comparison with a copy that has no selection, and not with the bytes written above, keeps
    // the check valid whether the selection is left out on writing or dropped on reading.
    TClipEnvelope unselected = envelope;
    unselected.SelectAllPoints(false);
    EXPECT_EQ(Write(mode, back), Write(mode, unselected));
    TClipEnvelope absent;
    // A new stream over the same bytes is asked for a group name that was not written;
    // RestoreState answers false and does not pretend to have read an empty envelope.
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    EXPECT_FALSE(absent.RestoreState(in, false, "F", 0));
  }
  // The XML text of one point: Base64 of the little-endian double and float, then the flags.
  TClipEnvelope one = Neutral(0x10001, 0);
  // Clear takes away the two neutral points and also sets the kind to 0, so the stored list
  // consists of exactly the one point appended next.
  one.Clear();
  one.AppendPoint({1.5, 0.25f, 0x43, 0, nullptr});
  QByteArray const xml = Write(EXmlMode, one);
  // The text begins with the number of points, a bar separates it from the points, and commas
  // separate the fields of a point. The flags are plain decimal: 0x43 is written as 67.
  QByteArray const expected =
      QByteArray("1|") + EncodeBase64(1.5).c_str() + "," + EncodeBase64(0.25f).c_str() + ",67";
  EXPECT_TRUE(xml.contains(expected)) << xml.constData();
  // The binary point list: int32 count, then double, float, int32 per point.
  QByteArray const binary = Write(ETaggedMode, one);
  // A point takes 16 bytes without padding, so the fields are copied to the offsets 4, 12 and 16
  // behind the count. Copying a struct instead could bring alignment bytes into the comparison.
  char raw[20];
  int32_t const count = 1;
  double const position = 1.5;
  float const value = 0.25f;
  uint32_t const flags = 0x43;
  std::memcpy(raw, &count, 4);
  std::memcpy(raw + 4, &position, 8);
  std::memcpy(raw + 12, &value, 4);
  std::memcpy(raw + 16, &flags, 4);
  EXPECT_TRUE(binary.contains(QByteArray(raw, 20)));
}

// One point's stored text, written and read back; a damaged text reads its missing fields as 0.
TEST(ClipEnvelopeStore, PointTextRoundTripsAndToleratesDamage)
{
  // The expected text is spelled out, so the writer and reader cannot change their format together
  // without this test noticing.
  TEnvelopePoint const point{1.0, 0.5f, 0x43, 0, nullptr};
  QByteArray const text = FormatEnvelopePointText(point);
  EXPECT_EQ(text, QByteArray("AAAAAAAA8D8=,AAAAPw==,67"));
  TEnvelopePoint const back = ReadEnvelopePoint(text);
  EXPECT_EQ(back.position, 1.0);
  EXPECT_EQ(back.value, 0.5f);
  EXPECT_EQ(back.flags, 0x43u);
  // Each field is read for itself. A first field too short for a double gives position 0 but
  // leaves the value 0.5 intact, and an empty middle field still holds its place, so the 9 behind
  // it is read as flags and not as the value.
  struct
  {
    char const* text;
    double position;
    float value;
    uint32_t flags;
  } const damaged[] = {{"", 0, 0, 0},
                       {"AAAAAAAA8D8=", 1.0, 0, 0},
                       {"AAAA,AAAAPw==", 0, 0.5f, 0},
                       {"AAAAAAAA8D8=,,9", 1.0, 0, 9}};
  for (auto const& row : damaged)
  {
    TEnvelopePoint const read = ReadEnvelopePoint(row.text);
    EXPECT_EQ(read.position, row.position) << row.text;
    EXPECT_EQ(read.value, row.value) << row.text;
    EXPECT_EQ(read.flags, row.flags) << row.text;
  }
}

// An XML stream whose "pts" text is replaced by the given one.
QByteArray XmlWithPoints(QByteArray const& points, bool keepFlags = true)
{
  TClipEnvelope envelope = Neutral(0x10001, 10);
  envelope.m_subKind = 3;
  QByteArray xml = Write(EXmlMode, envelope);
  // The tag is searched for without its closing bracket, so attributes in it would do no harm. The
  // text between that bracket and the end tag is replaced as it is, without any check, which lets
  // callers put damaged lists into an otherwise valid stream.
  int const open = xml.indexOf("<pts");
  int const start = xml.indexOf('>', open) + 1;
  int const end = xml.indexOf("</pts>", start);
  xml = xml.left(start) + points + xml.mid(end);
  if (!keepFlags)
  {
    // The whole element goes, end tag included; 6 is the length of "</fla>".
    int const fla = xml.indexOf("<fla");
    int const close = xml.indexOf("</fla>", fla) + 6;
    xml = xml.left(fla) + xml.mid(close);
  }
  return xml;
}

TEST(ClipEnvelopeStore, HandWrittenXmlTakesWhatIsThere)
{
  // Item a has two fields and no flags, item b has all three. Together they cover the short and
  // the full form of a point within one list.
  QByteArray const a = QByteArray(EncodeBase64(100.0).c_str()) + "," + EncodeBase64(0.5f).c_str();
  QByteArray const b = QByteArray(EncodeBase64(300.0).c_str()) + "," + EncodeBase64(1.5f).c_str() + ",4";
  TClipEnvelope envelope;
  // A value other than the stored 3 is set first, so the later check proves that the sub-kind came
  // out of the stream.
  envelope.m_subKind = 9;
  ASSERT_TRUE(Read(EXmlMode, XmlWithPoints("5|" + a + "|" + b, false), envelope));
  // The text claims five points and holds two. The reader stops with the items, without making up
  // points for the rest.
  ASSERT_EQ(envelope.PointCount(), 2);
  EXPECT_EQ(envelope.Point(0).position, 100.0);
  EXPECT_EQ(envelope.Point(0).value, 0.5f);
  EXPECT_EQ(envelope.Point(0).flags, 0u); // two fields: no flags
  EXPECT_EQ(envelope.Point(1).flags, 4u);
  EXPECT_EQ(envelope.m_flags, 1); // no "fla"
  EXPECT_EQ(envelope.m_subKind, 3);
  EXPECT_EQ(envelope.m_kind, 0x10001);

  // A count below the items reads only that many.
  ASSERT_TRUE(Read(EXmlMode, XmlWithPoints("1|" + a + "|" + b), envelope));
  // The envelope still had two points from the previous reading, so a count of 1 also shows that
  // RestoreState replaces the points and does not add to them.
  EXPECT_EQ(envelope.PointCount(), 1);
  // Fields that are no Base64 read as 0.
  ASSERT_TRUE(Read(EXmlMode, XmlWithPoints("1|!!,??,x"), envelope));
  ASSERT_EQ(envelope.PointCount(), 1);
  EXPECT_EQ(envelope.Point(0).position, 0.0);
}

// The claimed count is separate from the number of points, so a test can store a count that is too
// large or negative in front of honest data.
QByteArray BinaryPoints(std::vector<TEnvelopePoint> const& points, int32_t claimed)
{
  TClipEnvelope envelope;
  // Fields are appended one at a time, 16 bytes per point, to match the stored layout, which has
  // none of the padding or extra members of TEnvelopePoint.
  QByteArray raw(reinterpret_cast<char const*>(&claimed), 4);
  for (TEnvelopePoint const& point : points)
  {
    raw.append(reinterpret_cast<char const*>(&point.position), 8);
    raw.append(reinterpret_cast<char const*>(&point.value), 4);
    raw.append(reinterpret_cast<char const*>(&point.flags), 4);
  }
  TTaggedOutputStream out(ETaggedMode, "Root", EAutoDeleteItems);
  {
    // The group lives until the inner brace, so it is closed before the bytes are taken from the
    // stream below.
    TTaggedOutputStream::TScopedGroup const group(out, "E", 0);
    out.SetBinary(raw.constData(), raw.size(), "pts");
    out.SetValue(0x20002, "fn");
  }
  return out.GetAsByteArray();
}

TEST(ClipEnvelopeStore, DamagedPointsAreDroppedClampedAndSorted)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  // Of the eight points five survive: a position that is NaN or infinite and a value that is NaN
  // drop the point. The rest are clamped, -7 to 0 and both 1e300 and 2e19 to 2^53, while the
  // values 5 and -3 become 2 and 0. Sorted, the positions are 0, 0, 500 and twice 2^53.
  std::vector<TEnvelopePoint> const points = {{500, 1.0f, 0x10027, 0, nullptr},
                                              {nan, 1.0f, 0x4000, 0, nullptr},
                                              {0, 0.0f, 0x80C2 | 0x4000, 0, nullptr},
                                              {1e300, 5.0f, 0x200C4, 0, nullptr},
                                              {inf, 1.0f, 0, 0, nullptr},
                                              {-7, -3.0f, 0x100000, 0, nullptr},
                                              {2e19, 1.0f, 0x20027 | 0x4000, 0, nullptr},
                                              {1, std::numeric_limits<float>::quiet_NaN(), 0, 0, nullptr}};
  TClipEnvelope envelope;
  // The claimed count of 2^30 is far above what the bytes can hold, so the reader has to take its
  // limit from the size of the data.
  ASSERT_TRUE(Read(ETaggedMode, BinaryPoints(points, 1 << 30), envelope));
  ASSERT_EQ(envelope.PointCount(), 5);
  std::vector<double> const positions = Positions(envelope);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(positions.front(), 0);
  // This is 2^53, the end of the range in which a double can represent every whole frame number.
  EXPECT_EQ(positions.back(), 9007199254740992.0);
  for (TEnvelopePoint const& point : envelope.Points())
  {
    EXPECT_GE(point.value, 0.0f);
    EXPECT_LE(point.value, 2.0f);
  }
  // The two points at 0 keep their file order.
  EXPECT_EQ(envelope.Point(0).flags, 0x80C2u | 0x4000u);
  EXPECT_EQ(envelope.Point(1).flags, 0x100000u);
  for (TEnvelopeCurveEntry const& entry : envelope.Curve())
    EXPECT_GE(entry.position, 0);

  // No results are asserted for this block. Rendering, trimming and stretching merely have to get
  // through an envelope with doubled positions, odd flags and an end at 2^53. The 64 samples serve
  // as two channels of 32.
  std::vector<float> samples(64, 1.0f);
  float* buffers[2] = {samples.data(), samples.data() + 32};
  TEnvelopeList list;
  list.Append(envelope);
  ApplyEnvelope(list, 1 << 30, 0x20002, buffers, 2, 0, 32, 1.0f, -1);
  envelope.SetLength(100, true, false);
  envelope.StretchToLength(50);

  // A count above the bytes reads the points the bytes hold; a negative count none.
  ASSERT_TRUE(Read(ETaggedMode, BinaryPoints({{0, 1, 0x43, 0, nullptr}}, 1000), envelope));
  EXPECT_EQ(envelope.PointCount(), 1);
  // A negative count still counts as a successful read; the envelope simply ends up without
  // points.
  ASSERT_TRUE(Read(ETaggedMode, BinaryPoints({{0, 1, 0x43, 0, nullptr}}, -5), envelope));
  EXPECT_EQ(envelope.PointCount(), 0);
}

TEST(ClipEnvelopeModel, PointQueriesAndInsertion)
{
  TClipEnvelope pan = Neutral(0x10001, 1000);
  EXPECT_EQ(pan.Point(0).flags, 0x10043u);
  EXPECT_EQ(pan.Point(1).flags, 0x10045u);
  EXPECT_TRUE(pan.IsNeutral());
  EXPECT_FALSE(pan.InsertPoint(0, 1.5f));    // at the first curve entry
  EXPECT_FALSE(pan.InsertPoint(-5, 1.5f));   // before it
  EXPECT_FALSE(pan.InsertPoint(1001, 1.5f)); // after the last point
  ASSERT_TRUE(pan.InsertPoint(500, 2.0f));
  EXPECT_FALSE(pan.InsertPoint(500, 1.0f)); // on a point
  EXPECT_EQ(pan.Point(1).flags, uint32_t(EnvPointKeep | EnvPointMiddlePart));
  // A negative value asks for the curve's own value, halfway between 1 at 0 and 2 at 500, which is
  // 1.5. The new point moves the one at 500 to index 2.
  ASSERT_TRUE(pan.InsertPoint(250, -1.0f)); // the curve's value there
  EXPECT_FLOAT_EQ(pan.Point(1).value, 1.5f);
  EXPECT_FALSE(pan.IsNeutral());
  // Queries outside the points differ by side: before the first point the answer is 0, after the
  // last it is the last value. At 375, midway between 1.5 at 250 and 2 at 500, the line gives
  // 1.75.
  EXPECT_EQ(pan.GetPointValueAt(-1), 0.0f);
  EXPECT_FLOAT_EQ(pan.GetPointValueAt(375), 1.75f);
  EXPECT_EQ(pan.GetPointValueAt(5000), 1.0f);
  EXPECT_EQ(TClipEnvelope().GetPointValueAt(0), 0.0f);

  TClipEnvelope level = Level(1000, 100);
  EXPECT_FALSE(level.IsNeutral());
  // The argument picks the side: false the end of the fade-in, true the start of the fade-out. The
  // latter lies at 1000 - 100 = 900.
  EXPECT_EQ(level.FindFadePointIndex(false), 1);
  EXPECT_EQ(level.FindFadePointIndex(true), 2);
  EXPECT_EQ(level.FindFadePoint(true)->position, 900);
  EXPECT_TRUE(level.HasPlainFadeIn());
  EXPECT_TRUE(level.HasPlainFadeOut());
  EXPECT_EQ(TClipEnvelope().FindFadePointIndex(false), -1);

  // Selection does not make envelopes differ; values and flags do.
  TClipEnvelope other = level;
  // The return value tells whether a selection changed, so selecting everything a second time
  // gives false.
  EXPECT_TRUE(other.SelectAllPoints(true));
  EXPECT_FALSE(other.SelectAllPoints(true));
  EXPECT_TRUE(other.IsEqual(level));
  // Four points are selected but two are counted, as the argument true leaves out part of them.
  EXPECT_EQ(other.CountSelectedPoints(true), 2);
  EXPECT_TRUE(other.HasSelectedPoints(true));
  EXPECT_FALSE(other.DeleteSelectedPoints()); // every point starts or ends a part
  other.MutablePoint(1).value = 0.5f;
  EXPECT_FALSE(other.IsEqual(level));
  other.SelectAllPoints(false);
  other.MutablePoint(1).flags |= EnvPointSelected;
  // Resetting takes the selected fade-in end from 0.5 back to 1, which makes the envelope equal to
  // the untouched one again.
  EXPECT_TRUE(other.ResetSelectedPoints());
  EXPECT_TRUE(other.IsEqual(level));
}

TEST(ClipEnvelopeModel, PartTemplates)
{
  TClipEnvelope level = Level(1000, 100, 1u << 20);
  ASSERT_TRUE(level.InsertPoint(50, 0.25f));
  // The index names a point and the constructor cuts out the part belonging to it, with positions
  // scaled to run from 0 to 1. The fade-in points at 0, 50 and 100 thus become 0, 0.5 and 1.
  TClipEnvelope const in(level, 0);
  ASSERT_EQ(in.PointCount(), 3);
  EXPECT_EQ(Positions(in), (std::vector<double>{0, 0.5, 1}));
  EXPECT_TRUE(in.IsFadeInTemplate());
  // After the insertion index 2 is the fade-in end at 100, which also begins the middle part up to
  // 900.
  TClipEnvelope middle(level, 2);
  EXPECT_TRUE(middle.IsMiddleTemplate());
  EXPECT_EQ(Positions(middle), (std::vector<double>{0, 1}));
  level.MutablePoint(3).value = 0.5f;
  TClipEnvelope const out(level, 3);
  EXPECT_TRUE(out.IsFadeOutTemplate());
  EXPECT_EQ(out.Point(0).value, 1.0f); // divided by its start value
  // A fade-in ending at 0, or a part of length 0, gives no template.
  level.MutablePoint(2).value = 0.0f;
  EXPECT_EQ(TClipEnvelope(level, 0).PointCount(), 0);
  // A part without length cannot be scaled to the range from 0 to 1, just as a fade that ends at 0
  // cannot be divided by that value; in both cases the result has no points.
  EXPECT_EQ(TClipEnvelope(Level(1000, 0), 0).PointCount(), 0);
}

TEST(ClipEnvelopeModel, NormalizeFades)
{
  TClipEnvelope level = Level(1000, 100);
  // Both fade points are already at 1, so there is nothing to normalize and the answer is false.
  EXPECT_FALSE(level.NormalizeFades());
  level.MutablePoint(1).value = 0.5f;
  level.MutablePoint(2).value = 0.5f;
  ASSERT_TRUE(level.InsertPoint(500, 0.8f));
  ASSERT_TRUE(level.InsertPoint(950, 0.25f));
  ASSERT_TRUE(level.NormalizeFades());
  // Six points become five because the middle point at 500 is dropped. The point at 950 is divided
  // by the level of its fade point, 0.25 / 0.5 = 0.5, so the fade keeps its form while its start
  // goes up to 1.
  ASSERT_EQ(level.PointCount(), 5);
  EXPECT_EQ(level.Point(1).value, 1.0f);
  EXPECT_EQ(level.Point(2).value, 1.0f);
  EXPECT_EQ(level.Point(3).value, 0.5f);
  EXPECT_FALSE(Neutral(0x10001, 10).NormalizeFades());
}

// A montage's templates: the default fade-out is a sinus, the others linear 2-point fades.
struct TTemplates
{
  // A length of 3 with fades of 1 is enough for a source, since cutting out the part scales it to
  // the range from 0 to 1 anyway. Index 0 selects the fade-in and index 3 the fade-out.
  TClipEnvelope fadeIn{TClipEnvelope(Level(3, 1), 0)};
  TClipEnvelope fadeOut{TClipEnvelope(Level(3, 1, 0, 1u << 20), 3)};
  // The returned struct points into this object, so a test has to keep the TTemplates alive for as
  // long as it uses the templates.
  TFadeTemplates Get() const { return {&fadeIn, &fadeIn, &fadeOut, &fadeOut}; }
};

TEST(ClipEnvelopeEditing, MovingFadePoints)
{
  TTemplates const templates;
  TFadeTemplates const montage = templates.Get();
  TClipEnvelope level = Level(1000, 100);
  TClipEnvelope const before = level;
  // No movement and the value 0 mean no change, with or without multiply; the call returns false
  // and the envelope stays equal to its copy.
  EXPECT_FALSE(level.MovePoint(1000, 1, 0, false, false, 0.0f, &montage, nullptr, FadeFromDefault));
  EXPECT_FALSE(level.MovePoint(1000, 1, 0, true, false, 0.0f, &montage, nullptr, FadeFromDefault));
  EXPECT_TRUE(level.IsEqual(before));

  // Bounds of the fade-in end and the fade-out start.
  ASSERT_TRUE(level.MovePoint(1000, 1, 5000, false, false, 0.0f, &montage, nullptr, FadeFromDefault));
  // A fade-in end pushed right stops one frame before the fade-out start at 900. To the left it
  // may go down to 0, a fade without length.
  EXPECT_EQ(level.Point(1).position, 899);
  ASSERT_TRUE(level.MovePoint(1000, 1, -5000, false, false, 0.0f, &montage, nullptr, FadeFromDefault));
  EXPECT_EQ(level.Point(1).position, 0);
  ASSERT_TRUE(level.MovePoint(1000, 2, -5000, false, false, 0.0f, &montage, nullptr, FadeFromDefault));
  // The fade-in end is at 0 by now, and the fade-out start stops one frame after it.
  EXPECT_EQ(level.Point(2).position, 1);

  // The fade-out start dragged to the end leaves two points there; back again it takes "dfo".
  level = Level(1000, 100);
  ASSERT_TRUE(level.MovePoint(1000, 2, 500, false, false, 0.0f, &montage, nullptr, FadeFromDefault));
  EXPECT_EQ(Positions(level), (std::vector<double>{0, 100, 1000, 1000}));
  // The fade has length 0 before this call, so it is created anew and takes its shape from the
  // montage's template. Its start is 1000 - 200 = 800.
  ASSERT_TRUE(level.SetFadeOutLength(&montage, 200, 1000, nullptr, FadeFromDefault));
  EXPECT_EQ(Positions(level), (std::vector<double>{0, 100, 800, 1000}));
  EXPECT_EQ(level.GetFadeOutShape(), 1u << 20);
  // Asking again for the length the fade already has changes nothing and returns false.
  EXPECT_FALSE(level.SetFadeOutLength(&montage, 200, 1000, nullptr, FadeFromDefault));
  // Linear mode makes a plain fade; without a montage the default stays straight.
  for (int32_t creation : {FadeLinear, FadeFromDefault})
  {
    // Both ways lead to a straight fade: FadeLinear is given the montage and still ignores its
    // templates, and FadeFromDefault has no templates to take a shape from.
    TClipEnvelope fade = Level(1000, 0);
    ASSERT_TRUE(
        fade.SetFadeInLength(creation == FadeLinear ? &montage : nullptr, 300, 1000, nullptr, creation));
    EXPECT_EQ(Positions(fade), (std::vector<double>{0, 300, 1000, 1000}));
    EXPECT_EQ(fade.GetFadeInShape(), 0u);
  }

  // Middle points passed by a fade point are deleted, also one exactly at the new position.
  level = Level(1000, 100);
  ASSERT_TRUE(level.InsertPoint(300, 0.5f));
  ASSERT_TRUE(level.InsertPoint(400, 0.5f));
  ASSERT_TRUE(level.SetFadeInLength(&montage, 300, 1000, nullptr, FadeFromDefault));
  EXPECT_EQ(Positions(level), (std::vector<double>{0, 300, 400, 900, 1000}));

  // Growing a fade stretches its inner points; the fade-out about the end.
  level = Level(1000, 100);
  ASSERT_TRUE(level.InsertPoint(50, 0.5f));
  ASSERT_TRUE(level.InsertPoint(950, 0.5f));
  ASSERT_TRUE(level.SetFadeInLength(&montage, 200, 1000, nullptr, FadeFromDefault));
  ASSERT_TRUE(level.SetFadeOutLength(&montage, 300, 1000, nullptr, FadeFromDefault));
  // The inner point of the fade-in doubles its distance from the start, 50 to 100, as the fade
  // grows from 100 to 200. In the fade-out the distance from the end is scaled by 3, from 50 to
  // 150, which puts the point at 850.
  EXPECT_EQ(Positions(level), (std::vector<double>{0, 100, 200, 700, 850, 1000}));

  // Scaling a fade point scales its fade, unclamped; the value 0 makes the fade straight.
  ASSERT_TRUE(level.MovePoint(1000, 2, 0, true, true, 0.5f, &montage, nullptr, FadeFromDefault));
  // Index 2 is the end of the fade-in here. Halving its value halves the inner point too, 0.5 to
  // 0.25.
  EXPECT_EQ(level.Point(1).value, 0.25f);
  level.MutablePoint(1).value = 1.5f;
  ASSERT_TRUE(level.MovePoint(1000, 2, 0, true, true, 2.0f, &montage, nullptr, FadeFromDefault));
  // An inner point may go above 2 in this way: 1.5 times 2 is stored as 3.
  EXPECT_EQ(level.Point(1).value, 3.0f);
  // A factor of 1e-9 brings the fade-out start close to 0, and the forced -2 that follows takes it
  // there, stopped at 0. With that the inner point at 850 is gone, which is why five of six points
  // remain.
  ASSERT_TRUE(
      level.MovePoint(1000, 3, 0, true, true, 0.0f - 0.0f + 1e-9f, &montage, nullptr, FadeFromDefault));
  ASSERT_TRUE(level.MovePoint(1000, 3, 0, false, true, -2.0f, &montage, nullptr, FadeFromDefault));
  EXPECT_EQ(level.PointCount(), 5);
  EXPECT_EQ(level.Point(3).value, 0.0f);
  // A locked value moves only when forced.
  ASSERT_TRUE(level.MovePoint(1000, 0, 10, false, false, 0.5f, &montage, nullptr, FadeFromDefault));
  // The move returned true although the first point kept its value and its position, the delta of
  // 10 included. A true result therefore does not prove that the point itself was moved.
  EXPECT_EQ(level.Point(0).value, 0.0f);
  EXPECT_EQ(level.Point(0).position, 0.0);
}

TEST(ClipEnvelopeEditing, CrossfadesFollowTheirPartner)
{
  TTemplates const templates;
  TFadeTemplates const montage = templates.Get();
  // A sinus partner gives the sinus shape.
  TClipEnvelope const sinusPartner = Level(1000, 200, 0, 1u << 20);
  TClipEnvelope fade = Level(1000, 0);
  ASSERT_TRUE(fade.SetFadeInLength(&montage, 200, 1000, &sinusPartner, FadeCrossfade));
  EXPECT_EQ(fade.GetFadeInShape(), 1u << 20);
  EXPECT_EQ(fade.PointCount(), 4);
  // A linear partner with an inner point gives its points' complement.
  TClipEnvelope linearPartner = Level(1000, 200);
  ASSERT_TRUE(linearPartner.InsertPoint(900, 0.75f));
  fade = Level(1000, 0);
  ASSERT_TRUE(fade.SetFadeInLength(&montage, 200, 1000, &linearPartner, FadeCrossfade));
  ASSERT_EQ(fade.PointCount(), 5);
  // The partner's inner point lies 100 frames into its fade-out, so the new one lies 100 frames
  // into the fade-in, with the value 1 - 0.75 = 0.25. Its own end at 1000 is doubled because the
  // fade-out still has length 0.
  EXPECT_EQ(Positions(fade), (std::vector<double>{0, 100, 200, 1000, 1000}));
  EXPECT_FLOAT_EQ(fade.Point(1).value, 0.25f);
  EXPECT_EQ(fade.Point(1).flags, 0x8001u);
  EXPECT_EQ(fade.Point(2).value, 1.0f);
}

TEST(ClipEnvelopeEditing, SelectedPointsLevelsAndShapes)
{
  TClipEnvelope level = Level(1000, 100);
  ASSERT_TRUE(level.InsertPoint(300, 1.0f));
  ASSERT_TRUE(level.InsertPoint(400, 1.0f));
  EXPECT_FALSE(level.MoveSelectedPoints(1000, 0, false, 0.0f));
  level.MutablePoint(2).flags |= EnvPointSelected;
  // Stops one frame short of the unselected neighbour.
  ASSERT_TRUE(level.MoveSelectedPoints(1000, 500, false, 0.0f));
  EXPECT_EQ(level.Point(2).position, 399);
  level.SelectAllPoints(true);
  // The last point is selected: nothing moves right, values still change; first and last never.
  ASSERT_TRUE(level.MoveSelectedPoints(1000, 50, true, 0.5f));
  EXPECT_EQ(level.Point(2).position, 399);
  EXPECT_EQ(level.Point(2).value, 0.5f);
  EXPECT_EQ(level.Point(0).value, 0.0f);
  EXPECT_EQ(level.Point(5).value, 0.0f);

  TClipEnvelope levels = Level(1000, 100);
  ASSERT_TRUE(levels.InsertPoint(50, 0.4f));
  ASSERT_TRUE(levels.InsertPoint(500, 1.0f));
  // The level 0.5 becomes the value of the middle points and of the fade points, while the inner
  // point of the fade-in is scaled with its fade, 0.4 to 0.2.
  ASSERT_TRUE(levels.ChangePointLevels(true, 0.5f));
  EXPECT_EQ(levels.PointCount(), 6);
  EXPECT_FLOAT_EQ(levels.Point(1).value, 0.2f);
  EXPECT_EQ(levels.Point(3).value, 0.5f);
  ASSERT_TRUE(levels.ChangePointLevels(true, 0.0f));
  // At level 0 the fades go straight and lose their inner points, so the point at 50 disappears
  // while the middle point at 500 stays.
  EXPECT_EQ(Positions(levels), (std::vector<double>{0, 100, 500, 900, 1000}));

  // Setting a shape drops the fade's inner points and its smoothing, never taking 0x4000.
  TClipEnvelope shaped = Level(1000, 100);
  ASSERT_TRUE(shaped.InsertPoint(50, 0.2f));
  shaped.MutablePoint(0).flags |= EnvPointSmooth;
  shaped.SetFadeInShape((2u << 20) | EnvPointSmooth, true);
  EXPECT_EQ(shaped.PointCount(), 4);
  EXPECT_EQ(shaped.Point(0).flags, 0x80C2u | (2u << 20));

  // Pasting into a zero-length part only drops its inner points and leaves the curve.
  TClipEnvelope zero = Level(1000, 0);
  zero.MutablePoint(1).position = 0;
  TClipEnvelope const curve = zero;
  zero.ApplyFadeShape(0, TClipEnvelope(Level(3, 1), 0), true, false);
  EXPECT_EQ(zero.PointCount(), 4);
  EXPECT_EQ(zero.Curve().size(), curve.Curve().size());

  // Smoothing covers the part without the fade point that begins the next.
  TClipEnvelope smooth = Level(1000, 100);
  // The count of 2 takes in both ends of the fade, though only point 0 gets the smoothing flag.
  // The return value is the state reached, so the second call, which switches smoothing off,
  // returns false; it also shows that the count pointer may be null.
  int32_t count = 0;
  EXPECT_TRUE(smooth.ToggleSmoothing(0, &count, true));
  EXPECT_EQ(count, 2);
  EXPECT_NE(smooth.Point(0).flags & EnvPointSmooth, 0u);
  EXPECT_EQ(smooth.Point(1).flags & EnvPointSmooth, 0u);
  EXPECT_FALSE(smooth.ToggleSmoothing(0, nullptr, true));
}

TEST(ClipEnvelopeEditing, PastedMiddlePartEqualsTheCopiedOne)
{
  TClipEnvelope source = Level(1000, 100);
  ASSERT_TRUE(source.InsertPoint(400, 0.5f));
  ASSERT_TRUE(source.InsertPoint(600, 1.5f));
  // The copied part runs from 100 to 900, so 400 and 600 are stored as 0.375 and 0.625. Both are
  // exact in binary, which allows the positions to be compared without tolerance after pasting.
  TClipEnvelope const copied(source, 2);
  TClipEnvelope target = Level(1000, 100);
  target.ApplyFadeShape(1, copied, true, false);
  ASSERT_EQ(target.PointCount(), 6);
  for (int k = 0; k < 6; ++k)
  {
    EXPECT_EQ(target.Point(k).position, source.Point(k).position);
    EXPECT_EQ(target.Point(k).value, source.Point(k).value);
  }
}

TEST(ClipEnvelopeEditing, FlipsAndQueries)
{
  TClipEnvelope level = Level(1000, 100, 1u << 20);
  // The points are now at 0, 100, 700 and 1000, and with the next line their values are 0, 0.5, 1
  // and 0. Different fade lengths and levels make it visible which point ends up where.
  level.SetFadeOutLength(nullptr, 300, 1000, nullptr, FadeLinear);
  level.MutablePoint(1).value = 0.5f;
  level.FlipVertically();
  // The vertical flip replaces v by 2 - v, mirroring about the neutral value 1.
  EXPECT_EQ(level.Point(0).value, 2.0f);
  EXPECT_EQ(level.Point(1).value, 1.5f);
  EXPECT_EQ(level.Point(2).value, 1.0f);
  level.FlipHorizontally();
  // A horizontal flip turns a position p into 1000 - p and reverses the order, so the fade-out of
  // 300 becomes the fade-in. The values travel with their points, the shapes do not.
  EXPECT_EQ(Positions(level), (std::vector<double>{0, 300, 900, 1000}));
  EXPECT_EQ(level.GetFadeInShape(), 1u << 20); // shapes stay at their indices
  EXPECT_EQ(level.Point(1).value, 1.0f);
  EXPECT_EQ(level.Point(2).value, 1.5f);

  TClipEnvelope locks = Level(1000, 100);
  // Flag 0x10 closes the middle part to editing and leaves the fade points open. Point 1 shows the
  // difference between the two queries: as a point it can be edited, but the part that begins at
  // it, the middle, cannot.
  locks.m_flags = 1 | 0x10;
  TEnvelopePoint const middle{500, 1, EnvPointKeep | EnvPointMiddlePart, 0, nullptr};
  EXPECT_FALSE(locks.IsPointEditable(middle));
  EXPECT_TRUE(locks.IsPointEditable(locks.Point(1)));
  EXPECT_FALSE(locks.IsPartEditable(locks.Point(1)));
  EXPECT_TRUE(locks.IsPartEditable(locks.Point(0)));
  EXPECT_FALSE(locks.IsPointEditable(locks.Point(0))); // no keep flag
  // Flag 0x4 concerns the fade-in side: its end point is closed while the fade-out start remains
  // editable.
  locks.m_flags = 1 | 0x4;
  EXPECT_FALSE(locks.IsPointEditable(locks.Point(1)));
  EXPECT_TRUE(locks.IsPointEditable(locks.Point(2)));

  locks.Clear();
  EXPECT_EQ(locks.PointCount(), 0);
  EXPECT_EQ(locks.m_kind, 0);
}

TEST(EnvelopeKinds, NamesAndChannels)
{
  struct TCase
  {
    int32_t kind;
    char const* name;
  };
  // The low 16 bits hold the kind for the first channel and the high 16 bits the kind for the
  // second. Effects are numbered from 3 on, so 3 is effect 1 and 0xc is effect 10; 13 lies beyond
  // them. Halves that disagree, as in 0x40003, have no name.
  for (TCase const& c :
       {TCase{2, "Volume envelope"}, TCase{0x20000, "Volume envelope"}, TCase{0x20002, "Volume envelope"},
        TCase{3, "Effect-1 level"}, TCase{0x30003, "Effect-1 level"}, TCase{0xc0000, "Effect-10 level"},
        TCase{0x10001, "Pan envelope"}, TCase{0x40003, ""}, TCase{0, ""}, TCase{13, ""}})
  {
    TClipEnvelope envelope;
    envelope.m_kind = c.kind;
    EXPECT_EQ(envelope.GetName(), QString::fromLatin1(c.name)) << c.kind;
  }
  EXPECT_EQ(OtherChannelKind(2), 0x20000);
  EXPECT_EQ(OtherChannelKind(0x20000), 2);
  EXPECT_EQ(BothChannelsKind(2), 0x20002);
  EXPECT_EQ(BothChannelsKind(0x20000), 0x20002);
  int32_t first = 0, second = 0;
  SplitEnvelopeKind(0x50005, &first, &second);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 0x50000);
  TClipEnvelope one;
  one.m_kind = 0x20000;
  // The variable starts as true, so the false afterwards must have been written by IsOneChannel.
  // The null pointer below shows that the output is optional.
  bool left = true;
  EXPECT_TRUE(one.IsOneChannel(&left));
  EXPECT_FALSE(left);
  one.m_kind = 0x20002;
  EXPECT_FALSE(one.IsOneChannel(nullptr));
}

TEST(EnvelopeKinds, ListLookupsAndMaintenance)
{
  TEnvelopeList list;
  TClipEnvelope const stray;
  // Both pointers start out non-null, so a failed lookup has to set them to null itself for the
  // checks to pass.
  TClipEnvelope const* a = &stray;
  TClipEnvelope const* b = &stray;
  EXPECT_EQ(list.FindByKind(0x20002, &a, &b), 0);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  // The pan envelope is created if it is missing, but asking for a volume envelope leaves the list
  // at a single entry.
  list.EnsureEnvelope(0x10001, 100);
  list.EnsureEnvelope(0x20002, 100);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list[0].IsNeutral());
  // The second channel's envelope is appended before the first channel's, so the lookup must sort
  // the results by channel and not by their order in the list.
  list.Append(Neutral(0x20000, 100));
  list.Append(Neutral(2, 100));
  EXPECT_EQ(list.FindByKind(0x20002, &a, &b), 2);
  EXPECT_EQ(a, &list[2]);
  EXPECT_EQ(b, &list[1]);
  EXPECT_EQ(list.FindLevelEnvelope(true), &list[2]);
  EXPECT_EQ(list.FindLevelEnvelope(false), &list[1]);
  EXPECT_EQ(list.FindPanEnvelope(), &list[0]);
  EXPECT_EQ(list.IndexOfKind(2), 2);
  EXPECT_EQ(list.IndexOf(&list[1]), 1);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
  // Without the active flag on the pan envelope, the next one in the list is the first active one.
  list[0].m_flags = 0;
  EXPECT_EQ(list.FindActiveEnvelope(), &list[1]);
  // Only envelopes that are not level envelopes are neutral.
  list.RemoveNeutralPair(&list[1], &list[2]);
  EXPECT_EQ(list.Count(), 3);
  list.Append(Neutral(3, 100));
  list.Append(Neutral(0x30000, 100));
  list.RemoveNeutralPair(&list[3], &list[4]);
  EXPECT_EQ(list.Count(), 3);

  TEnvelopeList both;
  both.Append(Level(100, 10));
  // An envelope for both channels counts as one match and is returned through both pointers.
  EXPECT_EQ(both.FindByKind(0x20002, &a, &b), 1);
  EXPECT_EQ(a, b);
  // Copying a list copies its points: changing a point in the copy makes it differ from the
  // source, which would not happen if they shared storage.
  TEnvelopeList copy = both;
  EXPECT_TRUE(copy.IsEqual(both));
  copy[0].MutablePoint(1).value = 0.5f;
  EXPECT_FALSE(copy.IsEqual(both));
  copy.FreeCurves();
  EXPECT_TRUE(copy[0].Curve().empty());
  copy.UpdateCurves();
  EXPECT_FALSE(copy[0].Curve().empty());

  TEnvelopeList effects;
  for (int32_t kind : {3, 4, 5, 0x50000, 0x50005, 0x60006, 0xc0000, 0x20002, 0x10001})
    effects.Append(Neutral(kind, 10));
  // The argument counts effects from 0, so 2 removes effect 3 and those above, whether the
  // envelope serves one channel or both. Kinds 3 and 4 stay, and so do volume and pan.
  effects.RemoveEffectLevelsFrom(2);
  std::vector<int32_t> kinds;
  for (int k = 0; k < effects.Count(); ++k)
    kinds.push_back(effects[k].m_kind);
  EXPECT_EQ(kinds, (std::vector<int32_t>{3, 4, 0x20002, 0x10001}));
}

// The pan-law gain of the table, in double.
double TablePanGain(double v, int32_t mode, bool first)
{
  double const quarter = 0.7853981633974483;
  double const root2 = 1.4142135623730951;
  double const twoThirds = double(0.6666667f);
  // The centre value 1 gives gain 1 in each mode, exactly and without passing through the sine.
  // Mode -1 applies no pan law, so the value itself is the gain of both channels.
  if (v == 1.0 || mode == -1)
    return v;
  // With v = 1.5 mode 0 gives 1 and 0.5: the quieter channel is lowered and the other left alone.
  // Mode 2 adds up to two thirds to the louder one, mode 3 uses v and 2 - v. Other modes take the
  // sine law: v = 0.5 is an angle of pi / 8, which gives 0.5412 and 1.3066.
  switch (mode)
  {
  case 0:
    return first ? (v > 1 ? 1 : v) : (v < 1 ? 1 : 2 - v);
  case 2:
    return first ? (v > 1 ? (v - 1) * twoThirds + 1 : v) : (v < 1 ? (1 - v) * twoThirds + 1 : 2 - v);
  case 3:
    return first ? v : 2 - v;
  default:
    return first ? std::sin((v - 1) * quarter + quarter) * root2
                 : std::cos((v - 1) * quarter + quarter) * root2;
  }
}

TEST(EnvelopePanLaws, GainsPerModeAndChannel)
{
  struct TCase
  {
    float value;
    int32_t mode;
    double first, second;
  };
  double const r2 = std::sqrt(2.0);
  for (TCase const& c :
       {TCase{1.0f, -1, 1, 1}, TCase{1.0f, 0, 1, 1}, TCase{1.0f, 1, 1, 1}, TCase{1.0f, 2, 1, 1},
        TCase{1.0f, 3, 1, 1}, TCase{1.0f, 9, 1, 1}, TCase{0.0f, 3, 0, 2},
        TCase{0.5f, 1, 0.5411961, 1.3065630}, TCase{0.5f, 7, 0.5411961, 1.3065630}, TCase{0.5f, -1, 0.5, 0.5},
        TCase{1.5f, 0, 1, 0.5}, TCase{0.5f, 0, 0.5, 1}, TCase{2.0f, 1, r2, 0}, TCase{2.0f, 2, 1.6666667, 0},
        TCase{0.0f, 2, 0, 1.6666667}})
  {
    SCOPED_TRACE(testing::Message() << c.value << " " << c.mode);
    // GetPanLawGain replaces its argument by the gain, so each channel needs a copy of the pan
    // value.
    float first = c.value;
    float second = c.value;
    GetPanLawGain(first, c.mode, true);
    GetPanLawGain(second, c.mode, false);
    EXPECT_NEAR(first, c.first, 1e-6);
    EXPECT_NEAR(second, c.second, 1e-6);
    // The table that the application tests judge by gives the same hand rows.
    EXPECT_NEAR(TablePanGain(c.value, c.mode, true), c.first, 1e-6);
    EXPECT_NEAR(TablePanGain(c.value, c.mode, false), c.second, 1e-6);
  }
}

// Worked by hand from the laws: full deflection gives the louder channel 1, sqrt 2, 1 + 2/3 or 2 and
// the other none; the sine law keeps the power and the linear law the sum, wherever the pan stands.
TEST(EnvelopePanLaws, FullDeflectionAndWhatEachLawKeeps)
{
  // Indexed by the mode, 0 to 3.
  double const louder[] = {1, std::sqrt(2.0), 1.6666667, 2};
  for (int32_t mode = 0; mode < 4; ++mode)
    for (float v : {0.0f, 2.0f})
    {
      SCOPED_TRACE(testing::Message() << "mode " << mode << ", value " << v);
      float first = v;
      float second = v;
      GetPanLawGain(first, mode, true);
      GetPanLawGain(second, mode, false);
      // Values above 1 make the first channel the louder one and values below 1 the second, so the
      // roles swap between the two pan values of the loop.
      EXPECT_NEAR(v > 1 ? first : second, louder[mode], 1e-6);
      EXPECT_NEAR(v > 1 ? second : first, 0.0, 1e-6);
      EXPECT_NEAR(TablePanGain(v, mode, v > 1), louder[mode], 1e-6);
      EXPECT_NEAR(TablePanGain(v, mode, v <= 1), 0.0, 1e-6);
    }
  for (int step = 0; step <= 40; ++step)
  {
    float const v = float(step) / 20.0f;
    SCOPED_TRACE(v);
    float first = v;
    float second = v;
    GetPanLawGain(first, 1, true);
    GetPanLawGain(second, 1, false);
    // The sine law gives 2 * sin^2 + 2 * cos^2 = 2 for any angle. The tolerance is wider than in
    // the other checks because squaring enlarges the float error.
    EXPECT_NEAR(double(first) * first + double(second) * second, 2.0, 1e-5);
    first = second = v;
    GetPanLawGain(first, 3, true);
    GetPanLawGain(second, 3, false);
    EXPECT_NEAR(double(first) + second, 2.0, 1e-6);
  }
}

// The straight line through the gains g of the entries around clip frame x (the last of several at
// one position), the last entry's gain after it.
template<class TGain>
double LineThroughGains(std::vector<TEnvelopeCurveEntry> const& curve, int64_t x, TGain g)
{
  // The search goes on past entries that share a position, so at a step the later one starts the
  // segment. For an x inside the curve the next entry then lies after x, and the division below
  // cannot be by zero.
  size_t j = 0;
  while (j + 1 < curve.size() && curve[j + 1].position <= x)
    ++j;
  if (j + 1 >= curve.size())
    return g(curve.back().value);
  TEnvelopeCurveEntry const& a = curve[j];
  TEnvelopeCurveEntry const& b = curve[j + 1];
  // The gains of the two ends are joined by a line; the pan law is not applied to the interpolated
  // value. From pan 0 to pan 2 the sine law gives the first channel 0 and 1.414, so the factor
  // halfway is 0.707, while the law at the middle value 1 would give 1.
  return g(a.value) + (g(b.value) - g(a.value)) * double(x - a.position) / double(b.position - a.position);
}

// The factor of one channel at a clip frame, straight from the curve in double.
double ReferenceFactor(std::vector<TEnvelopeCurveEntry> const& curve, int64_t x, int32_t mode, bool first,
                       float gain)
{
  return LineThroughGains(curve, x, [&](float v) { return TablePanGain(double(v), mode, first) * gain; });
}

TEST(EnvelopeApplication, MatchesThePerSampleLine)
{
  // A fixed seed repeats the same random numbers on each run, so a failing round can be
  // reproduced.
  std::mt19937 random(74);
  std::uniform_real_distribution<float> value(0.0f, 2.0f);
  int64_t const length = 5000;
  for (int round = 0; round < 40; ++round)
  {
    SCOPED_TRACE(round);
    // Modes run from -1 to 4; the last has no case of its own in TablePanGain and checks the
    // fallback to the sine law.
    int32_t const mode = int32_t(round % 6) - 1;
    // Every third round uses two envelopes, one for each channel, made from the low and the high
    // half of the kind. The other rounds use one envelope for both.
    bool const pair = round % 3 == 2;
    TEnvelopeList list;
    uint32_t const kind = round % 2 ? 0x10001 : 0x30003;
    for (int half = 0; half < (pair ? 2 : 1); ++half)
    {
      TClipEnvelope envelope = Neutral(
          pair ? (half ? int32_t(kind & 0xffff0000u) : int32_t(kind & 0xffff)) : int32_t(kind), length - 1);
      int const inserts = int(random() % 12);
      // Insert positions lie between 1 and length - 2, strictly inside the two neutral points. A
      // position drawn twice is refused by InsertPoint, and the result is ignored since the curve
      // is valid either way.
      for (int k = 0; k < inserts; ++k)
        envelope.InsertPoint(int64_t(random() % uint32_t(length - 2)) + 1, value(random));
      if (round % 5 == 0)
        envelope.SetSmoothing(0, nullptr, true, true);
      // The first point is changed directly, past InsertPoint, so the curve has to be updated
      // before the envelope is copied into the list.
      envelope.MutablePoint(0).value = value(random);
      envelope.UpdateCurve();
      list.Append(envelope);
    }
    TClipEnvelope const* first = nullptr;
    TClipEnvelope const* second = nullptr;
    list.FindByKind(int32_t(kind), &first, &second);
    float const gain = round % 4 ? 1.0f : 0.5f;
    // The blocks begin before the clip, at its start, inside it, 200 frames before its end and
    // entirely after it, so a single block can contain two different rules.
    for (int64_t start : {int64_t(-300), int64_t(0), int64_t(1234), length - 200, length + 10})
    {
      int32_t const frames = 700;
      std::vector<float> left(size_t(frames), 1.0f);
      std::vector<float> right(size_t(frames), 1.0f);
      float* buffers[2] = {left.data(), right.data()};
      ApplyEnvelope(list, length, kind, buffers, 2, start, frames, gain, mode);
      for (int32_t k = 0; k < frames; ++k)
      {
        int64_t const x = start + k;
        double expectedLeft = 1, expectedRight = 1;
        // Frames before the clip start must keep their samples, and not even the gain is applied
        // to them.
        if (x >= 0)
        {
          int64_t const at = std::min(x, length - 1);
          // Past the end the last value of the curve holds for the kinds used here. The volume
          // envelope behaves differently and is checked elsewhere.
          expectedLeft = ReferenceFactor(first->Curve(), x >= length ? first->Curve().back().position : at,
                                         mode, true, gain);
          expectedRight = ReferenceFactor(second->Curve(), x >= length ? second->Curve().back().position : at,
                                          mode, false, gain);
        }
        ASSERT_NEAR(left[size_t(k)], expectedLeft, 2e-6 * std::max(1.0, std::fabs(expectedLeft))) << x;
        ASSERT_NEAR(right[size_t(k)], expectedRight, 2e-6 * std::max(1.0, std::fabs(expectedRight))) << x;
      }
    }
  }
}

TEST(EnvelopeApplication, FlatAndMissingEnvelopes)
{
  std::vector<float> samples(512);
  for (size_t k = 0; k < samples.size(); ++k)
    samples[k] = std::sin(float(k) * 0.1f) * 0.7f;
  std::vector<float> const original = samples;
  float* buffers[2] = {samples.data(), samples.data() + 256};
  TEnvelopeList list;
  list.Append(Level(10000, 0)); // zero-length fades: constant 1
  list.Append(Neutral(0x10001, 9999));
  ApplyEnvelope(list, 10000, 0x20002, buffers, 2, 100, 256, 1.0f, -1);
  ApplyEnvelope(list, 10000, 0x10001, buffers, 2, 100, 256, 1.0f, 1);
  ApplyEnvelope(list, 10000, 0x30003, buffers, 2, 100, 256, 1.0f, -1); // none: gain 1
  // A bitwise comparison shows that a constant factor of 1 leaves the samples untouched and does
  // not merely come close.
  EXPECT_EQ(std::memcmp(samples.data(), original.data(), samples.size() * sizeof(float)), 0);
  ApplyEnvelope(list, 10000, 0x30003, buffers, 2, 100, 256, 0.5f, -1);
  // With no envelope of this kind in the list, the gain alone is applied.
  EXPECT_EQ(samples[3], original[3] * 0.5f);

  // Volume past the clip end leaves frames alone; a range before the start skips those frames.
  std::vector<float> ones(300, 1.0f);
  float* one[1] = {ones.data()};
  TEnvelopeList fades;
  fades.Append(Level(1000, 100));
  ApplyEnvelope(fades, 1000, 0x20002, one, 1, 900, 300, 1.0f, -1);
  // Sample 150 is clip frame 1050, past the end, and stays 1. Sample 99 is frame 999, where the
  // fade-out from 900 to 1000 has come down to 0.01.
  EXPECT_EQ(ones[150], 1.0f);
  EXPECT_LT(ones[99], 0.02f);
  std::fill(ones.begin(), ones.end(), 1.0f);
  ApplyEnvelope(fades, 1000, 0x20002, one, 1, -100, 300, 1.0f, -1);
  EXPECT_EQ(ones[99], 1.0f);
  // The block starts at -100, so sample 100 is clip frame 0 with the fade's value 0, and sample
  // 150 is frame 50, halfway up the fade of 100.
  EXPECT_EQ(ones[100], 0.0f);
  EXPECT_NEAR(ones[150], 0.5f, 1e-6);
}

// A 16-bit WAV of DC 0.5, as the bytes of its format say.
QByteArray DcWave(int frames)
{
  // WAV numbers are little-endian, so the lowest byte goes first; n is the number of bytes to
  // write.
  auto word = [](QByteArray& b, uint32_t v, int n)
  {
    for (int k = 0; k < n; ++k)
      b.append(char((v >> (8 * k)) & 0xff));
  };
  QByteArray b("RIFF");
  // The RIFF size counts what follows it: 36 bytes of header plus 2 bytes per frame. The format
  // block then says PCM, one channel, 48000 frames and 96000 bytes per second, 2 bytes per frame
  // and 16 bits.
  word(b, uint32_t(36 + 2 * frames), 4);
  b.append("WAVEfmt ");
  word(b, 16, 4);
  word(b, 1, 2);
  word(b, 1, 2);
  word(b, 48000, 4);
  word(b, 96000, 4);
  word(b, 2, 2);
  word(b, 16, 2);
  b.append("data");
  word(b, uint32_t(2 * frames), 4);
  for (int k = 0; k < frames; ++k)
    word(b, 16384, 2);
  return b;
}

TEST(EnvelopeApplication, SinusFadeOverAWaveThatOtherToolsRead)
{
  QTemporaryDir dir;
  QString const path = dir.filePath("dc.wav");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(DcWave(3000));
  file.close();
  QProcess info;
  // Both sndfile-info and sox have to be installed and on the search path; if one cannot be
  // started, waitForFinished returns false and the test fails at that assertion.
  info.start("sndfile-info", {path});
  ASSERT_TRUE(info.waitForFinished(120000));
  QByteArray const report = info.readAllStandardOutput();
  ASSERT_TRUE(report.contains("Frames      : 3000")) << report.constData();
  ASSERT_TRUE(report.contains("Bit Width     : 16")) << report.constData();
  ASSERT_TRUE(report.contains("Signal Max  : 16384")) << report.constData();
  QProcess sox;
  // The output is raw 32-bit floats without a header on standard output, so its size must be four
  // bytes per frame. That is asserted before the bytes are copied into the samples.
  sox.start("sox", {path, "-t", "f32", "-e", "floating-point", "-"});
  ASSERT_TRUE(sox.waitForFinished(120000));
  QByteArray const raw = sox.readAllStandardOutput();
  ASSERT_EQ(raw.size(), 3000 * 4);
  std::vector<float> samples(3000);
  std::memcpy(samples.data(), raw.constData(), size_t(raw.size()));
  TEnvelopeList list;
  list.Append(Level(3000, 1000, 1u << 20));
  float* buffers[1] = {samples.data()};
  // The clip is processed in blocks of 512 like a stream, with 440 frames left for the last one.
  // The start passed along is the clip frame of the first sample of each block.
  for (int64_t start = 0; start < 3000; start += 512)
  {
    float* block[1] = {samples.data() + start};
    ApplyEnvelope(list, 3000, 0x20002, block, 1, start, int32_t(std::min<int64_t>(512, 3000 - start)), 1.0f,
                  -1);
  }
  (void)buffers;
  // Only each tenth frame is compared with the sine. Those frames are the breakpoints of the
  // curve; between them it is a straight line and slightly off the sine.
  for (int k = 0; k <= 100; ++k)
    EXPECT_NEAR(samples[size_t(10 * k)], 0.5 * std::sin(k * kPi / 200), 1e-6) << k;
}
} // namespace

namespace
{
TEST(PaintedClipEnvelopes, AnswersTheListItWraps)
{
  TEnvelopeList list;
  list.Append(Neutral(0x10001, 1000));
  list.Append(Level(1000, 100, 1u << 20));
  list.Append(Neutral(3, 1000));
  // The active flag is cleared before the list is wrapped, to have an envelope that reports 0.
  list[2].m_flags = 0;
  TPaintedClipEnvelopes const painted(list);
  ASSERT_EQ(painted.Count(), 3);
  EXPECT_EQ(painted.Kind(1), 0x20002);
  EXPECT_EQ(painted.Flags(1), 3); // active and expanded
  EXPECT_EQ(painted.Flags(0), 1);
  EXPECT_EQ(painted.Flags(2), 0);
  EXPECT_EQ(painted.FindLevelEnvelope(true), 1);
  EXPECT_EQ(painted.FindPanEnvelope(), 0);
  ASSERT_EQ(painted.CurvePointCount(1), int(list[1].Curve().size()));
  EXPECT_EQ(painted.CurvePoint(1, 5).position, list[1].Curve()[5].position);
  EXPECT_EQ(painted.CurvePoint(1, 5).value, list[1].Curve()[5].value);
  ASSERT_EQ(painted.EditPointCount(1), 4);
  EXPECT_EQ(painted.EditPoint(1, 2).position, 900.0);
  EXPECT_EQ(painted.EditPoint(1, 2).flags, 0x20027u);
  EXPECT_FALSE(painted.IsEditPointShown(1, 0)); // the first point has no keep flag
  EXPECT_TRUE(painted.IsEditPointShown(1, 1));
  // Frame 50 is halfway up the sine fade of 100 frames. Past the end of the envelope FactorAt
  // gives 0, unlike ApplyEnvelope, which leaves such frames alone or holds the last value.
  EXPECT_NEAR(painted.FactorAt(1, 50), std::sin(kPi / 4), 1e-6);
  EXPECT_EQ(painted.FactorAt(1, 5000), 0.0);
  TEnvelopeList empty;
  EXPECT_EQ(TPaintedClipEnvelopes(empty).FindLevelEnvelope(false), -1);
}

TEST(EnvelopeLengthFitting, SplitsAndTrimsOfLevelEnvelopes)
{
  // The same length changes nothing but an empty curve.
  TClipEnvelope same = Level(999, 100);
  same.FreeCurve();
  same.SetLength(1000, true, false);
  // SetLength takes a number of frames while the points hold positions, so 1000 frames put the
  // last point at 999 and this call has no length to change.
  EXPECT_EQ(Positions(same), (std::vector<double>{0, 100, 899, 999}));
  EXPECT_FALSE(same.Curve().empty());

  // Split in the middle: the left part keeps its fade-in; its fade-out keeps its length at the new
  // end and starts at the envelope's value there.
  TClipEnvelope left = Level(999, 100);
  ASSERT_TRUE(left.InsertPoint(500, 0.5f));
  TClipEnvelope right = left;
  left.SetLength(600, false, false);
  // The second argument false cuts at the end. With 600 frames the end is 599 and the fade-out of
  // 100 starts at 499, where the line from 1 at 100 to 0.5 at 500 has gone 399 of 400 frames. The
  // inner point at 500 falls into the cut and is gone.
  EXPECT_EQ(Positions(left), (std::vector<double>{0, 100, 499, 599}));
  EXPECT_FLOAT_EQ(left.Point(2).value, 1.0f - 0.5f * 399.0f / 400.0f);
  right.SetLength(400, true, false);
  // Cutting 600 frames at the start moves the fade-out start from 899 to 299. The fade-in keeps
  // its length of 100, so it ends at old frame 700, which is 200 of the 399 frames between 0.5 at
  // 500 and 1 at 899.
  EXPECT_EQ(Positions(right), (std::vector<double>{0, 100, 299, 399}));
  EXPECT_FLOAT_EQ(right.Point(1).value, 0.5f + 0.5f * 200.0f / 399.0f);

  // Trimming more than the middle at the start joins the fade-in end to the fade-out start;
  // trimming into the fade-out leaves a fade-out from 0 and a fade-in of length 0.
  TClipEnvelope joined = Level(999, 100);
  joined.SetLength(150, true, false);
  // The cut takes 850 frames, so the fade-out start moves from 899 to 49. A fade-in of 100 has no
  // room before it and ends there as well.
  EXPECT_EQ(Positions(joined), (std::vector<double>{0, 49, 49, 149}));
  TClipEnvelope into = Level(999, 100);
  into.SetLength(50, true, false);
  // The cut takes 950 frames and reaches past the fade-out start at 899, so both fade points end
  // up at 0.
  EXPECT_EQ(Positions(into), (std::vector<double>{0, 0, 0, 49}));
  EXPECT_EQ(into.Point(3).value, 0.0f);

  // Fixed fade points: trimming into the fade-in shortens it; past it leaves it at length 0 with
  // the value at the cut; extending at the start lengthens it.
  TClipEnvelope shorter = Level(999, 100, 1u << 20);
  shorter.SetLength(960, true, true);
  // The third argument keeps the fade points at their place in the audio: with 40 frames cut, each
  // moves from 100 and 899 to 60 and 859, and the fade-in gets shorter.
  EXPECT_EQ(Positions(shorter), (std::vector<double>{0, 60, 859, 959}));
  EXPECT_EQ(shorter.GetFadeInShape(), 1u << 20);
  TClipEnvelope past = Level(999, 100);
  ASSERT_TRUE(past.InsertPoint(300, 0.5f));
  past.SetLength(800, true, true);
  // With 200 frames cut the fade-in end at 100 is gone, and its point stays at 0. It takes the
  // value at old frame 200, halfway between 1 at 100 and 0.5 at 300, which is 0.75.
  EXPECT_EQ(Positions(past), (std::vector<double>{0, 0, 100, 699, 799}));
  EXPECT_FLOAT_EQ(past.Point(1).value, 0.75f);
  TClipEnvelope longer = Level(999, 100);
  longer.SetLength(1100, true, true);
  // The clip grows by 100 frames at the start, so the points shift by 100 while the first one
  // stays at 0, and the fade-in becomes 200 long.
  EXPECT_EQ(Positions(longer), (std::vector<double>{0, 200, 999, 1099}));
  TClipEnvelope end = Level(999, 100);
  end.SetLength(950, false, true);
  // Cutting at the end leaves the fade-out start at 899, so the fade-out shrinks from 100 to 50
  // frames.
  EXPECT_EQ(Positions(end), (std::vector<double>{0, 100, 899, 949}));
}

TEST(EnvelopeLengthFitting, OtherKindsKeepTheirPointsInTheAudio)
{
  TClipEnvelope pan = Neutral(0x10001, 999);
  ASSERT_TRUE(pan.InsertPoint(50, 2.0f));
  ASSERT_TRUE(pan.InsertPoint(500, 0.0f));
  pan.SetLength(900, true, false);
  // The cut of 100 frames drops the point at 50 and moves 500 to 400. A point is kept at 0 with
  // the value found at old frame 100, which is 50 of the 450 frames on the way from 2 to 0.
  EXPECT_EQ(Positions(pan), (std::vector<double>{0, 400, 899}));
  EXPECT_FLOAT_EQ(pan.Point(0).value, 2.0f - 2.0f * 50.0f / 450.0f);
  pan.SetLength(300, false, false);
  EXPECT_EQ(Positions(pan), (std::vector<double>{0, 299}));
  EXPECT_FLOAT_EQ(pan.Point(1).value, pan.GetPointValueAt(299));

  TClipEnvelope stretched = Level(999, 100);
  stretched.FreeCurve();
  stretched.StretchToLength(1000);
  EXPECT_TRUE(stretched.Curve().empty()); // unchanged, not rebuilt
  stretched.StretchToLength(2000);
  std::vector<double> const stretchedPositions = Positions(stretched);
  // The scale is the ratio of the last positions and not of the frame counts, so that the last
  // point lands exactly on 1999. A factor of 2 would put it at 1998.
  double const scale = 1999.0 / 999.0;
  ASSERT_EQ(stretchedPositions.size(), 4u);
  EXPECT_EQ(stretchedPositions[0], 0);
  EXPECT_DOUBLE_EQ(stretchedPositions[1], 100 * scale);
  EXPECT_DOUBLE_EQ(stretchedPositions[2], 899 * scale);
  EXPECT_EQ(stretchedPositions[3], 1999);
  EXPECT_FALSE(stretched.Curve().empty());
}
} // namespace

namespace
{
TEST(EnvelopeApplication, AllocatesNothing)
{
  TEnvelopeList list;
  // The list covers a shaped volume, a smoothed pan and an effect level with one envelope per
  // channel. The loop also asks for kind 0x40004, which is not in the list.
  list.Append(Level(20000, 3000, 1u << 20, 0x80000));
  TClipEnvelope pan = Neutral(0x10001, 19999);
  pan.InsertPoint(5000, 1.7f);
  pan.SetSmoothing(0, nullptr, true, true);
  list.Append(pan);
  list.Append(Neutral(3, 19999));
  TClipEnvelope right = Neutral(0x30000, 19999);
  right.InsertPoint(700, 0.2f);
  list.Append(right);
  std::vector<float> left(2048, 0.5f);
  std::vector<float> other(2048, 0.5f);
  float* buffers[2] = {left.data(), other.data()};
  // The counter is created after the envelopes and buffers, so nothing but the ApplyEnvelope calls
  // lies between its start and the check. The blocks run from before the clip to beyond its end at
  // 20000.
  TAllocationCounter counter;
  for (int64_t start = -1000; start < 22000; start += 2048)
  {
    ApplyEnvelope(list, 20000, 0x20002, buffers, 2, start, 2048, 1.0f, -1);
    ApplyEnvelope(list, 20000, 0x10001, buffers, 2, start, 2048, 1.0f, 1);
    ApplyEnvelope(list, 20000, 0x30003, buffers, 2, start, 2048, 0.8f, -1);
    ApplyEnvelope(list, 20000, 0x40004, buffers, 2, start, 2048, 0.8f, -1);
  }
  EXPECT_EQ(counter.Count(), 0);
}

// A clip's volume with a sinus fade-in and an equal-power fade-out, its pan and its effect-1 level:
// stored and read back, trimmed, split and stretched, and rendered from DC after each step.
TEST(EnvelopeApplication, ClipEnvelopesThroughStoringFittingAndRendering)
{
  int64_t const frames = 48000;
  TEnvelopeList list;
  list.Append(Level(frames - 1, 4800, 1u << 20, 0x80000));
  TClipEnvelope pan = Neutral(0x10001, frames - 1);
  ASSERT_TRUE(pan.InsertPoint(12000, 0.4f));
  ASSERT_TRUE(pan.InsertPoint(30000, 1.6f));
  list.Append(pan);
  TClipEnvelope effect = Neutral(0x30003, frames - 1);
  ASSERT_TRUE(effect.InsertPoint(24000, 0.25f));
  list.Append(effect);

  // The curve's breakpoints are the fade formulas themselves.
  for (TEnvelopeCurveEntry const& entry : list[0].Curve())
  {
    double const x = double(entry.position);
    // The ends of the fade are left out since they are the points themselves; the formulas are
    // tested on the entries in between.
    if (x > 0 && x < 4800)
    {
      EXPECT_NEAR(entry.value, std::sin(x / 4800 * kPi / 2), 1e-6) << x;
    }
    if (x > frames - 1 - 4800 && x < frames - 1)
    {
      // Counts the fade-out from its end: t is 1 at its start and 0 at the last point. As x is a
      // double, the division keeps its fraction.
      double const t = (frames - 1 - x) / 4800;
      EXPECT_NEAR(entry.value, std::sqrt(1 - (1 - t) * (1 - t)), 1e-6) << x;
    }
  }

  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
    // The three envelopes share the group name and are told apart by the index k, which has to be
    // the same when they are read back.
    for (int k = 0; k < list.Count(); ++k)
      list[k].WriteState(out, "E", k);
    QByteArray const bytes = out.GetAsByteArray();
    TEnvelopeList back;
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    for (int k = 0; k < list.Count(); ++k)
    {
      TClipEnvelope envelope;
      ASSERT_TRUE(envelope.RestoreState(in, false, "E", k));
      back.Append(envelope);
    }
    EXPECT_TRUE(back.IsEqual(list)) << mode;
  }

  // Renders volume, pan and effect level one after the other onto a constant 0.5 and compares each
  // frame with the product of the three factors. The list must have them at the indices 0, 1 and
  // 2. A failed assertion leaves the lambda alone, so the test goes on with the next rendering.
  auto render = [](TEnvelopeList const& clip, int64_t length)
  {
    SCOPED_TRACE(length);
    std::vector<float> left(size_t(length), 0.5f);
    std::vector<float> right(size_t(length), 0.5f);
    for (int64_t start = 0; start < length; start += 2048)
    {
      // The last block is shorter: 48000 frames leave 896 after 23 blocks of 2048.
      int32_t const n = int32_t(std::min<int64_t>(2048, length - start));
      float* buffers[2] = {left.data() + start, right.data() + start};
      ApplyEnvelope(clip, length, 0x20002, buffers, 2, start, n, 1.0f, -1);
      ApplyEnvelope(clip, length, 0x10001, buffers, 2, start, n, 1.0f, 1);
      ApplyEnvelope(clip, length, 0x30003, buffers, 2, start, n, 1.0f, -1);
    }
    for (int64_t x = 0; x < length; ++x)
    {
      double const volume = ReferenceFactor(clip[0].Curve(), x, -1, true, 1.0f);
      double const effect = ReferenceFactor(clip[2].Curve(), x, -1, true, 1.0f);
      double const l = 0.5 * volume * ReferenceFactor(clip[1].Curve(), x, 1, true, 1.0f) * effect;
      double const r = 0.5 * volume * ReferenceFactor(clip[1].Curve(), x, 1, false, 1.0f) * effect;
      ASSERT_NEAR(left[size_t(x)], l, 1e-6) << x;
      ASSERT_NEAR(right[size_t(x)], r, 1e-6) << x;
    }
  };
  render(list, frames);

  TEnvelopeList trimmed = list;
  for (int k = 0; k < trimmed.Count(); ++k)
    trimmed[k].SetLength(frames - 1000, true, false);
  // Trimming at the start keeps the fade-in's length and shape at the new start, although the
  // audio under it is different.
  EXPECT_EQ(trimmed[0].FindFadePoint(false)->position, 4800);
  EXPECT_EQ(trimmed[0].GetFadeInShape(), 1u << 20);
  render(trimmed, frames - 1000);

  TEnvelopeList first = list;
  TEnvelopeList second = list;
  for (int k = 0; k < list.Count(); ++k)
  {
    // The two lengths add up to the whole clip: the first part is cut at its end, the second at
    // its start.
    first[k].SetLength(20000, false, false);
    second[k].SetLength(frames - 20000, true, false);
  }
  EXPECT_EQ(first[0].GetFadeOutShape(), 0x80000u);
  EXPECT_EQ(first[0].Point(first[0].PointCount() - 1).position, 19999);
  // The second part has 28000 frames, so its fade-out starts at 27999 - 4800 = 23199, still 4800
  // before the end.
  EXPECT_EQ(second[0].FindFadePoint(true)->position, frames - 20000 - 1 - 4800);
  render(first, 20000);
  render(second, frames - 20000);

  TEnvelopeList stretched = list;
  for (int k = 0; k < stretched.Count(); ++k)
    stretched[k].StretchToLength(2 * frames);
  // Positions are scaled by 95999 / 47999, so the fade-in end lands at about 9600.1 and not at
  // 9600.
  EXPECT_NEAR(stretched[0].FindFadePoint(false)->position, 4800.0 * (2 * frames - 1) / (frames - 1), 1e-6);
  render(stretched, 2 * frames);
}
} // namespace

namespace
{
// A stored clip may be as long as a double counts frames: blocks far into it are addressed from the
// block, never from the clip start.
TEST(EnvelopeApplication, FarPositionsStayInsideTheBuffers)
{
  // Positions near 2^52 are still exact in a double but far beyond the whole numbers a float can
  // hold, so a position calculated in float would miss the block.
  int64_t const length = int64_t(1) << 52;
  TEnvelopeList list;
  TClipEnvelope pan = Neutral(0x10001, length - 1);
  ASSERT_TRUE(pan.InsertPoint(length / 2, 2.0f));
  list.Append(pan);
  std::vector<float> samples(512, 1.0f);
  float* buffers[1] = {samples.data()};
  ApplyEnvelope(list, length, 0x10001, buffers, 1, length / 2 - 256, 512, 1.0f, -1);
  // The block starts 256 frames before the peak, which puts sample 256 on it. The pan rises by 1
  // over 2^51 frames, so sample 0 differs by far less than a float can show and is 2 as well.
  EXPECT_NEAR(samples[256], 2.0f, 1e-6);
  EXPECT_NEAR(samples[0], 2.0f, 1e-6);
}
} // namespace

namespace
{
// The factor of clip frame x: the straight line between the entries around it through their gains;
// before the clip start nothing, past its end the last value (the volume leaves those frames alone).
double RuleFactor(std::vector<TEnvelopeCurveEntry> const& curve, int64_t x, int64_t length, uint32_t kind,
                  int32_t mode, bool first, double gain)
{
  auto g = [&](float v) { return TablePanGain(double(v), mode, first) * gain; };
  // Before the clip start the factor is 1 without the gain, because those samples are not touched.
  if (x < 0)
    return 1;
  // A volume envelope leaves frames past the clip end alone, without the gain too, while the other
  // kinds hold their last value there.
  if (x >= length)
    return kind == 0x20002 ? 1 : g(curve.back().value);
  return LineThroughGains(curve, x, g);
}

// At the frame of a step (entries sharing its position) the factor is either side of the step: the
// end of the segment that reaches it, or the start of the one after it.
double StepFactor(std::vector<TEnvelopeCurveEntry> const& curve, int64_t x, int32_t mode, bool first,
                  double gain, double otherwise)
{
  // LineThroughGains takes the later entry at a step, so this returns the earlier one, the other
  // permitted answer. Where no two entries share the position, the caller's value comes back
  // unchanged.
  for (size_t j = 0; j + 1 < curve.size(); ++j)
    if (curve[j].position == x && curve[j + 1].position == x)
      return TablePanGain(double(curve[j].value), mode, first) * gain;
  return otherwise;
}

// Near the rule, or at a step near its other side.
testing::AssertionResult FollowsRule(float sample, std::vector<TEnvelopeCurveEntry> const& curve, int64_t x,
                                     int64_t length, uint32_t kind, int32_t mode, bool first, double gain)
{
  double const rule = RuleFactor(curve, x, length, kind, mode, first, gain);
  // A step counts inside the clip only; outside it the rule has a single answer.
  double const step = x >= 0 && x < length ? StepFactor(curve, x, mode, first, gain, rule) : rule;
  if (std::fabs(sample - rule) <= 1e-6 || std::fabs(sample - step) <= 1e-6)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "frame " << x << ": " << sample << " against " << rule;
}

struct TCurveCase
{
  char const* name;
  std::vector<std::pair<double, float>> points;
};

// Points kept as they are, so that positions before the clip start stay.
TClipEnvelope FromPoints(int32_t kind, std::vector<std::pair<double, float>> const& points)
{
  TClipEnvelope envelope;
  envelope.m_kind = kind;
  // Points are appended in the order given, so callers list them by rising position. Flags of 0
  // mean straight segments, and two points at one position make a step.
  for (auto const& [position, value] : points)
    envelope.AppendPoint({position, value, 0, 0, nullptr});
  envelope.UpdateCurve();
  return envelope;
}
} // namespace

// Every curve shape through every pan mode, from blocks that start before, inside, across the end
// of and past the clip: the samples follow the rule computed here in double.
TEST(EnvelopeCurveReader, ApplicationFollowsTheLineThroughThePanLawGains)
{
  int64_t const length = 5000;
  std::vector<std::pair<double, float>> many;
  // The 40 points lie 125 frames apart up to 4875, short of the clip end, so the last value also
  // has to hold inside the clip. Since 41 is prime, k * 17 % 41 gives each point a different
  // value, between 0.1 and 1.9.
  for (int k = 0; k < 40; ++k)
    many.push_back({double(k * 125), 0.1f + 0.045f * float((k * 17) % 41)});
  // The second entry goes right behind the one at 1125, so the curve jumps there from 1.45 to 1.9.
  many.insert(many.begin() + 10, {many[9].first, 1.9f}); // a step: two entries at one position
  std::vector<TCurveCase> const curves = {
      {"flat", {{0, 0.7f}, {2500, 0.7f}, {4999, 0.7f}}},
      {"ramp", {{0, 0.2f}, {4999, 1.8f}}},
      {"many", many},
      {"beforeStart", {{-800, 0.3f}, {-100, 1.2f}, {1500, 1.6f}, {3999, 0.5f}}},
  };
  for (TCurveCase const& curve : curves)
    for (uint32_t kind : {0x10001u, 0x20002u})
      for (int32_t mode : {-1, 0, 1, 2, 3})
      {
        SCOPED_TRACE(testing::Message() << curve.name << " kind " << kind << " mode " << mode);
        TEnvelopeList list;
        list.Append(FromPoints(int32_t(kind), curve.points));
        std::vector<TEnvelopeCurveEntry> const& entries = list[0].Curve();
        // Confirms that building the curve kept a first position before the clip start, -800 in
        // the last case; without that the case would test nothing new.
        ASSERT_EQ(entries.front().position, int64_t(curve.points.front().first));
        double const gain = mode == -1 ? 0.8 : 1.0;
        for (int64_t start :
             {int64_t(-300), int64_t(0), int64_t(1000), int64_t(1499), length - 500, length + 10})
        {
          int32_t const frames = 2048;
          std::vector<float> left(size_t(frames), 1.0f);
          std::vector<float> right(size_t(frames), 1.0f);
          float* buffers[2] = {left.data(), right.data()};
          ApplyEnvelope(list, length, kind, buffers, 2, start, frames, float(gain), mode);
          for (int32_t k = 0; k < frames; ++k)
          {
            int64_t const x = start + k;
            ASSERT_TRUE(FollowsRule(left[size_t(k)], entries, x, length, kind, mode, true, gain)) << start;
            ASSERT_TRUE(FollowsRule(right[size_t(k)], entries, x, length, kind, mode, false, gain)) << start;
          }
        }
      }
}

// The cursor itself: where Init places it, what it holds at the last entry and how it steps over
// entries that share a position.
TEST(EnvelopeCurveReader, PlacesAndAdvancesOverTheEntries)
{
  // The entries form a step at 100 from 1.5 down to 0.25, a flat stretch up to 200 and a rise to
  // 300, so the reader meets an oblique, a zero-length and a constant segment in turn.
  TClipEnvelope const envelope =
      FromPoints(0x10001, {{0, 0.5f}, {100, 1.5f}, {100, 0.25f}, {200, 0.25f}, {300, 1.0f}});
  std::vector<TEnvelopeCurveEntry> const& curve = envelope.Curve();
  ASSERT_EQ(curve.size(), size_t(5));
  TEnvelopeCurveReader reader;
  TClipEnvelope const empty;
  // Init refuses a null envelope, one without curve entries and a negative position, and leaves
  // the reader marked as not valid.
  EXPECT_FALSE(reader.Init(0, nullptr, -1, 1.0f));
  EXPECT_FALSE(reader.Init(0, &empty, -1, 1.0f));
  EXPECT_FALSE(reader.Init(-1, &envelope, -1, 1.0f));
  EXPECT_FALSE(reader.m_valid);

  ASSERT_TRUE(reader.Init(50, &envelope, 3, 1.0f));
  EXPECT_EQ(reader.m_index, 0);
  EXPECT_EQ(reader.m_lastIndex, 4);
  EXPECT_FALSE(reader.m_firstChannel);
  // Init sets the reader to the second channel. The channel has to be chosen before Start, since
  // Start works out the factor and needs to know which half of the pan law applies.
  reader.m_firstChannel = true;
  reader.Start();
  EXPECT_FALSE(reader.m_constant);
  EXPECT_EQ(reader.m_line.kind, TStraightLine::eLineOblique);
  // Under pan law 3 the first channel's gain is the value itself, so the line from 0.5 at 0 to 1.5
  // at 100 passes through 1 at frame 50.
  EXPECT_DOUBLE_EQ(reader.m_line.slope * 50 + reader.m_line.intercept, 1.0);
  // At 100 the later of the two entries there begins the segment.
  ASSERT_TRUE(reader.Advance(101));
  // The index goes from 0 straight to 2: the segment between the two entries at 100 has no length
  // and is skipped. Entries 2 and 3 both have 0.25, which makes the new segment constant.
  EXPECT_EQ(reader.m_index, 2);
  EXPECT_EQ(reader.m_current, &curve[2]);
  EXPECT_TRUE(reader.m_constant);
  EXPECT_FLOAT_EQ(reader.m_factor, 0.25f);
  ASSERT_TRUE(reader.Advance(201));
  EXPECT_EQ(reader.m_index, 3);
  EXPECT_FALSE(reader.m_constant);
  // Past the last entry the last value holds, and the reader moves no further.
  ASSERT_TRUE(reader.Advance(301));
  EXPECT_EQ(reader.m_index, 4);
  // On the last entry there is no next one to draw a line to, so the factor stays constant from
  // there on.
  EXPECT_EQ(reader.m_next, nullptr);
  EXPECT_TRUE(reader.m_constant);
  EXPECT_FLOAT_EQ(reader.m_factor, 1.0f);
  EXPECT_FALSE(reader.Advance(400));

  // Placed on the last entry, or beyond it, the second channel's gain of its value through pan law 3.
  ASSERT_TRUE(reader.Init(300, &envelope, 3, 0.5f));
  EXPECT_EQ(reader.m_index, 4);
  ASSERT_TRUE(reader.Init(10000, &envelope, 3, 0.5f));
  reader.Start();
  EXPECT_TRUE(reader.m_constant);
  // The last value is 1, the centre, which gives gain 1 on both channels; the factor is then just
  // the gain of 0.5.
  EXPECT_FLOAT_EQ(reader.m_factor, 0.5f);
  TClipEnvelope const lower = FromPoints(0x10001, {{0, 0.5f}, {300, 0.5f}});
  ASSERT_TRUE(reader.Init(300, &lower, 3, 0.5f));
  reader.Start();
  // A value of 0.5 tells the channels apart: the second gets (2 - 0.5) * 0.5 = 0.75, the first
  // would get 0.25. It also shows that Init took back the first-channel setting made earlier.
  EXPECT_FLOAT_EQ(reader.m_factor, (2 - 0.5f) * 0.5f);
}
