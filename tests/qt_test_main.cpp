// GoogleTest main for tests that paint or use the clipboard: a QGuiApplication on the offscreen
// platform unless the environment names another.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "locale_check.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QGuiApplication app(argc, argv);
  nestsampler_test::RequireTestLocale();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
