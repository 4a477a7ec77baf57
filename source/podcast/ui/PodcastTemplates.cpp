/*
 * Runs the template selection for podcasts and turns its result into a podcast document, opened in
 * a window when that is asked for. The public functions only arrange arguments and go through the
 * podcast factory, in which Choose is installed as the chooser while the program loads.
 */
#include "source/podcast/ui/PodcastTemplates.h"

#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TTemplateSelectionDialog.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/TPodcastFactory.h"

#include <QWidget>

namespace
{
TPodcastDoc* Choose(QObject* parent, QObject* workspace, bool offerNoTemplate, bool askWithoutTemplates,
                    bool warnOnError, int visibility)
{
  (void)workspace;
  if (!g_podcastFactory)
    return nullptr;
  TTemplateChoice const choice = LetUserSelectTemplate(qobject_cast<QWidget*>(parent), *g_podcastFactory,
                                                       offerNoTemplate, askWithoutTemplates, warnOnError);
  TPodcastDoc* podcast = nullptr;
  if (choice.kind == TTemplateChoice::ENoTemplate)
    podcast = new TPodcastDoc;
  else if (choice.document)
  {
    // A document of another type gives null here. It is then deleted, since the caller receives
    // null and could not delete it.
    podcast = qobject_cast<TPodcastDoc*>(choice.document);
    if (!podcast)
      choice.document->DeleteSelf();
  }
  // A podcast that was to be shown and got no window is not left behind unseen.
  if (podcast && visibility == TProject::kVisible && !g_podcastFactory->OpenView(parent, *podcast))
  {
    podcast->DeleteSelf();
    return nullptr;
  }
  return podcast;
}

// The comma expression makes the call and yields true, so initializing this constant installs the
// chooser at load.
bool const s_chooserInstalled = (TPodcastFactory::SetTemplateChooser(&Choose), true);
} // namespace

TPodcastDoc* SelectPodcastTemplate(QObject* parent, QObject* workspace, int visibility, bool offerNoTemplate,
                                   bool askWithoutTemplates)
{
  // The fixed true is warnOnError; visibility moves from third place to last.
  return TPodcastFactory::ChooseTemplate(parent, workspace, offerNoTemplate, askWithoutTemplates, true,
                                         visibility);
}

TPodcastDoc* NewPodcastFromTemplate(QObject* parent, QObject* workspace, bool offerNoTemplate,
                                    bool askWithoutTemplates)
{
  return SelectPodcastTemplate(parent, workspace, TProject::kVisible, offerNoTemplate, askWithoutTemplates);
}
