// The port combo boxes of the devices dialog, filled from the MIDI port lists. Main thread.
#pragma once

#include <QString>

class QComboBox;

// One item per port (its name shown, its identifier as data), with withUnusedItem a last "Unused"
// item with empty data; wantedPort is made current without signals when it is listed, else the first
// item stays current. changed is left as it was either way.
void FillMidiInPortCombo(QComboBox* comboBox, QString const& wantedPort, bool* changed, bool withUnusedItem);
void FillMidiOutPortCombo(QComboBox* comboBox, QString const& wantedPort, bool* changed, bool withUnusedItem);
