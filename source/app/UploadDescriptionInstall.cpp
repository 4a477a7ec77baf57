// Gives the render's output task its upload step. The upload description and the hand-over to the
// outside upload application are not there yet: the step notes the file in the log. Installed when
// the program is loaded.
#include "core/files/TFileName.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/render/TFileOutputTask.h"

#include <QLoggingCategory>

namespace
{
void NoteUpload(TFileName const& name)
{
  qCInfo(LogExchange()).noquote() << "Upload description not written (no uploader yet):" << name.qString();
}

struct TInstall
{
  TInstall() { SetUploadDescriptionWriter(&NoteUpload); }
} const s_install;
} // namespace
