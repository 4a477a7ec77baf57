// What editors inside item views share: the palette that makes an editor look like the cell it
// edits. Main thread only.
#pragma once

class QAbstractItemView;
class QWidget;

// The editor takes the base and text colours of the view's items, so the cell does not flash white.
void SetItemViewEditorPalette(QWidget* editor);
// True while an editor is open in the view (its state is only visible to subclasses); false for null.
bool IsItemViewEditing(QAbstractItemView const* view);
// Every editor open in the view writes its text into its cell and closes, so that a value being typed
// counts when the view is read or reset.
void CommitPersistentEditorBeforeClosingOrReset(QAbstractItemView* view);
