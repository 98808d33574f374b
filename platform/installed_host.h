// One replaceable implementation of an interface with a silent default that answers while none is
// installed, so code that calls back into a program (or a window) also runs alone in tests.
#pragma once

namespace plat {

// `Silent` implements `Interface` and does nothing; the installed object is not owned.
// Keep one per interface behind a function-local static so that it exists before first use.
template <class Interface, class Silent = Interface>
class InstalledHost {
 public:
  // The installed object, or the silent one.
  Interface& get() { return installed_ ? *installed_ : silent_; }
  // Installs `host`; nullptr goes back to the silent one. Returns the previously installed
  // object, nullptr when the silent one was answering.
  Interface* install(Interface* host) {
    Interface* previous = installed_;
    installed_ = host;
    return previous;
  }

 private:
  Silent silent_;
  Interface* installed_ = nullptr;
};

}  // namespace plat
