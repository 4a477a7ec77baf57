// The choice of a template for a new podcast, through the framework's template selection; the choice
// also serves the podcast factory (installed at load). Main thread.
#pragma once

class QObject;
class TPodcastDoc;

// The framework's template choice for podcasts: offerNoTemplate puts "No Template" first (a default
// podcast), askWithoutTemplates asks even when there is none. With visibility 2 the podcast opens in
// its editor window. The podcast, or null when the user cancelled or the template could not be read.
TPodcastDoc* SelectPodcastTemplate(QObject* parent, QObject* workspace, int visibility, bool offerNoTemplate,
                                   bool askWithoutTemplates);
// SelectPodcastTemplate with the podcast shown; the backstage's New command.
TPodcastDoc* NewPodcastFromTemplate(QObject* parent, QObject* workspace, bool offerNoTemplate,
                                    bool askWithoutTemplates);
