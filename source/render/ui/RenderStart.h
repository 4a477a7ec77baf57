// The render request: the one entry through which the Master Section and the plug-in windows ask for
// a render; and the render command's start, which the edit area's render panel registers (the
// command is the shortcut of that panel's Start button). Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QObject;
class QWidget;
class TAudioFileFormatSet;
class TAudioObject;
class TWave;

// A render request. Modes: 0 the Render ribbon section (the render page while the ribbon is locked),
// 1 the render page's Render folder, 2 the direct render with the last settings (an audio file; the
// render page for anything else), 3 the direct render in place (audio files only), 4 nothing.
// document null: the active or last active audio document. format (may be null, stays the caller's)
// becomes the formats of the stored record of the document's kind, after the page or the section
// stored what its controls show. parent is not used. A request made inside a request does nothing.
void StartRendering(QWidget* parent, QObject* document, int mode, TAudioFileFormatSet const* format);
// The same request without parent and format.
void StartRendering(int mode, TAudioObject* document);

// What a request reaches; each empty function is skipped. The defaults are the main window's: the
// backstage render page (shown, its values stored), its ribbon (its lock flag and the Render section
// with key 23: made current, its values stored and reloaded), the Master Section's direct renders and
// the framework's information box. Answers the services replaced.
struct TRenderRequestServices
{
  std::function<void()> showRenderPage;
  std::function<bool()> isRibbonLocked;
  std::function<void()> activateRenderSection;
  std::function<void()> reloadRenderSection;
  std::function<void()> storePageSettings;
  std::function<void()> storeSectionSettings;
  std::function<void(TWave& document, int kind)> renderFromMasterSection;
  std::function<void(QString const& text)> information;
};
TRenderRequestServices SetRenderRequestServices(TRenderRequestServices services);
TRenderRequestServices& RenderRequestServices();

// The operation the render command runs on a document with the command's argument; an empty one
// withdraws it; the previous one is returned.
using TRenderStart = std::function<void(TAudioObject& document, QString const& argument)>;
TRenderStart RegisterRenderStart(TRenderStart start);
// False, nothing started, when none is registered or there is no document.
bool StartRender(TAudioObject* document, QString const& argument);
