/*
 * Checks a podcast, writes its RSS feed and hands the files that go with it to the upload service.
 * Row 0 of the podcast is the feed itself, the later rows are its episodes. GeneratePodcastFeed
 * walks the rows, writes their elements and appends local paths, remote names and marks to three
 * parallel lists. The clash check and StartPodcastUpload then read those lists by index, so their
 * order must stay in step. The server folder is the path part of the feed file name in the FTP
 * settings.
 */
#include "source/podcast/PodcastPublishing.h"

#include "core/files/AddressChecks.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "platform/ambrel/UploadService.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastHtml.h"
#include "source/podcast/PodcastSettings.h"
#include "source/podcast/TPodcast.h"
#include "source/podcast/TRssGenerator.h"
#include "source/variables/ExpandTextVariables.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <memory>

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

// Trailing slashes of both kinds go in any case, leading ones only with left: "/a/b/" becomes
// "a/b" with it and "/a/b" without.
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

// With the HTML file flag set the inline text does not count: a missing or oversized file means no
// description, even when m_description holds text.
bool HasDescription(TPodcastItem const& item)
{
  if ((item.m_flags & TPodcastItem::EHtmlDescriptionFile) == 0)
    return !item.m_description.IsEmpty();
  return IsUsableHtmlDescriptionFile(
      TFileName(QString::fromUtf8(item.m_htmlDescription.c_str(), item.m_htmlDescription.GetLength())));
}

// Shows the message and returns false, so that a check can return the result directly. Episodes
// are numbered from the bottom: with count 4, row 1 is named "Episode #3" and row 3 "Episode #1".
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

// Stops at the first fault, feed before episodes. A podcast without rows falls through to the
// message about enabled episodes.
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

// The remote name and the web address share one file name, so replacing blanks changes both: "Ep
// 1.mp3" becomes "Ep_1.mp3" in the upload and in the feed.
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

namespace
{
// Decoded pictures beyond this many bytes are refused, as if they could not be loaded.
constexpr qint64 kMaxPictureBytes = 128 * 1024 * 1024;

QImage LoadPicture(QString const& name)
{
  // The size is asked for before read(), so an oversized picture is refused without that call. At
  // 4 bytes a pixel, 8192 x 4096 is just within the limit; the qint64 factor keeps the product
  // from overflowing an int. A picture whose size is not reported is refused too.
  QImageReader reader(name);
  QSize const size = reader.size();
  if (!size.isValid() || qint64(size.width()) * size.height() * 4 > kMaxPictureBytes)
    return QImage();
  return reader.read();
}

QString WithJpgExtension(QString name)
{
  // A dot counts only behind the last slash: "a.b/cover" becomes "a.b/cover.jpg", and
  // "a/cover.png" becomes "a/cover.jpg".
  int const slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  int const dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot > slash)
    name.truncate(dot);
  return name + QStringLiteral(".jpg");
}

// The caller's three lists, any of which may be null. An entry is appended to all given lists
// together, so index i means the same file in each.
struct TUploadLists
{
  TFileNameList* local;
  TFileNameList* remote;
  QByteArray* marks;

  void Add(QString const& localFile, QString const& remoteName, char mark) const
  {
    if (local)
      local->Append(new TFileName(localFile));
    if (remote)
      remote->Append(new TFileName(remoteName));
    if (marks)
      marks->append(mark);
  }
};

// These go on the lists whatever row is selected, with blanks in the names kept and just the bare
// name as the remote entry. The clash check and the upload cut remote names to their final part,
// so bare names and full locations can be mixed.
void AddDescriptionPictures(TPodcast const& podcast, TFileNameList const& images, TUploadLists const& lists)
{
  for (TFileName const* image : images)
  {
    QString web;
    MakeRemoteLocation(podcast, image->ToUtf8().constData(), &web, false);
    lists.Add(image->qString(), FinalNamePart(web), 0);
  }
}

// The feed picture's image entry, and the picture on the lists; false ends the generation.
bool AddFeedPicture(TPodcast const& podcast, TContextualVariableSet const& variables, TRssGenerator& writer,
                    TUploadLists const& lists, int selectedRow)
{
  TString<char> const& media = podcast.GetItem(0)->m_media;
  QString const text = FromUtf8(media);
  if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("ftp://")) ||
      text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
  {
    TString<char> const address = EnsureHttpFormat(ExpandTextVariables(variables, media).c_str());
    writer.AddElement(0, TRssGenerator::kImage, address.c_str(), nullptr, 0, 0);
    return true;
  }
  if (!CheckPodcastFileExists(media.c_str()))
    return false;
  QImage const image = LoadPicture(text);
  // A picture that could not be loaded counts as 0 x 0: it passes the size test, is listed as it
  // is, and the feed gets zero for both sizes.
  int width = image.isNull() ? 0 : image.width();
  int height = image.isNull() ? 0 : image.height();
  QString uploaded = text;
  bool converted = false;
  if (width > 144 || height > 400)
  {
    // -1 refuses large pictures, 0 scales them into 144 x 400, and other values into 88 x 31.
    int const resizing = PodcastDocSettings().resizing;
    if (resizing == -1)
    {
      MessOk(
          Tr("The picture \"%1\" is too large.\n\nThe maximum width should be 144 pixels. The maximum height "
             "should be 400 pixels.")
              .arg(text),
          QString());
      return false;
    }
    int const maxWidth = resizing == 0 ? 144 : 88;
    int const maxHeight = resizing == 0 ? 400 : 31;
    float const fx = width > maxWidth ? float(maxWidth) / float(width) : 1.0f;
    float const fy = height > maxHeight ? float(maxHeight) / float(height) : 1.0f;
    // The smaller factor keeps the proportions and fits both limits. A 176 x 124 picture going
    // into 88 x 31 has the factors 0.5 and 0.25 and becomes 44 x 31.
    float const f = std::min(fx, fy);
    int const newWidth = std::min(maxWidth, int(float(width) * f));
    int const newHeight = int(float(height) * f);
    QImage const scaled = image.scaled(newWidth, newHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    TFileName const temp = TFile::GetTempName(nullptr, "", "jpg");
    if (!scaled.save(temp.qString(), "JPEG", 90))
      return false;
    uploaded = temp.qString();
    converted = true;
    width = newWidth;
    height = std::min(maxHeight, newHeight);
  }
  QString web;
  QString remote = MakeRemoteLocation(podcast, media.c_str(), &web, true);
  // The scaled copy is a JPEG. Web address and remote name must both take the new extension, or
  // the feed would point at a name that was not uploaded.
  if (converted)
  {
    web = WithJpgExtension(web).replace(QLatin1Char('\\'), QLatin1Char('/'));
    remote = WithJpgExtension(remote);
  }
  if (selectedRow <= 0)
    lists.Add(uploaded, remote, converted ? 1 : 0);
  writer.AddElement(0, TRssGenerator::kImage, web.toUtf8().constData(), nullptr, width, height);
  return true;
}
} // namespace

bool GeneratePodcastFeed(TPodcast const& podcast, bool skipDisabled, TFileName const& feedFile,
                         TContextualVariableSet const& variables, TFileNameList* localFiles,
                         TFileNameList* remoteNames, QByteArray* marks, int selectedRow)
{
  TUploadLists const lists{localFiles, remoteNames, marks};
  std::unique_ptr<TRssGenerator> const writer(TRssGenerator::Create(false));
  // Counts the rows written, not the rows visited, so skipped episodes leave no gap; 0 stands for
  // the feed. selectedRow is compared with the row number i instead.
  int level = 0;
  for (int i = 0; i < podcast.GetItemCount(); ++i)
  {
    TPodcastItem const& item = *podcast.GetItem(i);
    if (skipDisabled && (item.m_flags & TPodcastItem::EDisabled))
      continue;
    writer->AddElement(level, TRssGenerator::kTitle, ExpandTextVariables(variables, item.m_title).c_str(),
                       nullptr, 0, 0);
    TFileNameList images;
    if (item.m_flags & TPodcastItem::EHtmlDescriptionFile)
    {
      TFileName const html(FromUtf8(item.m_htmlDescription));
      TString<char> text;
      // A missing or oversized file ends the generation when it belongs to the feed itself, while
      // an episode just goes without a description element. Text from a file is written without
      // expanding variables, unlike the inline description.
      if (LoadHtmlDescriptionFile(html, text))
      {
        CollectHtmlImages(text, images, html.GetPath(), true);
        writer->AddElement(level, TRssGenerator::kDescription, text.c_str(), nullptr, 0, 0);
      }
      else if (level == 0 && !IsUsableHtmlDescriptionFile(html))
        return false;
    }
    else
    {
      QByteArray bytes(ExpandTextVariables(variables, item.m_description).c_str());
      // Qt's rich-text export puts this rule into the style block of its HTML; it is cut out
      // before the text goes into the feed.
      bytes.replace("p, li { white-space: pre-wrap; }", "");
      TString<char> text(bytes.constData());
      CollectHtmlImages(text, images, TFileName(), true);
      writer->AddElement(level, TRssGenerator::kDescription, text.c_str(), nullptr, 0, 0);
    }
    AddDescriptionPictures(podcast, images, lists);
    if (level > 0)
      writer->AddElement(level, TRssGenerator::kGuid, item.m_guid.c_str(), nullptr, 0, 0);
    TString<char> const link = EnsureHttpFormat(ExpandTextVariables(variables, item.m_link).c_str());
    writer->AddElement(level, TRssGenerator::kLink, link.c_str(), nullptr, 0, 0);
    // A copy, so the zone appended below stays out of the podcast's own dates.
    TString<char> date = level == 0 && (item.m_flags & TPodcastItem::EDateOfMostRecentEpisode)
                             ? podcast.GetMostRecentEpisodeDate()
                             : item.m_date;
    AppendPodcastTimeZone(date);
    writer->AddElement(level, TRssGenerator::kPubDate, date.c_str(), nullptr, 0, 0);
    if (level > 0)
    {
      if (!item.m_media.IsEmpty())
      {
        if (!CheckPodcastFileExists(item.m_media.c_str()))
          return false;
        qint64 const size = QFileInfo(FromUtf8(item.m_media)).size();
        // The enclosure length is an int32_t. An empty file or one above 2147483647 bytes gets no
        // enclosure and is not listed for upload, but its episode stays in the feed.
        if (size >= 1 && size <= 2147483647)
        {
          QString web;
          QString const remote = MakeRemoteLocation(podcast, item.m_media.c_str(), &web, true);
          // Choosing one row narrows the upload, not the feed: the enclosure is written for the
          // other episodes as well.
          if (selectedRow < 0 || selectedRow == i)
            lists.Add(FromUtf8(item.m_media), remote, 0);
          writer->AddElement(level, TRssGenerator::kEnclosure, web.toUtf8().constData(), nullptr,
                             int32_t(size), 0);
        }
      }
    }
    else
    {
      writer->AddElement(0, TRssGenerator::kGenerator, "Varnelo Bavo", nullptr, 0, 0);
      writer->AddElement(0, TRssGenerator::kLastBuildDate,
                         FormatPodcastDate(QDateTime::currentDateTime(), true).c_str(), nullptr, 0, 0);
      if (!item.m_media.IsEmpty() && !AddFeedPicture(podcast, variables, *writer, lists, selectedRow))
        return false;
    }
    ++level;
  }
  // Saving comes last, so a false return above leaves feedFile untouched; entries already appended
  // to the lists remain there.
  uint32_t size = 0;
  char const* const bytes = writer->Finish(size);
  TFile::SaveFile(feedFile, bytes, size, nullptr, false, true);
  return true;
}

bool CheckRemoteNameClashes(TFileNameList const& localFiles, TFileNameList const& remoteNames)
{
  QHash<QString, QString> seen; // remote name -> local file
  int index = 0;
  QStringList remote;
  for (TFileName const* name : remoteNames)
    remote << FinalNamePart(name->qString());
  for (TFileName const* local : localFiles)
  {
    if (index >= remote.size())
      break;
    QString const path = local->qString();
    // Resolves links and relative parts, so two paths to one file compare equal. It is empty for a
    // file that does not exist, and then the path itself serves.
    QString const canonical = QFileInfo(path).canonicalFilePath();
    QString const key = canonical.isEmpty() ? path : canonical;
    auto const found = seen.constFind(remote[index]);
    // One file listed twice is fine, so the local files decide: "/a/ep.mp3" and "/b/ep.mp3" clash
    // on "ep.mp3", "/a/ep.mp3" twice does not.
    if (found != seen.constEnd() && found.value() != key)
    {
      MessOk(Tr("These files would have the same name on the FTP site, so one would overwrite the other:\n\n"
                "\"%1\"\n\"%2\"\n\nPlease rename one of them.")
                 .arg(found.value(), key),
             QString());
      return false;
    }
    seen.insert(remote[index], key);
    ++index;
  }
  return true;
}

void StartPodcastUpload(TFileNameList const& localFiles, TFileNameList const& remoteNames,
                        QByteArray const& marks, TFtpConfig const& ftp, int uploadMode)
{
  QStringList locals;
  QStringList keys;
  for (TFileName const* local : localFiles)
  {
    locals << local->qString();
    // Equal only when the canonical paths match byte for byte: Ep.mp3 and ep.mp3 are two files here.
    QString const canonical = QFileInfo(locals.back()).canonicalFilePath();
    keys << (canonical.isEmpty() ? locals.back() : canonical);
  }
  QStringList remotes;
  for (TFileName const* remote : remoteNames)
    remotes << FinalNamePart(remote->qString());

  TUploadFileSet set;
  QString host = TrimSlashes(QString::fromLatin1(ftp.m_host.c_str(), ftp.m_host.GetLength()), true);
  if (host.startsWith(QLatin1String("ftp://")))
    host.remove(0, 6);
  set.m_hostName = host;
  set.m_userName = QString::fromLatin1(ftp.m_userName.c_str(), ftp.m_userName.GetLength());
  set.m_password = QString::fromLatin1(ftp.m_password.c_str(), ftp.m_password.GetLength());
  set.m_remoteFolder = TFileName(FromUtf8(ftp.m_fileName)).GetPath().qString();
  set.m_passiveMode = ftp.m_passiveMode;
  // Entries without a partner in the other list are left out.
  int const count = std::min<int>(locals.size(), remotes.size());
  for (int i = 0; i < count; ++i)
  {
    // Of equal entries the later one is sent.
    if (keys.indexOf(keys[i], i + 1) > 0)
      continue;
    TFtpFileTask task;
    task.m_localPath = locals[i];
    task.m_remoteName = remotes[i];
    // Entry 0 is the feed file, which is always sent.
    task.m_update = (uploadMode == 0 && i != 0) ? 1 : 0;
    // marks may be shorter than the lists or empty; entries beyond its end count as not converted.
    task.m_converted = i < marks.size() ? static_cast<unsigned char>(marks[i]) : 0;
    set.m_tasks.push_back(task);
  }
  UploadFiles(set);
}
