/*
 * Checks that is_plain_screen accepts what plain_screen_bytes writes, with or without the handle's
 * row, and turns down near misses. Apart from the empty one, the cases start from real output, so
 * the expected frame is not spelled out here a second time.
 */
#include "screen/plain_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/address_text.h"

namespace vemo::screen {
namespace {

// Both addresses are placed even when the handle's row is left out: plain_screen_bytes drops that
// row itself.
std::string made(bool no_handles) {
  ScreenTemplates templates = default_templates();
  place_address(templates.name_line, "john.smith@bbs.example.org");
  place_address(templates.handle_line, "jaws@bbs.example.org");
  return plain_screen_bytes(templates, no_handles);
}

// What vemo wrote is known by its frame and heading, whatever the
// addresses; anything else, however like it, is the sysop's.
TEST(PlainScreen, KnowsItsOwnFilesAndNoOthers) {
  // Eight rows of 78 bytes, 624 in all.
  const std::string file = made(false);
  // The replacement heading also has 25 characters, so only the wording differs, not the length.
  const std::string title = "Your Internet Address(es)";
  const struct {
    std::string what;
    std::string bytes;
    bool vemos;
  } cases[] = {
      {"as written", file, true},
      {"without the handle's row", made(true), true},
      {"another heading",
       std::string(file).replace(file.find(title), title.size(),
                                 "Your Internet Addresses!!"),
       false},
      {"a line more", file + "    +" + std::string(70, '-') + "+\r\n", false},
      {"cut short", file.substr(0, file.size() - 2), false},
      {"LF line ends",
       [&] {
         std::string lf = file;
         // One CR goes per pass, eight in all, leaving 616 bytes.
         for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) {
           lf.erase(at, 1);
         }
         return lf;
       }(),
       false},
      {"a row without its frame",
       std::string(file).replace(file.find("|     "), 1, " "), false},
      {"the heading alone", file.substr(0, 3 * 78), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_plain_screen(c.bytes), c.vemos);
  }
}

}  // namespace
}  // namespace vemo::screen
