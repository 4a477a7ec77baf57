// TMarkerNamingDialog: "Default Marker Names", the modal dialog that edits the default name of each
// marker type on its own copy of the table; the caller takes the copy when it is accepted. Main
// thread only.
#pragma once

#include "platform/ambrel/TDialog.h"

#include <QMap>
#include <QString>

#include <memory>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class TAbstractContextData;
class TLineEdit;

namespace Ui
{
// The dialog's form, built in code.
struct MarkerNaming
{
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QComboBox* m_markerType = nullptr;
  QLabel* label = nullptr;
  TLineEdit* m_name = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;
};
} // namespace Ui

class TMarkerNamingDialog : public TDialog, public Ui::MarkerNaming
{
  Q_OBJECT

public:
  TMarkerNamingDialog(QWidget* parent, QMap<int, QString> const& names);
  ~TMarkerNamingDialog() override;

  void UpdateControls() override {}
  QMap<int, QString> const& GetNames() const { return m_names; }
  // What the name field's hint menu expands its variables with.
  void SetHintContext(std::shared_ptr<TAbstractContextData> context) { m_context = std::move(context); }

public slots:
  void _OnMarkerType();
  void _TextChanged(QString const& text);

private:
  QMap<int, QString> m_names;
  std::shared_ptr<TAbstractContextData> m_context;
};
