#include "source/podcast/views/TPodcastView.h"

#include "platform/ambrel/TProject.h"
#include "source/podcast/TPodcastDoc.h"

namespace
{
TView* CreatePodcastView(TDocument& document, QWidget* parent)
{
  auto* const podcast = qobject_cast<TPodcastDoc*>(&document);
  return podcast ? new TPodcastView(podcast, parent) : nullptr;
}

bool const s_viewKindRegistered =
    (GetProject().RegisterViewFactory(QByteArrayLiteral("Podcast"), TPodcastDoc::staticMetaObject,
                                      &CreatePodcastView),
     true);
} // namespace

TPodcastView::TPodcastView(TPodcastDoc* podcast, QWidget* parent) : TView(podcast, parent)
{
  if (podcast)
    podcast->SetEditorWindow(this, nullptr);
}

TPodcastView::~TPodcastView() = default;
