// The real editor on a private X server, typed into with real key events,
// ended from outside the way a desktop and a terminal end it: a second
// editor beside it, signals while a question or the compiler is open,
// and the display going away. None of it may lose a typed line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "tests/test_util.h"

namespace zorbic {
namespace {

using test::ReadAll;
using test::TempDir;
using test::WriteAll;
using Clock = std::chrono::steady_clock;

// The output of a shell command line, without its last line break.
std::string Output(const std::string& command) {
  std::string out;
  test::RunCommand(command, &out);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A child process of the test: started with its own environment, waited
// for with a limit.
class Child {
 public:
  Child() = default;
  // `fd3_file`, unless empty, is opened for writing as descriptor 3.
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
        const std::string& err_file, const std::string& fd3_file = "") {
    pid_ = fork();
    if (pid_ != 0) return;
    const int err = open(err_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err, 2);
    // What the test process holds is not the editor's to pass on.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    if (!fd3_file.empty()) open(fd3_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args, vars;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    args.push_back(nullptr);
    vars.push_back(nullptr);
    execve(args[0], args.data(), vars.data());
    _exit(127);
  }
  Child(Child&& other) noexcept : pid_(other.pid_), status_(other.status_) { other.pid_ = -1; }
  Child& operator=(Child&& other) noexcept {
    if (this != &other) {
      Stop();
      pid_ = std::exchange(other.pid_, -1);
      status_ = other.status_;
    }
    return *this;
  }
  ~Child() { Stop(); }
  void Stop() {
    if (pid_ > 0 && status_ < -1) {
      kill(pid_, SIGKILL);
      int status;
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }
  void Signal(int sig) const { kill(pid_, sig); }
  // True when it ended within `limit`; its exit status (the signal's
  // number + 128 when a signal ended it) in status().
  bool Ended(std::chrono::milliseconds limit) {
    if (status_ >= -1) return true;
    const Clock::time_point end = Clock::now() + limit;
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (Clock::now() < end);
    return false;
  }
  int status() const { return status_; }

 private:
  pid_t pid_ = -1;
  int status_ = -2;  // -2: running
};

class EndingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Output("command -v Xvfb").empty() || Output("command -v xdotool").empty()) {
      GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps.sh installs them)";
    }
    // The server picks a free display and names it on descriptor 3: tests
    // running side by side never race for one.
    const std::string number_file = home_.File("display");
    unlink(number_file.c_str());
    server_ = Child({Output("command -v Xvfb"), "-displayfd", "3", "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"},
                    {"PATH=/usr/bin:/bin"}, home_.File("xvfb.log"), number_file);
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    std::string number;
    while ((number = ReadAll(number_file)).find('\n') == std::string::npos && Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(number.find('\n'), std::string::npos) << ReadAll(home_.File("xvfb.log"));
    display_ = std::stoi(number);
    // The toolkit's runtime folder goes below it.
    mkdir(home_.File("tmp").c_str(), 0700);
    ASSERT_EQ(test::RunCommand("cp '" + test::BuildDir() + "zorbicide' '" + Program() + "'"), 0);
    WriteAll(program_.File("CMakeCache.txt"), "");
    WriteAll(program_.File("ide.ini"), test::BuildDir() + "zr.exe");
  }
  void TearDown() override {
    editors_.clear();
    windows_.clear();
    server_.Signal(SIGTERM);
    server_.Ended(std::chrono::seconds(5));
  }

  std::string Program() const { return program_.File("zorbicide"); }
  std::string Data() const { return home_.File("data/zorbicide/"); }
  std::string Err() const { return ReadAll(home_.File("stderr")); }
  std::string Display() const { return ":" + std::to_string(display_); }

  // Starts an editor on `words` and waits for its window; its index.
  // `size_limit_blocks` above 0: the editor runs under `ulimit -f` of that
  // many 512-byte blocks.
  size_t StartEditor(const std::vector<std::string>& words = {}, int size_limit_blocks = 0) {
    std::vector<std::string> argv = {Program()};
    if (size_limit_blocks > 0) {
      argv = {"/bin/sh", "-c",
              "ulimit -f " + std::to_string(size_limit_blocks) + " && exec \"$0\" \"$@\"",
              Program()};
    }
    argv.insert(argv.end(), words.begin(), words.end());
    std::vector<std::string> environment = {
        "HOME=" + home_.path(), "XDG_CONFIG_HOME=" + home_.File("config"),
        "XDG_DATA_HOME=" + home_.File("data"), "DISPLAY=" + Display(), "QT_QPA_PLATFORM=xcb",
        "LANG=C.UTF-8", "PATH=/usr/bin:/bin", "TMPDIR=" + home_.File("tmp"),
        // Under X without a session bus, libdbus keeps a read buffer of the
        // toolkit's D-Bus thread to the end: not ours, and these runs are
        // about the text, not leaks (the offscreen tests check those).
        "ASAN_OPTIONS=detect_leaks=0"};
    // The thread-sanitizer run's suppressions hold for the editor too.
    if (const char* tsan = std::getenv("TSAN_OPTIONS")) {
      environment.push_back(std::string("TSAN_OPTIONS=") + tsan);
    }
    editors_.emplace_back(argv, environment, home_.File("stderr"));
    windows_.push_back(WaitForWindow(editors_.back().pid(), "ZORBIC V1.13 WINDOWS EDITOR"));
    return editors_.size() - 1;
  }
  // The window of `pid` with that title, once it shows; "" after 10 s.
  std::string WaitForWindow(pid_t pid, const std::string& title) {
    const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
    do {
      const std::string found = Output(Xdotool("search --all --onlyvisible --pid " +
                                               std::to_string(pid) + " --name '^" + title + "$'"));
      if (!found.empty()) return found.substr(0, found.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (Clock::now() < end);
    return std::string();
  }
  std::string Xdotool(const std::string& words) const {
    return "DISPLAY=" + Display() + " xdotool " + words + " 2>/dev/null";
  }
  // Clicks into the editor's text (which makes its window the active one,
  // with no window manager), then types or presses keys there.
  void TypeInto(size_t editor, const std::string& text) {
    ASSERT_FALSE(windows_[editor].empty());
    test::RunCommand(Xdotool("windowraise " + windows_[editor] + " mousemove --window " +
                             windows_[editor] + " 300 300 click 1 sleep 0.2 type --delay 10 '" +
                             text + "'"));
  }
  void Key(size_t editor, const std::string& key) {
    test::RunCommand(Xdotool("windowraise " + windows_[editor] + " mousemove --window " +
                             windows_[editor] + " 300 300 click 1 sleep 0.2 key " + key));
  }
  Child& Editor(size_t i) { return editors_[i]; }
  // The recovery copies in the data folder, sorted.
  std::vector<std::string> Copies() const {
    std::vector<std::string> copies;
    if (!test::PathExistsForTest(Data())) return copies;
    for (const std::string& name : test::Entries(Data())) {
      if (name.rfind("recovered-", 0) == 0) copies.push_back(Data() + name);
    }
    return copies;
  }

  TempDir program_;
  TempDir home_;
  int display_ = 0;
  Child server_;
  std::vector<Child> editors_;
  std::vector<std::string> windows_;
};

// Start two, type in both, quit the first, quit the second: both texts are
// there, each in its own scratch file.
TEST_F(EndingTest, TwoEditorsInOneProgramFolderKeepTheirOwnScratchFiles) {
  const size_t a = StartEditor();
  TypeInto(a, "print a");
  const size_t b = StartEditor();
  TypeInto(b, "print b");
  Key(a, "ctrl+q");
  ASSERT_TRUE(Editor(a).Ended(std::chrono::seconds(5)));
  Key(b, "ctrl+q");
  ASSERT_TRUE(Editor(b).Ended(std::chrono::seconds(5)));
  EXPECT_EQ(Editor(a).status(), 0);
  EXPECT_EQ(Editor(b).status(), 0);
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "print a");
  EXPECT_EQ(ReadAll(program_.File("default-2.tmp")), "print b");
  // Nothing of the locks is left.
  EXPECT_EQ(test::Entries(program_.path()),
            (std::vector<std::string>{"CMakeCache.txt", "default-2.tmp", "default.tmp", "ide.ini",
                                      "zorbicide"}));
}

// A logout ends every editor with one signal: two files of the same name
// give two copies, both noted.
TEST_F(EndingTest, OneSignalEndingTwoEditorsOnSameNamedFilesKeepsBothTexts) {
  for (const char* folder : {"a", "b"}) {
    ASSERT_TRUE(test::MakeFolder(home_.File(folder)));
    WriteAll(home_.File(std::string(folder) + "/main.zra"), "PRINT 0\r\n");
  }
  const size_t a = StartEditor({home_.File("a/main.zra")});
  TypeInto(a, "print a");
  const size_t b = StartEditor({home_.File("b/main.zra")});
  TypeInto(b, "print b");
  Editor(a).Signal(SIGTERM);
  Editor(b).Signal(SIGTERM);
  ASSERT_TRUE(Editor(a).Ended(std::chrono::seconds(5)));
  ASSERT_TRUE(Editor(b).Ended(std::chrono::seconds(5)));
  EXPECT_EQ(Editor(a).status(), 0);
  EXPECT_EQ(Editor(b).status(), 0);
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 2u) << Err();
  std::vector<std::string> texts = {ReadAll(copies[0]), ReadAll(copies[1])};
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"PRINT 0\r\nprint a", "PRINT 0\r\nprint b"}));
  const std::string note = ReadAll(Data() + "recovered.txt");
  for (const std::string& copy : copies) EXPECT_NE(note.find(copy + "\n"), std::string::npos);
  EXPECT_EQ(ReadAll(home_.File("a/main.zra")), "PRINT 0\r\n");
}

// With the save question open the request is acted on at once: the text is
// kept before a SIGKILL could follow, and the process is gone. Ctrl+C and
// Ctrl+\ in the terminal are such requests too.
TEST_F(EndingTest, ASignalWhileTheSaveQuestionIsOpenKeepsTheTextWithinASecond) {
  for (const int sig : {SIGTERM, SIGINT, SIGQUIT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    for (const std::string& copy : Copies()) unlink(copy.c_str());
    WriteAll(home_.File("game.zra"), "PRINT 0\r\n");
    const size_t e = StartEditor({home_.File("game.zra")});
    TypeInto(e, "print 1");
    Key(e, "ctrl+n");
    ASSERT_NE(WaitForWindow(Editor(e).pid(), "Confirm"), "") << "no save question";
    Editor(e).Signal(sig);
    ASSERT_TRUE(Editor(e).Ended(std::chrono::seconds(1))) << "still running";
    EXPECT_EQ(Editor(e).status(), 0);
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u) << Err();
    EXPECT_EQ(ReadAll(copies[0]), "PRINT 0\r\nprint 1");
    EXPECT_EQ(ReadAll(home_.File("game.zra")), "PRINT 0\r\n");
  }
}

// The X server going away alone (it crashed) or with the editor (a
// logout, both asked to end at once).
TEST_F(EndingTest, TheDisplayGoingAwayKeepsTheText) {
  WriteAll(home_.File("game.zra"), "PRINT 0\r\n");
  const size_t e = StartEditor({home_.File("game.zra")});
  TypeInto(e, "print 1");
  server_.Signal(SIGKILL);
  ASSERT_TRUE(Editor(e).Ended(std::chrono::seconds(5)));
  const std::vector<std::string> copies = Copies();
  ASSERT_EQ(copies.size(), 1u) << Err();
  EXPECT_EQ(ReadAll(copies[0]), "PRINT 0\r\nprint 1");
}

TEST_F(EndingTest, AskingTheDisplayAndTheEditorToEndTogetherKeepsTheText) {
  // Each time a fresh start: the race goes either way.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) SetUp();
    WriteAll(home_.File("game.zra"), "PRINT 0\r\n");
    const size_t e = StartEditor({home_.File("game.zra")});
    TypeInto(e, "print " + std::to_string(round));
    Editor(e).Signal(SIGTERM);
    server_.Signal(SIGTERM);
    ASSERT_TRUE(Editor(e).Ended(std::chrono::seconds(5)));
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 1u) << Err();
    EXPECT_EQ(ReadAll(copies[0]), "PRINT 0\r\nprint " + std::to_string(round));
    unlink(copies[0].c_str());
    TearDown();
  }
}

// A save past the file-size limit is a failed save like any other, told
// in its message; the editor is not killed by the limit's signal, and the
// old file stays whole.
TEST_F(EndingTest, ASavePastTheFileSizeLimitFailsAndTheEditorGoesOn) {
  std::string old_bytes;
  for (int i = 0; i < 200; ++i) old_bytes += "PRINT " + std::to_string(i) + "\r\n";
  ASSERT_GT(old_bytes.size(), 1024u);
  const std::string path = home_.File("game.zra");
  WriteAll(path, old_bytes);
  const size_t e = StartEditor({path}, 2);  // 1024 bytes
  TypeInto(e, "print 1");
  Key(e, "ctrl+s");
  const std::string box = WaitForWindow(Editor(e).pid(), "ERROR");
  EXPECT_NE(box, "") << "no message of the failed save";
  EXPECT_FALSE(Editor(e).Ended(std::chrono::milliseconds(200))) << Editor(e).status();
  EXPECT_EQ(ReadAll(path), old_bytes);
  for (const std::string& name : test::Entries(home_.path())) {
    EXPECT_NE(name.rfind(".zorbic-", 0), 0u) << "a temporary file was left: " << name;
  }
}

// The compiler started by the editor ends with it, and it inherited neither
// the editor's blocked signals nor a descriptor of its termination watch.
TEST_F(EndingTest, ACompilerRunningWhenTheEditorIsAskedToEndEndsWithIt) {
  const std::string script =
      "#!/bin/sh\n"
      "grep SigBlk /proc/self/status > '" +
      home_.File("blocked") +
      "'\n"
      "ls -l /proc/$$/fd > '" +
      home_.File("fds") +
      "'\n"
      "echo $$ > '" +
      home_.File("pid.tmp") +
      "'\n"
      "mv '" +
      home_.File("pid.tmp") + "' '" + home_.File("pid") +
      "'\n"
      "exec sleep 60\n";
  WriteAll(program_.File("zr.exe"), script);
  ASSERT_EQ(chmod(program_.File("zr.exe").c_str(), 0755), 0);
  unlink(program_.File("ide.ini").c_str());
  const size_t e = StartEditor();
  TypeInto(e, "print 1");
  Key(e, "F5");
  const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
  while (!test::PathExistsForTest(home_.File("pid")) && Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const std::string compiler = ReadAll(home_.File("pid"));
  ASSERT_FALSE(compiler.empty()) << "the compiler did not start";
  // Every thread of the editor holds the termination signals back (SIGHUP,
  // SIGINT, SIGQUIT, SIGTERM: bits 0, 1, 2 and 14) but the watch's own,
  // which waits for them.
  const std::string masks =
      Output("cd /proc/" + std::to_string(Editor(e).pid()) +
             "/task && for t in *; do grep -q '^Name:.zorbic-signals$' $t/status || "
             "sed -n 's/^SigBlk:.//p' $t/status; done");
  ASSERT_GE(masks.size(), 16u);
  for (std::size_t at = 0; at + 16 <= masks.size(); at += 17) {
    EXPECT_EQ(std::stoull(masks.substr(at, 16), nullptr, 16) & 0x4007u, 0x4007u) << masks;
  }
  EXPECT_NE(Output("grep -l '^Name:.zorbic-signals$' /proc/" + std::to_string(Editor(e).pid()) +
                   "/task/*/status"),
            "");
  Editor(e).Signal(SIGTERM);
  ASSERT_TRUE(Editor(e).Ended(std::chrono::seconds(3)));
  EXPECT_EQ(Editor(e).status(), 0);
  EXPECT_EQ(ReadAll(program_.File("default.tmp")), "print 1");
  // Gone, or a zombie waiting for a parent that reaps it.
  const std::string state = Output("grep '^State:' /proc/" +
                                   compiler.substr(0, compiler.size() - 1) + "/status 2>/dev/null");
  EXPECT_TRUE(state.empty() || state.find("Z") != std::string::npos) << state;
  EXPECT_EQ(ReadAll(home_.File("blocked")), "SigBlk:\t0000000000000000\n");
  // Standard input is the null device and the outputs are files here.
  const std::string fds = ReadAll(home_.File("fds"));
  EXPECT_EQ(fds.find("pipe:"), std::string::npos) << fds;
  EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
}

}  // namespace
}  // namespace zorbic
