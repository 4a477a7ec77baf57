#include "source/podcast/PodcastPublishing.h"

#include "core/files/AddressChecks.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "source/podcast/PodcastHtml.h"
#include "source/podcast/TPodcast.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("PodcastPublishing", text);
}

QString FromUtf8(TString<char> const& text)
{
  return QString::fromUtf8(text.c_str(), text.GetLength());
}

QString TrimSlashes(QString text, bool left)
{
  auto const isSlash = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
  while (!text.isEmpty() && isSlash(text.back()))
    text.chop(1);
  while (left && !text.isEmpty() && isSlash(text.front()))
    text.remove(0, 1);
  return text;
}

// The final name part, with its extension.
QString FinalNamePart(QString const& name)
{
  return TFileName(name).GetTitleQ(BWithExtension);
}

bool HasDescription(TPodcastItem const& item)
{
  if ((item.m_flags & TPodcastItem::EHtmlDescriptionFile) == 0)
    return !item.m_description.IsEmpty();
  return IsUsableHtmlDescriptionFile(
      TFileName(QString::fromUtf8(item.m_htmlDescription.c_str(), item.m_htmlDescription.GetLength())));
}

bool FailOn(char const* field, int index, int count)
{
  QString text =
      Tr("This Podcast is not valid because this field is not properly set:\n\n\"%1\"").arg(Tr(field)) +
      QStringLiteral("\n\n(");
  text += index == 0 ? Tr("Feed") : Tr("Episode") + QStringLiteral(" #") + QString::number(count - index);
  text += QLatin1Char(')');
  MessOk(text, QString());
  return false;
}
} // namespace

bool ValidatePodcast(TPodcast const& podcast)
{
  int const count = podcast.GetItemCount();
  if (count > 0)
  {
    TPodcastItem const& feed = *podcast.GetItem(0);
    if (!IsValidUrl(EnsureHttpFormat(feed.m_link.c_str()).c_str(), false))
      return FailOn(QT_TRANSLATE_NOOP("PodcastPublishing", "Internet Link (URL)"), 0, count);
    if (feed.m_title.IsEmpty())
      return FailOn(QT_TRANSLATE_NOOP("PodcastPublishing", "Title"), 0, count);
    if (!HasDescription(feed))
      return FailOn(QT_TRANSLATE_NOOP("PodcastPublishing", "Description"), 0, count);
  }
  int enabled = 0;
  for (int i = 1; i < count; ++i)
  {
    TPodcastItem const& episode = *podcast.GetItem(i);
    if (episode.m_flags & TPodcastItem::EDisabled)
      continue;
    if (episode.m_title.IsEmpty() && !HasDescription(episode))
      return FailOn(QT_TRANSLATE_NOOP("PodcastPublishing", "Title"), i, count);
    ++enabled;
  }
  if (enabled == 0)
  {
    MessOk(Tr("There should be at least 1 enabled episode."), QString());
    return false;
  }
  return true;
}

QString GetFeedFileName(TFtpConfig const& ftp)
{
  QString const name = FinalNamePart(FromUtf8(ftp.m_fileName));
  return name.isEmpty() ? QStringLiteral("Podcast.xml") : name;
}

QString GetPublishedPodcastAddress(TFtpConfig const& ftp)
{
  return EnsureHttpFormat(TrimSlashes(FromUtf8(ftp.m_url), true) + QLatin1Char('/') +
                          TrimSlashes(FinalNamePart(FromUtf8(ftp.m_fileName)), true));
}

QString MakeRemoteLocation(TPodcast const& podcast, char const* localFile, QString* webAddress,
                           bool replaceBlanks)
{
  TFtpConfig const& ftp = podcast.GetFtpConfig();
  QString name = FinalNamePart(QString::fromUtf8(localFile));
  if (replaceBlanks)
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
  QString host = TrimSlashes(FromUtf8(ftp.m_host), true);
  if (host.startsWith(QLatin1String("ftp://")))
    host.remove(0, 6);
  QString const folder = TFileName(FromUtf8(ftp.m_fileName)).GetPath().qString();
  if (webAddress)
    *webAddress = EnsureHttpFormat(TrimSlashes(FromUtf8(ftp.m_url), false) + QLatin1Char('/') +
                                   TrimSlashes(name, true));
  return host + QLatin1Char('/') + folder + QLatin1Char('/') + name;
}

bool CheckPodcastFileExists(char const* fileName)
{
  QString const name = QString::fromUtf8(fileName);
  if (QFileInfo::exists(name))
    return true;
  MessOk(Tr("The following file cannot be found:\n\n\"%1\"").arg(name), QString());
  return false;
}
