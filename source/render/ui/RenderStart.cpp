/*
 * Turns a render request into calls on a replaceable set of services, and keeps the one operation
 * the render command runs. StartRendering settles document and mode first, then writes a given
 * format into the stored settings, and last shows the section, the page or a message, or starts a
 * direct render. The services and the registered operation are static and are called through
 * copies, so a callback may replace them midway.
 */
#include "source/render/ui/RenderStart.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

#include <utility>

namespace
{
TRibbonControl* MainRibbon()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace ? workspace->GetRibbon() : nullptr;
}

TRenderRequestServices MainWindowServices()
{
  // The ribbon is looked up at each call and not kept, so these services can be made before the
  // main window exists.
  TRenderRequestServices services;
  // 10 is the number for which TBackstageExportPage::ActivateSubPage opens the Render folder.
  services.showRenderPage = [] { ShowBackstagePage(EBackstageRender, 10); };
  services.isRibbonLocked = []
  {
    TRibbonControl* const ribbon = MainRibbon();
    return ribbon && ribbon->IsLocked();
  };
  services.activateRenderSection = []
  {
    if (TRibbonControl* const ribbon = MainRibbon())
      ribbon->ActivateSectionByKey(23, true, false);
  };
  services.storePageSettings = [] { StoreExportPageRenderSettings(); };
  services.storeSectionSettings = [] { StoreRenderSectionSettings(MainRibbon()); };
  services.reloadRenderSection = [] { ReloadRenderSection(MainRibbon()); };
  services.renderFromMasterSection = [](TWave& document, int kind)
  { RenderFromMasterSection(document, kind); };
  services.information = [](QString const& text) { InfoMessage(text); };
  return services;
}

// Plain, not atomic: requests come from the main thread only.
int s_requestDepth = 0;

class TRequestDepth
{
public:
  // The first request finds 0 and is the outer one; a request made while it runs finds 1. The
  // destructor counts down on early returns too, and a copy would count down twice.
  TRequestDepth() : m_outer(s_requestDepth++ == 0) {}
  ~TRequestDepth() { --s_requestDepth; }
  TRequestDepth(TRequestDepth const&) = delete;
  TRequestDepth& operator=(TRequestDepth const&) = delete;
  bool IsOuter() const { return m_outer; }

private:
  bool m_outer;
};

template<typename F, typename... A> void Call(F const& function, A&&... arguments)
{
  // Calling an empty std::function throws, so an unset service is passed over here.
  if (function)
    function(std::forward<A>(arguments)...);
}
TRenderStart& RegisteredStart()
{
  static TRenderStart start;
  return start;
}
} // namespace

TRenderStart RegisterRenderStart(TRenderStart start)
{
  return std::exchange(RegisteredStart(), std::move(start));
}

bool StartRender(TAudioObject* document, QString const& argument)
{
  if (!document || !RegisteredStart())
    return false;
  // A copy: the operation may register another one while it runs.
  TRenderStart const start = RegisteredStart();
  // The true below says that the operation was called, not that a render succeeded.
  start(*document, argument);
  return true;
}

TRenderRequestServices& RenderRequestServices()
{
  static TRenderRequestServices services = MainWindowServices();
  return services;
}

TRenderRequestServices SetRenderRequestServices(TRenderRequestServices services)
{
  return std::exchange(RenderRequestServices(), std::move(services));
}

void StartRendering(int mode, TAudioObject* document)
{
  StartRendering(nullptr, document, mode, nullptr);
}

void StartRendering(QWidget*, QObject* documentObject, int mode, TAudioFileFormatSet const* format)
{
  auto* document = qobject_cast<TAudioObject*>(documentObject);
  TRequestDepth const depth;
  // A window the first request opened may ask again: that request is dropped.
  if (!depth.IsOuter() || mode == 4)
    return;
  if (!document)
    document = GetActiveOrLastAudioObject();
  // A copy: a service may replace the services while it runs.
  TRenderRequestServices const services = RenderRequestServices();
  if (mode == 0 && services.isRibbonLocked && services.isRibbonLocked())
    mode = 1;
  auto* const wave = qobject_cast<TWave*>(document);
  if (format)
  {
    // Storing writes what the controls show, so it has to come before the format is set;
    // afterwards it would put the old formats back.
    if (mode == 1)
      Call(services.storePageSettings);
    else if (mode == 0)
      Call(services.storeSectionSettings);
    GetRenderSettings(wave ? 1 : 2).formats = *format;
  }
  if (mode == 0)
  {
    Call(services.activateRenderSection);
    // Without the reload the section would still show the old formats and write them back at its
    // next store.
    if (format)
      Call(services.reloadRenderSection);
  }
  else if (wave && (mode == 2 || mode == 3))
    Call(services.renderFromMasterSection, *wave, mode);
  else if (mode == 3)
    Call(services.information, QCoreApplication::translate(
                                   "RenderStart", "This function can only be applied to files opened in the "
                                                  "Audio Editor."));
  else
    Call(services.showRenderPage);
}
