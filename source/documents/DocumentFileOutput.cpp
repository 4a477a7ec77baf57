/*
 * Keeps one factory function pointer and forwards each request for an output to it, so the
 * documents need no link to the code that implements the writing.
 */
#include "source/documents/DocumentFileOutput.h"

#include <utility>

namespace
{
// Initialised with a constant, so it is already null before any static constructor runs, and an
// installation during start-up is not overwritten later.
TDocumentFileOutputFactory s_factory = nullptr;
} // namespace

void InstallDocumentFileOutputFactory(TDocumentFileOutputFactory factory)
{
  s_factory = factory;
}

std::unique_ptr<IDocumentFileOutput>
OpenDocumentFileOutput(TAudioFileFormatConfig const& config, TSamplePattern const& input,
                       int64_t expectedLength, TFileName const* outputName, TFileName const* finalName,
                       TMetaDataChunkList* chunks, TSamplerSettingsRef sampler)
{
  // Without a factory the caller gets null instead of an exception and has to check for it.
  if (!s_factory)
    return nullptr;
  return s_factory(config, input, expectedLength, outputName, finalName, chunks, std::move(sampler));
}
