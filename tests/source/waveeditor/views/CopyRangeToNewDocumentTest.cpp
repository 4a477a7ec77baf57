// A range and channels of a sox-made document become a new document in the project with its window;
// both channels of a stereo range merge into one instead when asked; an empty document builds nothing.
#include "source/waveeditor/views/WaveEditorFunctions.h"

#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/ViewList.h"
#include "source/waveeditor/Drops.h"
#include "source/waveeditor/support/EditFixture.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QCoreApplication>
#include <QMenu>

#include <algorithm>
#include <memory>

namespace
{
// Each test compares the project's document list before and after a call, because the return value
// alone does not tell what was made: a merge returns null and still adds a document. New documents
// go through Added, which also queues them for deletion in TearDown.
class CopyRangeToNewDocumentTest : public EditFixture
{
protected:
  void TearDown() override
  {
    // The copies are deleted before the base fixture takes down its own state. Only documents that
    // passed through Added are in this list; sources opened by the tests never are, so they are
    // not deleted here.
    for (TDocument* made : m_made)
      delete made;
    m_made.clear();
    EditFixture::TearDown();
  }
  // The documents the call added to the project, kept for deletion.
  QList<TDocument*> Added(QList<TDocument*> const& before)
  {
    // Call it once per snapshot that gained documents: a second call with the same snapshot would
    // find the same document again, list it twice in m_made and have TearDown delete it twice.
    QList<TDocument*> added;
    for (TDocument* document : GetProject().GetDocuments())
      if (!before.contains(document))
        added << document;
    m_made += added;
    return added;
  }
  // Both ends are inclusive, hence the + 1: 1000 to 1999 gives 1000 samples. The last index must
  // lie inside the channel.
  static std::vector<float> Frames(std::vector<float> const& channel, size_t first, size_t last)
  {
    return std::vector<float>(channel.begin() + long(first), channel.begin() + long(last) + 1);
  }
  QList<TDocument*> m_made;
};
} // namespace

TEST_F(CopyRangeToNewDocumentTest, RangesAndChannelsBecomeANewDocumentOrAMerge)
{
  TWave& stereo = Open(StereoSource(5000));
  TWave& mono = Open(Synth("mono.wav", {"synth", "3000s", "sine", "300", "vol", "0.5"}));
  TPlanar const left = DocumentSamples(stereo);
  TPlanar const single = DocumentSamples(mono);
  // The merge is expected as the plain sum of left and right, neither halved nor clipped.
  std::vector<float> sum(5000);
  for (size_t f = 0; f < sum.size(); ++f)
    sum[f] = left[0][f] + left[1][f];

  TFrameRange const middle{1000, 1999};
  // The channels field is a bit mask: 1 is left, 2 is right, 3 is both. A null range means the
  // whole document, and returned tells whether the call hands back the new document or null.
  struct TCase
  {
    char const* what;
    TWave* source;
    int options;
    TFrameRange const* range;
    bool allowMerge;
    uint64_t channels;
    bool returned;
    TPlanar expected;
  };
  TCase const cases[] = {
      {"the left channel of a range", &stereo, 10, &middle, false, 1, true, {Frames(left[0], 1000, 1999)}},
      {"the right channel of a range", &stereo, 10, &middle, false, 2, true, {Frames(left[1], 1000, 1999)}},
      {"both channels of the whole, no merge asked", &stereo, 10, nullptr, false, 3, true, left},
      {"a mono file converted to stereo",
       &mono,
       10,
       &middle,
       true,
       1,
       true,
       {Frames(single[0], 1000, 1999), Frames(single[0], 1000, 1999)}},
      {"both channels of a stereo range merged",
       &stereo,
       10,
       &middle,
       true,
       3,
       false,
       {Frames(sum, 1000, 1999)}},
      // Option 2 merges only when the mask takes both channels; one channel is converted to stereo.
      {"one channel of a stereo range converted",
       &stereo,
       10,
       &middle,
       true,
       2,
       true,
       {Frames(left[1], 1000, 1999), Frames(left[1], 1000, 1999)}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Taken anew for each case, since the documents of earlier cases stay in the project until
    // TearDown.
    QList<TDocument*> const before = GetProject().GetDocuments();
    TDocument* const result = CopyRangeToNewDocument(nullptr, c.source, 0, c.options, c.range, c.allowMerge,
                                                     false, c.channels, TFilePlacement::DefaultValid());
    QList<TDocument*> const added = Added(before);
    // Asserted rather than expected, because first() below needs a non-empty list.
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(result != nullptr, c.returned);
    if (result)
    {
      EXPECT_EQ(result, added.first());
    }
    auto* const made = qobject_cast<TWave*>(added.first());
    ASSERT_TRUE(made);
    EXPECT_TRUE(SameSamples(DocumentSamples(*made), c.expected));
    // Each opens in an audio file window.
    QList<TView*> const views = GetViewsOf(made);
    ASSERT_EQ(views.size(), 1);
    EXPECT_NE(qobject_cast<TWaveView*>(views.first()), nullptr);
  }
  // Checked once after the loop, so a message raised by any of the cases fails the test.
  EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
}

TEST_F(CopyRangeToNewDocumentTest, AnEmptyDocumentBuildsNothingAndADropMakesADocument)
{
  // It has a format but no frames. The call below asks for both channels with merging allowed, so
  // only the missing audio can account for the null result.
  TWave& empty = Keep(new TWave(TSamplePattern(MakeBitFormatFlags(16, 1), 2, true, 44100), false, "empty"));
  QList<TDocument*> const before = GetProject().GetDocuments();
  EXPECT_EQ(
      CopyRangeToNewDocument(nullptr, &empty, 0, 10, nullptr, true, false, 3, TFilePlacement::DefaultValid()),
      nullptr);
  EXPECT_TRUE(Added(before).isEmpty());

  // The workspace's drop without a target reaches the copy through the drop hook.
  TWave& stereo = Open(StereoSource(3000));
  TPlanar const source = DocumentSamples(stereo);
  ASSERT_TRUE(g_dropHooks.copyRangeToNewDocument);
  g_dropHooks.copyRangeToNewDocument(nullptr, stereo, 1, 10, 100, 599, 0, 2, TFilePlacement::DefaultValid());
  // The first snapshot can serve again because the empty copy added nothing and Open does not put
  // its document into the project; the drop's document is the only difference.
  QList<TDocument*> const added = Added(before);
  ASSERT_EQ(added.size(), 1);
  auto* const made = qobject_cast<TWave*>(added.first());
  ASSERT_TRUE(made);
  // Frames 100 to 599 inclusive make 500 samples, taken from the right channel alone.
  EXPECT_TRUE(SameSamples(DocumentSamples(*made), {Frames(source[1], 100, 599)}));
}

TEST_F(CopyRangeToNewDocumentTest, TheMenuOfOpenAudioFilesPicksTheChosenFile)
{
  TWave& first = Open(StereoSource(1000, "first.wav"));
  TWave& second = Open(StereoSource(1000, "second.wav"));
  // The menu lists documents of the project, so the opened files have to be inserted first.
  for (TWave* document : {&first, &second})
    ASSERT_TRUE(GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
  QObject receiver;
  QList<TFileName> picked;
  // The callback writes to picked by reference, so picked and receiver are declared before the
  // delivery and the menus and outlive them.
  TPickedStuffDelivery const delivery(&receiver,
                                      [&picked](TPickedStuff const& stuff) { picked += stuff.files; });
  std::unique_ptr<QMenu> const menu(CreateWaveSelectionMenu(nullptr, 0, 2, delivery));
  EXPECT_FALSE(menu->icon().isNull());
  // Emitting the signal by hand stands in for opening the menu, so the entries can be read without
  // a popup on screen.
  emit menu->aboutToShow();
  QList<QAction*> const actions = menu->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[1]->text(), second.GetTitle());
  actions[1]->trigger();
  // Lets a delivery that is still queued run before picked is checked.
  QCoreApplication::processEvents();
  ASSERT_EQ(picked.size(), 1);
  EXPECT_EQ(picked[0].qString(), second.GetFileName().qString());
  // Listed afresh when it opens again; without flag 2 no icon.
  std::unique_ptr<QMenu> const plain(CreateWaveSelectionMenu(nullptr, 0, 0, delivery));
  EXPECT_TRUE(plain->icon().isNull());
}
