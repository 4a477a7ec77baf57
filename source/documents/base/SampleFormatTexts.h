// The shared channel and resolution words of the sample-format texts ("Mono", "16 bit", ...): the
// installed common texts, or the English source texts where none are installed or a text is empty
// (headless use and tests).
#pragma once

#include <QString>

struct TSampleFormatTexts
{
  QString mono = QStringLiteral("Mono");
  QString stereo = QStringLiteral("Stereo");
  QString dualMono = QStringLiteral("Dual Mono");
  QString bits8 = QStringLiteral("8 bit");
  QString bits16 = QStringLiteral("16 bit");
  QString bits20 = QStringLiteral("20 bit");
  QString bits24 = QStringLiteral("24 bit");
  QString bits32 = QStringLiteral("32 bit");
  QString float32 = QStringLiteral("32 bit Float");
  QString float64 = QStringLiteral("64 bit Float");
};

TSampleFormatTexts GetSampleFormatTexts();
