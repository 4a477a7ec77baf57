// Expansion of text variables in a text for one context. Codes stay as typed (the variable set
// resolves nothing), so the text comes back as it was given. Main thread.
#pragma once

#include "core/text/TString.h"

class TContextualVariableSet;

// The UTF-8 text with its variables expanded for the set's context.
TString<char> ExpandTextVariables(TContextualVariableSet const& variables, TString<char> const& text);
