// TFileOutputTask: the one writer through which a stream of float blocks reaches disk in one output
// format; one TSubTask per output file (two for "Dual Mono"). A sub-task creates its file with its
// header at construction, converts and stores each block, and at a successful end patches the header,
// adds the post-write meta-data chunks, flushes the file to disk and hands back an audio file object
// for it; a sub-task that did not end successfully deletes its partial file. A Wave or AIFF file gets its
// peak file from the samples as they are stored, so nobody reads the file again to draw it; the peak
// file carries the peak-file name of the name written and follows the file when it is renamed, and it
// goes with the file when the file goes. Decoded copies go into the
// cache under a temporary name and take the cache name only when complete, so a cut-short copy is never
// reused. An output stops at its format's size limit and ends complete there. One producer thread at
// a time; with a writer thread (StartWriterThread) the outputs are written on that thread, and the
// producer only copies its blocks into the thread's ring.
#pragma once

#include "core/files/TFileCacheInfo.h"
#include "core/files/TFileName.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/audiofile/FioInterface.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/AudioFileWriting.h"
#include "source/documents/TDocumentVariableContext.h"
#include "source/documents/base/TSamplePattern.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTime>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TAudioFile;
class TException;
class TFile;
class TPeakFileBuilder;
class TReadWriteAudioThread;
class TFileOutputTask;
class TMarkerSequence;
class TMetaDataChunkList;
class TOfflineResampler;
class TWave;
class TWrittenFileInfo;
class TAudioFileFormatSet;
class TChannelSet;

// Writes the upload description of a finished output file; the application sets it at start-up. Runs
// on the main thread. Without one no description is written.
using TUploadDescriptionWriter = std::function<void(TFileName const&)>;
void SetUploadDescriptionWriter(TUploadDescriptionWriter writer);

// What a render hands its output task besides the format: where the samples come from, which part of
// it, and what goes on unchanged to the end-of-rendering message.
struct TFileOutputTaskOptions
{
  // The document or montage rendered; held weakly, it may go while the task writes.
  QPointer<QObject> source;
  int64_t rangeStart = 0;
  int64_t rangeEnd = 0;
  // The expected length when the task is given -1.
  int64_t fallbackLength = -1;
  QString endMessageText;
  // Opaque to the task.
  void* jobContext = nullptr;
  // Receives each output's file name during construction (may be null).
  QStringList* outputNames = nullptr;
  // How an output at another rate is converted: 0 the converter's default, else its high quality.
  int resamplingMode = 0;
  // What an encoding module learns of the render (set by the task's creator).
  TLoudnessMeasurement loudness;
  // Build a peak file for each output (when the peak-file setting asks for them at all).
  bool peakFiles = true;
  // What the texts of the outputs' meta-data refer to (may be null); the task keeps a copy.
  TDocumentVariableContext const* variableContext = nullptr;
  // A recording: after a crash its file is offered for recovery. Any other output cut short by a
  // crash is deleted at the next start.
  bool recording = false;
};

// An output written by a codec module (an encoded format) goes through the module: it opens the
// output by name (capability bit 3) or through a host handle of the file, takes the samples in blocks
// of 2048 frames and closes it; a failure leaves no file. A Wave output the host makes gets its header
// and chunks from the host, the module writing its data after them, and the sizes patched at the end.
class TSubTask final : public IFioOutputTask
{
public:
  // Opens the output (see TFileOutputTask). Throws TException; nothing stays on disk then.
  TSubTask(int index, bool last, TFileOutputTask& task, int firstInputChannel);
  ~TSubTask();
  TSubTask(TSubTask const&) = delete;
  TSubTask& operator=(TSubTask const&) = delete;

  // Appends the block (float channels as the task's input pattern has them); false on failure, after
  // one message per task.
  bool Write(float const* const* channels, int frames);
  // Appends raw interleaved frames of the output's channels in a stored format (see
  // TFileOutputTask::WriteRawFrames); false on failure, after one message per task.
  bool WriteRaw(void const* frames, int count, int32_t format);
  // Finishes the file (success) and makes it durable under the name it is written to; true when it is
  // complete. A file that replaces another waits for TFileOutputTask::Land to take its name.
  bool Complete(bool success, TWrittenFileInfo* record, bool quiet);
  // Once the file carries its name: carries out what the record asks (see TWrittenFileInfo); true
  // when, with a hand-over, the file was placed. names: the task's collected output names, handed to
  // the main thread with the file.
  bool Conclude(TWrittenFileInfo* record, bool quiet, QStringList const& names);

  // The file written, or the reused cached file.
  TFileName GetResultName() const;
  // Why writing failed (the file layer's text, then the system's text for the error in brackets);
  // empty while it did not.
  QString GetFailureText() const { return m_failureText; }
  bool IsReusedFromCache() const { return !m_reusedName.IsEmpty(); }
  // A take cut short that was to replace a file: it went beside that file, under GetResultName.
  bool IsKeptBeside() const { return m_keptBeside; }
  // Any thread: the frames this output has stored.
  int64_t GetWrittenFrameCount() const { return m_framesWritten.load(); }
  // Frames that still fit before the output reaches its size limit, once framesAt frames are in it.
  int64_t GetFramesBeforeSizeLimit(int64_t framesAt) const;
  TSamplePattern const& GetOutputPattern() const { return m_output; }

  // IFioOutputTask.
  bool WantsReplayGain() const override;
  TLoudnessMeasurement GetLoudness() const override;
  QString GetOutputFileName() const override;

  static constexpr int kEncodeFrames = 2048;

private:
  friend class TFileOutputTask;

  void Open();
  bool WriteFrames(float const* const* channels, int frames);
  // Stores output-rate frames, stopping at the size limit.
  bool StoreLimited(float const* const* channels, int frames);
  void StartConverter();
  // The codec module's side of Open, Write and End.
  void OpenEncoder(TAudioFileFormatConfig const& config);
  // Writes the Wave header and chunks before the module's data; the properties learn where it starts.
  void OpenWaveWrapper(TAudioFileFormatConfig const& config, TFIO_FileProperties& properties);
  // Cuts the file after the module's furthest write and patches the header's sizes.
  bool FinishWaveWrapper(int64_t highest, int64_t moduleBytes);
  void AppendToEncoder(float const* const* rows, int frames);
  // Hands the buffered frames to the module; a final call takes all without a frames-taken count.
  void EncodePending(bool final);
  // Conclude without the upload step.
  bool ConcludeOutput(TWrittenFileInfo* record, bool quiet, QStringList const& names);
  bool EndEncoder(bool success, bool quiet);
  void AbortEncoder();
  // Runs the block (null: the end of the input) through the converter and stores what it gives.
  bool Convert(float const* const* channels, int frames);
  bool WriteRawFrames(void const* frames, int count, int32_t format);
  // Output bytes of whole frames, past the float blocks' buffer: checksum, peaks, disk.
  void StoreBytes(char const* bytes, int frames);
  bool Flush();
  void StartWriteBack();
  void RecordFailure(TException const& exception);
  // One message per task: the first failure told throws its text (the default when it is empty) for
  // the caller to show; later ones, and a task that tells none, return.
  void ReportWriteError(QString const& text, QString const& defaultText);
  // Removes what the task made (never a file that was there before it) and the entries it logged.
  void Abandon();
  // The file is no longer one being written (see MarkFileBeingWritten).
  void EndWriting();
  void Unlog();
  // Renames the complete file over the name, taking its peak file along (the old file's peak file
  // goes, as it describes what is replaced), and makes the rename durable.
  void MoveIntoPlace(TFileName const& name);
  void StartPeakFile();
  void DropPeakFile();
  void FinishPeakFile();
  // The audio file object for the finished file, open for reading as a document's (an encoded file
  // through its decoded copy), or null when it does not open.
  TAudioFile* OpenResult(TFileName const& name);
  bool HandOver(TWrittenFileInfo& record, TAudioFile* file, bool markersWritten, QStringList const& names);

  TFileOutputTask& m_task;
  int m_index;
  bool m_last;
  int m_firstInputChannel;
  TSamplePattern m_output;
  TFileName m_outputName; // where the samples go (a temporary name for cache outputs)
  TFileName m_finalName;  // the name the finished file carries
  TFileName m_reusedName;
  TAudioFile* m_file = nullptr;
  TFile* m_disk = nullptr;
  TStreamedFileHeader m_header;
  std::atomic<int64_t> m_framesWritten{0};
  int64_t m_framesOnDisk = 0;   // frames whose bytes the disk took
  int64_t m_writeBackStart = 0; // where the bytes begin that were not yet sent on to the disk
  std::vector<char> m_buffer;
  int64_t m_buffered = 0;
  std::vector<std::vector<float>> m_mix;
  // The input rate to the output rate, when they differ; blocks of input and output frames.
  std::unique_ptr<TOfflineResampler> m_converter;
  TSampleFifo m_convertIn;
  TSampleFifo m_convertOut;
  double m_rateRatio = 1.0;
  TFioPlugin const* m_module = nullptr;
  void* m_encoder = nullptr;
  void* m_fioHandle = nullptr;
  // A Wave file the host made around the module's data: its header object, patched at the end.
  std::unique_ptr<TAudioFile> m_waveWrapper;
  int64_t m_dataStart = 0;
  int m_moduleInput = 0;
  // Float frames waiting for the module, per output channel, and their interleaved form.
  std::vector<std::vector<float>> m_encodeBuffer;
  int m_encodeFill = 0;
  std::vector<char> m_encodeBytes;
  std::vector<char> m_converted; // raw frames in the output's format, a piece at a time
  std::unique_ptr<QCryptographicHash> m_md5;
  bool m_failed = false;
  // The output reached its size limit: it ends complete up to there, later writes fail.
  bool m_tooLarge = false;
  // The byte position the data may reach at most.
  int64_t m_sizeLimit = 0;
  bool m_ended = false;
  bool m_keep = false;
  // The names entered in the audio-file log while the file is written.
  TFileName m_loggedName;
  TFileName m_loggedPeak;
  // Written under a temporary name to replace the final one, which the caller puts in place.
  bool m_replacing = false;
  // A file that existed under the output's name: the output is written to a temporary file beside it
  // and renamed over it once complete and on disk, so that the old file stays whole until then.
  TFileName m_replaceName;
  // The name the complete file is still to be renamed to.
  TFileName m_placeName;
  // A take cut short, finished with what reached the disk.
  bool m_partial = false;
  // A take cut short that went beside the file it was to replace, which stays.
  bool m_keptBeside = false;
  // The file under the output name is the task's own: only then may a failure remove it.
  bool m_created = false;
  // The name marked as being written, until the file is complete and in place or gone.
  TFileName m_writingName;
  QString m_failureText;
  // A name of the temporary folder nobody asked for: the file goes with its last user.
  bool m_temporaryName = false;
  // The peak file built while the samples are written (none for other formats, or once it failed).
  std::unique_ptr<TPeakFileBuilder> m_peaks;
  TFile* m_peakDisk = nullptr;
  TFileName m_peakName;
};

class TFileOutputTask
{
public:
  // The blocks come as float channels of the input pattern. A cache entry with a source name writes
  // the output into the cache (reusing an up-to-date copy); otherwise the output name (absent or empty:
  // a temporary file). The final name is the one the file will carry (absent: the output name).
  // expectedLength (frames, -1 none) is checked against the free disk space. The chunks (may be null)
  // are carried over into a Wave header; the sampler settings go into the post-write chunks. Throws
  // TException (disk space: code 112); files already made are deleted then. The variable context (may
  // be null) is copied.
  TFileOutputTask(TAudioFileFormatConfig const& config, TFileCacheInfo const* cacheEntry,
                  TFileCacheBuilder const* cacheNamer, TSamplePattern const& input, int64_t expectedLength,
                  TFileName const* outputName, TFileName const* finalName, TMetaDataChunkList* chunks,
                  TSamplerSettingsRef sampler, QStringList* outputNames = nullptr,
                  TDocumentVariableContext const* variableContext = nullptr);
  // A render's task: expectedLength -1 takes the options' fallback length, other negative values
  // stand for their magnitude.
  TFileOutputTask(TAudioFileFormatConfig const& config, TFileCacheInfo const* cacheEntry,
                  TFileCacheBuilder const* cacheNamer, TSamplePattern const& input, int64_t expectedLength,
                  TFileName const* outputName, TFileOutputTaskOptions const& options);
  ~TFileOutputTask();
  TFileOutputTask(TFileOutputTask const&) = delete;
  TFileOutputTask& operator=(TFileOutputTask const&) = delete;

  // The copy of the variable context the task was given; null without one.
  TDocumentVariableContext const* GetVariableContext() const
  {
    return m_hasVariableContext ? &m_variableContext : nullptr;
  }

  // Hands every output the block (through the writer thread when there is one); false after a write
  // error (also one the writer thread met earlier) or at the size limit. With accepted, a writer
  // thread whose ring is full takes nothing: true with accepted false, for the caller to offer the
  // block again later.
  bool WriteSamples(float const* const* channels, int frames, bool* accepted = nullptr);
  // Every output writes the block in the calling thread; false at the first that fails.
  bool WriteSamplesDirect(float const* const* channels, int frames);
  // Whether WriteRawFrames takes frames of that stored format: one output of the input's channels,
  // written in the calling thread.
  bool TakesRawFrames(int32_t format) const;
  // Raw interleaved frames of every input channel in a stored format, written as WriteSamples writes
  // their float values: bytes copied when the format is the output's, else each sample converted
  // once. Frames may follow float blocks and be followed by them. Needs TakesRawFrames.
  bool WriteRawFrames(void const* frames, int count, int32_t format);
  // From now on blocks go through a writer thread with a ring of that many frames, allocated here:
  // the producer waits for the disk only when the ring is full. Before the first block; false when no
  // thread could be started (writes stay in the producer's thread).
  bool StartWriterThread(int64_t ringFrames);
  // Frames handed in so far (producer side).
  int64_t GetFramesHandedIn() const { return m_framesHandedIn; }
  // Every output was found up to date in the cache: nothing needs writing.
  bool HasAllFileNames() const;
  // The markers written into the post-write chunks (not owned; may be null).
  void SetMarkers(TMarkerSequence const* markers) { m_markers = markers; }
  // Ends every sub-task, even after one failed, each carrying out what the record asks (may be null);
  // true when all ended successfully, and only then are the names (replacing the list's content)
  // handed back. quiet: no message for errors at the end. The outputs take their names together:
  // Complete, Land and Conclude.
  bool Close(bool success, TWrittenFileInfo* record, bool quiet = false, QStringList* names = nullptr);
  // Finishes every output under the name it is written to, even after one failed; true when all are
  // complete. Nothing has taken its final name yet.
  bool Complete(bool success, TWrittenFileInfo* record, bool quiet = false);
  // Renames the completed outputs of the tasks into place, all or none: every old file is kept under
  // a second name until the last rename worked, and a failed rename puts back those already replaced.
  // Throws the failure (one message) unless quiet; false then.
  static bool Land(std::vector<TFileOutputTask*> const& tasks, bool quiet = false);
  // Carries out what the record asks for each landed output; see Close.
  bool Conclude(TWrittenFileInfo* record, bool quiet = false, QStringList* names = nullptr);
  // The same, handing back an audio file object (open for reading; the caller owns it) per written file
  // when all ended successfully.
  bool Close(bool success, QList<TAudioFile*>* produced = nullptr, QStringList* names = nullptr);
  bool IsClosed() const { return m_closed; }
  // Taken at construction; goes into the written-file record.
  QTime GetStartTime() const { return m_startTime; }

  TFileOutputTaskOptions const& GetOptions() const { return m_options; }
  int GetSubTaskCount() const { return int(m_subTasks.size()); }
  TSubTask* GetSubTask(int index) const { return m_subTasks[size_t(index)].get(); }
  // One message per task.
  bool ClaimErrorReport();
  // A recording keeps what it wrote: after a failed write, a successful Close finishes the file with the
  // blocks that reached the disk instead of deleting it.
  void SetKeepWrittenOnFailure(bool keep) { m_keepWrittenOnFailure = keep; }
  // Without reporting, failures only set the write-failed mark and its text (for a caller that reports
  // them itself, on its own thread).
  void SetReportErrors(bool report) { m_reportErrors = report; }
  bool IsWriteFailed() const { return m_stalled || m_writeFailed.load(std::memory_order_acquire); }
  // An output reached its size limit ("...larger than 2 Gigabytes!"): it holds every frame up to the
  // limit and ends as a complete file; the write that met the limit stored what fitted and failed.
  bool IsTooLarge() const { return m_tooLarge.load(); }
  // Frames every output still takes before its size limit.
  int64_t GetFramesBeforeSizeLimit() const;
  // Lowers the byte position that the data of every output may reach (the format's own limit stays the
  // upper bound), so the limit can be met without writing gigabytes.
  void SetSizeLimit(int64_t bytes);
  // What failed: the write error's text, or the size limit's.
  QString GetFailureText() const;
  // Write errors are kept for the owner to show (GetWriteFailures) instead of being shown where they
  // happen; other messages are not affected.
  void SetKeepWriteFailures(bool keep) { m_keepWriteFailures = keep; }
  // One text per output whose writing failed: its name on the first line, then why.
  QStringList GetWriteFailures() const;
  // After a successful Close: the names of the outputs cut short that went beside the files they were to
  // replace.
  QStringList GetKeptBesideNames() const;

private:
  // Sets the channel roles and opens every sub-task; files already made go when one fails.
  void OpenOutputs(QStringList* outputNames);
  // Counts frames handed in; past the size limit the task stops (reported once): false then.
  bool CountHandedIn(int taken, bool tooLarge);
  friend class TSubTask;

  QTime m_startTime;
  TFileOutputTaskOptions m_options;
  TAudioFileFormatConfig m_config;
  TSamplePattern m_input;
  TFileCacheInfo m_cacheEntry;
  TFileCacheBuilder m_cacheNamer;
  bool m_toCache = false;
  int64_t m_expectedLength;
  TFileName m_outputName;
  TFileName m_finalName;
  // A task given no source chunks writes into its own list, so that the chunks of its format's
  // block that follow the samples (INFO among them) reach the file through the post-write pass.
  TMetaDataChunkList m_ownChunks;
  TMetaDataChunkList* m_chunks;
  TSamplerSettingsRef m_sampler;
  TDocumentVariableContext m_variableContext;
  bool m_hasVariableContext = false;
  TMarkerSequence const* m_markers = nullptr;
  std::vector<std::unique_ptr<TSubTask>> m_subTasks;
  std::atomic<bool> m_errorReported{false};
  bool m_closed = false;
  // The outputs' names, taken as Complete starts.
  QStringList m_resultNames;
  bool m_keepWrittenOnFailure = false;
  bool m_reportErrors = true;
  bool m_keepWriteFailures = false;
  // Set by whichever thread writes; the text is written before the mark.
  std::atomic<bool> m_writeFailed{false};
  std::atomic<bool> m_tooLarge{false};
  // Producer side: the writer thread took nothing in time.
  bool m_stalled = false;
  QString m_failureText;
  int64_t m_framesHandedIn = 0;
  std::unique_ptr<TReadWriteAudioThread> m_thread;
};

// One output file per task, or two (left and right) for "Dual Mono" of at most two written channels.
int SubTaskCountFor(TAudioFileFormatConfig const& config, int inputChannels);
// Appends the names the formats of the set (all for a negative index, else that one) write for the
// base name and the input channels: both names of a "Dual Mono" format, each with its side's suffix,
// as the task writes them. False when a name cannot be formed.
bool CollectOutputFileNames(QString const& baseName, QStringList& names, TChannelSet const& channels,
                            TAudioFileFormatSet& formats, int formatIndex);

// The text of the disk-space refusal; %1 the drive.
QString NotEnoughDiskSpaceText();
