// Display texts of the built-in parameter blocks: written into a caller's buffer of count bytes, the
// terminating zero included, so a short buffer gets a cut but terminated text. Any thread.
#pragma once

void WriteParameterText(void* buffer, int count, char const* text);
