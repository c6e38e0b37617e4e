// A whole editor started in-process the way the program starts, in a
// temporary program folder that stands for the build tree, with the user's
// folders in a temporary folder too, answered by the scripted Platform.
#ifndef ZORBIC_TESTS_EDITOR_FIXTURE_H_
#define ZORBIC_TESTS_EDITOR_FIXTURE_H_

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "editor/editor_control.h"
#include "tests/scripted_platform.h"
#include "tests/test_util.h"

namespace zorbic::test {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteAll(program_.File("zr.exe"), "stand-in");
    WriteAll(program_.File("CMakeCache.txt"), "");
  }
  void TearDown() override {
    session_.reset();
    // A test that ended the editor left QCoreApplication::exit's mark, which
    // ends every loop at once until the application's own loop runs again:
    // the next test's dialogs and tool windows would return before they
    // show. (CTest runs each test in a process of its own; the Windows run
    // does not.)
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  }

  // The program's start with `words` after its name.
  StartOptions Options(const std::vector<std::string>& words = {}) {
    StartOptions options;
    options.executable_path = program_.File("zorbicide");
    options.words = {options.executable_path};
    options.words.insert(options.words.end(), words.begin(), words.end());
    options.launch_directory = program_.path();
    options.config_directory = ConfigFolder();
    options.data_directory = DataFolder();
    return options;
  }
  std::string ConfigFolder() const { return user_.File(Native("config/")); }
  std::string DataFolder() const { return user_.File(Native("data/")); }

  // Starts the editor with `words` after the program's name.
  void Start(const std::vector<std::string>& words = {}) {
    session_ = StartEditor(Options(words), &platform_);
    ASSERT_NE(session_, nullptr);
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Pump();
  }

  EditorSession& session() { return *session_; }
  MainWindow& window() { return session_->window(); }
  EditorControl& editor() { return session_->window().editor(); }
  AppState& state() { return session_->state(); }
  std::string Status(int field) { return window().Status(field); }
  void Command(int id) { emit window().CommandRequested(id); }
  static void Pump() { QCoreApplication::processEvents(); }

  // Puts `text` (lines separated by "\r") in the control without undo
  // steps, the caret at the start of `caret_line` (from 1; 0: the end), as
  // if the editor had just started on it: no line counts as left.
  void SetText(const std::string& text, int caret_line = 0) {
    editor().ResetText(text);
    if (caret_line > 0) editor().SelectRange(caret_line - 1, 1, caret_line - 1, 1);
    state().previous_caret_line = 0;
    Pump();
  }

  TempDir program_;
  TempDir user_;
  ScriptedPlatform platform_;
  std::unique_ptr<EditorSession> session_;
};

}  // namespace zorbic::test

#endif  // ZORBIC_TESTS_EDITOR_FIXTURE_H_
