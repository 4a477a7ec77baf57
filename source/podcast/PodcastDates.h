// The date texts of a podcast (RFC 822 form, English names, local time) and the pictures an HTML
// description shows. Free functions of the main thread; the zone of feed dates follows the two
// "PodcastDoc" values below, which the group's reader and writer keep.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"

#include <QDateTime>
#include <QString>

class TFileNameList;

// "gmt": hours east of Greenwich, used instead of the local zone while "customGmt" is on.
extern int g_podcastGmt;
extern bool g_podcastCustomGmt;

// The default of "gmt": the local offset of now in whole hours east (daylight saving included).
int GetLocalPodcastGmt();

// "Tue, 05 Mar 2024 09:07:03" of the date-time's local date and time; withZone appends the zone.
TString<char> FormatPodcastDate(QDateTime const& dateTime, bool withZone);
// Appends " GMT" or " +HHMM" / " -HHMM": the "gmt" value while "customGmt" is on, else the offset the
// local zone has at the date of the text (at now when the text is no date).
void AppendPodcastTimeZone(TString<char>& text);
// Local time. Fewer than six parts give now; values out of range give an invalid date-time.
QDateTime ParsePodcastDate(char const* text);
// The short date and time of the default locale; empty for an invalid date. out receives the date.
QString PodcastDateToDisplayText(char const* text, QDateTime* out = nullptr);
// Appends the existing files of the description's img sources (relative ones below baseFolder when
// it is given); with rewrite each source becomes the file's bare name in the text. An HTML text of
// a charset other than UTF-8 or windows-1252 is left alone.
void CollectHtmlImages(TString<char>& html, TFileNameList& list, TFileName const& baseFolder, bool rewrite);
