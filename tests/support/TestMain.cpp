// Test entry: a QCoreApplication exists for every test, as in the program.
#include "support/HangReport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);
  THangReport::Install();
  QCoreApplication app(argc, argv);
  // Qt takes the whole locale from the environment; numbers in stored texts keep the "." as the
  // program keeps it, whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
