// One QApplication for the whole test binary (fonts, dialogs and the event pump need it), offscreen.
// Compiled into each test binary that drives Qt; the application takes the binary's name.
#include <gtest/gtest.h>

#include <QApplication>

#include <cerrno>
#include <string>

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
  // QApplication keeps argv and may edit it: a copy of the name the binary was started by.
  std::string name_ = program_invocation_short_name;
  char* argv_[2] = {name_.data(), nullptr};
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment);

}  // namespace
