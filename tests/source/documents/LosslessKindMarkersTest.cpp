// A file of the lossless kind keeps a ready-made Wave head that the host hands its codec module; the
// document's markers travel in it as a "pgmk" chunk: saving writes it, opening takes the markers from
// it in place of the marker file, and a file saved before, without the chunk, still takes its marker
// file. The module here stands for an installed one of that kind: an "OSQ " head of 56 bytes, the
// host's Wave head, then the samples as they came. A Python chunk walk judges the saved head.
#include "../audiofile/WaveTestSupport.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/MarkerFile.h"
#include "support/FileBytes.h"
#include "support/RunTool.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Registers a small codec module whose callbacks keep a whole file in memory, then saves and
// reopens documents through it. On saving, the host passes its Wave head as extraData, and
// CloseOutput writes the module's head, that Wave head and the samples in one block. On opening,
// GetProperties returns the Wave head as metaData, from which the document gets its markers. The
// callbacks can't capture, so they share s_host, which must be filled by InitLosslessModule before
// any of them runs. The test compares the saved bytes, the chunks found by the script and the
// reopened markers.
constexpr int kHead = 56;
constexpr int kFrames = 4410;

FIO_THostInfo s_host;

// Made by OpenOutput, filled by Write and deleted by CloseOutput. The image is the host's Wave
// head, held back until the file is written.
struct TEncoder
{
  void* handle = nullptr;
  int channels = 0;
  QByteArray image;
  QByteArray samples;
};

struct TDecoder
{
  QByteArray samples;
  int channels = 0;
  // Counts bytes into samples, not frames.
  int position = 0;
};

// Gives an empty array for an empty file and for a failed read alike, so callers test the size
// before they look at a field.
QByteArray ReadHandle(void* handle)
{
  int64_t const size = s_host.GetFileSize(handle);
  QByteArray bytes(int(std::max<int64_t>(size, 0)), '\0');
  if (size <= 0 || s_host.ReadFile(handle, 0, bytes.data(), uint32_t(size)) != 0)
    return {};
  return bytes;
}

// Copies the bytes, as the offset need not be aligned for an int32_t. The caller must have checked
// that four bytes exist at that place.
int32_t Value(QByteArray const& bytes, int at)
{
  int32_t value = 0;
  std::memcpy(&value, bytes.constData() + at, 4);
  return value;
}

// Overwrites in place and does not grow the array, so the head has to be at its full size first.
void Put(QByteArray& bytes, int at, int32_t value)
{
  std::memcpy(bytes.data() + at, &value, 4);
}

int32_t InitLosslessModule(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* d)
{
  // One module is offered, at index 0; other indexes return 0 and leave the descriptor untouched.
  if (index != 0)
    return 0;
  // Copied, so the callbacks don't depend on how long the host's structure lives.
  s_host = *host;
  d->formatId = EFileTypeLossless;
  d->key = "osq";
  d->name = QStringLiteral("Lossless Test");
  d->flags =
      TFioPluginDescriptor::ECanRead | TFioPluginDescriptor::ECanWrite | TFioPluginDescriptor::EEncoder;
  d->inputCode = 0;
  d->openExtensions = QStringLiteral("osq");
  d->saveExtensions = QStringLiteral("osq");
  d->defaultExtension = QStringLiteral("osq");
  d->GetCapabilities = [](TFIO_FileProperties const*) -> uint32_t
  { return TFioPluginDescriptor::ECanRead | TFioPluginDescriptor::ECanWrite; };
  // The size is tested first, so a file shorter than four bytes is turned down without reading
  // past its end.
  d->Probe = [](void*, void const* header, uint32_t size, char const*) -> int32_t
  { return size >= 4 && std::memcmp(header, "OSQ ", 4) == 0; };
  d->GetProperties = [](void* handle, TFIO_FileProperties* properties, TFIO_SourceRange const*) -> int32_t
  {
    QByteArray const bytes = ReadHandle(handle);
    if (bytes.size() < kHead)
      return -1;
    properties->channels = Value(bytes, 8);
    properties->sampleRate = Value(bytes, 12);
    properties->frameCount = Value(bytes, 16);
    properties->resolution = 16;
    // The kept head is the file's meta-data.
    properties->metaData = bytes.mid(kHead, Value(bytes, 20));
    return 0;
  };
  d->OpenInput = [](void* handle, TFIO_FileProperties*, int32_t) -> void*
  {
    QByteArray const bytes = ReadHandle(handle);
    if (bytes.size() < kHead)
      return nullptr;
    auto* decoder = new TDecoder;
    decoder->channels = Value(bytes, 8);
    // Samples start behind both heads: the 56 bytes of the module and the Wave head, whose length
    // is kept at offset 20.
    decoder->samples = bytes.mid(kHead + Value(bytes, 20));
    return decoder;
  };
  d->Read = [](void* handle, void* buffer, uint32_t frames, double*, int32_t) -> int32_t
  {
    auto* decoder = static_cast<TDecoder*>(handle);
    int const frameBytes = decoder->channels * 2;
    // Limits the request to what is left. With two channels a frame is 4 bytes, so 40 remaining
    // bytes give at most 10 frames, and at the end the count becomes 0.
    int const count = std::min<int>(int(frames), (decoder->samples.size() - decoder->position) / frameBytes);
    std::memcpy(buffer, decoder->samples.constData() + decoder->position, size_t(count * frameBytes));
    decoder->position += count * frameBytes;
    return count;
  };
  d->CloseInput = [](void* handle) -> int32_t
  {
    delete static_cast<TDecoder*>(handle);
    return 0;
  };
  d->OpenOutput = [](void* target, TFIO_FileProperties* properties, QString*, void*) -> void*
  {
    auto* encoder = new TEncoder;
    encoder->handle = target;
    encoder->channels = properties->channels;
    encoder->image = properties->extraData;
    return encoder;
  };
  d->Write = [](void* handle, void const* samples, uint32_t frames, uint32_t* taken, uint64_t*,
                QString*) -> int32_t
  {
    auto* encoder = static_cast<TEncoder*>(handle);
    // Samples are 16-bit, hence 2 bytes for each channel of a frame.
    encoder->samples.append(static_cast<char const*>(samples), int(frames) * encoder->channels * 2);
    if (taken)
      *taken = frames;
    return 0;
  };
  d->CloseOutput = [](void* handle, int64_t frames, int64_t*, QString*) -> int32_t
  {
    // Takes over the encoder, so it is deleted on return whether the write succeeds or fails.
    std::unique_ptr<TEncoder> const encoder(static_cast<TEncoder*>(handle));
    QByteArray head("OSQ ", 4);
    // Fills the head with zeros to 56 bytes before the fields are put in. They are the remaining
    // size 48 at offset 4, then channels, rate, frames and Wave head length at 8, 12, 16 and 20,
    // the places the reading callbacks use.
    head.append(QByteArray(kHead - 4, '\0'));
    Put(head, 4, kHead - 8);
    Put(head, 8, encoder->channels);
    Put(head, 12, 44100);
    Put(head, 16, int32_t(frames));
    Put(head, 20, encoder->image.size());
    // The frame count is known only now, which is why nothing is written to the file before
    // closing.
    QByteArray const bytes = head + encoder->image + encoder->samples;
    return s_host.WriteFile(encoder->handle, 0, bytes.constData(), uint32_t(bytes.size())) == 0 ? 0 : -1;
  };
  return 1;
}

QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

// The chunks of the Wave head behind the "OSQ " head, as "id size" lines, and the "pgmk" data.
TToolRun WalkHead(QString const& path)
{
  // The walk trusts the size in the RIFF head and must land exactly on its end. Chunks are padded
  // to even length, so one of 5 bytes moves on by 8 + 5 + 1 = 14. A failed assert gives a nonzero
  // exit code, with its text in the error output.
  static char const* const script = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
assert data[:4] == b'OSQ ', 'no OSQ head'
riff = data[56:]
assert riff[:4] == b'RIFF' and riff[8:12] == b'WAVE', 'no Wave head'
end = 8 + struct.unpack('<I', riff[4:8])[0]
at = 12
while at + 8 <= end:
    cid, size = riff[at:at + 4], struct.unpack('<I', riff[at + 4:at + 8])[0]
    body = riff[at + 8:at + 8 + size]
    print(cid.decode('ascii'), size)
    if cid == b'pgmk':
        assert body.endswith(b'\0'), 'no closing zero byte'
        sys.stdout.write(body[:-1].decode('utf-8') + '\n')
    at += 8 + size + (size & 1)
assert at == end, 'chunks overrun the head'
)";
  return RunTool("/usr/bin/python3", {"-c", script, path});
}

class LosslessKindMarkersTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The registration is global, so a module that is already there is not added twice.
    if (!FindFioPlugin(EFileTypeLossless))
      RegisterFioPlugin(&InitLosslessModule);
  }
  static void TearDownTestSuite() { DestroyFioPlugins(); }
  void SetUp() override
  {
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    // Runs after the test body has released its documents, so audio files they gave up are not
    // carried into the next test.
    DeleteCondemnedAudioFiles();
  }
  // The caller owns the document; a null result means the file could not be opened.
  std::unique_ptr<TWave> Open(QString const& path)
  {
    return std::unique_ptr<TWave>(static_cast<TWave*>(
        factory.CreateFromFile(nullptr, TFileName(path), nullptr, false, 0, false, nullptr, nullptr, false)));
  }
  TWaveFactory factory;
  QTemporaryDir folder;
};
} // namespace

TEST_F(LosslessKindMarkersTest, TheMarkersTravelInTheKeptHeadAndOlderFilesKeepTheirMarkerFile)
{
  TSamplePattern const pattern(EFormatInt16, 2, true, 44100);
  QByteArray samples(kFrames * 4, '\0');
  for (int i = 0; i < samples.size(); ++i)
    samples[i] = char((i * 7 + 3) & 0xFF);
  QString const source = folder.filePath("take.wav");
  WriteTestWave(source, pattern, samples);

  struct TCase
  {
    char const* name;
    bool markers; // the document has markers, so the head carries them
  } const cases[] = {{"marked.osq", true}, {"older.osq", false}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TWave> document = Open(source);
    ASSERT_NE(document, nullptr);
    TWaveMarkerSequence& markers = document->GetWaveMarkers();
    if (c.markers)
    {
      // The comment contains an equals sign, the character that also parts key from value in the
      // marker text, so it must come back whole.
      markers.Insert(new TMarker(1000, "Intro", "a=b", EMarkerGeneric, 0, 0));
      markers.Insert(new TMarker(2000, "Verse", QString(), EMarkerRegionStart, 0, 0));
      markers.Insert(new TMarker(3000, "Verse end", QString(), EMarkerRegionEnd, 0, 0));
      markers.SetChangedSinceSaved(true);
    }
    // A copy, because the document and its own sequence are gone before the comparison.
    TWaveMarkerSequence const expected(markers);
    TAudioFileFormatConfig format;
    format.m_fileType = format.m_formatKind = EFileTypeLossless;
    format.m_resolution = 16;
    format.m_channelMode = EChannelStereo;
    format.m_metaDataMode = 2;
    format.m_extension = "osq";
    format.Refresh();
    QString const saved = folder.filePath(c.name);
    TFileName target(saved);
    TSaveMode copy(4);
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, copy, QString()))
        << s_warnings.join('\n').toStdString();
    document.reset();
    // Lets go of the audio files as well, so that reopening has to read the saved file and can't
    // be answered by an object still in memory.
    DeleteCondemnedAudioFiles();

    // The audio as it came, behind the head.
    QByteArray const bytes = ReadAll(saved);
    ASSERT_GE(bytes.size(), kHead);
    // Compared from the end, since the length of the Wave head depends on the markers: the last
    // 17640 bytes are 4410 frames of 4 bytes.
    EXPECT_EQ(bytes.right(samples.size()), samples);
    TToolRun const walk = WalkHead(saved);
    ASSERT_EQ(walk.exitCode, 0) << walk.err.toStdString();
    QString const out = QString::fromUtf8(walk.out);
    EXPECT_TRUE(out.contains("fmt  16\n")) << out.toStdString();
    // The samples lie outside the Wave head, so its data chunk is empty.
    EXPECT_TRUE(out.contains("data 0\n")) << out.toStdString();
    EXPECT_EQ(out.contains("pgmk "), c.markers) << out.toStdString();
    if (c.markers)
    {
      EXPECT_TRUE(out.contains("Name8=Intro")) << out.toStdString();
      EXPECT_TRUE(out.contains("Pos=3000")) << out.toStdString();
    }

    // A marker file beside the file: the head's markers win over it; without them it is what the
    // file has.
    TMarkerSequence beside;
    // One marker at 5, unlike any in the document, so the reopened sequence shows which source was
    // used.
    beside.Insert(new TMarker(5, "beside", QString(), EMarkerGeneric, 0, 0));
    // Written after the document was saved, so this marker file is the one found on reopening.
    ASSERT_TRUE(SaveMarkerFileFor(&beside, saved, true, false, nullptr));
    std::unique_ptr<TWave> reopened = Open(saved);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetAudioFile(0)->GetFileType(), EFileTypeLossless);
    EXPECT_EQ(reopened->GetLength(), kFrames);
    TWaveMarkerSequence const& back = reopened->GetWaveMarkers();
    if (c.markers)
    {
      EXPECT_TRUE(back.IsEqualTo(expected));
      ASSERT_EQ(back.GetCount(), 3);
      EXPECT_EQ(back.At(0)->GetComment(), "a=b");
      // Markers taken from the head are what the file holds, so the reopened document must not
      // look edited.
      EXPECT_FALSE(back.HasChangedSinceSaved());
    }
    else
      EXPECT_TRUE(back.IsEqualTo(beside));
  }
}
