/*
 * Keeps the pointer to the clipboard document and decides whether a paste may go ahead. CheckPaste
 * joins the rate question and the size limit; CheckSizeIncrease applies the same limit to a plain
 * number of added frames. The checks change no document: they return a verdict and tell the user
 * about a refusal.
 */
#include "source/documents/AudioClipboard.h"

#include "core/files/MessageCallbacks.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

TWave* g_audioClipboard = nullptr;

namespace
{
// Without the application's notice nothing waits for a box: the refusal is logged.
void LogInfo(QString const& text, int)
{
  qInfo().noquote() << text;
}
} // namespace

// Starts with the logging function, so callers invoke it without a null test; never set it to
// null.
void (*g_showAutoCloseInfo)(QString const& text, int milliseconds) = LogInfo;

bool (*g_systemClipboardHasAudio)() = nullptr;

bool SystemClipboardHasAudio()
{
  return g_systemClipboardHasAudio && g_systemClipboardHasAudio();
}

// A clipboard document of length 0 counts as empty, and the system clipboard is then asked if the
// caller wants it.
bool HasAudioToPaste(bool checkSystemClipboard)
{
  if (g_audioClipboard && g_audioClipboard->GetLength() != 0)
    return true;
  return checkSystemClipboard && SystemClipboardHasAudio();
}

void FreeAudioClipboard()
{
  TWave* clipboard = g_audioClipboard;
  if (!clipboard)
    return;
  // Cleared before DeleteSelf, so code that runs during the deletion finds no clipboard instead of
  // a dying one.
  g_audioClipboard = nullptr;
  g_montageClipboardTrackIndex = -1;
  clipboard->DeleteSelf();
}

// The rate comes first: a "no" there returns at once, without a size message after it.
bool CheckPaste(TWave const& destination, TWave const& source, bool checkRate, bool checkSize)
{
  if (checkRate && !CheckPasteSampleRate(destination, source))
    return false;
  if (checkSize)
    return CheckPasteSize(destination, source);
  return true;
}

bool CheckPasteSampleRate(TWave const& destination, TWave const& source)
{
  if (destination.m_sampleRate == source.m_sampleRate)
    return true;
  QString const question = QCoreApplication::translate(
      "QFile",
      "The audio data you are about to paste has a different sample rate than the destination file. "
      "If you continue, the section will play back at the wrong pitch.\nDo you want to paste anyway?");
  // Nothing is resampled; a "yes" accepts the changed pitch.
  return MessYesNo(question, QString()) == kMessYes;
}

// Widening to 64 bits before multiplying keeps large products from overflowing an int. A selection
// includes its end frame and is counted with the destination's channels: frames 10 to 19 at 3
// bytes, pasted into a stereo file, add 10 * 2 * 3 = 60 bytes.
int64_t PasteBytes(TWave const& destination, TWave const& source)
{
  int64_t const destinationBytes =
      int64_t(destination.GetLength()) * destination.m_channelCount * destination.GetBytesPerSample();
  int64_t sourceBytes;
  if (source.IsAudioClipboard() || !source.HasSelection())
    sourceBytes = int64_t(source.GetLength()) * source.m_channelCount * source.GetBytesPerSample();
  else
    sourceBytes = int64_t(source.GetSelectionEnd() - source.GetSelectionStart() + 1) *
                  destination.m_channelCount * source.GetBytesPerSample();
  return destinationBytes + sourceBytes;
}

namespace
{
void RefuseSize()
{
  MessOk(QCoreApplication::translate("QFile",
                                     "Sorry, you are not allowed to increase the Wave size beyond the 2 "
                                     "GB limit. You should consider working with smaller Audio Files."),
         QString());
}
} // namespace

bool CheckSizeIncrease(TWave const& destination, int64_t frames)
{
  // At least 1, because the limit is divided by it below.
  int64_t const frameBytes =
      int64_t(std::max(1, destination.m_channelCount * destination.GetBytesPerSample()));
  int64_t const total = int64_t(destination.GetLength()) + std::max<int64_t>(frames, 0);
  // Dividing the limit first avoids an overflow in the product. For 16-bit stereo a frame has 4
  // bytes, so the total must stay below 500000000 frames.
  if (frames >= 0 && total < kPasteSizeLimit / frameBytes && total * frameBytes < kPasteSizeLimit)
    return true;
  RefuseSize();
  return false;
}

bool CheckPasteSize(TWave const& destination, TWave const& source)
{
  if (PasteBytes(destination, source) < kPasteSizeLimit)
    return true;
  MessOk(QCoreApplication::translate("QFile",
                                     "Sorry, you are not allowed to increase the Wave size beyond the 2 "
                                     "GB limit. You should consider working with smaller Audio Files."),
         QString());
  return false;
}

// Tests nothing itself: call it once the mode is known to forbid the tool.
void CheckNotMidSide()
{
  g_showAutoCloseInfo(QCoreApplication::translate("QFile", "This tool can't be used in Mid/Side edit mode"),
                      2000);
}

void CheckNotMidSideOrSingleChannel()
{
  g_showAutoCloseInfo(QCoreApplication::translate(
                          "QFile", "This tool can't be used in Mid/Side edit mode, on a single channel"),
                      2000);
}
