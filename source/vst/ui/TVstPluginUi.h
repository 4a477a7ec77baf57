// TVstPluginUi: the editor of a VST plug-in that has an editor of its own. A VST2 editor opens in a
// native child window the plug-in window embeds, is idled on display ticks and closed with the view;
// the editor moves the plug-in's state between the plug-in and parameter blocks (a chunk or the
// parameter list) and renames programs. Main thread only, except GetOpcodes (any thread, under the
// editor mutex, then the instance mutex).
#pragma once

#include "source/AudioEngine/TPluginUi.h"
#include "source/vst/TVstInstance.h"

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class TVstOpcodes;

class TVstPluginUi : public TPluginUi
{
  Q_OBJECT

public:
  // Shares the instance of the given block, else of the given shell, else opens the plug-in (2048-frame
  // blocks; a given shell then shares it). Throws std::runtime_error when the plug-in cannot be opened.
  TVstPluginUi(TPluginRef const& ref, QString const& name, TRefOpcodes* block, TVstShell* shell, int context);
  ~TVstPluginUi() override;

  // The view kind and container flag for the plug-in's own view; false without one.
  bool PrepareView(int* viewKind, bool* useContainer) override;
  void BuildPluginView(void* parent, QSize* size, void** nativeView, bool useContainer,
                       QPoint origin) override;
  void DestroyPluginView() override;
  QSize GetViewSize() override;

  QString GetPresetName() override;
  void OnProgramChanged(int slot) override;
  // The VST2 Presets menu at the mouse, acted on (a program chosen, a file loaded, the current program
  // renamed); false for a plug-in of another kind, which has no such menu.
  bool ShowOwnPresetMenu(int slotIndex, QWidget* parent, QRect* buttonRect) override;

  // Old editors (before version 2400) are painted, clicked, keyed and put to sleep by the host.
  void PaintView() override;
  void MousePress(int x, int y) override;
  void WindowChanged(QWidget* window, QEvent* event) override;
  void KeyPress(QKeyEvent* event) override;
  void KeyRelease(QKeyEvent* event) override;
  QSize FilterViewSize(QSize wanted) override;
  bool MouseWheel(float distance) override;
  QByteArray FindParameterAt(QPoint position, QWidget* underMouse, int viewHeight) override;

  void SetOpcodes(TRefOpcodes const* r) override;
  // Reads the plug-in's state into r, then the own block copies it.
  void GetOpcodes(TRefOpcodes* r) override;
  // The plug-in's current state and program name into the own block.
  void CaptureState();

  Tolvarine::Vst2::AEffect* GetVst2Effect() const override { return m_shell.GetEffect(); }
  TVst3Plugin* GetVst3Plugin() const override;

  int GetVstVersion() const { return m_vstVersion; }

protected:
  void OnDisplayTick() override;
  QString Vst3VendorName() const override;

private:
  // Sends the rectangle request; false for none or for one no window can take.
  bool AskEditorRect(QSize* size, QSize* extent);
  // A new native window for the plug-in to draw into (sized when size is valid), as the parent's id.
  void* MakeNativeView(QSize size, void** nativeView);
  void ReadState(TVstOpcodes* into);
  bool IsOldVst2Editor() const;

  QSize m_lastViewSize{250, 100};
  TVstShell m_shell;
  int m_vstVersion = 1000;
  QString m_name;
  TVstOpcodes* m_block = nullptr;
  QPointer<QWidget> m_nativeView;
  bool m_editorOpened = false;
  bool m_vst3TakesX11Window = false;
};

// Asks for a new name of the current program at the mouse; true when the user confirmed and the
// plug-in got it.
bool RenameVst2Program(QWidget* parent, Tolvarine::Vst2::AEffect* effect);
// The program and bank menu of the shell's VST2 plug-in for an editor: a chosen program becomes
// current (SelectVst2Program); a confirmed new name reaches the plug-in, its cached program names and
// programName. The menu's code (VstPresetsMenu.h); kVstPresetsNothing also when the user cancelled
// the new name. The shell holds a VST2 plug-in.
int ExecVst2ProgramMenu(TPluginUi* editor, TVstShell const& shell, int slotIndex, QWidget* parent,
                        QString* programName);
// Makes the program current in the instance's VST2 plug-in, under the instance mutex, and lets the
// editor (when there is one) take the new program's name for the slot; nothing without a VST2
// plug-in.
void SelectVst2Program(TPluginUi* editor, TVstInstance* instance, int slotIndex, int program);

// The editor factories of the VST kinds 5 and 7 (SetPluginEditorFactory): a TVstPluginUi for a
// plug-in with an editor of its own, a TGenericVstPluginUi for one without (a VST3 plug-in without a
// view); and the built-in elements' host-drawn editor (kind 1).
// Installed once at application start.
void InstallVstEditorFactories();
