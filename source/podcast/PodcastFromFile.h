// A podcast made from a saved audio file: the user picks a podcast template, the feed and its first
// episode are titled after the file, the episode's media is the file, and the podcast opens in its
// editor window. Main thread.
#pragma once

class TFileName;
class TPodcastDoc;

// The new podcast (shown, counting as changed), or null when the user chose none.
TPodcastDoc* CreatePodcastFromAudioFile(TFileName const& fileName);
