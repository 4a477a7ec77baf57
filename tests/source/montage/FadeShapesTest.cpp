// The catalogue's fade curves against python3's formulas, fades of a range against sox's fades and the
// curve applied frame by frame, and the crossfade paste against the samples built by hand; each one
// undo step, undone exactly.
#include "source/montage/FadeShapes.h"

#include "source/waveeditor/support/EditFixture.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
class FadeShapesTest : public EditFixture
{
protected:
  // Samples of a planar copy with frames first..last multiplied by the curve (reversed for a fade-out).
  static TPlanar Faded(TPlanar planar, uint64_t mask, frame_t first, frame_t last, bool fadeIn, int index)
  {
    // The position is divided by the frame count, so it never reaches 1. Over 1000 frames a
    // fade-in runs from 0 to 0.999, and a fade-out from 1 down to 0.001.
    double const n = double(last - first + 1);
    for (size_t c = 0; c < planar.size(); ++c)
    {
      // Bit c of the mask selects channel c; the others stay as they are.
      if (!((mask >> c) & 1))
        continue;
      for (frame_t f = first; f <= last; ++f)
      {
        double const h = double(f - first) / n;
        planar[c][size_t(f)] *= FadeCurveValue(index, fadeIn ? h : 1 - h);
      }
    }
    return planar;
  }
  static QString LastUndoName(TWave& document)
  {
    // The head of the list is the latest step. Without one, the empty name fails the comparison
    // instead of following a null pointer.
    auto const* step = document.GetUndoList().GetHead();
    return step ? step->GetName() : QString();
  }
};
} // namespace

TEST_F(FadeShapesTest, CurvesMatchTheirFormulas)
{
  // The formulas stand in the order of the catalogue's indexes, each sampled at 17 points. They
  // are clamped because rounded constants can overshoot: the last formula gives slightly more than
  // 1 at x = 1.
  QByteArray const out =
      RunPython("import math\n"
                "f=[lambda x:x, lambda x:math.sin(x*math.pi/2), lambda x:math.sqrt(x),\n"
                "   lambda x:(math.sin(x*math.pi-math.pi/2)+1)*0.5, lambda x:math.log(1000*x+1)/6.9087548,\n"
                "   lambda x:x*x, lambda x:(math.exp(4.6051702*x)-1)/99]\n"
                "for i in range(7):\n"
                "  print(' '.join('%.9g' % min(1.0,max(0.0,f[i](k/16))) for k in range(17)))\n");
  QStringList const rows = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  // Row and value counts are checked before indexing, so a failed Python run ends the test here.
  ASSERT_EQ(rows.size(), 7);
  for (int index = 0; index < 7; ++index)
  {
    QStringList const values = rows[index].split(' ');
    ASSERT_EQ(values.size(), 17);
    for (int k = 0; k <= 16; ++k)
      EXPECT_NEAR(FadeCurveValue(index, k / 16.0), values[k].toDouble(), 1e-7) << index << " " << k;
  }
  // Any other index is linear; values stay inside 0..1.
  for (int index : {-1, 7, 1000})
    EXPECT_EQ(FadeCurveValue(index, 0.3), 0.3f);
  // Unclamped, this curve would give about 10 at 1.5.
  EXPECT_EQ(FadeCurveValue(6, 1.5), 1.0f);
  // The square root of a negative number is not a number, so the input or the result has to be
  // caught to give 0.
  EXPECT_EQ(FadeCurveValue(2, -0.5), 0.0f);
}

// The catalogue: display names, identifiers and the clip envelope codes that draw the same curves.
TEST_F(FadeShapesTest, CatalogueNamesIdentifiersAndEnvelopeCodes)
{
  // Index and envelope code part ways from index 4 on: 4, 5 and 6 have the codes 6, 4 and 5. The
  // last two rows show that an index outside the catalogue gives Linear.
  struct Row
  {
    int index;
    char const* name;
    char const* identifier;
    int code;
  } const rows[] = {
      {0, "Linear", "linear", 0},
      {1, "Sinus (*)", "sinus", 1},
      {2, "Square-Root (*)", "square_root", 2},
      {3, "Sinusoid", "sinusoid", 3},
      {4, "Log", "log", 6},
      {5, "Exponential", "exp", 4},
      {6, "Exponential+", "exp_plus", 5},
      {7, "Linear", "linear", 0},
      {-2, "Linear", "linear", 0},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(GetFadeShapeName(row.index), QString::fromLatin1(row.name));
    EXPECT_STREQ(FadeShapeIdentifier(row.index), row.identifier);
    EXPECT_EQ(FadeShapeEnvelopeCode(row.index), row.code);
    // The ends are compared without tolerance: a fade starts at exact silence and reaches exactly
    // full level.
    EXPECT_EQ(FadeCurveValue(row.index, 0), 0.0f);
    EXPECT_EQ(FadeCurveValue(row.index, 1), 1.0f);
    // The code is passed in the bits from 20 up. Both functions must agree exactly at all 33
    // points, so a fade drawn on a clip matches one applied to the audio.
    for (int k = 0; k <= 32; ++k)
      EXPECT_EQ(EvaluateFadeShape(std::uint32_t(row.code) << 20, k / 32.0),
                FadeCurveValue(row.index, k / 32.0))
          << k;
  }
  // Every fade menu lists the seven shapes in catalogue order.
  EXPECT_TRUE(std::equal(std::begin(FadeMenuShapes()), std::end(FadeMenuShapes()),
                         std::begin({0, 1, 2, 3, 4, 5, 6})));
}

// A 32-bit float file faded over its first 1000 frames agrees with sox's own fades of the same file.
TEST_F(FadeShapesTest, FloatFileFadesAgreeWithSox)
{
  QString const in = Path("float.wav");
  ASSERT_TRUE(RunTool("sox", {"-r", "44100", "-n", "-e", "floating-point", "-b", "32", "-c", "1", in, "synth",
                              "3000s", "sine", "440", "vol", "0.5"})
                  .Ok());
  struct Row
  {
    int index;
    char const* soxShape;
  } const rows[] = {{1, "q"}, {0, "t"}};
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.soxShape);
    QString const ref = Path(QString("ref-%1.wav").arg(row.soxShape));
    // The -D option turns off dither, which would add noise to the reference. The suffix s makes
    // sox count in samples.
    ASSERT_TRUE(RunTool("sox", {in, "-D", ref, "fade", row.soxShape, "1000s"}).Ok());
    TWave& document = Open(in);
    // Both ends are inclusive, so 0..999 covers the 1000 frames sox fades. The mask has all bits
    // set and selects whatever channels the file has.
    ASSERT_TRUE(FadeAudioRange(document, nullptr, uint64_t(-1), 0, 999, true, row.index, true, true));
    TPlanar const faded = DocumentSamples(document);
    TPlanar const expected = FileSamples(ref);
    ASSERT_EQ(faded[0].size(), size_t(3000));
    // Compares all 3000 frames, so the 2000 after the fade must be unchanged too.
    EXPECT_TRUE(SameSamples(faded, expected, false, 1e-6f));
  }
}

// One frame: the fade starts at position 0, so a fade-in silences it and a fade-out keeps it.
TEST_F(FadeShapesTest, OneFrameFades)
{
  QString const in = StereoSource(100);
  for (bool fadeIn : {true, false})
  {
    TWave& document = Open(in);
    TPlanar const original = DocumentSamples(document);
    // First and last are the same frame, which makes the length 1 and the curve position 0.
    ASSERT_TRUE(FadeAudioRange(document, nullptr, 3, 50, 50, fadeIn, 3, true, true));
    TPlanar const faded = DocumentSamples(document);
    for (size_t c = 0; c < 2; ++c)
    {
      EXPECT_EQ(faded[c][50], fadeIn ? 0.0f : original[c][50]) << fadeIn;
      // The frame after the range must keep its value, which shows that the fade does not run past
      // its inclusive end.
      EXPECT_EQ(faded[c][51], original[c][51]);
    }
  }
}

TEST_F(FadeShapesTest, FadesMatchSoxAndTheCurveAndUndoExactly)
{
  QString const in = StereoSource(6000);
  // Masks 2 and 1 fade a single channel. Index -1 asks for the shape held in g_fadeInShape, and
  // its sox check expects that shape to be linear.
  struct Row
  {
    int index;
    bool fadeIn;
    uint64_t mask;
    char const* soxShape; // null: no sox counterpart
  } const rows[] = {
      {0, true, 3, "t"},     {1, false, 3, "q"},     {3, true, 3, "h"},     {3, false, 3, "h"},
      {2, true, 3, nullptr}, {4, false, 3, nullptr}, {5, true, 3, nullptr}, {6, false, 3, nullptr},
      {0, false, 2, "t"},    {-1, true, 1, "t"},
  };
  frame_t const first = 1000, last = 2999, n = last - first + 1;
  for (Row const& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.index << (row.fadeIn ? " in " : " out ") << row.mask);
    TWave& document = Open(in);
    TPlanar const original = DocumentSamples(document);
    ASSERT_TRUE(FadeAudioRange(document, nullptr, row.mask, first, last, row.fadeIn, row.index, true, true));
    TPlanar const faded = DocumentSamples(document);
    // FadeCurveValue would treat -1 as linear, so the helper must get the shape that the fade
    // really used.
    int const shape = row.index == -1 ? g_fadeInShape : row.index;
    EXPECT_TRUE(SameSamples(faded, Faded(original, row.mask, first, last, row.fadeIn, shape)));
    if (row.soxShape)
    {
      // A fade-in needs only its length. For a fade-out sox wants a fade-in length first, here 0,
      // then the stop position and the fade-out length.
      QStringList fade{"fade", row.soxShape};
      if (row.fadeIn)
        fade << QString("%1s").arg(n);
      else
        fade << "0" << QString("%1s").arg(n) << QString("%1s").arg(n);
      // Only the selected 2000 frames are cut out and faded, so the sox fade spans exactly the
      // same range. The result comes back as raw 32-bit floats.
      TToolRun const tool = RunTool(
          "sox",
          QStringList{in, "-t", "f32", "-", "trim", QString("%1s").arg(first), QString("%1s").arg(n)} + fade);
      ASSERT_TRUE(tool.Ok());
      QByteArray const& raw = tool.out;
      // 2000 frames of 2 channels at 4 bytes each make 16000 bytes. The check must pass before the
      // data is read through a float pointer.
      ASSERT_EQ(raw.size(), n * 2 * 4);
      float const* const ref = reinterpret_cast<float const*>(raw.constData());
      for (int c = 0; c < 2; ++c)
      {
        // Sox fades both channels, so a channel outside the mask cannot be compared with it. The
        // comparison with Faded above covers that such a channel is unchanged.
        if (!((row.mask >> c) & 1))
          continue;
        for (frame_t f = 0; f < n; ++f)
          ASSERT_NEAR(faded[size_t(c)][size_t(first + f)], ref[f * 2 + c], 2e-6) << c << " " << f;
      }
    }
    EXPECT_EQ(document.GetUndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(document), row.fadeIn ? "Fade In" : "Fade Out");
    ASSERT_TRUE(document.UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(document), original));
  }
  // An empty range fades nothing.
  TWave& document = Open(in);
  // The last frame lies before the first: the call reports false and leaves no undo step.
  EXPECT_FALSE(FadeAudioRange(document, nullptr, 3, 10, 9, true, 0, true, true));
  EXPECT_TRUE(document.GetUndoList().IsEmpty());
}

TEST_F(FadeShapesTest, CrossfadePasteMixesTheFadesAndInsertsTheRest)
{
  QString const destinationPath = StereoSource(5000, "destination.wav");
  QString const sourcePath =
      Synth("source.wav", {"synth", "3000s", "sine", "300", "sine", "700", "vol", "0.4"}, 2);
  // Each selection has 1000 frames. In the first row 1000 source frames are mixed in and 2000
  // inserted, in the second nothing is left to insert, and in the third 500 frames are added at
  // the very end of the destination.
  struct Row
  {
    frame_t start, end, sourceEnd;
    int index;
  } const rows[] = {{1000, 1999, 2999, 1}, {1000, 1999, 999, 0}, {4000, 4999, 1499, 2}};
  for (Row const& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.start << ".." << row.end << " source to " << row.sourceEnd);
    TWave& destination = Open(destinationPath);
    TWave& source = Open(sourcePath);
    TPlanar const d = DocumentSamples(destination);
    TPlanar const s = DocumentSamples(source);
    frame_t const n = row.end - row.start + 1;
    // The selection is faded out here, and the first n source frames, faded in, are added on top
    // below.
    TPlanar expected = Faded(d, 3, row.start, row.end, false, row.index);
    TPlanar const in = Faded(s, 3, 0, n - 1, true, row.index);
    for (size_t c = 0; c < 2; ++c)
    {
      for (frame_t f = 0; f < n; ++f)
        expected[c][size_t(row.start + f)] += in[c][size_t(f)];
      // The rest of the source, frames n to sourceEnd, goes in unfaded right after the selection.
      // With sourceEnd 999 and n 1000 this range is empty.
      expected[c].insert(expected[c].begin() + long(row.end + 1), in[c].begin() + long(n),
                         in[c].begin() + long(row.sourceEnd + 1));
    }
    PasteAndCrossfade(destination, nullptr, 3, row.start, row.end, row.index, source, 0, row.sourceEnd, 1,
                      true);
    EXPECT_TRUE(SameSamples(DocumentSamples(destination), expected));
    EXPECT_EQ(destination.GetUndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(destination), "Paste and Crossfade");
    ASSERT_TRUE(destination.UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(destination), d));
    // Redo has to rebuild the mixed part and the inserted part together.
    ASSERT_TRUE(destination.RedoLastUndoneState());
    EXPECT_TRUE(SameSamples(DocumentSamples(destination), expected));
    // The source document is only read: its samples must not pick up the fade-in.
    EXPECT_TRUE(SameSamples(DocumentSamples(source), s));
  }
  // One frame selected, or one channel with the Mid/Side check: nothing changes.
  TWave& destination = Open(destinationPath);
  TWave& source = Open(sourcePath);
  TPlanar const d = DocumentSamples(destination);
  PasteAndCrossfade(destination, nullptr, 3, 100, 100, 0, source, 0, 999, 1, true);
  // Mask 1 selects only the first channel of the stereo destination.
  PasteAndCrossfade(destination, nullptr, 1, 100, 199, 0, source, 0, 999, 1, true);
  EXPECT_TRUE(SameSamples(DocumentSamples(destination), d));
  EXPECT_TRUE(destination.GetUndoList().IsEmpty());
}
