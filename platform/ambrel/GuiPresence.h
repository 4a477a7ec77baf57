// Whether the process shows a user interface, for code that runs with or without one.
#pragma once

// Not in a one-shot or service process, and not on the offscreen or minimal platforms.
bool HasGui();
