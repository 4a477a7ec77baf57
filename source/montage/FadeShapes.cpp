/*
 * Computes fade curves and applies them to audio. One part evaluates a shape from packed envelope
 * flags and translates between shape indexes, names and codes. The other runs a fade over a wave
 * range block by block, with a record that carries the position from one block to the next.
 * Pasting with a crossfade builds on that: it fades the destination out, fades a temporary wave
 * in, mixes the two and pastes what is left over, all as one undo step.
 */
#include "source/montage/FadeShapes.h"

#include "source/AudioEngine/FadeDefaults.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/PasteAudio.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveRangeStreams.h"
#include "source/documents/WaveUndo.h"
#include "source/waveeditor/RangeProcessor.h"
#include "source/waveeditor/SampleOperations.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace
{
double const kHalfPi = 1.5707963267948966;
double const kPi = 3.141592653589793;
// ln 100 and ln 1001, as the curves have always used them.
double const kLn100 = 4.6051702;
double const kLn1001 = 6.9087548;

// Two bits choose how a curve is derived from its partner; both set means the average of the two
// ways, none the plain shape.
std::uint32_t const kComplementMask = 0xc0000;
std::uint32_t const kEqualGain = 0x40000;
std::uint32_t const kEqualPower = 0x80000;

// Each curve runs from 0 at x = 0 to 1 at x = 1; the divisors 99 and ln 1001 see to that for codes
// 5 and 6. An unknown code gives the straight line.
double PlainShape(int code, double x)
{
  switch (code)
  {
  case 1:
    return std::sin(x * kHalfPi);
  case 2:
    return std::sqrt(std::max(0.0, x));
  case 3:
    return (std::sin(x * kPi - kHalfPi) + 1) * 0.5;
  case 4:
    return x * x;
  case 5:
    return (std::exp(kLn100 * x) - 1) / 99;
  case 6:
    return std::log(1000 * x + 1) / kLn1001;
  default:
    return x;
  }
}

} // namespace

float EvaluateFadeShape(std::uint32_t flags, double x)
{
  int const code = int((flags >> 20) & 0x1f);
  std::uint32_t const complement = flags & kComplementMask;
  double value;
  if (complement == 0)
  {
    value = PlainShape(code, x);
  }
  else
  {
    // Evaluates the partner fade at the mirrored position and derives the gain that complements
    // it. For the linear shape at x = 0.25, a is 0.75: equal gain gives 0.25, equal power about
    // 0.66 and the average about 0.46. The clamp keeps the square root's argument from going
    // negative.
    double const a = std::clamp(PlainShape(code, 1 - x), 0.0, 1.0);
    double const power = std::sqrt(1 - a * a);
    if (complement == kEqualGain)
      value = 1 - a;
    else if (complement == kEqualPower)
      value = power;
    else
      value = (power + (1 - a)) * 0.5;
  }
  // An x outside 0..1 can carry a curve past its ends; the linear shape at 1.2 gives 1.
  return std::clamp(static_cast<float>(value), 0.0f, 1.0f);
}

int const g_fadeShapes[7] = {0, 1, 2, 3, 4, 5, 6};
int g_fadeInShape = 0;
int g_fadeOutShape = 0;

QString FadeShapeName(int shape)
{
  // The macro only marks the texts for translation. They are looked up on each call, so the name
  // follows the translator installed at that time.
  static char const* const names[] = {
      QT_TRANSLATE_NOOP("FadeShapes", "Linear"),      QT_TRANSLATE_NOOP("FadeShapes", "Sinus"),
      QT_TRANSLATE_NOOP("FadeShapes", "Square Root"), QT_TRANSLATE_NOOP("FadeShapes", "Sinusoid"),
      QT_TRANSLATE_NOOP("FadeShapes", "Logarithmic"), QT_TRANSLATE_NOOP("FadeShapes", "Exponential"),
      QT_TRANSLATE_NOOP("FadeShapes", "Exponential+")};
  return shape >= 0 && shape <= 6 ? QCoreApplication::translate("FadeShapes", names[shape]) : QString();
}

char const* FadeShapeIdentifier(int shape)
{
  static char const* const identifiers[] = {"linear", "sinus", "square_root", "sinusoid",
                                            "log",    "exp",   "exp_plus"};
  // An unknown shape falls back to "linear", where FadeShapeName returns an empty string.
  return shape >= 0 && shape <= 6 ? identifiers[shape] : identifiers[0];
}

QString GetFadeShapeName(int index)
{
  static char const* const names[] = {QT_TRANSLATE_NOOP("Audio", "Linear"),
                                      QT_TRANSLATE_NOOP("Audio", "Sinus (*)"),
                                      QT_TRANSLATE_NOOP("Audio", "Square-Root (*)"),
                                      QT_TRANSLATE_NOOP("Audio", "Sinusoid"),
                                      QT_TRANSLATE_NOOP("Audio", "Log"),
                                      QT_TRANSLATE_NOOP("Audio", "Exponential"),
                                      QT_TRANSLATE_NOOP("Audio", "Exponential+")};
  return QCoreApplication::translate("Audio", names[index >= 1 && index <= 6 ? index : 0]);
}

int FadeShapeEnvelopeCode(int index)
{
  // The last three indexes are ordered differently from the codes: Log is 4 here and code 6,
  // Exponential 5 and code 4, Exponential+ 6 and code 5. In PlainShape these are the logarithm,
  // the square and the exponential.
  static int const codes[] = {0, 1, 2, 3, 6, 4, 5};
  return codes[index >= 1 && index <= 6 ? index : 0];
}

namespace
{
struct TFadeRecord
{
  // The length stays fixed for the whole fade, while the position grows with each block.
  int64_t length = 0;
  int64_t position = 0;
  int index = 0;
  bool fadeIn = true;
};

int ProcessFadeBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  if (callKind != kBlockInput)
    return kBlockDone;
  auto& fade = *static_cast<TFadeRecord*>(state);
  output.first = input.first;
  if (input.first <= 0)
    return kBlockReady;
  double const length = double(std::max<int64_t>(fade.length, 1));
  for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
  {
    float const* const in = input.channels[c];
    float* const out = output.channels[c];
    for (int j = 0; j < input.first; ++j)
    {
      // The position runs on across blocks, so the curve does not depend on the block size. Over 4
      // frames h is 0, 0.25, 0.5 and 0.75; a fade out reads the curve at 1, 0.75, 0.5 and 0.25.
      double const h = double(fade.position + j) / length;
      out[j] = FadeCurveValue(fade.index, fade.fadeIn ? h : 1 - h) * in[j];
    }
  }
  // Advanced only after the last channel, so that all channels of a block get the same gains.
  fade.position += input.first;
  return kBlockReady;
}

QString WaveText(char const* text)
{
  return QCoreApplication::translate("TWave", text);
}
} // namespace

float FadeCurveValue(int index, double x)
{
  return FadeShapeGain(index, x);
}

bool FadeAudioRange(TWave& document, QObject* parent, uint64_t channels, frame_t first, frame_t last,
                    bool fadeIn, int index, bool checkProcessing, bool withUndo)
{
  if (last < first)
    return false;
  if (checkProcessing && !document.CanStartProcessing(true))
    return false;
  if (index == -1)
    index = fadeIn ? g_fadeInShape : g_fadeOutShape;
  // Channels the document does not have are dropped; if none remain there is nothing to fade.
  uint64_t const mask = channels & document.GetChannelMask();
  int const count = CountChannels(mask);
  if (count == 0)
    return false;
  TFadeRecord fade;
  fade.length = last - first + 1;
  fade.index = index;
  fade.fadeIn = fadeIn;
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  // A single channel taken from a wave with several needs a mono output format, not the document's
  // own.
  if (count == 1 && document.m_channelCount > 1)
    args.outputFormat.m_channelMode = EChannelMonoMix;
  args.inputChannels = TChannelSet(count, mask, 0, 0);
  args.start = first;
  args.end = last;
  args.callback = ProcessFadeBlock;
  // The record lives on this stack frame, so the processing must be finished with it when
  // ProcessWaveRange returns.
  args.state = &fade;
  args.caption = WaveText(fadeIn ? "Fade In" : "Fade Out");
  args.undo = withUndo;
  return ProcessWaveRange(args);
}

void PasteAndCrossfade(TWave& destination, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                       int index, TWave& source, frame_t sourceStart, frame_t sourceEnd, int32_t midSideCheck,
                       bool checkProcessing)
{
  // With this check on, both of the two lowest channel bits must be set; otherwise a message is
  // shown and nothing changes.
  if (midSideCheck == 1 && (channels & 3) != 3)
  {
    CheckNotMidSideOrSingleChannel();
    return;
  }
  if (start == end || end < start || sourceEnd < sourceStart)
    return;
  if (checkProcessing && !destination.CanStartProcessing(true))
    return;
  uint64_t const mask = channels & destination.GetChannelMask();
  // One transaction spans the fade, the mix and the paste, which is why the fades below run
  // without undo of their own. Their processing check is off too, as it was made above.
  TWaveUndoTransaction transaction(destination, kUndoAudio | kUndoMarkers, WaveText("Paste and Crossfade"));
  std::unique_ptr<TWave> temporary;
  {
    TProcessingGuard const guard(&destination);
    try
    {
      // The fade in is applied to this temporary wave, so the source keeps its audio.
      temporary = std::make_unique<TWave>(nullptr, source, false, sourceStart, sourceEnd, 8,
                                          CountChannels(mask) == 2 ? uint64_t(3) : uint64_t(1));
      // n is the overlap. With a destination range of 1000..1999 and 1500 source frames, source
      // frames 0..999 are mixed in and 1000..1499 are pasted at 2000. A source shorter than the
      // range is mixed over its own length and nothing is pasted.
      frame_t const n = end - start + 1;
      frame_t const length = temporary->GetLength();
      if (FadeAudioRange(destination, parent, mask, start, end, false, index, false, false) &&
          FadeAudioRange(*temporary, parent, temporary->GetChannelMask(), 0, std::min(n, length) - 1, true,
                         index, false, false))
      {
        uint64_t const sourceMask = temporary->GetChannelMask();
        MixAudio(destination, parent, mask, start, *temporary, sourceMask, 1.0f, 1.0f, 0,
                 std::min(n, length) - 1, false, false);
        if (length > n)
          PasteAudio(destination, end + 1, int64_t(mask), 0, *temporary, n, length - 1, sourceMask, true,
                     false, false, false, WaveText("Paste"));
      }
    }
    catch (...)
    {
      // An exception can leave some channels changed and others not, so their lengths are evened
      // out before it goes on to the caller. The commit below is then not reached.
      destination.EqualizeChannelLengths(false, true);
      throw;
    }
  }
  destination.NotifyStyleChanged(false);
  transaction.Commit();
}
