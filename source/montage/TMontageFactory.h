// TMontageFactory: the document factory of montages ("AudioMontage", id "200"). Least form: the kind,
// its type and name; opening, creating and the reading context of montage files come later.
#pragma once

#include "platform/ambrel/TDocFactory.h"

class TMontageFactory : public TDocFactory
{
public:
  TMontageFactory();
};
