// Every example of the README and the manual pages that runs on a Linux
// host, run as it stands: each ```sh block of the README and each block
// of a page's EXAMPLES, in a folder that holds the boards they name
// (/srv/bbs/c, the sample board as drive C:; /srv/bbs/ra, a board named
// by Linux paths), with the built programs first on the PATH. A block
// that no test can run (it builds the project, starts a service, needs
// dosemu2) is known here by its start, with the reason; any other block
// that stops working, or a new one of neither kind, fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "radata/ra_encode.h"
#include "tests/file_contents.h"
#include "tests/temporary_directory.h"

namespace vemo::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = VEMO_SOURCE_DIR;

struct Example {
  std::string where;  // the file, for the test log
  std::string text;   // the block as a shell reads it
};

// The ```sh blocks of the README and of doc/developing.md.
std::vector<Example> readme_examples() {
  std::vector<Example> found;
  for (const char* file : {"README.md", "doc/developing.md"}) {
    const std::string text = read_file(kSource / file);
    for (std::size_t at = text.find("```sh\n"); at != std::string::npos;
         at = text.find("```sh\n", at)) {
      at += 6;
      const std::size_t end = text.find("```\n", at);
      found.push_back({file, text.substr(at, end - at)});
      at = end;
    }
  }
  return found;
}

// The blocks of a manual page's EXAMPLES, with the page's escapes for a
// backslash and a minus taken out.
std::vector<Example> page_examples(const std::string& page) {
  const std::string text = read_file(kSource / "doc" / page);
  std::vector<Example> found;
  const std::size_t section = text.find(".SH EXAMPLES\n");
  const std::size_t section_end = text.find("\n.SH ", section + 1);
  for (std::size_t at = text.find(".nf\n", section);
       at != std::string::npos && at < section_end;
       at = text.find(".nf\n", at)) {
    at += 4;
    const std::size_t end = text.find(".fi\n", at);
    std::string block;
    for (std::size_t i = at; i < end; ++i) {
      if (text[i] == '\\' && i + 1 < end &&
          (text[i + 1] == 'e' || text[i + 1] == '-')) {
        block += text[i + 1] == 'e' ? '\\' : '-';
        ++i;
      } else {
        block += text[i];
      }
    }
    found.push_back({page, block});
    at = end;
  }
  return found;
}

// The blocks no test here can run, known by how they start.
struct NotRun {
  std::string_view start;
  std::string_view why;
};
constexpr NotRun kNotRun[] = {
    {"CMAKE_BUILD_PARALLEL_LEVEL=", "builds and tests the project, as CI does"},
    {"RA='C:\\RA' VEMO_DRIVE_C=/srv/bbs/c dosemu", "needs dosemu2"},
    {"instance=$(systemd-escape", "enables a service; CI checks the unit"},
    {"(cd build && cpack", "packs and installs; CI does both"},
    {"bench/", "a benchmark, which reports and passes nothing"},
    {"packaging/release.sh", "builds every package; CI runs it"},
};

// What a block that builds first runs after the build ("cmake ... && cmake
// --build ... && sample/run-sample.sh": the run of the sample), or nothing
// where it only builds; CI builds the project itself.
std::string after_the_build(std::string block) {
  while (block.starts_with("cmake ")) {
    const std::size_t next = block.find("&& ");
    if (next == std::string::npos || block.find('\n') < next) return "";
    block.erase(0, next + 3);
  }
  return block;
}

class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "srv/bbs");
    fs::create_directories(dir_.path() / "tree");
    const std::string sample = kSource / "sample/c";
    fs::copy(sample, dir_.path() / "srv/bbs/c", fs::copy_options::recursive);
    // The board named by Linux paths: its CONFIG.RA names its text
    // folder by one.
    const fs::path ra = dir_.path() / "srv/bbs/ra";
    fs::create_directories(ra / "TXT");
    dir_.write("srv/bbs/ra/CONFIG.RA",
               radata::encode_config((ra / "TXT").string()));
    fs::copy_file(kSource / "sample/c/RA/USERON.BBS", ra / "USERON.BBS");
    fs::copy_file(kSource / "sample/c/RA/VEMO.COL", ra / "VEMO.COL");
    // The source tree's examples (sample/run-sample.sh, build/...) run in
    // a copy of it, so that nothing is written into the sources.
    fs::copy(kSource / "sample", dir_.path() / "tree/sample",
             fs::copy_options::recursive);
    for (const char* place : {"bin", "tree/build"}) {
      fs::create_directories(dir_.path() / place);
      for (const fs::path& binary :
           {fs::path(VEMO_BINARY), fs::path(VEMO_VIEW_BINARY),
            fs::path(VEMO_WATCH_BINARY)}) {
        fs::create_symlink(binary, dir_.path() / place / binary.filename());
      }
    }
    // Screens for the examples that show one.
    ASSERT_EQ(run("export RA='C:\\RA'\n"
                  "VEMO_DRIVE_C=/srv/bbs/c vemo 1 @bbs.example.org\n"
                  "VEMO_DRIVE_C=sample/c vemo 1 @bbs.example.org\n"
                  "cp sample/c/RA/TXT/NETADDR1.ANS ."),
              0)
        << output();
  }

  // Runs `block` with sh in the copy of the source tree, the boards'
  // folders found where the examples name them; its exit status.
  int run(std::string block) {
    for (std::size_t at = 0;
         (at = block.find("/srv/bbs/", at)) != std::string::npos;) {
      const std::string here = (dir_.path() / "srv/bbs/").string();
      block.replace(at, 9, here);
      at += here.size();
    }
    // A watcher runs until it is stopped: a second is time enough for
    // every screen.
    if (block.find("vemo-watch ") != std::string::npos) {
      block =
          "timeout -s TERM 1 sh -c '" + quoted(block) + "' || test $? -eq 124";
    }
    std::ofstream(dir_.path() / "example.sh") << block << "\n";
    const std::string command =
        "cd '" + (dir_.path() / "tree").string() + "' && PATH='" +
        (dir_.path() / "bin").string() +
        ":/usr/bin:/bin' NODE=1 sh -e ../example.sh >../out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // `text` inside single quotes of the shell.
  static std::string quoted(const std::string& text) {
    std::string out;
    for (const char c : text)
      out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }

  std::string output() const { return read_file(dir_.path() / "out.txt"); }
  // The folder `relative` of the boards' /srv/bbs.
  fs::path boards(const std::string& relative) const {
    return dir_.path() / "srv/bbs" / relative;
  }

  TemporaryDirectory dir_;
};

TEST_F(Examples, EveryLinuxExampleOfTheDocsRuns) {
  std::vector<Example> examples = readme_examples();
  for (const char* page : {"vemo.1.in", "vemo-watch.1.in", "vemo-view.1.in"}) {
    const std::vector<Example> more = page_examples(page);
    EXPECT_FALSE(more.empty()) << page << " shows no example";
    examples.insert(examples.end(), more.begin(), more.end());
  }
  int ran = 0;
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where + ":\n" + example.text);
    std::string block = example.text;
    if (block.starts_with("cmake ")) {
      block = after_the_build(block);
      if (block.empty()) continue;
    } else if (const auto known = std::find_if(
                   std::begin(kNotRun), std::end(kNotRun),
                   [&](const NotRun& n) { return block.starts_with(n.start); });
               known != std::end(kNotRun)) {
      continue;
    }
    // A watcher is seen to write the screens.
    const bool watcher = block.find("vemo-watch ") != std::string::npos;
    if (watcher) fs::remove(boards("c/RA/TXT/NETADDR3.ANS"));
    EXPECT_EQ(run(block), 0) << output();
    if (watcher) {
      EXPECT_TRUE(fs::exists(boards("c/RA/TXT/NETADDR3.ANS"))) << output();
    }
    ++ran;
  }
  // The README's and the pages' examples of vemo, vemo-watch and
  // vemo-view, the Quick start's run of the sample among them.
  EXPECT_GE(ran, 10);
}

// The README's picture is the sample board's screen as ansilove renders
// it: made again from the sample and compared byte for byte, so that it
// stays true.
TEST_F(Examples, TheReadmesPictureIsTheSampleScreen) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "needs ansilove (apt-get install ansilove)";
  }
  const std::string picture = (dir_.path() / "screen.png").string();
  ASSERT_EQ(run("cd ../srv/bbs && RA='C:\\RA' VEMO_DRIVE_C=c vemo 1 "
                "@bbs.example.org '/CC:\\RA\\VEMO.COL' && ansilove -q -o '" +
                picture + "' c/RA/TXT/NETADDR1.ANS"),
            0)
      << output();
  EXPECT_EQ(read_file(picture), read_file(kSource / "doc/screen.png"))
      << "the README's picture is stale: render it again with ansilove -o "
         "doc/screen.png from sample/run-sample.sh's screen";
}

}  // namespace
}  // namespace vemo::testing
