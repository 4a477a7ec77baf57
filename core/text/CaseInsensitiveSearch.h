// Case-insensitive search in NUL-terminated texts of both widths (char, char16_t), folding each unit
// to upper case by the rule of UnitCase.h. Stateless; any thread.
#pragma once

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

// The first position where sought matches ignoring case; text itself when sought is empty; null when
// the text is empty or holds no match.
template<class T> CORE_EXPORT T const* Stristr(T const* text, T const* sought);

// The last such position (matches may overlap); null when there is none. With an empty sought text:
// the terminating NUL of text.
template<class T> CORE_EXPORT T const* Strristr(T const* text, T const* sought);

extern template char const* Stristr<char>(char const*, char const*);
extern template char16_t const* Stristr<char16_t>(char16_t const*, char16_t const*);
extern template char const* Strristr<char>(char const*, char const*);
extern template char16_t const* Strristr<char16_t>(char16_t const*, char16_t const*);

#pragma GCC visibility pop
