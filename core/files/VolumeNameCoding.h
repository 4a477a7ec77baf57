// The volume of a path written as brace groups ("{Users}", or "{server}{share}" for a network share),
// so that a stored path does not depend on how its volume is spelled, and the decoders back to a path.
// Stateless; texts that carry no coded volume pass the decoders unchanged. Any thread.
#pragma once

#include "core/text/TString.h"

#pragma GCC visibility push(default)

class TFileName;
template<class T> class TStringPattern;

// One brace group: "{", one or more characters other than braces, "/" and backslash, "}" (the escape
// character of the pattern dialect is "/"). Compile it once for DecodeFileName over many names.
extern char16_t const* const kVolumeGroupPattern;

// "{volume}" for a plain volume; the first two pieces of a volume holding "/" as "{first}{second}".
TString<char16_t> EncodeVolumeName(TString<char16_t> const& volume);
// "{A}" gives "A:", "{A}{B}" gives "//A/B"; what follows the groups is dropped.
TString<char16_t> DecodeVolumeName(TString<char16_t> const& coded);
// The coded volume at the start of the name replaced by its decoded form, the rest kept.
// groupPattern: kVolumeGroupPattern compiled by the caller, or null.
void DecodeFileName(TFileName& name, TStringPattern<char16_t>* groupPattern);

#pragma GCC visibility pop
