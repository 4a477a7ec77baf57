// Reverse, mix, phase inversion and DC offset removal on sox-made documents, against sox's reverse and
// vol -1 sample for sample, each undone exactly; the mix unclipped and past the end; the DC offset
// questions byte for byte, the quiet form, and a cancelled measurement that ends the command.
#include "source/waveeditor/SampleOperations.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/waveeditor/support/EditFixture.h"

#include <cmath>
#include <limits>

namespace
{
// Runs ReverseAudio, InvertPhase, MixAudio and RemoveDCOffsetCommand on documents made by sox, and
// compares the samples with sox's own output or with arithmetic on the values read back. A test
// that expects a question sets s_answer before the command and then reads s_messages, clearing the
// list between commands so that old texts do not count. The cancel flag of the display stands in
// for a user stopping a measurement. The last test needs no document: it sends the stored mix
// gains through a tagged stream and then resets the shared settings.
struct TCancellingDisplay : TScopedProgressBar::TDisplay
{
  void Show(QObject*, QString const&, int64_t, int, bool) override {}
  bool Advance(int64_t) override { return !cancel; }
  void Hide() override {}
  bool cancel = false;
};

class SampleOperationsTest : public EditFixture
{
protected:
  void SetUp() override { TScopedProgressBar::InstallDisplay(&m_display); }
  // The display goes first, since the installed pointer leads to a member of this fixture. The
  // base version has to be called by hand because this override replaces it.
  void TearDown() override
  {
    TScopedProgressBar::InstallDisplay(nullptr);
    EditFixture::TearDown();
  }
  // A constant stereo file: sox's sine at a quarter phase is 1, scaled by vol.
  QString Constant(QString const& name, int frames, QString const& left, QString const& right,
                   QStringList const& format = {})
  {
    QString const path = Path(name);
    // Sox applies options to the file named after them: the rate belongs to the null input, and
    // the extra format options go just before the output path. In the remix, 1v0.6 means channel 1
    // times 0.6.
    SoxRaw(QStringList{"-r", "44100", "-n"} + format +
           QStringList{"-c", "2", path, "synth", QString("%1s").arg(frames), "sine", "0", "0", "25", "sine",
                       "0", "0", "25", "remix", QString("1v%1").arg(left), QString("2v%1").arg(right)});
    return path;
  }
  // Needs a document with exactly one undo step and leaves it in the edited state. Both
  // comparisons are exact, so a result that differs from its reference in the sign of a zero
  // cannot use this helper.
  void ExpectUndoRedo(TWave& document, TPlanar const& before, TPlanar const& after)
  {
    ASSERT_EQ(document.GetUndoList().GetCount(), 1);
    ASSERT_TRUE(document.UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(document), before));
    ASSERT_TRUE(document.RedoLastUndoneState());
    EXPECT_TRUE(SameSamples(DocumentSamples(document), after));
  }

  TCancellingDisplay m_display;
};
} // namespace

TEST_F(SampleOperationsTest, ReverseAndInvertMatchSox)
{
  QString const in = StereoSource(5000);
  TPlanar const reversed = FileSamples(Sox(in, "reversed.wav", {"reverse"}));
  TPlanar const inverted = FileSamples(Sox(in, "inverted.wav", {"vol", "-1"}));

  TWave& a = Open(in);
  TPlanar const original = DocumentSamples(a);
  ReverseAudio(a, nullptr, 3, 0, 4999, true);
  EXPECT_TRUE(SameSamples(DocumentSamples(a), reversed));
  ExpectUndoRedo(a, original, reversed);

  TWave& b = Open(in);
  InvertPhase(b, nullptr, 3, 0, 4999, 0, true);
  // The sign bit flips: +0 becomes -0, which sox writes as 0.
  EXPECT_TRUE(SameSamples(DocumentSamples(b), inverted, false));
  // Spelled out instead of calling ExpectUndoRedo, because the redone samples need the looser
  // comparison with sox's file.
  ASSERT_EQ(b.GetUndoList().GetCount(), 1);
  ASSERT_TRUE(b.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(b), original));
  ASSERT_TRUE(b.RedoLastUndoneState());
  EXPECT_TRUE(SameSamples(DocumentSamples(b), inverted, false));
  // Twice gives the samples back.
  InvertPhase(b, nullptr, 3, 0, 4999, 0, true);
  // The strict comparison holds here: a second flip of the sign bit turns -0 back into +0.
  EXPECT_TRUE(SameSamples(DocumentSamples(b), original));
}

TEST_F(SampleOperationsTest, ReverseOfOneChannelOrOneFrame)
{
  TWave& document = Open(StereoSource(1000));
  TPlanar const original = DocumentSamples(document);
  // A range of one frame is its own reverse, so no undo step is recorded.
  ReverseAudio(document, nullptr, 3, 10, 10, true);
  EXPECT_TRUE(document.GetUndoList().IsEmpty());
  // Frames 0..3 are inclusive, four samples, and channel argument 2 means the second channel; the
  // expected data reverses [0, 4) at index 1 and leaves the first channel as it was.
  ReverseAudio(document, nullptr, 2, 0, 3, true);
  TPlanar expected = original;
  std::reverse(expected[1].begin(), expected[1].begin() + 4);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected));
}

TEST_F(SampleOperationsTest, MixIsUnclippedAndLengthensPastTheEnd)
{
  // Floating-point files can hold values above full scale, which the mix needs: 0.6 + 0.6 gives
  // about 1.2.
  QStringList const floats{"-b", "32", "-e", "floating-point"};
  TWave& destination = Open(Constant("d.wav", 1000, "0.6", "0.6", floats));
  TWave& source = Open(Constant("s.wav", 100, "0.6", "0.25", floats));
  // The levels are read back from the documents, since the exact comparisons below need the values
  // as stored and not the decimal texts given to sox.
  float const d = DocumentSamples(destination)[0][0];
  float const s = DocumentSamples(source)[0][0];
  float const r = DocumentSamples(source)[1][0];
  MixAudio(destination, nullptr, 3, 0, source, 3, 1.0f, 1.0f, 0, 99, true, true);
  TPlanar mixed = DocumentSamples(destination);
  EXPECT_EQ(mixed[0][0], d + s);
  EXPECT_GT(mixed[0][0], 1.0f);
  EXPECT_EQ(mixed[1][99], d + r);
  EXPECT_EQ(mixed[0][100], d);
  EXPECT_EQ(destination.GetSelectionStart(), 0);
  EXPECT_EQ(destination.GetSelectionEnd(), 99);

  // 100 frames from 950 reach 1049, so the document grows from 1000 to 1050 frames. Frames
  // 950..999 hold both signals, while 1000..1049 hold the source alone. Gains of 0.5 and 2 scale a
  // float without rounding, which keeps the expected sums exact.
  MixAudio(destination, nullptr, 3, 950, source, 3, 0.5f, 2.0f, 0, 99, false, true);
  mixed = DocumentSamples(destination);
  ASSERT_EQ(mixed[0].size(), 1050u);
  EXPECT_EQ(mixed[0][949], d);
  EXPECT_EQ(mixed[0][950], d * 0.5f + s * 2.0f);
  EXPECT_EQ(mixed[0][1049], s * 2.0f);
  EXPECT_EQ(mixed[1][1049], r * 2.0f);
}

TEST_F(SampleOperationsTest, DCOffsetQuestionsAndRemoval)
{
  // 0.01 on the left, nothing on the right.
  TWave& document = Open(Constant("dc.wav", 3000, "0.01", "0", {"-b", "24"}));
  document.SelectRange(0, 2999, 3, false, false);
  s_answer = false;
  RemoveDCOffsetCommand(nullptr, &document, false, 0);
  ASSERT_EQ(s_messages.size(), 1);
  // Offsets are shown as a percentage of full scale, so 0.01 reads as 1.000 %. With both channels
  // selected, each gets its own line.
  EXPECT_EQ(s_messages[0],
            "The DC offsets in the selection are:\nLeft Channel: 1.000 %\nRight Channel: 0.000 %\n"
            "Do you want to remove these DC offsets?");
  EXPECT_TRUE(document.GetUndoList().IsEmpty());

  s_messages.clear();
  s_answer = true;
  // With one channel selected the question turns to the singular and names no channel.
  document.SelectRange(0, 2999, 1, false, false);
  RemoveDCOffsetCommand(nullptr, &document, false, 0);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_EQ(s_messages[0],
            "The DC offset in the selection is 1.000 %\nDo you want to remove this DC offset?");
  TPlanar const removed = DocumentSamples(document);
  // The signal is constant, so its mean equals each sample and removing it leaves exactly zero.
  for (float sample : removed[0])
    ASSERT_EQ(sample, 0.0f);

  // Nothing left to remove; quiet says nothing at all.
  s_messages.clear();
  RemoveDCOffsetCommand(nullptr, &document, false, 0);
  EXPECT_EQ(s_messages, QStringList{"There is no substantial DC offset in the selection."});
  s_messages.clear();
  RemoveDCOffsetCommand(nullptr, &document, true, 0);
  EXPECT_TRUE(s_messages.isEmpty());
  // The one step is from the accepted removal; the refused question and the two runs that found
  // nothing added none.
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
}

TEST_F(SampleOperationsTest, ACancelledMeasurementEndsTheCommand)
{
  TWave& document = Open(Constant("dc.wav", 3000, "0.01", "0.01", {"-b", "24"}));
  document.SelectRange(0, 2999, 3, false, false);
  m_display.cancel = true;
  RemoveDCOffsetCommand(nullptr, &document, true, 0);
  m_display.cancel = false;
  EXPECT_TRUE(s_messages.isEmpty());
  EXPECT_TRUE(document.GetUndoList().IsEmpty());
  // Equal neighbours with a value other than zero show that the constant offset is still there.
  EXPECT_EQ(DocumentSamples(document)[0][0], DocumentSamples(document)[0][1]);
  EXPECT_NE(DocumentSamples(document)[0][0], 0.0f);
}

TEST(AudioProcessMisc, GainsThatAreNotFiniteOrNegativeReadAsOne)
{
  // The first three values must be replaced by 1; 0.5 is the control that shows a valid gain
  // coming through unchanged.
  for (float stored :
       {std::numeric_limits<float>::quiet_NaN(), -2.0f, std::numeric_limits<float>::infinity(), 0.5f})
  {
    SCOPED_TRACE(stored);
    TTaggedOutputStream out(ETaggedMode, "GlobalObjects", EAutoDeleteItems);
    {
      // The inner block closes the group before the bytes are taken, so the stream is complete
      // when it is read back.
      TTaggedOutputStream::TScopedGroup const scoped(out, "AudioProcessMisc");
      out.SetValue(stored, "mixDestGain", 0);
      // A good neighbour next to the bad gain: it must keep its 0.25, so the replacement works per
      // value.
      out.SetValue(0.25f, "mixClipboardGain", 0);
    }
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TTaggedInputStream::TScopedGroup const scoped(in, "AudioProcessMisc");
    LoadAudioProcessMisc(in);
    EXPECT_EQ(AudioProcessMisc().mixDestGain, stored == 0.5f ? 0.5f : 1.0f);
    EXPECT_EQ(AudioProcessMisc().mixClipboardGain, 0.25f);
  }
  // These settings are shared by the whole process; without the reset, later tests would start
  // with the gains loaded here.
  AudioProcessMisc() = TAudioProcessMisc();
}
