/*
 * Supplies the neutral answers of the media interface, the silent placeholder media, and the test
 * whether a dropped range covers its whole media. A media class overrides what it can really
 * answer; the rest reports empty names, zero length or no samples. The process-wide view opener is
 * kept here as an atomic pointer, so setting and fetching it need no lock.
 */
#include "source/documents/base/TAbstractMedia.h"

#include "source/documents/base/TSamplePattern.h"

#include <QCoreApplication>

#include <atomic>
#include <bitset>
#include <cstring>

TAbstractMedia::TAbstractMedia(TAudioObject* document)
    : m_publisher("AbstractMedia", 10, false), m_document(document)
{
}

TAbstractMedia::TAbstractMedia() : m_publisher("AbstractMedia", 10, false) {}

TAbstractMedia::~TAbstractMedia() = default;

void TAbstractMedia::GetFileNames(TFileName* name, TFileName* secondName, TFileName const*,
                                  QString* compact) const
{
  if (name)
    *name = TFileName();
  if (secondName)
    *secondName = TFileName();
  if (compact)
    compact->clear();
}

QString TAbstractMedia::GetMediaTitle(int) const
{
  return QString();
}

frame_t TAbstractMedia::GetMediaLength(int) const
{
  return 0;
}

int TAbstractMedia::GetPeakState(QWidget*, int, int, bool, TFileName const*) const
{
  return 16;
}

void TAbstractMedia::ShowInEditor(frame_t, frame_t, frame_t, bool, int, double) {}

// The base delivers no frames, unlike TVoidMedia, which reports the full count and fills the
// buffers with silence.
int TAbstractMedia::ReadSamples(float**, frame_t, int, uint64_t, int)
{
  return 0;
}

int TAbstractMedia::ReadSamplesAt(frame_t, int, uint64_t, float**, int)
{
  return 0;
}

void TAbstractMedia::GetMediaUniqueId(uint8_t id[16]) const
{
  // The caller's array must hold 16 bytes; the parameter is a plain pointer despite its written
  // size.
  std::memset(id, 0, 16);
}

bool TAbstractMedia::GetSamplePattern(TSamplePattern&) const
{
  return false;
}

namespace
{
std::atomic<TMediaViewOpener> g_mediaViewOpener{nullptr};
} // namespace

void SetMediaViewOpener(TMediaViewOpener opener)
{
  g_mediaViewOpener.store(opener);
}

TMediaViewOpener GetMediaViewOpener()
{
  // Null until an opener is set, so callers must test the result before calling it.
  return g_mediaViewOpener.load();
}

QString TVoidMedia::GetMediaTitle(int) const
{
  // Made once for the process; every caller gets a shared copy.
  static QString const title = QCoreApplication::translate("AudioMontage", "Empty");
  return title;
}

namespace
{
// Buffers are packed, one per set bit in the low eight, not indexed by channel number: mask 0x05
// clears buffers[0] and buffers[1]. Null entries are skipped, and offset counts samples from the
// start of each buffer.
int ZeroFill(float** buffers, int frames, uint64_t channelMask, int offset)
{
  // Keeps a negative count from turning into a huge size in memset; the requested count is still
  // returned.
  if (!buffers || frames <= 0)
    return frames;
  int const channels = int(std::bitset<8>(channelMask & 0xFF).count());
  for (int c = 0; c < channels; ++c)
    if (buffers[c])
      std::memset(buffers[c] + offset, 0, sizeof(float) * size_t(frames));
  return frames;
}
} // namespace

int TVoidMedia::ReadSamples(float** buffers, frame_t, int frames, uint64_t channelMask, int)
{
  return ZeroFill(buffers, frames, channelMask, 0);
}

int TVoidMedia::ReadSamplesAt(frame_t, int frames, uint64_t channelMask, float** buffers, int offset)
{
  return ZeroFill(buffers, frames, channelMask, offset);
}

bool TMediaRangeItem::IsWholeMedia(frame_t* lastFrame) const
{
  if (start != 0 || !media)
    return false;
  // The length depends on the sample rate, so a media without a pattern cannot be judged and
  // counts as not whole. TVoidMedia inherits that answer.
  TSamplePattern pattern;
  if (!media->GetSamplePattern(pattern))
    return false;
  frame_t const length = media->GetMediaLength(pattern.m_sampleRate);
  // Written even when the result is false because of the end, but left untouched by the early
  // returns above.
  if (lastFrame)
    *lastFrame = length - 1;
  // The end is inclusive: a media of 48000 frames is whole for start 0 and end 47999.
  return end + 1 == length;
}
