// Ui::SampleRateMenuEditor: the sample-rate menu editor's widget set, as a form generator would write
// it: the common rates on the left, the menu on the right, the move buttons between them. Main thread.
#pragma once

#include "platform/ambrel/TAmbrelImage.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui
{

// Builds a dialog with two lists side by side, a column of three tool buttons between them and a
// button box below. setupUi() creates the widgets as children of the dialog, fills the layouts
// from left to right, sets the texts through retranslateUi() and connects the button box. The
// lists are left empty and the tool buttons unconnected, so moving rates between the lists depends
// on code that uses the public pointers. Qt deletes the widgets with the dialog, and the pointers
// are then invalid.
class SampleRateMenuEditor
{
public:
  QGridLayout* gridLayout = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label = nullptr;
  QListWidget* m_unusedList = nullptr;
  QVBoxLayout* verticalLayout_3 = nullptr;
  QToolButton* m_add = nullptr;
  QToolButton* m_remove = nullptr;
  QToolButton* m_new = nullptr;
  QVBoxLayout* verticalLayout_2 = nullptr;
  QLabel* label_2 = nullptr;
  QListWidget* m_userList = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // The parameter hides the class name inside the method, so SampleRateMenuEditor means the dialog
  // here. It must not be null and must not have a layout yet.
  void setupUi(QDialog* SampleRateMenuEditor)
  {
    if (SampleRateMenuEditor->objectName().isEmpty())
      SampleRateMenuEditor->setObjectName(QStringLiteral("SampleRateMenuEditor"));
    SampleRateMenuEditor->resize(342, 431);
    SampleRateMenuEditor->setSizeGripEnabled(true);
    gridLayout = new QGridLayout(SampleRateMenuEditor);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    label = new QLabel(SampleRateMenuEditor);
    label->setObjectName(QStringLiteral("label"));
    verticalLayout->addWidget(label);
    m_unusedList = List(SampleRateMenuEditor, "m_unusedList");
    verticalLayout->addWidget(m_unusedList);
    horizontalLayout->addLayout(verticalLayout);

    verticalLayout_3 = new QVBoxLayout();
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    // This expanding spacer and its twin at the end of the column share the spare height, which
    // centres the buttons beside the lists. The fixed one of 10 pixels between them sets m_new
    // apart from the two move buttons.
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_add = Button(SampleRateMenuEditor, "m_add", ":/icons/arrow_act_right 16.png");
    verticalLayout_3->addWidget(m_add);
    m_remove = Button(SampleRateMenuEditor, "m_remove", ":/icons/arrow_act_left 16.png");
    verticalLayout_3->addWidget(m_remove);
    verticalLayout_3->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_new = Button(SampleRateMenuEditor, "m_new", ":/icons/plus 16.png");
    verticalLayout_3->addWidget(m_new);
    verticalLayout_3->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addLayout(verticalLayout_3);

    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    label_2 = new QLabel(SampleRateMenuEditor);
    label_2->setObjectName(QStringLiteral("label_2"));
    verticalLayout_2->addWidget(label_2);
    m_userList = List(SampleRateMenuEditor, "m_userList");
    verticalLayout_2->addWidget(m_userList);
    horizontalLayout->addLayout(verticalLayout_2);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    m_buttonBox = new QDialogButtonBox(SampleRateMenuEditor);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    gridLayout->addWidget(m_buttonBox, 1, 0);

    retranslateUi(SampleRateMenuEditor);
    // accept() and reject() are virtual slots of QDialog, so an override in the dialog's class is
    // what runs. The Help button sends helpRequested(), which isn't connected here.
    QObject::connect(m_buttonBox, SIGNAL(accepted()), SampleRateMenuEditor, SLOT(accept()));
    QObject::connect(m_buttonBox, SIGNAL(rejected()), SampleRateMenuEditor, SLOT(reject()));
  }

  // Can be run again on a language change, since it replaces texts and creates nothing. The tool
  // buttons show just an icon, so the tool tip is their one piece of text.
  void retranslateUi(QDialog* SampleRateMenuEditor)
  {
    SampleRateMenuEditor->setWindowTitle(Tr("Customize Sample Rate Menu"));
    // The tags make the label use rich text, so a translation has to keep them for the heading to
    // stay bold.
    label->setText(Tr("<b>Common Sample Rates</b>"));
    label_2->setText(Tr("<b>Sample Rate Menu</b>"));
    m_add->setToolTip(Tr("Add Common Sample Rate to Menu"));
    m_remove->setToolTip(Tr("Remove Sample Rate from Menu"));
    m_new->setToolTip(Tr("Add Custom Sample Rate"));
  }

private:
  static QString Tr(char const* text) { return QCoreApplication::translate("SampleRateMenuEditor", text); }
  static QListWidget* List(QWidget* parent, char const* name)
  {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Clicks and keys can't open an editor on a row, so the user can select a rate but not retype
    // it.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setProperty("showDropIndicator", QVariant(false));
    return list;
  }
  static QToolButton* Button(QWidget* parent, char const* name, char const* icon)
  {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(LazyFileIcon(QString::fromLatin1(icon)));
    return button;
  }
};

} // namespace Ui
