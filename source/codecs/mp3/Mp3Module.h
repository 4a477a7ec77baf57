// The built-in MP3 codec module: registered with the codec-module registry like a module library, it
// reads MPEG audio through the "mpfh" decoder (into a cached copy made by the registry) and writes
// MPEG-1 Layer 3 through "mpfh" or LAME, with the ID3v2 tag before and the ID3v1 record after the
// audio. Each state belongs to the one caller that opened it; the host table is written only at
// registration.
#pragma once

#include "core/files/TFile.h"
#include "source/audiofile/FioInterface.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

// The 44-byte encoder-settings block, stored byte for byte (little-endian) in format configurations
// and presets.
struct TMp3EncoderSettings
{
  int32_t bitRate = 128000;
  int32_t sampleRate = 44100;
  int32_t channels = 2;
  int32_t stereoMode = 2; // 1 mono, 2 stereo, 3 joint stereo, 4 dual channel
  int32_t quality = 0;    // 2 highest (slowest), 0 fastest
  int32_t spareMode = 2;
  int32_t encoder = 0; // 0 "mpfh", 1 LAME
  int32_t vbrQuality = 100;
  uint8_t constantBitRate = 1;
  uint8_t intensityStereo = 1;
  uint8_t stereoOption2 = 0;
  uint8_t stereoOption3 = 0;
  uint8_t checksum = 0;
  uint8_t privateBit = 0;
  uint8_t copyright = 0;
  uint8_t original = 0;
  int32_t normalFrames = 1;

  // The block's settings; the defaults for a block of any other length than 44.
  static TMp3EncoderSettings FromBlock(QByteArray const& block);
  QByteArray ToBlock() const;
};
static_assert(sizeof(TMp3EncoderSettings) == 44, "the stored settings block");
static_assert(offsetof(TMp3EncoderSettings, vbrQuality) == 28 &&
                  offsetof(TMp3EncoderSettings, constantBitRate) == 32 &&
                  offsetof(TMp3EncoderSettings, original) == 39 &&
                  offsetof(TMp3EncoderSettings, normalFrames) == 40,
              "settings offsets");

// One open input.
struct TMp3DecoderState
{
  static constexpr int kDecodeSamples = 2304;
  static constexpr int kInputBytes = 16384;

  std::unique_ptr<TFile> file;
  void* decoder = nullptr;
  float decoded[kDecodeSamples] = {};
  int32_t pendingFrames = 0;
  int32_t readIndex = 0; // frames
  int32_t bytesPerFrame = 0;
  int32_t channels = 0;
  bool initialised = false;
  // A frame failed to decode and was skipped, or the last one is cut; the end was looked at.
  bool damaged = false;
  bool endChecked = false;
  int64_t start = 0;
  int64_t position = 0;
  int64_t remaining = 0;
  int64_t total = 0;
  int32_t inputLeft = 0;
  int32_t inputIndex = 0;
  float delivery[kDecodeSamples] = {};
  uint8_t input[kInputBytes] = {};
};

// One open output.
struct TMp3EncoderState
{
  void* streamer = nullptr; // the host's output handle
  TFIO_FileProperties* properties = nullptr;
  void* encoder = nullptr;
  void* lameOptions = nullptr; // null for "mpfh"
  uint8_t normalFrames = 1;
  uint8_t zero = 0;
  int64_t position = 0;
  int64_t start = 0;
  int64_t written = 0; // audio and ID3v1 record, after the ID3v2 tag
  uint8_t* output = nullptr;
  int32_t outputSize = 0;
  int16_t* samples16 = nullptr;
  int32_t samples16Capacity = 0;
  int32_t bytesPerFrame = 0;
  uint8_t constantBitRate = 1;
  float* floats = nullptr;
  int32_t floatsCapacity = 0;
  QByteArray id3v1;
  QByteArray id3v2;
  int32_t encoderKind = 0;
  // Where the first audio frame begins, for the VBR header written over it at close.
  int64_t audioStart = 0;
  IFioOutputTask const* task = nullptr;
};

// Registers the module with the registry; once, at start-up.
void RegisterMp3Plugin();
// The module's init function: fills the descriptor for index 0 (and answers 1), 0 for any other.
int32_t InitMp3Plugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor);

int32_t Mp3Probe(void* file, void const* head, uint32_t headBytes, char const* extension);
// file: a host input handle (OpenFioInputHandle); the module reads the file it names.
int32_t Mp3GetProperties(void* file, TFIO_FileProperties* properties, TFIO_SourceRange const* range);
void* Mp3OpenInput(void* file, TFIO_FileProperties* properties, int32_t reserved);
int32_t Mp3Read(void* state, void* out, uint32_t frames, double* progress, int32_t maxBytes);
int32_t Mp3CloseInput(void* state);
// streamer: the host's output handle; hostTask: the output task (null: no ReplayGain).
void* Mp3OpenOutput(void* streamer, TFIO_FileProperties* properties, QString* errorText, void* hostTask);
int32_t Mp3Write(void* state, void const* samples, uint32_t frames, uint32_t* framesTaken, uint64_t* reserved,
                 QString* errorText);
int32_t Mp3CloseOutput(void* state, int64_t totalFrames, int64_t* dataBytes, QString* errorText);
// The 40-byte MPEG-1 wave format record, allocated with the host's Allocate.
void* Mp3WaveFormat(TFIO_FileProperties const* properties);
int32_t Mp3Settings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text);
double Mp3EstimateRatio(int32_t mode, TFIO_FileProperties const* properties);
int32_t Mp3AdjustFormat(int32_t* sampleRate, int32_t* channels);
// The meta-data callback, over the "id3 " (ID3v2) and "id31" (ID3v1) chunks of properties->metaData.
// By operation:
//  1 is empty: 0 when "id3 " holds data, else 1 when "id31" is missing or its record empty.
//  2 get: text is a TVorbisCommentField*; "title", "performer" or "artist", "message" give that
//    ID3v1 field, "genre" the name of the genre byte (the text stays for a byte without a name); 0.
//    Any other name: -1.
//  3 set: text is a TVorbisCommentField*; the same three text fields take its UTF-8, only the "id31"
//    chunk of the block is replaced; 0. Any other name: -1, nothing changed.
//  4 describe: text is a QString* that receives the ID3v1 summary (0), or 1 for an empty record.
//  5 add keys: text is a TMetaDataVariables* that receives the "Id3v1_" keys; 0.
//  any other (0 is used) edit: the meta-data editor on its ID3 page (main thread); 0 when the user
//    accepted a change, now in the block; 1 when not; -1 when no editor is installed.
int32_t Mp3MetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation, int32_t key,
                    void* text);

// "The MP3 encoder library could not be loaded."
QString Mp3EncoderMissingText();
