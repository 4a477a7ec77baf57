// The audio clipboard and the checks before a paste: audio to paste, freeing, the sample-rate question
// and the 2 GB limit.
#include "source/documents/AudioClipboard.h"
#include "core/files/MessageCallbacks.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/support/WaveFixture.h"

namespace
{
// Drives the audio clipboard and the paste checks through the globals they read, with small
// in-memory documents in place of real files. The fixture installs Answer as the yes/no question
// box, so a test picks the reply in s_answer and counts the questions in s_asked. Both counters
// live outside the fixture and keep their values between tests, so a test that uses them must set
// them first. Most expected values are byte counts worked out from frames, channels and sample
// size.
int s_answer = 0;
int s_asked = 0;
// A reply of 0 means yes, so s_answer = 1 makes the question fail.
bool Answer(QString const&, QString const&)
{
  ++s_asked;
  return s_answer == 0;
}
QStringList s_notices;

class AudioClipboardTest : public WaveFixture
{
protected:
  AudioClipboardTest() { SetMessYesNoCallback(Answer); }
  ~AudioClipboardTest() override
  {
    // The documents belong to the base class and are destroyed after this body, so the global
    // pointer is cleared while its target still exists.
    SetMessYesNoCallback(nullptr);
    g_audioClipboard = nullptr;
  }

  TWave& Document(int32_t format, int channels, frame_t frames, int rate = 44100)
  {
    TAudioFile* file = NewFile(frames, channels, rate);
    // The pattern is replaced after the file is made, which is how a test gets formats other than
    // the one NewFile sets.
    static_cast<TSamplePattern&>(*file) = TSamplePattern(format, channels, true, rate);
    documents.push_back(std::make_unique<TWave>(file));
    return *documents.back();
  }
};
} // namespace

TEST_F(AudioClipboardTest, AudioToPaste)
{
  EXPECT_FALSE(HasAudioToPaste(false));
  EXPECT_FALSE(HasAudioToPaste(true));
  TWave& empty = Document(EFormatInt16, 2, 0);
  g_audioClipboard = &empty;
  EXPECT_FALSE(HasAudioToPaste(true)) << "an empty clipboard leaves it to the system clipboard";
  TWave& full = Document(EFormatInt16, 2, 10);
  g_audioClipboard = &full;
  EXPECT_TRUE(HasAudioToPaste(false));
}

TEST_F(AudioClipboardTest, FreeingForgetsTheMontageTrack)
{
  g_montageClipboardTrackIndex = 3;
  g_audioClipboard = new TWave(NewFile(10));
  FreeAudioClipboard();
  EXPECT_EQ(g_audioClipboard, nullptr);
  EXPECT_EQ(g_montageClipboardTrackIndex, -1);
  // With no clipboard left the index must stay as it is: the reset to -1 belongs to freeing an
  // existing clipboard.
  g_montageClipboardTrackIndex = 4;
  FreeAudioClipboard();
  EXPECT_EQ(g_montageClipboardTrackIndex, 4) << "a second free does nothing";
}

TEST_F(AudioClipboardTest, SampleRateQuestion)
{
  TWave& destination = Document(EFormatInt16, 2, 100, 44100);
  TWave& source = Document(EFormatInt16, 2, 100, 48000);
  source.SetIsAudioClipboard(true);
  s_asked = 0;
  s_answer = 1;
  EXPECT_FALSE(CheckPaste(destination, source, true, true));
  s_answer = 0;
  EXPECT_TRUE(CheckPaste(destination, source, true, true));
  EXPECT_EQ(s_asked, 2);
  TWave& same = Document(EFormatInt16, 2, 100, 44100);
  // Equal rates pass without a question, so the count stays at 2.
  EXPECT_TRUE(CheckPasteSampleRate(destination, same));
  EXPECT_EQ(s_asked, 2);
}

TEST_F(AudioClipboardTest, MidSideRefusalsCloseThemselves)
{
  auto* const previous = g_showAutoCloseInfo;
  // The hook is a plain pointer, so the lambda can't capture and has to write to the
  // namespace-level list.
  g_showAutoCloseInfo = [](QString const& text, int milliseconds)
  { s_notices << text + " " + QString::number(milliseconds); };
  s_notices.clear();
  CheckNotMidSide();
  CheckNotMidSideOrSingleChannel();
  g_showAutoCloseInfo = previous;
  EXPECT_EQ(s_notices,
            QStringList({"This tool can't be used in Mid/Side edit mode 2000",
                         "This tool can't be used in Mid/Side edit mode, on a single channel 2000"}));
}

TEST_F(AudioClipboardTest, SizeLimit)
{
  struct TCase
  {
    frame_t destinationFrames;
    int destinationChannels;
    frame_t sourceFrames;
    // At 2 bytes a sample, the first case is 1000000000 + 1000000000 bytes and is refused; one
    // source frame less gives 1999999998 and passes. Reaching 2000000000 is already too much.
    bool allowed;
  } const cases[] = {
      {500000000, 1, 500000000, false},
      {500000000, 1, 499999999, true},
      {499999999, 1, 500000000, true},
      {250000000, 2, 500000000, false},
  };
  for (TCase const& c : cases)
  {
    TWave& destination = Document(EFormatInt16, c.destinationChannels, c.destinationFrames);
    TWave& source = Document(EFormatInt16, 1, c.sourceFrames);
    source.SetIsAudioClipboard(true);
    EXPECT_EQ(CheckPasteSize(destination, source), c.allowed)
        << c.destinationFrames << " + " << c.sourceFrames;
  }
}

TEST_F(AudioClipboardTest, SelectionCountsWithTheDestinationChannels)
{
  TWave& destination = Document(EFormatInt16, 1, 1000);
  TWave& source = Document(EFormatInt24, 2, 100000);
  // Both ends belong to the selection, so 100 to 199 is 100 frames.
  source.SetSelectionRaw(100, 199);
  EXPECT_EQ(PasteBytes(destination, source), 1000 * 1 * 2 + 100 * 1 * 3);
  source.SetIsAudioClipboard(true);
  // As a clipboard the source counts in full, with its own two channels and without regard to the
  // selection: 2000 + 600000 = 602000 bytes.
  EXPECT_EQ(PasteBytes(destination, source), 1000 * 2 + 100000 * 2 * 3);
}
