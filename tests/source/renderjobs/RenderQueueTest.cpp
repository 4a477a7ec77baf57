// The element list of a render job's queue: where the fade stage goes (a free place of the chain for
// a new file, appended for an in-place crossfade), the links between the blocks, the resampler's
// output rate from the formats, the chains that cannot render; the controller's progress, pause and
// cancel, and the lookup of a running render of a document.
#include "source/renderjobs/RenderQueue.h"

#include "core/runtime/TException.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TXFadePlugin.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace
{
// The warning callback captures nothing, so its messages land in this namespace-scope list. SetUp
// empties it, and a test that provokes several warnings must empty it between cases.
QStringList s_warnings;

// Holds one job, one controller and one element list per test. The blocks in the list refer to
// both the job and the controller, which is why the list is emptied first when a test ends.
class RenderQueueTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    s_warnings.clear();
    SetWarnUserCallback(
        [](TException const& e, bool)
        { s_warnings << QString::fromUtf16(reinterpret_cast<char16_t const*>(e.GetMessage())); });
    m_job = QSharedPointer<TRenderingOpcodes>::create();
    // No test here resets this flag, so the in-place case runs with both m_newFile and m_inPlace
    // set and still expects the in-place layout.
    m_job->m_newFile = true;
  }
  void TearDown() override
  {
    // The order matters: the blocks hold the controller, so they go before the fixture drops its
    // own reference. The controller's deletion is a posted event, and with no event loop running
    // here it has to be delivered by hand.
    m_elements.DeleteBlocks();
    m_controller.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Removed last, so a warning raised while the blocks and the controller go still reaches the
    // list.
    SetWarnUserCallback(nullptr);
  }

  bool Build(std::vector<TQueueEntry> const& chain, bool prePlayback = false)
  {
    // Makes a new controller for each build, under a random document id. The element list is not
    // emptied here: a test that builds more than once must delete the blocks and reset the list
    // first.
    m_controller = CreateAudioQueueController(nullptr, QStringLiteral("Take"), QUuid::createUuid(), 2, true);
    return BuildRenderElementList(m_elements, chain, prePlayback, m_job, m_controller);
  }
  // Names and locations of the list.
  std::vector<std::pair<QString, int>> Layout() const
  {
    // Keeps the order of the entries, because two stages can share a location and then only their
    // order tells which runs first.
    std::vector<std::pair<QString, int>> layout;
    for (TQueueEntry const& entry : m_elements.entries)
      layout.emplace_back(entry.ref.GetName(), entry.location);
    return layout;
  }

  QSharedPointer<TRenderingOpcodes> m_job;
  QSharedPointer<TAudioQueueController> m_controller;
  TRenderQueueElements m_elements;
};

// An entry with a default plug-in reference marks a place of the chain that a fade stage may take.
TQueueEntry FreePlace()
{
  return TQueueEntry(TPluginRef(), 1);
}

TQueueEntry Plugin(QString const& name, int kind = 1, EPluginLocation location = 1)
{
  return TQueueEntry(TPluginRef(name, kind), location);
}

using TLayout = std::vector<std::pair<QString, int>>;
} // namespace

TEST_F(RenderQueueTest, ANewFilesFadeTakesTheFirstFreePlaceAndTheOthersGo)
{
  m_job->m_fadeAtStart = true;
  ASSERT_TRUE(Build({Plugin("EQ-1"), FreePlace(), FreePlace(), Plugin("Leveler", 1, 3)}));
  // The list follows the chain's order, not the location numbers: the fade stage stands where the
  // first free place was, but with location 4 instead of 1, ahead of the Leveler at 3. The second
  // free place leaves no entry.
  EXPECT_EQ(
      (TLayout{{"File Reader", 0}, {"EQ-1", 1}, {"XFadePlugin", 4}, {"Leveler", 3}, {"File Writer", 6}}),
      Layout());
  // The fade stage gets the reader's record, where the reader leaves its captures for it.
  EXPECT_EQ(m_elements.reader->GetRef(), m_elements.entries[2].params);
  EXPECT_EQ(nullptr, m_elements.reader->crossfadeSource) << "no reader element yet";
  // Every block holds the job and the controller.
  for (TBackgroundQueueOpcodes* block : m_elements.blocks)
  {
    EXPECT_EQ(m_job, block->GetJobPointer());
    EXPECT_EQ(m_controller.data(), block->GetController());
  }
  EXPECT_TRUE(m_elements.reader->IsOwnedByElement());
  EXPECT_FALSE(m_elements.writer->IsOwnedByElement()) << "the writer's block goes with its end message";
}

TEST_F(RenderQueueTest, FadeStagesFollowTheResultKind)
{
  struct
  {
    bool inPlace, fadeStart, fadeEnd, prePlayback;
    std::vector<TQueueEntry> chain;
    TLayout expected;
  } const cases[] = {
      // In place: the free place stays unused, the crossfade goes right before the writer.
      {true,
       false,
       true,
       false,
       {FreePlace(), Plugin("EQ-1")},
       {{"File Reader", 0}, {"EQ-1", 1}, {"XFadePlugin", 6}, {"File Writer", 6}}},
      // A new file without a free place: before the writer too.
      {false,
       true,
       true,
       false,
       {Plugin("EQ-1")},
       {{"File Reader", 0}, {"EQ-1", 1}, {"XFadePlugin", 6}, {"File Writer", 6}}},
      // No fade: free places only go.
      {false,
       false,
       false,
       true,
       {FreePlace(), Plugin("EQ-1")},
       {{"File Reader", 0}, {"EQ-1", 1}, {"PrePlaybackPlugin", 6}, {"File Writer", 6}}},
  };
  for (auto const& c : cases)
  {
    // The previous case's blocks go before the list that names them is overwritten. The job is
    // shared by all cases, so each one sets all three flags again.
    m_elements.DeleteBlocks();
    m_elements = TRenderQueueElements();
    m_job->m_inPlace = c.inPlace;
    m_job->m_fadeAtStart = c.fadeStart;
    m_job->m_fadeAtEnd = c.fadeEnd;
    ASSERT_TRUE(Build(c.chain, c.prePlayback));
    EXPECT_EQ(c.expected, Layout());
  }
}

TEST_F(RenderQueueTest, TheResamplerGetsTheOneRateTheFormatsShare)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Writes a preset file named after its rate and returns an entry that refers to it by path. The
  // files live only as long as the folder, and two equal rates write and name the same file.
  auto preset = [&](int rate)
  {
    TAudioFileFormatConfig format;
    format.m_sampleRate = rate;
    format.m_matchSampleRate = false;
    QString const path = folder.filePath(QString("%1.fmt").arg(rate));
    EXPECT_TRUE(format.Save(TFileName(path)));
    TMultiAudioFileFormatEntry entry;
    entry.presetFile = path;
    return entry;
  };
  // An expected 0.0 means the resampler keeps its rate: 44100 and 48000 disagree, so neither is
  // taken, while 48000 twice counts as one shared rate.
  struct
  {
    bool multi;
    std::vector<int> rates;
    double expected;
  } const cases[] = {
      {false, {48000}, 48000.0},   {false, {22050}, 22050.0},       {false, {0}, 0.0}, // follows the source
      {true, {44100, 48000}, 0.0}, {true, {48000, 48000}, 48000.0},
  };
  for (auto const& c : cases)
  {
    m_elements.DeleteBlocks();
    m_elements = TRenderQueueElements();
    TAudioFileFormatSet formats;
    formats.useMulti = c.multi;
    if (c.multi)
      for (int rate : c.rates)
        formats.multi.AppendEntry(preset(rate));
    else if (c.rates.front() != 0)
    {
      formats.single.m_sampleRate = c.rates.front();
      formats.single.m_matchSampleRate = false;
    }
    m_job->m_format = formats;
    // Without this check, a preset that failed to load could pass for a set without a shared rate,
    // and the mixed case would prove nothing.
    for (int i = 0; c.multi && i < int(c.rates.size()); ++i)
      ASSERT_NE(nullptr, m_job->m_format.multi.GetEntry(i)->GetFormat()) << "the preset loads";
    TRefOpcodes* const block = CreateResamplerOpcodes();
    TQueueEntry resampler(ResamplerPluginRef(), 2);
    resampler.params = block;
    // Read before the build, which may write the shared rate into this same parameter.
    double const before = block->opcodes->GetParameter(0);
    ASSERT_TRUE(Build({Plugin("EQ-1"), resampler}));
    // 0: left as the Master Section gave it.
    EXPECT_EQ(c.expected != 0.0 ? c.expected : before, block->opcodes->GetParameter(0));
    block->opcodes->Release();
  }
}

TEST_F(RenderQueueTest, ChainsThatCannotRenderAreRefusedWithTheirMessage)
{
  struct
  {
    std::vector<TQueueEntry> chain;
    QString message;
  } const cases[] = {
      {{Plugin("Burner", 0x21)},
       "The presence of plug-in \"Burner\" is preventing the audio rendering operation."},
      {{Plugin("Input A", 0x11), Plugin("Input B", 0x11)},
       "Plug-in \"Input B\":\n\nThis type of plug-in (using an ASIO input) can only be used once in the "
       "audio "
       "chain."},
  };
  for (auto const& c : cases)
  {
    TRenderQueueElements elements;
    // No controller is needed for a chain that is refused. The message comes back in the list's
    // failure field, and for two inputs it names the second one.
    EXPECT_FALSE(BuildRenderElementList(elements, c.chain, false, m_job, {}));
    EXPECT_EQ(c.message, elements.failure);
    elements.DeleteBlocks();
  }
  // Through the queue builder: the user is told, no queue, no controller, the source is free again.
  for (auto const& c : cases)
  {
    s_warnings.clear();
    QSharedPointer<TAudioQueueController> controller;
    // Starts at a non-zero value, so the 0 checked below shows that the failed call overwrote it.
    TThreadUniqueId id(7);
    EXPECT_EQ(0, int(CreateRenderQueue(&id, 1, c.chain, false, m_job, &controller, true, QByteArray())));
    EXPECT_EQ(0, int(id));
    EXPECT_TRUE(controller.isNull());
    EXPECT_EQ(QStringList{c.message}, s_warnings);
    EXPECT_EQ(0, m_job->m_queueId);
  }
}

TEST_F(RenderQueueTest, ASecondAudioDeviceInputRenderMustWait)
{
  QSharedPointer<TAudioQueueController> running =
      CreateAudioQueueController(nullptr, QStringLiteral("First"), QUuid::createUuid(), 2, true);
  // The new chain has a single input, so the refusal can only come from this other controller, not
  // from a duplicate within the chain.
  running->SetAudioDeviceInput(true);
  QSharedPointer<TAudioQueueController> controller;
  EXPECT_EQ(0, int(CreateRenderQueue(nullptr, 1, {Plugin("Input A", 0x11)}, false, m_job, &controller, true,
                                     QByteArray())));
  EXPECT_TRUE(controller.isNull());
  // Stops the test on an empty list, where first() below would not be valid.
  ASSERT_EQ(1, s_warnings.size());
  EXPECT_TRUE(
      s_warnings.first().startsWith("An Audio File is currently being rendered with a plug-in using an "
                                    "ASIO input."));
  running.reset();
}

TEST_F(RenderQueueTest, ProgressIsTheFractionOfThePassDone)
{
  TAudioQueueController controller;
  // Before any pass the length is 0, and the fraction is 0.0 rather than a division by zero.
  EXPECT_EQ((std::pair<int64_t, double>(0, 0.0)), controller.GetProgress());
  controller.StartPass(1000);
  controller.AddFramesDone(250);
  EXPECT_EQ((std::pair<int64_t, double>(1000, 0.25)), controller.GetProgress());
  // 250 + 2048 frames exceed the pass of 1000, so the fraction stops at 1.0. The next StartPass
  // drops the count back to 0.
  controller.AddFramesDone(2048);
  EXPECT_EQ((std::pair<int64_t, double>(1000, 1.0)), controller.GetProgress());
  controller.StartPass(500);
  EXPECT_EQ((std::pair<int64_t, double>(500, 0.0)), controller.GetProgress());
}

TEST_F(RenderQueueTest, APausedWorkerWaitsUntilResumedOrCancelled)
{
  for (bool cancel : {false, true})
  {
    TAudioQueueController controller;
    controller.SetPaused(true);
    std::promise<void> entered;
    std::future<void> const waiting = entered.get_future();
    std::thread worker(
        [&]()
        {
          entered.set_value();
          controller.PauseIfRequired();
        });
    // Shows only that the worker has started, not that it already waits. Both orders must work: a
    // resume or cancel that comes first has to let PauseIfRequired return, or join would hang.
    waiting.wait();
    // Cancel has to wake the worker although the pause was never lifted.
    cancel ? controller.Cancel() : controller.SetPaused(false);
    worker.join();
    EXPECT_EQ(cancel, controller.IsCancelled());
  }
  TAudioQueueController running;
  running.PauseIfRequired(); // not paused: returns at once
  running.SetExtraTitle(QStringLiteral("Verse"));
  EXPECT_EQ(QStringLiteral("Verse"), running.GetExtraTitle());
}

TEST_F(RenderQueueTest, ARunningRenderIsFoundByItsDocumentUntilItsControllerGoes)
{
  QUuid const document = QUuid::createUuid();
  EXPECT_FALSE(ExistAudioQueuerControllerFor(document));
  QSharedPointer<TAudioQueueController> controller =
      CreateAudioQueueController(nullptr, QStringLiteral("Take"), document, 2, true);
  EXPECT_TRUE(ExistAudioQueuerControllerFor(document));
  EXPECT_FALSE(ExistAudioQueuerControllerFor(QUuid::createUuid()));
  // The reader block keeps it alive until the link is released.
  auto* reader = new TBackgroundQueueOpcodes(m_job, controller);
  controller->SetReaderBlock(reader);
  // The raw pointer stays usable after the reset because the reader block still holds a reference.
  TAudioQueueController* const raw = controller.data();
  controller.reset();
  EXPECT_TRUE(ExistAudioQueuerControllerFor(document));
  // Drops the last reference. The lookup stops finding the render at once, while the object itself
  // lives until its posted deletion is delivered, so it can still be watched below.
  raw->ReleaseReaderLink();
  EXPECT_FALSE(ExistAudioQueuerControllerFor(document));
  QPointer<TAudioQueueController> const watched(raw);
  // The controller goes on the main thread; the reader block stays its element's to release.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_EQ(nullptr, reader->GetController());
  // No element was made for this block, so the test releases it.
  reader->ReleaseBlock();
}
