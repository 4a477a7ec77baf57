// The level envelope preset: its defaults, comparison and stored forms, the damaged and hostile
// stored forms it reads as the default or refuses; the gain walk over curves with steps, one-frame
// ranges and values out of range.
#include "source/montage/LevelEnvelope.h"

#include "core/files/TTaggedOutputStream.h"
#include "support/PresetStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// Turns (position, value) pairs into an envelope, handing the points over in the order given.
// UpdateCurve comes last because it has to see all of them.
TClipEnvelope Envelope(std::vector<std::pair<double, float>> const& points)
{
  TClipEnvelope envelope;
  envelope.m_kind = kLevelEnvelopeKind;
  for (size_t k = 0; k < points.size(); ++k)
  {
    // The first-point test wins, so a list of one point gets 0x10043 and never 0x10045.
    uint32_t const ends = k == 0 ? 0x10043u : k + 1 == points.size() ? 0x10045u : 0x1u;
    envelope.AppendPoint({points[k].first, points[k].second, ends, 0, nullptr});
  }
  envelope.UpdateCurve();
  return envelope;
}

// A stored preset group "Preset" with "bas" and what the writer adds.
QByteArray StoredPreset(std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(ETaggedMode, "Preset", EAutoDeleteItems);
  {
    // The scopes shape the data: "bas" ends before write runs, so what write adds lies beside
    // "bas" inside "Preset", and the outer group ends before the bytes are taken.
    TTaggedOutputStream::TScopedGroup const group(out, "Preset");
    {
      TTaggedOutputStream::TScopedGroup const base(out, "bas");
      out.SetValue(QString("stored"), "nam");
    }
    write(out);
  }
  return out.GetAsByteArray();
}

// The size is written as given and not taken from the list, so a case can store a count that
// disagrees with its entries, such as 0x7fffffff with one envelope.
void WriteList(TTaggedOutputStream& out, int size, std::vector<TClipEnvelope> const& envelopes)
{
  TTaggedOutputStream::TScopedGroup const group(out, "env");
  out.SetValue(size, "Siz");
  for (size_t k = 0; k < envelopes.size(); ++k)
    envelopes[k].WriteState(out, "E", int(k));
}

bool IsDefault(TLevelEnvelopeConfig const& config)
{
  return config.Compare(TLevelEnvelopeConfig()) == 0;
}
} // namespace

TEST(LevelEnvelopeConfig, DefaultsComparisonAndStoredForms)
{
  TLevelEnvelopeConfig config;
  EXPECT_EQ(config.GetKind(), QByteArray("VolEnvelope"));
  EXPECT_EQ(config.GetFolder(), QString("Presets/Level Envelope"));
  ASSERT_EQ(config.m_envelopes.Count(), 1);
  TClipEnvelope const& first = config.m_envelopes[0];
  EXPECT_EQ(first.m_kind, kLevelEnvelopeKind);
  EXPECT_EQ(first.m_flags & 1, 1);
  ASSERT_EQ(first.PointCount(), 2);
  EXPECT_EQ(first.Point(0).position, 0);
  EXPECT_EQ(first.Point(1).position, 1000);
  EXPECT_TRUE(first.IsNeutral());

  TLevelEnvelopeConfig drawn;
  // Position 400 falls between the default points at 0 and 1000, so the new point gets index 1,
  // which the read-back below relies on. The value 0.25 is exact in binary and in decimal, so it
  // can be compared with == after the XML form too.
  ASSERT_TRUE(drawn.m_envelopes[0].InsertPoint(400, 0.25f));
  EXPECT_NE(drawn.Compare(config), 0);
  std::unique_ptr<TAbstractPreset> clone(drawn.Clone());
  EXPECT_EQ(clone->Compare(drawn), 0);
  // Selecting is no change.
  TLevelEnvelopeConfig selected = drawn;
  selected.m_envelopes[0].SelectAllPoints(true);
  EXPECT_EQ(selected.Compare(drawn), 0);

  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TLevelEnvelopeConfig read;
    ASSERT_TRUE(ReadPreset(read, mode, WritePreset(drawn, mode))) << mode;
    EXPECT_EQ(read.Compare(drawn), 0) << mode;
    ASSERT_EQ(read.m_envelopes[0].PointCount(), 3);
    EXPECT_EQ(read.m_envelopes[0].Point(1).value, 0.25f);
  }

  // Starts from the drawn envelope to show that a preset stored under another group name is
  // refused and leaves the config as it was.
  TLevelEnvelopeConfig missing = drawn;
  EXPECT_FALSE(ReadPreset(missing, ETaggedMode, WritePreset(drawn, ETaggedMode, "Other")));
  EXPECT_EQ(missing.Compare(drawn), 0);

  std::unique_ptr<TAbstractPreset> fresh(drawn.CreateDefault());
  EXPECT_EQ(fresh->Compare(config), 0);
  EXPECT_TRUE(drawn.ResetToDefaults());
  EXPECT_TRUE(IsDefault(drawn));
}

TEST(LevelEnvelopeConfig, DamagedAndHostileStoredForms)
{
  std::vector<std::pair<double, float>> many;
  // The <= makes one point more than kMaxLevelEnvelopePoints.
  for (int k = 0; k <= kMaxLevelEnvelopePoints; ++k)
    many.push_back({double(k), 0.5f});
  TClipEnvelope const sound = Envelope({{0, 1}, {500, 0}, {1000, 1}});
  float const nan = std::numeric_limits<float>::quiet_NaN();
  struct TCase
  {
    char const* name;
    std::function<void(TTaggedOutputStream&)> write;
    // The value ReadPreset must return. It is independent of asDefault: too many points makes the
    // read fail and still leaves the default, while "no env" succeeds with the default.
    bool read;
    bool asDefault;
  } const cases[] = {
      {"no env", [](TTaggedOutputStream&) {}, true, true},
      {"Siz 0", [&](TTaggedOutputStream& out) { WriteList(out, 0, {sound}); }, true, true},
      {"one point",
       [&](TTaggedOutputStream& out) {
         WriteList(out, 1, {Envelope({{0, 0.5f}})});
       },
       true, true},
      {"Siz beyond the entries", [&](TTaggedOutputStream& out) { WriteList(out, 0x7fffffff, {sound}); }, true,
       false},
      {"negative Siz", [&](TTaggedOutputStream& out) { WriteList(out, -5, {sound}); }, true, true},
      {"too many points", [&](TTaggedOutputStream& out) { WriteList(out, 1, {Envelope(many)}); }, false,
       true},
      {"NaN and wild values",
       [&](TTaggedOutputStream& out) {
         WriteList(out, 1, {Envelope({{0, nan}, {300, 1e30f}, {600, -4}, {1000, 1}})});
       },
       true, false},
      {"unordered positions",
       [&](TTaggedOutputStream& out) {
         WriteList(out, 1, {Envelope({{0, 1}, {800, 0}, {200, 2}, {1000, 1}})});
       },
       true, false},
  };
  for (TCase const& c : cases)
  {
    TLevelEnvelopeConfig config;
    // A third point makes the config differ from the default beforehand, so a default found after
    // the read was put there by the read and is not a leftover.
    ASSERT_TRUE(config.m_envelopes[0].InsertPoint(10, 0.5f));
    EXPECT_EQ(ReadPreset(config, ETaggedMode, StoredPreset(c.write)), c.read) << c.name;
    EXPECT_EQ(IsDefault(config), c.asDefault) << c.name;
    ASSERT_GE(config.m_envelopes.Count(), 1) << c.name;
    TClipEnvelope const& first = config.m_envelopes[0];
    ASSERT_GE(first.PointCount(), 2) << c.name;
    for (int k = 0; k < first.PointCount(); ++k)
    {
      // Written as a positive range test, so a NaN fails it as well.
      EXPECT_TRUE(first.Point(k).value >= 0 && first.Point(k).value <= 2) << c.name << " " << k;
      if (k > 0)
      {
        // Equal positions are allowed, since two points at one position form a step.
        EXPECT_LE(first.Point(k - 1).position, first.Point(k).position) << c.name << " " << k;
      }
    }
  }
}

TEST(LevelGainWalker, GainsFrameByFrame)
{
  using TCurve = std::vector<TEnvelopeCurveEntry>;
  float const nan = std::numeric_limits<float>::quiet_NaN();
  // The number of gains sets how many frames are asked for, often past the last entry to see the
  // value held. In "values out of range" the entries count as 1, 2 and 0 before the slope is
  // taken: frame 1 gives 1.5, where limiting only the result would give (1 + 5) / 2 = 3, cut to 2.
  struct TCase
  {
    char const* name;
    TCurve curve;
    std::vector<float> gains; // from position 0
  } const cases[] = {
      {"empty", {}, {1, 1, 1}},
      {"ramp and hold", {{0, 0}, {4, 1}}, {0, 0.25f, 0.5f, 0.75f, 1, 1, 1}},
      {"fall and rise", {{0, 1}, {2, 0}, {4, 1}}, {1, 0.5f, 0, 0.5f, 1, 1}},
      // A step: the value reached from the left at the shared position, the next one after it.
      {"step", {{0, 1}, {2, 1}, {2, 0}, {4, 0}}, {1, 1, 1, 0, 0, 0}},
      // A one-frame range puts every point at 0: the first point's value, no slope carried on.
      {"one frame", {{0, 0.5f}, {0, 2}, {0, 0}}, {0.5f, 0.5f, 0.5f}},
      {"ends at a zero-length segment", {{0, 0}, {2, 1}, {2, 0}}, {0, 0.5f, 1, 1, 1}},
      {"before the first entry", {{2, 0}, {4, 0}}, {1, 1, 0, 0, 0}},
      {"values out of range", {{0, nan}, {2, 5}, {4, -3}}, {1, 1.5f, 2, 1, 0, 0}},
  };
  for (TCase const& c : cases)
  {
    TLevelGainWalker walker(c.curve);
    std::vector<float> gains(c.gains.size());
    walker.Fill(gains.data(), int(gains.size()));
    for (size_t k = 0; k < gains.size(); ++k)
      EXPECT_FLOAT_EQ(gains[k], c.gains[k]) << c.name << " at " << k;
    // Frame by frame the same as in blocks.
    TLevelGainWalker single(c.curve);
    // Compared exactly, unlike the expected gains above, so Next and Fill must agree to the last
    // bit.
    for (size_t k = 0; k < gains.size(); ++k)
      EXPECT_EQ(single.Next(), gains[k]) << c.name << " at " << k;
    EXPECT_EQ(single.Position(), int64_t(gains.size()));
  }

  // Blocks that cut a segment anywhere give the same gains as one block.
  TCurve const curve{{0, 0.2f}, {1000, 1.7f}, {1001, 0}, {3000, 1}};
  TLevelGainWalker whole(curve);
  std::vector<float> expected(3500);
  whole.Fill(expected.data(), 3500);
  TLevelGainWalker pieces(curve);
  std::vector<float> got(3500);
  // The block sizes run 1, 4, 13, 40, 121, 364, 96, 289, 868 and so on. They stay within 1..997,
  // so the loop always advances. The block of 868 starts at 928 and crosses the entries at 1000
  // and 1001, and the min cuts the last block to the buffer's end.
  for (int at = 0, size = 1; at < 3500; at += size, size = size * 3 % 997 + 1)
    pieces.Fill(got.data() + at, std::min(size, 3500 - at));
  EXPECT_EQ(got, expected);
}
