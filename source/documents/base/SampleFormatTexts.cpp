/*
 * Starts from the English defaults of TSampleFormatTexts and overwrites them word by word with the
 * installed common texts.
 */
#include "source/documents/base/SampleFormatTexts.h"

#include "source/documents/base/TCommonTexts.h"

namespace
{
// An empty source leaves the word alone, so a partly filled set of common texts still yields no
// blank word.
void Take(QString& word, QString const& installed)
{
  if (!installed.isEmpty())
    word = installed;
}
} // namespace

TSampleFormatTexts GetSampleFormatTexts()
{
  TCommonTexts const& common = GetCommonTexts();
  TSampleFormatTexts texts;
  Take(texts.mono, common.mono);
  Take(texts.stereo, common.stereo);
  Take(texts.dualMono, common.dualMono);
  Take(texts.bits8, common.bits8);
  Take(texts.bits16, common.bits16);
  Take(texts.bits20, common.bits20);
  Take(texts.bits24, common.bits24);
  Take(texts.bits32, common.bits32);
  Take(texts.float32, common.float32);
  Take(texts.float64, common.float64);
  return texts;
}
