// TSamplerSettings: the loops, unity note, key and velocity ranges and gain of a sampled sound, as
// the "smpl"/"inst" chunks carry them. A plain record shared by reference; readers replace the
// reference with a changed clone instead of changing a shared record.
#pragma once

#include <QSharedPointer>
#include <QString>

#include <cstdint>

struct TSamplerLoop
{
  int32_t beginMarkerId = -1;
  int32_t endMarkerId = -1;
  QString name;
  QString comment;
  int64_t start = -1;   // -1: no loop
  int64_t end = -1;     // exclusive
  int32_t playMode = 0; // 1 forward, 3 forward and backward
  int32_t repeat = -1;
};

struct TSamplerSettings
{
  TSamplerLoop loops[2];
  int32_t unityNote = 72;
  int32_t fineTune = 0;
  int32_t lowNote = 0;
  int32_t highNote = 127;
  int32_t lowVelocity = 1;
  int32_t highVelocity = 127;
  int8_t gain = 0;

  QSharedPointer<TSamplerSettings> Clone() const { return QSharedPointer<TSamplerSettings>::create(*this); }
  // Scales the present loops when the ratio is not exactly 1; returns the ratio.
  double ScaleLoopPositions(double ratio)
  {
    if (ratio != 1.0)
      for (TSamplerLoop& loop : loops)
        if (loop.start >= 0)
        {
          loop.start = int64_t(double(loop.start) * ratio);
          loop.end = int64_t(double(loop.end) * ratio);
        }
    return ratio;
  }
};

using TSamplerSettingsRef = QSharedPointer<TSamplerSettings const>;
