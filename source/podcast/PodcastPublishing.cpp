#include "source/podcast/PodcastPublishing.h"

#include "core/files/AddressChecks.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFileName.h"
#include "source/podcast/PodcastHtml.h"
#include "source/podcast/TPodcast.h"

#include <QCoreApplication>

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("PodcastPublishing", text);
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
