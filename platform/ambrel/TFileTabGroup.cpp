/*
 * Shows project documents as tabs whose pages are the documents' views, and stores each item's key
 * in the tab bar's own data, so the key travels with a tab that is moved. Callers name tabs by
 * key, and FindTab turns a key into an index at the moment of use. Tab changes feed a two-key
 * history that IndexLastActivatedTab reads, while closing and activating are handed to the
 * project.
 */
#include "platform/ambrel/TFileTabGroup.h"

#include "platform/ambrel/TDockSpaceLayout.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TTabGroupBar.h"
#include "platform/ambrel/TView.h"

#include <QAction>
#include <QTabBar>
#include <QToolButton>

TFileTabGroup::TFileTabGroup(QByteArray const& id, QByteArray const& options, QWidget* parent)
    : QTabWidget(parent), m_id(id), m_options(options)
{
  setObjectName("TFileTabGroup");
  // Before any tab: a tab widget takes its bar only while it is empty.
  setTabBar(new TTabGroupBar(this));
  setDocumentMode(true);
  setTabsClosable(true);
  setMovable(true);
  m_centerButton = new QToolButton(this);
  m_centerButton->setObjectName("CenterButton");
  m_centerButton->setAutoRaise(true);
  setCornerWidget(m_centerButton, Qt::TopRightCorner);
  connect(this, &QTabWidget::tabCloseRequested, this,
          [this](int index)
          {
            // The close button removes no tab here; the project is asked to close the view.
            if (TView* view = TabView(index))
              GetProject().CloseView(view);
          });
  connect(this, &QTabWidget::currentChanged, this,
          [this](int index)
          {
            QUuid const key = TabKey(index);
            if (key == m_currentTabKey)
              return;
            // Going from tab A to B leaves A as the last key and B as the current one. Coming from
            // no tab, the older last key is kept.
            if (!m_currentTabKey.isNull())
              m_lastActivatedTabKey = m_currentTabKey;
            m_currentTabKey = key;
          });
}

int TFileTabGroup::IndexLastActivatedTab() const
{
  // Both keys can be equal: when the only tab A closes, A becomes the last key, and inserting A
  // again makes it current too.
  if (m_lastActivatedTabKey.isNull() || m_lastActivatedTabKey == TabKey(currentIndex()))
    return -1;
  return FindTab(m_lastActivatedTabKey);
}

TFileTabGroup::~TFileTabGroup() = default;

TTabGroupBar* TFileTabGroup::GetTabGroupBar() const
{
  // The cast holds because the constructor installs a TTabGroupBar.
  return static_cast<TTabGroupBar*>(tabBar());
}

int TFileTabGroup::InsertTab(int index, QUuid const& key)
{
  TFileItem const* item = GetProject().FindFileItem(key);
  TDocument* document = item ? item->GetDocument() : nullptr;
  TView* view = document ? GetProject().EnsureViewOf(document) : nullptr;
  if (!view)
    return -1;
  int const at = insertTab(index, view, document->GetTitle());
  tabBar()->setTabData(at, key);
  // The first tab became current before it had its key.
  if (at == currentIndex() && m_currentTabKey.isNull())
    m_currentTabKey = key;
  setTabToolTip(at, document->GetFileName().qString());
  setTabIcon(at, view->TabIcon());
  // Captures the key because the index may change. A signal that comes after the tab has gone
  // finds no tab and does nothing.
  auto const retitle = [this, key] { RefreshTab(key); };
  connect(document, &TDocument::SignalChangedStatus, this, retitle, Qt::UniqueConnection);
  connect(document, &TDocument::SignalViewTitles, this, retitle, Qt::UniqueConnection);
  return at;
}

bool TFileTabGroup::RemoveTab(QUuid const& key)
{
  int const index = FindTab(key);
  if (index < 0)
    return false;
  // Fetched before the removal, after which the index means the next tab or none.
  QWidget* const page = widget(index);
  removeTab(index);
  // The view stays with its document; it leaves this group.
  if (page && page->parentWidget())
    page->setParent(nullptr);
  return true;
}

void TFileTabGroup::RefreshTab(QUuid const& key)
{
  int const index = FindTab(key);
  if (index < 0)
    return;
  if (TFileItem const* item = GetProject().FindFileItem(key))
    if (TDocument const* document = item->GetDocument())
      setTabText(index, document->GetTitle() + (document->IsChanged() ? "*" : ""));
}

int TFileTabGroup::FindTab(QUuid const& key) const
{
  for (int i = 0; i < count(); ++i)
    if (TabKey(i) == key)
      return i;
  return -1;
}

QUuid TFileTabGroup::TabKey(int index) const
{
  // An index without a tab, such as -1 from an empty group, gives a null key.
  return tabBar()->tabData(index).toUuid();
}

void TFileTabGroup::ForceShowTab(int index)
{
  if (index >= 0 && index < count())
    if (QWidget* page = widget(index))
      page->show();
}

TView* TFileTabGroup::TabView(int index) const
{
  return qobject_cast<TView*>(widget(index));
}

QAction* TFileTabGroup::AffinityAction(int value)
{
  // One action per value, owned by the group, so later requests get the same action and its check
  // state.
  if (QAction* action = m_actions.value(value))
    return action;
  auto* action = new QAction(this);
  action->setCheckable(true);
  action->setData(value);
  m_actions.insert(value, action);
  return action;
}

void TFileTabGroup::SetFileItemChecked(QUuid const& key, bool checked)
{
  if (checked)
    m_checked.insert(key);
  else
    m_checked.remove(key);
}

QList<QUuid> TFileTabGroup::CurrentTabSelection() const
{
  // Walking the tabs gives tab order, which the set lacks, and skips checked keys that have no tab
  // here.
  QList<QUuid> selection;
  for (int i = 0; i < count(); ++i)
    if (m_checked.contains(TabKey(i)))
      selection.append(TabKey(i));
  return selection;
}

void TFileTabGroup::EchoCurrentTabToProject(bool force)
{
  QUuid const key = TabKey(currentIndex());
  if (!key.isNull())
    GetProject().ActivateFileItem(key, force, false, BWithFocus);
}

void TFileTabGroup::UpdateQuickControls()
{
  m_centerButton->setVisible(true);
}
