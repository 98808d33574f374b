// A process starter that records what would run instead of starting it, installed while it lives.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace test_support {

class RecordingStarter : public plat::ProcessStarter {
 public:
  // Each request goes to requests, and "start" to log when one is given; every start succeeds.
  explicit RecordingStarter(std::vector<plat::ProcessRequest>& requests, std::vector<std::string>* log = nullptr)
      : requests_(requests), log_(log), previous_(plat::install_process_starter(this)) {}
  ~RecordingStarter() override { plat::install_process_starter(previous_); }
  RecordingStarter(const RecordingStarter&) = delete;
  RecordingStarter& operator=(const RecordingStarter&) = delete;

  bool start(const plat::ProcessRequest& request) override {
    if (log_) log_->push_back("start");
    requests_.push_back(request);
    return true;
  }

 private:
  std::vector<plat::ProcessRequest>& requests_;
  std::vector<std::string>* log_;
  plat::ProcessStarter* previous_;
};

}  // namespace test_support
