// Feeds outside bytes, as a tagged and as an XML stream, to a clip envelope's reader, then builds
// its curve, walks it with the curve reader, applies it to audio and fits it to other lengths. What was read
// must hold finite, ordered points in range, write and read back equal, and nothing may crash. A
// first-channel level envelope read is also made the level envelope of a clip, as older montages are read: it
// must hold both fade junctions and ordered points within the clip. CI budget: 3000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/montage/ClipEnvelope.h"

#include <QByteArray>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

QByteArray Write(EStreamMode mode, TClipEnvelope const& envelope)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  envelope.WriteState(out, "E", 0);
  return out.GetAsByteArray();
}

// A curve reader from several places to the curve's end: it stays on entries of the curve, each
// segment reaching the position it was moved to, with finite factors.
void Walk(TClipEnvelope const& envelope, uint8_t salt)
{
  std::vector<TEnvelopeCurveEntry> const& curve = envelope.Curve();
  int64_t const first = curve.empty() ? 0 : curve.front().position;
  int64_t const last = curve.empty() ? 0 : curve.back().position;
  int32_t const panMode = int32_t(salt % 6) - 1;
  for (int64_t start : {first - 1, first, first + (last - first) / 3, last, last + 1})
  {
    TEnvelopeCurveReader reader;
    bool const placed = reader.Init(start, &envelope, panMode, 1.0f);
    Check(placed == (!curve.empty() && start >= first));
    if (!placed)
      continue;
    reader.m_firstChannel = salt & 1;
    reader.Start();
    int64_t position = start;
    for (int steps = 0; steps <= int(curve.size()); ++steps)
    {
      Check(reader.m_index >= 0 && reader.m_index <= reader.m_lastIndex &&
            reader.m_lastIndex == int32_t(curve.size()) - 1);
      Check(reader.m_current == &curve[size_t(reader.m_index)]);
      Check(reader.m_current->position <= position);
      Check(!reader.m_next || reader.m_next->position >= position);
      Check(!reader.m_constant || std::isfinite(reader.m_factor));
      if (!reader.m_next)
        break;
      position = reader.m_next->position + 1 + salt % 3;
      Check(reader.Advance(position));
    }
    Check(!reader.m_next && !reader.Advance(position + 1));
  }
}

void Exercise(TClipEnvelope envelope, uint8_t salt)
{
  Walk(envelope, salt);
  TEnvelopeList list;
  list.Append(envelope);
  std::vector<float> left(512, 0.5f);
  std::vector<float> right(512, 0.5f);
  float* buffers[2] = {left.data(), right.data()};
  int64_t const length = envelope.PointCount() ? int64_t(envelope.Points().back().position) + 1 : 1;
  for (int64_t start : {int64_t(-100), int64_t(0), length / 2, length - 10})
    ApplyEnvelope(list, length, uint32_t(envelope.m_kind), buffers, 2, start, 512, 1.0f,
                  int32_t(salt % 6) - 1);
  envelope.SetLength(1 + salt * 37, salt & 1, salt & 2);
  envelope.UpdateCurve();
  list[0] = envelope;
  ApplyEnvelope(list, 1 + salt * 37, uint32_t(envelope.m_kind), buffers, 2, 0, 512, 1.0f, -1);
  envelope.StretchToLength(1000 + salt);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  uint8_t const salt = size ? data[size - 1] : 0;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    TClipEnvelope envelope;
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      if (!envelope.RestoreState(stream, false, "E", 0))
        continue;
    }
    double previous = 0;
    for (TEnvelopePoint const& point : envelope.Points())
    {
      Check(std::isfinite(point.position) && point.position >= previous &&
            point.position <= 9007199254740992.0);
      Check(point.value >= 0 && point.value <= 2);
      Check(!(point.flags & EnvPointSelected));
      previous = point.position;
    }
    for (EStreamMode back : {ETaggedMode, EXmlMode})
    {
      QByteArray const written = Write(back, envelope);
      TClipEnvelope again;
      TTaggedInputStream stream(back, written, EVerifyChecksum, ENoAutoDelete, ENoException);
      Check(again.RestoreState(stream, false, "E", 0));
      Check(again.IsEqual(envelope) && again.m_flags == envelope.m_flags &&
            again.m_subKind == envelope.m_subKind);
    }
    Exercise(envelope, salt);
    // A lone first-channel envelope of an older montage becomes the level envelope of a clip.
    if (envelope.m_kind == 2)
    {
      int64_t const length = salt * 1000;
      TClipEnvelope level = envelope;
      level.TakeAsLevelEnvelope(length);
      Check(level.m_kind == 0x20002 && level.PointCount() >= 4);
      Check(level.FindFadePointIndex(false) >= 1 && level.FindFadePointIndex(true) >= 1);
      double before = 0;
      for (TEnvelopePoint const& point : level.Points())
      {
        Check(point.position >= before && point.position <= double(length));
        before = point.position;
      }
      Check(level.Points().back().position == double(length));
      Exercise(level, salt);
    }
  }
  return 0;
}
