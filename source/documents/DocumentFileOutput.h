// How the documents write float blocks into the files of an output format. The file output task that
// does it stands on the documents, so the rendering area installs its factory, once, before main.
#pragma once

#include "source/audiofile/TSamplerSettings.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>

class TAudioFile;
class TAudioFileFormatConfig;
class TFileName;
class TMarkerSequence;
class TMetaDataChunkList;
class TSamplePattern;

class IDocumentFileOutput
{
public:
  virtual ~IDocumentFileOutput() = default;

  // Appends the block (float channels of the input pattern); false after a write error.
  virtual bool WriteSamples(float const* const* channels, int frames) = 0;
  // Whether WriteRawFrames takes interleaved frames of every input channel in that stored format.
  virtual bool TakesRawFrames(int32_t format) const = 0;
  // Appends such frames as WriteSamples would append their float values: copied when the format is
  // the output's, else each sample converted once. False after a write error.
  virtual bool WriteRawFrames(void const* frames, int count, int32_t format) = 0;
  // The markers written into the post-write chunks (not owned; may be null).
  virtual void SetMarkers(TMarkerSequence const* markers) = 0;
  // Ends every output; true when all ended successfully, and only then are the files (open for
  // reading; the caller owns them) and the names handed back.
  virtual bool Close(bool success, QList<TAudioFile*>* produced, QStringList* names) = 0;
};

// The outputs of the format for blocks of the input pattern, written to the output name for the final
// name; expectedLength (frames) is checked against the free disk space, the chunks (may be null) go
// into a Wave header and the sampler settings into the post-write chunks. Throws TException; nothing
// stays on disk then.
using TDocumentFileOutputFactory = std::unique_ptr<IDocumentFileOutput> (*)(
    TAudioFileFormatConfig const& config, TSamplePattern const& input, int64_t expectedLength,
    TFileName const* outputName, TFileName const* finalName, TMetaDataChunkList* chunks,
    TSamplerSettingsRef sampler);
void InstallDocumentFileOutputFactory(TDocumentFileOutputFactory factory);
// The installed factory's outputs; null when none is installed.
std::unique_ptr<IDocumentFileOutput>
OpenDocumentFileOutput(TAudioFileFormatConfig const& config, TSamplePattern const& input,
                       int64_t expectedLength, TFileName const* outputName, TFileName const* finalName,
                       TMetaDataChunkList* chunks, TSamplerSettingsRef sampler);
