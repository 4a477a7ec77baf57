// TMarkerCreationDialog: the modeless "Create Marker" tool window of an audio document view: a name
// (a type's default name when auto-naming is on), a marker type and whether creating one end of a
// range selects the other end next. Markers go to the active audio document; the dialog opened while
// the document plays creates its first marker where playback was at that moment. One per view (found
// by its object name), deleted when closed; its choices reach "MarkersUi" then. Main thread only.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/documents/base/FrameTypes.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QToolButton;
class TAutoHideChildToolWindow;
class TContextualVariableSet;
class TLineEdit;

namespace Ui
{
// The dialog's form, built in code.
struct MarkerCreationDialog
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QLabel* m_labName = nullptr;
  TLineEdit* m_name = nullptr;
  QToolButton* m_autoNaming = nullptr;
  QLabel* m_labRegionType = nullptr;
  QComboBox* m_markerType = nullptr;
  QCheckBox* m_toggleStartEnd = nullptr;
  QPushButton* pushButton = nullptr;
  QPushButton* m_create = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMarkerCreationDialog : public TDialog, public Ui::MarkerCreationDialog
{
  Q_OBJECT

public:
  explicit TMarkerCreationDialog(QWidget* view);
  ~TMarkerCreationDialog() override;

  void UpdateControls() override {}
  // The type chosen now, -1 when none is.
  int GetSelectedType() const;
  // Where the next marker goes; -1: where the document puts new markers.

public slots:
  void _OnMarkerType();
  // A marker of the chosen type and name in the active audio document.
  void _Create();
  void _AutoNaming(bool on);
  // Result 1 (accepted) creates first; every result stores the dialog's choices.
  void done(int result) override;

private:
  void SelectType(int type);

  TAutoHideChildToolWindow* m_autoHide = nullptr;
  std::shared_ptr<TContextualVariableSet> m_variables;
  frame_t m_pendingPosition = -1;
};
