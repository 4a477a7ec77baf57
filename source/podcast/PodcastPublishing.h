// Publishing a podcast: the checks a podcast passes before its feed is generated and sent. Main
// thread only; messages go through the core's message callbacks.
#pragma once

class TPodcast;

// True when the podcast may be published; otherwise one message names the first field at fault
// (or the lack of an enabled episode) and the result is false.
bool ValidatePodcast(TPodcast const& podcast);
