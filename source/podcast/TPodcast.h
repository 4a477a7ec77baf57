// TPodcast: the content of a podcast document: its entries (item 0 the feed, then the episodes from
// the newest down) and its FTP publishing settings. Also the editor's snapshot of a document, to
// tell whether it changed. Main thread only.
#pragma once

#include "core/runtime/TVectorBase.h"
#include "source/podcast/TFtpConfig.h"
#include "source/podcast/TPodcastItem.h"

#include <QDateTime>
#include <QString>

class TFileNameList;

// The episode list's side of an insertion: told before and after a row enters.
class IPodcastRowInsertion
{
public:
  virtual void BeginInsertRow(int row) = 0;
  virtual void EndInsertRow() = 0;

protected:
  ~IPodcastRowInsertion() = default;
};

class TPodcast
{
public:
  // The feed and one episode, both untitled, and the last-used FTP settings.
  TPodcast();
  // Items cloned one by one (each with a new guid), FTP settings copied.
  TPodcast(TPodcast const& other);
  // Items and FTP settings; guids follow the guid-keeping switch.
  TPodcast& operator=(TPodcast const& other);
  ~TPodcast();

  int GetItemCount() const { return m_items.count; }
  TPodcastItem* GetItem(int index) const { return static_cast<TPodcastItem*>(m_items.GetAt(index)); }
  TFtpConfig& GetFtpConfig() { return m_ftp; }
  TFtpConfig const& GetFtpConfig() const { return m_ftp; }

  // Index above 0: a copy of that item (new guid) enters before it, at its index. Otherwise a new
  // untitled item enters at 1, or at 0 into an empty podcast. Returns the new item's index.
  int AddItem(int index, IPodcastRowInsertion* rows = nullptr);
  // Takes the item (owned from then on) into the list at the index, clamped to 0 .. count.
  int InsertItem(TPodcastItem* item, int index, IPodcastRowInsertion* rows = nullptr);
  void MoveItem(int from, int to);
  // Deletes the item at the index.
  void DeleteItem(int index);
  // Deletes every item.
  void DeleteAllItems();
  // Same item count, equal FTP settings, pairwise equal items.
  bool IsEqual(TPodcast const& other) const;
  // Assignment that keeps the source's guids.
  void AssignKeepingGuids(TPodcast const& source);
  // The date of the first enabled episode; the feed's own when there is none.
  TString<char> GetMostRecentEpisodeDate() const;
  // The display text of the item's date (the feed's may follow its most recent episode). date, when
  // given, gets the parsed date, or the current date and time when the text is empty.
  QString GetItemDateText(int index, QDateTime* date = nullptr) const;
  void SetAllDatesToNow();
  // The group "cda": "itm" (the items) and "ftp".
  void WriteState(TTaggedOutputStream& stream, char const* tag) const;
  // False, the content unchanged, without the group; else the items are replaced by the stored ones.
  bool RestoreState(TTaggedInputStream& stream, char const* tag);
  // The local files the items refer to: media that are not web addresses, HTML description files
  // and the pictures these name.
  void AppendReferencedFiles(TFileNameList& list) const;

private:
  TVectorBase m_items;
  TFtpConfig m_ftp;
};
