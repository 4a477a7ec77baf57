// TGenericPluginUi: the host-drawn editor of a built-in element without an editor of its own: a row
// per shown parameter of the element's block (name, a control chosen from the parameter's kind and
// range, the value text and the unit). It keeps a private copy of the block and keeps the controls,
// the copy and the running element in step both ways. Main thread only; the block copy is touched
// under the editor mutex where other parts of the system hand blocks in or take them out.
#pragma once

#include "source/AudioEngine/TPluginUi.h"
#include "source/vst/ui/HostDrawnRow.h"

#include <QPointer>
#include <QString>
#include <QVector>

#include <atomic>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QToolButton;
class TSlider;
class TPlugin;

class TGenericPluginUi : public TPluginUi
{
  Q_OBJECT

public:
  // The controls a row can get.
  enum EControl
  {
    ENoControl,
    ESlider,
    ECheckBox,
    ERadioButtons,
    EComboBox
  };

  // One shown parameter.
  struct TRow : THostDrawnRow
  {
    int kind = 2;
    int readOnlyValue = 0;
    int index = 0;
    float value = 0;
    float minimum = 0;
    float maximum = 1;
    float step = 1;
    QString valueText;
    QString name;
    QString unit;
    EControl control = ENoControl;
    QComboBox* comboBox = nullptr;
  };

  // block: the element's current block (never null); ref: the element's plug-in reference.
  TGenericPluginUi(TRefOpcodes const* block, TPluginRef const& ref);
  ~TGenericPluginUi() override;
  static TGenericPluginUi* Create(TRefOpcodes const* block, TPluginRef const& ref);

  // Builds the rows into the window's view widget; the arguments are not used.
  void BuildPluginView(void* parent, QSize* size, void** nativeView, bool useContainer,
                       QPoint origin) override;
  QSize GetViewSize() override { return GetDefaultViewSize(); }
  // The view widget's minimum size hint; (-1, -1) without view.
  QSize GetDefaultViewSize();

  // Takes the values of another block of the element.
  void SetParameterBlock(TRefOpcodes const* block);
  // Copies the working block into the given one.
  void GetParameterBlock(TRefOpcodes* block);
  // The element's output format changed.
  void SetAudioFormat(int sampleRate, int channels, int formatValue);

  // The system's own paths to the above.
  void SetOpcodes(TRefOpcodes const* r) override { SetParameterBlock(r); }
  // Reads the element itself (its block may have changed without the editor); the working block
  // without element.
  void GetOpcodes(TRefOpcodes* r) override;
  void SetFormat(int sampleRate, int channels, int channelLayout) override;

  // Refreshes the texts of row i (every row when i is negative) and, when asked, its control.
  void Display(int i, bool updateControls);

  int GetRowCount() const { return m_rows.size(); }
  TRow const& GetRow(int i) const { return m_rows.at(i); }

  // The value a row's slider position stands for, and the position of a value.
  static double SliderValue(TRow const& row, int position);
  static int SliderPosition(TRow const& row, double value);
  // How many values a stepped parameter has (at least 1, at most 10 000), 0 for a continuous one
  // (a step that is 0, negative or not a number).
  static int CountSteppedValues(double minimum, double maximum, double step);
  // The tick interval of a slider over 0 .. 1000.
  static int SliderTickInterval(double minimum, double maximum, double step);

signals:
  // After every change made through a control, with the working block.
  void SignalParameterChange(TRefOpcodes* block);

public slots:
  void _ValueChanged(int i);
  void _EditValue(int i);
  void _SliderReset(int i);
  void _UpdateControls(TRefOpcodes const* block);

private:
  // A new block with the element's defaults, or (none can be made) a copy of the working block.
  TRefOpcodes* FreshBlock(bool* isDefault = nullptr);
  void ReleaseFresh(TRefOpcodes* block);
  EControl ChooseControl(TRow const& row);
  void BuildCombo(TRow& row, int i, QHBoxLayout* box);
  bool IsResampler() const;
  void ApplyToElement(int i);

  TRefOpcodes* m_block = nullptr;
  QVector<TRow> m_rows;
  QString m_nameText;
  QString m_valueText;
  QString m_unitText;
  // The element reports its format from its queue's thread.
  std::atomic<float> m_outputRate{44100};
  std::atomic<int> m_outputChannels{2};
  int m_formatValue = 0;
  // The view the rows were built into: a view is built once.
  QPointer<QWidget> m_builtView;
};

// The generic editor factory of the built-in elements (SetPluginEditorFactory, kind 1); installed
// with the VST editor factories.
void InstallGenericEditorFactory();

// What both host-drawn editors read of their element before they build their rows: its output format,
// with its output tap switched on for their meters. An element outside a queue knows no format and
// gives the defaults.
struct THostDrawnFormat
{
  float rate = 44100.0f;
  int channels = 1;
  int layout = 0;
};
THostDrawnFormat ReadHostDrawnFormat(TPlugin* element);
// The grid of a host-drawn editor's rows on its view (framed), with the side column in its first
// column.
QGridLayout* BeginHostDrawnRows(QWidget* view, int rowCount);
// The least width of a row's name column.
int HostDrawnNameWidth();
