// TAudioFileNameUnionParser: recognises the two mono halves of a stereo recording in a list of file
// names (Drums_L.wav and Drums_R.wav) and joins each pair into one file-name union, left first. Its
// rules are the user setting "FileNameUnion": rule 0 names the halves the program writes itself, rules
// 1, 2, ... recognise pairs, in order. Parsing only reads the rules; the preferences edit a copy and
// assign it back on the main thread.
#pragma once

#include "core/files/TFileNameUnion.h"
#include "platform/ambrel/IFileNameUnionParser.h"

#include <QList>
#include <QString>

class TFileNameList;
class TTaggedInputStream;
class TTaggedOutputStream;

struct TFileNameUnionRule
{
  QString left;          // the left marker
  QString right;         // the right marker
  bool advanced = false; // false: the markers end the name; true: the pattern's first capture is the marker
  QString pattern;       // the core's expression syntax ("/" escapes, "{}" captures)

  // Both markers set and different without regard to case; an advanced rule's pattern compiles.
  bool IsUsable() const;
};

class TAudioFileNameUnionParser : public IFileNameUnionParser
{
public:
  // The default rules: 0 {"-L", "-R"}, 1 {"L", "R", advanced, "[/./-/_]{.}$"}.
  TAudioFileNameUnionParser();
  TAudioFileNameUnionParser(TAudioFileNameUnionParser const&) = default;
  TAudioFileNameUnionParser& operator=(TAudioFileNameUnionParser const&) = default;
  ~TAudioFileNameUnionParser() override = default;

  // The pairs found in a copy of the names (the list stays as it is); with keepSingles every name
  // outside a pair follows as a single-file union, in list order.
  QList<TFileNameUnion> Parse(TFileNameList const& names, bool keepSingles) const;
  // The one union the names make; an empty union when they make none or several.
  TFileNameUnion ParseSingleUnion(TFileNameList const& names, bool keepSingles) const override;

  // Under the current group: "Parser" with one "uni" per rule ("L", "R", "adv", "pat").
  void WriteSettings(TTaggedOutputStream& stream) const;
  // Without a "Parser" section the rules stay.
  void RestoreSettings(TTaggedInputStream& stream);

  QList<TFileNameUnionRule> rules;
};

// Whether the name carries the lower-cased marker under the rule; key becomes the name with the
// marker (and, for an advanced rule, its whole match) cut from the title before the extension.
bool MatchFileNameSide(TFileNameUnionRule const& rule, QString const& name, QString const& lowerStem,
                       QString const& lowerMarker, QString& key);
// The pairs of one rule; their files leave the list. A pair's mode text is its title: the name without
// the marker (Drums_L.wav and Drums_R.wav give "Drums.wav").
QList<TFileNameUnion> JoinPairsWithRule(TFileNameUnionRule const& rule, TFileNameList& names);
// Every recognition rule in turn on the list (joined files leave it), then the singles if wanted.
QList<TFileNameUnion> ParseFileNameUnions(TAudioFileNameUnionParser const& parser, TFileNameList& names,
                                          bool keepSingles);

// The one parser of the process; its rules are stored under "FileNameUnion".
TAudioFileNameUnionParser& GetAudioFileNameUnionParser();
