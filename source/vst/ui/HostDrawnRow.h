// The rows of both host-drawn editors (built-in elements, and VST plug-ins without a view): one
// sunken frame per parameter with its name over its value and unit, and the control chosen for it.
// Each editor decides which control a parameter gets; the widgets and their wiring are built here
// once. Main thread only.
#pragma once

#include <QFont>
#include <QString>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QRadioButton;
class QSignalMapper;
class QToolButton;
class QWidget;
class TSlider;

// The widgets of one row; a row without some of them keeps those null.
struct THostDrawnRow
{
  QLabel* nameLabel = nullptr;
  QLabel* valueLabel = nullptr;
  QToolButton* valueButton = nullptr;
  QLabel* unitLabel = nullptr;
  TSlider* slider = nullptr;
  QRadioButton* offButton = nullptr;
  QRadioButton* onButton = nullptr;
  QCheckBox* checkBox = nullptr;
};

class THostDrawnRowBuilder
{
public:
  // The mappers belong to the view: they send a row's index on a value change, a click on its value
  // (to edit it) and a slider's reset request.
  explicit THostDrawnRowBuilder(QWidget* view);

  QSignalMapper* ValueMapper() const { return m_valueMapper; }
  QSignalMapper* EditMapper() const { return m_editMapper; }
  QSignalMapper* ResetMapper() const { return m_resetMapper; }

  // Starts row index: the frame with the name, the value (a button that opens the value editor when
  // editable, a label otherwise) and the unit.
  void BeginRow(THostDrawnRow& row, int index, bool editable);
  QFrame* Frame() const { return m_frame; }
  QHBoxLayout* Box() const { return m_box; }

  // The row shows a check box alone: its frame is made again without the texts.
  QCheckBox* MakeCheckBox(THostDrawnRow& row, QString const& text);
  // An off and an on button in place of the value texts.
  void MakeOnOffButtons(THostDrawnRow& row, QString const& offText, QString const& onText);
  // A horizontal slider with ticks on both sides; its range and steps are the caller's.
  TSlider* MakeSlider(THostDrawnRow& row);

private:
  QWidget* m_view;
  QFont m_font;
  int m_nameWidth;
  QSignalMapper* m_valueMapper;
  QSignalMapper* m_editMapper;
  QSignalMapper* m_resetMapper;
  QFrame* m_frame = nullptr;
  QHBoxLayout* m_box = nullptr;
  int m_index = 0;
};

// Hides the value and unit texts of a row whose control shows the value itself.
void HideHostDrawnTexts(THostDrawnRow const& row);
