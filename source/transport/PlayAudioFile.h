// Playing an audio file without a document (the file preview, play kind 6): a reader that pulls the
// file's frames as float blocks for the playback engine's own loop, and the function that starts it.
// The reader runs on the loop thread and allocates nothing after it was made.
#pragma once

#include "core/files/TFileName.h"
#include "source/transport/TPlaybackEngine.h"

#include <QFile>

#include <memory>
#include <vector>

class TAudioFile;

class TAudioFilePlaybackReader : public TPlaybackSourceReader
{
public:
  // Throws TException when the file cannot be opened or read.
  explicit TAudioFilePlaybackReader(TFileName const& name);
  ~TAudioFilePlaybackReader() override;

  // The first two channels of up to frames frames; 0 at the end, -1 on a read error.
  int Read(float* const* channels, int frames) override;
  TSamplePattern GetSamplePattern() const override { return m_pattern; }
  int64_t GetLength() const { return m_length; }

private:
  TSamplePattern m_pattern;
  QFile m_file;
  int64_t m_dataOffset = 0;
  int64_t m_length = 0;
  int64_t m_position = 0;
  int m_frameBytes = 0;
  std::vector<char> m_bytes;
};

// Installs a reader of the file as the engine's file source, starts play kind 6 and waits 500 ms (in
// 20 ms steps) for it to run; stops again when it did not start. False when the file cannot be read
// or playback did not start.
bool PlayAudioFile(TFileName const& name, bool silent = false);

// Plays an encoded file through its codec module's decoder, without a document and without a decoded
// copy: the decoder becomes the engine's file source, the same way. False when no module decodes the
// file or playback did not start.
bool PlayEncodedFile(TFileName const& name);

// What a view answers its play command with when it plays a file: the file name, "-" and the number,
// so that a second command on the same file can be told apart.
QString MakePlaybackIdentity(TFileName const& file, int number);
