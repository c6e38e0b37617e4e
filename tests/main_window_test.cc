// The main window as the user meets it: layout, menus, toolbar, popup menu
// and the keyboard shortcuts, driven by real key and mouse events.
#include "app/main_window.h"

#include <unistd.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <memory>

#include "app/command_table.h"
#include "app/status_field.h"
#include "tests/editor_fixture.h"

namespace zorbic {
namespace {

using test::EditorFixture;

class MainWindowTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Start();
  }

  std::vector<QString> MenuTexts(QMenu* menu) {
    std::vector<QString> texts;
    for (QAction* action : menu->actions())
      texts.push_back(action->isSeparator() ? "-" : action->text());
    return texts;
  }
  QMenu* MenuTitled(const QString& title) {
    for (QAction* action : window().menuBar()->actions())
      if (action->text() == title) return action->menu();
    return nullptr;
  }
  QList<QAction*> ToolbarButtons() {
    QList<QAction*> buttons;
    for (QAction* action : window().toolbar()->actions())
      if (!action->isSeparator()) buttons << action;
    return buttons;
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&editor(), key, modifiers);
    Pump();
  }
};

TEST_F(MainWindowTest, OpensWithItsTitleSizeAndLayout) {
  EXPECT_EQ(window().windowTitle(), "ZORBIC V1.13 WINDOWS EDITOR");
  EXPECT_EQ(window().size(), QSize(640, 480));
  const int menu_height = window().menuBar()->height();
  EXPECT_EQ(editor().geometry(), QRect(0, 30, 640, 410));
  EXPECT_EQ(window().client_area()->height() + menu_height, 480);
  EXPECT_EQ(editor().paper(), QColor(184, 220, 240));
  EXPECT_EQ(editor().font().family(), "Courier New");
  EXPECT_EQ(editor().font().pointSize(), 10);
  EXPECT_FALSE(QFontInfo(editor().font()).family().isEmpty());
  EXPECT_TRUE(QFontInfo(editor().font()).fixedPitch());
  EXPECT_EQ(Status(0), "Ready !");
  EXPECT_EQ(Status(1), "1:1");
}

// Scintilla builds each style's font from its family, size and weight, and
// the painter completes it from the control's font: the text was once
// measured in one font and drawn in another (a style hint of the control's
// own), which also loaded a second font as the first screen was painted.
TEST_F(MainWindowTest, TheTextIsDrawnInTheFontItIsMeasuredIn) {
  for (unsigned long style : {0UL, 32UL, 33UL}) {  // a colour, the default, line numbers
    SCOPED_TRACE(style);
    char face[64] = {};
    editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETFONT, style, static_cast<void*>(face));
    QFont measured;
    measured.setStyleStrategy(QFont::PreferDefault);
    measured.setFamily(QString::fromLatin1(face));
    measured.setPointSizeF(
        editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style) / 100.0);
    measured.setItalic(false);
    measured.setWeight(static_cast<QFont::Weight>(
        editor().SendScintilla(QsciScintillaBase::SCI_STYLEGETWEIGHT, style)));
    const QFont drawn = measured.resolve(editor().viewport()->font());
    EXPECT_EQ(drawn, measured) << drawn.toString().toStdString() << " against "
                               << measured.toString().toStdString();
  }
}

// The overflow buttons of the menu bar and the toolbar get their arrows
// without Qt asking every image plugin about them; they are the style's own.
TEST_F(MainWindowTest, TheOverflowButtonsShowTheStylesOwnArrows) {
  const auto* ours = qobject_cast<QProxyStyle*>(QApplication::style());
  ASSERT_NE(ours, nullptr);
  const std::unique_ptr<QStyle> plain(QStyleFactory::create(ours->baseStyle()->name()));
  ASSERT_NE(plain, nullptr);
  const QImage across =
      plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
  ASSERT_FALSE(across.isNull());
  for (QWidget* bar :
       {static_cast<QWidget*>(window().menuBar()), static_cast<QWidget*>(window().toolbar())}) {
    SCOPED_TRACE(bar->metaObject()->className());
    QToolButton* overflow = nullptr;
    for (QToolButton* button : bar->findChildren<QToolButton*>()) {
      if (button->objectName().endsWith(QLatin1String("_ext_button"))) overflow = button;
    }
    ASSERT_NE(overflow, nullptr);
    EXPECT_EQ(overflow->icon().pixmap(16).toImage(), across);
  }
  for (int size : {5, 10, 20}) {
    EXPECT_EQ(ours->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(size).toImage(),
              plain->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton).pixmap(size).toImage())
        << size;
  }
}

TEST_F(MainWindowTest, TheControlFollowsTheWindowWithItsTopKeptAt30) {
  window().resize(900, 700);
  Pump();
  const int menu_height = window().menuBar()->height();
  const int client_height = window().client_area()->height();
  EXPECT_EQ(editor().geometry(), QRect(0, 30, 900, client_height + menu_height - 70));
  EXPECT_EQ(client_height + menu_height, 700);
}

// The fields once had a fixed 11-pixel font and lost their text when a
// larger desktop font made the menu bar taller than usual; later they lay
// over the control's horizontal scroll bar, and the text's lines were
// spaced for the desktop's font while its letters stayed small.
TEST(MainWindowFontTest, ALargeDesktopFontBreaksNoPartOfTheWindow) {
  const QFont desktop = QApplication::font();
  int line_height = 0;
  for (int points : {0, 16, 24}) {
    SCOPED_TRACE(points);
    QFont font = desktop;
    if (points > 0) font.setPointSize(points);
    QApplication::setFont(font);
    MainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SetStatus(1, "12345:678");
    window.SetStatus(2, "game.zra *");
    window.FitEditor();
    QCoreApplication::processEvents();
    const int menu_height = window.menuBar()->height();
    const QWidget* client = window.client_area();
    EditorControl& editor = window.editor();
    const QRect rule(0, 30, client->width(), client->height() + menu_height - 70);
    // The desktop's own font keeps the fixed layout; a larger one takes
    // room from the text control's foot only.
    if (points == 0) {
      EXPECT_EQ(editor.geometry(), rule);
    } else {
      EXPECT_EQ(editor.geometry().topLeft(), QPoint(0, 30));
      EXPECT_EQ(editor.width(), client->width());
      EXPECT_LT(editor.height(), rule.height());
    }
    // The text's lines are spaced for its own 10-point font.
    editor.ResetText("print 1\rprint 2");
    const int height = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT));
    if (points == 0) line_height = height;
    EXPECT_EQ(height, line_height);
    // The horizontal scroll bar is not covered.
    QScrollBar* bar = editor.horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect bar_rect(bar->mapTo(client, QPoint(0, 0)), bar->size());
    EXPECT_EQ(client->childAt(bar_rect.center()), bar);
    for (const char* name : {"status0", "status1", "status2"}) {
      SCOPED_TRACE(name);
      auto* field = window.findChild<StatusField*>(name);
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->font().pointSize(), font.pointSize());
      const QRect inside = field->contentsRect();
      EXPECT_GE(inside.height(), field->fontMetrics().height());
      EXPECT_GE(inside.width(), field->fontMetrics().horizontalAdvance(field->text()));
      // Within the window, below the text control and everything else.
      const QRect shown(field->mapTo(client, QPoint(0, 0)), field->size());
      EXPECT_EQ(shown.bottom(), client->height() - 1);
      EXPECT_GT(shown.top(), editor.geometry().bottom());
      EXPECT_TRUE(field->isVisible());
      EXPECT_EQ(client->childAt(shown.center()), field);
    }
    EXPECT_GE(window.findChild<StatusField*>("status1")->width(), 50);
  }
  QApplication::setFont(desktop);
}

// The caret field once lay off screen in a window narrower than 550
// pixels: field 0 gives way first, then the file's name.
TEST_F(MainWindowTest, ANarrowWindowShrinksField0First) {
  auto field = [this](int i) {
    return window().findChild<StatusField*>(QStringLiteral("status%1").arg(i))->geometry();
  };
  EXPECT_EQ(field(0), QRect(0, 0, 500, field(0).height()));
  EXPECT_EQ(field(1).x(), 500);
  EXPECT_EQ(field(1).width(), 50);
  EXPECT_EQ(field(2).x(), 550);
  EXPECT_EQ(field(2).right(), window().client_area()->width() - 1);
  const struct {
    int width;
    bool whole_name;
  } kCases[] = {{560, true}, {400, true}, {150, true}, {60, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.width);
    window().resize(c.width, 480);
    Pump();
    const int client_width = window().client_area()->width();
    auto* name = window().findChild<StatusField*>("status2");
    const int caret_width = std::max(50, field(1).width());
    EXPECT_EQ(field(0).width(),
              std::max(0, std::min(500, client_width - caret_width - name->NeededWidth() - 2)));
    EXPECT_EQ(field(1).x(), field(0).right() + 1);
    EXPECT_EQ(field(2).x(), field(1).right() + 1);
    // The caret field stays whole on screen while the window has room.
    EXPECT_LE(field(1).right(), std::max(client_width, 50) - 1);
    EXPECT_EQ(field(2).width() >= name->NeededWidth(), c.whole_name);
  }
}

// Nothing once showed which file a save would write.
TEST_F(MainWindowTest, Field2NamesTheFileAndMarksATextChangedSinceLoadOrSave) {
  auto* name = window().findChild<StatusField*>("status2");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(Status(2), "default.tmp");
  EXPECT_EQ(name->toolTip().toStdString(), state().scratch_directory + "default.tmp");
  Key(Qt::Key_A);
  EXPECT_EQ(Status(2), "default.tmp *");
  Key(Qt::Key_Z, Qt::ControlModifier);  // back to the text as it was loaded
  EXPECT_EQ(Status(2), "default.tmp");
  Key(Qt::Key_B);
  EXPECT_EQ(Status(2), "default.tmp *");
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Status(2), "default.tmp");
  EXPECT_EQ(test::ReadAll(program_.File("default.tmp")), "b");

  test::TempDir folder;
  const std::string game = folder.File("game.zra");
  test::WriteAll(game, "PRINT 1\r\n");
  platform_.file_answers.push_back(game);
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Status(2), "game.zra");
  EXPECT_EQ(name->toolTip().toStdString(), game);
  Key(Qt::Key_Up);
  Key(Qt::Key_End);
  Key(Qt::Key_2);
  EXPECT_EQ(Status(2), "game.zra *");
  // The other fields and the question say what they always said.
  EXPECT_EQ(Status(0), "Ready !");
  EXPECT_EQ(Status(1), "1:9");
  platform_.message_answers.push_back(MessageAnswer::kNo);
  Key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Do you want To save game.zra");
  EXPECT_EQ(Status(2), "default.tmp");
  EXPECT_EQ(test::ReadAll(game), "PRINT 1\r\n");
}

// A drag source as a file manager's: names as URLs and as text, offering
// copy and move. DropOn delivers the drag as the window system does, to the
// widget under the point that takes drops, and gives the action the target
// took (IgnoreAction when it refused).
struct DragSource {
  QMimeData data;
  Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

  void SetFiles(const std::vector<std::string>& paths) {
    QList<QUrl> urls;
    QStringList names;
    for (const std::string& path : paths) {
      urls << QUrl::fromLocalFile(QString::fromStdString(path));
      names << urls.back().toString();
    }
    data.setUrls(urls);
    data.setText(names.join("\n"));
  }
  Qt::DropAction DropOn(QWidget* window, QPoint where) {
    QWidget* top = window->window();
    const QPoint in_top = window->mapTo(top, where);
    QWidget* target = top->childAt(in_top);
    if (target == nullptr) target = top;
    while (!target->acceptDrops() && !target->isWindow()) target = target->parentWidget();
    const QPoint at = target->mapFrom(top, in_top);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return Qt::IgnoreAction;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted()) return Qt::IgnoreAction;
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
};

// A dropped file was once taken as a move and nothing opened: a file
// manager that honours the move could have removed the file.
TEST_F(MainWindowTest, ADroppedFileOpensAsFileOpenDoesTakenAsACopy) {
  test::TempDir folder;
  const std::string first = folder.File("first.zra");
  const std::string second = folder.File("second.zra");
  test::WriteAll(first, "PRINT 1\r\n");
  test::WriteAll(second, "PRINT 2\r\n");
  QWidget* client = window().client_area();
  const QPoint places[] = {editor().geometry().center(), QPoint(client->width() - 5, 10),
                           QPoint(client->width() - 5, client->height() - 3)};
  for (const QPoint& place : places) {
    SCOPED_TRACE(place.x() * 1000 + place.y());
    // Back on a changed scratch file, which is kept without a question.
    platform_.message_answers.push_back(MessageAnswer::kNo);
    Key(Qt::Key_N, Qt::ControlModifier);
    platform_.message_answers.clear();
    platform_.messages.clear();
    Key(Qt::Key_A);
    DragSource drag;
    drag.SetFiles({first, second});
    EXPECT_EQ(drag.DropOn(client, place), Qt::CopyAction);
    Pump();
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_TRUE(platform_.file_asks.empty());
    EXPECT_EQ(test::ReadAll(program_.File("default.tmp")), "a");
    EXPECT_EQ(state().current_source_path, first);
    EXPECT_EQ(editor().Text(), "PRINT 1\r");
    EXPECT_EQ(Status(2), "first.zra");
  }
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(first)));

  // A changed file of its own: the save question first, and Cancel keeps it.
  Key(Qt::Key_B);
  platform_.message_answers.push_back(MessageAnswer::kCancel);
  DragSource drag;
  drag.SetFiles({second});
  EXPECT_EQ(drag.DropOn(client, places[0]), Qt::CopyAction);
  Pump();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Do you want To save first.zra");
  EXPECT_EQ(state().current_source_path, first);
  platform_.message_answers.push_back(MessageAnswer::kNo);
  EXPECT_EQ(drag.DropOn(client, places[0]), Qt::CopyAction);
  Pump();
  EXPECT_EQ(state().current_source_path, second);
  EXPECT_EQ(editor().Text(), "PRINT 2\r");
  EXPECT_EQ(test::ReadAll(first), "PRINT 1\r\n");
  EXPECT_TRUE(platform_.file_asks.empty());
}

TEST_F(MainWindowTest, DropsThatAreNoFileAsACopyOpenNothing) {
  test::TempDir folder;
  const std::string file = folder.File("game.zra");
  test::WriteAll(file, "PRINT 1\r\n");
  QWidget* client = window().client_area();
  const QPoint at = editor().geometry().center();
  // A source that allows only a move is refused.
  DragSource move_only;
  move_only.SetFiles({file});
  move_only.actions = Qt::MoveAction;
  EXPECT_EQ(move_only.DropOn(client, at), Qt::IgnoreAction);
  // A folder is no file to open.
  DragSource folder_drag;
  folder_drag.SetFiles({folder.path()});
  folder_drag.data.setText(QString());
  EXPECT_EQ(folder_drag.DropOn(client, QPoint(client->width() - 5, 10)), Qt::IgnoreAction);
  Pump();
  EXPECT_EQ(Status(2), "default.tmp");
  EXPECT_TRUE(platform_.messages.empty());
  // Text is the control's to insert, as ever.
  SetText("<>", 1);
  DragSource text;
  text.data.setText("PRINT 3");
  EXPECT_NE(text.DropOn(client, editor().geometry().topLeft() + QPoint(5, 5)), Qt::IgnoreAction);
  Pump();
  EXPECT_NE(editor().Text().find("PRINT 3"), std::string::npos);
  EXPECT_EQ(Status(2), "default.tmp *");
  EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsInOrder) {
  std::vector<QString> titles;
  for (QAction* action : window().menuBar()->actions()) titles.push_back(action->text());
  EXPECT_EQ(titles, (std::vector<QString>{"&File", "&Edit", "&Insert", "&Compiler", "&Goto",
                                          "Commands", "&Tools", "&Help"}));
  EXPECT_EQ(MenuTexts(MenuTitled("&File")),
            (std::vector<QString>{"New\tCtrl+N", "Open\tCtrl+O", "Save\tCtrl+S", "Save as",
                                  "Close\tCtrl+C", "-", "Quit\tCtrl+Q"}));
  EXPECT_EQ(MenuTexts(MenuTitled("&Compiler")),
            (std::vector<QString>{"Check syntax\tF4", "Run \tF5", "Make &EXE \tF6",
                                  "Make EXE (with media) \tF7", "-", "Set EXE icon"}));
  EXPECT_EQ(MenuTexts(MenuTitled("&Help")),
            (std::vector<QString>{"About", ZORBIC_CONTACT_EMAIL, "-", "Zorbic Help F1"}));
  QMenu* commands = MenuTitled("Commands");
  ASSERT_NE(commands, nullptr);
  EXPECT_EQ(MenuTexts(commands), (std::vector<QString>{"PERFORM....", "MAKE....", "SET...."}));
  const int counts[] = {10, 12, 23};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(commands->actions()[i]->menu()->actions().size(), counts[i]);
  QAction* with_blank = commands->actions()[1]->menu()->actions()[2];
  EXPECT_EQ(with_blank->text(), "MAKE STATIC COLLISION BOX ");
  EXPECT_EQ(with_blank->data().toInt(), 546);
}

TEST_F(MainWindowTest, ToolbarHasTwentyButtonsWithImagesAndTheirTooltips) {
  const QList<QAction*> buttons = ToolbarButtons();
  ASSERT_EQ(buttons.size(), 20);
  for (QAction* action : buttons) {
    EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
    EXPECT_FALSE(action->icon().pixmap(16, 16).isNull());
  }
  EXPECT_EQ(buttons[9]->toolTip(), "Insert RGB");
  EXPECT_EQ(buttons[15]->toolTip(), "Set EXE icon.");
  EXPECT_EQ(buttons[16]->toolTip(), "Goto line");
  EXPECT_EQ(buttons[2]->data().toInt(), command::kSaveAs);

  // Buttons without a tooltip of their own show none at all.
  QWidget* open_button = window().toolbar()->widgetForAction(buttons[1]);
  QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), open_button->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(open_button, &help);
  EXPECT_FALSE(QToolTip::isVisible());
}

// The names once were command numbers ("21") or empty: they showed so in
// the overflow menu of a narrow window and to assistive tools.
TEST_F(MainWindowTest, ToolbarButtonsHaveNamesButShowNoText) {
  const QList<QAction*> buttons = ToolbarButtons();
  ASSERT_EQ(buttons.size(), 20);
  const std::vector<QString> kNames = {"New",       "Open",       "Save as",        "Close",
                                       "Undo",      "Cut",        "Copy",           "Paste",
                                       "Find",      "Insert RGB", "Insert font",    "Check syntax",
                                       "Run",       "Make EXE",   "Make final EXE", "Set EXE icon",
                                       "Goto line", "Goto label", "Goto function",  "Help"};
  for (int i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->text(), kNames[i]);
    auto* button = qobject_cast<QToolButton*>(window().toolbar()->widgetForAction(buttons[i]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), kNames[i]);
    EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
  }

  window().resize(220, 300);
  Pump();
  auto* more = window().toolbar()->findChild<QToolButton*>("qt_toolbar_ext_button");
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->isVisible());
  QStringList offered;
  QTimer::singleShot(0, &window(), [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions())
        if (!action->isSeparator()) offered << action->text();
      menu->close();
    }
  });
  QTest::mouseClick(more, Qt::LeftButton);
  Pump();
  EXPECT_TRUE(offered.contains("Goto function")) << offered.join(", ").toStdString();
  EXPECT_TRUE(offered.contains("Help"));
  for (const QString& text : offered)
    EXPECT_FALSE(text.isEmpty() || text.toInt() > 0) << text.toStdString();
}

// The status fields read to a screen reader as the labels they look like,
// with the text they show.
TEST_F(MainWindowTest, StatusFieldsReadAsTheirText) {
  window().SetStatus(0, "Formating 7.............");
  auto* field = window().findChild<StatusField*>("status0");
  ASSERT_NE(field, nullptr);
  QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(field);
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->role(), QAccessible::StaticText);
  EXPECT_EQ(interface->text(QAccessible::Name), "Formating 7.............");
  window().SetStatus(0, "Ready !");
  EXPECT_EQ(interface->text(QAccessible::Name), "Ready !");
}

// Format all sets a status text a line: the field repaints once for all
// the texts set before it paints, and again for a text set after that.
TEST_F(MainWindowTest, AStatusFieldRepaintsOnceForTextsSetTogether) {
  auto* field = window().findChild<StatusField*>("status0");
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } count;
  field->installEventFilter(&count);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    count.paints = 0;
    for (int i = 0; i < 500; ++i) {
      window().SetStatus(0, "Formating " + std::to_string(i + round) + ".............");
    }
    ASSERT_TRUE(QTest::qWaitFor([&count] { return count.paints > 0; }, 2000));
    Pump();
    EXPECT_EQ(count.paints, 1);
    EXPECT_EQ(field->text().toStdString(),
              "Formating " + std::to_string(499 + round) + ".............");
  }
}

TEST_F(MainWindowTest, ToolbarSaveButtonAsksForANameEveryTime) {
  QWidget* save = window().toolbar()->widgetForAction(ToolbarButtons()[2]);
  for (int i = 0; i < 2; ++i) {
    platform_.file_answers.push_back(program_.File("game"));
    QTest::mouseClick(save, Qt::LeftButton);
    Pump();
  }
  ASSERT_EQ(platform_.file_asks.size(), 2u);
  EXPECT_TRUE(platform_.file_asks[0].save);
  EXPECT_EQ(platform_.file_asks[0].request.title, "ZORBIC v1.13 files");
  EXPECT_TRUE(test::PathExistsForTest(program_.File("game.zra")));
}

// The user goes to another program and comes back to the editor.
TEST_F(MainWindowTest, ComingBackTellsOnceOfEachChangeToTheFileOnDisk) {
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  const auto come_back = [&] {
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    Pump();
  };
  const std::string path = program_.File("game.zra");
  test::WriteAll(path, "PRINT 0\r\n");
  platform_.file_answers.push_back(path);
  Key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(editor().Text(), "PRINT 0\r");

  come_back();
  EXPECT_EQ(Status(0), "Ready !");  // nothing changed

  test::WriteAll(path, "THEIRS");
  come_back();
  EXPECT_EQ(Status(0), "game.zra has changed on disk");
  window().SetStatus(0, "Ready !");
  come_back();
  EXPECT_EQ(Status(0), "Ready !");  // told already

  ASSERT_EQ(unlink(path.c_str()), 0);
  come_back();
  EXPECT_EQ(Status(0), "game.zra is no longer on disk");

  // The save's question tells of a change as well.
  test::WriteAll(path, "AGAIN");
  platform_.message_answers.push_back(MessageAnswer::kNo);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(Status(0), "Not saved !");
  come_back();
  EXPECT_EQ(Status(0), "Not saved !");

  // What the save writes is what the editor knows from then on.
  platform_.message_answers.push_back(MessageAnswer::kYes);
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(test::ReadAll(path), "PRINT 0\r\n");
  come_back();
  EXPECT_EQ(Status(0), "Ready !");
}

TEST_F(MainWindowTest, CtrlCClosesTheFileInsteadOfCopying) {
  state().current_source_path = program_.File("game.zra");
  SetText("print 1\r");
  editor().SelectRange(0, 1, 0, 6);
  QGuiApplication::clipboard()->setText("before");
  platform_.message_answers.push_back(MessageAnswer::kNo);
  Key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].title, "Confirm");
  EXPECT_EQ(platform_.messages[0].text, "Do you want To save game.zra");
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(state().current_source_path, "default.tmp");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
}

TEST_F(MainWindowTest, CtrlXRedoesAndKeepsTheSelection) {
  SetText("abc def");
  editor().SelectRange(0, 1, 0, 4);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "abc def");
  EXPECT_EQ(editor().selectedText(), "abc");

  editor().SetLineText(0, "xyz");
  Key(Qt::Key_Z, Qt::ControlModifier);  // the editor's Undo
  EXPECT_EQ(editor().Text(), "abc def");
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "xyz");
}

TEST_F(MainWindowTest, CtrlADoesNotSelectAllAndCtrlIDoesNothing) {
  SetText("abc\rdef");
  editor().SelectRange(0, 2, 0, 2);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(editor().hasSelectedText());
  Key(Qt::Key_I, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "abc\rdef");
}

// Ctrl+=, Ctrl+., Ctrl+, Ctrl+; and Ctrl+1 typed their character (with a
// word selected, Ctrl+= replaced it), as Alt+letter once did.
TEST_F(MainWindowTest, CtrlWithAKeyThatIsNoCommandTypesNothing) {
  const struct {
    Qt::Key key;
    const char* text;
  } kKeys[] = {{Qt::Key_Equal, "="},     {Qt::Key_Period, "."}, {Qt::Key_Comma, ","},
               {Qt::Key_Semicolon, ";"}, {Qt::Key_1, "1"},      {Qt::Key_B, "b"}};
  SetText("one word");
  editor().SelectRange(0, 5, 0, 9);
  for (const auto& k : kKeys) {
    SCOPED_TRACE(k.text);
    QTest::sendKeyEvent(QTest::Press, &editor(), k.key, QString(k.text), Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, &editor(), k.key, QString(k.text), Qt::ControlModifier);
    Pump();
    EXPECT_EQ(editor().Text(), "one word");
    EXPECT_EQ(editor().selectedText(), "word");
  }
  // The control's own Ctrl keys still work.
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_FALSE(editor().hasSelectedText());
  QGuiApplication::clipboard()->setText("!");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "one word!");
}

TEST_F(MainWindowTest, CtrlPlusMinusAndZeroZoomTheText) {
  SetText("x");
  auto zoom = [&] { return editor().SendScintilla(QsciScintillaBase::SCI_GETZOOM); };
  auto press = [&](Qt::Key key, const char* text, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Press, &editor(), key, QString(text), modifiers);
    QTest::sendKeyEvent(QTest::Release, &editor(), key, QString(text), modifiers);
    Pump();
  };
  press(Qt::Key_Equal, "=", Qt::ControlModifier);
  EXPECT_EQ(zoom(), 1);
  press(Qt::Key_Plus, "+", Qt::ControlModifier);  // a layout with a key of its own for "+"
  EXPECT_EQ(zoom(), 2);
  press(Qt::Key_Plus, "+", Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(zoom(), 3);
  press(Qt::Key_Minus, "-", Qt::ControlModifier);
  EXPECT_EQ(zoom(), 2);
  press(Qt::Key_0, "0", Qt::ControlModifier);
  EXPECT_EQ(zoom(), 0);
  press(Qt::Key_Minus, "-", Qt::ControlModifier);
  EXPECT_EQ(zoom(), -1);
  EXPECT_EQ(editor().Text(), "x");
}

TEST_F(MainWindowTest, UndoAfterNewBringsNothingBack) {
  SetText("");
  QTest::keyClicks(&editor(), "old text");
  Pump();
  Key(Qt::Key_N, Qt::ControlModifier);  // the scratch file: saved without a question
  EXPECT_EQ(editor().Text(), "");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "");
  EXPECT_EQ(editor().SendScintilla(QsciScintillaBase::SCI_CANUNDO), 0);
  // The new text has its own history.
  QTest::keyClicks(&editor(), "new");
  Pump();
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "");
}

TEST_F(MainWindowTest, CtrlVStillPastes) {
  SetText("");
  QGuiApplication::clipboard()->setText("hello");
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor().Text(), "hello");
}

// Alt with a letter or digit once typed it (Alt+V gave "v"); now it opens
// a menu by its access key or does nothing. F10 and a lone Alt reach the
// menu bar.
TEST_F(MainWindowTest, AltKeysNeverTypeAndReachTheMenus) {
  SetText("x");
  for (Qt::Key key : {Qt::Key_V, Qt::Key_Q, Qt::Key_1, Qt::Key_Space}) {
    Key(key, Qt::AltModifier);
    Key(key, Qt::AltModifier | Qt::ShiftModifier);
  }
  EXPECT_EQ(editor().Text(), "x");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  Key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);  // AltGr on some desktops: types
  EXPECT_EQ(editor().Text(), "xa");

  // A lone Alt: the menu bar takes the keys, its first title highlighted.
  QTest::keyPress(&editor(), Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(&editor(), Qt::Key_Alt, Qt::NoModifier);
  Pump();
  ASSERT_NE(window().menuBar()->activeAction(), nullptr);
  EXPECT_EQ(window().menuBar()->activeAction()->text(), "&File");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  QTest::keyClick(window().menuBar(), Qt::Key_Right);
  QTest::keyClick(window().menuBar(), Qt::Key_Down);
  EXPECT_EQ(QApplication::activePopupWidget(), MenuTitled("&Edit"));
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Pump();
  }
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(window().menuBar()->activeAction(), nullptr);
  // Offscreen, a closed popup leaves no window active, as no desktop would.
  window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* menu;
  } kOpeners[] = {{Qt::Key_E, Qt::AltModifier, "&Edit"},
                  {Qt::Key_G, Qt::AltModifier, "&Goto"},
                  {Qt::Key_F10, Qt::NoModifier, "&File"}};
  for (const auto& c : kOpeners) {
    SCOPED_TRACE(c.menu);
    Key(c.key, c.modifiers);
    EXPECT_EQ(QApplication::activePopupWidget(), MenuTitled(c.menu));
    if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
    Pump();
  }
  EXPECT_EQ(editor().Text(), "xa");
}

TEST_F(MainWindowTest, RightButtonReleaseShowsOurPopupOnePixelUpAndLeft) {
  for (QWidget* target : {static_cast<QWidget*>(window().toolbar()), editor().viewport()}) {
    // Through the window, as the desktop delivers a click.
    const QPoint local(40, 12);
    const QPoint global = target->mapToGlobal(local);
    const QPoint in_window = window().windowHandle()->mapFromGlobal(global);
    QTest::mousePress(window().windowHandle(), Qt::RightButton, {}, in_window);
    QTest::mouseRelease(window().windowHandle(), Qt::RightButton, {}, in_window);
    Pump();
    QMenu* popup = window().popup_menu();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), global - QPoint(1, 1));
    EXPECT_EQ(MenuTexts(popup), (std::vector<QString>{"Cut", "Copy", "Paste\tAlt+V"}));
    // No other menu (the text control's own) is open.
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (qobject_cast<QMenu*>(top) && top != popup) {
        EXPECT_FALSE(top->isVisible());
      }
    }
    popup->hide();
  }
}

// Our popup belongs to the main window alone: once it also opened over
// open menus and message boxes (whose Paste then pasted behind the box),
// while every other window lost its own context menu.
TEST_F(MainWindowTest, OurPopupOnlyOverTheMainWindowOthersKeepTheirMenus) {
  QMenu* popup = window().popup_menu();
  const auto right_release = [](QWindow* where) {
    QTest::mouseRelease(where, Qt::RightButton, {}, QPoint(10, 10));
    Pump();
  };
  Key(Qt::Key_F10);
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  right_release(QApplication::activePopupWidget()->windowHandle());
  EXPECT_FALSE(popup->isVisible());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  Pump();

  QMessageBox box(QMessageBox::Critical, "ERROR", "text", QMessageBox::Ok, &window());
  box.open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  right_release(box.windowHandle());
  right_release(window().windowHandle());  // blocked by the box
  EXPECT_FALSE(popup->isVisible());
  box.close();
  Pump();

  // A file requester keeps its own menu, the one with "Show hidden files".
  QFileDialog dialog(&window(), "Open");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* files = dialog.findChild<QAbstractItemView*>("listView");
  ASSERT_NE(files, nullptr);
  QStringList offered;
  QTimer::singleShot(0, &window(), [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) offered << action->text();
      menu->close();
    }
  });
  QContextMenuEvent menu_event(QContextMenuEvent::Mouse, QPoint(5, 5),
                               files->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(files->viewport(), &menu_event);
  Pump();
  EXPECT_TRUE(offered.contains("Show &hidden files")) << offered.join(", ").toStdString();
  EXPECT_FALSE(popup->isVisible());
  dialog.close();
}

TEST_F(MainWindowTest, PopupCopyCopiesTheSelection) {
  SetText("one two");
  editor().SelectRange(0, 5, 0, 8);
  QTest::mouseRelease(window().windowHandle(), Qt::RightButton, {}, QPoint(60, 80));
  Pump();
  window().popup_menu()->actions()[1]->trigger();
  Pump();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "two");
}

}  // namespace
}  // namespace zorbic
