// TCharFilter<T>: the plain record of the filtering string constructor (set, two reserved units,
// replacement unit; a NUL replacement removes the units of the set). The record itself is declared in
// TString<T>; this name is for code that spells it as a template of the unit type.
#pragma once

#include "core/text/TString.h"

#pragma GCC visibility push(default)

template<class T> using TCharFilter = typename TString<T>::TCharFilter;

#pragma GCC visibility pop
