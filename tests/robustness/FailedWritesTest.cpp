// Files the program writes when asked, on a disk that cannot take them: the program says
// which file failed and why, exits with status 1, and leaves no half-written file behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/robustness/ProcessSupport.h"

namespace Robustness {
namespace {

// Runs the game with `args` added, its file size limited to `limit` bytes (0: none) so that
// writes past it fail as on a full disk.
ChildResult RunGame(const fs::path& saves, std::vector<std::string> args, rlim_t limit) {
  std::vector<std::string> command = {GameProgram().string(),
                                      "--headless",
                                      "--frames",
                                      "60",
                                      "--data-dir",
                                      std::string(NF_SOURCE_DIR) + "/data",
                                      "--save-dir",
                                      saves.string()};
  command.insert(command.end(), args.begin(), args.end());
  return RunChild([&] {
    if (limit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit rl{limit, limit};
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    ChildResult game = RunProgram(command);
    return std::to_string(game.exitCode) + " " + game.output;
  });
}

TEST(FailedWrites, EveryRequestedFileThatCannotBeWrittenIsReportedWithExitStatusOne) {
  if (GameProgram().empty()) GTEST_SKIP() << "the game program is not built";
  TempFolder folder("writes");
  struct Case {
    const char* option;
    const char* message;
  };
  const Case cases[] = {{"--dump-state", "state dump: cannot write"},
                        {"--record", "recording: cannot write"},
                        {"--screenshot", "cannot be written"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // A device that is always full, and a disk that fills up partway through the file.
    ChildResult full = RunGame(folder.Path() / "saves", {c.option, "/dev/full"}, 0);
    EXPECT_EQ(full.output.substr(0, 2), "1 ") << full.output;
    EXPECT_NE(full.output.find(c.message), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("/dev/full"), std::string::npos) << full.output;
    EXPECT_NE(full.output.find("No space left on device"), std::string::npos) << full.output;

    const fs::path file = folder.Path() / "out.file";
    ChildResult partway = RunGame(folder.Path() / "saves", {c.option, file.string()}, 300);
    EXPECT_EQ(partway.output.substr(0, 2), "1 ") << partway.output;
    EXPECT_NE(partway.output.find(c.message), std::string::npos) << partway.output;
    EXPECT_FALSE(fs::exists(file)) << "a truncated file was left as if whole";

    ChildResult fine = RunGame(folder.Path() / "saves", {c.option, file.string()}, 0);
    EXPECT_EQ(fine.output.substr(0, 2), "0 ") << fine.output;
    EXPECT_GT(fs::file_size(file), 300u);
    fs::remove(file);
  }
}

// What may already be in the place of a file asked for: a link is replaced, never written
// through; a pipe no one reads and a folder are reported at once.
TEST(FailedWrites, ALinkInTheTargetsPlaceIsReplacedAndAPipeOrFolderIsReported) {
  if (GameProgram().empty()) GTEST_SKIP() << "the game program is not built";
  TempFolder folder("targets");
  const fs::path target = folder.Path() / "out.file";
  const fs::path outside = folder.Path() / "precious";
  for (const char* option : {"--dump-state", "--record", "--screenshot"}) {
    SCOPED_TRACE(option);
    std::ofstream(outside) << "keep me";
    fs::create_symlink(outside, target);
    ChildResult linked = RunGame(folder.Path() / "saves", {option, target.string()}, 0);
    EXPECT_EQ(linked.output.substr(0, 2), "0 ") << linked.output;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    EXPECT_GT(fs::file_size(target), 300u);
    std::ifstream kept(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me") << "written through the link";
    fs::remove(target);

    ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
    ChildResult pipe = RunGame(folder.Path() / "saves", {"--frames", "1", option, target.string()}, 0);
    EXPECT_EQ(pipe.output.substr(0, 2), "1 ") << pipe.output;
    EXPECT_NE(pipe.output.find("no one reads the pipe"), std::string::npos) << pipe.output;
    fs::remove(target);

    fs::create_directory(target);
    ChildResult inPlace = RunGame(folder.Path() / "saves", {"--frames", "1", option, target.string()}, 0);
    EXPECT_EQ(inPlace.output.substr(0, 2), "1 ") << inPlace.output;
    EXPECT_NE(inPlace.output.find("a folder is in its place"), std::string::npos) << inPlace.output;
    fs::remove(target);
    // A link to a stream is the stream: /dev/stdout stays the system's link.
    ChildResult stream = RunGame(folder.Path() / "saves", {"--frames", "1", option, "/dev/stdout"}, 0);
    EXPECT_EQ(stream.output.substr(0, 2), "0 ") << stream.output;
    EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
    for (const auto& entry : fs::directory_iterator(folder.Path()))
      EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path() << " left aside";
  }
}

}  // namespace
}  // namespace Robustness
