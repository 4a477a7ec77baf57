// Copies a WAV (one sox made) through libsndfile with cue points at the given frames, so that
// tests get files with markers that our own writer did not make.
#pragma once

#include <QString>

#include <sndfile.h>

#include <cstdint>
#include <vector>

inline bool CopyWaveWithCues(QString const& from, QString const& to, std::vector<sf_count_t> const& positions)
{
  SF_INFO info{};
  SNDFILE* const in = sf_open(from.toUtf8().constData(), SFM_READ, &info);
  if (!in)
    return false;
  std::vector<short> samples(size_t(info.frames * info.channels));
  // Opening for writing clears the frame count.
  sf_count_t const frames = info.frames;
  bool ok = sf_readf_short(in, samples.data(), frames) == frames;
  sf_close(in);
  if (!ok || positions.size() > 100)
    return false;
  // Plain WAV: libsndfile writes cue chunks there.
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* const out = sf_open(to.toUtf8().constData(), SFM_WRITE, &info);
  if (!out)
    return false;
  SF_CUES cues{};
  cues.cue_count = uint32_t(positions.size());
  for (uint32_t i = 0; i < cues.cue_count; ++i)
  {
    cues.cue_points[i].indx = int32_t(i + 1);
    cues.cue_points[i].position = uint32_t(positions[i]);
    cues.cue_points[i].fcc_chunk = 0x61746164; // "data"
    cues.cue_points[i].sample_offset = uint32_t(positions[i]);
  }
  ok = sf_command(out, SFC_SET_CUE, &cues, sizeof cues) == SF_TRUE &&
       sf_writef_short(out, samples.data(), frames) == frames;
  sf_close(out);
  return ok;
}
