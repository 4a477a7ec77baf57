// The HTML description files of podcast entries: read only when they are regular files of at most
// 16 MiB (a device, a FIFO or a huge file counts as unreadable), and the pictures they name.
// Main thread only.
#pragma once

#include "core/text/TString.h"

class TFileName;
class TFileNameList;

constexpr qint64 kMaxHtmlDescriptionBytes = 16 * 1024 * 1024;

// A regular file within the limit: what counts as an existing description file.
bool IsUsableHtmlDescriptionFile(TFileName const& name);
// The whole file in text; false (text empty) when it is not a readable regular file within the limit.
bool LoadHtmlDescriptionFile(TFileName const& name, TString<char>& text);
// Appends the pictures the HTML file names (relative to its folder); nothing for an unreadable file.
void CollectImagesOfHtmlFile(TFileName const& name, TFileNameList& images);
