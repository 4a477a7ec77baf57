// TConfirmMarkerDialog: the small modal sheet in which a marker dropped while recording gets its name
// and the offset by which it goes back in time. Its automatic-name button suggests the default name of
// the marker type (GetDefaultMarkerName) and is remembered in the setting "RecordUi" ("autoMarkerName"). Main
// thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/transport/ui/Ui_Record.h"

#include <QString>

#include <cstdint>
#include <memory>

class TContextualVariableSet;

class TConfirmMarkerDialog : public TDialog, public Ui::RecordConfirmMarker
{
  Q_OBJECT

public:
  TConfirmMarkerDialog(QWidget* parent, QString const& name, int32_t type, int32_t offsetMs,
                       std::shared_ptr<TContextualVariableSet> variables);
  ~TConfirmMarkerDialog() override;

  QString const& GetName() const { return m_markerName; }
  int32_t GetOffsetMs() const { return m_offsetMs; }

  void UpdateControls() override {}
  // OK: name, offset and the automatic-name setting from the controls.
  void SaveData() override;

public slots:
  void _AutoNaming(bool on);

private:
  std::shared_ptr<TContextualVariableSet> m_variables;
  QString m_markerName;
  int32_t m_offsetMs = 0;
  int32_t m_type = 0;
};

// The setting "autoMarkerName" of "RecordUi": whether the dialog suggests default names.
bool GetAutoMarkerNaming();
void SetAutoMarkerNaming(bool on);
