/*
 * Holds a podcast as one list of rows, the feed in row 0 and the episodes from row 1 on, together
 * with its FTP settings. Blank new episodes go in at row 1, and the topmost enabled one is taken
 * as the most recent. The list deletes its items, and copying a podcast copies them one by one, so
 * two podcasts share none. Writing and restoring hand the work to the list and the FTP settings
 * under the same tags.
 */
#include "source/podcast/TPodcast.h"

#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastHtml.h"

#include <QCoreApplication>

namespace
{
TObject* CreatePodcastItem(long, int, char const*)
{
  return new TPodcastItem;
}

TString<char> UntitledText()
{
  QByteArray const text = QCoreApplication::translate("TDocument", "Untitled").toUtf8();
  return TString<char>(text);
}
} // namespace

TPodcast::TPodcast() : m_items(20, 20, EAutoDeleteItems, &CreatePodcastItem)
{
  // On the empty list the first call makes the feed at row 0, and the second an episode at row 1.
  AddItem(-1);
  AddItem(0);
  TFtpConfig lastUsed;
  if (lastUsed.LoadLastUsed(false))
    m_ftp = lastUsed;
}

TPodcast::TPodcast(TPodcast const& other)
    : m_items(20, 20, EAutoDeleteItems, &CreatePodcastItem), m_ftp(other.m_ftp)
{
  for (int i = 0; i < other.GetItemCount(); ++i)
    m_items.Append(new TPodcastItem(*other.GetItem(i)));
}

TPodcast& TPodcast::operator=(TPodcast const& other)
{
  if (this == &other)
    return *this;
  DeleteAllItems();
  for (int i = 0; i < other.GetItemCount(); ++i)
    m_items.Append(new TPodcastItem(*other.GetItem(i)));
  m_ftp = other.m_ftp;
  return *this;
}

TPodcast::~TPodcast() = default;

// A valid episode index duplicates that row in place and pushes the original down; other values, 0
// included, add an untitled item. With 3 rows, AddItem(2) puts a copy at 2, while AddItem(0),
// AddItem(3) and AddItem(-1) insert at 1.
int TPodcast::AddItem(int index, IPodcastRowInsertion* rows)
{
  TPodcastItem* item = nullptr;
  int at = 0;
  if (index > 0 && index < GetItemCount())
  {
    item = new TPodcastItem(*GetItem(index));
    at = index;
  }
  else
  {
    item = new TPodcastItem;
    item->m_title = UntitledText();
    at = GetItemCount() > 0 ? 1 : 0;
  }
  return InsertItem(item, at, rows);
}

// The list takes over item. The index is clamped, so 9 with 3 rows appends at 3, and rows, when
// given, is told before and after the change which row is really used.
int TPodcast::InsertItem(TPodcastItem* item, int index, IPodcastRowInsertion* rows)
{
  int const at = qBound(0, index, GetItemCount());
  if (rows)
    rows->BeginInsertRow(at);
  m_items.Insert(item, at);
  if (rows)
    rows->EndInsertRow();
  return at;
}

void TPodcast::MoveItem(int from, int to)
{
  if (from < 0 || to < 0 || from >= GetItemCount() || to >= GetItemCount())
    return;
  m_items.MoveAt(from, to);
}

void TPodcast::DeleteItem(int index)
{
  if (index >= 0 && index < GetItemCount())
    m_items.CutRange(index, 1, true);
}

void TPodcast::DeleteAllItems()
{
  m_items.CutRange(0, GetItemCount(), true);
}

bool TPodcast::IsEqual(TPodcast const& other) const
{
  if (GetItemCount() != other.GetItemCount() || m_ftp.Compare(other.m_ftp) != 0)
    return false;
  for (int i = 0; i < GetItemCount(); ++i)
    if (!GetItem(i)->IsEqual(*other.GetItem(i), 0))
      return false;
  return true;
}

void TPodcast::AssignKeepingGuids(TPodcast const& source)
{
  // Lives to the end of the method and so spans the item copies made by the assignment.
  TScopedKeepPodcastGuids const keep;
  *this = source;
}

// Goes by row order, not by comparing dates: the first enabled episode counts. With none enabled
// the feed's own date is returned.
TString<char> TPodcast::GetMostRecentEpisodeDate() const
{
  for (int i = 1; i < GetItemCount(); ++i)
    if (!(GetItem(i)->m_flags & TPodcastItem::EDisabled))
      return GetItem(i)->m_date;
  return GetItemCount() > 0 ? GetItem(0)->m_date : TString<char>();
}

QString TPodcast::GetItemDateText(int index, QDateTime* date) const
{
  if (index < 0 || index >= GetItemCount())
    return QString();
  TString<char> const text =
      index == 0 && (GetItem(0)->m_flags & TPodcastItem::EDateOfMostRecentEpisode) && GetItemCount() > 1
          ? GetMostRecentEpisodeDate()
          : GetItem(index)->m_date;
  QString display;
  if (!text.IsEmpty())
    display = PodcastDateToDisplayText(text.c_str(), date);
  // When there is no text to show, date still gets the current time; a bad index returned earlier
  // and left it alone.
  if (display.isEmpty() && date)
    *date = QDateTime::currentDateTime();
  return display;
}

void TPodcast::SetAllDatesToNow()
{
  TString<char> const now = FormatPodcastDate(QDateTime::currentDateTime(), false);
  for (int i = 0; i < GetItemCount(); ++i)
    GetItem(i)->m_date = now;
}

void TPodcast::WriteState(TTaggedOutputStream& stream, char const* tag) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, 0);
  m_items.WriteState(stream, 0, "itm", 0);
  m_ftp.WriteState(stream, 0, "ftp", 0);
}

bool TPodcast::RestoreState(TTaggedInputStream& stream, char const* tag)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, 0);
  // Checked before the rows are deleted, so a missing group leaves the podcast as it was.
  if (!group.Exists())
    return false;
  DeleteAllItems();
  m_items.RestoreState(stream, 0, "itm", 0);
  m_ftp.RestoreState(stream, 0, "ftp", 0);
  return true;
}

void TPodcast::AppendReferencedFiles(TFileNameList& list) const
{
  for (int i = 0; i < GetItemCount(); ++i)
  {
    TPodcastItem const& item = *GetItem(i);
    TString<char> const& media = item.m_media;
    if (!media.IsEmpty() && !media.StartsWith("http://", true) && !media.StartsWith("ftp://", true) &&
        !media.StartsWith("www.", false))
      list.Append(new TFileName(QString::fromUtf8(media.c_str(), media.GetLength())));
    if (!item.m_htmlDescription.IsEmpty() && (item.m_flags & TPodcastItem::EHtmlDescriptionFile))
    {
      TFileName const html(
          QString::fromUtf8(item.m_htmlDescription.c_str(), item.m_htmlDescription.GetLength()));
      TFileNameList images;
      // An HTML file that cannot be read adds no pictures but is still listed itself.
      CollectImagesOfHtmlFile(html, images);
      list.Append(new TFileName(html));
      for (TFileName const* image : images)
        list.Append(new TFileName(*image));
    }
  }
}
