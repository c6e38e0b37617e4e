#include "platform/qt_platform.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleValidator>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/paths.h"
#include "platform/qt_platform_system.h"
#include "platform/qt_windows1252.h"

namespace zorbic {

// File names are bytes in the local 8-bit encoding.
QString PathText(const std::string& bytes) {
  return QFile::decodeName(QByteArray::fromStdString(bytes));
}

namespace {

// Titles and messages are UTF-8, the desktop's own text.
QString Text(const std::string& bytes) { return QString::fromUtf8(bytes); }

std::string PathBytes(const QString& path) {
  return QFile::encodeName(QDir::toNativeSeparators(path)).toStdString();
}

QColor ToQColor(Rgb rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

Rgb ToRgb(const QColor& colour) {
  return static_cast<Rgb>(colour.red()) | (static_cast<Rgb>(colour.green()) << 8) |
         (static_cast<Rgb>(colour.blue()) << 16);
}

struct FilterEntry {
  QString label;     // what the requester shows
  QString patterns;  // blank-separated
};

// "*.*" is every file where the requesters come from; here it would hide
// every name without a dot (README, an icon with no extension).
QString EveryFileAsStar(const QString& patterns) {
  QStringList words = patterns.split(u' ', Qt::SkipEmptyParts);
  for (QString& word : words) {
    if (word == "*.*") word = "*";
  }
  words.removeDuplicates();
  return words.join(u' ');
}

std::vector<FilterEntry> ParseFilter(const std::string& filter) {
  QStringList parts = Text(filter).split(u'|');
  // Filters often end in "|" or "||": no empty entry comes of it.
  while (!parts.isEmpty() && parts.last().trimmed().isEmpty()) parts.removeLast();
  std::vector<FilterEntry> entries;
  for (qsizetype i = 0; i < parts.size(); i += 2) {
    const bool has_pattern = i + 1 < parts.size();
    const QString description = has_pattern ? parts[i].trimmed() : QString();
    const QString patterns =
        EveryFileAsStar(QString(has_pattern ? parts[i + 1] : parts[i]).replace(u';', u' '));
    if (patterns.isEmpty()) continue;
    entries.push_back(
        {description.isEmpty() ? patterns : description + " (" + patterns + ")", patterns});
  }
  return entries;
}

// Qt's own file dialog (the widgets, not the desktop's) reads a name field
// that holds a double quote as a list of quoted names, the form it shows
// for several chosen files: from `note "v2".zra` it takes v2 in the folder
// shown. Our requesters choose one name, so the field's text is taken
// whole, quotes and blanks included, resolved against the folder shown. A
// file or folder picked in the list itself is still the list's choice.
//
// It also refuses a name whose folder does not exist, the way the
// desktop's own requesters do; a name that does not exist itself is fine.
class FileRequesterDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // After exec(): the accepted name.
  QString ChosenPath() const {
    if (!typed_path_.isEmpty()) return typed_path_;
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : files.first();
  }

  void accept() override {
    const QString typed = TypedPath();
    if (typed.isEmpty()) {
      const QStringList files = selectedFiles();
      if (!files.isEmpty() && fileMode() != Directory) {
        const QFileInfo info(files.first());
        if (!info.isDir() && !info.absoluteDir().exists()) {
          Refuse(info.absolutePath());
          return;
        }
      }
      QFileDialog::accept();
      return;
    }
    const QFileInfo info(typed);
    if (fileMode() == Directory) {
      if (!info.isDir()) {
        Refuse(typed);
        return;
      }
    } else if (info.isDir()) {
      // A folder's name opens the folder, as the dialog does with one.
      setDirectory(typed);
      name_field_->clear();
      return;
    } else if (!info.absoluteDir().exists()) {
      Refuse(info.absolutePath());
      return;
    }
    typed_path_ = typed;
    // The dialog's own accept would read the field as a list again.
    QDialog::accept();
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (name_field_ != nullptr) return;
    // The dialog's widgets exist once it is shown. Its list and its
    // details share one selection.
    name_field_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* files = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (name_field_ == nullptr || files == nullptr) return;
    files_ = files->selectionModel();
    QObject::connect(name_field_, &QLineEdit::textEdited, this, [this] { picked_ = false; });
    // The dialog selects the rows a typed name matches while the field has
    // the focus; only a selection made elsewhere is the user's pick.
    QObject::connect(files_, &QItemSelectionModel::selectionChanged, this, [this] {
      if (!name_field_->hasFocus()) picked_ = true;
    });
  }

 private:
  // The field's text as one name, when it holds a quote and is what the
  // user means: typed or preset, not a name the list put there beside a
  // row picked in it. "" when the dialog's own reading stands.
  QString TypedPath() const {
    if (name_field_ == nullptr || files_ == nullptr) return QString();
    const QString text = name_field_->text();
    if (!text.contains(u'"') || (picked_ && files_->hasSelection())) return QString();
    const QDir shown = directory();
    return WithTypedHome(text, shown.absoluteFilePath(QDir::fromNativeSeparators(text)));
  }

  void Refuse(const QString& folder) {
    QMessageBox box(
        QMessageBox::Warning, windowTitle(),
        QStringLiteral("The folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(folder)),
        QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

  QLineEdit* name_field_ = nullptr;
  QPointer<QItemSelectionModel> files_;
  bool picked_ = false;  // the last act was a pick in the list
  QString typed_path_;   // the accepted typed name, if any
};

struct StandardColour {
  const char* name;
  Rgb colour;
};

// 0x00BBGGRR, in the order the desktop's font requester lists them.
constexpr std::array<StandardColour, 16> kStandardColours = {{
    {"Black", 0x000000},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", 0xFFFFFF},
}};

constexpr int kSizeChoices[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr double kMinPoints = 1.0;
constexpr double kMaxPoints = 1638.0;

}  // namespace

QString ToQtFilter(const std::string& filter) {
  QStringList labels;
  for (const FilterEntry& entry : ParseFilter(filter)) labels << entry.label;
  return labels.join(";;");
}

QUrl ToDesktopUrl(const std::string& url) {
  // A scheme is a letter, then letters, digits, '+', '-' or '.', then ':'.
  // One letter before the colon is a drive, not a scheme.
  std::size_t length = 0;
  if (!url.empty() && std::isalpha(static_cast<unsigned char>(url[0]))) {
    length = 1;
    while (length < url.size()) {
      const unsigned char c = static_cast<unsigned char>(url[length]);
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') break;
      ++length;
    }
  }
  if (length >= 2 && length < url.size() && url[length] == ':') {
    return QUrl(Text(url), QUrl::TolerantMode);
  }
  return QUrl::fromLocalFile(PathText(url));
}

QtPlatform::QtPlatform(QWidget* main_window) : main_window_(main_window) {}

// A message asked for from a tool window (Find, say) belongs to that
// window: the main window is disabled meanwhile.
QWidget* QtPlatform::DialogOwner() const {
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active->isEnabled()) return active;
  return main_window_;
}

MessageAnswer QtPlatform::MessageBox(const std::string& title, const std::string& text,
                                     MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(DialogOwner());
  box.setWindowTitle(Text(title));
  // Compiler messages may hold '<' or '&': never rich text.
  box.setTextFormat(Qt::PlainText);
  box.setText(Text(text));
  box.setIcon(icon == MessageIcon::kStop ? QMessageBox::Critical : QMessageBox::Question);
  if (buttons == MessageButtons::kOk) {
    box.setStandardButtons(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::kOk;
  }
  if (buttons == MessageButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
  } else {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
  }
  box.exec();
  // clickedButton() covers Escape and the close box too: both pick the
  // escape button.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::No:
      return MessageAnswer::kNo;
    default:
      return MessageAnswer::kCancel;
  }
}

std::string QtPlatform::RunFileRequester(const FileRequest& request, bool save) {
  FileRequesterDialog dialog(main_window_, Text(request.title), PathText(request.start_folder));
  // Qt's own dialog: the desktop's may refuse names that do not exist or
  // ask before overwriting.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (save) dialog.setOption(QFileDialog::DontConfirmOverwrite);

  std::vector<FilterEntry> filters = ParseFilter(request.filter);
  int shown =
      std::clamp(request.filter_index, 0, std::max(0, static_cast<int>(filters.size()) - 1));
  const QString preset = PathText(request.preset_name);
  if (preset.contains(u'*') || preset.contains(u'?')) {
    // A pattern in the name field picks the files shown: the filter with
    // those patterns, else the pattern as a filter of its own.
    const QString patterns = EveryFileAsStar(QString(preset).replace(u';', u' '));
    const auto match = std::find_if(filters.begin(), filters.end(), [&](const FilterEntry& e) {
      return e.patterns.compare(patterns, Qt::CaseInsensitive) == 0;
    });
    if (match != filters.end()) {
      shown = static_cast<int>(match - filters.begin());
    } else {
      filters.insert(filters.begin(), {patterns, patterns});
      shown = 0;
    }
  } else if (!preset.isEmpty()) {
    dialog.selectFile(preset);
  }
  if (!filters.empty()) {
    QStringList labels;
    for (const FilterEntry& entry : filters) labels << entry.label;
    dialog.setNameFilters(labels);
    dialog.selectNameFilter(labels[shown]);
  }

  if (dialog.exec() != QDialog::Accepted) return "";
  const QString chosen = dialog.ChosenPath();
  return chosen.isEmpty() ? "" : PathBytes(chosen);
}

std::string QtPlatform::OpenFileRequester(const FileRequest& request) {
  return RunFileRequester(request, /*save=*/false);
}

std::string QtPlatform::SaveFileRequester(const FileRequest& request) {
  return RunFileRequester(request, /*save=*/true);
}

std::string QtPlatform::FolderRequester(const std::string& title) {
  FileRequesterDialog dialog(main_window_, Text(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (dialog.exec() != QDialog::Accepted) return "";
  const QString chosen = dialog.ChosenPath();
  if (chosen.isEmpty()) return "";
  std::string folder = PathBytes(chosen);
  if (folder.empty() || folder.back() != kDirSeparator) folder += kDirSeparator;
  return folder;
}

std::optional<Rgb> QtPlatform::ColorRequester(Rgb initial, std::array<Rgb, 16>& custom) {
  const int count = std::min(QColorDialog::customCount(), static_cast<int>(custom.size()));
  for (int i = 0; i < count; ++i) QColorDialog::setCustomColor(i, ToQColor(custom[i]));
  QColorDialog dialog(ToQColor(initial), main_window_);
  // Only Qt's own dialog shows the custom colours we hand it.
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Colours added to the custom set count even when the dialog is cancelled.
  for (int i = 0; i < count; ++i) custom[i] = ToRgb(QColorDialog::customColor(i));
  if (!accepted) return std::nullopt;
  return ToRgb(dialog.selectedColor());
}

std::optional<FontChoice> QtPlatform::FontRequester(const FontPreset& preset) {
  QDialog dialog(main_window_);
  dialog.setObjectName("fontDialog");
  dialog.setWindowTitle("Font");

  auto* face = new QFontComboBox(&dialog);
  face->setObjectName("fontFace");
  face->setEditable(false);  // only faces that exist
  auto* size = new QComboBox(&dialog);
  size->setObjectName("fontSize");
  size->setEditable(true);
  size->setInsertPolicy(QComboBox::NoInsert);
  const QLocale locale;
  for (int points : kSizeChoices) size->addItem(locale.toString(points));
  auto* validator = new QDoubleValidator(kMinPoints, kMaxPoints, 1, size);
  validator->setNotation(QDoubleValidator::StandardNotation);
  size->setValidator(validator);

  auto* bold = new QCheckBox("&Bold", &dialog);
  bold->setObjectName("fontBold");
  auto* italic = new QCheckBox("&Italic", &dialog);
  italic->setObjectName("fontItalic");
  auto* underline = new QCheckBox("&Underline", &dialog);
  underline->setObjectName("fontUnderline");
  auto* strike_out = new QCheckBox("Stri&keout", &dialog);
  strike_out->setObjectName("fontStrikeout");
  auto* colour = new QComboBox(&dialog);
  colour->setObjectName("fontColour");
  for (const StandardColour& standard : kStandardColours) {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(standard.colour));
    colour->addItem(QIcon(swatch), standard.name, QVariant::fromValue(standard.colour));
  }
  auto* sample = new QLabel("AaBbYyZz", &dialog);
  sample->setObjectName("fontSample");
  sample->setAlignment(Qt::AlignCenter);
  sample->setMinimumSize(200, 60);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->setObjectName("fontButtons");

  auto* choice = new QFormLayout;
  choice->addRow("&Font:", face);
  choice->addRow("&Size:", size);
  auto* style_box = new QGroupBox("Style", &dialog);
  auto* style_layout = new QVBoxLayout(style_box);
  style_layout->addWidget(bold);
  style_layout->addWidget(italic);
  auto* effects_box = new QGroupBox("Effects", &dialog);
  auto* effects_layout = new QFormLayout(effects_box);
  effects_layout->addRow(underline);
  effects_layout->addRow(strike_out);
  effects_layout->addRow("&Color:", colour);
  auto* sample_box = new QGroupBox("Sample", &dialog);
  auto* sample_layout = new QVBoxLayout(sample_box);
  sample_layout->addWidget(sample);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(style_box);
  boxes->addWidget(effects_box);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(choice);
  layout->addLayout(boxes);
  layout->addWidget(sample_box);
  layout->addWidget(buttons);

  // Bold, italic, the effects and the colour always start cleared.
  if (!preset.face.empty()) face->setCurrentFont(QFont(DecodeWindows1252(preset.face)));
  const int app_points = QGuiApplication::font().pointSize();
  const int start_points = preset.points > 0 ? preset.points : app_points > 0 ? app_points : 10;
  size->setEditText(locale.toString(start_points));

  auto points = [size, locale]() -> std::optional<double> {
    bool ok = false;
    const double value = locale.toDouble(size->currentText().trimmed(), &ok);
    if (!ok || value < kMinPoints || value > kMaxPoints) return std::nullopt;
    return std::round(value * 10.0) / 10.0;
  };
  auto refresh = [=]() {
    const std::optional<double> value = points();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(value.has_value());
    QFont font = face->currentFont();
    if (value) font.setPointSizeF(*value);
    font.setBold(bold->isChecked());
    font.setItalic(italic->isChecked());
    font.setUnderline(underline->isChecked());
    font.setStrikeOut(strike_out->isChecked());
    sample->setFont(font);
    QPalette palette = sample->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour->currentData().value<Rgb>()));
    sample->setPalette(palette);
  };
  refresh();
  QObject::connect(face, &QFontComboBox::currentFontChanged, &dialog, refresh);
  QObject::connect(size, &QComboBox::currentTextChanged, &dialog, refresh);
  for (QCheckBox* box : {bold, italic, underline, strike_out}) {
    QObject::connect(box, &QCheckBox::toggled, &dialog, refresh);
  }
  QObject::connect(colour, &QComboBox::currentIndexChanged, &dialog, refresh);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const std::optional<double> value = points();
  if (!value) return std::nullopt;  // OK is disabled meanwhile; Enter cannot get here
  FontChoice result;
  // The combo keeps the family it was given, which may be a configuration
  // alias ("Sans Serif"); the face it shows is the one that alias resolves to.
  result.face = EncodeWindows1252(QFontInfo(face->currentFont()).family());
  result.tenths_of_point = static_cast<int>(std::lround(*value * 10.0));
  result.bold = bold->isChecked();
  result.italic = italic->isChecked();
  result.underline = underline->isChecked();
  result.strike_out = strike_out->isChecked();
  result.colour = colour->currentData().value<Rgb>();
  return result;
}

void QtPlatform::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(DecodeWindows1252(text));
}

std::string QtPlatform::ClipboardText() {
  return EncodeWindows1252(QGuiApplication::clipboard()->text());
}

bool QtPlatform::RunAndWait(const ProcessStart& start) {
  QProcess process;
  process.setProgram(PathText(start.program));
  PrepareProcess(process, start);
  if (!start.working_directory.empty()) {
    process.setWorkingDirectory(PathText(start.working_directory));
  }
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::ForwardedChannels);

  QEventLoop loop;
  bool ended = false;
  bool failed = false;
  QObject::connect(&process, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error != QProcess::FailedToStart) return;
    ended = true;
    failed = true;
    loop.quit();
  });

  // The window keeps repainting while the program runs but takes no input,
  // so no second command can start meanwhile.
  if (main_window_) main_window_->setEnabled(false);
  process.start();
  // A start that fails at once reports before the loop would run.
  if (!ended) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (main_window_) main_window_->setEnabled(true);
  if (process.state() != QProcess::NotRunning) {
    // The wait ended before the program: the editor is ending, and so does
    // the program it started.
    process.terminate();
    if (!process.waitForFinished(1000)) {
      process.kill();
      process.waitForFinished(1000);
    }
    return false;
  }
  return !failed;
}

bool QtPlatform::OpenUrl(const std::string& url) { return OpenWithDesktop(url); }

}  // namespace zorbic
