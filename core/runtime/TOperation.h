// One undoable command (TOperation) with the static record of its kind (TOperation::TTemplate), the
// macro that owns a list of sub-operations, and reusable bases. An operation belongs to one history
// (TChiefOperator) and is linked into it or into one macro at a time; it is used by the thread of
// that history only. Execution times are kept on a monotonic millisecond clock (merging window and
// age limit, so that midnight changes nothing) and as a wall-clock timestamp shown in the log.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TTimer.h"
#include "core/text/TString.h"

#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>

#pragma GCC visibility push(default)

class TChiefOperator;
class TMacroOperation;

// Bits of TOperation::TTemplate::flags.
enum EOperationFlag : int
{
  // Merged with the preceding operations of its kind right after its execution.
  EOpMergeAtOnce = 0x01,
  // A run of its kind is merged when an operation of another kind follows.
  EOpMergeWithDelay = 0x02,
  // Merged only with an operation first executed at most kOperationMergeWindowMs earlier.
  EOpMergeWithinWindow = 0x04,
  // Kept in the history; any other operation clears the history once executed.
  EOpKeep = 0x08,
  EOpRepeatable = 0x10,
  // Not counted against the limit, keeps the redo side, dropped when a non-trivial one arrives.
  EOpTrivial = 0x20,
  EOpTimed = 0x40,
  EOpNotLogged = 0x80
};

constexpr int kOperationMergeWindowMs = 500;

// What a history last did with an operation.
enum EOperationContext : int
{
  EOperationNone = 0, // history cleared
  EOperationDone = 1,
  EOperationUndone = 2,
  EOperationRedone = 3,
  EOperationMerged = 4 // only for the log line of a delayed merge
};

// The clock of a history. The default reads the library's monotonic clock and the system clock;
// a replacement lets the owner (or a test) control time.
class TOperationClock
{
public:
  virtual ~TOperationClock();
  // Monotonic: used to compare executions (merging window, age limit).
  virtual int64_t GetMilliseconds() const;
  // Milliseconds since 1970-01-01 UTC, for display only. Turned into a local time of day only when
  // shown, since that conversion is far slower than an operation.
  virtual int64_t GetWallClockMilliseconds() const;

  static TOperationClock& System();
};

class TOperation : public TListElement
{
public:
  // Describes one kind of operation: a static object of the code that defines the kind. Operations
  // point at it and never copy it; kinds are compared by name as text.
  class TTemplate
  {
  public:
    constexpr explicit TTemplate(char const* templateName)
        : name(templateName), flags(0), shortDescription(""), detailedDescription("")
    {
    }
    constexpr TTemplate(char const* templateName, int templateFlags, char const* shortText,
                        char const* detailedText)
        : name(templateName), flags(templateFlags), shortDescription(shortText ? shortText : ""),
          detailedDescription(detailedText ? detailedText : (shortText ? shortText : ""))
    {
    }

    bool Has(int bits) const { return (flags & bits) != 0; }

    char const* name;
    int flags;
    // Untranslated; translated in the context "Command".
    char const* shortDescription;
    char const* detailedDescription;
  };

  // No value is stored on the monotonic clock yet.
  static constexpr int64_t kNoTime = INT64_MIN;

  TOperation(TTemplate const& kind, TChiefOperator& history, long firstKey, long secondKey);
  // Same kind, keys, context, sequence id and merge flags; cloned GUI states; new id, no times.
  TOperation(TOperation const& other);
  TOperation& operator=(TOperation const&) = delete;
  ~TOperation() override;

  virtual QString GetShortDescription() const;
  virtual QString GetDetailedDescription() const;
  // False: nothing was done. The argument comes unchanged from the history's caller.
  virtual bool Execute(int arg) = 0;
  // By default executes again.
  virtual void Reexecute(int arg);
  virtual void Unexecute(int arg);
  // Instead of Execute when the change was applied outside the history; true keeps the operation.
  virtual bool AcceptAsExecuted();
  // Folds the older operation (of the same kind) into this one; true lets the history delete it.
  virtual bool MergeWithPreviousOperation(TOperation& older);
  virtual bool IsMacro() const;

  void SetContext(char const* context);
  // Take ownership; the state held so far is deleted.
  void AdoptGuiStateBeforeDoing(TObject* state);
  void AdoptGuiStateBeforeUndoing(TObject* state);
  // Hands the state to the caller.
  TObject* ReleaseGuiStateBeforeDoing();
  void UpdateExecutionTime();

  // Same keys, context, kind name and macro-ness.
  bool IsTypeOf(TOperation const& other) const;
  bool IsMergeableAtOnce() const;
  bool IsMergeableWithDelay() const;
  bool IsMergeable() const;
  bool IsTrivial() const { return m_template->Has(EOpTrivial); }

  // A new id for operations that undo and redo together (1, 2, 3 ...).
  static int AllocSequenceId();

  TTemplate const& GetTemplate() const { return *m_template; }
  TChiefOperator& GetHistory() const { return *m_history; }
  long GetFirstKey() const { return m_firstKey; }
  TString<char> const& GetContext() const { return m_context; }
  TMacroOperation* GetOwningMacro() const { return m_owningMacro; }
  TObject* GetGuiStateBeforeDoing() const { return m_guiStateBeforeDoing; }
  TObject* GetGuiStateBeforeUndoing() const { return m_guiStateBeforeUndoing; }
  int GetUniqueId() const { return m_uniqueId; }
  int GetSequenceId() const { return m_sequenceId; }
  void SetSequenceId(int id) { m_sequenceId = id; }
  // 0 none, 1 done or redone, 2 undone.
  int GetLastAction() const { return m_lastAction; }
  void SetLastAction(int action) { m_lastAction = action; }
  // Local times of day; invalid until executed.
  QTime GetLastExecutionTime() const;
  int64_t GetLastExecutionMs() const { return m_lastExecutionMs; }
  int64_t GetFirstExecutionMs() const { return m_firstExecutionMs; }

  // Closed: absorbs no older operations, and its run is not collapsed.
  bool IsMergingClosed() const { return (m_flags & kMergingClosed) != 0; }
  void CloseMerging() { m_flags |= kMergingClosed; }
  // Mergeable at once whatever the template says.
  void SetMergeableAtOnce(bool on)
  {
    m_flags = static_cast<uint8_t>(on ? (m_flags | kForceMergeAtOnce) : (m_flags & ~kForceMergeAtOnce));
  }

private:
  friend class TMacroOperation;

  static constexpr uint8_t kMergingClosed = 0x01;
  static constexpr uint8_t kForceMergeAtOnce = 0x02;

  int64_t m_lastExecutionWallMs = kNoTime;
  int64_t m_lastExecutionMs = kNoTime;
  int64_t m_firstExecutionMs = kNoTime;
  TTemplate const* m_template;
  TChiefOperator* m_history;
  long m_firstKey;
  long m_secondKey;
  TString<char> m_context;
  TMacroOperation* m_owningMacro = nullptr;
  TObject* m_guiStateBeforeDoing = nullptr;
  TObject* m_guiStateBeforeUndoing = nullptr;
  int m_uniqueId;
  int m_sequenceId = 0;
  int m_lastAction = 0;
  uint8_t m_flags = 0;
};

// Owns a list of sub-operations done in order and undone in reverse. When a sub-operation throws,
// those already handled in that pass are turned back before the exception goes on, so that the
// document is never left half changed.
class TMacroOperation : public TOperation
{
public:
  TMacroOperation(TTemplate const& kind, TChiefOperator& history);
  TMacroOperation(TMacroOperation const& other);
  TObject* CreateClone(void* context) const override;

  bool Execute(int arg) override;
  void Reexecute(int arg) override;
  void Unexecute(int arg) override;
  // The older one is a macro of the same kind: merges sub-operation by sub-operation.
  bool MergeWithPreviousOperation(TOperation& older) override;
  bool IsMacro() const override;

  // Return the count afterwards.
  int AddOperation(TOperation* op);
  int DetachOperation(TOperation* op);
  TOperation* DetachFirstOperation();
  bool IsTrulyMergeableWith(TMacroOperation const& other) const;

  int GetCount() const { return m_operations.GetCount(); }

private:
  TFlexList<TOperation> m_operations{EAutoDeleteItems};
};

// Undo and redo are the same exchange.
class TSwapOperation : public TOperation
{
public:
  using TOperation::TOperation;

  void Reexecute(int arg) override;
  void Unexecute(int arg) override;
  virtual void Swap(int arg) = 0;
};

// Changes one text property of an object. The stored value is the new text at construction and,
// after each swap, the text that the property held before.
class TStringOperation : public TSwapOperation
{
public:
  TStringOperation(TTemplate const& kind, TChiefOperator& history, long firstKey, long secondKey,
                   QString const& newValue);

  bool Execute(int arg) override;
  void Swap(int arg) override;
  // Takes the older operation's stored value: the merged one restores the text from before the run.
  bool MergeWithPreviousOperation(TOperation& older) override;
  QString GetDetailedDescription() const override;

  virtual QString GetCurrentValue() const = 0;
  virtual void SetCurrentValue(QString const& value) = 0;
  // After each swap, with the swap's argument.
  virtual void NotifyValueChanged(int arg) = 0;

  QString const& GetStoredValue() const { return m_storedValue; }
  bool IsSwapped() const { return m_swapped; }

private:
  QString m_storedValue;
  bool m_swapped = false;
};

// A toggle: undo and redo execute again; never merged.
class TSwitchOperation : public TOperation
{
public:
  using TOperation::TOperation;

  void Reexecute(int arg) override;
  void Unexecute(int arg) override;
  bool MergeWithPreviousOperation(TOperation& older) override;
};

// "__Null__", kept, no descriptions: the history deletes operations of this kind instead of keeping them.
extern TOperation::TTemplate const g_nullOperationTemplate;

class TNullOperation : public TOperation
{
public:
  explicit TNullOperation(TChiefOperator& history);
  TObject* CreateClone(void* context) const override;
  bool Execute(int arg) override;
};

// What a history last did.
class TOperationId
{
public:
  TOperationId() = default;
  TOperationId(EOperationContext opContext, char const* opName, int opFlags)
      : context(opContext), flags(opFlags), name(opName ? opName : "")
  {
  }

  // Names compared as text.
  bool operator==(TOperationId const& other) const;
  bool operator!=(TOperationId const& other) const { return !(*this == other); }

  EOperationContext context = EOperationNone;
  int flags = 0;
  char const* name = "";
};

// Measures an operation (a timed one, or any when op is null) into *elapsed while it lives; stores
// 0 there when nothing was measured. Nothing at all with a null elapsed.
class TOperationTimer
{
public:
  TOperationTimer(TOperation const* op, double* elapsed);
  ~TOperationTimer();
  TOperationTimer(TOperationTimer const&) = delete;
  TOperationTimer& operator=(TOperationTimer const&) = delete;

private:
  std::unique_ptr<TTimer> m_timer;
  double* m_elapsed;
};

class TMacroOperationHelper
{
public:
  TMacroOperationHelper(TMacroOperation* macroOperation, bool value) : macro(macroOperation), flag(value) {}

  TMacroOperation* macro;
  bool flag;
};

#pragma GCC visibility pop
