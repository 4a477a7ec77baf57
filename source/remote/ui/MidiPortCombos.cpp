/*
 * Fills a combo box with MIDI ports and selects the wanted one. The input version rescans the
 * ports first, so it should run before the output version.
 */
#include "source/remote/ui/MidiPortCombos.h"

#include "platform/ambrel/TScopedSignalBlocker.h"
#include "source/remote/MidiPorts.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QStringList>

namespace
{
void FillPortCombo(QComboBox* comboBox, QStringList const& names, QStringList const& identifiers,
                   QString const& wantedPort, bool withUnusedItem)
{
  if (!comboBox)
    return;
  // Only the final selection is blocked below. Clearing and adding the first item also change the
  // current index, so a caller with connected slots blocks signals itself.
  comboBox->clear();
  // value(i) gives an empty identifier when that list is the shorter one.
  for (int i = 0; i < names.size(); ++i)
    comboBox->addItem(names[i], identifiers.value(i));
  if (withUnusedItem)
    comboBox->addItem(QCoreApplication::translate("UI", "Unused"), QString());
  int const wanted = comboBox->findData(wantedPort);
  if (wanted >= 0)
  {
    TScopedSignalBlocker const blocker(comboBox);
    comboBox->setCurrentIndex(wanted);
  }
}
} // namespace

void FillMidiInPortCombo(QComboBox* comboBox, QString const& wantedPort, bool*, bool withUnusedItem)
{
  QStringList names;
  QStringList identifiers;
  // The user asks for the ports: a service that failed before is probed again (the output combo
  // that is filled next reuses the answer).
  RescanMidiPorts();
  ListMidiInputPorts(names, identifiers);
  FillPortCombo(comboBox, names, identifiers, wantedPort, withUnusedItem);
}

void FillMidiOutPortCombo(QComboBox* comboBox, QString const& wantedPort, bool*, bool withUnusedItem)
{
  QStringList names;
  QStringList identifiers;
  ListMidiOutputPorts(names, identifiers);
  FillPortCombo(comboBox, names, identifiers, wantedPort, withUnusedItem);
}
