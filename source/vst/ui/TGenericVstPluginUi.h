// TGenericVstPluginUi: the host-drawn editor of a VST3 plug-in without a view of its own, or of a
// VST2 plug-in without an editor: a framed row per parameter (name, value text, unit and a slider,
// list, radio pair or check box chosen from the parameter's step count). VST3 edits reach the
// plug-in through its component handler, VST2 values through setParameter under the instance
// mutex. Main thread only, apart from GetOpcodes (the element's read, under the editor
// mutex, then the instance mutex).
#pragma once

#include "source/AudioEngine/TPluginUi.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/ui/HostDrawnRow.h"

#include <QString>
#include <QVector>

#include <atomic>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;
class TSlider;
class TVstOpcodes;

class TGenericVstPluginUi : public TPluginUi
{
  Q_OBJECT

public:
  struct TParameter : THostDrawnRow
  {
    // VST3: the parameter id; VST2: the parameter index.
    unsigned int id = 0;
    double value = 0;
    double minimum = 0;
    double maximum = 1;
    double step = 0.001;
    int stepCount = 0;
    QString title;
    QString name;
    QString unit;
    QComboBox* list = nullptr;
  };

  // Clones the block and shares its instance. No parameter when the plug-in has none that can be
  // shown or a VST3 controller cannot be made ready.
  TGenericVstPluginUi(TPluginRef const& ref, TRefOpcodes* block);
  ~TGenericVstPluginUi() override;

  int GetParameterCount() const { return m_parameters.size(); }
  TParameter const& GetParameter(int i) const { return m_parameters.at(i); }

  void BuildPluginView(void* parent, QSize* size, void** nativeView, bool useContainer,
                       QPoint origin) override;
  QSize GetViewSize() override;
  void OnProgramChanged(int slot) override;
  // A VST2 plug-in's program and bank menu; false for VST3.
  bool ShowOwnPresetMenu(int slotIndex, QWidget* parent, QRect* buttonRect) override;
  void SetPresetName(QString const& name) override;
  void SetOpcodes(TRefOpcodes const* r) override;
  // The element's read of the plug-in's state (GetOpcodes).
  void GetOpcodes(TRefOpcodes* r) override;
  void SetFormat(int sampleRate, int channels, int channelLayout) override;

  // Remote control, VST3 only: ids as decimal text.
  QByteArray FindParameterAt(QPoint position, QWidget* underMouse, int viewHeight) override;
  QByteArray FindParameterByTitle(QString const& title) override;
  void ChangeParameterBy(QByteArray const& id, double delta) override;
  void SetParameterValue(QByteArray const& id, double value) override;
  double GetParameterValue(QByteArray const& id) override;

  Tolvarine::Vst2::AEffect* GetVst2Effect() const override { return m_shell.GetEffect(); }
  TVst3Plugin* GetVst3Plugin() const override;

  // A value the plug-in reported for a parameter id; ids no row has are ignored.
  void OnUpdatedParameter(unsigned int id, double value);
  // The value text of parameter i as the plug-in writes it.
  QString PluginParameterString(int i);
  // Refreshes the texts of parameter i (every one for -1) and, when asked, the control positions.
  void UpdateControls(int index, bool setPositions);
  // Reads every shown value back from the plug-in.
  void ReloadValues();

  float GetOutputRate() const { return m_outputRate; }

public slots:
  void _ValueChanged(int i);
  void _EditValue(int i);
  void _SliderReset(int i);

protected:
  void OnDisplayTick() override;
  QString Vst3VendorName() const override;

private:
  int Find(unsigned int id) const;
  // Stores a VST3 value and reports it as one edit.
  void ReportEdit(int i, double value);
  void RefreshProgramName();

  TVstOpcodes* m_block = nullptr;
  TVstShell m_shell;
  QVector<TParameter> m_parameters;
  QString m_nameText;
  QString m_valueText;
  QString m_unitText;
  // The element reports its format from its queue's thread.
  std::atomic<float> m_outputRate{44100};
  int m_formatWord = 0;
};

// The name, label or display text of a VST2 parameter: read into 64 bytes with the last forced to
// zero, whatever the plug-in writes (the published limits are shorter and often exceeded).
QString ReadVst2ParameterText(Tolvarine::Vst2::AEffect* effect, int opcode, int index, bool latin1);
