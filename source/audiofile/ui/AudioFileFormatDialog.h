// The audio file format dialog, run modally on a format set. Main thread.
#pragma once

#include <QString>

class QWidget;
class TAudioFileFormatSet;

// True when the user accepted, the set then holding the chosen format. The dialog is not built yet:
// nothing is changed and the answer is false.
bool EditAudioFileFormat(QWidget* parent, QString const& contextName, TAudioFileFormatSet& set);
