// One editing session on a sox-made stereo file with markers, as a user does it: cut 1.0-2.0 s, paste
// three copies at 5 s, reverse, invert, remove a DC offset, insert faded silence, resample to 48000 Hz
// and merge to mono. Each step is undone and redone sample for sample; the segment steps are judged by
// sox's result, the resampling by sox's rate -v.
#include "source/AudioEngine/TOfflineResampler.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/documents/AudioClipboard.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/ChannelMerge.h"
#include "source/waveeditor/RangeProcessor.h"
#include "source/waveeditor/SampleOperations.h"
#include "source/waveeditor/SilenceGeneration.h"
#include "source/waveeditor/support/EditFixture.h"

#include <cmath>

namespace
{
// Owns the edited document and its mono merge. The steps of the session run through Run one after
// another on the same document, each starting from the result of the one before.
class EditingSessionTest : public EditFixture
{
protected:
  void TearDown() override
  {
    // The clipboard and both documents are released first, so that none of them is still there
    // when the condemned files are deleted.
    FreeAudioClipboard();
    m_mono.reset();
    m_document.reset();
    DeleteCondemnedAudioFiles();
  }

  // The step, then undo and redo, each compared sample for sample; the state after it.
  template<class Step> TPlanar Run(char const* name, Step&& step)
  {
    SCOPED_TRACE(name);
    TPlanar const before = DocumentSamples(*m_document);
    int const steps = m_document->GetUndoList().GetCount();
    step();
    TPlanar const after = DocumentSamples(*m_document);
    // A step has to record exactly one undo entry; with more, the single undo below would not get
    // back to the samples before it.
    EXPECT_EQ(m_document->GetUndoList().GetCount(), steps + 1);
    EXPECT_TRUE(m_document->UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), before));
    EXPECT_TRUE(m_document->RedoLastUndoneState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), after));
    // The document is left in the redone state, so the returned samples are also what the next
    // step starts from.
    return after;
  }

  std::unique_ptr<TWave> m_document;
  std::unique_ptr<TWave> m_mono;
};
} // namespace

TEST_F(EditingSessionTest, CutPasteReverseInvertDcSilenceResampleMerge)
{
  // The shift of 0.01 gives the later DC step an offset to remove.
  QString const in =
      Synth("in.wav", {"synth", "6", "sine", "440", "sine", "1000", "vol", "0.4", "dcshift", "0.01"}, 2);
  m_document = OpenDocument(in);
  ASSERT_TRUE(m_document);
  // At 0.5 s, 1.5 s and 3 s: one before the range to be cut, one inside it and one after it.
  for (frame_t position : {22050, 66150, 132300})
    m_document->GetWaveMarkers().Insert(new TMarker(position, "m", QString(), EMarkerGeneric, 0, 0));
  m_document->GetWaveMarkers().UpdateRegions();

  // Cut 1.0 - 2.0 s.
  TPlanar state = Run("cut",
                      [&]
                      {
                        m_document->SelectRange(44100, 88199, 3, false, false);
                        CutAudio(*m_document, true);
                      });
  EXPECT_TRUE(SameSamples(state, FileSamples(Sox(in, "cut.wav", {"trim", "0", "=1", "=2"}))));
  // The marker at 66150 goes with the cut audio. The one at 132300 moves back by the 44100 frames
  // removed, to 88200.
  ASSERT_EQ(m_document->GetWaveMarkers().GetCount(), 2);
  EXPECT_EQ(m_document->GetWaveMarkers().At(1)->GetPosition(), 132300 - 44100);

  // Three copies at 5 s (the end).
  state = Run("paste three copies",
              [&]
              {
                // The 6 s file is 5 s long after the cut, so frame 220500 is its end. The
                // clipboard still holds the second that was cut.
                m_document->SetCursorPosition(3, 220500, false, false, false);
                PasteMultipleCopies(*m_document, 0, 3);
              });
  // An input name starting with a pipe sign makes sox read that command's output. Each piece is
  // the second from 1 s to 2 s of the uncut file, and sox appends the three to cut.wav.
  QString const piece = QString("|sox %1 -p trim 1 1").arg(in);
  QString const pasted = SoxRaw({Path("cut.wav"), piece, piece, piece, "-b", "24", Path("pasted.wav")});
  EXPECT_TRUE(SameSamples(state, FileSamples(pasted)));

  // 5 s + 3 s = 8 s, or 352800 frames. Reversing, inverting and removing the offset keep the
  // length, so the value serves all three steps; ranges end at length - 1 because the last frame
  // is included.
  frame_t const length = m_document->GetLength();
  state = Run("reverse", [&] { ReverseAudio(*m_document, nullptr, 3, 0, length - 1, true); });
  EXPECT_TRUE(SameSamples(state, FileSamples(Sox(pasted, "reversed.wav", {"reverse"}))));

  state = Run("invert", [&] { InvertPhase(*m_document, nullptr, 3, 0, length - 1, 0, true); });
  EXPECT_TRUE(
      SameSamples(state, FileSamples(Sox(Path("reversed.wav"), "inverted.wav", {"vol", "-1"})), false));

  // The DC offset: each channel's mean, in double, subtracted in single precision.
  TPlanar expected = state;
  for (auto& channel : expected)
  {
    double sum = 0;
    for (float sample : channel)
      sum += double(sample);
    // The sum is kept in double and rounded to float only once. Summing or subtracting in another
    // precision could change last bits, and the comparison is exact.
    float const mean = float(sum / double(channel.size()));
    for (float& sample : channel)
      sample -= mean;
  }
  state = Run("remove DC",
              [&]
              {
                // The command is given no range of its own, so the whole file is selected for it.
                m_document->SelectRange(0, length - 1, 3, false, false);
                RemoveDCOffsetCommand(nullptr, m_document.get(), true, 0);
              });
  EXPECT_TRUE(SameSamples(state, expected));

  // Half a second of silence at 1 s, faded by 10 ms on both sides.
  TSilenceConfig silence;
  silence.m_destination = TSilenceConfig::EInsertAtCursor;
  silence.m_length = 22050;
  expected = state;
  for (auto& channel : expected)
  {
    // 10 ms are 441 frames. The fade-out runs from 440/441 at frame 43659 down to 0 at 44099, the
    // fade-in from 1/441 at 44100 up to 1 at 44540.
    for (size_t k = 0; k < 441; ++k)
    {
      channel[44100 - 441 + k] *= float(double(440 - k) / 441.0);
      channel[44100 + k] *= float(double(k + 1) / 441.0);
    }
    // The silence goes in after both fades are computed, so the indices above still refer to the
    // old positions. The faded-in part then starts at 44100 + 22050 = 66150.
    channel.insert(channel.begin() + 44100, 22050, 0.0f);
  }
  state = Run("silence",
              [&]
              {
                // The step before selected the whole file; the selection is cleared so that only
                // the cursor says where the silence goes.
                m_document->ClearSelection(false, BProgramAction);
                m_document->SetCursorPosition(3, 44100, false, false, false);
                RunSilence(nullptr, m_document.get(), silence, true, 0);
              });
  EXPECT_TRUE(SameSamples(state, expected));

  // Resampled to 48000 Hz through the range processor, against sox's rate -v.
  QString const raw = Path("before.f32");
  {
    // The inner block closes the file before sox reads it, so no samples are left in the write
    // buffer. The frames are interleaved, left then right.
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (size_t f = 0; f < state[0].size(); ++f)
      for (int c = 0; c < 2; ++c)
        file.write(reinterpret_cast<char const*>(&state[size_t(c)][f]), 4);
  }
  // Raw data has no header, so type, rate and channels are spelled out. The 32-bit float output
  // avoids rounding the reference to an integer format.
  SoxRaw({"-t", "f32", "-r", "44100", "-c", "2", raw, "-e", "floating-point", "-b", "32",
          Path("resampled.wav"), "rate", "-v", "48000"});
  TPlanar const resampled = FileSamples(Path("resampled.wav"));
  // The quality is a global option, so it is put back after the step to leave other tests
  // unaffected.
  int const previousQuality = g_audioFileOptions.SampleRateQuality;
  g_audioFileOptions.SampleRateQuality = 2;
  state = Run("resample",
              [&]
              {
                TOfflineResampler resampler;
                int latency = 0;
                // Init comes before the arguments are filled in because latency is handed on as
                // the margin. The resampler must live until ProcessWaveRange returns, since
                // args.state points to it.
                resampler.Init(2, m_document->GetLength(), 44100, latency, 2, 48000);
                TProcessRangeArgs args;
                args.document = m_document.get();
                args.outputFormat = TAudioFileFormatConfig(*m_document, 1);
                args.inputChannels = TChannelSet(2, 3, 0, 0);
                args.start = 0;
                args.end = m_document->GetLength() - 1;
                args.margin = latency;
                args.callback = ResampleBlockCallback;
                args.outputRate = 48000;
                args.state = &resampler;
                args.caption = "Resample";
                EXPECT_TRUE(ProcessWaveRange(args));
              });
  g_audioFileOptions.SampleRateQuality = previousQuality;
  EXPECT_EQ(m_document->m_sampleRate, 48000);
  // 374850 frames are 8.5 s, which makes 408000 at 48000 Hz. The loops below index both results
  // with the same f, so the test stops if the lengths differ.
  ASSERT_EQ(state[0].size(), resampled[0].size());
  for (int c = 0; c < 2; ++c)
  {
    double error = 0;
    for (size_t f = 0; f < state[0].size(); ++f)
      error += std::pow(double(state[size_t(c)][f]) - double(resampled[size_t(c)][f]), 2);
    // The mean squared error in dB; below -100 means an RMS difference under 0.00001 of full
    // scale. The 1e-30 keeps the logarithm finite when both results are identical.
    EXPECT_LT(10 * std::log10(error / double(state[0].size()) + 1e-30), -100.0) << c;
  }

  // Merged to a new mono document: the sum, scaled only when it clips.
  m_mono.reset(
      MergeChannels(*m_document, nullptr, 0, m_document->GetLength() - 1, false, true, 0, TFilePlacement()));
  // The merge does not go through Run, because its result is a separate document and not an
  // undoable step in this one.
  ASSERT_TRUE(m_mono);
  TPlanar const mono = DocumentSamples(*m_mono);
  ASSERT_EQ(mono.size(), 1u);
  float peak = 0;
  for (size_t f = 0; f < state[0].size(); ++f)
    peak = std::max(peak, std::fabs(state[0][f] + state[1][f]));
  // One gain holds for the whole file, so the peak is searched first. A peak of 1.25 would give
  // 0.8, while a peak of 1 or less leaves the sum unscaled.
  float const gain = peak > 1.0f ? 1.0f / peak : 1.0f;
  for (size_t f = 0; f < state[0].size(); ++f)
    ASSERT_EQ(mono[0][f], (state[0][f] + state[1][f]) * gain) << f;
}
