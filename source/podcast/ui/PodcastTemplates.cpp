#include "source/podcast/ui/PodcastTemplates.h"

#include <QDebug>

void SelectPodcastTemplate(QWidget*, QWidget*)
{
  qInfo().noquote() << "Podcast templates are not available yet";
}
