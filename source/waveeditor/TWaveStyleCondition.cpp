/*
 * Decides how well an audio file fits a style. The user-facing texts for extensions and keywords
 * are kept as typed, and UpdateWordLists splits them into the word lists that Score searches.
 * Assignment and RestoreState rebuild those lists themselves; code that changes a text directly
 * has to call UpdateWordLists afterwards, or Score goes on using the old words. Score then tests
 * the enabled criteria one after another and returns either a rejection or the number that
 * matched.
 */
#include "source/waveeditor/TWaveStyleCondition.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <cstdlib>

namespace
{
// Words between blanks, commas and semicolons. Styles are copied often (every one at start-up), so
// this runs without a regular expression to compile.
QStringList Words(QString const& text)
{
  QStringList words;
  int start = 0;
  // Running to i == size lets the end of the text close the last word; the size test comes first
  // so that text[i] isn't read there. "wav, aif;mp3" gives "wav" at i = 3, nothing at the blank,
  // "aif" at 8 and "mp3" at the end, 12.
  for (int i = 0; i <= text.size(); ++i)
  {
    if (i < text.size() && text[i] != QLatin1Char(' ') && text[i] != QLatin1Char(',') &&
        text[i] != QLatin1Char(';'))
      continue;
    // Trimming also removes tabs and line breaks at a word's ends, which do not separate words
    // here.
    QString const word = text.mid(start, i - start).trimmed();
    if (!word.isEmpty())
      words << word;
    start = i + 1;
  }
  return words;
}
} // namespace

TWaveStyleCondition::TWaveStyleCondition(TWaveStyleCondition const& other)
{
  *this = other;
}

// Copies field by field and derives the word lists anew. A new field must be added here, or copies
// lose it without notice; the copy constructor goes through this operator too.
TWaveStyleCondition& TWaveStyleCondition::operator=(TWaveStyleCondition const& other)
{
  if (this == &other)
    return *this;
  m_extensionText = other.m_extensionText;
  m_keywordText = other.m_keywordText;
  m_lowestSampleRate = other.m_lowestSampleRate;
  m_highestSampleRate = other.m_highestSampleRate;
  m_lowestBits = other.m_lowestBits;
  m_highestBits = other.m_highestBits;
  m_channels = other.m_channels;
  m_midSide = other.m_midSide;
  m_useExtension = other.m_useExtension;
  m_useKeyword = other.m_useKeyword;
  m_useSampleRate = other.m_useSampleRate;
  m_useBits = other.m_useBits;
  m_useChannels = other.m_useChannels;
  UpdateWordLists();
  return *this;
}

// The word lists are left out because they follow from the texts. The texts are compared as typed,
// so "wav,aif" and "wav aif" differ although they yield the same words.
bool TWaveStyleCondition::operator==(TWaveStyleCondition const& o) const
{
  return m_extensionText == o.m_extensionText && m_keywordText == o.m_keywordText &&
         m_lowestSampleRate == o.m_lowestSampleRate && m_highestSampleRate == o.m_highestSampleRate &&
         m_lowestBits == o.m_lowestBits && m_highestBits == o.m_highestBits && m_channels == o.m_channels &&
         m_midSide == o.m_midSide && m_useExtension == o.m_useExtension && m_useKeyword == o.m_useKeyword &&
         m_useSampleRate == o.m_useSampleRate && m_useBits == o.m_useBits && m_useChannels == o.m_useChannels;
}

void TWaveStyleCondition::UpdateWordLists()
{
  m_extensionWords = Words(m_extensionText);
  m_keywordWords = Words(m_keywordText);
}

// The whole text must equal a word, ignoring case: "WAV" fits "wav", "wave" does not.
bool TWaveStyleCondition::MatchesWord(QString const& text) const
{
  for (QString const& word : m_extensionWords)
    if (word.compare(text, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// Unlike MatchesWord, a part is enough: the keyword "mix" is found in "Remix 2".
bool TWaveStyleCondition::ContainsKeyword(QString const& text) const
{
  for (QString const& word : m_keywordWords)
    if (text.contains(word, Qt::CaseInsensitive))
      return true;
  return false;
}

void TWaveStyleCondition::WriteState(TTaggedOutputStream& stream, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_extensionText, "exw");
  stream.SetValue(m_keywordText, "kew");
  stream.SetValue(m_lowestSampleRate, "sr1");
  stream.SetValue(m_highestSampleRate, "sr2");
  stream.SetValue(m_lowestBits, "bi1");
  stream.SetValue(m_highestBits, "bi2");
  stream.SetValue(m_channels, "ch");
  stream.SetValue(m_midSide, "ms");
  stream.SetValue(m_useExtension, "cex");
  stream.SetValue(m_useKeyword, "cke");
  stream.SetValue(m_useSampleRate, "csr");
  stream.SetValue(m_useBits, "cbi");
  stream.SetValue(m_useChannels, "cch");
}

bool TWaveStyleCondition::RestoreState(TTaggedInputStream& stream, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_extensionText = stream.GetValue(m_extensionText, "exw");
  m_keywordText = stream.GetValue(m_keywordText, "kew");
  m_lowestSampleRate = stream.GetValue(m_lowestSampleRate, "sr1");
  m_highestSampleRate = stream.GetValue(m_highestSampleRate, "sr2");
  m_lowestBits = stream.GetValue(m_lowestBits, "bi1");
  m_highestBits = stream.GetValue(m_highestBits, "bi2");
  m_channels = stream.GetValue(m_channels, "ch");
  m_midSide = stream.GetValue(m_midSide, "ms");
  m_useExtension = stream.GetValue(m_useExtension, "cex");
  m_useKeyword = stream.GetValue(m_useKeyword, "cke");
  m_useSampleRate = stream.GetValue(m_useSampleRate, "csr");
  m_useBits = stream.GetValue(m_useBits, "cbi");
  m_useChannels = stream.GetValue(m_useChannels, "cch");
  // Without this, Score would still match against the words from before the read.
  UpdateWordLists();
  return true;
}

// Takes what follows the last dot: "take.1.wav" gives "wav". A title without a dot, or ending in
// one, gives an empty string.
QString StyleExtensionOf(QString const& titleWithExtension)
{
  int const dot = titleWithExtension.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : titleWithExtension.mid(dot + 1);
}

// Returns -1 as soon as an enabled criterion fails, otherwise one point for each that holds.
// Keyword and sample rate both matching, plus mid-side, make 3; a condition with nothing enabled
// scores 0, which is still a match.
int TWaveStyleCondition::Score(TStyleSubject const& subject, bool withMidSide) const
{
  // Mid-side can only add a point; a mismatch never rejects.
  int score = withMidSide && m_midSide && subject.midSide ? 1 : 0;
  // An enabled criterion with no words is skipped: it neither rejects nor scores. The extension
  // test follows the same rule.
  if (m_useKeyword && !m_keywordWords.isEmpty())
  {
    if (!ContainsKeyword(subject.title))
      return -1;
    ++score;
  }
  if (m_useExtension && !m_extensionWords.isEmpty())
  {
    if (!MatchesWord(subject.extension))
      return -1;
    ++score;
  }
  if (m_useSampleRate)
  {
    // Both limits are inclusive, so equal limits select exactly one rate.
    if (subject.sampleRate < m_lowestSampleRate || subject.sampleRate > m_highestSampleRate)
      return -1;
    ++score;
  }
  if (m_useBits)
  {
    // Limits count by magnitude, so a negative one acts like its positive value: with 16 and -32,
    // a subject of 24 bits passes.
    if (subject.bitsPerSample < std::abs(m_lowestBits) || subject.bitsPerSample > std::abs(m_highestBits))
      return -1;
    ++score;
  }
  if (m_useChannels)
  {
    if (subject.channels != m_channels)
      return -1;
    ++score;
  }
  return score;
}
