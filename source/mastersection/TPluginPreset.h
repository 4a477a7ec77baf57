// MasterSection::TPluginPreset: the preset of one plug-in's parameters, reached through its element
// handle. A VST3 plug-in's preset is the raw bytes of a ".vstpreset" file; every other plug-in's is
// a tagged stream holding the framework's state under "bas" and the parameters as the "Opcodes"
// config under "opc". It lives while the presets menu runs one operation on it. Main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QByteArray>
#include <QString>

class TConfig;
class TPlugin;
class TPluginUi;

namespace MasterSection
{
class TPluginPreset : public TAbstractPreset
{
public:
  // name: the plug-in's name, the kind of its presets; folder below the settings root. A VST3 preset
  // gets the extension "vstpreset".
  TPluginPreset(QString const& name, QString const& folder, bool vst3);
  // The plug-in is shared, the parameter set copied.
  TPluginPreset(TPluginPreset const& other);
  TPluginPreset& operator=(TPluginPreset const& other);
  ~TPluginPreset() override;

  // 0 for the same content, 1 otherwise, as every preset of the framework answers.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TPluginPreset(*this); }
  // Empty texts, no folder, no plug-in.
  TAbstractPreset* CreateDefault() const override { return new TPluginPreset(QString(), QString(), false); }
  // A plug-in preset has no default content.
  bool ResetToDefaults() override { return false; }
  // The framework's hook before saving: the plug-in's current parameters are captured.
  bool PrepareForSave(QObject* owner) override;

  // Both have a parameter set, the sets are equal and so are the raw bytes.
  bool HasSameContent(TPluginPreset const& other) const;
  // Has the editor (without one the element) refresh the handle's parameter block, then takes it:
  // as VST3 preset bytes, or into a new parameter set. False without plug-in.
  bool CaptureFromPlugin();

  // VST3 plug-ins: the framework keeps the raw bytes as the whole file.
  bool UsesRawContent() const override { return IsVst3(); }
  bool GetRawContent(QByteArray& out) const override;
  // Refuses, changing nothing, bytes that are no VST3 preset of the plug-in's class (of any class
  // without plug-in).
  bool SetRawContent(QByteArray const& bytes) override;

  // The section holds "bas" and, when there is a parameter set, "opc".
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False without the section; false too, changing nothing, when "opc" holds no readable config.
  // Without "opc" the preset has no parameter set afterwards.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  void SetPlugin(TPlugin* plugin) { m_plugin = plugin; }
  TPlugin* GetPlugin() const { return m_plugin; }
  // The plug-in's kind decides (5); without plug-in, the flag it was made with.
  bool IsVst3() const;
  TConfig const* GetParameterSet() const { return m_parameterSet; }
  QByteArray const& GetRawBytes() const { return m_rawContent; }

private:
  // The editor that observes the plug-in's element; null without one.
  TPluginUi* Editor() const;

  TPlugin* m_plugin = nullptr;
  QByteArray m_rawContent;
  TConfig* m_parameterSet = nullptr;
  bool m_vst3 = false;
};
} // namespace MasterSection
