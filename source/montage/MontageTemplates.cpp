/*
 * Builds a montage from the content of an existing one. A dialog runner, installed from outside,
 * fills in a name and a set of options; the options then steer one content copy, followed by the
 * settings the copy does not cover. A separate step gives a montage a fresh identity: new id, no
 * file name, empty history.
 */
#include "source/montage/TMontage.h"

#include <QDateTime>
#include <QUuid>

#include <memory>

namespace
{
TMontage::TTemplateDialogRunner& TemplateDialogRunner()
{
  // Constructed at the first call, so a runner can be installed during static initialisation,
  // whatever order the files are initialised in.
  static TMontage::TTemplateDialogRunner runner;
  return runner;
}
} // namespace

void TMontage::SetTemplateDialogRunner(TTemplateDialogRunner runner)
{
  TemplateDialogRunner() = std::move(runner);
}

TMontage* TMontage::CreateTemplate(QWidget* parent, QString* name, bool* made) const
{
  // Cleared before the dialog, so a null return leaves it false; the name is written on success
  // only.
  if (made)
    *made = false;
  QString chosen;
  TMontageTemplateOptions options;
  options.renderFormat = TAudioFileFormatConfig(*this, 1);
  if (!TemplateDialogRunner() || !TemplateDialogRunner()(parent, *this, chosen, options))
    return nullptr;
  TMontage* const templ = BuildTemplate(options);
  if (name)
    *name = chosen;
  if (made)
    *made = true;
  return templ;
}

TMontage* TMontage::BuildTemplate(TMontageTemplateOptions const& options) const
{
  auto templ = std::make_unique<TMontage>(*this, nullptr);
  TCloning cloning;
  cloning.takeRenderFormat = false;
  cloning.keepTrackPlugins = options.keepTrackPlugins;
  cloning.takeAllClips = options.includeClips;
  cloning.keepMarkers = options.includeMarkers;
  templ->CopyContentFrom(*this, 1, nullptr, options.includeMarkers, false, &cloning, true);
  // The content copy takes the markers along with all clips only: without clips they come here, and
  // those bound to a clip lose their clip.
  if (options.includeMarkers && !options.includeClips)
  {
    templ->GetMontageMarkers() = GetMontageMarkers();
    templ->CheckMarkerClipReferences(false, true);
  }
  templ->SetRenderFormatUsed(options.attachFormat);
  if (options.attachFormat)
    templ->GetRenderFormat() = options.renderFormat;
  templ->SetInitialised();
  // Ownership passes to the caller here; until then an exception frees the half-built copy.
  return templ.release();
}

void TMontage::BecomeNewFromTemplate()
{
  UpdateFileNameList(TFileName(), 0);
  m_uid = QUuid::createUuid().toString();
  m_creationTime = QDateTime::currentMSecsSinceEpoch();
  m_modificationTime = 0;
  m_history.CleanupHistory(false);
  // Goes back to 0 along with the emptied history, since an older position would point at steps
  // that are gone.
  m_savedUndoPosition = 0;
  SetInitialised();
  _SetChangedStatus(false);
}
