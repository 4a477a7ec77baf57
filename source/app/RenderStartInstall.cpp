// The render hooks of the user interface: the render command is the Start of the Render ribbon
// section while that is in front, and otherwise renders the active audio file through the Master
// Section, or the active montage, with the last settings; the render's optional question and its
// self-closing notice are shown by the framework's boxes; a montage's clip render runs as a one-clip
// render job.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/ClipRendering.h"
#include "source/montage/TMontage.h"
#include "source/render/RenderSettings.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/render/ui/RenderStart.h"
#include "source/render/ui/TRenderUiHelper.h"
#include "source/renderjobs/ClipRenderJobs.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/workspace/TMainWorkspace.h"

namespace
{
struct TInstall
{
  TInstall()
  {
    RegisterRenderStart(
        [](TAudioObject& document, QString const&)
        {
          TMainWorkspace* const window = GetMainWorkspace();
          TRenderSection* const section = RenderSectionOf(window ? window->GetRibbon() : nullptr);
          if (section && section->isVisible())
            section->Helper().LaunchRendering();
          else if (auto* const wave = qobject_cast<TWave*>(&document))
            RenderFromMasterSection(*wave, 2);
          // A montage renders with its last settings (its selected clips each to a file, or a range),
          // from a copy while it renders from copies.
          else if (auto* const montage = qobject_cast<TMontage*>(&document))
          {
            TRenderCallContext context;
            RenderMontage(context, 1, nullptr, *montage, GetRenderSettings(2), nullptr, nullptr, true, 2,
                          true, true, 0, true);
          }
        });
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
