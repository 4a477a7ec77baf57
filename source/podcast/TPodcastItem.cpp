/*
 * Stores, copies, compares and serialises one podcast entry. Copying runs through operator=, where
 * a file-wide switch decides whether the guid is taken over or made anew, while the run-time id
 * comes from a shared counter and is never copied. WriteState and RestoreState use the same short
 * tags, so the two must change together.
 */
#include "source/podcast/TPodcastItem.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/podcast/PodcastDates.h"
#include "source/podcast/PodcastGuid.h"

#include <QDateTime>

#include <atomic>
#include <cstring>

namespace
{
std::atomic<int32_t> s_nextUniqueId{1};
bool s_keepGuids = false;

// Lengths are compared first, so memcmp stays inside both buffers and bytes after an embedded zero
// count too.
bool SameBytes(TString<char> const& a, TString<char> const& b)
{
  return a.GetLength() == b.GetLength() && std::memcmp(a.c_str(), b.c_str(), size_t(a.GetLength())) == 0;
}
} // namespace

TPodcastItem::TPodcastItem()
    : m_date(FormatPodcastDate(QDateTime::currentDateTime(), false)), m_guid(MakePodcastGuid()),
      m_uniqueId(s_nextUniqueId++)
{
}

// The assignment in the body fills the texts and flags; the copy has its own new id and, with the
// switch off, a new guid that makes it unequal to its source.
TPodcastItem::TPodcastItem(TPodcastItem const& other) : TObject(other), m_uniqueId(s_nextUniqueId++)
{
  *this = other;
}

TPodcastItem& TPodcastItem::operator=(TPodcastItem const& other)
{
  // Without this check a self-assignment would replace the item's guid while the switch is off.
  if (this == &other)
    return *this;
  m_title = other.m_title;
  m_description = other.m_description;
  m_htmlDescription = other.m_htmlDescription;
  m_link = other.m_link;
  m_date = other.m_date;
  m_media = other.m_media;
  m_flags = other.m_flags;
  m_guid = s_keepGuids ? other.m_guid : MakePodcastGuid();
  return *this;
}

TPodcastItem::~TPodcastItem() = default;

bool TPodcastItem::IsEqual(TObject const& other, long) const
{
  auto const* const item = dynamic_cast<TPodcastItem const*>(&other);
  return item && SameBytes(m_title, item->m_title) && SameBytes(m_description, item->m_description) &&
         SameBytes(m_htmlDescription, item->m_htmlDescription) && SameBytes(m_link, item->m_link) &&
         SameBytes(m_date, item->m_date) && SameBytes(m_media, item->m_media) &&
         SameBytes(m_guid, item->m_guid) && m_flags == item->m_flags;
}

TObject* TPodcastItem::CreateClone(void*) const
{
  return new TPodcastItem(*this);
}

TObject* TPodcastItem::CreateNew() const
{
  return new TPodcastItem;
}

void TPodcastItem::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_title.c_str(), "tit");
  stream.SetValue(m_description.c_str(), "des");
  stream.SetValue(m_htmlDescription.c_str(), "hde");
  stream.SetValue(m_link.c_str(), "url");
  stream.SetValue(m_date.c_str(), "tim");
  stream.SetValue(m_media.c_str(), "med");
  stream.SetValue(m_guid.c_str(), "gui");
  stream.SetValue(static_cast<int>(m_flags), "fla");
}

bool TPodcastItem::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  m_title = stream.GetValueA(m_title.c_str(), "tit");
  m_description = stream.GetValueA(m_description.c_str(), "des");
  m_htmlDescription = stream.GetValueA(m_htmlDescription.c_str(), "hde");
  m_link = stream.GetValueA(m_link.c_str(), "url");
  m_date = stream.GetValueA(m_date.c_str(), "tim");
  m_media = stream.GetValueA(m_media.c_str(), "med");
  m_guid = stream.GetValueA(m_guid.c_str(), "gui");
  // The flags travel as a signed int with all their bits, including ones the enum does not name.
  m_flags = static_cast<uint32_t>(stream.GetValue(static_cast<int>(m_flags), "fla"));
  return true;
}

bool TPodcastItem::SetKeepGuids(bool keep)
{
  // The previous value lets scopes nest: an inner TScopedKeepPodcastGuids puts back true, and the
  // outermost restores what was set before it.
  bool const previous = s_keepGuids;
  s_keepGuids = keep;
  return previous;
}
