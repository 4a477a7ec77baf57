// TPodcastFactory: the document factory of podcasts ("Podcast", id "500", ".pdc" files). Created when
// the "FactoryPodcast" settings load, deleted when they are saved at quit. Templates are chosen
// through the chooser the user interface installs. Main thread only.
#pragma once

#include "platform/ambrel/TDocFactory.h"

#include <functional>

class TPodcastDoc;

class TPodcastFactory : public TDocFactory
{
public:
  TPodcastFactory();

  // ReadPodcastFile with the template mode.
  TDocument* CreateFromFile(QObject* parent, TFileName const& name,
                            QSharedPointer<TDocMemento> const& memento, bool warnOnError, int templateMode,
                            bool canOpenDuplicate, TOpenArguments const* arguments, bool* outFlag,
                            bool canConvert) override;
  // From a template: the chosen template's podcast (a default one for "No Template"); else a default one.
  TDocument* CreateEmpty(QObject* parent, QObject* workspace, bool fromTemplate) override;
  QSharedPointer<TDocMemento> CreateDefaultDocMemento() const override;
  // A document without a view gets a new editor window; else its view comes forward.
  bool OpenView(QObject* parent, TDocument& document) override;
  QString GetOpenFilterText() const override;

  // The user's choice of a podcast template: parent, workspace, offer "No Template", ask without
  // templates, warn on error, visibility (2: the new podcast is shown). The podcast or null.
  using TTemplateChooser =
      std::function<TPodcastDoc*(QObject* parent, QObject* workspace, bool offerNoTemplate,
                                 bool askWithoutTemplates, bool warnOnError, int visibility)>;
  static void SetTemplateChooser(TTemplateChooser chooser);
  // Through the installed chooser; null without one.
  static TPodcastDoc* ChooseTemplate(QObject* parent, QObject* workspace, bool offerNoTemplate,
                                     bool askWithoutTemplates, bool warnOnError, int visibility);
};

// The factory while the settings exist (null before loading and after saving).
extern TPodcastFactory* g_podcastFactory;
