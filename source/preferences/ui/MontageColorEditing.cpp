/*
 * Undo works on copies of the whole TMontageStyle rather than on single colours.
 * BeginMontageColorEdit copies the style into the snapshot, the caller then writes into the style
 * itself, and CommitMontageColorEdit pushes a step that holds the snapshot as its before state.
 * The order begin, write, commit is therefore required. Undo and redo write the live style and
 * bring the snapshot into line, but leave spreading the colours to their caller.
 */
#include "source/preferences/ui/MontageColorEditing.h"

#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TMimeData.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TMontageStyle.h"
#include "source/preferences/TStyleSignals.h"

#include <QUndoStack>

QUndoStack* g_montageColorUndoStack = nullptr;
TMontageStyle* g_montageColorSnapshot = nullptr;
int g_montageColorEditGroup = 0;

namespace
{
TMontageStyle& Style()
{
  if (!g_montageStyle)
    g_montageStyle = std::make_unique<TMontageStyle>();
  return *g_montageStyle;
}

TMontageStyle& Snapshot()
{
  if (!g_montageColorSnapshot)
    g_montageColorSnapshot = new TMontageStyle(Style());
  return *g_montageColorSnapshot;
}
} // namespace

QUndoStack& MontageColorUndoStack()
{
  if (!g_montageColorUndoStack)
  {
    g_montageColorUndoStack = new QUndoStack();
    // QUndoStack takes a limit only while it is empty, so it is set right at creation.
    g_montageColorUndoStack->setUndoLimit(kMontageColorUndoLimit);
  }
  return *g_montageColorUndoStack;
}

void BeginMontageColorEdit()
{
  ++g_montageColorEditGroup;
  Snapshot() = Style();
}

void PropagateMontageColors()
{
  RefreshMontageDocuments();
  emit StyleSignals().SignalUpdatedMontageColors();
}

void CommitMontageColorEdit()
{
  QUndoStack& stack = MontageColorUndoStack();
  // A later change of the same group would only merge into the step on top, which keeps its older
  // state: skip the copy of the whole style that a new step takes.
  QUndoCommand const* top =
      stack.index() > 0 && stack.index() == stack.count() ? stack.command(stack.index() - 1) : nullptr;
  // After an undo the index is below the count, say 3 of 5: top is then null and the push drops
  // the two undone steps.
  if (!top || top->id() != g_montageColorEditGroup)
    stack.push(new TMontageColorEdit());
  PropagateMontageColors();
}

bool CopyScheme(int source, int target, QString const& targetName)
{
  if (source < 0 || source >= kMontageSchemeCount || target < 0 || target >= kMontageSchemeCount ||
      source == target)
    return false;
  BeginMontageColorEdit();
  TWaveStyle& scheme = Style().m_schemes[target];
  scheme = Style().m_schemes[source];
  // The assignment brought the source's name along, so the target's own is written back last.
  scheme.m_name = targetName;
  CommitMontageColorEdit();
  return true;
}

char const kMontageColorsMimeType[] = "application/Varnelo-MontageColors";

QMimeData* MontageSchemeMimeData(int scheme)
{
  auto* data = new TMimeData();
  data->setData(QString::fromLatin1(kMontageColorsMimeType), IntToByteArray(scheme));
  return data;
}

int DroppedMontageScheme(QMimeData const* data)
{
  if (!data || !data->hasFormat(QString::fromLatin1(kMontageColorsMimeType)))
    return -1;
  int const scheme = IntFromByteArray(data->data(QString::fromLatin1(kMontageColorsMimeType)), -1);
  // Scheme 21 would pass the range test of CopyScheme, but it cannot be dragged and gives -1 here.
  return scheme >= 0 && scheme <= kLastCustomScheme ? scheme : -1;
}

void ResetFromFactoryTheme(ETheme theme)
{
  LoadMontageStyleOfTheme(theme);
  PropagateMontageColors();
  SaveMontageStyle();
  // The old before states belong to colours that are gone, so the snapshot is renewed and the
  // history emptied; g_montageStyleTheme stays as it is.
  delete g_montageColorSnapshot;
  g_montageColorSnapshot = new TMontageStyle(Style());
  MontageColorUndoStack().clear();
}

void SwitchMontageColorTheme(int theme)
{
  // The save runs while the style and g_montageStyleTheme still belong to the old theme.
  SaveMontageStyle();
  g_montageStyleTheme = theme;
  LoadMontageStyleOfTheme(theme);
  PropagateMontageColors();
}

void ReleaseMontageColorEditing()
{
  delete g_montageColorSnapshot;
  g_montageColorSnapshot = nullptr;
  delete g_montageColorUndoStack;
  g_montageColorUndoStack = nullptr;
}

TMontageColorEdit::TMontageColorEdit()
    : m_before(new TMontageStyle(Snapshot())), m_id(g_montageColorEditGroup)
{
}

TMontageColorEdit::~TMontageColorEdit()
{
  delete m_before;
  delete m_after;
}

// A step holds one copy at a time: m_before while applied, m_after while undone. Each direction
// trades the live style for the stored copy.
void TMontageColorEdit::redo()
{
  // Nothing at the push: the change is in the style already.
  if (!m_after)
    return;
  delete m_before;
  m_before = new TMontageStyle(Style());
  Style() = *m_after;
  delete m_after;
  m_after = nullptr;
  Snapshot() = Style();
}

void TMontageColorEdit::undo()
{
  if (!m_before)
    return;
  delete m_after;
  m_after = new TMontageStyle(Style());
  Style() = *m_before;
  delete m_before;
  m_before = nullptr;
  Snapshot() = Style();
}

bool TMontageColorEdit::mergeWith(QUndoCommand const* other)
{
  if (!other || other->id() != m_id)
    return false;
  // The older before state stays.
  delete m_after;
  m_after = nullptr;
  return true;
}

namespace
{
TAutoSetting s_montageStyleSetting("MontageStyle", static_cast<TAutoSetting::THookLoad>(nullptr),
                                   &ReleaseMontageColorEditing, nullptr);
} // namespace
