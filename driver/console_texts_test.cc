/*
 * Compares what the console texts print with transcripts from a recording console. In a transcript
 * "{n}" stands for a change to colour n, in its place among the printed text, so the tests fix the
 * order of colours, breaks and words together. Pieces printed one after another run together
 * there, so splitting a print in two does not change the result.
 */
#include "driver/console_texts.h"

#include <gtest/gtest.h>

#include "driver/build_texts.h"
#include "tests/recording_console.h"

namespace vemo::driver {
namespace {

using testing::RecordingConsole;

TEST(ShowStatus, BulletTextAndBlueLeftCurrent) {
  RecordingConsole console;
  // The percent sign checks that the text is printed as it is and not taken as a format.
  show_status(console, "100% done");
  EXPECT_EQ(console.transcript, "{8}\n\r \xFE{2} 100% done{1}");
  EXPECT_EQ(console.current_colour, colour::kBlue);
}

TEST(ShowTitle, ColoursAndTextsInOrder) {
  RecordingConsole console;
  show_title(console);
  EXPECT_EQ(console.transcript,
            "{8} \xFE{11} VEMO - Skellond {9}v1.00\r\n"
            "{8} \xFE (c){3} " +
                std::string(build_texts::kCredit) + " {9}" +
                std::string(build_texts::kYears) + "\r\n");
}

TEST(BuildTexts, CreditIsTwentyGlyphsInGroupsOfSixSixAndEight) {
  const std::string_view credit = build_texts::kCredit;
  // 6 + 1 + 6 + 1 + 8 = 22 bytes, with the blanks at 6 and 13. An assertion that stops the test,
  // because the lines below index into the text.
  ASSERT_EQ(credit.size(), 22u);
  EXPECT_EQ(credit[6], ' ');
  EXPECT_EQ(credit[13], ' ');
  for (std::size_t i = 0; i < credit.size(); ++i) {
    if (i == 6 || i == 13) continue;
    // Without the cast, a glyph such as 0x8E would be negative where char is signed, and would
    // fail the comparison with 128.
    EXPECT_GE(static_cast<unsigned char>(credit[i]), 128) << "at " << i;
  }
}

TEST(ShowUsage, EndsWithoutALineBreak) {
  RecordingConsole console;
  show_usage(console);
  const std::string& t = console.transcript;
  EXPECT_TRUE(
      t.starts_with("{8}\n\r \xFE{7} Usage - {15}VEMO nodenumber "
                    "hostname options\n\n\r{7}   eg...   VEMO 1 @"));
  EXPECT_NE(t.find(" /Cc:\\ra\\vemo.col{15}\r\n\n   Options...{7}\r\n\n   "
                   "/C<filespec>    - Full path & name of colour config "
                   "file.  Do NOT include <>{7}\r\n   /NOHANDLES      - Do "
                   "not generate 'handle' internet address{7}\r\n   /ASC"
                   "            - Also generate plain text (non-ANSI) screen "
                   "- NETADDRx.ASC"),
            std::string::npos);
  EXPECT_TRUE(t.ends_with("{15}\r\n\n   (NB:  Options ARE case sensitive)"));
}

TEST(ShowContact, StartsOnAFreshLineAndLinesUpItsValues) {
  RecordingConsole console;
  show_contact(console);
  const std::string& t = console.transcript;
  EXPECT_TRUE(
      t.starts_with("{8}\n\n\r \xFE{7} Contacting Quillmere Software..."
                    "{8}\n\r \xFE{11} BBS     - {15}Quillmere Music"
                    "{3}\r\n             Node 1 - "));
  // The colour is recorded again for each node line, although cyan is already current, because
  // node_line sets it every time.
  EXPECT_NE(t.find("{3}\r\n             FidoNet 99:999/999 - 24 hours"
                   "{8}\n\r \xFE{11} FAX     - {15}"),
            std::string::npos);
  EXPECT_NE(t.find("{11} Email   - {15}"), std::string::npos);
  // The closing CR has no LF after it: the cursor stays on the last line, and the caller moves on
  // from there.
  EXPECT_TRUE(t.ends_with("{11} WWW     - {15}" +
                          std::string(build_texts::kWeb) + "\r"));
}

}  // namespace
}  // namespace vemo::driver
