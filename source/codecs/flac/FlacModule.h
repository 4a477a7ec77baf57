// The built-in FLAC codec module: reads and writes FLAC files by path through the "Flac" wrapper
// library, bound on first use from the program's "System/" folder, and keeps the encoder's one
// setting, the compression level, in a 44-byte block. The file's Vorbis comments travel as the tag
// set of the properties' meta-data block. Callbacks run on the thread that opens, decodes or renders
// a file; the settings dialog on the main thread.
#pragma once

#include "platform/flacwrapper/FlacWrapper.h"
#include "source/audiofile/FioInterface.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The encoder-settings block: little-endian 32-bit level (0 fastest ... 8 smallest), then 40
// reserved bytes carried through unchanged. Valid only when exactly 44 bytes long.
struct TFlacEncoderSettings
{
  static constexpr int32_t kDefaultLevel = 5;

  int32_t level = kDefaultLevel;
  uint8_t reserved[40] = {};

  // The block's settings, or the defaults when it is not exactly 44 bytes.
  static TFlacEncoderSettings FromBlock(QByteArray const& block);
  static bool IsValidBlock(QByteArray const& block)
  {
    return block.size() == int(sizeof(TFlacEncoderSettings));
  }
  QByteArray ToBlock() const;
};
static_assert(sizeof(TFlacEncoderSettings) == 44, "the stored FLAC settings block");

// One opened input, freed by FlacCloseInput.
struct TFlacInput
{
  QByteArray path;
  void* decoder = nullptr;
  int64_t length = 0; // frames; 0 when unknown
  int64_t delivered = 0;
};

// Registers the module (after the Ogg Vorbis module); 0.
int32_t RegisterFlacPlugin();
// The module's init function: index 0 copies the host table and fills the descriptor (1); others 0.
int32_t InitFlacPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor);
// Whether the wrapper's table is there, loading and initialising the wrapper on the first call. A
// library that is missing is said once in "Log.AudioFileFormat" and tried again on the next call; one
// that loaded but did not initialise is final.
bool BindFlacLibrary();
// Ends the wrapper and unloads it (quit).
void EndFlacLibrary();

int32_t FlacProbe(void* name, void const* head, uint32_t headBytes, char const* extension);
uint32_t FlacCapabilities(TFIO_FileProperties const* properties);
int32_t FlacGetProperties(void* name, TFIO_FileProperties* properties, TFIO_SourceRange const* range);
void* FlacOpenInput(void* name, TFIO_FileProperties* properties, int32_t reserved);
int32_t FlacRead(void* input, void* buffer, uint32_t frames, double* progress, int32_t maxBytes);
int32_t FlacCloseInput(void* input);
void* FlacOpenOutput(void* name, TFIO_FileProperties* properties, QString* errorText, void* hostTask);
int32_t FlacWrite(void* output, void const* samples, uint32_t frames, uint32_t* written, uint64_t* reserved,
                  QString* errorText);
int32_t FlacCloseOutput(void* output, int64_t total, int64_t* dataBytes, QString* errorText);
// Mode 1: a block of another length becomes the default block; mode 2: "Level: %1" into text when
// the block is valid; any other mode runs the encoding dialog (-1 when not accepted).
int32_t FlacSettings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text);
double FlacEstimateRatio(int32_t mode, TFIO_FileProperties const* properties);
int32_t FlacAdjustFormat(int32_t* sampleRate, int32_t* channels);

// For tests: the library file bound instead of "System/libFlac.so" (empty: that one again). Takes
// effect at the next binding after EndFlacLibrary.
void SetFlacLibraryFileForTests(QString const& file);
