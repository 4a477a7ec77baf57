#include "source/workspace/TEditArea.h"

#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"

#include <QVBoxLayout>

namespace
{
QPointer<TEditArea> s_editArea;
} // namespace

TEditArea* TEditArea::Instance()
{
  if (!s_editArea)
    s_editArea = new TEditArea;
  return s_editArea;
}

TEditArea::TEditArea()
{
  setObjectName(QStringLiteral("EditArea"));
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView, this, [this] { FollowActiveView(); });
}

TEditArea::~TEditArea()
{
  if (m_group && GetProject().GetEditArea() == m_group)
    GetProject().SetEditArea(nullptr);
}

void TEditArea::BuildContents()
{
  if (m_group)
    return;
  m_space = new TDockSpace(this);
  layout()->addWidget(m_space);
  m_group = new TFileTabGroup(m_space, QByteArrayLiteral("FileGroup0"), QByteArrayLiteral("FileTabGroup"));
  m_space->AddCenter(m_group);
  connect(m_group, &QTabWidget::currentChanged, this, &TEditArea::_SelectedFileTab);
  GetProject().SetEditArea(m_group);
}

TAbstractTabPanel* TEditArea::FindTabPanel(QByteArray const&) const
{
  return nullptr;
}

QByteArray TEditArea::FindHostTabGroup(QUuid const&, int) const
{
  return m_group ? m_group->GetKey() : QByteArray();
}

void TEditArea::RemoveTabGroup(TFileTabGroup*) {}

void TEditArea::_SelectedFileTab(int index)
{
  if (!m_group)
    return;
  if (auto* const view = qobject_cast<TView*>(m_group->widget(index)))
    if (TDocument* const document = view->GetDocument())
      GetProject().ActivateViewOf(document);
}

void TEditArea::FollowActiveView()
{
  TView* const view = GetActiveView();
  TDocument* const document = view ? view->GetDocument() : nullptr;
  TDocFactory const* const factory = document ? document->GetFactory() : nullptr;
  m_currentDocType = factory ? TDocManager::DocTypeOfKind(factory->GetKindName()) : 0;
}

QWidget* TEditAreaFactory::CreateEditArea(QWidget*)
{
  return TEditArea::Instance();
}
