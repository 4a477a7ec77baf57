// The job's collector for a pass: a region picks the range and names the pass, a range that ends
// before it starts reports the roll-out message once and throws, a montage is asked for its own;
// the job's own answers to its reader.
#include "source/render/TRenderingOpcodes.h"

#include "core/runtime/TException.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/render/TOfflineInputPlugin.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Static because the warning callback captures nothing; SetUp empties it, so each test counts its
// own warnings.
QStringList s_warnings;

class TRenderingOpcodesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    s_warnings.clear();
    SetWarnUserCallback(
        [](TException const& e, bool)
        { s_warnings << QString::fromUtf16(reinterpret_cast<char16_t const*>(e.GetMessage())); });
    m_wave = std::make_unique<TWave>(g_defaultPcmPattern, false, QStringLiteral("Source"));
    m_job.m_workingDocument = m_wave.get();
    m_job.m_channelMask = 3;
  }
  void TearDown() override
  {
    // The callback goes before the wave, so that nothing reported while the wave is destroyed
    // lands in the list. Condemned files are deleted last, when the wave no longer exists.
    SetWarnUserCallback(nullptr);
    m_wave.reset();
    DeleteCondemnedAudioFiles();
  }

  std::unique_ptr<TWave> m_wave;
  TRenderingOpcodes m_job;
};

// Records what a render asks of it.
class TMontageLike : public TAudioObject
{
public:
  int IsMontageDocument() const override { return 1; }
  // Returns no collector and sets a total of -5, which no range length would give, so the test can
  // tell that the job passes both on instead of working them out itself.
  TSampleCollector* CreateRenderCollector(TRenderingOpcodes&, frame_t first, frame_t last,
                                          int64_t* frameTotal) override
  {
    asked = {first, last};
    *frameTotal = -5;
    return nullptr;
  }
  // Starts at a pair the tests never ask for, so a call that did not come shows.
  std::pair<frame_t, frame_t> asked{-100, -100};
};
} // namespace

TEST_F(TRenderingOpcodesTest, ANewJobHasTheDocumentedDefaults)
{
  // A fresh job, since SetUp has already changed fields of m_job.
  TRenderingOpcodes const job;
  EXPECT_EQ(-1, job.m_rangeStart);
  EXPECT_EQ(-1, job.m_rangeEnd);
  EXPECT_EQ(7, job.m_editingType);
  EXPECT_EQ(2, job.m_logicalPriority);
  EXPECT_EQ(-1, job.m_trackFilter);
  EXPECT_EQ(2, job.m_masterSectionUse);
  EXPECT_TRUE(job.m_markWrittenFiles);
  EXPECT_TRUE(job.m_peakFiles);
  EXPECT_EQ(1, job.m_taskVisibility);
  EXPECT_EQ(1, job.m_queuePositionMode);
  EXPECT_EQ(16, job.m_callerValue.size());
}

TEST_F(TRenderingOpcodesTest, ARegionPicksThePassRangeAndItsName)
{
  // Regions include their last frame while m_rangeEnd lies one past it: {1000, 1499} becomes 1000
  // to 1500, a total of 500, and {5000, 5000} is a region of one frame, not an empty one.
  m_job.m_regions = {{0, 99}, {1000, 1499}, {5000, 5000}};
  m_job.m_regionNames = QStringList{"one", "two", "three"};
  struct
  {
    int pass;
    int64_t start, end;
    char const* name;
  } const cases[] = {{0, 0, 100, "one"}, {1, 1000, 1500, "two"}, {2, 5000, 5001, "three"}};
  for (auto const& c : cases)
  {
    QString name;
    int64_t total = 0;
    // Each pass writes its range into the job, so the same job can be asked for one pass after
    // another.
    std::unique_ptr<TSampleCollector> collector(m_job.CreateSourceCollector(c.pass, true, &name, &total));
    ASSERT_NE(nullptr, collector);
    EXPECT_EQ(c.start, m_job.m_rangeStart);
    EXPECT_EQ(c.end, m_job.m_rangeEnd);
    EXPECT_EQ(c.end - c.start, total);
    EXPECT_EQ(QString::fromLatin1(c.name), name);
  }
  EXPECT_TRUE(s_warnings.isEmpty());
}

TEST_F(TRenderingOpcodesTest, WithoutRegionsTheRangeStaysAndNoNameIsGiven)
{
  m_job.m_rangeStart = 10;
  m_job.m_rangeEnd = 2058;
  int64_t total = 0;
  // Also shows that the name pointer may be null. The total is 2058 - 10 = 2048, the end being
  // exclusive.
  std::unique_ptr<TSampleCollector> collector(m_job.CreateSourceCollector(0, false, nullptr, &total));
  ASSERT_NE(nullptr, collector);
  EXPECT_EQ(2048, total);
  EXPECT_EQ(10, m_job.m_rangeStart);
}

TEST_F(TRenderingOpcodesTest, ARangeEndingBeforeItsStartIsRefusedWithTheRollOutMessage)
{
  m_job.m_rangeStart = 500;
  m_job.m_rangeEnd = 100;
  int64_t total = 0;
  // The refusal is told twice over: through the warning callback, where the text is checked, and
  // by the exception that stops the caller.
  EXPECT_THROW(m_job.CreateSourceCollector(0, true, nullptr, &total), TException);
  ASSERT_EQ(1, s_warnings.size());
  EXPECT_EQ(QStringLiteral("The \"Roll out loops\" setting would generate too many samples. The operation "
                           "was cancelled."),
            s_warnings.first());
}

TEST_F(TRenderingOpcodesTest, AMontageBuildsItsOwnCollectorAndItsTotalPassesUnchanged)
{
  TMontageLike montage;
  m_job.m_workingDocument = &montage;
  m_job.m_montageSource = true;
  m_job.m_rangeStart = 20;
  m_job.m_rangeEnd = 120;
  int64_t total = 0;
  EXPECT_EQ(nullptr, m_job.CreateSourceCollector(0, true, nullptr, &total));
  EXPECT_EQ(20, montage.asked.first);
  // The montage is asked for an inclusive last frame, so the job's exclusive end of 120 arrives as
  // 119.
  EXPECT_EQ(119, montage.asked.second);
  EXPECT_EQ(-5, total);
  EXPECT_TRUE(s_warnings.isEmpty());
}

TEST_F(TRenderingOpcodesTest, AGoneSourceGivesNoCollector)
{
  // Only the wave is destroyed; the job is not told. Its m_workingDocument has to notice by itself
  // that the document is gone.
  m_wave.reset();
  // Starts at 7 so that the 0 expected below must have been written by the call.
  int64_t total = 7;
  EXPECT_EQ(nullptr, m_job.CreateSourceCollector(0, true, nullptr, &total));
  EXPECT_EQ(0, total);
}

TEST_F(TRenderingOpcodesTest, TheJobAnswersItsReaderFromItsSourceAndItsFields)
{
  ASSERT_NE(nullptr, m_job.m_passRequest);
  IRenderPassRequest& request = *m_job.m_passRequest;
  // Differs from the 3 that SetUp stored, so the answer must be read from the field when asked and
  // not kept from before.
  m_job.m_channelMask = 2;
  m_job.m_fadeAtEnd = true;
  m_job.m_regions = {{100, 2147}};
  m_job.m_regionNames = QStringList{"first"};
  EXPECT_EQ(g_defaultPcmPattern.m_sampleRate, request.GetDocumentSampleRate());
  EXPECT_EQ(m_wave->GetChannelMask(), request.GetDocumentChannelMask());
  EXPECT_EQ(2u, request.GetRenderChannelMask());
  EXPECT_FALSE(request.WantsStartCrossfade());
  EXPECT_TRUE(request.WantsEndCrossfade());

  int64_t length = 0;
  QString title;
  std::unique_ptr<TSampleCollector> collector(request.CreatePassCollector(0, length, title));
  ASSERT_NE(nullptr, collector);
  // Region 100 to 2147 includes both ends: 2147 - 100 + 1 = 2048 frames, and the exclusive range
  // end is 2148.
  EXPECT_EQ(2048, length);
  EXPECT_EQ(QStringLiteral("first"), title);
  EXPECT_EQ(2148, request.GetRangeEnd());
}

TEST_F(TRenderingOpcodesTest, AGoneSourceRefusesThePassWithAReason)
{
  m_wave.reset();
  int64_t length = 0;
  QString title;
  // Where CreateSourceCollector returns null for a gone source, the reader's interface throws, so
  // a pass cannot go on without a collector.
  EXPECT_THROW(m_job.m_passRequest->CreatePassCollector(0, length, title), TException);
  EXPECT_EQ(0, m_job.m_passRequest->GetDocumentSampleRate());
}
