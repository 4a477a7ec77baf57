// The built-in AAC module: raw AAC (ADTS, LATM) and MPEG-4 audio files (".m4a", ".mp4", ...) read
// through the linked AAC decoder (platform/aacdec), claimed by their extension only. It cannot write.
// Files are decoded once into a cached copy; Wave files holding AAC (format tag 0x1610) decode through
// it too. The file's MP4 tags become the "id3 " chunk of its meta-data block.
#pragma once

#include "source/audiofile/FioInterface.h"

struct TFioPlugin;

// Registers the module; once, at start-up. The registered module.
TFioPlugin* RegisterAacPlugin();
int32_t InitAacPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor);

// The static flags, with bit 3 when the encoder-settings block is 24 bytes whose first int32 is 1 or 2.
uint32_t AacCapabilities(TFIO_FileProperties const* properties);
int32_t AacProbe(void* file, void const* head, uint32_t headBytes, char const* extension);
int32_t AacGetProperties(void* file, TFIO_FileProperties* properties, TFIO_SourceRange const* range);
void* AacOpenInput(void* file, TFIO_FileProperties* properties, int32_t reserved);
int32_t AacRead(void* decoder, void* out, uint32_t frames, double* progress, int32_t maxBytes);
int32_t AacCloseInput(void* decoder);
// The meta-data callback, over the "id3 " chunk of properties->metaData. Operation 1 (is empty): 1
// when the block has no "id3 " chunk with data, else 0; 2 to 5: -1, AAC tags change only in the
// editor; any other (0 is used) edit: the meta-data editor on its ID3 page (main thread), 0 when the
// user accepted a change, 1 when not, -1 when no editor is installed.
int32_t AacMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation, int32_t key,
                    void* text);
