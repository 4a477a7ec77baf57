// The silence generator on a sox-made stereo document: inserted, replacing and appended silence with
// its linear fades computed as the formula gives them, sample for sample; the shortened fades of a
// short silence; a resized selection; undone exactly. The preset's tagged form, and the explicit
// command's refusal of a length past the size limit and its fade time kept in range.
#include "source/waveeditor/SilenceGeneration.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/waveeditor/support/EditFixture.h"

namespace
{
// Runs RunSilence and RunExplicitSilence on a 5000-frame stereo document and compares the result
// with an expectation built from the original samples by Fade and inserted zeros. A test fills a
// TSilenceConfig, places the cursor or selection that the destination refers to, runs the command,
// and checks samples, length or messages. RunSilence takes the config directly, while
// RunExplicitSilence loads it from a preset file that the test saves first. One test uses no
// document and sends a config through a tagged stream and back.
class SilenceGenerationTest : public EditFixture
{
protected:
  void SetUp() override
  {
    m_document = OpenDocument(StereoSource(5000));
    ASSERT_TRUE(m_document);
    m_original = DocumentSamples(*m_document);
  }
  void TearDown() override
  {
    m_document.reset();
    DeleteCondemnedAudioFiles();
  }

  // The original with frames [from, from + count) faded out (down to 0) or in (up to the last sample).
  static void Fade(std::vector<float>& channel, size_t from, size_t count, bool out)
  {
    // For 441 frames the fade-out factors run from 440/441 down to 0, and the fade-in factors from
    // 1/441 up to 1. The factor is worked out in double and rounded to float once, before the
    // multiplication; other rounding could break the sample-for-sample match. The caller must keep
    // from + count within the channel.
    for (size_t k = 0; k < count; ++k)
      channel[from + k] *=
          out ? float(double(count - 1 - k) / double(count)) : float(double(k + 1) / double(count));
  }

  // Asks for exactly one undo step, so it fits a document that has been edited once. It leaves the
  // edit redone, and a test can go on from the edited state.
  void ExpectUndoable(TPlanar const& expected)
  {
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
    ASSERT_EQ(m_document->GetUndoList().GetCount(), 1);
    ASSERT_TRUE(m_document->UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
    ASSERT_TRUE(m_document->RedoLastUndoneState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
  }

  std::unique_ptr<TWave> m_document;
  TPlanar m_original;
};
} // namespace

TEST_F(SilenceGenerationTest, InsertedSilenceFadesTheAudioOnBothSides)
{
  TSilenceConfig config;
  config.m_destination = TSilenceConfig::EInsertAtCursor;
  config.m_length = 1000;
  m_document->GetWaveMarkers().Insert(new TMarker(3000, "after", QString(), EMarkerGeneric, 0, 0));
  m_document->SetCursorPosition(3, 2000, false, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  TPlanar expected = m_original;
  for (auto& channel : expected)
  {
    // The fades are applied at the original positions before the zeros go in; inserting first
    // would move the second fade's start from 2000 to 3000. With the default fade time each covers
    // 441 frames, 10 ms at 44100 Hz.
    Fade(channel, 2000 - 441, 441, true);
    Fade(channel, 2000, 441, false);
    channel.insert(channel.begin() + 2000, 1000, 0.0f);
  }
  ExpectUndoable(expected);
  ASSERT_EQ(m_document->GetWaveMarkers().GetCount(), 1);
  // The marker lies behind the insertion point and moves with its audio: 3000 + 1000.
  EXPECT_EQ(m_document->GetWaveMarkers().At(0)->GetPosition(), 4000);
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
}

TEST_F(SilenceGenerationTest, AShortSilenceSharesItsLengthBetweenTheFades)
{
  TSilenceConfig config;
  config.m_destination = TSilenceConfig::EReplaceSelection;
  config.m_asSelection = true;
  // 2000..2440 is 441 frames, too few for two fades of 441. Each gets 441 / 2 = 220, and the odd
  // frame left over, 2220, is plain silence. The fades use the selected audio itself, so the
  // length of the file stays the same.
  m_document->SelectRange(2000, 2440, 3, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  TPlanar expected = m_original;
  for (auto& channel : expected)
  {
    Fade(channel, 2000, 220, true);
    channel[2220] = 0.0f;
    Fade(channel, 2221, 220, false);
  }
  ExpectUndoable(expected);
}

TEST_F(SilenceGenerationTest, EdgesOfTheFileAndAppending)
{
  TSilenceConfig config;
  config.m_destination = TSilenceConfig::EInsertAtCursor;
  config.m_length = 1000;
  // At the start: no fade-out; at the end: no fade-in.
  m_document->SetCursorPosition(3, 0, false, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  TPlanar expected = m_original;
  for (auto& channel : expected)
  {
    Fade(channel, 0, 441, false);
    channel.insert(channel.begin(), 1000, 0.0f);
  }
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
  // The first insertion made the file 6000 frames long, so this cursor stands at the new end.
  m_document->SetCursorPosition(3, 6000, false, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  for (auto& channel : expected)
  {
    // Runs over the last 441 frames, 5559..5999, ahead of the appended zeros.
    Fade(channel, 6000 - 441, 441, true);
    channel.insert(channel.end(), 1000, 0.0f);
  }
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));

  // From the end to a cursor beyond it.
  config.m_destination = TSilenceConfig::EFromEndToCursor;
  config.m_fade = false;
  // The two insertions brought the length to 7000, so the cursor lies 1000 frames beyond the end
  // and the gap up to it is filled.
  m_document->SetCursorPosition(3, 8000, false, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  EXPECT_EQ(m_document->GetLength(), 8000);
}

TEST_F(SilenceGenerationTest, AReplacedSelectionGrowsOrShrinksInItsMiddle)
{
  TSilenceConfig config;
  config.m_destination = TSilenceConfig::EReplaceSelection;
  config.m_fade = false;
  config.m_length = 1500;
  m_document->SelectRange(1000, 1999, 3, false, false);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  TPlanar expected = m_original;
  for (auto& channel : expected)
  {
    // 1000 selected frames give way to 1500 zeros, so the audio from 2000 on starts at 2500 and
    // the file ends up with 5500 frames.
    channel.erase(channel.begin() + 1000, channel.begin() + 2000);
    channel.insert(channel.begin() + 1000, 1500, 0.0f);
  }
  ExpectUndoable(expected);

  // Without a selection the command refuses, naming the document.
  m_document->ClearSelection(false, BProgramAction);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].endsWith("\" has no audio selection; please make an audio selection."));
}

TEST_F(SilenceGenerationTest, TheExplicitCommandKeepsItsValuesInRange)
{
  // Both calls write the same preset.dat, so a saved preset has to be used before the next one is
  // saved.
  auto save = [this](TSilenceConfig const& config)
  {
    QString const path = Path("preset.dat");
    TSilenceConfig copy(config);
    EXPECT_TRUE(copy.Save(TFileName(path)));
    return path;
  };
  TSilenceConfig huge;
  huge.m_destination = TSilenceConfig::EInsertAtCursor;
  // The cast comes before the shift because a plain int cannot hold 1 << 40.
  huge.m_length = frame_t(1) << 40;
  RunExplicitSilence(nullptr, m_document.get(), save(huge), false, 0);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(s_messages[0].startsWith("Sorry, you are not allowed to increase the Wave size"));
  EXPECT_EQ(m_document->GetLength(), 5000);

  // A fade time of 0 ms is read as 1 ms: 44 frames at 44100 Hz.
  TSilenceConfig shortFade;
  shortFade.m_destination = TSilenceConfig::EInsertAtCursor;
  shortFade.m_length = 100;
  shortFade.m_fadeTime = 0;
  m_document->SetCursorPosition(3, 2000, false, false, false);
  RunExplicitSilence(nullptr, m_document.get(), save(shortFade), false, 0);
  // The refused command left the audio alone, so the expectation can still start from the original
  // samples.
  TPlanar expected = m_original;
  for (auto& channel : expected)
  {
    Fade(channel, 2000 - 44, 44, true);
    Fade(channel, 2000, 44, false);
    channel.insert(channel.begin() + 2000, 100, 0.0f);
  }
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
}

TEST(SilenceConfig, TaggedFormKeepsEveryFieldAndAbsentKeys)
{
  TSilenceConfig config;
  config.m_length = 12345;
  config.m_asSelection = true;
  config.m_fade = false;
  config.m_fadeTime = 25;
  config.m_type = 1;
  config.m_noiseFile = TFileName(QStringLiteral("/tmp/noise.wav"));
  config.m_noiseGain = 0.5f;
  config.m_destination = TSilenceConfig::EFromEndToCursor;
  TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
  config.WriteState(out, 0, "Silence", 0);
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TSilenceConfig read;
  ASSERT_TRUE(read.RestoreState(in, 0, "Silence", 0));
  // IsDifferent and Compare are both asked, so the two have to agree that the restored config
  // equals the written one.
  EXPECT_FALSE(read.IsDifferent(config));
  EXPECT_EQ(read.Compare(config), 0);
  // Comes last because it overwrites the values just read. That IsDifferent now turns true shows
  // that the earlier check can tell two configs apart.
  EXPECT_TRUE(read.ResetToDefaults());
  EXPECT_TRUE(read.IsDifferent(config));
  EXPECT_EQ(read.m_length, 44100);
}

TEST_F(SilenceGenerationTest, AFailedGenerationLeavesNoStepAndIsShown)
{
  // Edit channels that name none of the document's channels: the fades cannot be read.
  TSilenceConfig config;
  config.m_destination = TSilenceConfig::EReplaceSelection;
  // The fade stays at its default here, since it is the reading of the fades that has to fail.
  config.m_length = 1500;
  m_document->SelectRange(1000, 1999, 3, false, false);
  m_document->SetRawEditChannels(0);
  RunSilence(nullptr, m_document.get(), config, false, 0);
  // The failure ends as a single message and does not reach the caller as an exception; comparing
  // the whole list also rules out a second message.
  EXPECT_EQ(s_messages, QStringList{"The silence could not be generated."});
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
}
