// Every 16-bit input of both G.711 encoders against an independent python3 computation of the
// compressor steps, which python's own audioop confirms where its rounding is the same.
#include "source/audiofile/G711Coding.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>

namespace
{
// Prints the count of samples on which audioop disagrees, a newline, then the 65536 mu-law codes
// and the 65536 A-law codes of -32768 .. 32767. audioop is compared on every sample >= 0, and for
// A-law negatives at s - 1 (audioop rounds negative magnitudes one step the other way).
char const* const kG711Script = R"(
import sys, warnings
warnings.simplefilter("ignore")
import audioop
def mulaw(s):
    sign = 0x80 if s & 0x8000 else 0
    mag = -s if sign else s
    mag = 32767 if mag > 32635 else mag + 132
    i = (mag >> 7) & 0xFF
    exp = 0 if i < 2 else i.bit_length() - 1
    code = ~(sign | exp * 16 | ((mag >> (exp + 3)) & 15)) & 0xFF
    return 2 if code == 0 else code
def alaw(s):
    sign = 0x80 if s & 0x8000 else 0
    mag = min(-s if sign else s, 31744)
    if mag < 256:
        val = mag >> 4
    else:
        i = (mag >> 8) & 0x7F
        exp = 1 if i < 2 else i.bit_length()
        val = exp * 16 | ((mag >> (exp + 3)) & 15)
    return (sign ^ val) ^ 0xD5
mu = bytearray(); al = bytearray(); bad = 0
pcm = lambda v: v.to_bytes(2, "little", signed=True)
for s in range(-32768, 32768):
    m = mulaw(s); a = alaw(s)
    mu.append(m); al.append(a)
    if s >= 0:
        bad += audioop.lin2ulaw(pcm(s), 2)[0] != m
        bad += audioop.lin2alaw(pcm(s), 2)[0] != a
    elif s > -32768:
        bad += audioop.lin2alaw(pcm(s - 1), 2)[0] != a
sys.stdout.buffer.write(b"%d\n" % bad + bytes(mu) + bytes(al))
)";

QByteArray RunPython(char const* script)
{
  QProcess process;
  process.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(script)});
  if (!process.waitForStarted(60000) || !process.waitForFinished(300000))
    return QByteArray();
  return process.readAllStandardOutput();
}
} // namespace

TEST(G711TableTest, EveryInputMatchesTheCompressorSteps)
{
  QByteArray const out = RunPython(kG711Script);
  int const newline = out.indexOf('\n');
  ASSERT_GT(newline, 0) << out.left(200).constData();
  EXPECT_EQ(out.left(newline), QByteArray("0")) << "audioop disagrees with the computed codes";
  QByteArray const codes = out.mid(newline + 1);
  ASSERT_EQ(codes.size(), 2 * 65536);
  int wrongMu = 0, wrongA = 0;
  for (int s = -32768; s <= 32767; ++s)
  {
    int const i = s + 32768;
    uint8_t const mu = LinearToMuLaw(static_cast<int16_t>(s));
    uint8_t const a = LinearToALaw(static_cast<int16_t>(s));
    if (mu != static_cast<uint8_t>(codes[i]) && wrongMu++ < 5)
      ADD_FAILURE() << "mu-law of " << s << ": " << int(mu) << " != " << int(uint8_t(codes[i]));
    if (a != static_cast<uint8_t>(codes[65536 + i]) && wrongA++ < 5)
      ADD_FAILURE() << "A-law of " << s << ": " << int(a) << " != " << int(uint8_t(codes[65536 + i]));
  }
  EXPECT_EQ(wrongMu, 0);
  EXPECT_EQ(wrongA, 0);

  struct Case
  {
    int sample;
    int mu;
    int a;
  } const cases[] = {{0, 0xFF, 0xD5},   {32767, 0x80, 0xAA}, {32636, 0x80, -1},
                     {31744, -1, 0xAA}, {-1, -1, 0x55},      {-32768, 0x02, 0x2A}};
  for (Case const& c : cases)
  {
    if (c.mu >= 0)
    {
      EXPECT_EQ(LinearToMuLaw(static_cast<int16_t>(c.sample)), c.mu) << c.sample;
    }
    if (c.a >= 0)
    {
      EXPECT_EQ(LinearToALaw(static_cast<int16_t>(c.sample)), c.a) << c.sample;
    }
  }
}
