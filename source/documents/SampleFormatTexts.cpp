/*
 * Keeps one process-wide set of sample format texts, built at first use and replaced whole.
 */
#include "source/documents/SampleFormatTexts.h"

namespace
{
TSampleFormatTexts& Texts()
{
  static TSampleFormatTexts texts;
  return texts;
}
} // namespace

TSampleFormatTexts const& GetSampleFormatTexts()
{
  return Texts();
}

void SetSampleFormatTexts(TSampleFormatTexts const& texts)
{
  Texts() = texts;
}
