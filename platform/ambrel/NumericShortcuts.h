// The framework's numeric shortcuts: a letter key followed by a number ("M, 3": marker 3). Numbers 1
// to 9 are two strokes; 10 to 99 repeat the letter first ("M, M, 1, 2"), so that no shortcut is the
// start of another and Qt never waits for a further stroke. Main thread only.
#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

// The sequence of the number (1-99) after the key (a Qt::Key letter); empty outside that range.
QKeySequence NumericKeySequence(int number, int key);
// Installs count shortcuts on the window (its whole window): shortcut i is NumericKeySequence(i + 1,
// key) and calls function with i.
void SetupNumericShortcuts(QWidget* window, int count, int key, std::function<void(int)> function);
