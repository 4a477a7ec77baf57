/*
 * Builds a menu of the audio files used in montages and posts what the user picks through a
 * delivery object. BuildAudioFilePickerMenu chooses between a flat menu and one submenu per
 * montage, and AddEntries fills either. Short picks are posted straight from an action, while
 * longer ones go through the selection dialog of SelectFromList. The actions capture copies of the
 * file names and the delivery, because they run after the building functions have returned.
 */
#include "source/app/AudioFilePickerMenu.h"

#include "platform/ambrel/DocumentSelection.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPickedStuff.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>

namespace
{
// Must equal the context in the QT_TRANSLATE_NOOP calls below; otherwise the lookup finds nothing
// and the English text is shown.
char const kContext[] = "TVarneloApplication";

QString Text(char const* text)
{
  return QCoreApplication::translate(kContext, text);
}

// Lets the user pick from every file of the montage, and delivers what was picked.
void SelectFromList(QPointer<QWidget> const& parent, TMontageAudioFiles const& montage, int selectionMode,
                    TPickedStuffDelivery const& delivery)
{
  // Built in the order of montage.files, because the dialog answers with positions that are used
  // to index that list.
  QStringList names;
  for (TFileName const& file : montage.files)
    names << file.GetTitleQ();
  TPickedStuff picked;
  for (int index : SelectDocuments(parent.data(), montage.title, names, selectionMode))
    picked.files << montage.files.at(index);
  // A dialog left without a choice posts nothing.
  if (!picked.IsEmpty())
    delivery.Post(picked);
}

void AddEntries(QMenu& target, QPointer<QWidget> const& parent, TMontageAudioFiles const& montage,
                int selectionMode, TPickedStuffDelivery const& delivery)
{
  int const count = montage.files.size();
  for (int i = 0; i < std::min(count, kAudioFilePickerEntries); ++i)
  {
    TFileName const file = montage.files.at(i);
    QAction* const entry = target.addAction(file.GetTitleQ());
    // The action is also the context object, so the connection ends with it.
    QObject::connect(entry, &QAction::triggered, entry,
                     [delivery, file]
                     {
                       TPickedStuff picked;
                       picked.files << file;
                       delivery.Post(picked);
                     });
  }

  // With a limit of 10, say, 12 files give 10 entries and "More...", which opens the list of all
  // 12.
  bool const more = count > kAudioFilePickerEntries;
  auto const selectFromList = [parent, montage, selectionMode, delivery]
  { SelectFromList(parent, montage, selectionMode, delivery); };
  if (more)
  {
    QAction* const action = target.addAction(Icon(QStringLiteral("list 16")),
                                             Text(QT_TRANSLATE_NOOP("TVarneloApplication", "More...")));
    QObject::connect(action, &QAction::triggered, action, selectFromList);
  }
  // Offered in mode 1 only, and not for a single file, whose own entry already does the same.
  if (selectionMode == 1 && count > 1)
  {
    QAction* const all = target.addAction(Icon(QStringLiteral("all 16")),
                                          Text(QT_TRANSLATE_NOOP("TVarneloApplication", "Select All")));
    QObject::connect(all, &QAction::triggered, all,
                     [delivery, files = montage.files]
                     {
                       TPickedStuff picked;
                       picked.files = files;
                       delivery.Post(picked);
                     });
    // With two files the entries and "Select All" cover every possible pick; from three on, a pair
    // needs the dialog. When "More..." is present it already opens that dialog.
    if (!more && count > 2)
    {
      QAction* const list =
          target.addAction(Icon(QStringLiteral("list 16")),
                           Text(QT_TRANSLATE_NOOP("TVarneloApplication", "Select from List...")));
      QObject::connect(list, &QAction::triggered, list, selectFromList);
    }
  }
}
} // namespace

TMenu* BuildAudioFilePickerMenu(QWidget* parent, QList<TMontageAudioFiles> const& montages, int selectionMode,
                                TPickedStuffDelivery const& delivery)
{
  QString const title = Text(QT_TRANSLATE_NOOP("TVarneloApplication", "Audio Files inside Audio Montages"));
  // Turns null when the widget is destroyed, so the copies held by the actions cannot dangle.
  QPointer<QWidget> const guardedParent(parent);
  // Counts empty montages too: of two montages with one empty, the other still gets a submenu.
  bool const single = montages.size() == 1;
  TMenu* menu = nullptr;
  for (TMontageAudioFiles const& montage : montages)
  {
    if (montage.files.isEmpty())
      continue;
    // Created at the first montage that has files, so a null menu after the loop means there was
    // nothing to list.
    if (!menu)
      menu = new TMenu(title, parent);
    if (single)
    {
      menu->addSection(montage.title);
      AddEntries(*menu, guardedParent, montage, selectionMode, delivery);
      continue;
    }
    auto* const subMenu = new TMenu(montage.title, menu);
    subMenu->setIcon(Icon(QStringLiteral("montage 16")));
    menu->addMenu(subMenu);
    AddEntries(*subMenu, guardedParent, montage, selectionMode, delivery);
  }
  if (!menu)
  {
    // The caller gets a disabled menu rather than null when there are no files.
    menu = new TMenu(title, parent);
    menu->setEnabled(false);
  }
  return menu;
}
