// The Qt desktop services, driven offscreen: each requester is answered from
// inside its own modal loop, the way a user would.
#include "platform/qt_platform.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "tests/test_util.h"

namespace zorbic {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::TempDir;
using test::WriteAll;

// Runs `act` on the next modal widget other than the one active now, from
// inside the loop that shows it; `act` is to close it. Gives up after five
// seconds. Deleting the returned timer stops the watch.
QPointer<QTimer> WhenModal(std::function<void(QWidget*)> act) {
  QWidget* const before = QApplication::activeModalWidget();
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, before, ticks, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == before) {
      if (++*ticks < 500) return;
      ADD_FAILURE() << "no modal widget appeared";
      timer->stop();
      timer->deleteLater();
      return;
    }
    timer->stop();
    act(modal);
    timer->deleteLater();
    // A dialog that `act` failed to close would hang the test: fail instead.
    QTimer::singleShot(2000, qApp, [shown = QPointer<QWidget>(modal)] {
      if (shown == nullptr || !shown->isVisible()) return;
      ADD_FAILURE() << "the modal widget stayed open";
      shown->close();
    });
  });
  timer->start();
  return timer;
}

template <typename T>
T* Child(QWidget* parent, const char* name) {
  T* child = parent->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

TEST(ToQtFilterTest, ConvertsPairsAndLonePatterns) {
  const struct {
    std::string filter;
    QString expected;
  } cases[] = {
      {"", ""},
      {"*.zra", "*.zra"},
      {"Zr EXE|*.exe", "Zr EXE (*.exe)"},
      {"ICON files|*.ICO", "ICON files (*.ICO)"},
      {"Images|*.bmp;*.png|All files|*.*||", "Images (*.bmp *.png);;All files (*)"},
      {"Any|*.*;*.zra;*", "Any (* *.zra)"},
      {"Source|*.zra|*.txt", "Source (*.zra);;*.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToQtFilter(c.filter), c.expected) << c.filter;
}

TEST(ToDesktopUrlTest, KeepsSchemesAndTurnsPathsIntoFileUrls) {
  const QUrl mail = ToDesktopUrl("mailto:someone@example.org");
  EXPECT_EQ(mail.scheme(), "mailto");
  EXPECT_EQ(mail.toString(), "mailto:someone@example.org");

  const QUrl page = ToDesktopUrl("/opt/my zr/help/main.htm");
  EXPECT_TRUE(page.isLocalFile());
  EXPECT_EQ(page.toLocalFile(), "/opt/my zr/help/main.htm");

  const QUrl file = ToDesktopUrl("file:///tmp/a%20b.htm");
  EXPECT_EQ(file.toLocalFile(), "/tmp/a b.htm");
}

TEST(QtPlatformTest, MessageBoxShowsPlainTextAndMapsEveryWayOut) {
  enum class Action { kEscape, kCloseBox, kYes, kNo };
  const struct {
    MessageButtons buttons;
    MessageIcon icon;
    Action action;
    MessageAnswer expected;
  } cases[] = {
      {MessageButtons::kYesNoCancel, MessageIcon::kQuestion, Action::kEscape,
       MessageAnswer::kCancel},
      {MessageButtons::kYesNoCancel, MessageIcon::kQuestion, Action::kCloseBox,
       MessageAnswer::kCancel},
      {MessageButtons::kYesNoCancel, MessageIcon::kQuestion, Action::kYes, MessageAnswer::kYes},
      {MessageButtons::kYesNoCancel, MessageIcon::kStop, Action::kNo, MessageAnswer::kNo},
      // Yes/No leaves by No, its default too.
      {MessageButtons::kYesNo, MessageIcon::kQuestion, Action::kEscape, MessageAnswer::kNo},
      {MessageButtons::kYesNo, MessageIcon::kQuestion, Action::kCloseBox, MessageAnswer::kNo},
      {MessageButtons::kYesNo, MessageIcon::kQuestion, Action::kYes, MessageAnswer::kYes},
      {MessageButtons::kOk, MessageIcon::kStop, Action::kEscape, MessageAnswer::kOk},
      {MessageButtons::kOk, MessageIcon::kStop, Action::kCloseBox, MessageAnswer::kOk},
  };
  QtPlatform platform(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    WhenModal([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr) {
        ADD_FAILURE() << "not a message box";
        widget->close();
        return;
      }
      EXPECT_EQ(box->windowTitle(), "MESSAGE !");
      EXPECT_EQ(box->text(), QString::fromUtf8("<b>12</b> \u20AC & more"));
      EXPECT_EQ(box->textFormat(), Qt::PlainText);
      EXPECT_EQ(box->icon(),
                c.icon == MessageIcon::kStop ? QMessageBox::Critical : QMessageBox::Question);
      EXPECT_EQ(box->button(QMessageBox::Cancel) != nullptr,
                c.buttons == MessageButtons::kYesNoCancel);
      if (c.buttons == MessageButtons::kYesNo) {
        EXPECT_NE(box->button(QMessageBox::Yes), nullptr);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      }
      switch (c.action) {
        case Action::kEscape:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case Action::kCloseBox:
          box->close();
          break;
        case Action::kYes:
          box->button(QMessageBox::Yes)->click();
          break;
        case Action::kNo:
          box->button(QMessageBox::No)->click();
          break;
      }
    });
    EXPECT_EQ(platform.MessageBox("MESSAGE !", "<b>12</b> \u20AC & more", c.icon, c.buttons),
              c.expected);
  }
}

TEST(QtPlatformTest, FileRequesterShowsTheFilterAskedFor) {
  const struct {
    std::string filter;
    int filter_index;
    std::string preset_name;
    QStringList filters;
    QString shown;
  } cases[] = {
      {"Zr EXE|*.exe", 0, "", {"Zr EXE (*.exe)"}, "Zr EXE (*.exe)"},
      {"A|*.a|B|*.b", 1, "", {"A (*.a)", "B (*.b)"}, "B (*.b)"},
      {"A|*.a|B|*.b", 0, "", {"A (*.a)", "B (*.b)"}, "A (*.a)"},
      {"A|*.a|B|*.b", 7, "", {"A (*.a)", "B (*.b)"}, "B (*.b)"},
      // A pattern in the name field picks the filter with that pattern...
      {"ICON files|*.ICO", 1, "*.ico", {"ICON files (*.ICO)"}, "ICON files (*.ICO)"},
      {"*.zra", 0, "*.zra", {"*.zra"}, "*.zra"},
      {"A|*.a|B|*.b", 1, "*.b", {"A (*.a)", "B (*.b)"}, "B (*.b)"},
      // ...or becomes one of its own.
      {"A|*.a", 1, "*.txt", {"*.txt", "A (*.a)"}, "*.txt"},
      {"", 0, "*.txt", {"*.txt"}, "*.txt"},
  };
  TempDir temp;
  QtPlatform platform(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter + " " + std::to_string(c.filter_index) + " " + c.preset_name);
    WhenModal([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      if (dialog == nullptr) {
        ADD_FAILURE() << "not a file dialog";
        widget->close();
        return;
      }
      EXPECT_EQ(dialog->windowTitle(), "Choose ICO 32x32x16...");
      EXPECT_EQ(dialog->directory().absolutePath(),
                QDir(QString::fromStdString(temp.path())).absolutePath());
      EXPECT_EQ(dialog->nameFilters(), c.filters);
      EXPECT_EQ(dialog->selectedNameFilter(), c.shown);
      dialog->reject();
    });
    FileRequest request{"Choose ICO 32x32x16...", c.preset_name, c.filter, c.filter_index,
                        temp.path()};
    EXPECT_EQ(platform.OpenFileRequester(request), "");
  }
}

TEST(QtPlatformTest, OpenRequesterTakesNewNamesOnlyInExistingFolders) {
  TempDir temp;
  const QString cwd = QDir::currentPath();
  QtPlatform platform(nullptr);
  QString warning;
  bool still_open = false;
  WhenModal([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    QLineEdit* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr) {
      ADD_FAILURE() << "no file dialog with a name field";
      widget->close();
      return;
    }
    name->setText("no folder/new.zra");
    QPointer<QTimer> refusal = WhenModal([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) warning = message->text();
      box->close();
    });
    static_cast<QDialog*>(dialog)->accept();
    delete refusal;
    still_open = dialog->isVisible();
    name->setText("new one.zra");
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(platform.OpenFileRequester({"Insert file name$", "", "", 0, temp.path()}),
            temp.File("new one.zra"));
  EXPECT_TRUE(still_open);
  EXPECT_TRUE(warning.contains("no folder")) << warning.toStdString();
  EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST(QtPlatformTest, SaveRequesterTakesAnExistingFileWithoutAsking) {
  TempDir temp;
  WriteAll(temp.File("game.exe"), "MZ");
  QtPlatform platform(nullptr);
  bool asked = false;
  WhenModal([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    QLineEdit* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr) {
      ADD_FAILURE() << "no file dialog with a name field";
      widget->close();
      return;
    }
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
    name->setText("game.exe");
    QPointer<QTimer> question = WhenModal([&](QWidget* box) {
      asked = true;
      box->close();
    });
    static_cast<QDialog*>(dialog)->accept();
    delete question;
  });
  EXPECT_EQ(platform.SaveFileRequester({"Make EXE", "", "Zr EXE|*.exe", 0, temp.path()}),
            temp.File("game.exe"));
  EXPECT_FALSE(asked);
}

// The parts of Qt's file dialog a user types into and picks from; null
// members when `widget` is not one (the failure is recorded).
struct FileDialogParts {
  explicit FileDialogParts(QWidget* widget) : dialog(qobject_cast<QFileDialog*>(widget)) {
    if (dialog == nullptr) {
      ADD_FAILURE() << "not a file dialog";
      widget->close();
      return;
    }
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    name = dialog->findChild<QLineEdit*>("fileNameEdit");
    buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
    // The list or the details, whichever the dialog shows.
    for (const char* shown : {"listView", "treeView"}) {
      auto* view = dialog->findChild<QAbstractItemView*>(shown);
      if (view != nullptr && view->isVisible()) files = view;
    }
    if (name == nullptr || buttons == nullptr || files == nullptr) {
      ADD_FAILURE() << "no name field, buttons or list of files";
      dialog->close();
      dialog = nullptr;
    }
  }
  // Types `text` key by key into the name field in place of what it holds;
  // the field gets the focus by a click, as a user gives it.
  void Type(const QString& text) const {
    // The offscreen platform gives the activation back to no window when a
    // message box over the dialog closes; a desktop gives it to the dialog.
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog)) {
      ADD_FAILURE() << "the dialog is not active";
      return;
    }
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      name->mapTo(dialog, QPoint(5, 5)));
    if (QApplication::focusWidget() != name) {
      ADD_FAILURE() << "the name field has no focus";
      return;
    }
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, text);
  }
  // Enter, where the focus is.
  void Enter() const {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
      ADD_FAILURE() << "no widget has the focus";
      return;
    }
    QTest::keyClick(focus, Qt::Key_Return);
  }
  // Clicks the row of `path` in the list, once the model has listed it
  // (it does so on a thread of its own).
  void Pick(const std::string& path) const {
    auto* model = qobject_cast<QFileSystemModel*>(files->model());
    QModelIndex index;
    for (int i = 0; i < 500; ++i) {
      index = model->index(QString::fromStdString(path));
      if (index.isValid() && !files->visualRect(index).isEmpty()) break;
      QTest::qWait(10);
    }
    ASSERT_FALSE(files->visualRect(index).isEmpty()) << path;
    // The rows settle (the rest listed, sorted, laid out) a moment after
    // they come, more slowly on a busy machine: the row is clicked once its
    // place has held for a while, found afresh each time.
    QRect place = files->visualRect(index);
    for (int still = 0, i = 0; still < 5 && i < 500; ++i) {
      QTest::qWait(20);
      const QRect now = files->visualRect(model->index(QString::fromStdString(path)));
      still = now == place ? still + 1 : 0;
      place = now;
    }
    const QPoint at = files->viewport()->mapTo(dialog, place.center());
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, at);
  }
  void Click(QDialogButtonBox::StandardButton which) const {
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      button->mapTo(dialog, button->rect().center()));
  }

  QFileDialog* dialog;
  QLineEdit* name = nullptr;
  QDialogButtonBox* buttons = nullptr;
  QAbstractItemView* files = nullptr;
};

// Windows forbids '"' in names: the files these cases pick cannot exist there.
#ifndef _WIN32
// The dialog alone reads text with double quotes as a list of names: from
// `note "v2".zra` it would take v2 in the folder shown. Each name is typed
// key by key and sent with Enter, as a user does.
TEST(QtPlatformTest, ANameTypedWholeIsTheNameUsedQuotesIncluded) {
  TempDir temp;
  fs::create_directory(temp.File("sub"));
  fs::create_directory(temp.File("shown"));
  // What the list reading would pick, present so that the dialog's own
  // completion finds and selects it too.
  WriteAll(temp.File(test::Native("shown/v2")), "");
  WriteAll(temp.File(test::Native("shown/v2.zra")), "");
  WriteAll(temp.File(test::Native("shown/best")), "");
  WriteAll(temp.File(test::Native("shown/chosen.zra")), "");
  WriteAll(temp.File(test::Native("shown/picked \"q\".zra")), "");
  const struct {
    const char* label;
    bool save;
    std::string typed;     // "" to pick the expected file in the list
    std::string expected;  // the path the requester returns
  } kCases[] = {
      {"absolute, save", true, temp.File(test::Native("sub/note \"v2\".zra")),
       temp.File(test::Native("sub/note \"v2\".zra"))},
      {"absolute, open", false, temp.File(test::Native("sub/note \"v2\".zra")),
       temp.File(test::Native("sub/note \"v2\".zra"))},
      {"relative with blanks", true, "my \"best\" game.zra",
       temp.File(test::Native("shown/my \"best\" game.zra"))},
      {"one quoted name", false, "\"v2.zra\"", temp.File(test::Native("shown/\"v2.zra\""))},
      {"two quoted names", true, "\"v2.zra\" \"best\"",
       temp.File(test::Native("shown/\"v2.zra\" \"best\""))},
      {"a plain typed name", true, "new.zra", temp.File(test::Native("shown/new.zra"))},
      {"a plain pick in the list", false, "", temp.File(test::Native("shown/chosen.zra"))},
      {"a pick with quotes", true, "", temp.File(test::Native("shown/picked \"q\".zra"))},
  };
  QtPlatform platform(nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    WhenModal([&](QWidget* widget) {
      const FileDialogParts parts(widget);
      if (parts.dialog == nullptr) return;
      if (c.typed.empty()) {
        parts.Pick(c.expected);
        parts.Enter();
      } else {
        parts.Type(QString::fromStdString(c.typed));
        parts.Enter();
      }
      // Enter that did not accept would leave the dialog to the watch.
    });
    const FileRequest request{"Save source as", "", "Source|*.zra|All files|*.*", 1,
                              temp.File("shown")};
    EXPECT_EQ(c.save ? platform.SaveFileRequester(request) : platform.OpenFileRequester(request),
              c.expected);
  }
}
#endif

// "All files" lists names without a dot too, and the converter's "*.*"
// preset shows them: README is there to be picked.
TEST(QtPlatformTest, AllFilesListsNamesWithoutADot) {
  TempDir temp;
  WriteAll(temp.File("README"), "");
  WriteAll(temp.File("out.mem"), "");
  QtPlatform platform(nullptr);
  WhenModal([&](QWidget* widget) {
    const FileDialogParts parts(widget);
    if (parts.dialog == nullptr) return;
    EXPECT_EQ(parts.dialog->selectedNameFilter(), "All files (*)");
    parts.Pick(temp.File("README"));
    parts.Enter();
  });
  EXPECT_EQ(platform.OpenFileRequester(
                {"Save image memblock (16 bit only)", "*.*", "All files|*.*", 0, temp.path()}),
            temp.File("README"));
}

// A folder picked in the list after a name was typed opens that folder, as
// it always did; the typed name then lands in it whole.
TEST(QtPlatformTest, AFolderPickedInTheListStillOpensBeforeTheTypedNameIsUsed) {
  TempDir temp;
  fs::create_directory(temp.File("sub"));
  WriteAll(temp.File("v2"), "");
  QtPlatform platform(nullptr);
  std::string shown_after_pick;
  bool open_after_pick = false;
  WhenModal([&](QWidget* widget) {
    const FileDialogParts parts(widget);
    if (parts.dialog == nullptr) return;
    parts.Type("note \"v2\".zra");
    parts.Pick(temp.File("sub"));
    parts.Click(QDialogButtonBox::Save);
    shown_after_pick =
        QDir::toNativeSeparators(parts.dialog->directory().absolutePath()).toStdString() +
        kDirSeparator;
    open_after_pick = parts.dialog->isVisible();
    // The typed name stays in the field.
    EXPECT_EQ(parts.name->text(), "note \"v2\".zra");
    parts.Click(QDialogButtonBox::Save);
  });
  EXPECT_EQ(platform.SaveFileRequester({"Save source as", "", "", 0, temp.path()}),
            temp.File(test::Native("sub/note \"v2\".zra")));
  EXPECT_TRUE(open_after_pick);
  EXPECT_EQ(shown_after_pick, temp.File(test::Native("sub/")));
}

// Windows forbids '"' in names: the folder this case types cannot exist there.
#ifndef _WIN32
TEST(QtPlatformTest, FolderRequesterTakesATypedFolderNameWhole) {
  TempDir temp;
  fs::create_directory(temp.File("my \"old\" games"));
  fs::create_directory(temp.File("old"));
  QtPlatform platform(nullptr);
  QString warning;
  WhenModal([&](QWidget* widget) {
    const FileDialogParts parts(widget);
    if (parts.dialog == nullptr) return;
    parts.dialog->setDirectory(QString::fromStdString(temp.path()));
    // A folder that does not exist is refused, not read as "old".
    parts.Type("new \"old\"");
    QPointer<QTimer> refusal = WhenModal([&](QWidget* box) {
      if (auto* message = qobject_cast<QMessageBox*>(box)) warning = message->text();
      box->close();
    });
    parts.Enter();
    delete refusal;
    parts.Type("my \"old\" games");
    parts.Enter();
  });
  EXPECT_EQ(platform.FolderRequester("Please select ZORBIC directory."),
            temp.File(test::Native("my \"old\" games/")));
  EXPECT_TRUE(warning.contains("new \"old\"")) << warning.toStdString();
}
#endif

TEST(QtPlatformTest, FolderRequesterEndsInTheSeparator) {
  TempDir temp;
  fs::create_directory(temp.File("media"));
  QtPlatform platform(nullptr);
  WhenModal([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (dialog == nullptr) {
      ADD_FAILURE() << "not a file dialog";
      widget->close();
      return;
    }
    EXPECT_EQ(dialog->windowTitle(), "Choose a folder");
    dialog->setDirectory(QString::fromStdString(temp.File("media")));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(platform.FolderRequester("Choose a folder"), temp.File(test::Native("media/")));

  WhenModal([](QWidget* widget) { widget->close(); });
  EXPECT_EQ(platform.FolderRequester("Choose a folder"), "");
}

TEST(QtPlatformTest, ColorRequesterKeepsBgrOrderAndTheCustomColours) {
  QtPlatform platform(nullptr);
  std::array<Rgb, 16> custom{};
  custom[3] = 0x00563412;
  WhenModal([&](QWidget* widget) {
    auto* dialog = qobject_cast<QColorDialog*>(widget);
    if (dialog == nullptr) {
      ADD_FAILURE() << "not a colour dialog";
      widget->close();
      return;
    }
    EXPECT_EQ(dialog->currentColor(), QColor(1, 0, 0));
    EXPECT_EQ(QColorDialog::customColor(3), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QColorDialog::customColor(4), QColor(0, 0, 0));
    // The user adds a custom colour, then picks another one.
    QColorDialog::setCustomColor(5, QColor(10, 20, 30));
    dialog->setCurrentColor(QColor(255, 128, 0));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(platform.ColorRequester(0x000001, custom), std::optional<Rgb>(0x000080FF));
  EXPECT_EQ(custom[3], 0x00563412u);
  EXPECT_EQ(custom[5], 0x001E140Au);

  // Cancelled: no colour, but what the user added stays.
  WhenModal([](QWidget* widget) {
    QColorDialog::setCustomColor(0, QColor(255, 255, 255));
    widget->close();
  });
  EXPECT_EQ(platform.ColorRequester(0x000001, custom), std::nullopt);
  EXPECT_EQ(custom[0], 0x00FFFFFFu);
  EXPECT_EQ(custom[5], 0x001E140Au);
}

TEST(QtPlatformTest, FontRequesterStartsFromThePresetAndClearedEffects) {
  QtPlatform platform(nullptr);
  const QLocale locale;

  WhenModal([&](QWidget* dialog) {
    auto* face = Child<QFontComboBox>(dialog, "fontFace");
    auto* size = Child<QComboBox>(dialog, "fontSize");
    auto* bold = Child<QCheckBox>(dialog, "fontBold");
    auto* italic = Child<QCheckBox>(dialog, "fontItalic");
    auto* underline = Child<QCheckBox>(dialog, "fontUnderline");
    auto* strike_out = Child<QCheckBox>(dialog, "fontStrikeout");
    auto* colour = Child<QComboBox>(dialog, "fontColour");
    if (!face || !size || !bold || !italic || !underline || !strike_out || !colour) {
      dialog->close();
      return;
    }
    EXPECT_EQ(face->currentFont().family(), "DejaVu Sans");
    EXPECT_EQ(size->currentText(), locale.toString(12));
    for (QCheckBox* box : {bold, italic, underline, strike_out}) EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(colour->currentText(), "Black");
    EXPECT_EQ(colour->count(), 16);

    size->setEditText(locale.toString(10.5));
    bold->setChecked(true);
    underline->setChecked(true);
    colour->setCurrentIndex(colour->findText("Red"));
    Child<QDialogButtonBox>(dialog, "fontButtons")->button(QDialogButtonBox::Ok)->click();
  });
  const std::optional<FontChoice> first = platform.FontRequester({"DejaVu Sans", 12});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->face, "DejaVu Sans");
  EXPECT_EQ(first->tenths_of_point, 105);
  EXPECT_TRUE(first->bold);
  EXPECT_FALSE(first->italic);
  EXPECT_TRUE(first->underline);
  EXPECT_FALSE(first->strike_out);
  EXPECT_EQ(first->colour, 0x0000FFu);

  bool ok_for_bad_size = true;
  WhenModal([&](QWidget* dialog) {
    auto* face = Child<QFontComboBox>(dialog, "fontFace");
    auto* size = Child<QComboBox>(dialog, "fontSize");
    auto* ok = Child<QDialogButtonBox>(dialog, "fontButtons")->button(QDialogButtonBox::Ok);
    face->setCurrentFont(QFont("Liberation Mono"));
    size->setEditText("");
    ok_for_bad_size = ok->isEnabled();
    size->setEditText(locale.toString(14));
    Child<QCheckBox>(dialog, "fontItalic")->setChecked(true);
    Child<QCheckBox>(dialog, "fontStrikeout")->setChecked(true);
    auto* colour = Child<QComboBox>(dialog, "fontColour");
    colour->setCurrentIndex(colour->findText("Navy"));
    ok->click();
  });
  const std::optional<FontChoice> second = platform.FontRequester({});
  ASSERT_TRUE(second.has_value());
  EXPECT_FALSE(ok_for_bad_size);
  EXPECT_EQ(second->face, "Liberation Mono");
  EXPECT_EQ(second->tenths_of_point, 140);
  EXPECT_FALSE(second->bold);
  EXPECT_TRUE(second->italic);
  EXPECT_FALSE(second->underline);
  EXPECT_TRUE(second->strike_out);
  EXPECT_EQ(second->colour, 0x800000u);

  WhenModal([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_EQ(platform.FontRequester({"DejaVu Sans", 12}), std::nullopt);
}

// OK without touching the face answers the family the dialog shows, never
// the configuration alias the combo was started from.
TEST(QtPlatformTest, FontRequesterAnswersTheFaceItShowsNotAnAlias) {
  QtPlatform platform(nullptr);
  for (const char* preset : {"", "Sans Serif", "Monospace", "Liberation Mono"}) {
    QString shown;
    WhenModal([&](QWidget* dialog) {
      shown = Child<QFontComboBox>(dialog, "fontFace")->currentText();
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : dialog, Qt::Key_Return);
    });
    const std::optional<FontChoice> chosen = platform.FontRequester({preset, 12});
    ASSERT_TRUE(chosen.has_value()) << preset;
    EXPECT_FALSE(shown.isEmpty()) << preset;
    EXPECT_EQ(chosen->face, shown.toStdString()) << preset;
  }
}

TEST(QtPlatformTest, ClipboardPassesBytesThroughWindows1252) {
  QtPlatform platform(nullptr);
  platform.SetClipboardText("rgb(1,0,0) \x80\xE9");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("rgb(1,0,0) \u20AC\u00E9"));
  QGuiApplication::clipboard()->setText(QString::fromUtf8("\u00E9\u20AC"));
  EXPECT_EQ(platform.ClipboardText(), "\xE9\x80");
}

TEST(QtPlatformTest, RunAndWaitPassesArgumentsWholeAndWaitsWithTheWindowDisabled) {
  TempDir temp;
  const std::string work = temp.File(test::Native("work dir/"));
  fs::create_directory(work);
  // Records its arguments and folder, then waits until the test says "go"
  // (tests/recording_compiler.cc), a program on both systems.
  const std::string tool = temp.File("my tool.exe");
  ASSERT_TRUE(test::CopyFileForTest(test::Program("zorbic_recording_compiler"), tool));
  WriteAll(temp.File("hold"), "");

  QWidget window;
  QtPlatform platform(&window);
  bool enabled_while_running = true;
  // Bound to the window: a start that fails at once leaves no timer that
  // outlives the test's variables.
  QTimer::singleShot(50, &window, [&] {
    enabled_while_running = window.isEnabled();
    WriteAll(work + "go", "");
  });
  EXPECT_TRUE(
      platform.RunAndWait({tool, {"-b", "\"C:\\my game.exe\" my source.zra", ""}, "", work}));
  EXPECT_FALSE(enabled_while_running);
  EXPECT_TRUE(window.isEnabled());
  EXPECT_EQ(ReadAll(temp.File("waited.txt")), "waited\n");
  EXPECT_EQ(ReadAll(temp.File("calls.txt")), "[-b][\"C:\\my game.exe\" my source.zra][]\n");
  EXPECT_EQ(ReadAll(temp.File("cwd.txt")), fs::canonical(work).string() + "\n");

  EXPECT_FALSE(platform.RunAndWait({temp.File("no such program"), {"-c", "x"}, "", work}));
  EXPECT_TRUE(window.isEnabled());
}

// QRandomGenerator (behind every QTemporaryDir and QTemporaryFile) refills
// its engine, std::mt19937, every 624 numbers. The Windows build's static Qt
// was compiled to keep a value in r9 across that call, trusting its own
// copy of the engine; a copy of std::mt19937 from the program's code, which
// the linker may take instead, uses r9, and the 624th number then crashed
// the program (the first crash seen in the icon theme tests). Several
// refills in a row must come through.
TEST(QtPlatformTest, TheToolkitsRandomNumbersSurviveTheirRefill) {
  for (int i = 0; i < 3 * 624 + 1; ++i) QRandomGenerator::global()->generate();
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
}

}  // namespace
}  // namespace zorbic
