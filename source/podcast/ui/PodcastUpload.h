// Getting a podcast ready for its upload: complete FTP settings (the dialog when they are not), a
// valid podcast, the feed file in the user's temporary folder and the lists of files to send. Main
// thread only.
#pragma once

class QByteArray;
class QWidget;
class TFileNameList;
class TPodcast;

// True when the lists hold everything to send (the feed file first); selectedRow -1 for all items.
bool PreparePodcastUpload(TPodcast& podcast, QWidget* parent, TFileNameList& localFiles,
                          TFileNameList& remoteNames, QByteArray& marks, int selectedRow);
