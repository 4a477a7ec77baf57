// A render or recording taken over for a montage: the new document becomes one clip in one undo step
// and stays alive while the clip plays it; a montage that is gone or takes nothing leaves the document
// to be shown on its own.
#include "source/documents/WaveTakeOver.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/support/WaveFixture.h"
#include "source/montage/MediaFileLinks.h"

#include <QTime>

#include <gtest/gtest.h>

#include <memory>

namespace
{
using montage_test::TMessageRecorder;

class MontageTakeOverTest : public WaveFixture
{
protected:
  // A new document of the written file for the target, as a finished render hands it over.
  TWave* TakeOver(TAudioFile* written, TClipPlacement const& target)
  {
    TWave* result = TakeOverRenderedFile(QTime(10, 0), TFilePlacement(), 0, nullptr, nullptr, nullptr, 0,
                                         written->GetNumFrames() - 1, 3, written, nullptr, true, false, false,
                                         false, 2, QStringLiteral("Render"), 0, nullptr, target);
    if (result)
      taken.emplace_back(result);
    return result;
  }
  ~MontageTakeOverTest() override
  {
    // The clips let their media go before the documents do.
    montage.reset();
    for (auto& document : taken)
      if (!document.isNull())
        document->DeleteSelf();
  }

  std::unique_ptr<TMontage> montage =
      std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 44100), 0, QStringLiteral("M"));
  std::vector<QPointer<TWave>> taken;
};

TEST_F(MontageTakeOverTest, ARenderForAMontageBecomesOneClipThatKeepsItsDocument)
{
  TClipPlacement target;
  target.m_target = montage.get();
  target.m_position = 1000;
  target.m_trackIndex = 0;
  TWave* result = TakeOver(NewFile(4410), target);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(montage->GetClips().size(), 1u);
  TClip const* clip = montage->GetClips().front();
  EXPECT_EQ(clip->m_start, 1000);
  EXPECT_EQ(clip->m_end, 1000 + 4410 - 1);
  EXPECT_EQ(clip->m_media, static_cast<TAbstractMedia*>(result));
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 1);
  // What the render-result handler asks (through the document services) before it deletes a document
  // nothing shows.
  EXPECT_TRUE(result->IsReferenced(nullptr));
  EXPECT_FALSE(result->IsReferenced(montage.get()));
}

TEST_F(MontageTakeOverTest, AMontageThatIsGoneOrTakesNothingLeavesTheDocumentOnItsOwn)
{
  TClipPlacement target;
  target.m_target = montage.get();
  target.m_trackIndex = 0;
  {
    // Another sample rate, and the user declines to paste it.
    TMessageRecorder const messages(false);
    TWave* result = TakeOver(NewFile(4410, 2, 48000), target);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(messages.Texts().size(), 1);
    EXPECT_FALSE(result->IsReferenced(nullptr));
  }
  EXPECT_TRUE(montage->GetClips().empty());
  EXPECT_EQ(montage->GetHistory().GetNumUndoableOperations(), 0);

  montage.reset();
  TWave* result = TakeOver(NewFile(4410), target);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->IsReferenced(nullptr));
}
} // namespace
