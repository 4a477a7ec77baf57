// The post-reader and pre-playback elements: blocks pass unchanged; the pre-playback element lends
// the playback reader its ring while the queue runs.
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/transport/TPlaybackInputPlugin.h"

#include <gtest/gtest.h>

namespace
{
// A queue that answers the delay summary (opcode 6) or not.
intptr_t Answering(void*, TPlugin*, int opcode, void*, int, void*)
{
  // Without this answer the pre-playback element refuses to start, as the element created without
  // a callback shows below.
  return opcode == 6 ? 1 : 0;
}

// Opens the element when made and destroys it at the end of the scope, also when a test returns
// early. The handle must not be used after that.
struct TElement
{
  TElement(TPlugin* h, int channels) : handle(h)
  {
    // The second entry is the channel count, the one that the format change below alters.
    int format[4] = {48000, channels, 0, 16};
    EXPECT_EQ(0, handle->Dispatch(EOpOpen, format));
  }
  ~TElement() { handle->Dispatch(EOpDestroy); }
  TPlugin* handle;
};
} // namespace

TEST(PassThroughElements, BlocksPassUnchangedWithTheirFrameCount)
{
  for (bool pre : {false, true})
  {
    SCOPED_TRACE(pre);
    TElement e(pre ? CreatePrePlaybackElement(&Answering, nullptr, nullptr)
                   : CreatePostReaderElement(&Answering, nullptr, nullptr),
               2);
    EXPECT_EQ(64, e.handle->ref.GetKind());
    // Input and output are the same memory here, so the result is read back through the input
    // pointers.
    TElementBuffers inPlace(48000, 16, 2, TElementBuffers::EInPlace);
    inPlace.SetFrameCount(16);
    for (int i = 0; i < 16; ++i)
      inPlace.inPtrs[1][i] = float(i);
    EXPECT_EQ(16, e.handle->element->Process(&inPlace, 0));
    EXPECT_EQ(15.0f, inPlace.inPtrs[1][15]);

    TElementBuffers separate(48000, 16, 2, TElementBuffers::ESeparateOutput);
    separate.SetFrameCount(16);
    for (int i = 0; i < 16; ++i)
      separate.inPtrs[0][i] = float(100 + i);
    // With separate output the element has to copy: frame 15 goes in as 100 + 15 and must come out
    // as 115.
    EXPECT_EQ(16, e.handle->element->Process(&separate, 0));
    EXPECT_EQ(115.0f, separate.outPtrs[0][15]);

    // Marks the output so that a write with zero frames would show: the input still holds 100 at
    // this place.
    separate.outPtrs[0][0] = -1.0f;
    separate.SetFrameCount(0);
    EXPECT_EQ(0, e.handle->element->Process(&separate, 0));
    EXPECT_EQ(-1.0f, separate.outPtrs[0][0]);

    // A format change to another channel count is accepted and the output follows.
    int format[4] = {48000, 1, 0, 16};
    EXPECT_EQ(0, e.handle->Dispatch(EOpFormatChange, format));
    EXPECT_EQ(1, e.handle->Dispatch(EOpGetOutputChannels));
    EXPECT_EQ(0, e.handle->Dispatch(EOpGetDelay));
  }
}

TEST(PassThroughElements, PrePlaybackLendsItsRingWhileProcessing)
{
  TPlaybackInputTaps reader;
  // The global now points at a local variable, so it must be cleared before the function ends. The
  // inner scopes destroy the elements while the reader still exists.
  g_playbackInput.store(&reader);
  {
    TElement silent(CreatePrePlaybackElement(nullptr, nullptr, nullptr), 2);
    // Without a callback the start fails with -1, and nothing may be lent after a failed start.
    EXPECT_EQ(-1, silent.handle->Dispatch(EOpStart));
    EXPECT_EQ(nullptr, reader.dryTap.load());
  }
  {
    TElement e(CreatePrePlaybackElement(&Answering, nullptr, nullptr), 2);
    auto* element = static_cast<TPrePlaybackPlugin*>(e.handle->element);
    // The ring and its armed word lent are the element's own (they lie inside it).
    auto inside = [element](void const* p)
    {
      // Compares addresses with the bounds of the element object. A null pointer lies outside
      // them, so the checks also prove that something was lent.
      auto const* begin = reinterpret_cast<char const*>(element);
      auto const* at = static_cast<char const*>(p);
      return at >= begin && at < begin + sizeof(TPrePlaybackPlugin);
    };
    EXPECT_EQ(0, e.handle->Dispatch(EOpStart));
    EXPECT_TRUE(inside(reader.dryTap.load()));
    int* const armed = reader.dryTapArmed.load();
    EXPECT_TRUE(inside(armed));
    EXPECT_EQ(0, e.handle->Dispatch(EOpStop));
    // Stop takes back the ring alone and leaves the address of the armed word in place. A null
    // dryTap is therefore the sign that nothing is lent.
    EXPECT_EQ(nullptr, reader.dryTap.load());
    EXPECT_EQ(armed, reader.dryTapArmed.load());
  }
  g_playbackInput.store(nullptr);
}

TEST(PassThroughElements, SmartBypassDefaultsAndFaderRange)
{
  TSmartBypassSettings const defaults;
  EXPECT_EQ(2, defaults.timeRes);
  EXPECT_EQ(1, defaults.corr);
  EXPECT_EQ(1.0f, defaults.gain);
  EXPECT_EQ(1, defaults.lastBypassMode);
  double low = 0, high = 0;
  GetFaderRange(nullptr, &low, &high);
  EXPECT_EQ(-48.0, low);
  EXPECT_EQ(6.0, high);
  int context = 0;
  // The range is the same with and without a context.
  GetFaderRange(&context, &low, &high);
  EXPECT_EQ(-48.0, low);
  EXPECT_EQ(6.0, high);
}

TEST(PassThroughElements, SmartBypassGroupWithoutTagsGivesTheDefaultsAndSavingWritesThem)
{
  // A copy, not a reference: SmartBypassSettings() gives access to values shared by the whole
  // program, which the last line puts back for the other tests.
  TSmartBypassSettings const kept = SmartBypassSettings();
  QByteArray empty;
  {
    TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
    // An unrelated value makes this a valid stream that holds none of the smart bypass tags.
    out.SetValue(5, "Other", 0);
    empty = out.GetAsByteArray();
  }
  // Values other than the defaults, so that the check can tell a reset from a load that leaves
  // missing tags alone.
  SmartBypassSettings().timeRes = 9;
  SmartBypassSettings().gain = 0.25f;
  {
    TTaggedInputStream in(ETaggedMode, empty, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    LoadSmartBypassSettings(in);
  }
  EXPECT_EQ(2, SmartBypassSettings().timeRes);
  EXPECT_EQ(1.0f, SmartBypassSettings().gain);
  // An element takes the values over and writes them back when it goes.
  SmartBypassSettings().gain = 0.5f;
  TPlugin* element = CreatePrePlaybackElement(nullptr, nullptr, nullptr);
  // Changed after the element took 0.5 at its creation. Destroying it must bring the 0.5 back,
  // which shows that it keeps its own copy and that its values replace what was set meanwhile.
  SmartBypassSettings().gain = 3.0f;
  element->Dispatch(EOpDestroy);
  EXPECT_EQ(0.5f, SmartBypassSettings().gain);
  SmartBypassSettings().gain = 1.0f;
  TTaggedOutputStream out(ETaggedMode, "T", EAutoDeleteItems);
  SaveSmartBypassSettings(out);
  QByteArray const saved = out.GetAsByteArray();
  TTaggedInputStream in(ETaggedMode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // The fallbacks of -1 differ from every expected value, so a tag that wasn't written can't pass.
  EXPECT_EQ(2, in.GetValue(-1, "TimeRes", 0));
  EXPECT_EQ(1, in.GetValue(-1, "corr", 0));
  EXPECT_EQ(1.0f, in.GetValue(-1.0f, "Gain", 0));
  EXPECT_EQ(1, in.GetValue(-1, "LastBypassMode", 0));
  SmartBypassSettings() = kept;
}
