#include "platform/environment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace vemo::platform {
namespace {

TEST(HostEnvironment, FindsTheWholeNameOnly) {
  ASSERT_EQ(setenv("VEMO_TEST_A", "1", 1), 0);
  ASSERT_EQ(setenv("VEMO_TEST_AB", "", 1), 0);
  const HostEnvironment environment;
  EXPECT_EQ(environment.get("VEMO_TEST_A"), "1");
  EXPECT_EQ(environment.get("VEMO_TEST_AB"), "");  // set, but empty
  EXPECT_EQ(environment.get("VEMO_TEST_"), std::nullopt);
  EXPECT_EQ(environment.get("VEMO_TEST_ABC"), std::nullopt);
  EXPECT_EQ(environment.get(""), std::nullopt);
  // A view cut out of a longer text, with no NUL after it.
  EXPECT_EQ(environment.get(std::string_view("VEMO_TEST_AB=").substr(0, 11)),
            "1");
  unsetenv("VEMO_TEST_A");
  unsetenv("VEMO_TEST_AB");
}

}  // namespace
}  // namespace vemo::platform
