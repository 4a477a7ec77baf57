// IFileNameUnionParser: what the framework asks of a parser that joins a list of file names into one
// listed item (the halves of a split recording, for instance).
#pragma once

#include "core/files/TFileNameList.h"
#include "core/files/TFileNameUnion.h"

class IFileNameUnionParser
{
public:
  virtual ~IFileNameUnionParser() = default;
  // The one union the names make; an empty union when they make none or several.
  virtual TFileNameUnion ParseSingleUnion(TFileNameList const& names, bool keepSingles) const = 0;
};
