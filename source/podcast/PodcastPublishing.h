// Publishing a podcast: the checks a podcast passes before its feed is generated and sent. Main
// thread only; messages go through the core's message callbacks.
#pragma once

class TPodcast;

// True when the podcast may be published; otherwise one message names the first field at fault
// (or the lack of an enabled episode) and the result is false.
bool ValidatePodcast(TPodcast const& podcast);

class QString;
class TFtpConfig;
template<class T> class TString;

// The feed file's name on the server: the final part of the preset's feed file name, else
// "Podcast.xml".
QString GetFeedFileName(TFtpConfig const& ftp);
// The web address of the published feed.
QString GetPublishedPodcastAddress(TFtpConfig const& ftp);
// The place of a local file (UTF-8) on the server: host, feed folder and the file's final name part
// (blanks made "_" with replaceBlanks), which alone names the remote file. webAddress, when given,
// gets the address the file is reachable under.
QString MakeRemoteLocation(TPodcast const& podcast, char const* localFile, QString* webAddress,
                           bool replaceBlanks);
// True when the file (UTF-8) exists; otherwise the missing-file message and false.
bool CheckPodcastFileExists(char const* fileName);
