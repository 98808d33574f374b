// One QApplication for the whole test binary (fonts, dialogs and the event pump need it), offscreen.
// Compiled into each test binary that drives Qt; SUITE_TEST_BINARY names the binary.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtAppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  char name_[sizeof(SUITE_TEST_BINARY)] = SUITE_TEST_BINARY;
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
