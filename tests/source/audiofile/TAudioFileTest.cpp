/*
 * Checks the audio file object over its whole life: how uses, users and an owner keep it alive,
 * how the main thread deletes it, and how files are classified, opened, shared, read and built
 * from samples. A last holder merely condemns an object and posts a request to the application; a
 * later pass on the main thread deletes it. TProbeFile reports the deletion and TDeletionRequests
 * counts the requests. The list of living objects, the host settings and the codec modules are
 * shared by the process, so tests put back what they change.
 */
#include "source/audiofile/TAudioFile.h"

#include "WaveTestSupport.h"
#include "core/files/TMultiFileBuffer.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMemoryStream.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/FioPlugins.h"
#include "source/documents/base/CustomEventTypes.h"
#include "support/FileBytes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Tells when it is deleted.
class TProbeFile : public TAudioFile
{
public:
  explicit TProbeFile(bool* deleted) : m_deleted(deleted) {}
  // The flag is written during destruction, so it has to outlive the object; the tests keep it in
  // a local variable declared before the object.
  ~TProbeFile() override { *m_deleted = true; }

private:
  bool* m_deleted;
};

// Counts the deletion requests that reach the application object from now on.
class TDeletionRequests : public QObject
{
public:
  // The previous host is saved first, since the installed one is a copy of it that differs only in
  // the event type. Old requests are removed before the filter goes in, so the count starts at 0
  // with nothing pending.
  TDeletionRequests() : m_previous(GetAudioFileHost())
  {
    TAudioFileHost host = m_previous;
    host.deletionEventType = EvAudioFileToDelete();
    InstallAudioFileHost(host);
    // Requests of earlier tests are not ours.
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), EvAudioFileToDelete());
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~TDeletionRequests() override
  {
    QCoreApplication::instance()->removeEventFilter(this);
    InstallAudioFileHost(m_previous);
  }

  // Sends the waiting requests at once, without an event loop. The result is the total since
  // construction, not the number from this call, so a second request in the same test is expected
  // as 2.
  int Deliver()
  {
    QCoreApplication::sendPostedEvents(QCoreApplication::instance(), EvAudioFileToDelete());
    return m_count;
  }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // A filter on the application object also sees events meant for other objects, hence the check
    // of the receiver. Returning false lets the event travel on to its normal handling.
    if (watched == QCoreApplication::instance() && event->type() == EvAudioFileToDelete())
      ++m_count;
    return false;
  }

private:
  TAudioFileHost const m_previous;
  int m_count = 0;
};

class TAudioFileTest : public testing::Test
{
protected:
  QString Path(QString const& name) const { return m_dir.filePath(name); }
  QTemporaryDir m_dir;
};
} // namespace

TEST_F(TAudioFileTest, TheLastHolderOnlyCondemnsAndTheMainThreadDeletes)
{
  TDeletionRequests requests;
  bool ownedDeleted = false, usedDeleted = false;
  auto* owned = new TProbeFile(&ownedDeleted);
  auto* used = new TProbeFile(&usedDeleted);
  EXPECT_TRUE(TAudioFile::IsListed(owned));

  // Detached without uses: condemned, deleted on the next pass, never at once.
  owned->DetachFromOwner();
  EXPECT_TRUE(owned->IsCondemned());
  EXPECT_FALSE(ownedDeleted);
  // The request was only posted; it arrives when Deliver sends it. The object itself goes in the
  // explicit pass that follows.
  EXPECT_EQ(requests.Deliver(), 1);
  DeleteCondemnedAudioFiles();
  EXPECT_TRUE(ownedDeleted);

  // With an owner the last use keeps the object; detaching the owner condemns it.
  auto* const owner = reinterpret_cast<TWave*>(used);
  used->SetOwner(owner);
  // ReleaseUse answers whether the object is still held. With an owner set, dropping the only use
  // gives true. After the second AddUse the owner lets go, and DetachFromOwner also gives true
  // because one use remains. The next release finds neither owner nor use, gives false and posts
  // the second request.
  used->AddUse();
  EXPECT_TRUE(used->ReleaseUse(true));
  EXPECT_FALSE(used->IsCondemned());
  used->AddUse();
  EXPECT_TRUE(used->DetachFromOwner());
  EXPECT_FALSE(used->IsCondemned());
  EXPECT_FALSE(used->ReleaseUse(true));
  EXPECT_EQ(requests.Deliver(), 2);
  DeleteCondemnedAudioFiles();
  EXPECT_TRUE(usedDeleted);
}

TEST_F(TAudioFileTest, ACondemnedObjectTakenUpAgainIsKept)
{
  TDeletionRequests requests;
  bool deleted = false;
  auto* file = new TProbeFile(&deleted);
  // The mark alone is not final: the pass checks again and spares an object that has gained a user
  // since. After Release no new mark is needed for the next pass to delete it.
  file->MarkForDeletion();
  file->AddUser();
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_FALSE(deleted);
  file->Release();
  DeleteAudioFilesMarkedForDeletion();
  EXPECT_TRUE(deleted);
}

TEST_F(TAudioFileTest, ACondemnedObjectOutlivesAReaderThread)
{
  TDeletionRequests requests;
  bool deleted = false;
  auto* file = new TProbeFile(&deleted);
  std::mutex mutex;
  std::condition_variable changed;
  // Stage 1 means that the reader holds its use, stage 2 that the main thread has let go and run a
  // pass. Both waits test the stage, so a notification sent before the wait began is not lost, and
  // the limit of 60 seconds keeps a failure from hanging the run.
  int stage = 0;
  std::atomic<bool> sawLive{false};
  std::thread reader(
      [&]
      {
        // The use is taken before stage 1 is announced, so the main thread cannot release the
        // object while nobody else holds it.
        file->AddUse();
        {
          std::unique_lock<std::mutex> lock(mutex);
          stage = 1;
          changed.notify_all();
          changed.wait_for(lock, std::chrono::seconds(60), [&] { return stage == 2; });
        }
        // The document let go meanwhile; the object is still whole.
        sawLive = TAudioFile::IsListed(file) && file->GetUseCount() == 1;
        file->ReleaseUse(true);
      });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(60), [&] { return stage == 1; });
  }
  // The main thread gives up its hold while the reader still has a use, so the pass right after it
  // must leave the object alone.
  ReleaseAudioFileObject(file);
  DeleteCondemnedAudioFiles();
  EXPECT_FALSE(deleted);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stage = 2;
  }
  changed.notify_all();
  reader.join();
  EXPECT_TRUE(sawLive);
  // The last use ended on the reader thread, and even so the object was not deleted there.
  EXPECT_FALSE(deleted);
  // The reader's release asked the main thread; a pass from another thread is handed over too.
  std::thread other([] { DeleteCondemnedAudioFiles(); });
  other.join();
  EXPECT_FALSE(deleted);
  // At least one request comes from the reader's release and one from the pass on the other
  // thread. More are allowed, so the check is not for equality.
  EXPECT_GE(requests.Deliver(), 2);
  DeleteCondemnedAudioFiles();
  EXPECT_TRUE(deleted);
}

TEST_F(TAudioFileTest, ClassificationLooksAtTheHeadAndTheExtension)
{
  struct TCase
  {
    char const* name;
    QByteArray bytes;
    int type;
  };
  // Padding that makes the files longer than their 12-byte heads. Its effect shows with
  // "RIFF...WAVE": with the 40 bytes it is type 3, without them 0.
  QByteArray const filler(40, '\0');
  // The lengths are given explicitly because the heads contain zero bytes, at which a plain string
  // would end. A file of 27 bytes is accepted as raw by its extension, in either case of letters,
  // while 40 zero bytes pass as raw under an unrelated one. An unknown FORM type gives 0.
  TCase const cases[] = {
      {"a.wav", QByteArray("RIFF\0\0\0\0WAVE", 12) + filler, 3},
      {"a.avi", QByteArray("RIFF\0\0\0\0AVI ", 12) + filler, 11},
      {"a.wav", QByteArray("RF64\0\0\0\0WAVE", 12) + filler, 3},
      {"a.aif", QByteArray("FORM\0\0\0\0AIFC", 12) + filler, 4},
      {"a.xyz", QByteArray("FORM\0\0\0\0XXXX", 12) + filler, 0},
      {"short.raw", QByteArray(27, '\0'), 1},
      {"short.RAW", QByteArray(27, '\0'), 1},
      {"short.wav", QByteArray("RIFF\0\0\0\0WAVE", 12), 0},
      {"long.bin", filler, 1},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const path = Path(QLatin1String(c.name));
    WriteAll(path, c.bytes);
    EXPECT_EQ(ClassifyAudioFile(TFileName(path)), c.type);
  }
  // The same file gave 0 in the table. A sample format supplied by the caller settles what the
  // head leaves open.
  TSamplePattern big = MakePattern(0x8106, 2);
  EXPECT_EQ(ClassifyAudioFile(TFileName(Path(QStringLiteral("a.xyz"))), &big), 2);
  EXPECT_EQ(ClassifyAudioFile(TFileName(Path(QStringLiteral("missing.wav")))), 0);
}

TEST_F(TAudioFileTest, OpeningSetsFormatKindAndLength)
{
  QString const raw = Path(QStringLiteral("take.raw"));
  // Two channels of 16 bit take 4 bytes per frame, so 1001 bytes hold 250 whole frames and the
  // last byte is not counted.
  WriteAll(raw, QByteArray(1001, '\0'));
  TSamplePattern const headerless = MakePattern(0x8105, 2);
  TAudioFile file;
  file.Open(TFileName(raw), true, &headerless);
  EXPECT_EQ(file.GetLength(), 250);
  EXPECT_EQ(file.GetFileType(), 0);
  bool failed = false;
  TAudioFile unknown;
  // The same file without a sample format cannot be interpreted. The failure is reported both by
  // the exception and through the flag.
  EXPECT_THROW(unknown.Open(TFileName(Path(QStringLiteral("take.raw"))), true, nullptr, false, &failed),
               TException);
  EXPECT_TRUE(failed);

  // These two formats store one byte per sample, so 100 bytes of mono are 100 frames. The data
  // offset adds up as 12 bytes of RIFF head, 8 + 18 of format chunk, 8 + 4 of fact chunk and 8 of
  // data chunk head, which makes 58.
  for (int32_t flags : {0x2180, 0x2140})
  {
    QString const path = Path(QStringLiteral("law%1.wav").arg(flags));
    TWaveHeaderOptions options;
    options.wantFact = true;
    WriteTestWave(path, MakePattern(flags, 1), QByteArray(100, '\x55'), {}, options);
    TAudioFile law(TFileName(path), true);
    EXPECT_EQ(law.GetFileType(), 3);
    EXPECT_EQ(law.GetKind(), flags == 0x2180 ? 17 : 15);
    EXPECT_EQ(law.GetLength(), 100);
    EXPECT_EQ(law.GetDataOffset(), 58);
  }
}

namespace
{
// Root reads every file: there the open runs on a thread of its own whose file-system user is
// "nobody", for which a file without read rights is unreadable as for any user.
template<class TOpen> void AsUnprivilegedUser(TOpen const& open)
{
  if (::geteuid() != 0)
  {
    open();
    return;
  }
  // The file-system user is a property of the single thread on Linux, so the rest of the test run
  // keeps its rights and nothing has to be restored. The join below keeps the captured reference
  // valid.
  std::thread thread(
      [&open]
      {
        ::setfsuid(65534);
        // setfsuid returns the previous user and reports no error, so a second call is the way to
        // learn whether the first one took effect.
        ASSERT_EQ(::setfsuid(65534), 65534);
        open();
      });
  thread.join();
}
} // namespace

TEST_F(TAudioFileTest, WhatIsNoReadableRegularFileIsRefusedAtOnceWithItsReason)
{
  QString const pipe = Path(QStringLiteral("pipe.wav"));
  // Nobody opens the writing end, so an ordinary blocking open for reading would wait forever. The
  // test would then hang instead of failing.
  ASSERT_EQ(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
  QString const locked = Path(QStringLiteral("locked.wav"));
  WriteTestWave(locked, MakePattern(0x8106, 2), QByteArray(400, '\x11'));
  ASSERT_EQ(::chmod(locked.toUtf8().constData(), 0), 0);
  // The folder itself stays open to everyone: only the file's own rights count.
  ASSERT_EQ(::chmod(m_dir.path().toUtf8().constData(), 0755), 0);
  struct TCase
  {
    QString path;
    char const* text;
  };
  TCase const cases[] = {
      {pipe, "The file cannot be opened: it is not a regular file but a folder, a named pipe or a device."},
      {m_dir.path(),
       "The file cannot be opened: it is not a regular file but a folder, a named pipe or a device."},
      {locked, "The file cannot be read: permission denied."},
      {Path(QStringLiteral("missing.wav")), "The file cannot be opened: it does not exist."},
      {Path(QStringLiteral("missing/take.wav")), "The file cannot be opened: it does not exist."},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.path.toStdString());
    AsUnprivilegedUser(
        [&c]
        {
          // One object is opened twice. With true the exception carries the reason followed by the
          // path in brackets; with false it is still thrown but has no message. Classification
          // answers 0 for these paths without throwing.
          TAudioFile file;
          bool failed = false;
          try
          {
            file.Open(TFileName(c.path), true, nullptr, false, &failed);
            ADD_FAILURE() << "opened";
          }
          catch (TException const& e)
          {
            EXPECT_EQ(QString::fromUtf16(e.GetMessage()), QString::fromLatin1(c.text) + "\n(" + c.path + ")");
          }
          EXPECT_TRUE(failed);
          try
          {
            file.Open(TFileName(c.path), false);
            ADD_FAILURE() << "opened";
          }
          catch (TException const& e)
          {
            EXPECT_FALSE(e.HasMessage());
          }
          EXPECT_EQ(ClassifyAudioFile(TFileName(c.path)), 0);
        });
  }
  // Starts as true so that the check below shows the flag being cleared on failure too. This call
  // answers null where Open throws.
  bool isNew = true;
  EXPECT_EQ(GetOrOpenAudioFile(TFileName(pipe), &isNew, false), nullptr);
  EXPECT_FALSE(isNew);
}

TEST_F(TAudioFileTest, FindOpenAudioFileFindsTheObjectOnThatFile)
{
  QString const path = Path(QStringLiteral("shared.wav"));
  WriteTestWave(path, MakePattern(0x8105, 2), QByteArray(400, '\0'));
  TAudioFile file(TFileName(path), true);
  // Constructing the object reads the format but does not make it count as open on that file. It
  // is found from OpenDiskFile until Close.
  EXPECT_EQ(FindOpenAudioFile(TFileName(path)), nullptr);
  file.OpenDiskFile(TFileName(path), 0);
  EXPECT_EQ(FindOpenAudioFile(TFileName(path)), &file);
  EXPECT_EQ(file.GetLength(), 100);
  file.Close();
  EXPECT_EQ(FindOpenAudioFile(TFileName(path)), nullptr);
}

TEST_F(TAudioFileTest, ReadWindowPointsAtTheSegmentChannelInAnyLayout)
{
  for (int channels : {2, 6})
  {
    SCOPED_TRACE(channels);
    QString const path = Path(QStringLiteral("window%1.wav").arg(channels));
    QByteArray const samples = TestSamples(0x8105, channels, 1000);
    WriteTestWave(path, MakePattern(0x8105, channels), samples);
    TAudioFile file(TFileName(path), true);
    file.OpenDiskFile(TFileName(path), 0);
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
    // The last channel is used so that its offset within a frame is not 0; with channel 0 the
    // frame and sample pointers could not be told apart.
    int const channel = channels - 1;
    TAudioFileSegment segment(&file, 0, 1000, channel);
    TVirtualFileIterator it;
    it.segment = &segment;
    it.buffer = &buffer;
    // The window bounds are inclusive, so 0 to 999 covers the 1000 frames, and the offset counts
    // from the start of the window.
    it.windowStart = 0;
    it.windowEnd = 999;
    it.offset = 10;
    it.readOptions.flags = 1;
    file.PrepareIterator(it, 0, false, 10);
    ASSERT_TRUE(it.framePointer);
    EXPECT_EQ(it.sourceChannels, channels);
    EXPECT_EQ(it.formatFlags, 0x8105);
    // Both pointers refer to the window start and advance by whole frames, but the sample pointer
    // is already moved to the channel. With six channels, frame 10 starts at byte 120 and its last
    // sample at (10 * 6 + 5) * 2 = 130.
    auto const* frame = static_cast<char const*>(it.framePointer) + it.offset * 2 * channels;
    auto const* sample = static_cast<char const*>(it.samplePointer) + it.offset * 2 * channels;
    EXPECT_EQ(QByteArray(frame, 2 * channels), samples.mid(10 * 2 * channels, 2 * channels));
    EXPECT_EQ(QByteArray(sample, 2), samples.mid((10 * channels + channel) * 2, 2));
    // The window may come back shorter or shifted, so only its upper limit is checked. Start plus
    // offset must still name frame 10.
    EXPECT_LE(it.windowEnd, 999);
    EXPECT_EQ(it.windowStart + it.offset, 10);
    EXPECT_EQ(it.windowSpan, it.windowEnd - it.windowStart);
  }
}

namespace
{
// The module's functions are plain function pointers without a context, so the count is kept
// outside them.
int s_propertiesCalls = 0;

int32_t ProbeMpeg(void*, void const* header, uint32_t size, char const*)
{
  // The size is tested first so that a shorter head is not read past its end.
  return size >= 4 && std::memcmp(header, "TSTM", 4) == 0;
}

int32_t MpegProperties(void* handle, TFIO_FileProperties* properties, TFIO_SourceRange const* range)
{
  ++s_propertiesCalls;
  // Succeeds only for a range that runs to the end of the file, written as -1. A caller that
  // passes no handle or no range gets the error and none of the values below.
  if (!handle || !range || range->end != -1)
    return -1;
  properties->channels = 2;
  properties->sampleRate = 32000;
  properties->resolution = 16;
  properties->frameCount = 1234;
  properties->dataOffset = 16;
  return 0;
}

int32_t InitMpegModule(int32_t index, FIO_THostInfo const*, TFioPluginDescriptor* descriptor)
{
  if (index != 0)
    return 0;
  descriptor->flags = TFioPluginDescriptor::ECanRead;
  descriptor->formatId = EFileTypeMpeg3;
  descriptor->key = QByteArrayLiteral("mp3");
  descriptor->Probe = &ProbeMpeg;
  descriptor->GetProperties = &MpegProperties;
  return 1;
}

// Builds a 20-byte Wave format record: tag at 0, channels at 2, bits per sample at 14, the size of
// the extra data at 16 and the MPEG layer in those 2 extra bytes. The fields left at 0 are not
// needed here.
QByteArray FormatRecord(uint16_t tag, uint16_t layer)
{
  QByteArray record(20, '\0');
  Riff::WriteU16(record.data(), tag);
  Riff::WriteU16(record.data() + 2, 2);
  Riff::WriteU16(record.data() + 14, 16);
  Riff::WriteU16(record.data() + 16, 2);
  Riff::WriteU16(record.data() + 18, layer);
  return record;
}
} // namespace

TEST_F(TAudioFileTest, CodecModulesClaimFilesAndTheMpegAudioInsideWave)
{
  ASSERT_TRUE(RegisterFioPlugin(&InitMpegModule));
  QString const path = Path(QStringLiteral("coded.bin3"));
  // The extension says nothing about the content, so only the module's probe can claim this file.
  WriteAll(path, QByteArray("TSTM") + QByteArray(60, '\1'));
  TFioPlugin const* module = nullptr;
  EXPECT_EQ(ClassifyAudioFile(TFileName(path), nullptr, &module), EFileTypeMpeg3);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->key, QByteArray("mp3"));

  TAudioFile file(TFileName(path), true);
  EXPECT_EQ(file.GetFileType(), EFileTypeMpeg3);
  EXPECT_EQ(file.GetTypeRecord().module, module);
  EXPECT_EQ(file.m_channelCount, 2);
  EXPECT_EQ(file.m_sampleRate, 32000);
  EXPECT_EQ(file.GetLength(), 1234);
  EXPECT_EQ(file.GetDataOffset(), 16);

  // Tag 0x55 means MP3 whatever the layer field says. Tag 0x50 is MPEG in general, where layer
  // value 4 stands for layer 3 and 2 for layer 2. Tag 1 is PCM and asks for no module.
  EXPECT_EQ(FindMpegModule(FormatRecord(0x55, 0)), module);
  EXPECT_EQ(FindMpegModule(FormatRecord(0x50, 4)), module);
  EXPECT_EQ(FindMpegModule(FormatRecord(0x50, 2)), nullptr); // no "mp2" module
  EXPECT_EQ(FindMpegModule(FormatRecord(1, 0)), nullptr);
  EXPECT_EQ(FindMpegModule(QByteArray()), nullptr);

  TAudioFileType type(EFileTypeWave, EFileTypeWave);
  type.properties.metaData = "block";
  // Opening the file above has already called the module, so the check is on the increase and not
  // on the total.
  int const calls = s_propertiesCalls;
  SetupMpegInWave(type, TFileName(path), FormatRecord(0x55, 0));
  EXPECT_EQ(type.kind, EFileTypeMpeg3);
  EXPECT_EQ(type.defaultExtension, QByteArray("mp3"));
  EXPECT_TRUE(type.properties.metaData.isEmpty());
  EXPECT_EQ(s_propertiesCalls, calls + 1);
  EXPECT_EQ(type.properties.sampleRate, 32000);
  DestroyFioPlugins();
}

TEST_F(TAudioFileTest, IxmlChunkOfWaveTypesOnly)
{
  TAudioFileType wave(EFileTypeWave, EFileTypeWave);
  wave.properties.metaData = ChunkBytes(Riff::FourCC("iXML"), "<BWFXML/>");
  EXPECT_EQ(IxmlChunkOf(wave), QByteArray("<BWFXML/>"));
  // The bytes are the same as for the Wave type, so the different result comes from the file type
  // alone.
  TAudioFileType aiff(EFileTypeAiff, EFileTypeAiff);
  aiff.properties.metaData = wave.properties.metaData;
  EXPECT_EQ(IxmlChunkOf(aiff), QByteArray());
}

TEST_F(TAudioFileTest, FloatSamplesBecomeATemporaryFileInMemoryOrOnDisk)
{
  // A stereo frame of floats takes 8 bytes. 500 frames are exactly 4000 bytes and still stay in
  // memory, 501 make 4008 and go to disk, and 3000 lie well beyond the limit.
  for (int frames : {500, 501, 3000})
  {
    SCOPED_TRACE(frames);
    std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
      // The right channel is the negative of the left, so swapped channels would show in the
      // comparison of the last frame.
      left[size_t(i)] = float(i) / float(frames);
      right[size_t(i)] = -float(i) / float(frames);
    }
    float const* const buffers[2] = {left.data(), right.data()};
    TFloatSampleBlock block;
    block.channels = 2;
    block.frames = frames;
    block.buffers = buffers;
    TAudioFile* file = CreateAudioFileFromSamples(block, MakePattern(0x40111, 2));
    ASSERT_TRUE(file);
    EXPECT_TRUE(TAudioFile::IsListed(file));
    EXPECT_EQ(file->GetLength(), frames);
    EXPECT_EQ(file->GetFileType(), 1);
    QByteArray bytes;
    if (TMemoryFile* memory = file->GetMemoryFile())
    {
      EXPECT_LE(frames * 8, 4000);
      bytes = QByteArray(memory->GetData(), frames * 8);
    }
    else
    {
      ASSERT_TRUE(file->GetFile());
      EXPECT_GT(frames * 8, 4000);
      bytes = ReadAll(file->GetFile()->GetName().qString());
    }
    ASSERT_EQ(bytes.size(), frames * 8);
    float values[2];
    std::memcpy(values, bytes.constData() + 8 * (frames - 1), 8);
    EXPECT_EQ(values[0], left.back());
    EXPECT_EQ(values[1], right.back());
    // The name is copied before the object goes, because the check afterwards needs it: deleting
    // the object must also remove its file from disk. An empty name means that there is no file to
    // look for.
    TFileName const name = file->GetFileName();
    delete file;
    if (!name.qString().isEmpty())
    {
      EXPECT_FALSE(QFileInfo::exists(name.qString()));
    }
  }
  TFloatSampleBlock wrong;
  EXPECT_EQ(CreateAudioFileFromSamples(wrong, MakePattern(0x8105, 2)), nullptr);
}

TEST_F(TAudioFileTest, RequestsForOneFileShareOneObjectUnlessANewOneIsForced)
{
  QString const path = Path(QStringLiteral("shared2.wav"));
  WriteTestWave(path, MakePattern(0x8105, 1), QByteArray(200, '\0'));
  bool isNew = false;
  TAudioFile* first = GetOrOpenAudioFile(TFileName(path), &isNew, false);
  ASSERT_TRUE(first);
  EXPECT_TRUE(isNew);
  // The second request returns the object of the first and clears the flag, which still held true
  // from that call. Forcing a new object brings a second one for the same path, so both are
  // deleted at the end.
  EXPECT_EQ(GetOrOpenAudioFile(TFileName(path), &isNew, false), first);
  EXPECT_FALSE(isNew);
  TAudioFile* forced = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
  EXPECT_NE(forced, first);
  EXPECT_TRUE(isNew);
  EXPECT_EQ(forced->GetLength(), 100);
  // The head and the sizes are consistent, but the data chunk comes without a format chunk before
  // it. The extra 20 bytes make the file 44 bytes long, so its length is not what stops it.
  WriteAll(Path(QStringLiteral("damaged.wav")),
           QByteArray("RIFF\x10\0\0\0WAVEdata\4\0\0\0abcd", 24) + QByteArray(20, 'x'));
  EXPECT_EQ(GetOrOpenAudioFile(TFileName(Path(QStringLiteral("damaged.wav"))), &isNew, false), nullptr);
  delete forced;
  delete first;
}

TEST_F(TAudioFileTest, ProjectAssetsAreWaveFilesNamingAProject)
{
  TAudioFile file;
  // No file is opened here: the answer depends on the metadata block alone, and on the named
  // project path inside it rather than on the presence of an iXML chunk.
  file.SetMetaDataBlock(ChunkBytes(Riff::FourCC("iXML"),
                                   "<BWFXML><TOLVARINE><ATTR_LIST><ATTR><NAME>ZIDProjectPath</NAME>"
                                   "<VALUE>/p/x</VALUE></ATTR></ATTR_LIST></TOLVARINE></BWFXML>"));
  EXPECT_TRUE(file.IsProjectAsset());
  TAudioFile plain;
  plain.SetMetaDataBlock(ChunkBytes(Riff::FourCC("iXML"), "<BWFXML></BWFXML>"));
  EXPECT_FALSE(plain.IsProjectAsset());
}

namespace
{
void CountNotice(int, long, double, void*, void* userData, TEventPublisher*, int)
{
  ++*static_cast<int*>(userData);
}
} // namespace

TEST_F(TAudioFileTest, EnteringAndLeavingTheListIsAnnounced)
{
  int notices = 0;
  // The subscription holds a pointer to the local counter, so it has to end before the test
  // returns. Construction brings the first notice and destruction at the end of the inner block
  // the second.
  TAudioFile::GetListPublisher().Subscribe(nullptr, 0, &CountNotice, &notices);
  {
    TAudioFile file;
    EXPECT_EQ(notices, 1);
  }
  EXPECT_EQ(notices, 2);
  TAudioFile::GetListPublisher().Unsubscribe(0, &CountNotice, &notices);
}
