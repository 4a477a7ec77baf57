// The segment edits on a document over a sox-made 24-bit stereo file: every edit against a reference
// that sox builds from the same file (trim, splice, pad, remix), sample for sample, with the markers,
// cursor and selection it leaves; undone exactly and redone. Also edits of one channel, the edits
// that leave a document alone, and a failed edit without an undo step of its own put back.
#include "source/waveeditor/SegmentEdits.h"

#include "source/documents/WaveUndo.h"
#include "source/waveeditor/support/EditFixture.h"

#include <functional>

namespace
{
class SegmentEditsTest : public EditFixture
{
protected:
  void SetUp() override
  {
    m_source = StereoSource(1000);
    m_document = OpenDocument(m_source);
    ASSERT_TRUE(m_document);
    for (frame_t position : {50, 150, 200, 201, 300})
      m_document->GetWaveMarkers().Insert(
          new TMarker(position, QString("m%1").arg(position), QString(), EMarkerGeneric, 0, 0));
    m_document->GetWaveMarkers().UpdateRegions();
    m_original = DocumentSamples(*m_document);
  }
  void TearDown() override
  {
    m_document.reset();
    DeleteCondemnedAudioFiles();
  }

  // A piece of the source as a sox pipe input.
  QString Piece(QString const& effects) const { return QString("|sox %1 -p %2").arg(m_source, effects); }

  std::vector<frame_t> Markers() const
  {
    std::vector<frame_t> positions;
    for (TMarker const* marker : m_document->GetWaveMarkers())
      positions.push_back(marker->GetPosition());
    return positions;
  }

  QString m_source;
  std::unique_ptr<TWave> m_document;
  TPlanar m_original;
};

struct TEditRow
{
  char const* name;
  std::function<void(TWave&)> edit;
  // The sox arguments that build the reference from the source ("%in" and "%piece(...)" below), or
  // empty for a reference computed from the original samples.
  std::function<QStringList(QString const& in, std::function<QString(QString const&)> const& piece)>
      reference;
  std::vector<frame_t> markers;
  frame_t cursor;
  frame_t selectionStart;
  frame_t selectionEnd;
};
} // namespace

TEST_F(SegmentEditsTest, EditsMatchSoxAndUndoExactly)
{
  std::vector<TEditRow> const rows = {
      {"delete 100..199",
       [](TWave& d) { DeleteAudio(d, 3, 100, 199, 0, true); },
       [](QString const& in, auto const&) {
         return QStringList{in, "trim", "0s", "=100s", "=200s"};
       },
       {50, 100, 101, 200},
       100,
       0,
       -1},
      {"crop to 100..199",
       [](TWave& d)
       {
         d.SelectRange(100, 199, 3, false, false);
         CropAudio(&d, 0);
       },
       [](QString const& in, auto const&) {
         return QStringList{in, "trim", "100s", "100s"};
       },
       {50},
       0,
       0,
       -1},
      {"silence 0..99",
       [](TWave& d) { SilenceAudio(d, 3, 0, 99, true); },
       [](QString const& in, auto const&) {
         return QStringList{in, "trim", "100s", "pad", "100s@0"};
       },
       {50, 150, 200, 201, 300},
       0,
       0,
       -1},
      {"insert 50 frames of silence at 200",
       [](TWave& d) { InsertSilence(d, 3, 200, 249, true, false, nullptr); },
       [](QString const& in, auto const&) {
         return QStringList{in, "pad", "50s@200s"};
       },
       {50, 150, 200, 251, 350},
       0,
       0,
       -1},
      {"move 0..99 to 400",
       [](TWave& d) { MoveAudio(d, 3, 400, 3, 0, 99, true); },
       [](QString const&, auto const& piece) {
         return QStringList{piece("trim 100s 400s"), piece("trim 0s 100s"), piece("trim 500s")};
       },
       {50, 100, 101, 200, 450},
       0,
       400,
       499},
      {"push 0..99 to 400",
       [](TWave& d) { PushAudio(d, 3, 400, 0, 99, true); },
       [](QString const&, auto const& piece) {
         return QStringList{piece("trim 100s 300s pad 100s@0"), piece("trim 0s 100s"), piece("trim 500s")};
       },
       {50, 150, 200, 201, 300},
       0,
       400,
       499},
      {"push 0..99 to 950",
       [](TWave& d) { PushAudio(d, 3, 950, 0, 99, true); },
       [](QString const&, auto const& piece) {
         return QStringList{piece("trim 100s 850s pad 100s@0"), piece("trim 0s 100s")};
       },
       {50, 150, 200, 201, 300},
       0,
       950,
       1049},
      {"swap 0..999",
       [](TWave& d) { SwapStereoChannels(d, 0, 999, true); },
       [](QString const& in, auto const&) {
         return QStringList{in, "remix", "2", "1"};
       },
       {50, 150, 200, 201, 300},
       0,
       0,
       999},
  };
  int reference = 0;
  for (TEditRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    auto piece = [this](QString const& effects) { return Piece(effects); };
    QStringList arguments = row.reference(m_source, piece);
    QString const referencePath = Path(QString("ref%1.wav").arg(reference++));
    if (arguments.first() == m_source)
      arguments = QStringList{m_source, "-b", "24", referencePath} + arguments.mid(1);
    else
      arguments << "-b"
                << "24" << referencePath;
    SoxRaw(arguments);
    TPlanar const expected = FileSamples(referencePath);

    row.edit(*m_document);
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
    EXPECT_EQ(Markers(), row.markers);
    EXPECT_EQ(m_document->GetCursorPosition(), row.cursor);
    if (row.selectionEnd < row.selectionStart)
    {
      EXPECT_FALSE(m_document->HasSelection());
    }
    else
    {
      EXPECT_EQ(m_document->GetSelectionStart(), row.selectionStart);
      EXPECT_EQ(m_document->GetSelectionEnd(), row.selectionEnd);
    }
    ASSERT_EQ(m_document->GetUndoList().GetCount(), 1);

    ASSERT_TRUE(m_document->UndoCurrentState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
    EXPECT_EQ(Markers(), (std::vector<frame_t>{50, 150, 200, 201, 300}));
    ASSERT_TRUE(m_document->RedoLastUndoneState());
    EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
    EXPECT_EQ(Markers(), row.markers);
    // The markers as another program finds them in the saved file (a copy: last, it drops the history).
    EXPECT_EQ(ReadSavedMarks(SaveCopy(*m_document, QString("saved%1.wav").arg(reference))).cues, row.markers);
  }
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
}

TEST_F(SegmentEditsTest, EditsOfOneChannelKeepLengthsAndMarkers)
{
  DeleteAudio(*m_document, 1, 100, 199, 0, true);
  TPlanar expected = m_original;
  expected[0].erase(expected[0].begin() + 100, expected[0].begin() + 200);
  expected[0].resize(1000, 0.0f);
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), expected));
  EXPECT_EQ(Markers(), (std::vector<frame_t>{50, 150, 200, 201, 300}));

  // The right channel's audio goes onto the left channel too.
  MoveAudio(*m_document, 3, 0, 2, 500, 599, true);
  TPlanar moved = expected;
  std::vector<float> const right(expected[1].begin() + 500, expected[1].begin() + 600);
  moved[1].erase(moved[1].begin() + 500, moved[1].begin() + 600);
  moved[1].insert(moved[1].begin(), right.begin(), right.end());
  moved[0].insert(moved[0].begin(), right.begin(), right.end());
  // The left channel's silent tail from the delete is trimmed by the equalisation.
  moved[0].resize(1000);
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), moved));
  EXPECT_EQ(Markers(), (std::vector<frame_t>{150, 250, 300, 301, 400}));
}

TEST_F(SegmentEditsTest, EditsThatLeaveTheDocumentAlone)
{
  std::unique_ptr<TWave> mono = OpenDocument(Synth("mono.wav", {"synth", "1000s", "sine", "300"}));
  ASSERT_TRUE(mono);
  SwapStereoChannels(*mono, 0, 999, true);
  SwapChannelsCommand(*mono);
  EXPECT_TRUE(mono->GetUndoList().IsEmpty());
  mono.reset();

  // Cropping to the whole file only moves the cursor.
  m_document->SelectRange(0, 999, 3, false, false);
  m_document->SetCursorPosition(3, 500, false, false, false);
  CropAudio(m_document.get(), 0);
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
  EXPECT_EQ(m_document->GetCursorPosition(), 0);
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());

  // A busy document says so and stays as it is.
  m_document->BeginProcessing();
  DeleteAudio(*m_document, 3, 0, 99, 0, true);
  m_document->EndProcessing();
  EXPECT_EQ(m_document->GetLength(), 1000);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_EQ(s_messages[0], "This file is already being processed.");
}

TEST_F(SegmentEditsTest, AFailedEditWithoutUndoIsPutBack)
{
  {
    TWaveUndoTransaction transaction(*m_document, kUndoAudio | kUndoMarkers, "Half", 0, false, false);
    m_document->GetChannels()[0].RemoveRange(0, 99);
    m_document->GetWaveMarkers().DeleteRange(0, 100);
  }
  EXPECT_TRUE(SameSamples(DocumentSamples(*m_document), m_original));
  EXPECT_EQ(Markers(), (std::vector<frame_t>{50, 150, 200, 201, 300}));
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());
  // Committed, an edit without undo stays and records nothing.
  {
    TWaveUndoTransaction transaction(*m_document, kUndoAudio, "Whole", 0, false, false);
    m_document->GetChannels()[0].RemoveRange(0, 99);
    m_document->GetChannels()[1].RemoveRange(0, 99);
    transaction.Commit();
  }
  EXPECT_EQ(m_document->GetLength(), 900);
  EXPECT_TRUE(m_document->GetUndoList().IsEmpty());
}
