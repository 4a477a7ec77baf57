// The editor window's memento and the surface's share of it: both stream forms round-trip (xmllint
// judges the XML), missing tags keep values, and stored zooms and ranges outside their limits are
// not taken. Also the scoring that picks a pane's conditional style.
#include "source/waveeditor/WaveWindowMemento.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/montage/SnapshotSettings.h"
#include "source/preferences/WaveStylePresets.h"
#include "support/SoxWave.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Returns a deep copy of the stream's buffer, because the stream and its data end with this
// function. Writing is closed first so that the buffer is complete when its size is taken.
QByteArray Write(TWaveViewMemento const& memento, EStreamMode mode)
{
  TTaggedOutputStream stream(mode, "WaveViewMemento", EAutoDeleteItems);
  memento.WriteState(stream, 0, "wvm", 0);
  stream.CloseWriting();
  return QByteArray(reinterpret_cast<char const*>(stream.GetData()), int(stream.GetSize()));
}

// Restores into the caller's object rather than a new one. Tests can therefore preset values and
// see which of them survive a tag that is missing or a value that is refused.
bool Read(TWaveViewMemento& memento, QByteArray const& bytes, EStreamMode mode)
{
  TTaggedInputStream stream(mode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
  return memento.RestoreState(stream, 0, "wvm", 0);
}

// The heights, the sync flag, the main zoom and the main range differ from the defaults (412
// against 200, 97 against 80, zoom 4 against 1), so a field lost on the way shows up as a
// difference from a fresh memento.
TWaveViewMemento Sample()
{
  TWaveViewMemento m;
  m.m_mainHeight = 412;
  m.m_overviewHeight = 97;
  m.m_syncViews = true;
  m.m_mainMemento.verticalZoom = 4.0;
  m.m_mainMemento.first = 88200;
  m.m_mainMemento.last = 132299;
  m.m_mainMemento.rulerFormat.originOffset = 500;
  m.m_overviewMemento.first = 0;
  m.m_overviewMemento.last = 2646000;
  return m;
}
} // namespace

TEST(WaveViewMementoTest, BothStreamFormsRoundTripAndTheXmlIsWellFormed)
{
  TWaveViewMemento const written = Sample();
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    QByteArray const bytes = Write(written, mode);
    // Fresh for each mode, so nothing can be left over from the previous round.
    TWaveViewMemento read;
    ASSERT_TRUE(Read(read, bytes, mode));
    EXPECT_TRUE(read == written);
    if (mode == EXmlMode)
    {
      QTemporaryDir folder;
      QString const path = folder.filePath("memento.xml");
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      // xmllint needs a file, and it is closed before this so that all bytes are on disk. With
      // --noout it reports only whether the XML parses.
      EXPECT_TRUE(RunTool("xmllint", {"--noout", path}).Ok());
      // Checks the tag names themselves: a round trip alone would also pass if writer and reader
      // changed a name together, and stored data would then no longer be found.
      EXPECT_TRUE(bytes.contains("mvm") && bytes.contains("avm") && bytes.contains("wsm") &&
                  bytes.contains("yzo"));
    }
  }
  // The bytes the document memento keeps for the window.
  TWaveViewMemento fromBytes;
  ASSERT_TRUE(fromBytes.FromBytes(written.ToBytes()));
  EXPECT_TRUE(fromBytes == written);
  // Bytes that are no memento are refused, and the object keeps what it had from the successful
  // call before.
  EXPECT_FALSE(fromBytes.FromBytes(QByteArray("not a memento")));
  EXPECT_TRUE(fromBytes == written);
}

TEST(WaveViewMementoTest, DefaultsClassAndMissingTagsKeepValues)
{
  TWaveViewMemento m;
  EXPECT_EQ(m.m_mainHeight, 200);
  EXPECT_EQ(m.m_overviewHeight, 80);
  EXPECT_FALSE(m.m_syncViews);
  EXPECT_EQ(m.m_mainMemento.first, 0);
  EXPECT_EQ(m.m_mainMemento.last, 44100);
  EXPECT_EQ(m.m_mainMemento.verticalZoom, 1.0);
  int id = 0;
  // Four letters and the terminator. Zeroed beforehand, so the string comparison finds an end even
  // if just the four letters are filled in.
  char name[5] = {};
  ASSERT_TRUE(m.GetClassId(&id, name));
  EXPECT_EQ(id, -1);
  EXPECT_STREQ(name, "Wave");

  // A stream with only "mvh": everything else stays as it was.
  TTaggedOutputStream out(ETaggedMode, "WaveViewMemento", EAutoDeleteItems);
  {
    // The inner scope closes the group before CloseWriting ends the stream.
    TTaggedOutputStream::TScopedGroup group(out, "wvm", 0);
    out.SetValue(333, "mvh");
  }
  out.CloseWriting();
  // Starts from the sample values instead of the defaults, so that "kept" can be told from "reset
  // to default".
  TWaveViewMemento read = Sample();
  ASSERT_TRUE(
      Read(read, QByteArray(reinterpret_cast<char const*>(out.GetData()), int(out.GetSize())), ETaggedMode));
  TWaveViewMemento expected = Sample();
  expected.m_mainHeight = 333;
  EXPECT_TRUE(read == expected);
}

TEST(WaveViewMementoTest, StoredZoomsAndRangesOutsideTheirLimitsAreNotTaken)
{
  double const inf = std::numeric_limits<double>::infinity();
  struct TCase
  {
    char const* what;
    double zoom;
    frame_t first;
    frame_t last;
    bool zoomTaken;
    bool rangeTaken;
  };
  // The zoom limits are inclusive: 1/32 and 1048576 are taken, 2e6 is not. Zoom and range are
  // judged apart, so a bad zoom does not cost a sound range. The range stands or falls as a pair:
  // with first -1 the last frame 20 is dropped too, while first equal to last is allowed.
  TCase const cases[] = {
      {"sound values", 8.0, 100, 200, true, true},
      {"the limits themselves", 1.0 / 32, 0, 0, true, true},
      {"upper zoom limit", 1048576.0, 5, 5, true, true},
      {"zoom 0", 0.0, 10, 20, false, true},
      {"negative zoom", -2.0, 10, 20, false, true},
      {"infinite zoom", inf, 10, 20, false, true},
      {"NaN zoom", std::nan(""), 10, 20, false, true},
      {"zoom beyond the wheel", 2e6, 10, 20, false, true},
      {"negative first", 4.0, -1, 20, true, false},
      {"last before first", 4.0, 30, 20, true, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TWaveViewMemento stored;
    stored.m_mainMemento.verticalZoom = c.zoom;
    stored.m_mainMemento.first = c.first;
    stored.m_mainMemento.last = c.last;
    for (EStreamMode mode : {ETaggedMode, EXmlMode})
    {
      TWaveViewMemento read;
      // The presets 2.0, 7 and 9 occur in none of the cases, so a kept value cannot be mistaken
      // for a stored one.
      read.m_mainMemento.verticalZoom = 2.0;
      read.m_mainMemento.first = 7;
      read.m_mainMemento.last = 9;
      ASSERT_TRUE(Read(read, Write(stored, mode), mode));
      EXPECT_EQ(read.m_mainMemento.verticalZoom, c.zoomTaken ? c.zoom : 2.0);
      EXPECT_EQ(read.m_mainMemento.first, c.rangeTaken ? c.first : 7);
      EXPECT_EQ(read.m_mainMemento.last, c.rangeTaken ? c.last : 9);
    }
  }
}

TEST(WaveStyleSelectionTest, TheBestScoringConditionalStyleWinsAndNoneGivesTheDefault)
{
  g_waveStyles.clear();
  // Called for its effect on the list just cleared: the test relies on it to create the default
  // entry 0 and the entries 3 and 5 that are changed below.
  WaveStyleEntry(0);
  TStyleSubject stereo48;
  stereo48.title = QStringLiteral("Take 1");
  stereo48.extension = QStringLiteral("wav");
  stereo48.sampleRate = 48000;
  stereo48.bitsPerSample = 24;
  stereo48.channels = 2;
  TStyleSubject mono48 = stereo48;
  mono48.channels = 1;
  // No entry has a condition switched on yet, so the choice falls back to entry 0.
  EXPECT_EQ(ChooseWaveStyleEntry(g_waveStyles, stereo48), 0);

  TWaveStyleCondition& rateOnly = g_waveStyles[3].main.m_condition;
  rateOnly.m_useSampleRate = true;
  rateOnly.m_lowestSampleRate = 44100;
  rateOnly.m_highestSampleRate = 48000;
  TWaveStyleCondition& rateAndStereo = g_waveStyles[5].main.m_condition;
  // Starts as a copy of the rate condition, so this entry asks for everything entry 3 asks for and
  // for stereo as well.
  rateAndStereo = rateOnly;
  rateAndStereo.m_useChannels = true;
  rateAndStereo.m_channels = 2;
  // For the stereo subject entry 5 passes two tests and entry 3 only one, so 5 wins. The rate
  // 48000 lies exactly on the upper limit, which counts as inside.
  EXPECT_EQ(ChooseWaveStyleEntry(g_waveStyles, stereo48), 5);
  // The channel test rules entry 5 out for the mono subject although its rate fits; one failed
  // test outweighs any that pass.
  EXPECT_EQ(ChooseWaveStyleEntry(g_waveStyles, mono48), 3);

  struct TCase
  {
    char const* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(TWaveStyleCondition&);
    int score;
  };
  // An enabled test that passes adds 1, so extension plus bits gives 2. A failed one makes the
  // whole score -1, which keeps it apart from 0, where nothing was tested. A keyword test that is
  // switched on but has no words counts as not tested.
  TCase const cases[] = {
      {"nothing enabled", [](TWaveStyleCondition&) {}, 0},
      {"keyword found, ignoring case",
       [](TWaveStyleCondition& c)
       {
         c.m_useKeyword = true;
         c.m_keywordText = QStringLiteral("take");
         // The words are split from the text by this call, so it has to follow the assignment.
         c.UpdateWordLists();
       },
       1},
      {"keyword missing",
       [](TWaveStyleCondition& c)
       {
         c.m_useKeyword = true;
         c.m_keywordText = QStringLiteral("drums");
         c.UpdateWordLists();
       },
       -1},
      {"empty keyword list tests nothing", [](TWaveStyleCondition& c) { c.m_useKeyword = true; }, 0},
      {"extension and bits",
       [](TWaveStyleCondition& c)
       {
         c.m_useExtension = true;
         // The subject's "wav" matches "WAV", so extensions are compared without regard to case.
         c.m_extensionText = QStringLiteral("WAV, aif");
         c.UpdateWordLists();
         c.m_useBits = true;
         c.m_lowestBits = 16;
         // The upper limit is negative and still admits the subject's 24 bits above 16; compared
         // as a plain number, -32 would shut out every depth.
         c.m_highestBits = -32;
       },
       2},
      {"bits out of range",
       [](TWaveStyleCondition& c)
       {
         c.m_useBits = true;
         c.m_lowestBits = 8;
         // The subject's 24 bits lie above 16, so the test fails and the score is -1.
         c.m_highestBits = 16;
       },
       -1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TWaveStyleCondition condition;
    c.set(condition);
    EXPECT_EQ(condition.Score(stereo48, false), c.score);
  }
  // The list is global; emptied again so that the entries changed here do not reach other tests.
  g_waveStyles.clear();
}

TEST(WaveStyleSelectionTest, StylePresetsRoundTripAndAShortListAppendsWhatItHas)
{
  std::vector<TDualWaveStyle> written(2);
  written[0].name = QStringLiteral("Default");
  written[1].name = QStringLiteral("Loud");
  // One field in the main style and one in the overview style differ from the defaults, so mixing
  // up or dropping either half is noticed.
  written[1].main.m_cursorWidth = 5;
  written[1].overview.m_playCursorColor = QColor(1, 2, 3);
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    TTaggedOutputStream out(mode, "DualWaveStyle", EAutoDeleteItems);
    WriteWaveStylePresets(written, out, "cfg", 0);
    out.CloseWriting();
    QByteArray const bytes(reinterpret_cast<char const*>(out.GetData()), int(out.GetSize()));
    // Reading appends to what is there. With one entry present and two stored the size becomes 3,
    // and the stored entry 1 arrives at index 2.
    std::vector<TDualWaveStyle> read(1);
    TTaggedInputStream in(mode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
    ReadWaveStylePresets(read, in, "cfg", 0);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2].name, QStringLiteral("Loud"));
    EXPECT_TRUE(read[2].main == written[1].main);
    EXPECT_TRUE(read[2].overview == written[1].overview);
  }
  // "Siz" 3 with only entries 0 and 1: two are appended.
  TTaggedOutputStream out(ETaggedMode, "DualWaveStyle", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "cfg", 0);
    // Announces one entry more than the loop below writes.
    out.SetValue(3, "Siz");
    for (int i = 0; i < 2; ++i)
    {
      TTaggedOutputStream::TScopedGroup entry(out, "E", i);
      out.SetValue(QStringLiteral("e%1").arg(i), "nam");
    }
  }
  out.CloseWriting();
  std::vector<TDualWaveStyle> read;
  QByteArray const bytes(reinterpret_cast<char const*>(out.GetData()), int(out.GetSize()));
  TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
  ReadWaveStylePresets(read, in, "cfg", 0);
  // The count follows the entries found, not the announced 3, and no blank entry is added for the
  // missing one.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].name, QStringLiteral("e1"));
}

TEST(AudioViewSnapshotsTest, TheGlobalSnapshotsTravelOnlyWithTheirFlags)
{
  // The settings are global, so they are saved here and put back at the end. The checks in between
  // are all EXPECT, which carry on after a failure; an ASSERT would return before the restore.
  TAudioViewSnapshotSettings const saved = g_audioViewSnapshots;
  g_audioViewSnapshots = TAudioViewSnapshotSettings();
  g_audioViewSnapshots.vgw = true;
  g_audioViewSnapshots.wave.m_cursor = 4242;
  g_audioViewSnapshots.rsc = true;
  TTaggedOutputStream out(EXmlMode, "Settings", EAutoDeleteItems);
  WriteAudioViewSnapshots(out);
  QByteArray const bytes = out.GetAsByteArray();
  // Only the snapshot whose flag is set gets its group: "gsw" goes with vgw, and "gsn" stays out.
  EXPECT_TRUE(bytes.contains("gsw") && !bytes.contains("gsn"));
  // Reset, so that what is checked next can only have come from the stream.
  g_audioViewSnapshots = TAudioViewSnapshotSettings();
  {
    TTaggedInputStream in(EXmlMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
    ReadAudioViewSnapshots(in);
  }
  EXPECT_TRUE(g_audioViewSnapshots.vgw);
  EXPECT_TRUE(g_audioViewSnapshots.rsc);
  EXPECT_EQ(g_audioViewSnapshots.wave.m_cursor, 4242);
  // Without "vgw" the flag keeps its current value whatever "vgs" says.
  TTaggedOutputStream other(EXmlMode, "Settings", EAutoDeleteItems);
  other.SetValue(true, "vgs");
  QByteArray const partial = other.GetAsByteArray();
  g_audioViewSnapshots = TAudioViewSnapshotSettings();
  {
    TTaggedInputStream in(EXmlMode, partial, ENoChecksum, ENoAutoDelete, ENoException);
    ReadAudioViewSnapshots(in);
  }
  // Both flags were false before reading: vgs changes because it is stored, vgw stays because it
  // is not.
  EXPECT_FALSE(g_audioViewSnapshots.vgw);
  EXPECT_TRUE(g_audioViewSnapshots.vgs);
  g_audioViewSnapshots = saved;
}

TEST(AudioViewSnapshotsTest, ASnapshotWithoutItsKindAppliesByItsFlags)
{
  TTaggedOutputStream out(ETaggedMode, "Snapshot", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup group(out, "snp", 0);
    // Stores a cursor and deliberately no kind.
    out.SetValue(12LL, "car");
  }
  QByteArray const bytes = out.GetAsByteArray();
  TWaveControlSnapshot read;
  TTaggedInputStream in(ETaggedMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
  ASSERT_TRUE(read.RestoreState(in, 0, "snp", 0));
  EXPECT_EQ(read.m_cursor, 12);
  // The kind is worked out from what the stream did contain; a cursor alone gives 1.
  EXPECT_EQ(read.m_kind, 1);
  // Copies are equal but get their own id.
  TWaveControlSnapshot const copy(read);
  EXPECT_TRUE(copy == read);
  // Equality therefore leaves the id out, or the comparison above would fail.
  EXPECT_NE(copy.m_uniqueId, read.m_uniqueId);
}

// A stored vertical zoom that is no number is not taken: the snapshot keeps its own and equals itself.
TEST(AudioViewSnapshotsTest, ASnapshotKeepsItsVerticalZoomForOneThatIsNoNumber)
{
  for (double const stored : {std::nan(""), HUGE_VAL, 4.0})
  {
    SCOPED_TRACE(stored);
    TTaggedOutputStream out(EXmlMode, "Snapshot", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup group(out, "snp", 0);
      out.SetValue(stored, "yzo");
    }
    QByteArray const bytes = out.GetAsByteArray();
    TWaveControlSnapshot read;
    read.m_verticalZoom = 2.0;
    TTaggedInputStream in(EXmlMode, bytes, ENoChecksum, ENoAutoDelete, ENoException);
    ASSERT_TRUE(read.RestoreState(in, 0, "snp", 0));
    // NaN and infinity leave the preset 2.0; the finite 4.0 replaces it.
    EXPECT_EQ(read.m_verticalZoom, std::isfinite(stored) ? stored : 2.0);
    // NaN is unequal to itself, so a snapshot that had taken it would not even equal itself.
    EXPECT_TRUE(read == read);
  }
}
