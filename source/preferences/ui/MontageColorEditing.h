// The undoable edits of the montage colours: one process-wide undo history of whole-style copies
// (one step per edit group), copying one scheme onto another, resetting the current theme's montage
// colours from a factory theme, switching the montage colour theme, and the setting "MontageStyle",
// which frees the history at quit. Main thread only.
#pragma once

#include "platform/ambrel/ModernStyleColors.h"

#include <QString>
#include <QUndoCommand>

class QMimeData;
class QUndoStack;
class TMontageStyle;

// At most this many colour steps are kept.
constexpr int kMontageColorUndoLimit = 200;

extern QUndoStack* g_montageColorUndoStack;
// The style as it was when the current edit group began.
extern TMontageStyle* g_montageColorSnapshot;
extern int g_montageColorEditGroup;

// The history, created on first use.
QUndoStack& MontageColorUndoStack();
// Starts an edit group: the changes until the next group are one undo step.
void BeginMontageColorEdit();
// Records the changes since the group began (merged into the group's step) and spreads them.
void CommitMontageColorEdit();
// Every open montage chooses its clip colours again, then the application tells the colour receivers.
void PropagateMontageColors();

// Copies the whole source scheme onto the target, which keeps the name it showed, as one step.
// Scheme numbers outside 0 to 33 (a dropped number of another program) or equal ones change nothing
// and push no step; false then.
bool CopyScheme(int source, int target, QString const& targetName);
// The drag data of a scheme in the colour dialog's tree: one format, "application/Varnelo-MontageColors".
extern char const kMontageColorsMimeType[];
QMimeData* MontageSchemeMimeData(int scheme);
// The scheme number a drop carries: only 4 bytes naming a scheme that can be dragged (0 to 20); -1
// without the format, for data of another length, or for any other number.
int DroppedMontageScheme(QMimeData const* data);

// Overwrites the current montage colour theme's colours with the factory theme's and saves them;
// not undoable, and no earlier step remains.
void ResetFromFactoryTheme(ETheme theme);
// Saves the colours in use where allowed, then loads the theme's; the history stays.
void SwitchMontageColorTheme(int theme);
// The save step of the setting "MontageStyle": frees the history and the snapshot.
void ReleaseMontageColorEditing();

class TMontageColorEdit : public QUndoCommand
{
public:
  TMontageColorEdit();
  ~TMontageColorEdit() override;
  void undo() override;
  void redo() override;
  int id() const override { return m_id; }
  bool mergeWith(QUndoCommand const* other) override;

private:
  TMontageStyle* m_before = nullptr;
  TMontageStyle* m_after = nullptr;
  int m_id = 0;
};
