// The home and settings folders every test binary runs with: fresh temporary folders made before
// main, in place of the user's own, so nothing a test does reaches the user's settings.
#pragma once
#include <string>

namespace test_support {

// The folders HOME and XDG_CONFIG_HOME name while the tests run.
const std::string& test_home_folder();
const std::string& test_config_folder();
// The user's own settings folder, as it was named before the binary replaced it.
const std::string& user_config_folder();

}  // namespace test_support
