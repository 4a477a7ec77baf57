// A podcast episode made from a saved audio file: the user picks a podcast template and a podcast
// document is created from it with the file as the episode's media. Least form until the podcast
// issue builds it: the call is logged as "not yet". Main thread.
#pragma once

class TFileName;

void CreatePodcastFromFile(TFileName const& fileName);
