// The "Time Format" dialog: edits a time ruler's timecode options, clock style and music settings on
// a working copy; ExecTimeFormatDialog writes the copy back only after OK and makes the ruler's shown
// format follow its unit. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/preferences/ui/Ui_TimeFormat.h"

class TTimeFormatDialog : public TDialog, public Ui::TimeFormat
{
  Q_OBJECT

public:
  // page -1 chooses the page from the ruler's unit.
  TTimeFormatDialog(QWidget* parent, QObject* document, TTimeRulerFormat const& format, long long position,
                    int page);
  ~TTimeFormatDialog() override;

  TTimeRulerFormat const& GetFormat() const { return m_format; }

  void UpdateControls() override {}
  void SaveData() override;

public slots:
  void _UpdateClockExample();
  void _NewSelectedFrameRate();
  void _ShowAbsoluteFrames();
  void _ShowQuaterFrames();
  void _ShowHundredthFrames();
  void _ShowUnits();

private:
  int TimecodeFormatOfBoxes() const;
  void EnableCustomRate();

  QObject* m_document;
  TTimeRulerFormat m_format;
  long long m_position;
  bool m_offsetPage = false;
};

// Runs the dialog modally on the record; true after OK, with the record updated.
bool ExecTimeFormatDialog(QWidget* parent, QObject* document, TTimeRulerFormat& format, long long position,
                          int page);
