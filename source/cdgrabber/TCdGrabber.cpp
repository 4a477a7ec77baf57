#include "source/cdgrabber/TCdGrabber.h"

#include "platform/cdaudio/CdAudioDisc.h"
#include "source/cdgrabber/CdImportSettings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// The text, already cut to its limit by the CD layer, NUL-terminated in the field.
template<size_t N> void Store(char (&field)[N], std::string const& text)
{
  size_t const n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}
} // namespace

void TCdGrabber::DescribeDisc(TCdAudioDisc const& disc, TFileName const& source)
{
  description = TCdDescription();
  trackNames.clear();
  trackFiles.clear();
  QString const word = g_cdTrackWord.isEmpty() ? QCoreApplication::translate("Cd", "Track") : g_cdTrackWord;
  Store(description.discTitle, disc.GetDiscTitle());
  for (TCdAudioTrack const& track : disc.GetTracks())
  {
    if (description.trackCount >= kCdMaxTracks)
      break;
    TCdTrackDescription& d = description.tracks[description.trackCount];
    d.startSector = track.firstSector;
    d.endSector = track.lastSector;
    Store(d.isrc, track.isrc);
    Store(d.title, track.title);
    Store(d.performer, track.performer);
    Store(d.songwriter, track.songwriter);
    Store(d.composer, track.composer);
    Store(d.arranger, track.arranger);
    Store(d.message, track.message);
    int const number = description.trackCount + 1;
    QString const title = QString::fromUtf8(d.title);
    trackNames << (title.isEmpty() ? QStringLiteral("%1 %2").arg(word).arg(number) : title);
    QString element = QStringLiteral("%1 %2.aiff").arg(number).arg(trackNames.last());
    TFileName::ImposeGoodElementFormat(element, true, true, '-');
    trackFiles << TFileName(source, element);
    ++description.trackCount;
  }
}
