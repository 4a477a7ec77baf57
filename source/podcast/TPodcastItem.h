// TPodcastItem: one entry of a podcast, the feed (item 0) or an episode: texts in UTF-8, the date
// text, the guid and the flags, plus a run-time id that tells the editor which entry its fields show.
// Copies get a new guid unless the guid-keeping switch is on (saving, snapshots). Main thread only;
// the id counter is atomic.
#pragma once

#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <cstdint>

class TPodcastItem : public TObject
{
public:
  // Flag bits of "fla"; other bits are kept as read.
  enum : uint32_t
  {
    EDateOfMostRecentEpisode = 0x1, // feed: its date follows the most recent enabled episode
    EHtmlDescriptionFile = 0x2,     // "hde" names an HTML file that replaces the description
    EDisabled = 0x4                 // episode: not published
  };

  TPodcastItem();
  TPodcastItem(TPodcastItem const& other);
  TPodcastItem& operator=(TPodcastItem const& other);
  ~TPodcastItem() override;

  // The seven texts byte for byte and the flags; the run-time id does not count.
  bool IsEqual(TObject const& other, long context) const override;
  TObject* CreateClone(void* context) const override;
  TObject* CreateNew() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False when the group is missing; a missing value keeps the item's own.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  int32_t GetUniqueId() const { return m_uniqueId; }

  // While on, assignment copies the guid too. Returns the previous value.
  static bool SetKeepGuids(bool keep);

  TString<char> m_title;
  TString<char> m_description;
  TString<char> m_htmlDescription;
  TString<char> m_link;
  TString<char> m_date;
  TString<char> m_media;
  TString<char> m_guid;
  uint32_t m_flags = 0;

private:
  int32_t m_uniqueId;
};

// Turns the guid-keeping switch on for its lifetime, restoring the previous value also when an
// exception passes.
class TScopedKeepPodcastGuids
{
public:
  TScopedKeepPodcastGuids() : m_previous(TPodcastItem::SetKeepGuids(true)) {}
  ~TScopedKeepPodcastGuids() { TPodcastItem::SetKeepGuids(m_previous); }
  TScopedKeepPodcastGuids(TScopedKeepPodcastGuids const&) = delete;
  TScopedKeepPodcastGuids& operator=(TScopedKeepPodcastGuids const&) = delete;

private:
  bool m_previous;
};
