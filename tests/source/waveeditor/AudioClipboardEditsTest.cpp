// Copy, cut and paste through the audio clipboard on sox-made documents: the clipboard's channels,
// the paste flags with their markers, several copies as one undo step, a cut against sox's trim, and
// inserting a range of one document into another by copying or moving it.
#include "source/waveeditor/AudioClipboardEdits.h"

#include "source/documents/AudioClipboard.h"
#include "source/documents/PasteAudio.h"
#include "source/waveeditor/support/EditFixture.h"

namespace
{
// Works on small sox-made files, so the expected lengths and marker positions can be worked out by
// hand. A range is given by its first and last frame, both included, and the channel argument is a
// mask: 1 for left, 2 for right, 3 for both.
class AudioClipboardEditsTest : public EditFixture
{
protected:
  static void Mark(TWave& document, std::initializer_list<frame_t> positions)
  {
    // The regions are updated once, after the last marker is in, because they depend on the whole
    // set.
    for (frame_t position : positions)
      document.GetWaveMarkers().Insert(new TMarker(position, QString(), QString(), EMarkerGeneric, 0, 0));
    document.GetWaveMarkers().UpdateRegions();
  }
};
} // namespace

TEST_F(AudioClipboardEditsTest, TheClipboardIsStereoWhateverIsCopied)
{
  TWave& mono = Open(Synth("mono.wav", {"synth", "1000s", "sine", "300"}));
  TPlanar const samples = DocumentSamples(mono);
  // Frames 100 to 199 are copied, 100 frames in all. The marker at 150 lands at 150 - 100 = 50 and
  // the one at 200 at 200 - 100 = 100.
  Mark(mono, {150, 200});
  mono.SelectRange(100, 199, 1, false, false);
  CopyAudio(mono);
  ASSERT_TRUE(g_audioClipboard);
  EXPECT_TRUE(g_audioClipboard->IsAudioClipboard());
  EXPECT_EQ(g_audioClipboard->m_channelCount, 2);
  TPlanar const clip = DocumentSamples(*g_audioClipboard);
  ASSERT_EQ(clip[0].size(), 100u);
  EXPECT_TRUE(std::equal(clip[0].begin(), clip[0].end(), samples[0].begin() + 100));
  // A mono source fills only the first clipboard channel; the second exists but holds zeros.
  EXPECT_EQ(clip[1], std::vector<float>(100, 0.0f));
  // The marker just after the range comes along, at the clipboard's length.
  EXPECT_EQ(Markers(*g_audioClipboard), (std::vector<frame_t>{50, 100}));

  // Into a stereo file: the audio on both channels.
  TWave& stereo = Open(StereoSource(1000, "stereo.wav"));
  TPlanar const before = DocumentSamples(stereo);
  stereo.SetCursorPosition(3, 0, false, false, false);
  PasteMultipleCopies(stereo, 0, 1);
  TPlanar const pasted = DocumentSamples(stereo);
  ASSERT_EQ(pasted[0].size(), 1100u);
  // Since the clipboard's second channel is silent, a plain channel-by-channel paste would fail
  // here for c = 1. Both channels must receive the first channel's audio.
  for (int c = 0; c < 2; ++c)
    EXPECT_TRUE(std::equal(pasted[c].begin(), pasted[c].begin() + 100, samples[0].begin() + 100)) << c;

  // Only the right channel of a stereo file goes into clipboard channel 0.
  stereo.SelectRange(0, 99, 2, false, false);
  CopyAudio(stereo);
  EXPECT_EQ(DocumentSamples(*g_audioClipboard)[0],
            std::vector<float>(pasted[1].begin(), pasted[1].begin() + 100));
  (void)before;
}

TEST_F(AudioClipboardEditsTest, PasteFlagsAndMarkers)
{
  QString const in = StereoSource(1000);
  TWave& source = Open(in);
  // One way of pasting 100 frames at frame 500 into a 1000-frame file with markers at 400 and 600.
  // A selectionEnd below selectionStart, as in 0 and -1, means that nothing is selected.
  struct TRow
  {
    char const* name;
    int flags;
    frame_t selectionStart;
    frame_t selectionEnd;
    frame_t length;
    std::vector<frame_t> markers;
  };
  // Inserting moves the marker at 600 by 100 to 700. Replacing the 50 selected frames moves it by
  // 100 - 50 to 650 and gives length 1050. Pasting over moves nothing. The marker at 400 lies
  // before the paste and stays in each case.
  for (TRow const& row : {TRow{"insert", 0, 0, -1, 1100, {400, 700}},
                          TRow{"replace the selection", kPasteReplaceSelection, 500, 549, 1050, {400, 650}},
                          TRow{"paste over", kPasteOverwrite, 0, -1, 1000, {400, 600}}})
  {
    SCOPED_TRACE(row.name);
    // Each row gets its own copy of the file, so an earlier paste can't shift the lengths and
    // markers expected here.
    TWave& destination = Open(Sox(in, QString("d%1.wav").arg(m_documents.size()), {}));
    Mark(destination, {400, 600});
    if (row.selectionEnd >= row.selectionStart)
      destination.SelectRange(row.selectionStart, row.selectionEnd, 3, false, false);
    ASSERT_TRUE(
        PasteAudio(destination, 500, -1, row.flags, source, 0, 99, 3, true, true, true, true, "Paste"));
    EXPECT_EQ(destination.GetLength(), row.length);
    EXPECT_EQ(Markers(destination), row.markers);
  }
  // Pasting over near the end lengthens the file: frames 950 to 1049 are written, so 1000 becomes
  // 950 + 100 = 1050.
  TWave& end = Open(Sox(in, "end.wav", {}));
  ASSERT_TRUE(PasteAudio(end, 950, -1, kPasteOverwrite, source, 0, 99, 3, true, true, true, true, "Paste"));
  EXPECT_EQ(end.GetLength(), 1050);
}

TEST_F(AudioClipboardEditsTest, SeveralCopiesAreOneUndoStep)
{
  TWave& source = Open(StereoSource(1000));
  source.SelectRange(0, 9, 3, false, false);
  CopyAudio(source);
  TWave& destination = Open(StereoSource(1000, "d.wav"));
  TPlanar const before = DocumentSamples(destination);
  destination.SetCursorPosition(3, 0, false, false, false);
  PasteMultipleCopies(destination, 0, 3);
  // Three copies of 10 frames add 30, and the selection afterwards covers them all, frames 0 to
  // 29.
  EXPECT_EQ(destination.GetLength(), 1030);
  EXPECT_EQ(destination.GetSelectionStart(), 0);
  EXPECT_EQ(destination.GetSelectionEnd(), 29);
  TPlanar const after = DocumentSamples(destination);
  for (int copy = 0; copy < 3; ++copy)
    EXPECT_TRUE(std::equal(after[0].begin() + copy * 10, after[0].begin() + copy * 10 + 10,
                           DocumentSamples(source)[0].begin()))
        << copy;
  // With a count of 1, the single undo below has to take back all three copies at once.
  ASSERT_EQ(destination.GetUndoList().GetCount(), 1);
  ASSERT_TRUE(destination.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(destination), before));

  // Appending two copies puts them at the old end, one after the other.
  PasteMultipleCopies(destination, kPasteAppend, 2);
  // The undo brought the length back to 1000, so two copies of 10 frames give 1020. Frame 1019 is
  // then the last frame of the second copy, which is source frame 9.
  EXPECT_EQ(destination.GetLength(), 1020);
  EXPECT_EQ(DocumentSamples(destination)[0][1019], DocumentSamples(source)[0][9]);
}

TEST_F(AudioClipboardEditsTest, ACutMatchesSoxAndUndoes)
{
  QString const in = StereoSource(88200 * 2);
  // At 44100 Hz the file lasts 4 s. The trim keeps 0 to 1 s, skips to the absolute position 2 s
  // and keeps the rest, which matches cutting frames 44100 to 88199.
  TPlanar const expected = FileSamples(Sox(in, "cut.wav", {"trim", "0", "=1", "=2"}));
  TWave& document = Open(in);
  TPlanar const before = DocumentSamples(document);
  document.SelectRange(44100, 88199, 3, false, false);
  CutAudio(document, true);
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected));
  EXPECT_EQ(g_audioClipboard->GetLength(), 44100);
  // The cursor ends where the cut range began.
  EXPECT_EQ(document.GetCursorPosition(), 44100);
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), before));
  ASSERT_TRUE(document.RedoLastUndoneState());
  EXPECT_TRUE(SameSamples(DocumentSamples(document), expected));
}

TEST_F(AudioClipboardEditsTest, InsertingByCopyOrMove)
{
  QString const in = StereoSource(1000);
  TWave& source = Open(in);
  TPlanar const original = DocumentSamples(source);
  TWave& destination = Open(Sox(in, "d.wav", {}));
  // An unrelated clipboard stays as it is.
  source.SelectRange(900, 909, 3, false, false);
  CopyAudio(source);
  TWave* const clipboard = g_audioClipboard;

  // This selection differs from the range passed below on purpose: if the selection were moved
  // instead, the source would lose 500 frames and not 100.
  source.SelectRange(0, 499, 3, false, false);
  // The second argument is 2 for a move and 1 for a copy, as the two source lengths checked in
  // this test show.
  ASSERT_TRUE(InsertAudio(source, 2, 3, 100, 199, destination, 3, 0, false));
  EXPECT_EQ(destination.GetLength(), 1100);
  EXPECT_EQ(source.GetLength(), 900);
  EXPECT_TRUE(SameSamples(DocumentSamples(source), WithoutFrames(original, 100, 200)));
  // Both the pointer and the length are compared, so neither a replaced clipboard nor one refilled
  // in place would pass.
  EXPECT_EQ(g_audioClipboard, clipboard);
  EXPECT_EQ(g_audioClipboard->GetLength(), 10);

  // Copying leaves the source alone; another rate asks, and No changes nothing.
  ASSERT_TRUE(InsertAudio(source, 1, 3, 0, 99, destination, 3, 0, false));
  EXPECT_EQ(source.GetLength(), 900);
  EXPECT_EQ(destination.GetLength(), 1200);
  TWave& other = Open(Sox(in, "48k.wav", {"rate", "48000"}));
  s_answer = false;
  EXPECT_FALSE(InsertAudio(other, 1, 3, 0, 99, destination, 3, 0, false));
  EXPECT_EQ(destination.GetLength(), 1200);
  // Stops the test here if no question was asked, since last() must not be called on an empty
  // list.
  ASSERT_FALSE(s_messages.isEmpty());
  EXPECT_TRUE(
      s_messages.last().startsWith("The audio data you are about to paste has a different sample rate"));
}
