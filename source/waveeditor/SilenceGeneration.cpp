/*
 * Puts silence into a document in one of three modes: replacing a range, inserting at a position
 * or appending at the end. RunExplicitSilence loads a preset and passes it to RunSilence, which
 * works out mode, position and length and opens the undo step. With fades on or a non-zero type,
 * GenerateSilence builds the new audio; otherwise SilenceAudio or InsertSilence does the work. The
 * nested edits run with their own undo off, so that RunSilence's transaction covers them all. A
 * false from GenerateSilence becomes an exception there, which undoes the whole step.
 */
#include "source/waveeditor/SilenceGeneration.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTimeMetrics.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TVirtualFileIterator.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"
#include "source/waveeditor/RangeProcessor.h"
#include "source/waveeditor/SegmentEdits.h"

#include <QCoreApplication>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
QString SilenceName()
{
  return QCoreApplication::translate("Audio", "Silence", "Muting audio");
}

// The faded frames of the masked channels, one channel list each, over one temporary 32-bit float
// audio file at the document's rate.
QVector<TVirtualWave> FadedPiece(TWave& document, uint64_t mask, frame_t start, frame_t count, bool fadeOut,
                                 int32_t editMode)
{
  TSampleFifo buffer;
  // The size is tested before the read because the sample block below counts its frames in 32
  // bits.
  if (count > INT32_MAX || !ReadWaveRange(document, mask, start, start + count - 1, buffer, editMode))
    TExceptionThrower(false).SetAndThrow(
        QCoreApplication::translate("Audio", "The audio could not be read."));
  // Both ramps leave full gain out or reach it on the side away from the silence. For 4 frames the
  // fade-out gains are 0.75, 0.5, 0.25, 0 and the fade-in gains 0.25, 0.5, 0.75, 1. count must be
  // at least 1, which the callers ensure.
  for (int c = 0; c < buffer.channelCount; ++c)
    for (frame_t k = 0; k < count; ++k)
      buffer.channels[c][k] *=
          fadeOut ? float(double(count - 1 - k) / double(count)) : float(double(k + 1) / double(count));
  TFloatSampleBlock block;
  // The block only borrows the buffer's channel pointers, so the buffer has to live until the file
  // has been created.
  block.channels = buffer.channelCount;
  block.frames = int32_t(count);
  block.buffers = buffer.channels;
  TAudioFile* const file = CreateAudioFileFromSamples(
      block, TSamplePattern(EFormatFloat32, buffer.channelCount, true, document.m_sampleRate));
  if (!file)
    TExceptionThrower(false).SetAndThrow(
        QCoreApplication::translate("Audio", "The audio could not be read."));
  // The segments hold the file's uses: it goes when the last of them does.
  QVector<TVirtualWave> channels(buffer.channelCount);
  for (int c = 0; c < buffer.channelCount; ++c)
    channels[c].InsertSegment(new TAudioFileSegment(file, 0, count, c), 0);
  return channels;
}
} // namespace

TSilenceConfig::TSilenceConfig() : TAbstractPreset("Silence", "Presets/Silence", false, nullptr) {}

TSilenceConfig::~TSilenceConfig() = default;

bool TSilenceConfig::IsDifferent(TSilenceConfig const& o) const
{
  // A new setting has to be added here and in ResetToDefaults, WriteState and RestoreState, or
  // changes to it go unnoticed or get lost.
  return m_length != o.m_length || m_asSelection != o.m_asSelection || m_fade != o.m_fade ||
         m_fadeTime != o.m_fadeTime || m_type != o.m_type ||
         m_noiseFile.qString() != o.m_noiseFile.qString() || m_noiseGain != o.m_noiseGain ||
         m_destination != o.m_destination;
}

// Tells only equal (0) from not equal (1) and gives no order, so it can't serve for sorting. A
// preset of another type counts as not equal.
int TSilenceConfig::Compare(TAbstractPreset const& other) const
{
  auto const* o = dynamic_cast<TSilenceConfig const*>(&other);
  return o && !IsDifferent(*o) ? 0 : 1;
}

bool TSilenceConfig::ResetToDefaults()
{
  // The values come from a fresh object, so the defaults stand only in the class declaration. What
  // the base class holds is not touched.
  TSilenceConfig const defaults;
  m_length = defaults.m_length;
  m_asSelection = defaults.m_asSelection;
  m_fade = defaults.m_fade;
  m_fadeTime = defaults.m_fadeTime;
  m_type = defaults.m_type;
  m_noiseFile = defaults.m_noiseFile;
  m_noiseGain = defaults.m_noiseGain;
  m_destination = defaults.m_destination;
  return true;
}

void TSilenceConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  // The tags and value types must match those in RestoreState, or stored presets no longer read
  // back.
  stream.SetValue(static_cast<long long>(m_length), "fra");
  stream.SetValue(m_asSelection, "sel");
  stream.SetValue(m_fade, "cfa");
  stream.SetValue(int(m_fadeTime), "fad");
  stream.SetValue(int(m_type), "typ");
  stream.SetValue(m_noiseFile.qString(), "fil");
  stream.SetValue(m_noiseGain, "gai");
  stream.SetValue(int(m_destination), "emo");
}

bool TSilenceConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  // Without the group nothing has been changed yet, and the settings keep their values.
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_length = frame_t(stream.GetValue(static_cast<long long>(m_length), "fra"));
  m_asSelection = stream.GetValue(m_asSelection, "sel");
  m_fade = stream.GetValue(m_fade, "cfa");
  m_fadeTime = stream.GetValue(int(m_fadeTime), "fad");
  m_type = stream.GetValue(int(m_type), "typ");
  m_noiseFile = TFileName(stream.GetValue(m_noiseFile.qString(), "fil"));
  m_noiseGain = stream.GetValue(m_noiseGain, "gai");
  m_destination = stream.GetValue(int(m_destination), "emo");
  return true;
}

bool GenerateSilence(TWave& document, TSilenceConfig const& config, uint64_t channels, frame_t first,
                     frame_t last, ESilenceMode mode, int32_t editMode, bool ownUndo)
{
  // False also stands for an empty range or a refused start, not just for a failure midway.
  if (last < first || !document.CanStartProcessing(true))
    return false;
  TProcessingGuard const guard(&document);
  TScopedWaveLock const lock(document);
  TWaveUndoTransaction transaction(document, kUndoAudio | kUndoMarkers, SilenceName(), 0, false, ownUndo);
  try
  {
    // Bits of channels the document doesn't have are dropped, so the comparison with its mask
    // further down is exact.
    uint64_t const mask = channels & document.GetChannelMask();
    frame_t const n = last - first + 1;
    frame_t const length = document.GetLength();
    frame_t const position = first;
    frame_t fade = 0;
    if (config.m_fade)
    {
      // 10 ms at 44100 Hz make 441 frames. A fade of fewer than 2 frames is dropped.
      fade = frame_t(FramesFromMilliseconds(config.m_fadeTime, document.m_sampleRate));
      if (fade < 2)
        fade = 0;
    }
    // g is the number of frames faded out before the silence and h the number faded in after it.
    // Either is 0 where the silence touches the start or end of the file, as there is no audio to
    // fade; appending has no h at all.
    frame_t g = position == 0 ? 0 : fade;
    frame_t h = 0;
    if (mode == ESilenceMode::Insert)
      h = position == length ? 0 : fade;
    else if (mode == ESilenceMode::Replace)
      h = last == length - 1 ? 0 : fade;
    // Fades longer together than the range are scaled down in proportion. With n = 300 and two
    // fades of 400 the share is 0.375, so each becomes 150. In Replace mode this keeps the silent
    // part from going negative.
    if (n < g + h)
    {
      double const share = double(n) / double(g + h);
      if (g)
        g = frame_t(share * double(fade));
      if (h)
        h = frame_t(share * double(fade));
    }
    // The audio before the silence fades out, the audio after it fades in.
    frame_t fadeOutStart = mode == ESilenceMode::Replace ? position : position - g;
    // Too little audio before the position: at position 100 a fade of 441 shrinks to 100 and
    // starts at frame 0.
    if (fadeOutStart < 0)
    {
      g = position;
      fadeOutStart = 0;
    }
    // When replacing, the fades lie inside the range and use up part of it; otherwise they cover
    // the audio just outside the silence.
    frame_t fadeInStart = mode == ESilenceMode::Replace ? last - h + 1 : position;
    // The fade-in must not read past the end: with length 1000 and start 900, h is cut to 100.
    if (h > 0 && fadeInStart + h - 1 > length - 1)
      h = std::max<frame_t>(0, length - fadeInStart);
    // Both pieces are rendered before any channel is changed, since they are read from the
    // document's own audio at its old positions.
    QVector<TVirtualWave> const fadeOut =
        g > 0 ? FadedPiece(document, mask, fadeOutStart, g, true, editMode) : QVector<TVirtualWave>();
    QVector<TVirtualWave> const fadeIn =
        h > 0 ? FadedPiece(document, mask, fadeInStart, h, false, editMode) : QVector<TVirtualWave>();

    // Replacing 1000 frames with two fades of 100 leaves 800 silent, so the length stays the same.
    // In the other modes all n frames are silent and the document grows by n.
    frame_t const silent = mode == ESilenceMode::Replace ? n - g - h : n;
    QVector<TVirtualWave>& lists = document.GetChannels();
    // c runs over the document's channels and k over the masked ones, which is how the pieces are
    // numbered: with only the right channel masked, c = 1 uses piece 0.
    for (int c = 0, k = 0; c < lists.size() && c < 64; ++c)
    {
      if (!((mask >> c) & 1))
        continue;
      TVirtualWave assembled;
      if (!fadeOut.isEmpty())
        assembled.InsertCopyOf(&fadeOut[std::min(k, fadeOut.size() - 1)], 0);
      assembled.AppendSilence(silent);
      if (!fadeIn.isEmpty())
        assembled.InsertCopyOf(&fadeIn[std::min(k, fadeIn.size() - 1)], assembled.GetLength());
      ++k;
      TVirtualWave& channel = lists[c];
      switch (mode)
      {
      case ESilenceMode::Insert:
        // The piece brings faded versions of the frames around the position, so the originals go
        // first. With position 1000 and g = h = 100, frames 900..1099 are removed and the piece
        // goes in at 900. Without fades the range would be empty, hence the test.
        if (g + h != 0)
          channel.RemoveRange(position - g, position + h - 1);
        channel.InsertCopyOf(&assembled, position - g);
        break;
      case ESilenceMode::Append:
        if (g != 0)
          channel.RemoveRange(position - g, position - 1);
        channel.InsertCopyOf(&assembled, position - g);
        break;
      case ESilenceMode::Replace:
        channel.RemoveRange(position, last);
        channel.InsertCopyOf(&assembled, position);
        break;
      }
    }
    TWaveMarkerSequence& markers = document.GetWaveMarkers();
    // Replacing shifts nothing, so its markers stay. Otherwise the shift is n without the fades,
    // because the faded frames take the place of the originals.
    if (!markers.IsEmpty() && mode != ESilenceMode::Replace && mask == document.GetChannelMask())
    {
      markers.ShiftAfter(position, n);
      markers.UpdateRegions();
      markers.Normalize(&document, false);
      markers.SetChanged(true);
      markers.UpdateModified(&document);
    }
    document.EqualizeChannelLengths(true, true);
    document.NotifyStyleChanged(false);
    transaction.Commit();
    return true;
  }
  catch (...)
  {
    // Every exception ends here as false and its text is lost; RunSilence shows a general message
    // instead. The transaction is left uncommitted.
    document.EqualizeChannelLengths(false, true);
    return false;
  }
}

void RunSilence(QObject*, TWave* document, TSilenceConfig const& config, bool quiet, int32_t editMode)
{
  if (!document || !document->CanStartProcessing(true))
    return;
  frame_t const length = document->GetLength();
  ESilenceMode mode = ESilenceMode::Insert;
  frame_t position = 0;
  frame_t n = 0;
  bool const selection = document->HasSelection();
  // If the cursor is not beyond the end, this destination falls through to the other branch and
  // inserts at the cursor. With length 1000 and cursor 1500, 500 frames are appended.
  if (config.m_destination == TSilenceConfig::EFromEndToCursor && document->GetCursorPosition() > length)
  {
    mode = ESilenceMode::Append;
    position = length;
    n = document->GetCursorPosition() - length;
  }
  else
  {
    if (config.m_destination == TSilenceConfig::EReplaceSelection)
    {
      mode = ESilenceMode::Replace;
      if (!selection)
      {
        if (!quiet)
          MessOk(QCoreApplication::translate("Audio",
                                             "\"%1\" has no audio selection; please make an audio selection.")
                     .arg(document->GetTitle()),
                 QString());
        return;
      }
    }
    n = config.m_asSelection && selection ? document->GetSelectionLength() : config.m_length;
    position = mode == ESilenceMode::Replace ? document->GetSelectionStart() : document->GetCursorPosition();
    // A cursor beyond the end inserts at the end, without filling the gap up to it.
    position = std::min(position, length);
  }
  if (n < 1)
    return;
  try
  {
    TWaveUndoTransaction transaction(*document, kUndoAudio | kUndoMarkers, SilenceName());
    uint64_t const channels = document->GetEditChannels();
    // The selection is first brought to n frames from its middle, so that the audio at both edges
    // survives for the fades. With 100 selected from frame 0, n = 160 inserts 50..109 and n = 40
    // deletes 20..79. Position and n were fixed above, so it does no harm that DeleteAudio clears
    // the selection.
    if (mode == ESilenceMode::Replace)
    {
      frame_t const start = document->GetSelectionStart();
      frame_t const selected = document->GetSelectionLength();
      if (n > selected)
        InsertSilence(*document, channels, start + selected / 2, start + selected / 2 + (n - selected) - 1,
                      false, false, nullptr);
      else if (n < selected)
        DeleteAudio(*document, channels, start + n / 2, start + n / 2 + (selected - n) - 1, editMode, false);
    }
    if (config.m_fade || config.m_type != 0)
    {
      // The exception skips the commit, so the resizing above is undone as well.
      if (!GenerateSilence(*document, config, channels, position, position + n - 1, mode, editMode, false))
        TExceptionThrower(false).SetAndThrow(
            QCoreApplication::translate("Audio", "The silence could not be generated."));
    }
    else if (mode == ESilenceMode::Replace)
      SilenceAudio(*document, channels, position, position + n - 1, false);
    else
      InsertSilence(*document, channels, position, position + n - 1, false, false, nullptr);
    transaction.Commit();
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}

void RunExplicitSilence(QObject* owner, TWave* document, QString const& presetFile, bool quiet,
                        int32_t editMode)
{
  TSilenceConfig config;
  if (!config.Load(config.AbsoluteFileNameFromRelative(presetFile), true, 1, true))
    return;
  // The stored fade time is taken as it comes by RestoreState, so it is brought into range here
  // before use.
  config.m_fadeTime = std::clamp<int32_t>(config.m_fadeTime, 1, 2000);
  // Checks the preset's own length, even if RunSilence then uses the selection's. A null document
  // skips the check and is turned away by RunSilence.
  if (document && !CheckSizeIncrease(*document, config.m_length))
    return;
  RunSilence(owner, document, config, quiet, editMode);
}
