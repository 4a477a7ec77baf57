// What libsndfile makes of a file we wrote: an independent reader judges our output.
#pragma once

#include <QString>

#include <sndfile.h>

#include <cstdint>
#include <vector>

// libsndfile's samples of the file as 32-bit words (every resolution scaled to the full word),
// interleaved; empty when it cannot read the file.
inline std::vector<int32_t> SndfileWords(QString const& path, int* channels = nullptr)
{
  SF_INFO info{};
  SNDFILE* file = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!file)
    return {};
  std::vector<int32_t> words(size_t(info.frames * info.channels));
  words.resize(size_t(sf_readf_int(file, words.data(), info.frames) * info.channels));
  sf_close(file);
  if (channels)
    *channels = info.channels;
  return words;
}
