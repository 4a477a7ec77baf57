// The render hooks of the user interface: the render's optional question and its self-closing notice
// are shown by the framework's boxes; a montage's clip render runs as a one-clip render job.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "source/montage/ClipRendering.h"
#include "source/renderjobs/ClipRenderJobs.h"
#include "source/renderjobs/RenderPreparation.h"

namespace
{
struct TInstall
{
  TInstall()
  {
    SetOptionalQuestion(
        [](QString const& text, QString const& optionKey)
        {
          // A silenced question keeps its answer: go on.
          return IsMessageSilenced(optionKey) || OkCancel(text);
        });
    SetSelfClosingInformation([](QString const& text, int milliseconds)
                              { AutoCloseMessage_Info(text, milliseconds); });
    // A montage's clip render runs as a render job.
    SetClipRenderStarter(&StartClipRenderJob);
  }
} const s_install;
} // namespace
