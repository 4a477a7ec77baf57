// What the audio file layer asks of the document it works for: the sample pattern and, for an audio
// file document, the file it edits (to resolve "match source" formats), the output format and render
// resolution of its own, and its processing counter while a peak file is built for it. The audio
// documents implement it; the layer never sees a document's type.
#pragma once

#include <cstdint>

class QObject;
class TAudioFile;
class TAudioFileFormatConfig;
class TSamplePattern;

class IAudioFileClient
{
public:
  virtual ~IAudioFileClient() = default;

  virtual TSamplePattern const& GetClientPattern() const = 0;
  // True for an audio file document; its file (may be null) is GetClientFile's.
  virtual bool IsAudioFileClient() const { return false; }
  virtual TAudioFile const* GetClientFile() const { return nullptr; }
  // The output format the document keeps for its renders, else null; and the resolution its renders
  // take when nothing else decides.
  virtual TAudioFileFormatConfig const* GetOwnOutputFormat() const = 0;
  virtual int32_t GetDefaultRenderResolution() const = 0;
  // The document counts as being processed between the two; any thread.
  virtual void BeginProcessing() = 0;
  virtual void EndProcessing() = 0;
  // The object whose destruction ends the document: work queued for it checks that it still lives.
  virtual QObject* GetClientObject() = 0;
};
