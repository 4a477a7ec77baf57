// The framework's numeric shortcuts: a letter key followed by a number ("M, 3": marker 3). Numbers 1
// to 9 are two strokes; 10 to 99 repeat the letter first ("M, M, 1, 2"), so that no shortcut is the
// start of another. The letters are often single-key commands as well ("D" brings the Edit tab
// forward); Qt would run those at the first stroke and never see the number, so a key filter on the
// window reads the strokes itself: a number runs the family, and the letter alone runs the window's
// command of that key once the next key is no number or no key follows for a moment. Main thread only.
#pragma once

#include <QKeySequence>

#include <functional>

class QWidget;

// The sequence of the number (1-99) after the key (a Qt::Key letter); empty outside that range.
QKeySequence NumericKeySequence(int number, int key);
// Installs count shortcuts on the window (its whole window): NumericKeySequence(i + 1, key) calls
// function with i. Text fields keep their keys.
void SetupNumericShortcuts(QWidget* window, int count, int key, std::function<void(int)> function);
// How long a lone letter waits for its number before it runs as a single key (ms).
int NumericShortcutWait();
