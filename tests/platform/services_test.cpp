// Global records, installed hosts, the process starter and the event pumps.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/events.h"
#include "platform/global_state.h"
#include "platform/installed_host.h"
#include "platform/process.h"
#include "platform/qt_access.h"

namespace plat {
namespace {

struct CounterRecord {
  int count = 0;
  std::vector<int> items;
};
struct NameRecord {
  std::string name = "default";
};

TEST(GlobalState, ResetGivesFreshRecordsOfEveryType) {
  state<CounterRecord>().count = 7;
  state<CounterRecord>().items.push_back(1);
  state<NameRecord>().name = "changed";
  EXPECT_EQ(&state<CounterRecord>(), &state<CounterRecord>());  // one per process
  reset_all_state();
  EXPECT_EQ(state<CounterRecord>().count, 0);
  EXPECT_TRUE(state<CounterRecord>().items.empty());
  EXPECT_EQ(state<NameRecord>().name, "default");
  state<NameRecord>().name = "again";
  reset_all_state();  // a record reset once is reset again the next time
  EXPECT_EQ(state<NameRecord>().name, "default");
}

struct Greeter {
  virtual ~Greeter() = default;
  virtual int greet() { return 0; }
};
struct LoudGreeter : Greeter {
  int greet() override { return 7; }
};

TEST(InstalledHost, SilentUntilInstalledAndBackAfterNull) {
  InstalledHost<Greeter> slot;
  EXPECT_EQ(slot.get().greet(), 0);
  LoudGreeter a, b;
  EXPECT_EQ(slot.install(&a), nullptr);  // the silent one was answering
  EXPECT_EQ(slot.get().greet(), 7);
  EXPECT_EQ(slot.install(&b), &a);
  EXPECT_EQ(slot.install(nullptr), &b);
  EXPECT_EQ(slot.get().greet(), 0);
  EXPECT_EQ(slot.install(nullptr), nullptr);
}

TEST(Process, StarterCanBeReplacedAndPutBack) {
  // Records each request; only kloma starts.
  struct Starter : ProcessStarter {
    std::vector<ProcessRequest> seen;
    bool start(const ProcessRequest& r) override {
      seen.push_back(r);
      return r.program == "/usr/bin/kloma";
    }
  } starter;
  std::vector<ProcessRequest>& seen = starter.seen;
  ProcessStarter* previous = install_process_starter(&starter);
  EXPECT_EQ(previous, nullptr);  // the real one was in place
  EXPECT_TRUE(start_detached({"/usr/bin/kloma", {"-W/shop/data 1", "-LNAME:P100"}, "/shop/data 1"}));
  EXPECT_FALSE(start_detached({"/usr/bin/other", {}, ""}));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].args, (std::vector<std::string>{"-W/shop/data 1", "-LNAME:P100"}));
  EXPECT_EQ(seen[0].working_dir, "/shop/data 1");
  EXPECT_EQ(install_process_starter(previous), &starter);
}

TEST(Process, RealStarterUsesNoShell) {
  // With a shell, "true; echo" would run; without one it is a program name that does not exist.
  EXPECT_FALSE(start_detached({"true; echo", {}, ""}));
  EXPECT_FALSE(start_detached({"", {}, ""}));
  EXPECT_FALSE(start_detached({"/bin/true", {}, "/no/such/folder"}));
}

TEST(EventPump, DefaultClockAndReplacement) {
  EventPump& plain = event_pump();
  const auto t0 = plain.now_ms();
  plain.pump_events();
  plain.wait_ms(0);
  EXPECT_GE(plain.now_ms(), t0);

  struct FakePump : EventPump {
    int pumps = 0;
    std::int64_t clock = 1000;
    void pump_events() override { ++pumps; }
    std::int64_t now_ms() override { return clock; }
    void wait_ms(int ms) override { clock += ms; }
  } fake;
  EXPECT_EQ(set_event_pump(&fake), nullptr);
  event_pump().pump_events();
  event_pump().wait_ms(25);
  EXPECT_EQ(fake.pumps, 1);
  EXPECT_EQ(event_pump().now_ms(), 1025);
  EXPECT_EQ(set_event_pump(nullptr), &fake);
  EXPECT_EQ(&event_pump(), &plain);
}

TEST(EventPump, QtPumpHandlesPendingEvents) {
  QtEventPump pump;
  int handled = 0;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++handled; }, Qt::QueuedConnection);
  EXPECT_EQ(handled, 0);
  pump.pump_events();
  EXPECT_EQ(handled, 1);
  QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++handled; }, Qt::QueuedConnection);
  pump.wait_ms(0);  // no time to wait still handles what is there
  EXPECT_EQ(handled, 2);
  EXPECT_GE(pump.now_ms(), 0);
}

}  // namespace
}  // namespace plat
