// TAudioFileNameUnionParser: groups lists of audio file names into single files and the left/right
// pairs of split mono files. No pair rule exists yet, so no pair is ever found; each name stays a
// single file. Values, any thread.
#pragma once

#include "core/files/TFileNameUnion.h"

#include <QList>

class TFileNameList;

class TAudioFileNameUnionParser
{
public:
  // The names, unchanged, as unions: with keepSingles each name that is not part of a pair becomes a
  // single-file union, in list order; without it only the pairs are returned.
  QList<TFileNameUnion> Parse(TFileNameList const& names, bool keepSingles) const;
};

// The one parser of the process.
TAudioFileNameUnionParser& GetAudioFileNameUnionParser();
