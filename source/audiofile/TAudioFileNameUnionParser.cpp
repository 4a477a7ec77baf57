/*
 * Finds stereo pairs by cutting a left or right marker from each name and grouping the names by
 * folder and by what remains; a group of exactly one left and one right becomes a union. The rules
 * run in order on one shared list, and since JoinPairsWithRule deletes what it joined, an earlier
 * rule takes names away from later ones. Parse therefore works on a copy. Rules reach the settings
 * through the two functions handed to s_setting, which act on the process-wide parser.
 */
#include "source/audiofile/TAudioFileNameUnionParser.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TRegExpr.h"

#include <QHash>
#include <QStringList>

namespace
{
bool CompilePattern(QString const& pattern, TRegExpr<char16_t>& expression)
{
  return !pattern.isEmpty() &&
         expression.Parse(reinterpret_cast<char16_t const*>(pattern.utf16()), false) == kParseOk;
}

QString LowerStem(QString const& title)
{
  QString stem = title.toLower();
  int const dot = stem.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0)
    stem.truncate(dot);
  return stem;
}

void LoadSettings(TTaggedInputStream& stream)
{
  GetAudioFileNameUnionParser().RestoreSettings(stream);
}

void SaveSettings(TTaggedOutputStream& stream)
{
  GetAudioFileNameUnionParser().WriteSettings(stream);
}

// The handlers fetch the parser through a function-local static, so they do not depend on the
// order in which static objects are built.
TAutoSetting s_setting("FileNameUnion", &LoadSettings, &SaveSettings);
} // namespace

// With equal markers each match would count as left, because that side is tried first, and no pair
// could form.
bool TFileNameUnionRule::IsUsable() const
{
  if (left.isEmpty() || right.isEmpty() || left.compare(right, Qt::CaseInsensitive) == 0)
    return false;
  if (!advanced)
    return true;
  TRegExpr<char16_t> expression;
  return CompilePattern(pattern, expression);
}

bool MatchFileNameSide(TFileNameUnionRule const& rule, QString const& name, QString const& lowerStem,
                       QString const& lowerMarker, QString& key)
{
  int cut = 0;
  if (rule.advanced)
  {
    TRegExpr<char16_t> expression;
    if (!CompilePattern(rule.pattern, expression))
      return false;
    int position = -1;
    TString<char16_t> whole;
    TString<char16_t> const capture =
        expression.FindFirstCapture(reinterpret_cast<char16_t const*>(lowerStem.utf16()), &position, &whole);
    if (position < 0)
      return false;
    QString const captured = QString::fromUtf16(capture.c_str(), int(capture.GetLength()));
    if (captured.compare(lowerMarker, Qt::CaseInsensitive) != 0)
      return false;
    // The whole match goes, not just the captured marker: for "_l" with the capture "l" the cut is
    // 2. It is counted from the end of the title, so the pattern has to match there.
    cut = int(whole.GetLength());
  }
  else
  {
    // The comparison is case-sensitive, which is why stem and marker must both arrive in lower
    // case. "Drums-L.wav" with marker "-l" has the stem "drums-l", so 2 characters are cut and the
    // key is "Drums.wav".
    if (!lowerStem.endsWith(lowerMarker))
      return false;
    cut = lowerMarker.size();
  }
  int const dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot < 0)
  {
    key = name;
    return true;
  }
  QString base = name.left(dot);
  base.chop(cut);
  key = base + name.mid(dot);
  return true;
}

QList<TFileNameUnion> JoinPairsWithRule(TFileNameUnionRule const& rule, TFileNameList& names)
{
  QList<TFileNameUnion> result;
  if (names.IsEmpty() || !rule.IsUsable())
    return result;
  QString const left = rule.left.toLower();
  QString const right = rule.right.toLower();

  // By folder, then by the lower-cased key: the names with their side letter appended.
  QHash<QString, QHash<QString, TFileNameUnion>> folders;
  for (TFileName const* entry : names)
  {
    TFileNameUnion const single(*entry);
    if (single.titles.isEmpty())
      continue;
    QString const title = single.titles.first();
    QString const stem = LowerStem(title);
    QString key;
    QChar side;
    if (MatchFileNameSide(rule, title, stem, left, key))
      side = QLatin1Char('L');
    else if (MatchFileNameSide(rule, title, stem, right, key))
      side = QLatin1Char('R');
    else
      continue;
    QHash<QString, TFileNameUnion>& keys = folders[single.folder.qString()];
    // The lower-cased key lets "DRUMS_L.wav" meet "Drums_R.wav"; the folder text is compared as it
    // is.
    TFileNameUnion& pair = keys[key.toLower()];
    pair.folder = single.folder;
    // The union's title (its mode text): the key, in the case of the name processed last.
    pair.mode = key;
    // The side letter goes behind the extension, as in "Drums_L.wavL"; the second loop reads it
    // and chops it off again.
    pair.titles.append(title + side);
  }

  // QHash has no fixed order, so neither have the pairs of one rule.
  for (auto folder = folders.cbegin(); folder != folders.cend(); ++folder)
    for (TFileNameUnion const& entry : folder.value())
    {
      // With "Drums_L.wav", "drums_l.wav" and "Drums_R.wav" in one group the partner is ambiguous,
      // so none is joined and all three stay in the list.
      if (entry.titles.size() != 2)
        continue;
      QString const& a = entry.titles[0];
      QString const& b = entry.titles[1];
      bool const aLeft = a.endsWith(QLatin1Char('L'));
      if (aLeft == b.endsWith(QLatin1Char('L')))
        continue;
      TFileNameUnion pair;
      pair.folder = entry.folder;
      pair.mode = entry.mode;
      pair.titles = {(aLeft ? a : b).chopped(1), (aLeft ? b : a).chopped(1)};
      result.append(pair);
      for (QString const& title : pair.titles)
      {
        QString const full = pair.FileName(pair.titles.indexOf(title)).qString();
        for (TFileName* candidate = names.GetHead(); candidate; candidate = TFileNameList::GetNext(candidate))
          if (candidate->qString() == full)
          {
            // The loop must end after this, since GetNext would otherwise be called on the deleted
            // entry.
            names.Delete(candidate);
            break;
          }
      }
    }
  return result;
}

QList<TFileNameUnion> ParseFileNameUnions(TAudioFileNameUnionParser const& parser, TFileNameList& names,
                                          bool keepSingles)
{
  QList<TFileNameUnion> result;
  for (int i = 1; i < parser.rules.size() && !names.IsEmpty(); ++i)
    result += JoinPairsWithRule(parser.rules[i], names);
  if (keepSingles && !names.IsEmpty())
    result += TFileNameUnion::FileNameUnionsFromFileNames(names);
  return result;
}

TAudioFileNameUnionParser::TAudioFileNameUnionParser()
{
  TFileNameUnionRule naming;
  naming.left = QStringLiteral("-L");
  naming.right = QStringLiteral("-R");
  TFileNameUnionRule recognition;
  recognition.left = QStringLiteral("L");
  recognition.right = QStringLiteral("R");
  recognition.advanced = true;
  recognition.pattern = QStringLiteral("[/./-/_]{.}$");
  rules = {naming, recognition};
}

QList<TFileNameUnion> TAudioFileNameUnionParser::Parse(TFileNameList const& names, bool keepSingles) const
{
  TFileNameList copy(names);
  return ParseFileNameUnions(*this, copy, keepSingles);
}

TFileNameUnion TAudioFileNameUnionParser::ParseSingleUnion(TFileNameList const& names, bool keepSingles) const
{
  // With keepSingles, a pair plus "Bass.wav" makes two unions and so an empty answer; without it
  // the pair alone is returned.
  QList<TFileNameUnion> const unions = Parse(names, keepSingles);
  return unions.size() == 1 ? unions.first() : TFileNameUnion();
}

void TAudioFileNameUnionParser::WriteSettings(TTaggedOutputStream& stream) const
{
  TTaggedOutputStream::TScopedGroup section(stream, "Parser", 0);
  // No count is written: RestoreSettings reads from index 0 until an entry is missing, so the
  // indexes must have no gaps.
  for (int i = 0; i < rules.size(); ++i)
  {
    TTaggedOutputStream::TScopedGroup entry(stream, "uni", i);
    stream.SetValue(rules[i].left, "L");
    stream.SetValue(rules[i].right, "R");
    stream.SetValue(rules[i].advanced, "adv");
    stream.SetValue(rules[i].pattern, "pat");
  }
}

void TAudioFileNameUnionParser::RestoreSettings(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup section(stream, "Parser", 0);
  if (!section.Exists())
    return;
  // Cleared only once the section is found. A section without entries leaves no rules, and then no
  // pairs are recognised.
  rules.clear();
  for (int i = 0;; ++i)
  {
    TTaggedInputStream::TScopedGroup entry(stream, "uni", i);
    if (!entry.Exists())
      break;
    TFileNameUnionRule rule;
    rule.left = stream.GetValue(rule.left, "L");
    rule.right = stream.GetValue(rule.right, "R");
    rule.advanced = stream.GetValue(rule.advanced, "adv");
    rule.pattern = stream.GetValue(rule.pattern, "pat");
    rules.append(rule);
  }
}

TAudioFileNameUnionParser& GetAudioFileNameUnionParser()
{
  static TAudioFileNameUnionParser parser;
  return parser;
}
