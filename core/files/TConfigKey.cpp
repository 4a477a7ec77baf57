/*
 * Builds, copies, compares and destroys the nodes of a config tree. A node is a group exactly when
 * its child list pointer is set, and that pointer picks the branch in copying, assigning and
 * comparing. Deep copies go down the tree by the copying constructor and CopyChildrenFrom calling
 * each other, and parent links are set one level at a time once a list is complete. Compare serves
 * both the sorted child lists and the equality of whole trees.
 */
#include "core/files/TConfigKey.h"

#include "core/files/TConfig.h"
#include "core/runtime/TThreadGlobalData.h"

#include <cstring>

namespace
{
// Nesting of Compare calls on this thread (kept in the thread's core record): flag 0x40 compares
// texts only at the outermost level.
class TCompareNesting
{
public:
  TCompareNesting() : m_data(CoreThreadData()) { ++m_data->compareNesting; }
  ~TCompareNesting() { --m_data->compareNesting; }
  TCompareNesting(TCompareNesting const&) = delete;
  TCompareNesting& operator=(TCompareNesting const&) = delete;
  bool IsOutermost() const { return m_data->compareNesting == 1; }

private:
  TThreadGlobalData* m_data;
};

long ListFlags(TConfig const& config)
{
  // Only the two sorting bits reach the child list, so flag 0x40 of Compare cannot come in by this
  // way.
  return static_cast<long>(config.GetMode() & (TConfig::ESortKeys | TConfig::ESortGroupsFirst));
}

int Sign(int v)
{
  return v < 0 ? -1 : (v > 0 ? 1 : 0);
}
} // namespace

TConfigKey::TConfigKey(TConfig const& config, TString<char> const& name, TConfigKey* parent, bool isGroup)
    : m_config(&config), m_parent(parent), m_name(name)
{
  if (isGroup)
  {
    m_children = new TFlexList<TConfigKey>(EAutoDeleteItems);
    m_children->SetCompareContext(ListFlags(config));
  }
}

TConfigKey::TConfigKey(TConfigKey const& other, TConfig const& config)
    : TListElement(), m_config(&config), m_parent(nullptr), m_name(other.m_name), m_text(other.m_text)
{
  CopyChildrenFrom(other);
}

TConfigKey::~TConfigKey()
{
  delete m_children;
}

void TConfigKey::CopyChildrenFrom(TConfigKey const& other)
{
  if (!other.m_children)
    return;
  // Built aside first: a throwing clone leaves this key as it was.
  auto* children = new TFlexList<TConfigKey>(EAutoDeleteItems);
  children->SetCompareContext(ListFlags(*m_config));
  try
  {
    for (TConfigKey* child : *other.m_children)
      children->Append(new TConfigKey(*child, *m_config));
  }
  catch (...)
  {
    delete children;
    throw;
  }
  delete m_children;
  m_children = children;
  // The clones were made without a parent and get this key as theirs only now, when the list is in
  // place.
  InitChildren(*this);
}

void TConfigKey::Assign(TConfigKey const& other, TConfig const& config)
{
  if (&other == this)
    return;
  // Set before the children are copied, because CopyChildrenFrom takes the sorting bits and the
  // owner of the clones from m_config.
  m_config = &config;
  m_name = other.m_name;
  m_text = other.m_text;
  if (other.m_children)
  {
    CopyChildrenFrom(other);
  }
  else
  {
    delete m_children;
    m_children = nullptr;
  }
}

void TConfigKey::InitChildren(TConfigKey& key)
{
  if (!key.m_children)
    return;
  for (TConfigKey* child : *key.m_children)
    child->m_parent = &key;
}

int TConfigKey::Compare(TObject const& object, long flags) const
{
  TCompareNesting nesting;
  TConfigKey const& other = static_cast<TConfigKey const&>(object);
  bool const bothSameKind = IsGroup() == other.IsGroup();
  int const byName = std::strcmp(m_name.c_str(), other.m_name.c_str());
  // With 0x40 the outermost call passes over differing names, so the values a=1 and b=1 compare
  // equal. Calls for their children are nested deeper, and there names count again.
  if (((flags & 0x40) && nesting.IsOutermost()) || byName == 0)
  {
    if (!bothSameKind)
      return IsGroup() ? -1 : 1;
    int const byText = std::strcmp(m_text.c_str(), other.m_text.c_str());
    if (byText != 0 || !IsGroup())
      return Sign(byText);
    // Equal counts let the loop walk both lists in step without testing b for null.
    if (m_children->GetCount() != other.m_children->GetCount())
      return 1;
    TConfigKey const* b = other.m_children->GetHead();
    for (TConfigKey const* a : *m_children)
    {
      if (a->Compare(*b, flags) != 0)
        return 1;
      b = TFlexList<TConfigKey>::GetNext(b);
    }
    return 0;
  }
  if ((flags & 0x4) && !bothSameKind)
    return IsGroup() ? -1 : 1;
  return Sign(byName);
}

TObject* TConfigKey::CreateClone(void* context) const
{
  TConfig const* config = context ? static_cast<TConfig const*>(context) : m_config;
  return new TConfigKey(*this, *config);
}
