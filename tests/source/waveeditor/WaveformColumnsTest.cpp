/*
 * Checks the columns that FillWaveColumns delivers for drawing a waveform against extremes that
 * numpy computes from sox's decode of the same files. A test opens a document, fills a cache at
 * some zoom and records the frame span behind each column as a list of boundaries; ExpectedSets
 * then judges the lists of all zooms with one Python run. Other tests compare a scrolled cache
 * with a freshly filled one, or watch the preview during a peak build. Where columns are to come
 * from peaks, the peaks must be loaded before the fill. The sox files are shared by the whole
 * suite.
 */
#include "source/waveeditor/WaveformColumns.h"

#include "source/audiofile/PeakFiles.h"
#include "source/waveeditor/TZoomFactor.h"
#include "support/SoxWave.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// One expected column. Half values convert to float without loss, so the comparisons with these
// can be exact.
struct TColumnPair
{
  float maximum;
  float minimum;
};

// Holds what is costly to make, the folder and the sox files, once for all tests. Documents and
// caches are made by the tests themselves.
class WaveformColumnsTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    s_folder = new QTemporaryDir;
    s_sine = s_folder->filePath("t.wav");
    // -D turns dithering off, so the file holds the pure sines. The two channels get different
    // frequencies, which makes swapped channels show as mismatches.
    ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "48000", "-b", "24", "-c", "2", s_sine, "synth", "30",
                                "sine", "997", "sine", "1499"})
                    .Ok());
    s_short = s_folder->filePath("short.wav");
    // "100s" means 100 samples, not seconds: less than one block of 256 frames, the finest peak
    // level.
    ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "48000", "-b", "16", "-c", "1", s_short, "synth", "100s",
                                "sine", "440"})
                    .Ok());
    CreateWaveColumnSpares();
  }
  static void TearDownTestSuite()
  {
    // Counterpart of CreateWaveColumnSpares in the set-up.
    ReleaseWaveColumnSpares();
    delete s_folder;
  }
  // Runs after the test body has returned, when its documents are already destroyed.
  void TearDown() override { DeleteCondemnedAudioFiles(); }

  // numpy's columns of a file, from one decode: for each set of spans (given as non-decreasing frame
  // boundaries) and each of the file's channels, the largest and smallest half value of the samples
  // times 2048 over each span; (0, 0) for an empty span.
  static std::vector<std::vector<std::vector<TColumnPair>>>
  ExpectedSets(QString const& path, int channels, std::vector<std::vector<int64_t>> const& boundsSets)
  {
    // Through a file: a wide view's bounds exceed what one argument may hold.
    QString const boundsPath = s_folder->filePath("bounds.txt");
    {
      // The block around this object closes the file, and so writes out its buffer, before Python
      // opens it.
      QFile boundsFile(boundsPath);
      EXPECT_TRUE(boundsFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      for (std::vector<int64_t> const& bounds : boundsSets)
      {
        for (int64_t b : bounds)
          boundsFile.write(QByteArray::number(qint64(b)) + " ");
        boundsFile.write("\n");
      }
    }
    // Boundaries past the end are cut to the file's length. reduceat takes the extreme from one
    // start to the next, so empty spans are left out of the starts and keep their zeros.
    // Boundaries 0 2 2 5 give the starts 0 and 2 and thus the spans 0-1 and 2-4, with (0, 0) in
    // between. Cutting x at the last boundary ends the final span there. A "=" line closes each
    // channel.
    QByteArray const out = RunPython(
        PythonHalfHelper() +
        QStringLiteral(
            "import subprocess,sys\n"
            "raw=subprocess.run(['sox','%1','-t','f32','-'],capture_output=True,check=True).stdout\n"
            "h=h16(np.frombuffer(raw,dtype=np.float32).reshape(-1,%2)*np.float32(2048))\n"
            "for line in open('%3'):\n"
            "  b=np.minimum(np.array(line.split(),dtype=np.int64),len(h))\n"
            "  assert len(b)>0 and np.all(np.diff(b)>=0)\n"
            "  s=b[:-1]\n"
            "  full=b[1:]>s\n"
            "  for c in range(%2):\n"
            "    x=h[:b[-1],c]\n"
            "    hi=np.zeros(len(s),dtype=np.float32)\n"
            "    lo=np.zeros(len(s),dtype=np.float32)\n"
            "    if full.any():\n"
            "      hi[full]=np.maximum.reduceat(x,s[full])\n"
            "      lo[full]=np.minimum.reduceat(x,s[full])\n"
            "    print('\\n'.join(repr(float(u))+' '+repr(float(v)) for u,v in zip(hi,lo)))\n"
            "    print('=')\n")
            .arg(path)
            .arg(channels)
            .arg(boundsPath));
    std::vector<std::vector<std::vector<TColumnPair>>> sets;
    std::vector<TColumnPair> columns;
    for (QByteArray const& line : out.split('\n'))
    {
      QList<QByteArray> const parts = line.split(' ');
      if (line == "=")
      {
        // A set is full once it has all channels. For a stereo file the first two "=" lines fill
        // set 0 and the third opens set 1.
        if (sets.empty() || int(sets.back().size()) == channels)
          sets.emplace_back();
        sets.back().push_back(std::move(columns));
        // A moved-from vector has no guaranteed content, so it is emptied explicitly before the
        // next channel.
        columns.clear();
      }
      else if (parts.size() == 2)
        columns.push_back({parts[0].toFloat(), parts[1].toFloat()});
    }
    EXPECT_EQ(sets.size(), boundsSets.size());
    // If Python gave too little, the failure is already recorded above; filling up with empty
    // channels lets callers index the result without leaving its bounds.
    sets.resize(boundsSets.size(), std::vector<std::vector<TColumnPair>>(size_t(channels)));
    return sets;
  }
  // One channel of a stereo file, or (channel -1) a mono file.
  static std::vector<TColumnPair> Expected(QString const& path, int channel,
                                           std::vector<int64_t> const& bounds)
  {
    // A mono file is decoded with one channel, and -1 becomes index 0.
    return ExpectedSets(path, channel < 0 ? 1 : 2, {bounds})[0][size_t(std::max(channel, 0))];
  }
  // Compares as many columns as are expected, so the caller's array must hold at least that many.
  static int CountMismatches(TWaveColumn const* columns, std::vector<TColumnPair> const& expected)
  {
    // Without this an empty expectation would count as a perfect match.
    EXPECT_FALSE(expected.empty());
    int mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
    {
      bool const same = float(columns[i].maximum) == expected[i].maximum &&
                        float(columns[i].minimum) == expected[i].minimum;
      // The counter rises only for a differing column, since && stops early otherwise. All
      // differences are counted, but only the first three are printed.
      if (!same && mismatches++ < 3)
        ADD_FAILURE() << "column " << i << ": " << float(columns[i].maximum) << " "
                      << float(columns[i].minimum) << " instead of " << expected[i].maximum << " "
                      << expected[i].minimum;
    }
    return mismatches;
  }

  static QTemporaryDir* s_folder;
  static QString s_sine;
  static QString s_short;
};

QTemporaryDir* WaveformColumnsTest::s_folder = nullptr;
QString WaveformColumnsTest::s_sine;
QString WaveformColumnsTest::s_short;
} // namespace

TEST_F(WaveformColumnsTest, SampleColumnsEqualNumpyBitForBit)
{
  std::unique_ptr<TWave> document = OpenDocument(s_sine);
  ASSERT_TRUE(document);
  // One past a multiple of 8, so for factors 4 and 8 the view starts inside a column.
  int64_t const first = 123457;
  // Every zoom's columns, and the zoomed-in frames after them, judged by one decode.
  std::vector<int> const factors{1, 4, 8};
  std::vector<std::vector<int64_t>> boundsSets;
  std::vector<std::vector<TWaveColumn>> columnsA, columnsB;
  for (int F : factors)
  {
    SCOPED_TRACE(F);
    TWaveColumnCache cache(0, false);
    TZoomFactor zoom;
    zoom.SetRatio(F, 0);
    int const columns = 300;
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    // For factors 4 and 8 the range touches one column more than 300, because it starts inside
    // one; only the first 300 are compared.
    EXPECT_EQ(FillWaveColumns(cache, document.get(), 1, zoom, first, first + columns * F - 1, &a, &b), 0);
    // Copied, because the cache ends with this round while the comparison waits for the common
    // decode after the loop.
    columnsA.emplace_back(a, a + columns);
    columnsB.emplace_back(b, b + columns);
    // Columns lie on multiples of the factor, not at the view's first frame: for factor 8 the
    // first one starts at 123456, a frame before the view.
    int64_t const start = first - first % F;
    std::vector<int64_t> bounds;
    for (int i = 0; i <= columns; ++i)
      bounds.push_back(start + int64_t(i) * F);
    boundsSets.push_back(std::move(bounds));
  }
  // Six boundaries make five spans of one frame each. Being the last set, it is read back below as
  // expected.back().
  boundsSets.push_back({1000, 1001, 1002, 1003, 1004, 1005});
  std::vector<std::vector<std::vector<TColumnPair>>> const expected = ExpectedSets(s_sine, 2, boundsSets);
  for (size_t i = 0; i < factors.size(); ++i)
  {
    SCOPED_TRACE(factors[i]);
    EXPECT_EQ(CountMismatches(columnsA[i].data(), expected[i][0]), 0);
    EXPECT_EQ(CountMismatches(columnsB[i].data(), expected[i][1]), 0);
  }
  // Zoomed in, each frame fills its pixels with its value and minimum 0.
  TWaveColumnCache cache(0, false);
  TZoomFactor zoom;
  // No frames per pixel but two pixels per frame, the zoomed-in case.
  zoom.SetRatio(0, 2);
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  FillWaveColumns(cache, document.get(), 0, zoom, 1000, 1009, &a, &b);
  std::vector<TColumnPair> const& values = expected.back()[0];
  ASSERT_EQ(values.size(), 5u);
  for (int i = 0; i < 5; ++i)
    for (int k = 0; k < 2; ++k)
    {
      // Frame 1000 + i covers the pixels 2i and 2i + 1, so frame 1002 is found at 4 and 5.
      EXPECT_EQ(float(a[2 * i + k].maximum), values[size_t(i)].maximum);
      EXPECT_EQ(float(a[2 * i + k].minimum), 0.0f);
    }
}

TEST_F(WaveformColumnsTest, PeakColumnsEqualNumpyOverTheirBlockSpans)
{
  std::unique_ptr<TWave> document = OpenDocument(s_sine);
  ASSERT_TRUE(document);
  TAudioFile* const file = document->GetAudioFile(0);
  // The peaks have to be complete before the fills, or the columns could not be judged by whole
  // blocks.
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  int64_t const length = document->GetLength();
  // Every zoom's spans judged by one decode.
  std::vector<int> const factors{2048, 3000, 255, 20000};
  std::vector<std::vector<int64_t>> boundsSets;
  std::vector<std::vector<TWaveColumn>> columnsB;
  for (int F : factors)
  {
    SCOPED_TRACE(F);
    TWaveColumnCache cache(0, false);
    TZoomFactor zoom;
    zoom.SetRatio(F, 0);
    int64_t const last = length + 5 * F; // beyond the end: empty columns
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    EXPECT_EQ(FillWaveColumns(cache, document.get(), 1, zoom, 0, last, &a, &b), 0);
    // Every column takes the whole blocks of the coarsest fitting level that end by its nominal end.
    int64_t d = 256;
    // Levels grow by a factor of 8: 2048 and 3000 frames per pixel use blocks of 2048, 20000 uses
    // 16384. For 255 no level fits, and the samples are read instead.
    while (d * 8 <= F)
      d *= 8;
    std::vector<int64_t> bounds{0};
    int64_t read = 0;
    // One more than the pixel of the last frame, which is itself a visible column.
    int const count = int(zoom.FramesToPixels(last)) + 1;
    for (int k = 0; k < count; ++k)
    {
      int64_t const nominalEnd = int64_t(k + 1) * F;
      // With 3000 frames per pixel and blocks of 2048 the nominal ends 3000, 6000 and 9000 give
      // the read ends 2048, 4096 and 8192, so the columns take one, one and two blocks. What a
      // block would carry past a column's end is left to the next column. At the end of the file
      // the rest is taken whole, and the boundaries never decrease, as the Python script demands.
      if (nominalEnd >= length || F < 256)
        read = std::max(read, std::min(length, nominalEnd));
      else
        while (read + d <= nominalEnd)
          read += d;
      bounds.push_back(read);
    }
    boundsSets.push_back(std::move(bounds));
    columnsB.emplace_back(b, b + count);
    // Beyond the end: (0, 0).
    EXPECT_EQ(float(a[count - 1].maximum), 0.0f);
    EXPECT_EQ(float(a[count - 1].minimum), 0.0f);
    EXPECT_EQ(cache.m_status, 0);
  }
  std::vector<std::vector<std::vector<TColumnPair>>> const expected = ExpectedSets(s_sine, 2, boundsSets);
  for (size_t i = 0; i < factors.size(); ++i)
  {
    SCOPED_TRACE(factors[i]);
    // Makes sure that the boundaries above and the visible columns agree in number before they are
    // compared one by one.
    ASSERT_EQ(expected[i][1].size(), columnsB[i].size());
    EXPECT_EQ(CountMismatches(columnsB[i].data(), expected[i][1]), 0);
  }
}

// The whole-file view of a 20 min file at widths whose columns take each peak level in turn as the
// coarsest that fits, the widest level included: every column equals the samples' own extremes over
// the whole blocks of that level it took, and only the visible columns are computed.
TEST_F(WaveformColumnsTest, WholeFileViewsOfALongFileEqualNumpyAtEveryLevel)
{
  QString const path = s_folder->filePath("long.wav");
  // Both sines repeat every 10 s: sox repeats 10 s of synthesis, the same samples as synthesising
  // the 20 min, in a fraction of its time.
  ASSERT_TRUE(RunTool("sox", {"-D", "-n", "-r", "8000", "-b", "16", "-c", "2", path, "synth", "10", "sine",
                              "97", "sine", "0.3", "repeat", "119"})
                  .Ok());
  std::unique_ptr<TWave> document = OpenDocument(path);
  ASSERT_TRUE(document);
  TAudioFile* const file = document->GetAudioFile(0);
  ASSERT_EQ(file->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  int64_t const length = document->GetLength();
  // 10 s played once and repeated 119 times at 8000 frames a second: 120 times 80000.
  ASSERT_EQ(length, 9600000);
  TPeakData const& record = file->GetPeakData(1);
  std::vector<int64_t> levels;
  for (TPeakLevel const& level : record.levels)
    levels.push_back(level.framesPerEntry);
  // Each level is 8 times the one before; another step would give 67108864, more than the file
  // has.
  ASSERT_EQ(levels, (std::vector<int64_t>{256, 2048, 16384, 131072, 1048576, 8388608}));
  std::vector<int64_t> used;
  // Each width's columns and spans, judged together by one decode.
  std::vector<int> const widths{19200, 2400, 1600, 320, 38, 5, 1};
  std::vector<std::vector<int64_t>> boundsSets;
  std::vector<std::vector<TWaveColumn>> columnsA, columnsB;
  for (int width : widths)
  {
    SCOPED_TRACE(width);
    TZoomFactor zoom;
    zoom.SetToFit(length, width);
    int64_t const F = zoom.m_framesPerPixel;
    ASSERT_GT(F, 0);
    int64_t const last = zoom.PixelToFrameRange(width - 1);
    // The fitted zoom must bring the file's end into the last pixel, otherwise the columns would
    // not cover the whole file.
    ASSERT_GE(last, length - 1);
    TWaveColumnCache cache(0, false);
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    EXPECT_EQ(FillWaveColumns(cache, document.get(), 1, zoom, 0, last, &a, &b), 0);
    // Counts the work done, not just the result: nothing outside the visible range may be
    // computed.
    EXPECT_EQ(cache.m_computedColumns, int(zoom.FramesToPixels(last)) + 1);
    columnsA.emplace_back(a, a + width);
    columnsB.emplace_back(b, b + width);
    int64_t d = levels.front();
    // The levels ascend, so the last one that is not above F remains. At width 1600 a pixel has
    // 6000 frames and takes 2048.
    for (int64_t level : levels)
      if (level <= F)
        d = level;
    used.push_back(d);
    std::vector<int64_t> bounds{0};
    int64_t read = 0;
    for (int k = 0; k < width; ++k)
    {
      int64_t const nominalEnd = int64_t(k + 1) * F;
      // The last column takes everything that is left, including a block the file does not fill.
      // At width 1 that is the whole file.
      if (nominalEnd >= length)
        read = length;
      else
        while (read + d <= nominalEnd)
          read += d;
      bounds.push_back(read);
    }
    boundsSets.push_back(std::move(bounds));
  }
  std::vector<std::vector<std::vector<TColumnPair>>> const expected = ExpectedSets(path, 2, boundsSets);
  for (size_t i = 0; i < widths.size(); ++i)
  {
    SCOPED_TRACE(widths[i]);
    EXPECT_EQ(CountMismatches(columnsA[i].data(), expected[i][0]), 0);
    EXPECT_EQ(CountMismatches(columnsB[i].data(), expected[i][1]), 0);
  }
  // Guards the choice of widths: they must really reach all six levels, and 2048 is reached twice.
  EXPECT_EQ(used, (std::vector<int64_t>{256, 2048, 2048, 16384, 131072, 1048576, 8388608}));
}

TEST_F(WaveformColumnsTest, ScrollReadsOnlyTheColumnsThatCameIntoView)
{
  std::unique_ptr<TWave> document = OpenDocument(s_sine);
  ASSERT_TRUE(document);
  ASSERT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  TWaveColumnCache cache(-1, false);
  // Without a user interface nothing was allocated and the capacity says so.
  EXPECT_EQ(cache.m_capacity, 0);
  EXPECT_EQ(cache.m_columnsA, nullptr);
  TZoomFactor zoom;
  zoom.SetRatio(100, 0);
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  // 200 columns of 100 frames. The start 50000 is a multiple of 100, so no column is cut and the
  // count is exactly 200.
  int64_t const width = 200 * 100;
  FillWaveColumns(cache, document.get(), 1, zoom, 50000, 50000 + width - 1, &a, &b);
  EXPECT_EQ(cache.m_computedColumns, 200);
  // The cache made room during the fill, having started with none.
  EXPECT_GE(cache.m_capacity, 200);
  // The same range again reads nothing.
  TWaveColumn* again = nullptr;
  FillWaveColumns(cache, document.get(), 1, zoom, 50000, 50000 + width - 1, &again, &b);
  EXPECT_EQ(cache.m_computedColumns, 0);
  // The same address as before: the columns were neither moved nor filled anew.
  EXPECT_EQ(again, a);
  // 10 pixels to the right: 10 new columns.
  FillWaveColumns(cache, document.get(), 1, zoom, 51000, 51000 + width - 1, &a, &b);
  // A move by 1000 frames at 100 frames per pixel is 10 columns; the other 190 are kept.
  EXPECT_EQ(cache.m_computedColumns, 10);
  // A new cache has nothing to reuse, so it serves as the reference for the kept and the added
  // columns alike.
  TWaveColumnCache fresh(0, false);
  TWaveColumn* fa = nullptr;
  TWaveColumn* fb = nullptr;
  FillWaveColumns(fresh, document.get(), 1, zoom, 51000, 51000 + width - 1, &fa, &fb);
  for (int i = 0; i < 200; ++i)
  {
    ASSERT_EQ(float(a[i].maximum), float(fa[i].maximum)) << i;
    ASSERT_EQ(float(b[i].minimum), float(fb[i].minimum)) << i;
  }
  // Another zoom recomputes everything.
  zoom.SetRatio(50, 0);
  // Same first frame and, with half the frames at half the factor, again 200 columns. Only the
  // zoom differs, and that alone makes the stored columns useless.
  FillWaveColumns(cache, document.get(), 1, zoom, 51000, 51000 + width / 2 - 1, &a, &b);
  EXPECT_EQ(cache.m_computedColumns, 200);
}

// A cache no wider than its view (a pane wider than the screens): every scroll step still reads
// only the columns that came into view, and they equal a fresh fill's, from peaks, from samples and
// zoomed in.
TEST_F(WaveformColumnsTest, TightCacheScrollReadsOnlyNewColumns)
{
  std::unique_ptr<TWave> document = OpenDocument(s_sine);
  ASSERT_TRUE(document);
  ASSERT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr), 1);
  struct TCase
  {
    int64_t framesPerPixel;
    int32_t pixelsPerFrame;
  };
  // 300 frames per pixel is above the 256 of the finest peak level, 4 is below it and needs
  // samples, and the last shows one frame on 3 pixels.
  for (TCase const zoomCase : {TCase{300, 0}, TCase{4, 0}, TCase{0, 3}})
  {
    SCOPED_TRACE(testing::Message() << zoomCase.framesPerPixel << " " << zoomCase.pixelsPerFrame);
    TZoomFactor zoom;
    zoom.SetRatio(zoomCase.framesPerPixel, zoomCase.pixelsPerFrame);
    // The frames of one pixel column, and the pixels of one frame.
    int64_t const framesPerStep = std::max<int64_t>(1, zoomCase.framesPerPixel);
    int const pixelsPerStep = std::max(1, zoomCase.pixelsPerFrame);
    int const columns = 210;
    // 210 divides by 3, so the view is filled exactly: 63000 frames at 300 per pixel, or 70 frames
    // at 3 pixels each.
    int64_t const span = int64_t(columns / pixelsPerStep) * framesPerStep;
    TWaveColumnCache cache(0, false);
    TWaveColumn* a = nullptr;
    TWaveColumn* b = nullptr;
    int64_t first = 30000;
    FillWaveColumns(cache, document.get(), 1, zoom, first, first + span - 1, &a, &b);
    int const all = cache.m_computedColumns;
    ASSERT_GE(all, columns);
    // Establishes what the test is about: there is not even room for 10 more columns, so the steps
    // below cannot be met by spare space.
    ASSERT_LT(cache.m_capacity, all + 10);
    // Steps in frames-per-pixel or frame units: right, right again, a long way left, and one step
    // wider than the view.
    for (int step : {10, 10, -30, 7, 250})
    {
      SCOPED_TRACE(step);
      first += int64_t(step) * framesPerStep;
      FillWaveColumns(cache, document.get(), 1, zoom, first, first + span - 1, &a, &b);
      // At 3 pixels per frame a step of 10 needs 30 new columns and the step of -30 needs 90. The
      // step of 250 leaves nothing of the old view, so the count is capped at a full fill.
      EXPECT_EQ(cache.m_computedColumns, std::min(std::abs(step) * pixelsPerStep, all));
      TWaveColumnCache fresh(0, false);
      TWaveColumn* fa = nullptr;
      TWaveColumn* fb = nullptr;
      FillWaveColumns(fresh, document.get(), 1, zoom, first, first + span - 1, &fa, &fb);
      for (int i = 0; i < columns; ++i)
      {
        // Compares the stored half values themselves, which also tells 0 from -0; as floats the
        // two would be equal.
        ASSERT_EQ(a[i].maximum.value, fa[i].maximum.value) << i;
        ASSERT_EQ(a[i].minimum.value, fa[i].minimum.value) << i;
        ASSERT_EQ(b[i].maximum.value, fb[i].maximum.value) << i;
        ASSERT_EQ(b[i].minimum.value, fb[i].minimum.value) << i;
      }
    }
  }
}

TEST_F(WaveformColumnsTest, ShortFilesAndGapsReadNoPeaks)
{
  std::unique_ptr<TWave> document = OpenDocument(s_short);
  ASSERT_TRUE(document);
  ASSERT_EQ(document->GetLength(), 100);
  TWaveColumnCache cache(0, false);
  TZoomFactor zoom;
  zoom.SetRatio(50, 0);
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  // 20 columns of 50 frames, of which only the first two have samples behind them.
  EXPECT_EQ(FillWaveColumns(cache, document.get(), 0, zoom, 0, 999, &a, &b), 0);
  // The fill neither needed peaks nor left any behind for so short a file.
  EXPECT_FALSE(document->GetAudioFile(0)->GetPeakData(1).IsAvailable());
  std::vector<TColumnPair> const expected = Expected(s_short, -1, {0, 50, 100});
  EXPECT_EQ(CountMismatches(a, expected), 0);
  // Column 2 starts at frame 100, just past the last one.
  EXPECT_EQ(float(a[2].maximum), 0.0f);
  // A range wholly beyond the end.
  EXPECT_EQ(FillWaveColumns(cache, document.get(), 0, zoom, 5000, 5999, &a, &b), 0);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(float(a[i].maximum), 0.0f);

  // A gap of silence inside the long file reads 0 there, from peaks and from samples.
  std::unique_ptr<TWave> gapped = OpenDocument(s_sine);
  ASSERT_TRUE(gapped);
  // The peaks are loaded before the silence is put in.
  ASSERT_EQ(gapped->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, 1, 0, nullptr, nullptr, false, false, nullptr),
            1);
  // The channels are edited between Lock and Unlock.
  gapped->Lock();
  for (TVirtualWave& channel : gapped->GetChannels())
    channel.ReplaceWithSilence(100000, 199999);
  gapped->Unlock();
  // 4 frames per pixel reads samples, 1000 reads peaks.
  for (int F : {4, 1000})
  {
    TWaveColumnCache c(0, false);
    zoom.SetRatio(F, 0);
    FillWaveColumns(c, gapped.get(), 1, zoom, 100000, 199999, &a, &b);
    // The columns at both edges are left out. At 1000 frames per pixel the blocks do not meet the
    // gap's start: the one from 99840 to 100095 still holds sound from before frame 100000.
    int const inside = int(zoom.FramesToPixels(100000)) - 1;
    for (int i = 1; i < inside; ++i)
    {
      ASSERT_EQ(float(a[i].maximum), 0.0f) << F << " " << i;
      ASSERT_EQ(float(b[i].minimum), 0.0f) << F << " " << i;
    }
  }
}

TEST_F(WaveformColumnsTest, BuildShowsAGrowingPreviewThenThePeaks)
{
  std::unique_ptr<TWave> document = OpenDocument(s_sine);
  ASSERT_TRUE(document);
  TAudioFile* const file = document->GetAudioFile(0);
  // Other tests on this shared file may have left its peak file on disk, and loading that would
  // make the build unnecessary.
  QFile::remove(GetPeakFileName(1, TFileName(s_sine)).qString());
  TPeakData& record = file->GetPeakData(1);
  ASSERT_FALSE(record.IsAvailable());
  TWaveColumnCache cache(0, false);
  TZoomFactor zoom;
  zoom.SetRatio(1000, 0);
  TWaveColumn* a = nullptr;
  TWaveColumn* b = nullptr;
  {
    // A build in progress that the test feeds block by block.
    record.state.store(EPeakBuilding);
    TPeakFileBuilder builder(file);
    builder.SetFormat(2);
    builder.SetInMemory(document->GetLength());
    // 1536 frames of two interleaved channels. Even places hold 16000, odd ones -8000, so every
    // frame is alike and the channels differ.
    std::vector<int16_t> samples(2 * 1536);
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = int16_t(i % 2 ? -8000 : 16000);
    builder.AddSamples(samples.data(), 0, 512, false);
    // The result 1 comes with a preview from a build still under way; once the peaks are there it
    // is 0.
    EXPECT_EQ(FillWaveColumns(cache, document.get(), 1, zoom, 0, 99999, &a, &b), 1);
    int shown = 0;
    while (shown < 100 && float(a[shown].maximum) != 0.0f)
      ++shown;
    // 512 frames are two blocks of 256. The preview shows a column for each finished block, even
    // though a pixel stands for 1000 frames at this zoom.
    EXPECT_EQ(shown, 2);
    // 16000 of 32768, scaled by 2048, is exactly 1000. The signal is constant, so maximum and
    // minimum agree.
    EXPECT_EQ(float(a[0].maximum), 1000.0f);
    EXPECT_EQ(float(a[0].minimum), 1000.0f);
    builder.AddSamples(samples.data(), 512, 1024, false);
    EXPECT_EQ(FillWaveColumns(cache, document.get(), 1, zoom, 0, 99999, &a, &b), 1);
    shown = 0;
    while (shown < 100 && float(a[shown].maximum) != 0.0f)
      ++shown;
    // Now 1536 frames have been added, six blocks of 256, so the preview has grown on the next
    // fill.
    EXPECT_EQ(shown, 6);
    // Ends the simulated build, so that the fill below finds the record idle and can have the real
    // one made.
    record.state.store(EPeakIdle);
  }
  // The real build on the worker thread; afterwards the columns come from the peak data.
  TWave* const requester = document.get();
  int first = FillWaveColumns(cache, requester, 1, zoom, 0, 99999, &a, &b);
  EXPECT_NE(first, 2);
  // The build runs on another thread, so messages are processed here until the record is
  // available.
  ASSERT_TRUE(RunMessagesUntil([&] { return record.IsAvailable(); }));
  EXPECT_EQ(FillWaveColumns(cache, requester, 1, zoom, 0, 99999, &a, &b), 0);
  // The preview reached exactly 1000 and only in its first six columns; a larger value in column
  // 10 can only come from the file's own sine.
  EXPECT_GT(float(a[10].maximum), 1000.0f);
}
