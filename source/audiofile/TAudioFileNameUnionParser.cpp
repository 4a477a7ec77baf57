#include "source/audiofile/TAudioFileNameUnionParser.h"

#include "core/files/TFileNameList.h"

QList<TFileNameUnion> TAudioFileNameUnionParser::Parse(TFileNameList const& names, bool keepSingles) const
{
  if (!keepSingles)
    return {};
  return TFileNameUnion::FileNameUnionsFromFileNames(names);
}

TAudioFileNameUnionParser& GetAudioFileNameUnionParser()
{
  static TAudioFileNameUnionParser parser;
  return parser;
}
