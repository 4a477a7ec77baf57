#include "platform/ambrel/TDockSite.h"

#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"

#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
void CollectGroups(QSplitter* splitter, QList<TFileTabGroup*>& groups)
{
  for (int i = 0; i < splitter->count(); ++i)
  {
    QWidget* child = splitter->widget(i);
    if (auto* group = qobject_cast<TFileTabGroup*>(child))
      groups.append(group);
    else if (auto* inner = qobject_cast<QSplitter*>(child))
      CollectGroups(inner, groups);
  }
}

TDockSpaceLayout::TNode CaptureNode(QWidget* widget)
{
  TDockSpaceLayout::TNode node;
  if (auto* splitter = qobject_cast<QSplitter*>(widget))
  {
    node.splitter = true;
    node.orientation = int(splitter->orientation());
    for (int i = 0; i < splitter->count(); ++i)
      node.children.append(CaptureNode(splitter->widget(i)));
  }
  else if (auto* group = qobject_cast<TFileTabGroup*>(widget))
  {
    node.id = group->GetId();
    node.affinity = group->GetAffinity();
    node.options = group->GetOptions();
    for (int i = 0; i < group->count(); ++i)
      node.tabs.append(group->TabKey(i));
    node.current = group->currentIndex();
  }
  return node;
}

void RestoreNode(QSplitter* into, TDockSpaceLayout::TNode const& node, bool files,
                 TDockSpace::TTabGroupFactory const& factory)
{
  if (node.splitter)
  {
    auto* splitter = new QSplitter(Qt::Orientation(node.orientation), into);
    splitter->setChildrenCollapsible(false);
    into->addWidget(splitter);
    for (TDockSpaceLayout::TNode const& child : node.children)
      RestoreNode(splitter, child, files, factory);
    return;
  }
  TFileTabGroup* group = factory(node.id, node.options);
  if (!group)
    return;
  group->SetAffinity(node.affinity);
  into->addWidget(group);
  if (!files)
    return;
  for (QUuid const& key : node.tabs)
    if (GetProject().FindFileItem(key))
      group->InsertTab(-1, key);
  if (node.current >= 0 && node.current < group->count())
    group->setCurrentIndex(node.current);
}

// A splitter left with one child gives it to its parent; an empty one goes.
void Simplify(QSplitter* splitter, QSplitter* root)
{
  for (int i = splitter->count() - 1; i >= 0; --i)
    if (auto* inner = qobject_cast<QSplitter*>(splitter->widget(i)))
      Simplify(inner, root);
  if (splitter == root)
    return;
  auto* parent = qobject_cast<QSplitter*>(splitter->parentWidget());
  if (!parent)
    return;
  if (splitter->count() == 0)
    delete splitter;
  else if (splitter->count() == 1)
  {
    int const at = parent->indexOf(splitter);
    parent->insertWidget(at, splitter->widget(0));
    delete splitter;
  }
}
} // namespace

TDockSpace::TDockSpace(QWidget* parent) : QWidget(parent)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_root = new QSplitter(Qt::Horizontal, this);
  m_root->setChildrenCollapsible(false);
  layout->addWidget(m_root);
}

TDockSpace::~TDockSpace() = default;

QList<TFileTabGroup*> TDockSpace::TabGroups() const
{
  QList<TFileTabGroup*> groups;
  CollectGroups(m_root, groups);
  return groups;
}

void TDockSpace::Dock(TFileTabGroup* group, TDockLocation const& location)
{
  if (!group)
    return;
  TFileTabGroup* reference = location.reference;
  if (reference && !TabGroups().contains(reference))
    reference = nullptr;
  if (location.position == 4 || (!reference && m_root->count() == 0))
  {
    m_root->addWidget(group);
    return;
  }
  Qt::Orientation const orientation =
      location.position == 1 || location.position == 2 ? Qt::Vertical : Qt::Horizontal;
  bool const before = location.position == 0 || location.position == 2;
  if (!reference)
  {
    // Beside the whole space: a new root level when the orientation differs.
    if (m_root->orientation() != orientation && m_root->count() > 1)
    {
      auto* old = new QSplitter(m_root->orientation());
      old->setChildrenCollapsible(false);
      while (m_root->count() > 0)
        old->addWidget(m_root->widget(0));
      m_root->setOrientation(orientation);
      m_root->addWidget(old);
    }
    m_root->setOrientation(orientation);
    m_root->insertWidget(before ? 0 : m_root->count(), group);
    return;
  }
  auto* parent = qobject_cast<QSplitter*>(reference->parentWidget());
  if (!parent)
    return;
  if (parent->count() == 1)
    parent->setOrientation(orientation);
  int const at = parent->indexOf(reference);
  if (parent->orientation() == orientation)
  {
    parent->insertWidget(before ? at : at + 1, group);
    return;
  }
  auto* splitter = new QSplitter(orientation);
  splitter->setChildrenCollapsible(false);
  parent->insertWidget(at, splitter);
  splitter->addWidget(reference);
  splitter->insertWidget(before ? 0 : 1, group);
}

void TDockSpace::UnDock(TFileTabGroup* group, bool deleteGroup)
{
  if (!group || !TabGroups().contains(group))
    return;
  group->setParent(nullptr);
  if (deleteGroup)
    group->deleteLater();
  Simplify(m_root, m_root);
}

void TDockSpace::Clear()
{
  for (TFileTabGroup* group : TabGroups())
  {
    // Views stay with their documents.
    while (group->count() > 0)
      group->RemoveTab(group->TabKey(0));
    group->setParent(nullptr);
    delete group;
  }
  while (m_root->count() > 0)
    delete m_root->widget(0);
}

TFileTabGroup* TDockSpace::FindStampedActiveTabGroup() const
{
  return m_stamped && TabGroups().contains(m_stamped.data()) ? m_stamped.data() : nullptr;
}

TFileTabGroup* TDockSpace::CurrentTabGroup() const
{
  if (TFileTabGroup* stamped = FindStampedActiveTabGroup())
    return stamped;
  QList<TFileTabGroup*> const groups = TabGroups();
  return groups.isEmpty() ? nullptr : groups.first();
}

TDockSpaceLayout TDockSpace::CaptureLayout() const
{
  TDockSpaceLayout layout;
  if (m_root->count() == 0)
    return layout;
  layout.root = CaptureNode(m_root);
  return layout;
}

void TDockSpace::RestoreLayout(TDockSpaceLayout const& layout, bool restoreFileContent,
                               TTabGroupFactory const& factory)
{
  Clear();
  if (layout.IsEmpty())
    return;
  if (layout.root.splitter)
  {
    m_root->setOrientation(Qt::Orientation(layout.root.orientation));
    for (TDockSpaceLayout::TNode const& child : layout.root.children)
      RestoreNode(m_root, child, restoreFileContent, factory);
  }
  else
    RestoreNode(m_root, layout.root, restoreFileContent, factory);
  Simplify(m_root, m_root);
}

TDockSite::TDockSite(QWidget* parent, bool) : QWidget(parent)
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_space = new TDockSpace(this);
  layout->addWidget(m_space);
}

TDockSite::~TDockSite()
{
  // The views belong to their documents, not to the page.
  m_space->Clear();
}

void TDockSite::AddCompatibleDockableCategory(QString const& category, bool)
{
  if (!m_categories.contains(category))
    m_categories.append(category);
}

QByteArray TDockSite::CaptureLayout() const
{
  return m_space->CaptureLayout().ToBytes();
}

void TDockSite::RestoreLayout(QByteArray const& bytes, bool restoreFileContent, bool blockTabSignals,
                              TDockSpace::TTabGroupFactory const& factory)
{
  TDockSpaceLayout layout;
  layout.FromBytes(bytes);
  if (blockTabSignals)
    m_space->SetIgnoringTabSelections(true);
  m_space->RestoreLayout(layout, restoreFileContent, factory);
  if (blockTabSignals)
    m_space->SetIgnoringTabSelections(false);
}
