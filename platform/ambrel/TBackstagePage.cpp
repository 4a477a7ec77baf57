/*
 * Supplies the neutral defaults of a backstage page and the plumbing between its view and its
 * navigator. A document type travels from SmartSwitchSubPage through the view's two lookups, type
 * to sub-page code and code to kind name, and ends as a folder triggered in the navigator. Until
 * SetupPageMenu has created the navigator, these steps do nothing.
 */
#include "platform/ambrel/TBackstagePage.h"

#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TNavigatorMenu.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>

TBackstagePage::TBackstagePage(TBackstageView* view, bool alwaysEnabled)
    : QWidget(nullptr), m_view(view), m_alwaysEnabled(alwaysEnabled)
{
}

TBackstagePage::~TBackstagePage() = default;

void TBackstagePage::ConfigureForDocType(int) {}

void TBackstagePage::ConfigureForDocument(TDocument*) {}

void TBackstagePage::AboutToShowPage() {}

void TBackstagePage::ActivateSubPage(int subPage, int)
{
  // Code 0 stands for no sub-page; it is what the base view answers for any type, so the navigator
  // then keeps its folder.
  if (!m_navigator || !m_view || subPage == 0)
    return;
  QByteArray const key = m_view->GetDocTypeName(subPage);
  if (!key.isEmpty() && m_navigator->FindFolderAction(key))
    m_navigator->TriggerFolderAction(key, false);
}

bool TBackstagePage::IsEnabledForContext(TDocument const*)
{
  return true;
}

QString TBackstagePage::GetHelpLink() const
{
  return QString();
}

void TBackstagePage::SmartSwitchSubPage(int docType)
{
  if (m_view)
    ActivateSubPage(m_view->GetSubPageOfDocType(docType), 0);
}

void TBackstagePage::DoDefaultAction() {}

QWidget* TBackstagePage::CreateMenuColumn(QWidget* page, QWidget** placeHolder)
{
  auto* const column = new QWidget(page);
  column->setObjectName(QStringLiteral("m_menuParentWidget"));
  auto* const grid = new QGridLayout(column);
  grid->setContentsMargins(0, 0, 0, 0);
  // A floor in the layout, not on the widget: a widget's own minimum would stand in for the
  // navigator's, which is wider as soon as its buttons are in.
  grid->setColumnMinimumWidth(0, 100);
  auto* const place = new QWidget(column);
  place->setObjectName(QStringLiteral("m_menuPlaceHolder"));
  grid->addWidget(place, 0, 0);
  if (placeHolder)
    *placeHolder = place;
  return column;
}

void TBackstagePage::SetupPageMenu(QWidget* placeHolder, int)
{
  m_navigator = new TNavigatorMenu(placeHolder ? placeHolder->parentWidget() : this);
  if (!placeHolder)
    return;
  QWidget* const parent = placeHolder->parentWidget();
  if (parent && parent->layout())
  {
    // replaceWidget hands back the layout item of the old widget, which the caller owns; deleting
    // it leaves the place holder itself alive as a child of the column, hence the hide below.
    QLayoutItem* const old = parent->layout()->replaceWidget(placeHolder, m_navigator);
    delete old;
  }
  placeHolder->hide();
}

void TBackstagePage::UpdateDocTypeHistory()
{
  // With no folder open the earlier key is kept, not overwritten by an empty one.
  if (m_navigator && !m_navigator->GetActiveFolder().isEmpty())
    m_kindKey = m_navigator->GetActiveFolder();
}

void TBackstagePage::CloseBackstageView()
{
  if (m_view)
    m_view->_Hide();
}

void TBackstagePage::SetCaptionColors(QLabel* caption)
{
  // The caption's present text is passed back in, so its colours change and its words do not.
  if (caption)
    TCaptionStyle::Setup(caption, TCaptionStyle::kHorizontal, caption->text(), QIcon(), 1);
}
