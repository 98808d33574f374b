// harlen started in the current folder as its user starts it, its window up and its first idle
// moment (the -LNAME: open) done, for the tests that drive its real window.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sheets/app/harlen_app.h"
#include "sheets/app/harlen_document.h"
#include "tests/support/data_home.h"

namespace test_support {

// The program, or none when it did not start or its first idle moment did not come.
inline std::unique_ptr<sheets::CHarlenApp> start_harlen(const std::vector<std::string>& args) {
  constexpr int kRoundsToStart = 200;
  auto app = std::make_unique<sheets::CHarlenApp>(sheets::CHarlenApp::Options{false});
  if (!app->InitInstance(args)) return nullptr;
  for (int i = 0; i < kRoundsToStart && !sheets::harlen_state().first_idle_done; ++i) process_events(1);
  if (sheets::harlen_state().first_idle_done != 1) return nullptr;
  process_events();
  return app;
}

}  // namespace test_support
