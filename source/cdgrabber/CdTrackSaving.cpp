/*
 * Saves the sectors that the CD reader delivers as audio files and runs such a read on a thread of
 * its own. FillCdTrackTable turns the chosen rows into sector ranges, and TImportTrackTask passes
 * that table to the installed access table's ReadTracks. The reader then calls the open, write and
 * close operations here, which share one TCdTrackSaveState per reading as their handle. In
 * Ultra-Safe mode the first readings of a track only feed a checksum, and a file is created once
 * those readings agree.
 */
#include "source/cdgrabber/CdTrackSaving.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/cdgrabber/CdImportSettings.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/metadata/FormatMetaData.h"
#include "source/render/TFileOutputTask.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// A starting size only. A full block of 27 sectors holds 15876 frames, and WriteSectorsToFile
// enlarges the buffers when a block needs more.
constexpr int kInitialFrames = 4096;

// Accepts ASCII digits alone, matching the characters that NumberCdTrackNames strips;
// QChar::isDigit would also accept digits of other scripts.
bool IsDigit(QChar c)
{
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The CD-Text of the entry's track (the title falling back on the list's name) as meta-data; empty
// when the track has none.
TFormatMetaDataMap TrackMetaData(TCdReadContext const& context, int trackIndex)
{
  TFormatMetaDataMap map;
  TCdDescription const* const cd = context.cdDescription;
  TCdTrackDescription const* const track =
      cd && trackIndex >= 0 && trackIndex < cd->trackCount ? &cd->tracks[trackIndex] : nullptr;
  // Empty texts are left out, so the map stays empty when nothing is known and the caller can test
  // for that.
  auto add = [&](char const* key, QString const& text)
  {
    if (!text.isEmpty())
      map.insert(key, text);
  };
  QString title = track ? QString::fromUtf8(track->title) : QString();
  if (title.isEmpty() && context.trackNames)
    title = context.trackNames->value(trackIndex);
  add("title", title);
  if (track)
  {
    add("performer", QString::fromUtf8(track->performer));
    add("songWriter", QString::fromUtf8(track->songwriter));
    add("composer", QString::fromUtf8(track->composer));
    add("arranger", QString::fromUtf8(track->arranger));
    add("message", QString::fromUtf8(track->message));
    add("ISRC", QString::fromUtf8(track->isrc));
  }
  if (cd)
    add("album", QString::fromUtf8(cd->discTitle));
  // The number is added only beside other data, as a number alone would make the map look filled.
  // Index 0 becomes "1".
  if (!map.isEmpty())
    map.insert("track", QString::number(trackIndex + 1));
  return map;
}

// What the entry's file's texts refer to: the title (as the meta-data gives it when "ConvertToAttr"
// is on, else the list's name), the ISRC as the byte block, the track's index and the track count.
TDocumentVariableContext TrackVariableContext(TCdReadContext const& context, TCdTrackTable const& table,
                                              int trackIndex, bool convertToAttributes)
{
  TDocumentVariableContext variables;
  TCdDescription const* const cd = context.cdDescription;
  TCdTrackDescription const* const track =
      cd && trackIndex >= 0 && trackIndex < cd->trackCount ? &cd->tracks[trackIndex] : nullptr;
  if (convertToAttributes && track)
    variables.m_text = QString::fromUtf8(track->title);
  if (variables.m_text.isEmpty() && context.trackNames)
    variables.m_text = context.trackNames->value(trackIndex);
  // The length is bounded by the array's size, so an ISRC that fills the array without a
  // terminator is not read past its end.
  if (track)
    variables.m_block = QByteArray(track->isrc, static_cast<int>(qstrnlen(track->isrc, sizeof track->isrc)));
  // The index is the zero-based one of the disc, while the count is the number of entries in this
  // read, which is smaller when only some tracks were chosen.
  variables.m_firstNumber = trackIndex;
  variables.m_secondNumber = table.trackCount;
  return variables;
}

// Copies at most size - 1 bytes and always terminates; size has to be at least 1.
void CopyText(char* destination, int size, QByteArray const& text)
{
  int const n = std::min(size - 1, static_cast<int>(text.size()));
  std::memcpy(destination, text.constData(), static_cast<size_t>(std::max(n, 0)));
  destination[std::max(n, 0)] = '\0';
}
} // namespace

TCdTrackSaveState::TCdTrackSaveState()
{
  conversion.channelCount = 2;
  conversion.Resize(kInitialFrames, 0);
}

TCdTrackSaveState::~TCdTrackSaveState() = default;

TFileName MakeCdTrackFileName(TFileName const& destinationFolder, QStringList const& trackNames, int index,
                              QString const& extension)
{
  // An index outside the list gives an empty name instead of failing.
  QString text = trackNames.value(index);
  // "/" becomes "-" and trailing dots go, so ".." can never name a folder above.
  TFileName::ImposeGoodElementFormat(text, true, true, '-');
  // Added after the clean-up, so the replacement of characters and the trimming of dots affect the
  // track's name and not its extension.
  if (!extension.isEmpty())
    text += QLatin1Char('.') + extension;
  TFileName name(destinationFolder, text);
  name.ImposeGoodFormat();
  return name;
}

// Replaces numbering that the names already carry. Old numbers are stripped only when all names
// share the pattern: "01 Intro" and "02 Song" lose theirs, but beside "Intro" a title such as "7
// Days" keeps its digit.
void NumberCdTrackNames(QStringList& trackNames, char const* format, bool atStart)
{
  int const count = trackNames.size();
  int startDigit = 0, startParen = 0, endDigit = 0, endParen = 0;
  for (QString const& name : trackNames)
  {
    // An empty name adds to no counter, so a single one keeps the totals below count and prevents
    // any stripping.
    if (name.isEmpty())
      continue;
    startDigit += IsDigit(name.front()) ? 1 : 0;
    startParen += name.front() == QLatin1Char('(') ? 1 : 0;
    endDigit += IsDigit(name.back()) ? 1 : 0;
    endParen += name.back() == QLatin1Char(')') ? 1 : 0;
  }
  // Digits and parentheses are counted apart: a list mixing "1 A" with "(2) B" matches neither
  // pattern and is left as it is.
  bool const trimStart = count > 0 && (startDigit == count || startParen == count);
  bool const trimEnd = count > 0 && (endDigit == count || endParen == count);
  char16_t const* const numbering = u" _()0123456789";
  for (int i = 0; i < count; ++i)
  {
    TString<char16_t> text = WStr(trackNames.at(i));
    if (trimStart)
      text.TrimInt(numbering, 1);
    if (trimEnd)
      text.TrimInt(numbering, 4);
    QString name = text.qString();
    AddCount(name, i + 1, std::max(count, 10), format, atStart);
    trackNames[i] = name;
  }
}

// Creates the state for one reading of one entry. The returned handle belongs to the reader until
// CloseSavedTrack frees it; null, for a missing format or any exception, makes the reader end the
// read.
void* OpenTrackForSaving(TCdTrackTable* table, TCdReadContext* context, int entryIndex)
{
  try
  {
    auto state = std::make_unique<TCdTrackSaveState>();
    state->entryIndex = entryIndex;
    // A repeated reading starts its count again, otherwise the frames of every attempt would add
    // up.
    table->framesDelivered[entryIndex] = 0;
    if (context->ultraSafe)
    {
      context->repeatEntry = 0;
      // attempt is 0 only for the first reading of an entry, so what the previous track agreed on
      // is forgotten here and kept during the repeats.
      if (context->attempt == 0)
      {
        context->stableRuns = 0;
        context->referenceCrc = 0;
        context->secured = 0;
      }
      // A securing reading gets a state without an output: its sectors are only summed into the
      // checksum and no file is touched.
      if (!context->secured)
        return state.release();
    }
    if (!context->formatConfig)
      return nullptr;
    // Each entry's own copy: one track's meta-data never reaches the next one's file.
    TAudioFileFormatConfig config(*context->formatConfig);
    TCdTrackRange const& range = table->tracks[entryIndex];
    QStringList const noNames;
    TFileName const name = MakeCdTrackFileName(TFileName(QString::fromUtf8(table->destinationFolder)),
                                               context->trackNames ? *context->trackNames : noNames,
                                               range.trackIndex, QString::fromLatin1(config.GetExtension()));
    // The name is kept in the table because the error message and the call that opens the finished
    // file both take it from there.
    CopyText(table->currentOutputName, sizeof table->currentOutputName, name.qString().toUtf8());
    bool const convertToAttributes = CdGrabbingSettings().convertToAttributes;
    if (convertToAttributes)
    {
      TFormatMetaDataMap const map = TrackMetaData(*context, range.trackIndex);
      if (!map.isEmpty())
      {
        ApplyCdTextToOutputFormat(config, map);
        config.m_metaDataMode = 3;
      }
    }
    TDocumentVariableContext const variables =
        TrackVariableContext(*context, *table, range.trackIndex, convertToAttributes);
    TSamplePattern const input(EFormatFloat32, 2, false, 44100);
    // Taken from the entry's whole range, so it is an upper bound: trimmed silence makes the
    // frames really delivered fewer.
    int64_t const frames = static_cast<int64_t>(range.sectorCount) * kCdSectorFrames;
    if (config.m_metaDataMode == 3)
      // The meta-data reaches the file through the chunk list that the task's first form carries.
      state->output =
          std::make_unique<TFileOutputTask>(config, nullptr, nullptr, input, frames, &name, &name,
                                            &state->chunks, TSamplerSettingsRef(), nullptr, &variables);
    else
    {
      TFileOutputTaskOptions options;
      options.peakFiles = CdGrabbingSettings().createPeakFile;
      options.variableContext = &variables;
      state->output =
          std::make_unique<TFileOutputTask>(config, nullptr, nullptr, input, -frames, &name, options);
    }
    // Failures reach the user through the read's error code after the dialog, not from this thread.
    state->output->SetReportErrors(false);
    return state.release();
  }
  catch (...)
  {
    return nullptr;
  }
}

// Returns 1 to go on and 0 to make the reader fail the entry. Exceptions stop here and are
// remembered in the state, so that closing does not keep the file.
int WriteSectorsToFile(TCdTrackTable* table, void* handle, uint8_t const* sectors, int sectorCount)
{
  auto* const state = static_cast<TCdTrackSaveState*>(handle);
  TCdReadContext* const context = table->context;
  int const frames = sectorCount * kCdSectorFrames;
  // Summed over the raw bytes before any conversion, and also without an output, so securing and
  // saving readings can be compared with each other.
  if (context && context->ultraSafe)
    state->checksum.ComputeNextBuffer(sectors, sectorCount * kCdSectorBytes);
  if (state->output)
  {
    try
    {
      if (state->conversion.capacity < frames && !state->conversion.Resize(frames, 0))
        throw TException("No conversion buffer.");
      float* const left = state->conversion.channels[0];
      float* const right = state->conversion.channels[1];
      for (int i = 0; i < frames; ++i)
      {
        uint8_t const* const frame = sectors + 4 * i;
        // Each sample is put together from its low and high byte, whatever the byte order of the
        // machine. The bytes 00 80 give -32768 and so -1.0; FF 7F give 32767, just below 1.0.
        left[i] = static_cast<int16_t>(frame[0] | frame[1] << 8) / 32768.0f;
        right[i] = static_cast<int16_t>(frame[2] | frame[3] << 8) / 32768.0f;
      }
      float const* const rows[2] = {left, right};
      if (!state->output->WriteSamples(rows, frames))
      {
        state->failed = true;
        return 0;
      }
    }
    catch (...)
    {
      state->failed = true;
      return 0;
    }
  }
  // Counted for readings without an output as well; a block whose writing failed is not counted.
  state->framesWritten += frames;
  table->framesDelivered[state->entryIndex] += frames;
  return 1;
}

// Ends one reading: takes the Ultra-Safe decision first, since it says whether this reading's file
// may stay, then closes the output and announces a kept file. Returning 0 makes the reader stop.
int CloseSavedTrack(TCdTrackTable* table, TCdReadContext* context, void* handle, int isLastEntry, int failed)
{
  // Takes the handle back, so the state is freed on every way out.
  std::unique_ptr<TCdTrackSaveState> const state(static_cast<TCdTrackSaveState*>(handle));
  int ok = 1;
  bool discard = false;
  // The level is raised to at least 1, because with 0 the limit of 10 × level readings would be
  // reached at once.
  if (context->ultraSafe)
    ok = DecideUltraSafeReading(*context, state->checksum.GetResult(),
                                std::max(CdGrabbingSettings().ultraSafeLevel, 1), &discard);
  bool closed = false;
  if (state->output)
  {
    // A track that was silent throughout has no frames written when silence is trimmed. Its file
    // is not kept, yet ok stays 1 and the read goes on with the next track.
    bool const keep = !failed && !state->failed && !discard && state->framesWritten > 0;
    try
    {
      closed = state->output->Close(keep, static_cast<TWrittenFileInfo*>(nullptr), true);
    }
    catch (...)
    {
      closed = false;
    }
    // The output object is destroyed before the file is announced, so the receiver does not open
    // it while this task still holds it.
    state->output.reset();
    // A finished file whose completion failed is gone: the read must not end as a success.
    if (keep && !closed)
      ok = 0;
    // The dialog opens what it can read (a format without a module, or a module that reads).
    TFioPlugin const* const module =
        context->formatConfig ? FindFioPlugin(context->formatConfig->m_formatKind) : nullptr;
    // Queued, because this runs on the import thread and the dialog must act on its own. userData
    // has to point to a QObject here, and the name is copied into the call, so the next track may
    // overwrite the table's buffer.
    if (keep && closed && ok && context->userData && (!module || module->CanRead()))
      QMetaObject::invokeMethod(static_cast<QObject*>(context->userData), "_OpenWave", Qt::QueuedConnection,
                                Q_ARG(QString, QString::fromUtf8(table->currentOutputName)),
                                Q_ARG(bool, isLastEntry != 0));
  }
  return ok;
}

void InstallCdSaveOperations(TCdReadContext& context)
{
  context.openTrack = &OpenTrackForSaving;
  context.writeSectors = &WriteSectorsToFile;
  context.closeTrack = &CloseSavedTrack;
}

// Takes ownership of config, which the destructor deletes. For a kind other than ESave the
// operations stay unset, and the reader fails at the first entry unless someone fills them in
// before the start.
TImportTrackTask::TImportTrackTask(TAudioFileFormatConfig* config, int kind) : TThread("TImportTrackTask")
{
  readContext.formatConfig = config;
  readContext.trimSilence = 1;
  if (kind == ESave)
    InstallCdSaveOperations(readContext);
  // writeSectors receives only the table, so WriteSectorsToFile depends on this link to reach the
  // context.
  trackTable.context = &readContext;
}

TImportTrackTask::~TImportTrackTask()
{
  // The thread uses the format and the member records until it ends, so nothing may be freed
  // before that.
  WaitForEnd(ULONG_MAX);
  delete readContext.formatConfig;
}

// Connects the task's records, runs the read and reports the outcome. The thread's own return
// value is 0 in every case; the outcome is in succeeded and in the context's errorCode.
int TImportTrackTask::MainLoop()
{
  // Lives on this stack frame only, which is why the context's pointer to it is cleared as soon as
  // the read returns.
  TCdTrackFiles files;
  files.names = trackFiles;
  files.fileStartSector = rangeStartSector;
  readContext.trackFiles = &files;
  readContext.trackNames = trackNames;
  readContext.cdDescription = &cdDescription;
  trackTable.context = &readContext;
  int result = 17;
  if (readContext.accessData.access && readContext.accessData.access->ReadTracks)
    result = readContext.accessData.access->ReadTracks(&trackTable, &readContext, &cdDescription);
  else
    readContext.errorCode = result;
  readContext.trackFiles = nullptr;
  // Stored before the dialog is notified and doneEvent is set, so whoever reacts to either finds
  // the result in place.
  succeeded = result == 0;
  if (QObject* const target = dialog.data())
    QMetaObject::invokeMethod(target, succeeded ? "_Success" : "_Fail", Qt::QueuedConnection);
  doneEvent.SetTrue();
  return 0;
}

// Builds one entry for each chosen track and returns their number, 0 when no row is usable. A
// range inside a track counts only when a single track is chosen; with several, each is read
// whole.
int FillCdTrackTable(TCdTrackTable& table, TCdDescription const& cd, QList<int> const& rowTracks,
                     int64_t rangeStartFrames, int64_t rangeLengthFrames, int prerollMs, int postrollMs,
                     int32_t* rangeStartSector)
{
  QList<int> chosen;
  // Drops indexes outside the disc and repeats that follow each other directly: 3, 3, 4, 3 becomes
  // 3, 4, 3. The limit keeps the entries within the table's array.
  for (int track : rowTracks)
    if (track >= 0 && track < cd.trackCount && (chosen.isEmpty() || chosen.last() != track) &&
        chosen.size() < kCdMaxTracks)
      chosen << track;
  table.trackCount = 0;
  table.totalSectors = 0;
  int32_t rangeStart = 0;
  int32_t rangeLength = 0;
  if (chosen.size() == 1)
  {
    TCdTrackDescription const& t = cd.tracks[chosen.first()];
    // Frames are rounded down to whole sectors, so 58800 frames are 100 sectors and 58900 are too.
    // The length is cut to the track's own, whose endSector is inclusive.
    rangeStart = static_cast<int32_t>(std::max<int64_t>(rangeStartFrames, 0) / kCdSectorFrames);
    rangeLength = static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(rangeLengthFrames, 0) / kCdSectorFrames, t.endSector - t.startSector + 1));
  }
  // At 75 sectors a second, 2000 ms are 150 sectors, and anything under 14 ms gives none. The
  // product is formed in 64 bits so that large settings do not overflow.
  int32_t const preroll = static_cast<int32_t>(int64_t(std::max(prerollMs, 0)) * kCdSectorsPerSecond / 1000);
  int32_t const postroll =
      static_cast<int32_t>(int64_t(std::max(postrollMs, 0)) * kCdSectorsPerSecond / 1000);
  for (int track : chosen)
  {
    TCdTrackDescription const& t = cd.tracks[track];
    bool const last = track == cd.trackCount - 1;
    TCdTrackRange& r = table.tracks[table.trackCount++];
    // No preroll when reading starts inside the track, or when the track begins too close to
    // sector 0 to hold it.
    r.prerollSectors = rangeStart != 0 || t.startSector < preroll ? 0 : preroll;
    r.postrollSectors = last ? 0 : postroll;
    // A track starting at 15000 with a preroll of 150 is read from 14850; with a range start of
    // 100 it has no preroll and is read from 15100.
    r.startSector = rangeStart - r.prerollSectors + t.startSector;
    int32_t const own = t.endSector - t.startSector + 1;
    // A range as long as the track counts as no range, so preroll and postroll are added: 150 + 0
    // + 1000 gives 1150 sectors.
    r.sectorCount =
        rangeLength != 0 && rangeLength != own ? rangeLength : r.prerollSectors + r.postrollSectors + own;
    r.isLastTrack = last ? 1 : 0;
    r.trackIndex = track;
    table.totalSectors += r.sectorCount;
  }
  // Handed out separately because startSector counts from the start of the disc, while reading
  // from track files needs the offset inside the file.
  if (rangeStartSector)
    *rangeStartSector = rangeStart;
  return table.trackCount;
}
