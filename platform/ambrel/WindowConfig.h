// The window-configuration files: what the named controls of a page, dialog or ribbon section show
// (check boxes and radio buttons, combo boxes, line edits, spin boxes, sliders), kept per window in a
// tagged file with the root "DialogConfig". A damaged file or a value that does not fit its control
// (another kind, out of a combo's range) is skipped: the control keeps what it shows. Main thread.
#pragma once

#include <QString>

class QWidget;
class TFileName;
class TTaggedInputStream;
class TTaggedOutputStream;

// The file of the window-configuration name ("ExportView") in the active settings folder.
TFileName GetWinConfigFileName(QString const& name);

// One group per named control below root (root itself included when named), in the order found.
void WriteControlSettings(TTaggedOutputStream& stream, QWidget const* root);
// Puts the stored values into the controls of the same names below root; the number applied.
int RestoreControlSettings(TTaggedInputStream& stream, QWidget* root);

// The file of the name read into root's controls; false, nothing changed, when it is missing or
// damaged.
bool RestoreControlSettingsFromFile(QString const& name, QWidget* root);
// The file written anew from root's controls; false when it could not be saved.
bool WriteControlSettingsToFile(QString const& name, QWidget const* root);
