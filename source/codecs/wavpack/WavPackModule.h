// The built-in WavPack module: lossless ".wv" files read and written with libwavpack, by path. Files
// are decoded once into a cached copy; output resolutions are 8, 16 and 24 bits and 32-bit float. Its
// one setting is the degree of compression (0 fast, 1 high, 2 very high), a 4-byte block.
#pragma once

#include "source/audiofile/FioInterface.h"

#include <QFile>

#include <wavpack/wavpack.h>

#include <vector>

struct TFioPlugin;

struct TWavPackInputState
{
  QFile file;
  WavpackContext* context = nullptr;
  int32_t bytesPerFrame = 0;
  int32_t channels = 0;
  int32_t resolution = 0;
  int64_t totalFrames = 0;
  int64_t delivered = 0;
  // Left shift that brings 12- and 20-bit samples to 24-bit values.
  int32_t shift = 0;
  std::vector<int32_t> buffer;
};

struct TWavPackOutputState
{
  int64_t bytesWritten = 0;
  TFIO_FileProperties properties;
  std::vector<int32_t> buffer;
  QByteArray firstBlock;
  WavpackContext* context = nullptr;
  QFile file;
};

// Registers the module; once, at start-up. The registered module.
TFioPlugin* RegisterWavPackPlugin();
int32_t InitWavPackPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor);

// The reader libwavpack reads the state's file through.
WavpackStreamReader& WavPackQFileReader();
// Called by libwavpack for every finished block.
int WavPackWriteBlock(void* state, void* data, int32_t bytes);

int32_t WavPackProbe(void* name, void const* head, uint32_t headBytes, char const* extension);
int32_t WavPackGetProperties(void* name, TFIO_FileProperties* properties, TFIO_SourceRange const* range);
void* WavPackOpenInput(void* name, TFIO_FileProperties* properties, int32_t reserved);
int32_t WavPackRead(void* state, void* out, uint32_t frames, double* progress, int32_t maxBytes);
int32_t WavPackCloseInput(void* state);
void* WavPackOpenOutput(void* name, TFIO_FileProperties* properties, QString* errorText, void* task);
int32_t WavPackWrite(void* state, void const* samples, uint32_t frames, uint32_t* framesTaken,
                     uint64_t* reserved, QString* errorText);
int32_t WavPackCloseOutput(void* state, int64_t frames, int64_t* dataBytes, QString* errorText);
// Mode 1: a valid block (level 1 when it was not); mode 2: the text "level: n"; other modes: the dialog.
int32_t WavPackSettings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text);
double WavPackEstimateRatio(int32_t what, TFIO_FileProperties const* properties);
int32_t WavPackAdjustFormat(int32_t* sampleRate, int32_t* channels);
