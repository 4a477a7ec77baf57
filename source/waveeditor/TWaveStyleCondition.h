// TWaveStyleCondition: when a colour style applies to a document: file extensions, words of the
// name, sample-rate and bit-resolution ranges, a channel count and the Mid/Side display, each enabled
// by its flag. A value; the word lists always follow the two texts. One thread at a time.
#pragma once

#include <QString>
#include <QStringList>

class TTaggedInputStream;
class TTaggedOutputStream;

// What the conditions judge of a document or a clip.
struct TStyleSubject
{
  // The title without extension (keywords) and the extension of the title with it (the text after
  // its last dot; empty without one).
  QString title;
  QString extension;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int channels = 0;
  // The pane shows Mid/Side.
  bool midSide = false;
};

// The extension of a file title as the conditions take it: after the last dot, empty without one.
QString StyleExtensionOf(QString const& titleWithExtension);

class TWaveStyleCondition
{
public:
  TWaveStyleCondition() = default;
  TWaveStyleCondition(TWaveStyleCondition const& other);
  TWaveStyleCondition& operator=(TWaveStyleCondition const& other);

  bool operator==(TWaveStyleCondition const& other) const;
  bool operator!=(TWaveStyleCondition const& other) const { return !(*this == other); }

  // Splits both texts at blanks, commas and semicolons into trimmed, non-empty words.
  void UpdateWordLists();
  // The text equals an extension word, ignoring case.
  bool MatchesWord(QString const& text) const;
  // The text contains a keyword, ignoring case.
  bool ContainsKeyword(QString const& text) const;

  // -1 when an enabled condition fails, else how many hold; Mid/Side (when asked) adds a point and
  // never rejects; an enabled word condition without words is not applied.
  int Score(TStyleSubject const& subject, bool withMidSide) const;

  // Group (tag, index): "exw", "kew", "sr1", "sr2", "bi1", "bi2", "ch", "ms", "cex", "cke", "csr",
  // "cbi", "cch".
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // False, unchanged, without the group; absent keys keep their values.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index);

  QStringList m_extensionWords;
  QStringList m_keywordWords;
  QString m_extensionText;
  QString m_keywordText;
  int m_lowestSampleRate = 5000;
  int m_highestSampleRate = 192000;
  int m_lowestBits = 8; // resolution values: 8, 16, 20, 24, -32 (float), -64 (float)
  int m_highestBits = 32;
  int m_channels = 2;
  bool m_midSide = false;
  bool m_useExtension = false;
  bool m_useKeyword = false;
  bool m_useSampleRate = false;
  bool m_useBits = false;
  bool m_useChannels = false;
};
