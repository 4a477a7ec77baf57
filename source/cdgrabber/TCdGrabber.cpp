/*
 * Fills the track description, the names and the track files from either an opened disc or a
 * folder of numbered files. For a disc the sectors come from the disc itself; for a folder they
 * are laid end to end from the measured length of each file. The three lists share one index, so
 * entry i of each means the same track. The track count decides how many entries are valid, since
 * the name list may be longer.
 */
#include "source/cdgrabber/TCdGrabber.h"

#include "core/runtime/TException.h"
#include "platform/cdaudio/CdAudioDisc.h"
#include "source/audiofile/TAudioFile.h"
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
  // One byte is kept for the terminator, so a text of N bytes or more loses its end instead of
  // overrunning the field.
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
  // A word set in the settings takes precedence over the translated one.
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
    // The leading number and space are the form CdTrackFileNumber reads back: "3 Intro.aiff" is
    // track 3.
    QString element = QStringLiteral("%1 %2.aiff").arg(number).arg(trackNames.last());
    TFileName::ImposeGoodElementFormat(element, true, true, '-');
    trackFiles << TFileName(source, element);
    ++description.trackCount;
  }
}

QString CdLeftOutTracksNote(TCdAudioDisc const& disc)
{
  QStringList lines;
  for (TCdLeftOutTrack const& track : disc.GetLeftOutTracks())
    lines << (track.reason == TCdLeftOutTrack::EPastTheEnd
                  ? QCoreApplication::translate("Cd", "Track %1 begins past the end of the image's bin.")
                  : QCoreApplication::translate("Cd", "Track %1 holds no sectors."))
                 .arg(track.number);
  if (lines.isEmpty())
    return QString();
  return QCoreApplication::translate("Cd", "Not every track of the image is listed:") + QLatin1Char('\n') +
         lines.join(QLatin1Char('\n'));
}

int CdTrackFileNumber(QString const& title)
{
  QString const head = title.section(QLatin1Char(' '), 0, 0);
  int digits = 0;
  while (digits < head.size() && head.at(digits) >= QLatin1Char('0') && head.at(digits) <= QLatin1Char('9'))
    ++digits;
  // Leading zeros do not count towards the limit ("007 x" is track 7).
  int first = 0;
  while (first < digits - 1 && head.at(first) == QLatin1Char('0'))
    ++first;
  // Nine digits fit a 32-bit int, so toInt cannot overflow. "000" keeps its last zero and gives 0,
  // which callers take as no number.
  if (digits == 0 || digits - first > 9)
    return 0;
  return head.mid(first, digits - first).toInt();
}

QList<TFileName> OrderCdTrackFiles(QList<TFileName> const& files)
{
  QList<TFileName> ordered;
  QList<int> numbers;
  for (TFileName const& file : files)
  {
    int const number = CdTrackFileNumber(file.GetTitleQ());
    if (number <= 0)
      continue;
    // Right after the last file of a smaller number; at the front when there is none.
    int at = 0;
    // Both lists get the same insertions and stay parallel. Files numbered 3, 1, 3 end as 1,
    // second 3, first 3.
    for (int i = 0; i < numbers.size(); ++i)
      if (numbers.at(i) < number)
        at = i + 1;
    ordered.insert(at, file);
    numbers.insert(at, number);
  }
  return ordered;
}

void TCdGrabber::DescribeFolder(QList<TFileName> const& files)
{
  description.trackCount = 0;
  trackFiles = OrderCdTrackFiles(files);
  int const count = std::min<int>(trackFiles.size(), kCdMaxTracks - 1);
  trackFiles = trackFiles.mid(0, count);
  // The list only grows here, so names past the count may remain from an earlier source.
  while (trackNames.size() < count)
    trackNames << QString();
  int64_t counter = 0;
  for (int i = 0; i < count; ++i)
  {
    TCdTrackDescription& d = description.tracks[i];
    d = TCdTrackDescription();
    try
    {
      TAudioFile audio;
      audio.Open(trackFiles.at(i), false);
      // Set before the length is judged, so a file shorter than a sector still shows its name.
      trackNames[i] = trackFiles.at(i).GetTitleQ(BWithoutExtension);
      int64_t const sectors = audio.GetLength() / kCdSectorFrames;
      // A disc holds far less; a longer file would leave the 32-bit sector numbers.
      if (sectors <= 0 || counter + sectors > INT32_MAX)
        continue;
      // Files of 1000 and 500 sectors become 0 to 999 and 1000 to 1499; a skipped file does not
      // move the counter.
      d.startSector = static_cast<int32_t>(counter);
      d.endSector = static_cast<int32_t>(counter + sectors - 1);
      counter += sectors;
    }
    catch (TException const&)
    {
    }
  }
  description.trackCount = count;
}
