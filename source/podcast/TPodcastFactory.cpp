/*
 * Keeps the single podcast factory alive between the loading and saving of the settings and makes
 * podcast documents through it. A static TAutoSetting registers the two callbacks that create and
 * delete g_podcastFactory. Files go to ReadPodcastFile, empty documents come from the constructor
 * or the template chooser, and OpenView decides between a new editor window and an existing view.
 */
#include "source/podcast/TPodcastFactory.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocMemento.h"
#include "source/podcast/TPodcastDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

TPodcastFactory* g_podcastFactory = nullptr;

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("TPodcastFactory", text);
}

TPodcastFactory::TTemplateChooser& Chooser()
{
  static TPodcastFactory::TTemplateChooser chooser;
  return chooser;
}

void* LoadPodcastFactory(void* data, TTaggedInputStream* shared)
{
  // A repeated load replaces the factory instead of leaking it.
  delete g_podcastFactory;
  g_podcastFactory = new TPodcastFactory;
  if (shared)
    g_podcastFactory->RestoreState(*shared, "FactoryPodcast");
  return data;
}

void SavePodcastFactory(void*, TTaggedOutputStream* shared)
{
  if (g_podcastFactory && shared)
    g_podcastFactory->WriteState(*shared, "FactoryPodcast");
  // Deleted after its state is written, and also when there is no stream to write to. The null
  // lets later code test for the factory, as CreateCopyWithView does.
  delete g_podcastFactory;
  g_podcastFactory = nullptr;
}

TAutoSetting s_podcastFactorySetting("FactoryPodcast", &LoadPodcastFactory, &SavePodcastFactory, nullptr);
} // namespace

TPodcastFactory::TPodcastFactory()
    : TDocFactory(QByteArrayLiteral("Podcast"), Tr("Podcast"), QStringLiteral("500"))
{
  SetIconName(QStringLiteral("podcast"));
  QString const documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty())
  {
    AddFolder(documents);
    QString const application = QCoreApplication::applicationName().isEmpty()
                                    ? QStringLiteral("varnelo")
                                    : QCoreApplication::applicationName();
    // With documents in "/docs" and an application named "App" this is "/docs/App/Podcasts", the
    // last part translated. It is set before LoadPodcastFactory restores the stored state.
    QString const folder = QDir(documents).filePath(application + QLatin1Char('/') + Tr("Podcasts"));
    SetOpenFolder(folder);
    SetSaveFolder(folder);
  }
}

TDocument* TPodcastFactory::CreateFromFile(QObject*, TFileName const& name,
                                           QSharedPointer<TDocMemento> const&, bool, int templateMode, bool,
                                           TOpenArguments const*, bool*, bool)
{
  return ReadPodcastFile(name, templateMode);
}

TDocument* TPodcastFactory::CreateEmpty(QObject* parent, QObject* workspace, bool fromTemplate)
{
  // "No Template" is offered, the user is not asked when there are no templates, and errors are
  // reported. The result is null when no chooser is installed.
  if (fromTemplate)
    return ChooseTemplate(parent, workspace, true, false, true, 0);
  return new TPodcastDoc;
}

QSharedPointer<TDocMemento> TPodcastFactory::CreateDefaultDocMemento() const
{
  return QSharedPointer<TDocMemento>(new TDocMemento(GetKindName()));
}

bool TPodcastFactory::OpenView(QObject* parent, TDocument& document)
{
  auto* const podcast = qobject_cast<TPodcastDoc*>(&document);
  // GetEditorWindow reads a QPointer, so a podcast whose window was destroyed gets a new one.
  // Documents of other types fall through to their existing view.
  if (podcast && !podcast->GetEditorWindow())
    return OpenNewView(parent, document);
  return document.ActivateAnyView();
}

QString TPodcastFactory::GetOpenFilterText() const
{
  return Tr("{pod}Podcast (*.pdc)|*.pdc|");
}

void TPodcastFactory::SetTemplateChooser(TTemplateChooser chooser)
{
  Chooser() = std::move(chooser);
}

TPodcastDoc* TPodcastFactory::ChooseTemplate(QObject* parent, QObject* workspace, bool offerNoTemplate,
                                             bool askWithoutTemplates, bool warnOnError, int visibility)
{
  return Chooser()
             ? Chooser()(parent, workspace, offerNoTemplate, askWithoutTemplates, warnOnError, visibility)
             : nullptr;
}
