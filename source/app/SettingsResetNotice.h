// The one notice of a start whose shared settings file could not be read: the settings were reset and
// the unreadable file was kept aside. Shown without blocking anything, once the main window is up.
// Main thread only.
#pragma once

class QWidget;
class TFileName;

// Tells the user where the unreadable settings file was kept (nothing for an empty name); a non-modal
// box on top of window, or a log line without a user interface. Returns the box, or null.
QWidget* NoticeSettingsReset(TFileName const& kept, QWidget* window);
