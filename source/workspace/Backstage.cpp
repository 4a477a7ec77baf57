#include "source/workspace/Backstage.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/workspace/PreferencesEditors.h"
#include "source/workspace/TMainWorkspace.h"

#include <QFileDialog>

namespace
{
// The sub-pages in the order of their numbers, by document type.
int const kSubPageTypes[] = {0, 1, 2, 4, 0x40000000, int(0x80000000u), 16, 8, 0x20000000, 32};

// "Title (*.a *.b)" for every living kind (or the one of the sub-page), then all files.
QString OpenFilter(int subPage)
{
  QStringList filters;
  QStringList all;
  for (TDocFactory* const factory : TDocFactory::AllFactories())
  {
    if (subPage != 0 && ApplyBackstageSubPageDocType(factory->GetDocType()) != subPage)
      continue;
    QStringList patterns;
    for (QString const& extension : factory->GetFileExtensions())
      patterns << QStringLiteral("*.") + extension;
    if (patterns.isEmpty())
      continue;
    all << patterns;
    filters << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(factory->GetKindName()), patterns.join(u' '));
  }
  if (filters.size() > 1)
    filters.prepend(QFileDialog::tr("All known file types") + QStringLiteral(" (%1)").arg(all.join(u' ')));
  filters << QFileDialog::tr("All files (*)");
  return filters.join(QStringLiteral(";;"));
}
} // namespace

TBackstageView::TBackstageView(QWidget* parent) : QWidget(parent)
{
  hide();
}

void TBackstageView::SetPage(int page, int subPage)
{
  m_page = page;
  m_subPage = subPage;
}

void TBackstageView::_Show() {}

void TBackstageView::_Hide()
{
  hide();
}

void TBackstageView::_Toggle() {}

int ApplyBackstageSubPageDocType(int docType)
{
  for (int subPage = 1; subPage < int(sizeof(kSubPageTypes) / sizeof(kSubPageTypes[0])); ++subPage)
    if (docType != 0 && kSubPageTypes[subPage] == docType)
      return subPage;
  return 0;
}

void ShowBackstagePage(int page, int subPage)
{
  // The Preferences entries open as windows until the view has a page to embed them.
  if (page == 8 && ShowPreferencesEditor(subPage))
    return;
  TMainWorkspace* const workspace = GetMainWorkspace();
  if (workspace && workspace->GetBackstageView())
    workspace->GetBackstageView()->SetPage(page, subPage);
  if (page != 1 || !HasGui() || !g_app)
    return;
  QStringList const files =
      QFileDialog::getOpenFileNames(workspace, QFileDialog::tr("Open"), QString(), OpenFilter(subPage));
  // A file that fails gives its message and the next goes on.
  for (QString const& file : files)
    OpenProperDocument(g_app->GetDocManager(), workspace, TFileName(file), TFilePlacement::DefaultValid(),
                       nullptr, nullptr, nullptr, EVisibilityNormal);
}
