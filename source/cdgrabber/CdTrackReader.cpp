/*
 * Reads the audio sectors of the entries of a track table, from a folder's track files or from an
 * opened disc, and passes them to the consumer callbacks of the read context. One shared loop,
 * ReadEntries, opens each entry's source, reads it block by block, optionally drops digital
 * silence at its ends, and lets closeTrack decide whether the entry is read again. The installed
 * access table lives in a process-wide drive record: Install runs its Init, ShutDown its Exit, and
 * a read takes its disc from the copy of that record in the context. The end of the file holds the
 * Ultra-Safe decision and the texts for the error codes.
 */
#include "source/cdgrabber/CdTrackReader.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/TAudioFile.h"
#include "source/cdgrabber/CdImportSettings.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace
{
// The folder form has nothing to open, so it reports code 0 with a null context;
// ReadCdTrackSectors takes its files from the read context instead.
void* InitNothing(TFileName const&, int* errorCode, std::string*)
{
  if (errorCode)
    *errorCode = 0;
  return nullptr;
}

void ExitNothing(void*) {}

// On success the caller owns the returned disc and gives it back through CloseDisc. On failure the
// unique_ptr destroys it here, so a null context goes with code 15.
void* OpenDisc(TFileName const& source, int* errorCode, std::string* driverMessage)
{
  auto disc = std::make_unique<TCdAudioDisc>();
  if (!disc->Open(QFile::encodeName(source.qString()).toStdString(), driverMessage))
  {
    if (errorCode)
      *errorCode = 15;
    return nullptr;
  }
  if (errorCode)
    *errorCode = 0;
  return disc.release();
}

void CloseDisc(void* disc)
{
  // The cast must name the type that OpenDisc allocated. A null context, left by a failed open, is
  // harmless because deleting null does nothing.
  delete static_cast<TCdAudioDisc*>(disc);
}

// Shared by Install, CurrentCdDrive and ShutDown without a lock. The flag below says that an Init
// has run whose Exit is still due.
TCdDriveRecord s_drive;
bool s_initialised = false;

int64_t NowMs()
{
  // The steady clock never jumps when the system time is set, so differences between two progress
  // times stay meaningful; the value is not a time of day.
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One track file open for raw sector reads: where its samples start, the bytes of one sector of its
// own frames, and how many whole sectors it holds.
struct TSectorFile
{
  std::unique_ptr<TAudioFile> audio;
  int64_t dataOffset = 0;
  int64_t sectorBytes = 0;
  int64_t sectors = 0;
  bool swapBytes = false;

  // Throws when the file cannot be opened or its frames do not fit a block.
  void Open(TFileName const& name)
  {
    audio = std::make_unique<TAudioFile>();
    audio->Open(name, false);
    audio->OpenDiskFile(name, 0);
    dataOffset = audio->GetDataOffset();
    sectorBytes = static_cast<int64_t>(audio->GetBytesPerFrame()) * kCdSectorFrames;
    // The limit of 63504 bytes per block, divided by 588 frames, admits frames of up to 108 bytes.
    // It also guarantees that BlockSectors never divides by zero and that at least one sector
    // fits.
    if (sectorBytes <= 0 || sectorBytes > kCdBlockBytes || !audio->GetFile())
      throw TException("The track file cannot be read as CD sectors.");
    // The division drops an incomplete last sector: 1000 frames give one sector, and the other 412
    // frames are not read.
    sectors = audio->GetLength() / kCdSectorFrames;
    // Sectors are handed on little-endian whatever the file stores (AIFF stores big-endian).
    swapBytes = (audio->m_formatFlags & EFormatBigEndian) != 0 && audio->GetBytesPerSample() == 2;
  }

  // count sectors from sector first of the file into dst, never past the file's sample data.
  bool Read(int64_t first, int count, uint8_t* dst) const
  {
    // An empty or partly outside request fails as a whole; nothing is shortened here, so ReadBlock
    // has to cut its pieces at the file's end itself.
    if (first < 0 || count <= 0 || first + count > sectors)
      return false;
    TFile* const file = audio->GetFile();
    int64_t const position = dataOffset + first * sectorBytes;
    int const bytes = static_cast<int>(count * sectorBytes);
    // The seek and the read are called with ENoException, and their results are turned into false,
    // which ReadBlock passes on as a failed block.
    if (file->Seek(position, TFile::ESeekBegin, ENoException) != position)
      return false;
    if (!file->ReadSecure(dst, bytes, ENoException))
      return false;
    if (swapBytes)
      for (int i = 0; i + 1 < bytes; i += 2)
        std::swap(dst[i], dst[i + 1]);
    return true;
  }
};

// The sector's 2352 bytes equal the zero buffer.
bool IsZeroSector(uint8_t const* sector, uint8_t const* zero)
{
  return std::memcmp(sector, zero, kCdSectorBytes) == 0;
}
} // namespace

TCdAccessFunctions const& FolderCdAccessFunctions()
{
  // Built once on the first call and kept until the program ends, so the drive record can hold a
  // plain pointer to it.
  static TCdAccessFunctions const table = []
  {
    TCdAccessFunctions t;
    t.Init = &InitNothing;
    t.Exit = &ExitNothing;
    t.ReadTracks = &ReadCdTrackSectors;
    return t;
  }();
  return table;
}

TCdAccessFunctions const& DiscCdAccessFunctions()
{
  static TCdAccessFunctions const table = []
  {
    TCdAccessFunctions t;
    t.Init = &OpenDisc;
    t.Exit = &CloseDisc;
    t.ReadTracks = &ReadCdDiscSectors;
    return t;
  }();
  return table;
}

int InstallCdAccessFunctions(TCdAccessFunctions const* access, TFileName const& source)
{
  // The old table's Exit must run before the record is overwritten, or its context would be lost
  // and the disc left open.
  ShutDownCdAccess();
  s_drive.access = access ? access : &FolderCdAccessFunctions();
  s_drive.accessContext = nullptr;
  s_drive.openMessage.clear();
  int code = 0;
  if (s_drive.access->Init)
    s_drive.accessContext = s_drive.access->Init(source, &code, &s_drive.openMessage);
  // Init may have written text even though it succeeded; it is dropped so that openMessage is
  // filled only together with a failure code.
  if (code == 0)
    s_drive.openMessage.clear();
  // Set after a failed Init too, so Exit may later be called with a null context, and every
  // table's Exit has to accept that.
  s_initialised = true;
  return code;
}

TCdDriveRecord const& CurrentCdDrive()
{
  return s_drive;
}

void ShutDownCdAccess()
{
  if (!s_initialised)
    return;
  // Cleared before Exit runs, so a second call returns at once. The access pointer stays in the
  // record; only the context is reset.
  s_initialised = false;
  if (s_drive.access && s_drive.access->Exit)
    s_drive.access->Exit(s_drive.accessContext);
  s_drive.accessContext = nullptr;
}

namespace
{
// The sectors of the track files of a folder: each entry from its own file, its preroll from the
// end of the previous track's file and its postroll from the start of the next one.
class TFolderSectorSource
{
public:
  // Keeps its own list of names. Null files give an empty list, and then Open refuses every entry.
  explicit TFolderSectorSource(TCdTrackFiles const* files)
      : m_names(files ? files->names : QList<TFileName>()), m_fileStart(files ? files->fileStartSector : 0)
  {
  }

  bool Open(TCdTrackRange const& range)
  {
    // Fresh objects release the files of the entry before, so a neighbour that this entry does not
    // need cannot remain from an earlier one.
    m_own = TSectorFile();
    m_previous = TSectorFile();
    m_next = TSectorFile();
    try
    {
      if (range.trackIndex < 0 || range.trackIndex >= m_names.size())
        return false;
      m_own.Open(m_names.at(range.trackIndex));
      if (range.prerollSectors > 0 && range.trackIndex > 0)
        m_previous.Open(m_names.at(range.trackIndex - 1));
      if (range.postrollSectors > 0 && range.trackIndex + 1 < m_names.size())
        m_next.Open(m_names.at(range.trackIndex + 1));
      // Neighbours of another frame size would not fit the block that the own file's size chose.
      return !(m_previous.audio && m_previous.sectorBytes != m_own.sectorBytes) &&
             !(m_next.audio && m_next.sectorBytes != m_own.sectorBytes);
    }
    catch (...)
    {
      // Any exception becomes a plain refusal. Since no error code is set here, ReadEntries ends
      // with 17.
      return false;
    }
  }

  // Sectors of the file's own frame size per block; a frame larger than 4 bytes gives fewer.
  int BlockSectors() const
  {
    // Frames of 4 bytes give the full 27 sectors. Frames of 8 bytes make a sector 4704 bytes, and
    // 63504 / 4704 gives 13.
    return std::max(1, std::min<int>(kCdBlockSectors, static_cast<int>(kCdBlockBytes / m_own.sectorBytes)));
  }

  // Fills one block that may cross file borders, cutting it into pieces that each come from a
  // single file. With a preroll of 150, a file start of 0 and done at 135, the position is -15: 15
  // sectors come from the end of the previous file and the next 12 from the start of the own one.
  bool ReadBlock(TCdTrackRange const& range, int done, int n, uint8_t* dst)
  {
    // Position of the block's first sector relative to the track's own start (64-bit: sample data
    // may lie beyond 2 GiB).
    int64_t position = m_fileStart + done - range.prerollSectors;
    int64_t const sectorBytes = m_own.sectorBytes;
    int left = n;
    while (left > 0)
    {
      int piece = left;
      bool ok = false;
      if (position < 0)
      {
        piece = static_cast<int>(std::min<int64_t>(left, -position));
        // A negative position counts back from the previous file's end, so -15 reads from its
        // sectors - 15. Without a previous file the block fails rather than being filled with
        // silence.
        ok = m_previous.audio && -position <= range.prerollSectors &&
             m_previous.Read(m_previous.sectors + position, piece, dst);
      }
      else if (position >= m_own.sectors && m_next.audio && position - m_own.sectors < range.postrollSectors)
        ok = m_next.Read(position - m_own.sectors, piece, dst);
      else
      {
        // The piece stops at the own file's end so that the next round can go on in the following
        // file. Past the end with no postroll left, the floor of 1 asks for a sector that Read
        // refuses, which ends the loop with a failure.
        piece = static_cast<int>(std::min<int64_t>(left, std::max<int64_t>(m_own.sectors - position, 1)));
        ok = m_own.Read(position, piece, dst);
      }
      if (!ok)
        return false;
      // A file of smaller frames gives less than whole CD sectors: each is spread to its own
      // sector, the rest of which stays silent.
      if (sectorBytes < kCdSectorBytes)
        for (int i = piece - 1; i >= 0; --i)
        {
          std::memmove(dst + i * kCdSectorBytes, dst + i * sectorBytes, static_cast<size_t>(sectorBytes));
          std::memset(dst + i * kCdSectorBytes + sectorBytes, 0,
                      static_cast<size_t>(kCdSectorBytes - sectorBytes));
        }
      dst += static_cast<int64_t>(piece) * std::max<int64_t>(sectorBytes, kCdSectorBytes);
      position += piece;
      left -= piece;
    }
    return true;
  }

  void Close()
  {
    m_own = TSectorFile();
    m_previous = TSectorFile();
    m_next = TSectorFile();
  }

  // The code of a failed block read: none of its own (the read ends with 17).
  static constexpr int kReadFailure = 0;

private:
  QList<TFileName> m_names;
  int64_t m_fileStart = 0;
  TSectorFile m_own, m_previous, m_next;
};

// The sectors of an opened disc, consecutive from each entry's startSector, clamped to the disc.
class TDiscSectorSource
{
public:
  explicit TDiscSectorSource(TCdAudioDisc* disc) : m_disc(disc) {}

  // The disc is opened once for the whole read by the access table's Init, so an entry needs no
  // opening of its own and Close has nothing to release.
  bool Open(TCdTrackRange const&) { return m_disc && m_disc->IsOpen(); }
  int BlockSectors() const { return kCdBlockSectors; }
  bool ReadBlock(TCdTrackRange const& range, int done, int n, uint8_t* dst)
  {
    // Preroll before the disc's first sector and postroll after its last are silence.
    int32_t const first = range.startSector + done;
    int32_t const from = std::max(first, 0);
    int32_t const to = std::min(first + n, m_disc->GetEndSector());
    if (to - from < n)
      std::memset(dst, 0, static_cast<size_t>(n) * kCdSectorBytes);
    return to <= from || m_disc->ReadAudioSectors(dst + static_cast<size_t>(from - first) * kCdSectorBytes,
                                                  from, to - from);
  }
  void Close() {}

  // ReadEntries picks this constant up at compile time through its template parameter, so a failed
  // disc read is told apart from a failed file read.
  static constexpr int kReadFailure = 16;

private:
  TCdAudioDisc* m_disc = nullptr;
};

// The loop behind both ReadTracks functions. TSource supplies Open, BlockSectors, ReadBlock, Close
// and kReadFailure. An entry passes through openTrack, any number of writeSectors calls and
// closeTrack, and closeTrack runs for a failed or cancelled entry too, so the consumer can free
// its handle.
template<class TSource> int ReadEntries(TCdTrackTable* table, TCdReadContext* context, TSource& source)
{
  context->errorCode = 0;
  // Both buffers live for the whole read: nothing is allocated per block.
  std::unique_ptr<uint8_t[]> const readBuffer(new (std::nothrow) uint8_t[kCdBlockBytes]);
  std::unique_ptr<uint8_t[]> const zeroBuffer(new (std::nothrow) uint8_t[kCdBlockBytes]);
  if (!readBuffer || !zeroBuffer)
  {
    context->errorCode = 17;
    return 17;
  }
  std::memset(zeroBuffer.get(), 0, kCdBlockBytes);
  uint8_t* const buffer = readBuffer.get();
  uint8_t const* const zero = zeroBuffer.get();
  if (table->trackCount <= 0)
    return 0;
  // The table's arrays hold 100 entries; a larger trackCount must not index past them.
  int const entries = std::min(table->trackCount, kCdMaxTracks);

  int sectorsDoneOverall = 0;
  // Set when the read ends early (a failure, a cancellation, a refused close).
  bool ended = false;
  for (int e = 0; e < entries; ++e)
  {
    TCdTrackRange const& range = table->tracks[e];
    table->leadingTrimmed[e] = 0;
    table->trailingTrimmed[e] = 0;
    if (!source.Open(range))
    {
      ended = true;
      break;
    }
    // A missing openTrack counts as a failure just like a null handle. closeTrack is not called
    // then, so an openTrack that returns null must have freed its own state.
    void* const handle = context->openTrack ? context->openTrack(table, context, e) : nullptr;
    if (!handle)
    {
      ended = true;
      break;
    }
    int const rememberedCount = table->trackCount;
    if (context->reportProgress)
      context->reportProgress(context->userData, e, 0, sectorsDoneOverall, NowMs(), ECdProgressOpened);

    bool failed = false;
    int done = 0;
    bool audioStarted = false;
    int pendingSilence = 0;
    int const blockSectors = source.BlockSectors();
    // Returns true when there is nothing to write, which matters for a wholly silent block:
    // audioStarted stays false and the next block is still searched for leading silence.
    auto write = [&](uint8_t const* data, int count)
    {
      if (count <= 0)
        return true;
      if (!context->writeSectors || context->writeSectors(table, handle, data, count) == 0)
        return false;
      audioStarted = true;
      return true;
    };
    while (!failed && done < range.sectorCount)
    {
      int const n = std::min(range.sectorCount - done, blockSectors);
      if (!source.ReadBlock(range, done, n, buffer))
      {
        // A code that is already set is kept, so the first cause is what the user gets to see.
        if (context->errorCode == 0)
          context->errorCode = TSource::kReadFailure;
        failed = true;
        break;
      }
      if (!context->trimSilence)
        failed = !write(buffer, n);
      else if (!audioStarted)
      {
        // Before any audio was written, silent sectors are counted and skipped. In a block with 20
        // silent sectors out of 27, leadingTrimmed grows by 20 and 7 sectors are written.
        int lead = 0;
        while (lead < n && IsZeroSector(buffer + lead * kCdSectorBytes, zero))
          ++lead;
        table->leadingTrimmed[e] += lead;
        failed = !write(buffer + lead * kCdSectorBytes, n - lead);
      }
      else
      {
        // Silence at the end of a block is held back as a count, because only a later block can
        // show whether it is interior or the track's end. With 30 sectors pending and a block
        // ending in 5 silent ones, zeros are written as 27 and 3, then 22 sectors of the block,
        // and 5 become pending. What is still pending after the last block is never written.
        int trail = 0;
        while (trail < n && IsZeroSector(buffer + (n - 1 - trail) * kCdSectorBytes, zero))
          ++trail;
        if (pendingSilence > 0 && trail < n)
        {
          // Interior silence is written whole before the audio that follows it.
          while (!failed && pendingSilence > 0)
          {
            int const piece = std::min(pendingSilence, kCdBlockSectors);
            failed = !write(zero, piece);
            pendingSilence -= piece;
          }
          pendingSilence = 0;
          // The silence just written was not trimmed after all, so the count starts again with
          // this block's own tail.
          table->trailingTrimmed[e] = 0;
        }
        if (!failed)
        {
          pendingSilence += trail;
          table->trailingTrimmed[e] += trail;
          failed = !write(buffer, n - trail);
        }
      }
      if (failed)
        break;
      done += n;
      if (context->reportProgress)
        context->reportProgress(context->userData, e, done, sectorsDoneOverall + done, NowMs(),
                                done == range.sectorCount ? ECdProgressLastBlock : ECdProgressBlock);
      // Asked after each block has been delivered; only the value 1 cancels. A cancellation is
      // treated as a failure, and as it sets no code itself, the read normally ends with 17.
      if (context->isCancelled && context->isCancelled(context->userData) == 1)
        failed = true;
    }
    if (!failed)
      sectorsDoneOverall += range.sectorCount;

    // The last-entry flag compares with the count taken after openTrack, and the failed flag tells
    // the consumer to discard what it has.
    int const ok = context->closeTrack
                       ? context->closeTrack(table, context, handle, e == rememberedCount - 1, failed)
                       : 1;
    // Code 14 stands in when the consumer gave no code of its own; the 22 of
    // DecideUltraSafeReading is kept.
    if (ok == 0 && !failed)
    {
      if (context->errorCode == 0)
        context->errorCode = 14;
      ended = true;
      break;
    }
    // Reads the same entry again: stepping e back cancels the loop's increment, and the overall
    // progress returns to where the entry began. attempt counts the readings of one entry and
    // falls back to 0 when the next one begins.
    if (context->ultraSafe && context->repeatEntry)
    {
      sectorsDoneOverall -= range.sectorCount;
      --e;
      ++context->attempt;
    }
    else
      context->attempt = 0;
    source.Close();
    if (failed)
    {
      ended = true;
      break;
    }
  }
  if (!ended)
  {
    context->errorCode = 0;
    return 0;
  }
  // Whatever ended the read early without naming a cause is reported as 17, so an unfinished read
  // never returns 0.
  if (context->errorCode == 0)
    context->errorCode = 17;
  return context->errorCode;
}

} // namespace

int ReadCdTrackSectors(TCdTrackTable* table, TCdReadContext* context, TCdDescription const*)
{
  TFolderSectorSource source(context->trackFiles);
  return ReadEntries(table, context, source);
}

int ReadCdDiscSectors(TCdTrackTable* table, TCdReadContext* context, TCdDescription const*)
{
  TDiscSectorSource source(static_cast<TCdAudioDisc*>(context->accessData.accessContext));
  // Without a disc the read stops here with 15, before any buffer is allocated or any consumer
  // callback runs.
  if (!context->accessData.accessContext)
  {
    context->errorCode = 15;
    return 15;
  }
  return ReadEntries(table, context, source);
}

// Works in two phases. Securing readings are compared until enough of them agree, and then a
// saving reading must match the agreed checksum. At level 2, readings A, A secure the track and a
// third A is the one kept. The caller resets the state when attempt is 0.
int DecideUltraSafeReading(TCdReadContext& context, uint32_t crc, int level, bool* discard)
{
  if (discard)
    *discard = false;
  if (!context.secured)
  {
    // After a mismatch the count is 0 and the next reading sets it to 1 without a comparison. At
    // level 2, the readings A, B, B, B give 1, 0, 1, 2 and secure the track at the fourth.
    if (context.stableRuns == 0)
      context.stableRuns = 1;
    else if (crc == context.referenceCrc)
      ++context.stableRuns;
    else
      context.stableRuns = 0;
    context.referenceCrc = crc;
    if (context.stableRuns >= level)
    {
      context.secured = 1;
      // From here on the same counter holds the number of saving readings that differed, so it has
      // to start from 0.
      context.stableRuns = 0;
    }
    // Even the reading that secures the track must be followed by another, because nothing was
    // saved during this phase.
    context.repeatEntry = 1;
    // A disc that never gives the same reading twice would be read for ever.
    if (!context.secured && context.attempt + 1 >= 10 * level)
    {
      context.errorCode = 22;
      return 0;
    }
    return 1;
  }
  if (crc == context.referenceCrc)
  {
    context.repeatEntry = 0;
    return 1;
  }
  if (discard)
    *discard = true;
  context.repeatEntry = 1;
  // The count before this mismatch is tested: at level 2 the first two differing saving readings
  // are repeated and the third ends the read.
  int const failedBefore = context.stableRuns++;
  if (failedBefore >= level)
  {
    context.errorCode = 22;
    return 0;
  }
  return 1;
}

QString CdImportErrorMessage(int errorCode, char const* driverMessage, char const* outputName)
{
  QString text;
  switch (errorCode)
  {
  case 2:
    text = QCoreApplication::translate("Cd", "There is no selected CD drive.");
    break;
  case 13:
    text = QCoreApplication::translate("Cd", "Cannot eject CD.");
    break;
  case 14:
    text =
        QCoreApplication::translate("Cd", "It was not possible to save the data to disc. The disk might be "
                                          "full, or the specified file name might already be in use.");
    break;
  case 15:
    text = QCoreApplication::translate("Cd", "The CD could not be opened for reading.");
    break;
  case 16:
    text = QCoreApplication::translate("Cd", "A read error was detected.");
    break;
  case 17:
  case 20:
    text = QCoreApplication::translate("Cd", "Unknown read error.");
    break;
  case 18:
    text = QCoreApplication::translate("Cd", "There is not enough disk space on partition %1.")
               .arg(QString::fromUtf8(outputName ? outputName : ""));
    break;
  case 19:
    text = QCoreApplication::translate("Cd", "The program was unable to seek properly in the file. If this "
                                             "problem persists, please check the integrity of the disk, it "
                                             "might be damaged.");
    break;
  case 22:
    text = QCoreApplication::translate(
        "Cd", "The Ultra-Safe procedure has failed!\n\nMultiple attempts to extract the audio track have "
              "given different results.\nPlease clean your CD and try again. If you obtain similar failures "
              "with multiple CDs, you should consider to use another CD-drive to grab audio data.");
    break;
  default:
    // Leaves before the driver's text is appended, so a code without a message gives an empty
    // string even when the driver said something.
    return QString();
  }
  if (driverMessage && driverMessage[0])
    text += QCoreApplication::translate("Cd", "\nError information provided by the CD recorder's driver:\n") +
            QString::fromUtf8(driverMessage);
  return text;
}

void ReportCdImportError(TCdTrackTable const& table, TCdReadContext const& context, void (*beep)())
{
  // The beep does not depend on the code: it also sounds when the code has no message and nothing
  // is shown.
  if (CdGrabbingSettings().audioOnEndImport && beep)
    beep();
  QString const text =
      CdImportErrorMessage(context.errorCode, context.driverMessage, table.currentOutputName);
  if (!text.isEmpty())
    WarnUser(TException(reinterpret_cast<char16_t const*>(text.utf16())));
}

void ReportCdOpenError(TCdDriveRecord const& drive, int errorCode, void (*beep)())
{
  auto table = std::make_unique<TCdTrackTable>();
  auto context = std::make_unique<TCdReadContext>();
  context->errorCode = errorCode;
  // Cuts the text to 1003 bytes and always terminates it. The fresh table gives an empty output
  // name.
  qstrncpy(context->driverMessage, drive.openMessage.c_str(), sizeof context->driverMessage);
  ReportCdImportError(*table, *context, beep);
}
