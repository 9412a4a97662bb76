#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/exit_codes.h"
#include "tests/window/x_session.h"

namespace rt::testing::x {

// Names the cases of a table of test cases by their `name` member.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& tested) {
  return tested.param.name;
}

// A test with its own virtual display and one program in a window on it.
class WindowTest : public ::testing::Test {
 protected:
  // Starts the program and waits for its window, which then has the focus.
  void start(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions = nullptr) {
    program_ = std::make_unique<Process>(argv, actions);
    const std::optional<unsigned long> found = wait_for_window("Untitled");
    ASSERT_TRUE(found) << "no window titled Untitled";
    window_ = *found;
    ASSERT_TRUE(focus(window_)) << "the window never took the focus";
  }

  // The first screen that satisfies `wanted`; a failure that shows the last
  // screen when none did.
  ScreenText wait_for(const std::function<bool(const ScreenText&)>& wanted, const std::string& what) const {
    const ScreenWait wait = wait_for_screen(window_, wanted);
    EXPECT_TRUE(wait.found) << "waiting for " << what << ", the window shows:\n" << wait.screen.to_string();
    return wait.screen;
  }

  VirtualDisplay display_;
  std::unique_ptr<Process> program_;
  unsigned long window_ = 0;
};

}  // namespace rt::testing::x
