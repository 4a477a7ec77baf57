// Ui::VariablesAndSnippets: the variables and snippets dialog's widget set, as a form generator would
// write it. Main thread.
#pragma once

#include "platform/ambrel/TPresetBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace Ui
{

// Holds plain pointers and deletes nothing: once setupUi has run, the widgets and layouts belong
// to the dialog through Qt's parent chain and go with it. Before setupUi every pointer is null.
class VariablesAndSnippets
{
public:
  QGridLayout* gridLayout_3 = nullptr;
  QTabWidget* m_tabs = nullptr;
  // The page of the user's variables, tab index 0.
  QWidget* m_tabs2 = nullptr;
  QGridLayout* gridLayout = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QToolButton* m_addVariable = nullptr;
  QToolButton* m_removeVariable = nullptr;
  QTableView* m_userVariablesView = nullptr;
  TPresetBox* m_presetBox = nullptr;
  // The page of the automatic variables, tab index 1.
  QWidget* tab = nullptr;
  QGridLayout* gridLayout_4 = nullptr;
  QLabel* label = nullptr;
  QLabel* label_2 = nullptr;
  QTableView* m_autoVariablesView = nullptr;
  // The page of the snippets, tab index 2.
  QWidget* tab_2 = nullptr;
  QGridLayout* gridLayout_2 = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QToolButton* m_addSnippet = nullptr;
  QToolButton* m_removeSnippet = nullptr;
  QListView* m_snippets = nullptr;
  QDialogButtonBox* m_buttonBox = nullptr;

  // Call once for a dialog, before any member is used: a second call would create a second set of
  // widgets, and Qt refuses a second top-level layout on the same widget. Builds the three pages,
  // then the button box, and fills in the texts last.
  void setupUi(QDialog* VariablesAndSnippets)
  {
    // A name the caller has already given the dialog is kept.
    if (VariablesAndSnippets->objectName().isEmpty())
      VariablesAndSnippets->setObjectName(QStringLiteral("VariablesAndSnippets"));
    VariablesAndSnippets->resize(758, 617);
    VariablesAndSnippets->setProperty("WhatsThisButton", QStringLiteral("topRight"));
    gridLayout_3 = new QGridLayout(VariablesAndSnippets);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    m_tabs = new QTabWidget(VariablesAndSnippets);
    m_tabs->setObjectName(QStringLiteral("m_tabs"));

    QIcon const plus(QStringLiteral(":/icons/plus 16.png"));
    QIcon const minus(QStringLiteral(":/icons/minus 16.png"));
    // Makes a button owned by the given page. The object name equals the member's name, so the
    // button can be found by it at run time.
    auto toolButton = [](QWidget* parent, char const* name, QIcon const& icon)
    {
      auto* const button = new QToolButton(parent);
      button->setObjectName(QString::fromLatin1(name));
      button->setIcon(icon);
      return button;
    };

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it.
    m_tabs2 = new QWidget();
    m_tabs2->setObjectName(QStringLiteral("m_tabs2"));
    gridLayout = new QGridLayout(m_tabs2);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // Also starts without a parent and is adopted by addLayout below. The buttons get the page as
    // parent directly, so they do not depend on that step.
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_addVariable = toolButton(m_tabs2, "m_addVariable", plus);
    horizontalLayout_2->addWidget(m_addVariable);
    m_removeVariable = toolButton(m_tabs2, "m_removeVariable", minus);
    horizontalLayout_2->addWidget(m_removeVariable);
    // The expanding spacer takes the spare width and so keeps both buttons at the leading edge.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Grid rows of this page: 0 the buttons, 1 the table, 2 the preset box.
    gridLayout->addLayout(horizontalLayout_2, 0, 0, 1, 1);
    m_userVariablesView = new QTableView(m_tabs2);
    m_userVariablesView->setObjectName(QStringLiteral("m_userVariablesView"));
    // Includes the change of the current cell as a trigger, so moving to an editable cell is
    // enough to open its editor.
    m_userVariablesView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The dialog's remove slot takes the row of the first selected index, which is unambiguous
    // with one selected cell.
    m_userVariablesView->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLayout->addWidget(m_userVariablesView, 1, 0, 1, 1);
    m_presetBox = new TPresetBox(m_tabs2);
    m_presetBox->setObjectName(QStringLiteral("m_presetBox"));
    m_presetBox->setProperty("CanRestoreFactorySettings", false);
    gridLayout->addWidget(m_presetBox, 2, 0, 1, 1);
    // The title stays empty until retranslateUi sets it. The order of the addTab calls fixes the
    // indexes 0, 1 and 2 by which the dialog's constructor picks the starting tab.
    m_tabs->addTab(m_tabs2, QString());

    tab = new QWidget();
    tab->setObjectName(QStringLiteral("tab"));
    gridLayout_4 = new QGridLayout(tab);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    label = new QLabel(tab);
    label->setObjectName(QStringLiteral("label"));
    label->setWordWrap(true);
    gridLayout_4->addWidget(label, 0, 0, 1, 1);
    label_2 = new QLabel(tab);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setWordWrap(true);
    gridLayout_4->addWidget(label_2, 1, 0, 1, 1);
    m_autoVariablesView = new QTableView(tab);
    m_autoVariablesView->setObjectName(QStringLiteral("m_autoVariablesView"));
    // The table is for reading, and no slot acts on a selection in it.
    m_autoVariablesView->setSelectionMode(QAbstractItemView::NoSelection);
    gridLayout_4->addWidget(m_autoVariablesView, 2, 0, 1, 1);
    m_tabs->addTab(tab, QString());

    tab_2 = new QWidget();
    tab_2->setObjectName(QStringLiteral("tab_2"));
    gridLayout_2 = new QGridLayout(tab_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_addSnippet = toolButton(tab_2, "m_addSnippet", plus);
    horizontalLayout->addWidget(m_addSnippet);
    m_removeSnippet = toolButton(tab_2, "m_removeSnippet", minus);
    horizontalLayout->addWidget(m_removeSnippet);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    gridLayout_2->addLayout(horizontalLayout, 0, 0, 1, 1);
    m_snippets = new QListView(tab_2);
    m_snippets->setObjectName(QStringLiteral("m_snippets"));
    // As in the variables table, moving to a snippet is enough to start editing it.
    m_snippets->setEditTriggers(QAbstractItemView::AllEditTriggers);
    gridLayout_2->addWidget(m_snippets, 1, 0, 1, 1);
    m_tabs->addTab(tab_2, QString());

    gridLayout_3->addWidget(m_tabs, 0, 0, 1, 1);
    m_buttonBox = new QDialogButtonBox(VariablesAndSnippets);
    m_buttonBox->setObjectName(QStringLiteral("m_buttonBox"));
    m_buttonBox->setOrientation(Qt::Horizontal);
    // Ok emits accepted and Cancel emits rejected, which are connected below; Help emits
    // helpRequested, which is not connected here.
    m_buttonBox->setStandardButtons(QDialogButtonBox::Cancel | QDialogButtonBox::Help | QDialogButtonBox::Ok);
    gridLayout_3->addWidget(m_buttonBox, 1, 0, 1, 1);

    // Has to run after the widgets exist and the pages are added, because it dereferences the
    // members and looks up the tabs by page.
    retranslateUi(VariablesAndSnippets);
    // accept and reject are virtual in QDialog, so an override in the dialog's class is what runs.
    QObject::connect(m_buttonBox, &QDialogButtonBox::accepted, VariablesAndSnippets, &QDialog::accept);
    QObject::connect(m_buttonBox, &QDialogButtonBox::rejected, VariablesAndSnippets, &QDialog::reject);
    m_tabs->setCurrentIndex(0);
  }

  // Touches texts only, so it can run again after a change of language without rebuilding the
  // form.
  void retranslateUi(QDialog* VariablesAndSnippets)
  {
    // The first argument is the translation context under which the texts are looked up; a text
    // without a translation comes back unchanged.
    auto tr = [](char const* text) { return QCoreApplication::translate("VariablesAndSnippets", text); };
    VariablesAndSnippets->setWindowTitle(tr("Variables"));
    m_addVariable->setWhatsThis(tr("Creates a new variable."));
    m_removeVariable->setWhatsThis(tr("Deletes the currently edited variable."));
    // Finds the tab by its page rather than by a fixed number, so the title stays with its page if
    // the tabs are reordered.
    m_tabs->setTabText(m_tabs->indexOf(m_tabs2), tr("Custom Variables"));
    // Sets the text with its raw placeholder, which the dialog's constructor replaces after
    // setupUi. Another call brings the placeholder back, so the replacement has to be repeated
    // after it.
    label->setText(tr("The values of these variables are <b>automatically</b> set when running $APP_NAME$."));
    label_2->setText(tr("This table is a read-only reference."));
    m_tabs->setTabText(m_tabs->indexOf(tab), tr("Auto Variables"));
    m_addSnippet->setWhatsThis(tr("Create a new tool definition."));
    m_removeSnippet->setWhatsThis(tr("Delete the currently edited tool."));
    m_tabs->setTabText(m_tabs->indexOf(tab_2), tr("Text Snippets"));
  }
};

} // namespace Ui
