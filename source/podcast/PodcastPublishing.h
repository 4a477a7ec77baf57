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

class QByteArray;
class TContextualVariableSet;
class TFileName;
class TFileNameList;

// Writes the RSS feed of the podcast into feedFile and appends to the lists (when given) every file
// that travels with it: its local path, its remote name and a mark (1 for a scaled copy of the feed
// picture). selectedRow -1 takes every episode's media, else only that row's. False, no feed
// written, when a file is missing or the picture is too large and may not be scaled.
bool GeneratePodcastFeed(TPodcast const& podcast, bool skipDisabled, TFileName const& feedFile,
                         TContextualVariableSet const& variables, TFileNameList* localFiles,
                         TFileNameList* remoteNames, QByteArray* marks, int selectedRow);

// False, after one message naming both, when two different local files would get one remote name
// (the later would overwrite the earlier on the server). The same file twice is no clash.
bool CheckRemoteNameClashes(TFileNameList const& localFiles, TFileNameList const& remoteNames);

// Hands the lists (as filled by PreparePodcastUpload) to the upload service: duplicates of one local
// file are sent once, the feed file first. uploadMode 0 (update) lets the service skip files the
// server already holds unchanged, except the feed file; 1 sends everything. Returns at once; the
// service reports the outcome.
void StartPodcastUpload(TFileNameList const& localFiles, TFileNameList const& remoteNames,
                        QByteArray const& marks, TFtpConfig const& ftp, int uploadMode);
