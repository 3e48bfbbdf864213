// vemo-view on screens vemo wrote: the layout found on the virtual screen,
// whatever bytes produced it, and the viewer binary's own behaviour.
#include <gtest/gtest.h>

#include <vector>

#include "tests/board.h"
#include "tests/file_contents.h"
#include "tests/temporary_directory.h"
#include "viewer/virtual_screen.h"

namespace vemo::testing {
namespace {

using viewer::VirtualScreen;

std::string text_at(const VirtualScreen& s, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) out += s.at(row, c).glyph;
  return out;
}

// The rows of the screen, top to bottom.
enum ScreenRow {
  kTop,
  kTitle,
  kShadow,
  kUnderline,
  kBand,
  kBoxTop,
  kBlank1,
  kName,
  kHandle,
  kBlank2,
  kBoxBottom,
  kFooter,
  kLastShadow
};

TEST(ViewerLayout, TheScreenVemoWritesHasItsRowsAndColumns) {
  const Board board;
  const std::string host = "@abc.de";
  const RunResult r = board.run({"1", host});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  VirtualScreen s;
  s.play(read_file(board.dir / "TXT/NETADDR1.ANS"));

  EXPECT_EQ(text_at(s, kTop, 0, 80), std::string(80, '\xDC'));
  EXPECT_EQ(text_at(s, kTitle, 27, 25), "Your Internet Address(es)");
  EXPECT_EQ(s.at(kTitle, 0).attributes.background, 2);
  EXPECT_EQ(text_at(s, kShadow, 0, 80), std::string(80, '\xDF'));
  EXPECT_EQ(text_at(s, kFooter, 37, 4), "VEMO");
  EXPECT_EQ(text_at(s, kLastShadow, 0, 80), std::string(80, '\xDF'));
  for (int row = kBoxTop; row <= kBoxBottom; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(s.at(row, 4).glyph, '\xDE');   // left edge
    EXPECT_EQ(s.at(row, 75).glyph, '\xDD');  // right edge
  }
  // Each address starts at interior cell (72 - L) / 2; the interior
  // begins at column 5.
  for (const auto& [row, address] : {std::pair{kName, "john.smith" + host},
                                     std::pair{kHandle, "jaws" + host}}) {
    SCOPED_TRACE(address);
    const int start = 5 + (72 - static_cast<int>(address.size())) / 2;
    EXPECT_EQ(text_at(s, row, start, static_cast<int>(address.size())),
              address);
    EXPECT_EQ(s.at(row, start - 1).glyph, ' ');
    EXPECT_EQ(s.at(row, start + static_cast<int>(address.size())).glyph, ' ');
  }
  // Nothing below the screen.
  EXPECT_EQ(text_at(s, kLastShadow + 1, 0, 80), std::string(80, ' '));
}

TEST(ViewerLayout, WithoutHandlesTheBoxIsOneRowShorter) {
  const Board board;
  ASSERT_EQ(board.run({"1", "@abc.de", "/NOHANDLES"}).exit_status, 0);
  VirtualScreen s;
  s.play(read_file(board.dir / "TXT/NETADDR1.ANS"));
  EXPECT_EQ(text_at(s, kName, 5 + (72 - 17) / 2, 17), "john.smith@abc.de");
  EXPECT_EQ(text_at(s, kHandle, 5, 70), std::string(70, ' '));  // blank row
  EXPECT_EQ(s.at(kBlank2, 4).glyph, '\xDE');
  EXPECT_EQ(text_at(s, kBlank2, 5, 70), std::string(70, '\xDC'));  // bottom
}

TEST(ViewerBinary, ShowsTheScreenAndReportsWhatItCannotRead) {
  const Board board;
  ASSERT_EQ(board.run({"2", "@abc.de"}).exit_status, 0);
  const RunResult shown = run_program(
      VEMO_VIEW_BINARY, {{board.dir / "TXT/NETADDR2.ANS"}, {}, {}, {}});
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_NE(shown.out.find("ann.lee@abc.de"), std::string::npos);
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos);  // not a terminal
  EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), 13);

  const RunResult missing =
      run_program(VEMO_VIEW_BINARY,
                  {{board.dir / "nope.ans", board.dir / "TXT"}, {}, {}, {}});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.err, "vemo-view: " + (board.dir / "nope.ans") +
                             ": no such file\nvemo-view: " +
                             (board.dir / "TXT") + ": a folder, not a file\n");

  // Something that is no screen at all still comes out as text.
  board.dir.write("binary", std::string("\x00\x01\xff\x1b[99Zok\x1b", 11));
  const RunResult odd =
      run_program(VEMO_VIEW_BINARY, {{board.dir / "binary"}, {}, {}, {}});
  EXPECT_EQ(odd.exit_status, 0);
  EXPECT_EQ(odd.out, "\xC2\xA0ok\n");
}

// A .ASC is text already: shown line for line, not played as ANSI.
TEST(ViewerBinary, ShowsAPlainTextScreenAsTheTextItIs) {
  const Board board;
  ASSERT_EQ(board.run({"1", "@abc.de", "/ASC"}).exit_status, 0);
  const std::string plain = read_file(board.dir / "TXT/NETADDR1.ASC");
  std::string expected = plain;
  std::erase(expected, '\r');
  const RunResult shown = run_program(
      VEMO_VIEW_BINARY, {{board.dir / "TXT/NETADDR1.ASC"}, {}, {}, {}});
  EXPECT_EQ(shown.exit_status, 0);
  EXPECT_EQ(shown.out, expected);
  EXPECT_NE(shown.out.find("john.smith@abc.de"), std::string::npos);
}

// The command line of a Linux tool: help and version to standard output,
// "-" for standard input, several files told apart as head(1) does.
TEST(ViewerBinary, BehavesLikeALinuxTool) {
  for (const std::string option : {"-h", "--help"}) {
    SCOPED_TRACE(option);
    const RunResult help =
        run_program(VEMO_VIEW_BINARY, {{option}, {}, {}, {}});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: vemo-view ")) << help.out;
    EXPECT_EQ(help.err, "");
  }
  const RunResult version =
      run_program(VEMO_VIEW_BINARY, {{"--version"}, {}, {}, {}});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "vemo-view " PROJECT_VERSION_TEXT "\n");
  const RunResult unknown = run_program(VEMO_VIEW_BINARY, {{"-x"}, {}, {}, {}});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_NE(unknown.err.find("unknown option -x"), std::string::npos);

  const TemporaryDirectory dir;
  dir.write("one.ans", "first");
  testing::Run run{{dir / "one.ans", "-", dir / "nope.ans"}, {}, {}, {}};
  run.standard_input = "from \x1b[1mstdin";
  const RunResult several = run_program(VEMO_VIEW_BINARY, run);
  EXPECT_EQ(several.out, "==> " + (dir / "one.ans") +
                             " <==\nfirst\n\n==> standard input <==\nfrom "
                             "stdin\n");
  EXPECT_EQ(several.err,
            "vemo-view: " + (dir / "nope.ans") + ": no such file\n");
  EXPECT_EQ(several.exit_status, 1);
}

// A name planted among the board's files reaches the terminal with its
// control bytes as carets, in a header, an error and an option alike.
TEST(ViewerBinary, ShowsPlantedNamesWithoutTheirControlBytes) {
  std::vector<RunResult> shown;
  const RunResult option =
      run_program(VEMO_VIEW_BINARY, {{"--\x1b[2J"}, {}, {}, {}});
  EXPECT_EQ(option.err,
            "vemo-view: unknown option --^[[2J (vemo-view --help lists "
            "them)\n");
  shown.push_back(option);
#ifndef _WIN32  // Windows names cannot hold control bytes
  const TemporaryDirectory dir;
  const std::string planted = "x\x1b]52;c;ZWNobw==\x07.ANS";
  dir.write(planted, "first");
  const RunResult r = run_program(
      VEMO_VIEW_BINARY, {{dir / planted, dir / ("no" + planted)}, {}, {}, {}});
  EXPECT_NE(r.out.find("==> " + dir / "x^[]52;c;ZWNobw==^G.ANS <==\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.err, "vemo-view: " + dir / "nox^[]52;c;ZWNobw==^G.ANS" +
                       ": no such file\n");
  shown.push_back(r);
#endif
  for (const RunResult& run : shown) {
    for (const std::string& text : {run.out, run.err}) {
      EXPECT_EQ(text.find_first_of("\x1b\x07"), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace vemo::testing
