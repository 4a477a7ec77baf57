// Test entry for headless areas that paint into images: a QGuiApplication (offscreen) exists for
// every test, so fonts and painters work without any widget.
#include "platform/ambrel/OffscreenLeakSuppressions.h"
#include "support/HangReport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  THangReport::Install();
  QGuiApplication app(argc, argv);
  // As in TestMain.cpp: numbers in stored texts keep the "." whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
