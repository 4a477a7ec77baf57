// The track area's popup menus: the active clip's, a marker's, the time ruler's and the "Insert"
// menu of an empty place.
#include "core/files/TFileNameList.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TCaptionStyle.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPickedStuff.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TTrackArea.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QCursor>

namespace
{
// The ids travel in the "_ambrel_MenuItemId" property of the Insert menu's actions. An action
// without that property reads as 0 through toInt(), so 0 can't serve as an id.
constexpr int kPasteId = 15000;
constexpr int kInsertFilesId = 1279;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TTrackArea", text);
}

// Null as long as there is no main workspace, so callers have to test the result.
TActionRegistry* Registry()
{
  TMainWorkspace* workspace = GetMainWorkspace();
  return workspace ? &workspace->GetActionRegistry() : nullptr;
}

// The registered action, or a disabled stand-in named after it where the registry has none.
void AddRegisteredAction(TMenu& menu, char const* name)
{
  TActionRegistry* registry = Registry();
  QAction* action = registry ? registry->GetAction(QByteArray(name)) : nullptr;
  if (action)
  {
    menu.AddAction(action);
    return;
  }
  QAction* standIn = menu.AddAction(QString::fromLatin1(name));
  standIn->setObjectName(QString::fromLatin1(name));
  standIn->setEnabled(false);
}
} // namespace

// Opens the menu at the mouse pointer and blocks until it closes; null means nothing was chosen.
// Events are handled meanwhile, so callers guard the montage with a QPointer and test it
// afterwards.
QAction* TTrackArea::RunMenu(TMenu& menu)
{
  return menu.Exec(QCursor::pos(), false, false);
}

// The caller owns the menu although the track area is its Qt parent: deleting it through the
// unique_ptr also takes it off the parent's child list.
std::unique_ptr<TMenu> TTrackArea::BuildClipMenu()
{
  auto menu = std::make_unique<TMenu>(QString(), this);
  TCaptionStyle::Setup(menu.get(), TCaptionStyle::kHorizontal, Tr("Active Clip"), 7);
  for (char const* name :
       {"ActEditClipSource", "ActZoomClip", "", "ActPlayClip", "ActPlayClipPreRoll", "ActPlayClipSelection",
        "", "ActSplitActiveClip", "ActCutClip", "ActCopyClip", "ActDeleteClip", ""})
  {
    if (*name == '\0')
      menu->AddSeparator();
    else
      AddRegisteredAction(*menu, name);
  }
  return menu;
}

void TTrackArea::ShowClipMenu()
{
  if (!m_montage)
    return;
  std::unique_ptr<TMenu> menu = BuildClipMenu();
  // The menu's actions reach the focused clip even when no clip is selected.
  m_montage->SetActOnUnselectedClip(true);
  // The montage may be destroyed while the menu or the chosen action runs; the pointer then turns
  // null and the reset is skipped. The reset comes after trigger() because the action needs the
  // flag while it runs.
  QPointer<TMontage> const montage(m_montage);
  if (QAction* chosen = RunMenu(*menu))
    chosen->trigger();
  if (montage)
    montage->SetActOnUnselectedClip(false);
}

// ShowMarkerMenu tells "Delete" and "Rename" apart by object name, not by the translated caption,
// so the names must stay the same in both methods.
std::unique_ptr<TMenu> TTrackArea::BuildMarkerMenu()
{
  auto menu = std::make_unique<TMenu>(QString(), this);
  TCaptionStyle::Setup(menu.get(), TCaptionStyle::kHorizontal, Tr("Marker"), 5);
  QAction* remove = menu->AddAction(Tr("Delete"));
  remove->setObjectName(QStringLiteral("Delete"));
  remove->setIcon(Icon(QStringLiteral("delete 16")));
  QAction* rename = menu->AddAction(Tr("Rename..."));
  rename->setObjectName(QStringLiteral("Rename"));
  rename->setIcon(Icon(QStringLiteral("rename 16")));
  menu->AddSeparator();
  for (char const* name : {"ActAttachMarkerToClipStart", "ActAttachMarkerToClipEnd", "ActDetachMarker"})
    AddRegisteredAction(*menu, name);
  return menu;
}

// Without a marker at the hit index the insert menu opens instead. Otherwise the marker is
// selected and focused before its own menu runs.
void TTrackArea::ShowMarkerMenu(THitResult const& result)
{
  if (!m_montage)
    return;
  TMarkerSequence& markers = m_montage->GetMontageMarkers();
  TMarker* marker = markers.At(result.marker);
  if (!marker)
  {
    TMainWorkspace* const workspace = GetMainWorkspace();
    if (!workspace)
      return;
    // The insert commands place the new marker where the menu was asked for while it runs.
    QPointer<TMontage> const montage(m_montage);
    // Set before the popup opens and put back to -1 once it has returned, so the position doesn't
    // leak into later insert commands.
    montage->SetPendingMarkerPosition(result.position);
    workspace->PopupInsertMarkerMenu(QCursor::pos());
    if (montage)
      montage->SetPendingMarkerPosition(-1);
    return;
  }
  markers.SelectMarker(marker, true, false);
  m_montage->SetFocusedMarker(marker);
  m_montage->SendNotification(44, 1);
  // Read while the pointer is still known to be good; after the menu only the id is relied on.
  int32_t const id = marker->GetId();
  std::unique_ptr<TMenu> menu = BuildMarkerMenu();
  QPointer<TMontage> const montage(m_montage);
  QAction* chosen = RunMenu(*menu);
  if (!chosen || !montage)
    return;
  // The menu ran the event loop: the marker is looked up again by its id.
  marker = montage->GetMontageMarkers().FindById(id);
  // Delete and Rename are carried out here; any other choice is a registered action and is
  // triggered as it is.
  if (chosen->objectName() == QLatin1String("Delete"))
  {
    if (!marker)
      return;
    // A marker with a partner goes together with it in one call: id 7 with partner 8 gives {7, 8},
    // and without a partner just {7}. Both ids are collected before anything is deleted.
    std::vector<int32_t> ids{id};
    if (TMarker const* partner = montage->GetMontageMarkers().FindPartner(*marker, false, false))
      ids.push_back(partner->GetId());
    montage->DeleteMarkers(ids);
  }
  else if (chosen->objectName() == QLatin1String("Rename"))
  {
    // Nothing happens if the marker vanished while the menu was open or no rename handler is set.
    if (marker && m_renameMarker)
      m_renameMarker(marker);
  }
  else
    chosen->trigger();
}

// The registry supplies the whole menu by name; without a main workspace nothing opens.
void TTrackArea::ShowTimeRulerMenu()
{
  if (TActionRegistry* registry = Registry())
    registry->ExecPopupMenu(this, QByteArrayLiteral("PopupMenuMontageTimeRuler"), nullptr, 0);
}

std::unique_ptr<TMenu> TTrackArea::BuildInsertMenu()
{
  auto menu = std::make_unique<TMenu>(QString(), this);
  TCaptionStyle::Setup(menu.get(), TCaptionStyle::kHorizontal, Tr("Insert"), 5);
  // A null track, from a missing montage or a focused index with no track, counts as audio below.
  TAudioTrack const* track = m_montage ? m_montage->GetTrack(m_montage->GetFocusedTrack()) : nullptr;
  QAction* paste = menu->AddAction(Tr("Paste"));
  paste->setIcon(Icon(QStringLiteral("paste 16")));
  paste->setProperty("_ambrel_MenuItemId", kPasteId);
  paste->setEnabled(IsMontagePastePossible());
  // Audio and text tracks (types 0 and 3) take audio files, picture and video tracks files.
  bool const audioOrText = !track || track->m_trackType == 0 || track->m_trackType == 3;
  if (audioOrText)
  {
    menu->AddSeparator();
    // The delivery holds a guarded pointer, as the montage may be gone by the time files are
    // picked. Cursor, focused track and ripple mode are read on delivery, not when the menu is
    // built.
    QPointer<TMontage> const montage(m_montage);
    TPickedStuffDelivery const delivery(this,
                                        [montage](TPickedStuff const& picked)
                                        {
                                          if (!montage || picked.IsEmpty())
                                            return;
                                          TFileNameList files;
                                          for (TFileName const& name : picked.files)
                                            files.Append(new TFileName(name));
                                          montage->AddFilesAt(files, montage->GetCursorPosition(),
                                                              montage->GetFocusedTrack(),
                                                              montage->GetRippleMode());
                                        });
    // With a null result the menu simply goes without this submenu.
    if (QMenu* waves = CreateWaveSelectionMenu(menu.get(), 1, 2, delivery))
      menu->addMenu(waves);
  }
  else
  {
    QAction* files = menu->AddAction(Tr("Insert Files..."));
    files->setIcon(Icon(QStringLiteral("open 16")));
    files->setProperty("_ambrel_MenuItemId", kInsertFilesId);
  }
  return menu;
}

// The lock question comes before the menu: refusing it means no menu, while agreeing removes the
// lock even if the menu is then dismissed.
void TTrackArea::ShowInsertMenu()
{
  if (!m_montage || CheckTrackLock(m_montage, m_montage->GetFocusedTrack()))
    return;
  std::unique_ptr<TMenu> menu = BuildInsertMenu();
  QPointer<TMontage> const montage(m_montage);
  QAction* chosen = RunMenu(*menu);
  // The paste uses the focused track and cursor position as they are after the menu has closed.
  if (chosen && montage && chosen->property("_ambrel_MenuItemId").toInt() == kPasteId)
    montage->Paste(montage->GetFocusedTrack(), montage->GetCursorPosition());
}
