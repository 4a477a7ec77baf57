// Inserting an opened audio file at the start, the end or the cursor: the samples as the two files
// joined, the markers of both with the temporary marker at the position, one undo step undone exactly;
// a refused sample rate changes nothing; a source opened for the insertion is closed on every way out.
#include "source/waveeditor/FileInsertion.h"

#include "source/waveeditor/support/EditFixture.h"

#include <QPointer>

namespace
{
class FileInsertionTest : public EditFixture
{
};
} // namespace

TEST_F(FileInsertionTest, InsertsTheFileWithItsMarkersAsOneStep)
{
  QString const destinationPath = StereoSource(3000, "destination.wav");
  QString const sourcePath =
      Synth("source.wav", {"synth", "1000s", "sine", "300", "sine", "700", "vol", "0.4"}, 2);
  TPlanar const d = FileSamples(destinationPath);
  TPlanar const s = FileSamples(sourcePath);
  struct Row
  {
    int where;
    frame_t position;
    std::vector<frame_t> markers;
  } const rows[] = {{0, 0, {100, 1500}}, {1, 3000, {500, 3000, 3100}}, {2, 1200, {500, 1200, 1300}}};
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.where);
    TWave& destination = Open(destinationPath);
    destination.GetWaveMarkers().Insert(new TMarker(500, "d", QString(), EMarkerGeneric, 0, 0));
    destination.GetWaveMarkers().UpdateRegions();
    destination.SetCursorPosition(3, 1200, false, false, false);
    QPointer<TWave> const source = OpenDocument(sourcePath).release();
    source->GetWaveMarkers().Insert(new TMarker(100, "s", QString(), EMarkerGeneric, 0, 0));
    source->GetWaveMarkers().UpdateRegions();

    EXPECT_EQ(InsertOpenedAudioFile(destination, source, true, row.where), row.position);
    EXPECT_TRUE(source.isNull());
    TPlanar expected = d;
    for (size_t c = 0; c < 2; ++c)
      expected[c].insert(expected[c].begin() + long(row.position), s[c].begin(), s[c].end());
    EXPECT_TRUE(SameSamples(DocumentSamples(destination), expected));
    EXPECT_EQ(Markers(destination), row.markers);
    ASSERT_EQ(destination.GetUndoList().GetCount(), 1);
    EXPECT_EQ(destination.GetUndoList().GetHead()->GetName(), "Insert Audio File");
    ASSERT_TRUE(destination.UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(destination), d));
    EXPECT_EQ(Markers(destination), std::vector<frame_t>{500});
  }
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
}

TEST_F(FileInsertionTest, ARefusedSampleRateChangesNothingAndClosesTheSource)
{
  QString const destinationPath = StereoSource(3000, "destination.wav");
  QString const sourcePath =
      Synth("source48.wav", {"synth", "1000s", "sine", "300", "sine", "700", "vol", "0.4"}, 2, 48000);
  TWave& destination = Open(destinationPath);
  TPlanar const d = DocumentSamples(destination);
  QPointer<TWave> source = OpenDocument(sourcePath).release();
  s_answer = false;
  EXPECT_EQ(InsertOpenedAudioFile(destination, source, true, 2), -1);
  EXPECT_TRUE(source.isNull());
  EXPECT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(SameSamples(DocumentSamples(destination), d));
  EXPECT_TRUE(destination.GetUndoList().IsEmpty());
  // A source that was open before stays open; answered yes, the audio goes in.
  s_answer = true;
  TWave& open = Open(sourcePath);
  EXPECT_EQ(InsertOpenedAudioFile(destination, &open, false, 1), 3000);
  EXPECT_EQ(destination.GetLength(), 4000);
  EXPECT_EQ(open.GetLength(), 1000);
}
