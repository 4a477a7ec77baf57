// The document mutex as the audio thread uses it: a reader that holds it for one block at a time
// never sees a clip whose montage length differs from its source length, nor an end position that
// the clips do not give, while the main thread adds, removes and reloads (the media grows and
// shrinks under whole-file clips).
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace
{
class TResizingMedia : public TAbstractMedia
{
public:
  explicit TResizingMedia(TAudioObject* document) : TAbstractMedia(document) {}
  frame_t GetMediaLength(int) const override { return length; }
  frame_t length = 1000;
};

// One block of the reader: what it finds wrong, empty when all holds.
std::string CheckBlock(TMontage const& montage)
{
  TScopedCriticalSection const lock(montage.GetCriticalSection());
  frame_t end = 0;
  for (TClip const* clip : montage.GetClips())
  {
    if (clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart)
      return "a clip's length differs from its source length";
    end = std::max(end, clip->m_end);
  }
  if (!montage.GetClips().empty() && montage.GetEndPosition() != end)
    return "the end position is not the clips' end";
  return {};
}
} // namespace

TEST(MontageMutex, AReaderPerBlockNeverSeesLengthsDisagree)
{
  TMontage document;
  TResizingMedia media(&document);
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  int32_t const uid = montage.AddMediaFile(TMediaReference(&media));
  auto const addClip = [&](frame_t start)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = start;
    clip->m_end = start + media.length - 1;
    clip->m_sourceStart = 0;
    clip->m_sourceEnd = media.length - 1;
    clip->m_mediaUid = uid;
    clip->m_wholeMedia = true;
    clip->m_gapMs = 0;
    return montage.AddClip(std::move(clip));
  };
  addClip(0);
  addClip(5000);

  std::atomic<bool> editing{true};
  std::atomic<long> blocks{0};
  std::string fault;
  std::thread reader(
      [&]
      {
        // At least a few blocks even when the edits end first; then until they have ended.
        while ((editing.load() || blocks.load() < 100) && fault.empty())
        {
          fault = CheckBlock(montage);
          blocks.fetch_add(1);
          std::this_thread::yield();
        }
      });

  TMediaFileEntry* const entry = montage.GetMediaFiles().front();
  for (int edit = 0; edit < 300; ++edit)
  {
    switch (edit % 3)
    {
    case 0:
      media.length = 1000 + 37 * (edit % 50);
      montage.OnMediaFileChanged(*entry, true, false);
      break;
    case 1:
      addClip(100 * edit);
      break;
    case 2:
    {
      std::vector<TClip*> const clips = montage.GetClips();
      std::unique_ptr<TClip> const removed = montage.RemoveClip(clips.back(), false, false);
      break;
    }
    }
  }
  editing.store(false);
  reader.join();
  EXPECT_EQ(fault, "");
  EXPECT_GE(blocks.load(), 100);
  EXPECT_EQ(CheckBlock(montage), "");
}
