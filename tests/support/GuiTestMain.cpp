// Test entry for areas that need widgets: a QApplication (offscreen) exists for every test. An area
// that needs its own application object defines CreateGuiTestApplication in one of its tests.
#include "platform/ambrel/OffscreenLeakSuppressions.h"
#include "support/HangReport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>
#include <memory>

__attribute__((weak)) QApplication* CreateGuiTestApplication(int& argc, char** argv)
{
  return new QApplication(argc, argv);
}

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  THangReport::Install();
  std::unique_ptr<QApplication> app(CreateGuiTestApplication(argc, argv));
  // As in TestMain.cpp: numbers in stored texts keep the "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
