// The group "WavePref" fills the documents' preference record: the defaults from an empty group, the
// values written read back under their keys.
#include "source/preferences/TWavePref.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <gtest/gtest.h>

// Both tests work on the global option records that LoadWavePreferences fills and
// SaveWavePreferences writes out, with tagged streams held in memory between them. The first loads
// from a stream without the preference keys, then saves a changed record, looks at the raw keys
// and loads the same bytes again. The second saves while a TScrollOnPlayHold is alive. Because the
// records are shared by the whole process, each test keeps a copy of what it changes in
// g_waveDocumentOptions and puts it back at its end.
TEST(WavePreferences, DocumentOptionsReadTheirKeysAndDefaults)
{
  TWaveDocumentOptions const kept = g_waveDocumentOptions;
  // Each option starts at the opposite of its expected default, so a load that leaves a variable
  // untouched fails the checks below.
  g_waveDocumentOptions.saveErrorMarkers = true;
  g_waveDocumentOptions.writeMrkMarkers = false;
  g_waveDocumentOptions.snapToZeroCrossing = false;
  g_waveDocumentOptions.snapScanRangeMs = 7;
  g_waveDocumentOptions.backgroundFileSaving = true;
  g_audioFileOptions.WritePeakFiles = false;
  g_audioFileOptions.IndPeakFilePath = true;
  {
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    // The one value written has a foreign key, so the load finds a readable stream but none of its
    // own keys.
    out.SetValue(5, "Other", 0);
    QByteArray const empty = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, empty, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    LoadWavePreferences(in);
  }
  EXPECT_FALSE(g_waveDocumentOptions.saveErrorMarkers);
  EXPECT_TRUE(g_waveDocumentOptions.writeMrkMarkers);
  EXPECT_TRUE(g_waveDocumentOptions.snapToZeroCrossing);
  EXPECT_EQ(g_waveDocumentOptions.snapScanRangeMs, 50);
  EXPECT_FALSE(g_waveDocumentOptions.backgroundFileSaving);
  EXPECT_TRUE(g_audioFileOptions.WritePeakFiles);
  EXPECT_FALSE(g_audioFileOptions.IndPeakFilePath);

  g_waveDocumentOptions.saveErrorMarkers = true;
  g_waveDocumentOptions.writeMrkMarkers = false;
  g_waveDocumentOptions.snapToZeroCrossing = false;
  // 120 differs from both the default of 50 and the 7 set above, so neither can pass for the
  // stored value.
  g_waveDocumentOptions.snapScanRangeMs = 120;
  g_waveDocumentOptions.backgroundFileSaving = true;
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  SaveWavePreferences(out);
  QByteArray const saved = out.GetAsByteArray();
  TTaggedInputStream keys(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The first argument is in each case not the expected value, so a missing key cannot look like a
  // stored one.
  EXPECT_TRUE(keys.GetValue(false, "SaveErrorMarkers", 0));
  EXPECT_FALSE(keys.GetValue(true, "WriteMrkMarkers", 0));
  EXPECT_FALSE(keys.GetValue(true, "SnapToZeroCrossing", 0));
  EXPECT_EQ(keys.GetValue(0, "SnapScanRange", 0), 120);
  EXPECT_TRUE(keys.GetValue(false, "BackgroundFileSaving", 0));
  // A fresh record replaces the one just saved; otherwise the checks would pass on the values
  // still in memory.
  g_waveDocumentOptions = TWaveDocumentOptions();
  TTaggedInputStream in(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  LoadWavePreferences(in);
  EXPECT_TRUE(g_waveDocumentOptions.saveErrorMarkers);
  EXPECT_FALSE(g_waveDocumentOptions.writeMrkMarkers);
  EXPECT_FALSE(g_waveDocumentOptions.snapToZeroCrossing);
  EXPECT_EQ(g_waveDocumentOptions.snapScanRangeMs, 120);
  EXPECT_TRUE(g_waveDocumentOptions.backgroundFileSaving);
  g_waveDocumentOptions = kept;
}

TEST(WavePreferences, AGestureRunningAtQuitDoesNotStoreItsZeroScrollMode)
{
  int const kept = g_waveDocumentOptions.scrollOnPlay;
  // A nonzero mode is needed to tell the user's setting from the zero that applies during the
  // hold.
  g_waveDocumentOptions.scrollOnPlay = 3;
  QByteArray saved;
  {
    // The hold lives until the end of the block, so the save below runs while it is active.
    TScrollOnPlayHold drag;
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    SaveWavePreferences(out);
    saved = out.GetAsByteArray();
  }
  TTaggedInputStream keys(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The result has three distinct outcomes: 3 is the user's mode, 0 the mode of the hold, and -1
  // no stored key.
  EXPECT_EQ(keys.GetValue(-1, "ScrollOnPlay", 0), 3);
  g_waveDocumentOptions.scrollOnPlay = kept;
}
