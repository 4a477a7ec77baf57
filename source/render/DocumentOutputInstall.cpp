// The documents and the audio file layer write files through the file output task, which stands on
// both: the rendering area installs their writers once, before main.
#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/DocumentFileOutput.h"
#include "source/render/TFileOutputTask.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr int kStreamBlockFrames = 2048;

class TTaskFileOutput final : public IDocumentFileOutput
{
public:
  TTaskFileOutput(TAudioFileFormatConfig const& config, TSamplePattern const& input, int64_t expectedLength,
                  TFileName const* outputName, TFileName const* finalName, TMetaDataChunkList* chunks,
                  TSamplerSettingsRef sampler)
      : m_task(config, nullptr, nullptr, input, expectedLength, outputName, finalName, chunks,
               std::move(sampler))
  {
  }

  bool WriteSamples(float const* const* channels, int frames) override
  {
    return m_task.WriteSamples(channels, frames);
  }
  bool TakesRawFrames(int32_t format) const override { return m_task.TakesRawFrames(format); }
  bool WriteRawFrames(void const* frames, int count, int32_t format) override
  {
    return m_task.WriteRawFrames(frames, count, format);
  }
  void SetMarkers(TMarkerSequence const* markers) override { m_task.SetMarkers(markers); }
  bool Close(bool success, QList<TAudioFile*>* produced, QStringList* names) override
  {
    return m_task.Close(success, produced, names);
  }

private:
  TFileOutputTask m_task;
};

std::unique_ptr<IDocumentFileOutput>
OpenTaskFileOutput(TAudioFileFormatConfig const& config, TSamplePattern const& input, int64_t expectedLength,
                   TFileName const* outputName, TFileName const* finalName, TMetaDataChunkList* chunks,
                   TSamplerSettingsRef sampler)
{
  return std::make_unique<TTaskFileOutput>(config, input, expectedLength, outputName, finalName, chunks,
                                           std::move(sampler));
}

// Pulls blocks from the callback and writes them in the configuration into the output name or, with a
// cache entry, into the cache (an up-to-date copy is used as it is). The object produced (the caller's)
// goes to *produced. False on failure or cancel; nothing is left on disk then.
bool GenerateToFile(QObject* parent, QString const& title, TSamplePattern const& input,
                    TSampleStreamCallback callback, void* data, TFileName const* outputName,
                    TFileCacheInfo const* cacheEntry, TFileCacheBuilder const* namer,
                    TAudioFileFormatConfig const& config, bool, int, int blockSize, TAudioFile** produced)
{
  if (produced)
    *produced = nullptr;
  int const channels = std::max(1, int(input.m_channelCount));
  int const block = blockSize > 0 ? blockSize : kStreamBlockFrames;
  TSamplePattern const floats(EFormatFloat32, channels, false, input.m_sampleRate);
  try
  {
    TFileOutputTask task(config, cacheEntry, namer, floats, -1, outputName, nullptr, nullptr, {});
    if (!task.HasAllFileNames())
    {
      std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(block), 0.0f));
      std::vector<float*> pointers;
      for (auto& row : rows)
        pointers.push_back(row.data());
      TScopedProgressBar bar(parent, 1000, title, 1, 500);
      for (;;)
      {
        double fraction = 0;
        int const frames = callback(data, pointers.data(), block, &fraction);
        if (frames < 0)
          return false;
        if (frames == 0)
          break;
        if (!task.WriteSamples(pointers.data(), frames))
          return false;
        bar.NotifyProgress(int64_t(fraction * 1000));
      }
    }
    QList<TAudioFile*> files;
    if (!task.Close(true, &files))
      return false;
    if (produced && !files.isEmpty())
      *produced = files.takeFirst();
    qDeleteAll(files);
    return true;
  }
  catch (TException const& exception)
  {
    if (exception.HasMessage())
      TExceptionThrower(true).SetAndThrow(exception);
    return false;
  }
}

bool InstallDocumentOutput()
{
  InstallDocumentFileOutputFactory(&OpenTaskFileOutput);
  InstallDecodedStreamWriter(&GenerateToFile);
  return true;
}

bool const s_documentOutputInstalled = InstallDocumentOutput();
} // namespace
