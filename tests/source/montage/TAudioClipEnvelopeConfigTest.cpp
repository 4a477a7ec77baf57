#include "source/montage/TAudioClipEnvelopeConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(TAudioClipEnvelopeConfig, FoldersDefaultsAndComparison)
{
  TAudioClipEnvelopeConfig const envelope;
  EXPECT_EQ(envelope.GetFolder(), QString("Presets/Audio Clip Envelopes"));
  EXPECT_EQ(envelope.GetKind(), QByteArray("AudioClipEnvelope"));
  EXPECT_EQ(envelope.m_fadeTime, 20.0f);
  EXPECT_EQ(envelope.m_kind, -1);
  EXPECT_EQ(TAudioClipEnvelopeConfig(TAudioClipEnvelopeConfig::kFadeInFolder).GetFolder(),
            QString("Presets/Audio Clip Fade-ins"));

  struct TCase
  {
    float timeA, timeB;
    int kindA, kindB;
    bool equal;
  } const cases[] = {
      {20, 20, 0, 0, true}, {20, 21, 0, 0, false}, {20, 20, 0, 1, false}, {NAN, NAN, 2, 2, false}};
  for (TCase const& c : cases)
  {
    TAudioClipEnvelopeConfig a, b;
    a.m_fadeTime = c.timeA, b.m_fadeTime = c.timeB, a.m_kind = c.kindA, b.m_kind = c.kindB;
    EXPECT_EQ(a.Compare(b) == 0, c.equal) << c.timeA << " " << c.kindA << " " << c.kindB;
  }

  TAudioClipEnvelopeConfig changed(TAudioClipEnvelopeConfig::kFadeOutFolder);
  changed.m_fadeTime = 5, changed.m_kind = 1;
  std::unique_ptr<TAbstractPreset> clone(changed.Clone());
  EXPECT_EQ(clone->Compare(changed), 0);
  EXPECT_TRUE(changed.ResetToDefaults());
  EXPECT_EQ(changed.Compare(TAudioClipEnvelopeConfig()), 0);
  EXPECT_EQ(changed.GetFolder(), QString("Presets/Audio Clip Fade-outs"));
}
