/*
 * Reads and writes Ogg Vorbis through the function table of OggVorbisLibraries, behind a
 * descriptor that InitOggVorbisPlugin fills with the callbacks. Decoding feeds file bytes to the
 * sync state, takes pages, packets and blocks from it and gathers float frames in a FIFO, from
 * which reads deliver 16-bit PCM. Encoding goes the other way, from float channels to blocks,
 * packets and pages written by the host. The init call has to come first, as it sets s_host, and
 * the open and property calls bind the libraries before F() is used.
 */
#include "source/codecs/ogg/OggVorbisModule.h"

#include "core/runtime/TException.h"
#include "core/text/TTagStringSet.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/SampleConversion.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/ogg/TOggEncoderSettings.h"
#include "source/codecs/vorbiscomments/VorbisComments.h"
#include "source/documents/base/TSamplePattern.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

namespace
{
constexpr int kChunkBytes = 4096;

// The host's services, copied by the init call; the language apart.
FIO_THostInfo s_host;
int32_t s_language = QLocale::English;

// Does not bind by itself: the entries are null until a bind has succeeded.
TOggVorbisFunctions const& F()
{
  return OggVorbisFunctions();
}

// Hands up to min(rest of the file, 4096, limit) bytes to the sync state: the count, 0 at the end, -1
// when the read fails.
int ReadChunk(TOggVorbisDecoder& d, int limit)
{
  // consumed is also the file offset of the next read. With 10000 bytes, 8192 of them consumed,
  // and a limit of 4096, the last chunk is 1808 bytes. A size of -1 gives a negative rest and so
  // counts as the end.
  int64_t const left = d.fileSize - d.consumed;
  int const n = int(std::min<int64_t>({left, kChunkBytes, limit > 0 ? limit : kChunkBytes}));
  if (n <= 0)
    return 0;
  char* buffer = F().ogg_sync_buffer(&d.sync, n);
  // On a failed read neither ogg_sync_wrote nor consumed moves, so the reserved buffer adds
  // nothing to the stream.
  if (!buffer || !s_host.ReadFile || s_host.ReadFile(d.file, d.consumed, buffer, uint32_t(n)) != 0)
    return -1;
  d.consumed += n;
  F().ogg_sync_wrote(&d.sync, n);
  return n;
}

// Also runs after a header read that stopped halfway, so a state that was never set up has to be
// all zeros. The info goes after the dsp state, which still refers to it.
void ClearDecoderStates(TOggVorbisDecoder& d)
{
  F().ogg_stream_clear(&d.stream);
  F().vorbis_block_clear(&d.block);
  F().vorbis_dsp_clear(&d.dsp);
  F().vorbis_comment_clear(&d.comment);
  F().vorbis_info_clear(&d.info);
  F().ogg_sync_clear(&d.sync);
}

// Same order rule as for the decoder. OpenEncoder's early exits come here too, with some states
// not yet set up.
void ClearEncoderStates(TOggVorbisEncoder& e)
{
  F().ogg_stream_clear(&e.stream);
  F().vorbis_block_clear(&e.block);
  F().vorbis_dsp_clear(&e.dsp);
  F().vorbis_comment_clear(&e.comment);
  F().vorbis_info_clear(&e.info);
}

// Without the host service the size is -1, ReadChunk then delivers nothing and the header read
// fails at its first page.
int64_t HostFileSize(void* file)
{
  return s_host.GetFileSize ? s_host.GetFileSize(file) : -1;
}

// Writes at explicit offsets; position moves on only past a part that was written.
bool WritePage(TOggVorbisEncoder& e)
{
  if (!s_host.WriteFile ||
      s_host.WriteFile(e.output, e.position, e.page.header, uint32_t(e.page.header_len)) != 0)
    return false;
  e.position += e.page.header_len;
  if (s_host.WriteFile(e.output, e.position, e.page.body, uint32_t(e.page.body_len)) != 0)
    return false;
  e.position += e.page.body_len;
  return true;
}

// Goes by the extension alone, so "OGG" matches and the file's content is not looked at. No
// extension gives 0.
int32_t OggVorbisProbe(void*, void const*, uint32_t, char const* extension)
{
  return extension && QString::fromUtf8(extension).compare(QLatin1String("ogg"), Qt::CaseInsensitive) == 0;
}

// Uses a temporary decoder that reads just the headers; its states are cleared whether or not that
// worked.
int32_t OggVorbisGetProperties(void* file, TFIO_FileProperties* properties, TFIO_SourceRange const*)
{
  if (!BindOggVorbisLibraries())
    return -1;
  TOggVorbisDecoder decoder;
  decoder.file = file;
  decoder.fileSize = HostFileSize(file);
  bool const ok = ReadOggVorbisHeaders(&decoder, properties);
  ClearDecoderStates(decoder);
  return ok ? 0 : -1;
}

void* OggVorbisOpenInput(void* file, TFIO_FileProperties*, int32_t)
{
  if (!BindOggVorbisLibraries())
    return nullptr;
  auto* decoder = new TOggVorbisDecoder;
  decoder->file = file;
  decoder->fileSize = HostFileSize(file);
  // The synthesis can be set up only from an info that has taken in all three headers. On success
  // the record belongs to the caller until OggVorbisCloseInput.
  if (!ReadOggVorbisHeaders(decoder, nullptr) ||
      F().vorbis_synthesis_init(&decoder->dsp, &decoder->info) != 0)
  {
    ClearDecoderStates(*decoder);
    delete decoder;
    return nullptr;
  }
  F().vorbis_block_init(&decoder->dsp, &decoder->block);
  TSampleFifo& fifo = decoder->fifo;
  fifo.channelCount = decoder->info.channels;
  fifo.storage.Resize(fifo.channelCount, 0, true);
  fifo.channels = fifo.storage.GetChannels();
  return decoder;
}

// Moves up to n pending frames into out as interleaved 16-bit PCM.
int DeliverFrames(TOggVorbisDecoder& d, void* out, int n)
{
  // In the FIFO, first is the number of pending frames and second the offset of the oldest. With
  // 1000 pending at offset 0, a request for 600 leaves 400 at offset 600; the next one gets 400
  // and the offset returns to 0, so the space is used again.
  TSampleFifo& fifo = d.fifo;
  int const count = std::min(fifo.first, n);
  if (count <= 0)
    return 0;
  ConvertSamplesFromFloat(fifo.channels, -1, fifo.second, fifo.channelCount, count, out, 0, EFormatInt16);
  fifo.second += count;
  fifo.first -= count;
  if (fifo.first == 0)
    fifo.second = 0;
  return count;
}

// Appends every frame the synthesis offers behind the pending ones, growing the FIFO as needed.
void TakeSynthesisFrames(TOggVorbisDecoder& d)
{
  TSampleFifo& fifo = d.fifo;
  float** pcm = nullptr;
  int offered;
  // One packet may offer frames in several portions, so this asks until none are left.
  while ((offered = F().vorbis_synthesis_pcmout(&d.dsp, &pcm)) > 0)
  {
    int const end = fifo.second + fifo.first;
    // With 400 frames pending at offset 600 and 1024 offered, the new ones start at 1000 and 2024
    // frames of room are needed.
    if (end + offered > fifo.capacity)
      fifo.Resize(end + offered, 0);
    for (int c = 0; c < fifo.channelCount; ++c)
      std::memcpy(fifo.channels[c] + end, pcm[c], size_t(offered) * sizeof(float));
    // Tells the synthesis that the frames were taken; without it the same ones would be offered
    // again.
    F().vorbis_synthesis_read(&d.dsp, offered);
    fifo.first += offered;
  }
}

// Returns the number of frames delivered, 0 at the end and -1 on a failure. Progress is the share
// of file bytes consumed, so it runs ahead of the frames still pending. maxBytes caps a single
// file read, not the whole call.
int32_t OggVorbisRead(void* handle, void* out, uint32_t frames, double* progress, int32_t maxBytes)
{
  auto* d = static_cast<TOggVorbisDecoder*>(handle);
  if (!d || !out)
    return -1;
  // Keeps a huge unsigned count from turning negative as an int.
  int const wanted = int(std::min<uint32_t>(frames, 0x7FFFFFFF));
  auto const setProgress = [&]
  {
    if (progress)
      *progress = d->fileSize > 0 ? double(d->consumed) / double(d->fileSize) : 1.0;
  };
  // Frames left from an earlier call go out first, without touching the file. This also empties
  // the FIFO after endOfStream is set.
  if (d->fifo.first > 0)
  {
    int const delivered = DeliverFrames(*d, out, wanted);
    if (delivered > 0)
    {
      setProgress();
      return delivered;
    }
  }
  while (!d->endOfStream)
  {
    // 0 asks for more bytes; a negative value means bytes were skipped to find the next page, and
    // the next call carries on from there.
    int const got = F().ogg_sync_pageout(&d->sync, &d->page);
    if (got == 0)
    {
      int const read = ReadChunk(*d, maxBytes);
      if (read < 0)
        return -1;
      if (read == 0)
      {
        d->endOfStream = true;
        break;
      }
      // Frames already decoded are delivered now instead of reading on. The chunk just read waits
      // in the sync state for the next call.
      if (d->fifo.first > 0)
        break;
      continue;
    }
    if (got < 0)
      continue;
    // Pages of another stream are refused here and so skipped.
    F().ogg_stream_pagein(&d->stream, &d->page);
    for (;;)
    {
      int const packet = F().ogg_stream_packetout(&d->stream, &d->packet);
      if (packet == 0)
        break;
      // A gap in the packets is reported once; the following call returns the packet after it.
      if (packet < 0)
        continue;
      // A packet that does not decode is dropped and reading goes on with the next.
      if (F().vorbis_synthesis(&d->block, &d->packet) == 0)
        F().vorbis_synthesis_blockin(&d->dsp, &d->block);
      TakeSynthesisFrames(*d);
    }
    if (F().ogg_page_eos(&d->page))
    {
      d->endOfStream = true;
      break;
    }
  }
  // Once the stream has ended and the FIFO is empty, this delivers 0, which tells the caller to
  // stop.
  setProgress();
  return DeliverFrames(*d, out, wanted);
}

int32_t OggVorbisCloseInput(void* handle)
{
  auto* d = static_cast<TOggVorbisDecoder*>(handle);
  if (!d)
    return 0;
  ClearDecoderStates(*d);
  d->fifo.storage.Clear();
  delete d;
  return 0;
}

// The tag set of the block, with a TITLE of exactly "%FileName1%" replaced by the file's name.
TTagStringSet<char16_t> OutputTags(TFIO_FileProperties const& properties)
{
  TTagStringSet<char16_t> tags = TagStringSetOfBlock(properties.metaData);
  // Just the last suffix is cut: "live.2.ogg" gives the title "live.2".
  QString const title = QFileInfo(properties.text2).completeBaseName();
  tags.ReplaceString(u"TITLE", u"%FileName1%", reinterpret_cast<char16_t const*>(title.utf16()));
  return tags;
}

// Sets up the encoder and writes the header pages, so the output is ready for audio when this
// returns. Null means failure; an error text is given only when the library or the channel count
// rules out the settings.
TOggVorbisEncoder* OpenEncoder(void* output, TFIO_FileProperties const& properties, QString* errorText)
{
  if (properties.encoderSettings.isNull())
    return nullptr;
  // Whatever leaves early, the states and the record go with it.
  auto const release = [](TOggVorbisEncoder* encoder)
  {
    ClearEncoderStates(*encoder);
    delete encoder;
  };
  std::unique_ptr<TOggVorbisEncoder, decltype(release)> owner(new TOggVorbisEncoder, release);
  TOggVorbisEncoder* e = owner.get();
  e->output = output;
  e->channels = properties.channels;
  TOggEncoderSettings const settings = TOggEncoderSettings::FromBlock(properties.encoderSettings);
  F().vorbis_info_init(&e->info);
  // Quality is kept in thousandths, so 400 is passed as 0.4. In the other mode just the nominal
  // bit rate is set; -1 leaves the maximum and minimum open. A channel count of 0 or less is
  // refused without asking the library.
  int const refused =
      e->channels <= 0 ? -1
      : settings.mode == TOggEncoderSettings::EVariableBitRate
          ? F().vorbis_encode_init_vbr(&e->info, e->channels, properties.sampleRate,
                                       float(settings.quality) * 0.001f)
          : F().vorbis_encode_init(&e->info, e->channels, properties.sampleRate, -1, settings.bitRate, -1);
  if (refused != 0)
  {
    if (errorText)
      *errorText = QCoreApplication::translate(
          "QFile", "The encoding settings are not compatible with the sample rate and number of channels.");
    return nullptr;
  }
  TTagStringSet<char16_t> const tags = OutputTags(properties);
  F().vorbis_comment_init(&e->comment);
  // The UTF-8 arrays live only for the call, which is enough because the library copies tag and
  // text.
  for (int i = 0; i < tags.GetCount(); ++i)
    F().vorbis_comment_add_tag(&e->comment, tags.GetTag(i).qString().toUtf8().constData(),
                               tags.GetString(i).qString().toUtf8().constData());
  F().vorbis_analysis_init(&e->dsp, &e->info);
  F().vorbis_block_init(&e->dsp, &e->block);
  // Seeded by the second, as files of one moment need no distinct serials.
  std::mt19937 random(uint32_t(std::time(nullptr)));
  F().ogg_stream_init(&e->stream, int(random() & 0x7FFFFFFF));
  ogg_packet identification{}, comments{}, codebooks{};
  F().vorbis_analysis_headerout(&e->dsp, &e->comment, &identification, &comments, &codebooks);
  // Vorbis prescribes this order of the three headers. They point into storage of the dsp state,
  // and ogg_stream_packetin copies them.
  F().ogg_stream_packetin(&e->stream, &identification);
  F().ogg_stream_packetin(&e->stream, &comments);
  F().ogg_stream_packetin(&e->stream, &codebooks);
  // Every header page now, so that the first audio packet starts a page of its own.
  bool wrote = false;
  bool ok = true;
  while (ok && F().ogg_stream_flush(&e->stream, &e->page) != 0)
  {
    ok = WritePage(*e);
    wrote = true;
  }
  // No page at all counts as a failure like a failed write; owner then frees the record.
  if (!ok || !wrote)
    return nullptr;
  // From here the caller owns the record and gives it back through OggVorbisCloseOutput.
  return owner.release();
}

// A TException travels on to the caller, while other exceptions end as a null handle.
void* OggVorbisOpenOutput(void* output, TFIO_FileProperties* properties, QString* errorText, void*)
{
  if (!properties || !BindOggVorbisLibraries())
    return nullptr;
  try
  {
    return OpenEncoder(output, *properties, errorText);
  }
  catch (TException const&)
  {
    throw;
  }
  catch (...)
  {
    return nullptr;
  }
}

// Takes one float array per channel, unlike the interleaved 16-bit frames that reading delivers. A
// null taken is the end mark: the frames passed along are encoded first, then the stream is
// finished.
int32_t OggVorbisWrite(void* handle, void const* samples, uint32_t frames, uint32_t* taken, uint64_t*,
                       QString*)
{
  auto* e = static_cast<TOggVorbisEncoder*>(handle);
  if (!e)
    return -1;
  int const n = int(std::min<uint32_t>(frames, 0x7FFFFFFF));
  if (n > 0)
  {
    if (!samples)
      return -1;
    auto const* input = static_cast<float const* const*>(samples);
    float** buffer = F().vorbis_analysis_buffer(&e->dsp, n);
    for (int c = 0; c < e->channels; ++c)
      std::memcpy(buffer[c], input[c], size_t(n) * sizeof(float));
    // Only a count of 0 ends the stream, so an empty block must not be told.
    F().vorbis_analysis_wrote(&e->dsp, n);
  }
  // A count of 0 makes the analysis put out what it still holds and mark the last packet as the
  // end of the stream.
  if (!taken)
    F().vorbis_analysis_wrote(&e->dsp, 0);
  // Runs while there is enough input for a block; a remainder stays in the dsp state for the next
  // call.
  while (F().vorbis_analysis_blockout(&e->dsp, &e->block) == 1)
  {
    // No packet is asked for here, since the bitrate management hands them out through
    // vorbis_bitrate_flushpacket.
    F().vorbis_analysis(&e->block, nullptr);
    F().vorbis_bitrate_addblock(&e->block);
    while (F().vorbis_bitrate_flushpacket(&e->dsp, &e->packet))
    {
      F().ogg_stream_packetin(&e->stream, &e->packet);
      // Only filled pages come out, so a packet may wait in the stream state over several calls.
      // The end mark forces out the last page, and endOfStream then stops further asking.
      while (!e->endOfStream && F().ogg_stream_pageout(&e->stream, &e->page) != 0)
      {
        if (!WritePage(*e))
          return -1;
        if (F().ogg_page_eos(&e->page))
          e->endOfStream = true;
      }
    }
  }
  // Frames still buffered in the encoder count as taken too; the caller must not send them again.
  if (taken)
    *taken = frames;
  return 0;
}

// Writes nothing: the stream has to be finished before by OggVorbisWrite with a null taken.
int32_t OggVorbisCloseOutput(void* handle, int64_t, int64_t*, QString*)
{
  auto* e = static_cast<TOggVorbisEncoder*>(handle);
  if (!e)
    return 0;
  ClearEncoderStates(*e);
  delete e;
  return 0;
}

// Mode 1 puts in the default settings if the block is not valid, mode 2 describes the block as
// text, and other values run the dialog.
int32_t OggVorbisSettings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text)
{
  if (!properties)
    return -1;
  bool const valid = TOggEncoderSettings::IsValidBlock(properties->encoderSettings);
  if (mode == 1)
  {
    if (!valid)
      properties->encoderSettings = TOggEncoderSettings().ToBlock();
    return 0;
  }
  if (mode == 2)
  {
    // An invalid block leaves the text untouched and still returns 0. A bit rate of 128000 reads
    // "CBR 128 kbps".
    if (valid && text)
    {
      TOggEncoderSettings const settings = TOggEncoderSettings::FromBlock(properties->encoderSettings);
      *text = settings.mode != 0 ? QStringLiteral("VBR")
                                 : QStringLiteral("CBR %1 kbps").arg(settings.bitRate / 1000);
    }
    return 0;
  }
  // The dialog edits a copy, so the properties stay as they were when there is no dialog, it is
  // not accepted or its block is not valid; each of these returns -1.
  auto const run = CodecDialogs().runOggEncodingDialog;
  QByteArray block = valid ? properties->encoderSettings : TOggEncoderSettings().ToBlock();
  if (!run || !run(quintptr(windowId), &block) || !TOggEncoderSettings::IsValidBlock(block))
    return -1;
  properties->encoderSettings = block;
  return 0;
}

// Encoded bytes per second divided by those of 16-bit PCM: 128000 bit/s at 44100 Hz stereo is
// 16000 / 176400, about 0.09. 0.0 means no estimate, and the zero checks also keep the division
// defined.
double OggVorbisEstimateRatio(int32_t what, TFIO_FileProperties const* properties)
{
  if (what != 0 || !properties || !TOggEncoderSettings::IsValidBlock(properties->encoderSettings) ||
      properties->channels == 0 || properties->sampleRate == 0)
    return 0.0;
  TOggEncoderSettings const settings = TOggEncoderSettings::FromBlock(properties->encoderSettings);
  return double(settings.bitRate) * 0.125 / (double(properties->sampleRate) * properties->channels * 2);
}

// Returns 1 when the format can stay and 0 when something was changed: 96000 Hz with 6 channels
// becomes 44100 Hz with 2. Either pointer may be null and is then left out.
int32_t OggVorbisAdjustFormat(int32_t* sampleRate, int32_t* channels)
{
  int32_t result = 1;
  if (channels && *channels > 2)
  {
    *channels = 2;
    result = 0;
  }
  static int32_t const kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
  if (sampleRate && std::find(std::begin(kRates), std::end(kRates), *sampleRate) == std::end(kRates))
  {
    *sampleRate = 44100;
    result = 0;
  }
  return result;
}
} // namespace

// Expects bound libraries and a decoder with file and fileSize set. The states are left as they
// are on failure too, so the caller clears them in either case.
bool ReadOggVorbisHeaders(TOggVorbisDecoder* decoder, TFIO_FileProperties* properties)
{
  if (!decoder)
    return false;
  TOggVorbisDecoder& d = *decoder;
  F().ogg_sync_init(&d.sync);
  if (ReadChunk(d, kChunkBytes) < 0)
    return false;
  // The first page has to be complete within the first chunk and start the file; there is no
  // search past leading bytes.
  if (F().ogg_sync_pageout(&d.sync, &d.page) != 1)
    return false;
  // The serial number of the first page picks the stream; pages with another one are refused later
  // on.
  F().ogg_stream_init(&d.stream, F().ogg_page_serialno(&d.page));
  F().vorbis_info_init(&d.info);
  F().vorbis_comment_init(&d.comment);
  if (F().ogg_stream_pagein(&d.stream, &d.page) < 0)
    return false;
  if (F().ogg_stream_packetout(&d.stream, &d.packet) != 1 ||
      F().vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0)
    return false;
  // The comment and codebook headers are still to come. They may share a page or spread over
  // several, so both loops test the count, and the inner one stops before it takes an audio
  // packet.
  int needed = 2;
  while (needed > 0)
  {
    int const got = F().ogg_sync_pageout(&d.sync, &d.page);
    if (got < 0)
      continue;
    if (got == 0)
    {
      // No byte left before the headers are complete: a cut file.
      if (ReadChunk(d, kChunkBytes) <= 0)
        return false;
      continue;
    }
    F().ogg_stream_pagein(&d.stream, &d.page);
    while (needed > 0)
    {
      int const packet = F().ogg_stream_packetout(&d.stream, &d.packet);
      if (packet == 0)
        break;
      // A damaged or refused comment or codebook header leaves nothing to decode with.
      if (packet < 0 || F().vorbis_synthesis_headerin(&d.info, &d.comment, &d.packet) < 0)
        return false;
      --needed;
    }
  }
  // Old tags are cleared first, so the file's comments replace them. The resolution of 16 matches
  // the format DeliverFrames converts to.
  if (properties)
  {
    properties->metaData.clear();
    properties->extraData.clear();
    StoreVorbisComments(properties, d.comment.user_comments);
    properties->channels = d.info.channels;
    properties->sampleRate = int32_t(d.info.rate);
    properties->bitRate = int32_t(d.info.bitrate_nominal);
    properties->resolution = 16;
  }
  return true;
}

// Offers a single format, at index 0; any other index returns 0 and leaves the descriptor alone.
int32_t InitOggVorbisPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor)
{
  if (index != 0 || !host || !descriptor)
    return 0;
  s_host = *host;
  s_language = host->language;
  descriptor->flags = TFioPluginDescriptor::ECanRead | TFioPluginDescriptor::ECanWrite |
                      TFioPluginDescriptor::EEncoder | TFioPluginDescriptor::ELossy;
  descriptor->resolutionMask = 0;
  descriptor->inputCode = 64;
  descriptor->formatId = 16;
  descriptor->key = QByteArrayLiteral("ogg");
  descriptor->name = QStringLiteral("Ogg Vorbis");
  descriptor->shortName = QStringLiteral("Ogg");
  descriptor->openExtensions = QStringLiteral("ogg");
  descriptor->saveExtensions = QStringLiteral("ogg");
  descriptor->defaultExtension = QStringLiteral("ogg");
  descriptor->description = QStringLiteral("Ogg Vorbis");
  descriptor->Adjust = &OggVorbisAdjustFormat;
  descriptor->Probe = &OggVorbisProbe;
  descriptor->GetProperties = &OggVorbisGetProperties;
  descriptor->Settings = &OggVorbisSettings;
  descriptor->Query = &OggVorbisEstimateRatio;
  descriptor->EditMetaData = &VorbisCommentMetaData;
  descriptor->OpenInput = &OggVorbisOpenInput;
  descriptor->Read = &OggVorbisRead;
  descriptor->CloseInput = &OggVorbisCloseInput;
  descriptor->OpenOutput = &OggVorbisOpenOutput;
  descriptor->Write = &OggVorbisWrite;
  descriptor->CloseOutput = &OggVorbisCloseOutput;
  return 1;
}

// Hands over just the init function. No library is loaded until a file is opened or its properties
// are read.
int RegisterOggVorbisPlugin()
{
  RegisterFioPlugin(&InitOggVorbisPlugin);
  return 0;
}
