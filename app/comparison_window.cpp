/*
 * Builds the comparison window and takes a colony from a file, the clipboard or a drop to results
 * and exports. A short reading runs on the window's thread and a long one on the pool; both end in
 * ShowLoad, and a good one goes on to ShowPrepared, which replaces colony_, colonyName_ and
 * colonyText_. StartComparison turns the form and the colony into a request for runner_, whose end
 * reaches FinishRun and, on success, ShowOutcome. StartComparison declines while a colony is being
 * read, and SetRunning locks the inputs during a run. Work on other threads keeps its own data and
 * never touches the widgets.
 */
#include "app/comparison_window.h"

#include "app/file_dialogs.h"
#include "app/russian_plural.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <new>
#include <variant>

#include "analysis/pattern.h"
#include "app/colony_loading.h"
#include "app/colony_summary.h"
#include "app/help_window.h"
#include "app/locale_number.h"
#include "app/result_warnings.h"
#include "comparison/g_grid.h"

namespace app {
namespace {

// The inputs' width beside results: their fields and summary still read whole.
constexpr int kNarrowInputs = 390;

// A name or a piece of text, quoted as the window quotes.
QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

}  // namespace

ComparisonWindow::ComparisonWindow(ModelFieldsSource mainWindowFields, sampling::UtcClock clock)
    : mainWindowFields_(std::move(mainWindowFields)), clock_(std::move(clock)) {
  setWindowTitle(tr("Сравнение колонии с моделью"));
  setObjectName(QStringLiteral("ComparisonWindow"));
  // The dialogs and the error box are members that can be replaced. They are looked up at each
  // use, and an empty chooser counts as a cancelled dialog.
  chooseColonyFile = [](QWidget* parent) {
    return ChooseFile(parent, QFileDialog::AcceptOpen, tr("Открыть колонию"), QString(),
                      tr("Колонии (*.csv *.txt *.tsv *.dat);;Все файлы (*)"));
  };
  chooseTableFile = [](QWidget* parent, const QString& suggested) {
    // Where the decimal separator is a comma the spreadsheet's form comes first.
    const QString spreadsheet = tr("CSV для Excel (точка с запятой, десятичная запятая) (*.csv)");
    const QString batch = tr("CSV, как пишет nestsampler-cli (запятые, десятичная точка) (*.csv)");
    const QString workbook = tr("Книга Excel, обе таблицы (*.xlsx)");
    const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
    QString chosen = workbook;
    // The workbook comes first: a Russian spreadsheet opens it as it is, numbers and all.
    QString offered = suggested;
    // The ending is swapped to suit the workbook filter, which is listed first: "a.csv" loses 4
    // characters and becomes "a.xlsx". A name with another ending is offered as it stands.
    if (offered.endsWith(QStringLiteral(".csv"))) {
      offered.chop(4);
      offered += QStringLiteral(".xlsx");
    }
    const QString path =
        ChooseFile(parent, QFileDialog::AcceptSave, tr("Сохранить таблицу"), offered,
                   workbook + QStringLiteral(";;") +
                       (comma ? spreadsheet + QStringLiteral(";;") + batch
                              : batch + QStringLiteral(";;") + spreadsheet),
                   &chosen);
    // Either sign is enough: the workbook filter, or a name ending in .xlsx typed under a CSV
    // filter. So "t.xlsx" is a workbook whichever filter was chosen.
    const bool isWorkbook =
        chosen == workbook || path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive);
    return TableFileChoice(path, chosen == spreadsheet, isWorkbook);
  };
  choosePlotFile = [](QWidget* parent, const QString& suggested) {
    return ChooseFile(parent, QFileDialog::AcceptSave, tr("Сохранить график"), suggested,
                      tr("Рисунок PNG (*.png);;Рисунок SVG (*.svg)"));
  };
  showError = [](QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, tr("Сравнение колонии с моделью"), text);
  };
  // Creates modelForm_, progressBar and the buttons, which the seed, the runner's handlers and
  // SetRunning below all use, so it has to come before them.
  BuildControls();
  setAcceptDrops(true);
  // Room for the inputs and a readable table, but never beyond the screen: on a small one (a
  // laptop's 1366 x 768) the window would open with its buttons out of reach.
  QSize size(1360, 820);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // Each side is limited on its own. With 1366 x 768 available the limit is 1342 x 720 and the
    // window takes exactly that; on a much larger screen 1360 x 820 stands.
    size = size.boundedTo(screen->availableGeometry().size() - QSize(24, 48));
  }
  resize(size);

  // The form opens with a seed drawn from clock_, the clock the caller passed in.
  sampling::UniformStream stream;
  sampling::SeedUniform(stream, clock_);
  modelForm_->SetSeed(stream.UniformState);

  runner_ = new ComparisonRunner(this);
  QObject::connect(runner_, &ComparisonRunner::Progressed, this, [this](int done, int total) {
    // A range of 0 to 0 would turn the bar into Qt's busy indicator, so the total is at least 1.
    // The two counts are read one after the other while the job may be writing them, so `done` is
    // clamped to fit.
    total = std::max(total, 1);
    progressBar->setRange(0, total);
    progressBar->setValue(std::clamp(done, 0, total));
  });
  QObject::connect(runner_, &ComparisonRunner::Finished, this,
                   [this](const ComparisonRunEnd& end) { FinishRun(end); });
  // Sets the idle state: the inputs open, Stop disabled and no percentage on the bar.
  SetRunning(false);
}

ComparisonWindow::~ComparisonWindow() {
  if (loadCancel_) {
    loadCancel_->store(true);  // the reading ends on its own, with nothing of the window to touch
  }
  // The runner, a child, stops the run and waits for it as it goes.
}

// Wraps the handlers that load, compare or export, since Qt does not support exceptions passing
// through its event loop. std::bad_alloc is caught first because it derives from std::exception;
// in the other order its own message would never appear.
template <typename Handler>
void ComparisonWindow::Safely(Handler&& handler) {
  // Nothing a handler raises may end the program; what it says goes where the run's state does.
  try {
    std::forward<Handler>(handler)();
  } catch (const std::bad_alloc&) {
    runMessage->setText(tr("Недостаточно памяти."));
  } catch (const std::exception&) {
    // The system's words are English and not the user's.
    runMessage->setText(tr("Действие не выполнено: внутренняя ошибка программы."));
  }
}

// Widgets are made without a parent and get one when a layout, the splitter or the scroll area
// takes them, so a new widget must be added to one of these to be shown and deleted with the
// window. The connections come after all the widgets because they need the finished pointers.
void ComparisonWindow::BuildControls() {
  // Everything scrolls within the window, so that on a screen smaller than the inputs and the
  // results need the window still fits the screen, its edges and buttons within reach.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  // The content grows with the window, and scroll bars appear only when the window is smaller than
  // the content's minimum size.
  scroll->setWidgetResizable(true);
  outer->addWidget(scroll);
  auto* content = new QWidget;
  auto* contentLayout = new QHBoxLayout(content);
  scroll->setWidget(content);
  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter_ = splitter;
  splitter->setChildrenCollapsible(false);
  contentLayout->addWidget(splitter);

  // The inputs: the colony, the model, the run.
  auto* inputs = new QWidget;
  auto* column = new QVBoxLayout(inputs);
  column->setContentsMargins(0, 0, 0, 0);

  auto* colonyBox = new QGroupBox(tr("Колония"));
  auto* colonyLayout = new QVBoxLayout(colonyBox);
  auto* colonyButtons = new QHBoxLayout;
  openFileButton = new QPushButton(tr("Открыть файл…"));
  openFileButton->setToolTip(
      tr("Файл колонии: по гнезду в строке; таблица с заголовком x, y и, если есть, r (или х, "
         "у, радиус, диаметр) с единицами после запятой или в скобках (м, см, мм, км; без единиц — "
         "метры), строки чисел или копия координат главного окна. Модель описывает целую "
         "колонию, выросшую из центра: колония, закартированная на участке с прямыми краями, "
         "сравнивается с целыми колониями модели и может быть отвергнута уже поэтому (Ctrl+O)"));
  pasteButton = new QPushButton(tr("Вставить из буфера"));
  pasteButton->setToolTip(
      tr("Колония из буфера обмена: строки, скопированные из таблицы (с заголовком или без), "
         "или координаты, скопированные главным окном (Ctrl+V вне полей ввода)"));
  cancelLoadButton = new QPushButton(tr("Отменить чтение"));
  cancelLoadButton->setToolTip(tr("Прекратить чтение колонии; останется прежняя (Esc)"));
  cancelLoadButton->setVisible(false);
  colonyButtons->addWidget(openFileButton);
  colonyButtons->addWidget(pasteButton);
  colonyButtons->addWidget(cancelLoadButton);
  colonyButtons->addStretch();
  colonyLayout->addLayout(colonyButtons);
  colonyMessage = new QLabel(tr("Колония не загружена."));
  colonyMessage->setWordWrap(true);
  colonyMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  colonyLayout->addWidget(colonyMessage);
  colonySummary = new QLabel;
  colonySummary->setWordWrap(true);
  colonySummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  colonySummary->setVisible(false);
  colonyLayout->addWidget(colonySummary);
  rowChoice = new QWidget;
  auto* rowLayout = new QHBoxLayout(rowChoice);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowColumn = new QComboBox;
  rowColumn->setToolTip(tr("Столбец, по которому выбираются строки (например, вид)"));
  rowValue = new QLineEdit;
  rowValue->setPlaceholderText(tr("значение"));
  rowValue->setToolTip(
      tr("Читаются только строки, где в выбранном столбце стоит это значение "
         "(как в таблице, без пробелов по краям)"));
  pickRowsButton = new QPushButton(tr("Выбрать"));
  allRowsButton = new QPushButton(tr("Все строки"));
  rowLayout->addWidget(new QLabel(tr("Только строки, где")));
  rowLayout->addWidget(rowColumn);
  rowLayout->addWidget(new QLabel(QStringLiteral("=")));
  rowLayout->addWidget(rowValue, 1);
  rowLayout->addWidget(pickRowsButton);
  rowLayout->addWidget(allRowsButton);
  // Stays hidden until ShowPrepared finds a table with columns left to choose by.
  rowChoice->setVisible(false);
  colonyLayout->addWidget(rowChoice);
  colonyMap = new ColonyMap;
  colonyLayout->addWidget(colonyMap, 1);
  column->addWidget(colonyBox, 1);

  modelForm_ = new ModelForm;
  column->addWidget(modelForm_);

  auto* runButtons = new QHBoxLayout;
  compareButton = new QPushButton(tr("Сравнить"));
  compareButton->setToolTip(
      tr("Запустить сравнение колонии с моделью (Ctrl+Enter, или Enter в поле модели)"));
  QFont bold = compareButton->font();
  bold.setBold(true);
  compareButton->setFont(bold);
  stopButton = new QPushButton(tr("Остановить"));
  stopButton->setToolTip(tr("Прервать идущее сравнение (Esc)"));
  runButtons->addWidget(compareButton);
  fitButton = new QPushButton(tr("Подобрать G"));
  fitButton->setToolTip(
      tr("Найти G, с которыми колония согласуется: 25 значений от наибольшего G, которое допускает "
         "модель, до его тысячной доли, затем 19 точнее там, где колония согласуется (глобальный "
         "тест G(r) и L(r) вместе); поле G не нужно"));
  runButtons->addWidget(fitButton);
  runButtons->addWidget(stopButton);
  runButtons->addStretch();
  helpButton = new QPushButton(tr("Справка"));
  helpButton->setToolTip(
      tr("Что делает модель, что значат M, σ², N и G, как читать тесты и что "
         "делать, если ни одно G не подходит (F1)"));
  runButtons->addWidget(helpButton);
  column->addLayout(runButtons);
  progressBar = new QProgressBar;
  progressBar->setRange(0, 1);
  progressBar->setValue(0);
  // A share of the work, not of simulations: runs made twice for want of memory, and runs set
  // aside for nests without a place, would make a count of runs read as more than was asked for.
  progressBar->setFormat(tr("%p %"));
  column->addWidget(progressBar);
  runMessage = new QLabel;
  runMessage->setWordWrap(true);
  runMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  runMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Room for a field's message (the longest takes three lines at the window's width, four when
  // narrower) from the start: a message that comes moves nothing above it.
  runMessage->setMinimumHeight(4 * runMessage->fontMetrics().lineSpacing());
  column->addWidget(runMessage);

  // The results.
  auto* resultsBox = new QGroupBox(tr("Результаты"));
  auto* resultsLayout = new QVBoxLayout(resultsBox);
  resultsView = new ComparisonResultsView;
  // The exports reach the window only through these callbacks. Each looks at the window's members
  // when it is called, so a dialog replaced later is used, and an empty one gives an empty choice.
  ExportHost host;
  host.chooseTableFile = [this](const QString& suggested) {
    return chooseTableFile ? chooseTableFile(this, suggested) : TableFileChoice();
  };
  host.choosePlotFile = [this](const QString& suggested) {
    return choosePlotFile ? choosePlotFile(this, suggested) : QString();
  };
  host.showError = [this](const QString& text) {
    if (showError) {
      showError(this, text);
    }
  };
  host.say = [this](const QString& text) { runMessage->setText(text); };
  // Read at the time of the export, so the exports follow the latest successful run without being
  // told of it. The copied pointer keeps that outcome alive while it is in use.
  host.outcome = [this] { return outcome_; };
  host.safely = [this](const std::function<void()>& handler) { Safely(handler); };
  exports_ = new ResultsExports(resultsView, std::move(host));
  addAction(exports_->CopyMethodsAction());
  resultsLayout->addWidget(exports_);
  resultsArea = new QWidget;
  resultsArea->setObjectName(QStringLiteral("resultsArea"));
  auto* areaLayout = new QVBoxLayout(resultsArea);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  resultsPlaceholder = new QLabel(tr("Здесь появятся результаты сравнения."));
  resultsPlaceholder->setAlignment(Qt::AlignCenter);
  resultsPlaceholder->setWordWrap(true);
  resultsPlaceholder->setEnabled(false);
  areaLayout->addWidget(resultsPlaceholder);
  resultsView->setVisible(false);
  areaLayout->addWidget(resultsView);
  resultsLayout->addWidget(resultsArea, 1);

  splitter->addWidget(inputs);
  splitter->addWidget(resultsBox);
  // Width gained by enlarging the window goes to the results; the inputs keep theirs.
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  // These work as proportions: the splitter shares out its real width in the ratio 480 to 620.
  splitter->setSizes({480, 620});

  QObject::connect(openFileButton, &QPushButton::clicked, this, [this] {
    Safely([this] {
      const QString path = chooseColonyFile ? chooseColonyFile(this) : QString();
      if (!path.isEmpty()) {
        LoadColonyFile(path);
      }
    });
  });
  QObject::connect(pasteButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { PasteColony(); }); });
  // Shared by the button and by Enter in the value field. The column is passed by the name shown
  // in the box and the value as it was typed.
  const auto pick = [this] {
    Safely([this] {
      PickRows(comparison::RowFilter{rowColumn->currentText().toStdString(),
                                     rowValue->text().toStdString()});
    });
  };
  QObject::connect(pickRowsButton, &QPushButton::clicked, this, pick);
  QObject::connect(rowValue, &QLineEdit::returnPressed, this, pick);
  // No filter means that the whole kept text is read again.
  QObject::connect(allRowsButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { PickRows(std::nullopt); }); });
  // CancelLoading lets go of the watcher first, so the watcher's own handler returns early and the
  // cancellation is reported once, from here.
  QObject::connect(cancelLoadButton, &QPushButton::clicked, this, [this] {
    CancelLoading();
    ShowColonyError(tr("Чтение колонии отменено."));
  });
  QObject::connect(modelForm_, &ModelForm::FromMainWindowAsked, this,
                   [this] { Safely([this] { TakeFromMainWindow(); }); });
  QObject::connect(compareButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { StartComparison(); }); });
  QObject::connect(fitButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { StartComparison(true); }); });
  QObject::connect(stopButton, &QPushButton::clicked, this, [this] { StopComparison(); });

  // Qt tells the main Enter key from the one on the keypad, so each needs its own shortcut.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, this);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] {
      // The shortcut does not go through the button, so it has to check for itself that a
      // comparison may start now.
      if (compareButton->isEnabled()) {
        Safely([this] { StartComparison(); });
      }
    });
  }
  QObject::connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(this); });
  auto* helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
  QObject::connect(helpShortcut, &QShortcut::activated, this, [this] { ShowHelp(this); });
  // Enter in any field of the form runs the comparison, as Ctrl+Enter does anywhere.
  QObject::connect(modelForm_, &ModelForm::Submitted, this, [this] {
    if (compareButton->isEnabled()) {
      Safely([this] { StartComparison(); });
    }
  });
  // Ctrl+O opens a colony file; Ctrl+V pastes a colony, except in a text field, which takes the
  // paste itself; Esc stops a run.
  auto* openShortcut = new QShortcut(QKeySequence::Open, this);
  // Goes through the button's click, which does nothing while the button is disabled, so a run
  // blocks this shortcut as well. The paste shortcut below works the same way.
  QObject::connect(openShortcut, &QShortcut::activated, openFileButton, &QPushButton::click);
  auto* pasteShortcut = new QShortcut(QKeySequence::Paste, this);
  QObject::connect(pasteShortcut, &QShortcut::activated, pasteButton, &QPushButton::click);
  auto* stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // A run comes before a reading; with neither going on, Esc does nothing here.
  QObject::connect(stopShortcut, &QShortcut::activated, this, [this] {
    if (Running()) {
      StopComparison();
    } else if (Loading()) {
      cancelLoadButton->click();
    }
  });
  // Ctrl+C stays with the text fields and the selectable labels. The exports' state is checked
  // because the shortcut bypasses their buttons.
  auto* copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
  QObject::connect(copyShortcut, &QShortcut::activated, this, [this] {
    if (exports_->Enabled()) {
      Safely([this] { exports_->CopyTable(); });
    }
  });

  // The names match the members, so that findChild can find each widget by the name used in the
  // code.
  const std::pair<QWidget*, const char*> names[] = {
      {openFileButton, "openFileButton"},
      {pasteButton, "pasteButton"},
      {cancelLoadButton, "cancelLoadButton"},
      {colonyMessage, "colonyMessage"},
      {colonySummary, "colonySummary"},
      {rowChoice, "rowChoice"},
      {rowColumn, "rowColumn"},
      {rowValue, "rowValue"},
      {pickRowsButton, "pickRowsButton"},
      {allRowsButton, "allRowsButton"},
      {colonyMap, "colonyMap"},
      {compareButton, "compareButton"},
      {fitButton, "fitButton"},
      {stopButton, "stopButton"},
      {helpButton, "helpButton"},
      {progressBar, "progressBar"},
      {runMessage, "runMessage"},
      {resultsView, "resultsView"},
      {resultsPlaceholder, "resultsPlaceholder"},
  };
  for (const auto& [widget, name] : names) {
    widget->setObjectName(QLatin1String(name));
  }
}

// Until a job is set StartComparison only says that the calculation is not available. A run
// already going holds its own pointer to the job it started with.
void ComparisonWindow::SetJob(std::shared_ptr<ComparisonJob> job) {
  job_ = std::move(job);
}

// A short file is read and shown before the form is filled, but a long one arrives later through
// the event loop. So ModelForm can get ShowColony before or after Fill.
void ComparisonWindow::Fill(const ComparisonStart& start) {
  if (start.colonyFile) {
    LoadColonyFile(QFile::decodeName(QByteArray::fromStdString(*start.colonyFile)));
  }
  modelForm_->Fill(start);
  // The fit is not started here: its button gets the focus and the user decides.
  if (start.fitG) {
    fitButton->setFocus(Qt::OtherFocusReason);
    runMessage->setText(
        tr("G не задано: «Подобрать G» найдёт значения, с которыми колония "
           "согласуется."));
  }
}

// Returns true only when the colony is already shown on return. False means either that the
// reading failed or that it has just started in the background, so a caller cannot take it for an
// error.
bool ComparisonWindow::LoadColonyFile(const QString& path) {
  if (ReadingMayTakeLong(path)) {
    StartLoading(QFileInfo(path).fileName(), path,
                 [path](const std::atomic<bool>& cancel) { return LoadColony(path, cancel); });
    return false;
  }
  // LoadColony wants a flag to watch. A short reading blocks the window's thread, so nobody could
  // cancel it and the flag stays false.
  const std::atomic<bool> never{false};
  return ShowLoad(LoadColony(path, never), path);
}

// Reads on the window's thread whatever the size; PasteColony sends long texts to the background
// before it gets here. ShowLoad treats any `name` other than the clipboard's as a path.
bool ComparisonWindow::LoadColonyText(std::string_view text, const QString& name) {
  return ShowLoad(PrepareColony(text, name), name);
}

// Reads the kept text again with another filter, or with none, so it works for a pasted colony and
// for a file that has since changed or gone. As in LoadColonyFile, false can also mean that the
// work went to the background.
bool ComparisonWindow::PickRows(const std::optional<comparison::RowFilter>& where) {
  if (!colony_ || Loading() || Running()) {
    return false;
  }
  // This must be a copy. ShowPrepared overwrites colonyName_ with the short name, and ShowLoad
  // then restores the full path from `source`; a reference to colonyName_ would by then hold the
  // short name too.
  const QString source = colonyName_;
  const QString name = source == tr("буфер обмена") ? source : QFileInfo(source).fileName();
  if (PreparingMayTakeLong(colonyText_.size())) {
    StartLoading(name, source, [text = colonyText_, name, where](const std::atomic<bool>& cancel) {
      ColonyLoad load = PrepareColony(text, name, where);
      // PrepareColony is not given the flag, so a cancellation is noticed only after it returns,
      // and the finished load is then marked as cancelled.
      load.cancelled = cancel.load();
      return load;
    });
    return false;
  }
  const std::string text = colonyText_;
  return ShowLoad(PrepareColony(text, name, where), source);
}

// The clipboard is read here, on the window's thread, where Qt requires it; only the parsing may
// go to the pool.
void ComparisonWindow::PasteColony() {
  const QString text = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  if (text.isEmpty()) {
    ShowColonyError(
        tr("В буфере обмена нет текста. Скопируйте столбцы x, y (и r) из таблицы "
           "или координаты из главного окна."));
    return;
  }
  QByteArray bytes = text.toUtf8();
  const QString name = tr("буфер обмена");
  if (PreparingMayTakeLong(static_cast<std::size_t>(bytes.size()))) {
    // The bytes move into the work itself, so the view made inside it points at memory that lives
    // as long as the work does. The clipboard's name serves as both name and source, which tells
    // ShowLoad that there is no path.
    StartLoading(name, name, [bytes = std::move(bytes), name](const std::atomic<bool>& cancel) {
      ColonyLoad load = PrepareColony(
          std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), name);
      load.cancelled = cancel.load();
      return load;
    });
    return;
  }
  LoadColonyText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), name);
}

// The common path of long readings from a file, the clipboard or a choice of rows. One reading is
// current at a time: loadWatcher_ identifies it and loadCancel_ stops it, and an earlier one is
// given up before they are replaced.
void ComparisonWindow::StartLoading(const QString& name, const QString& source,
                                    std::function<ColonyLoad(const std::atomic<bool>&)> work) {
  CancelLoading();
  // Shared between the window and the work, since either may be the first to let go of it.
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  loadCancel_ = cancel;
  loadingSource_ = source;
  colonyMessage->setText(tr("Читается колония %1…").arg(Quoted(name)));
  colonyMessage->setStyleSheet(QString());
  cancelLoadButton->setVisible(true);
  loadWatcher_ = new QFutureWatcher<ColonyLoad>(this);
  // The handler keeps its own pointer, and comparing it with loadWatcher_ tells the current
  // reading from one given up.
  QFutureWatcher<ColonyLoad>* watcher = loadWatcher_;
  QObject::connect(watcher, &QFutureWatcher<ColonyLoad>::finished, this, [this, watcher] {
    // Deletion is deferred because this runs inside the watcher's own signal and its result is
    // still read below.
    watcher->deleteLater();
    if (watcher != loadWatcher_) {
      return;  // a reading given up for another
    }
    // Cleared before the result is taken, so a failure while showing it does not leave the window
    // in the reading state.
    loadWatcher_ = nullptr;
    loadCancel_.reset();
    cancelLoadButton->setVisible(false);
    Safely([this, watcher] {
      // An exception raised by the work is thrown again by result(), here inside Safely, and so
      // becomes a message.
      const ColonyLoad load = watcher->result();
      if (load.cancelled) {
        ShowColonyError(tr("Чтение колонии отменено."));
        return;
      }
      ShowLoad(load, loadingSource_);
    });
  });
  // The work holds what it needs, so that a window closed meanwhile leaves it nothing to touch.
  watcher->setFuture(QtConcurrent::run([cancel, work = std::move(work)] { return work(*cancel); }));
}

// Does not wait for the work: it sets the flag and forgets the watcher, whose handler then only
// deletes it. It leaves colonyMessage alone, so the caller sets the next text. With no reading
// going on it changes nothing that matters.
void ComparisonWindow::CancelLoading() {
  if (loadCancel_) {
    loadCancel_->store(true);
  }
  loadCancel_.reset();
  loadWatcher_ = nullptr;  // its result, when it comes, is let go
  cancelLoadButton->setVisible(false);
}

// `source` is a full path or the clipboard's name. A failed load leaves the former colony and its
// results as they were.
bool ComparisonWindow::ShowLoad(const ColonyLoad& load, const QString& source) {
  if (!load.prepared) {
    ShowColonyError(load.error);
    return false;
  }
  const bool fromFile = source != tr("буфер обмена");
  ShowPrepared(*load.prepared, fromFile ? QFileInfo(source).fileName() : source);
  // ShowPrepared has stored the short name, and the full path replaces it here. "/data/a.csv" is
  // shown as "a.csv" but kept whole for the request and for later choices of rows.
  if (fromFile) {
    colonyName_ = source;
  }
  return true;
}

void ComparisonWindow::ShowColonyError(const QString& text) {
  QString shown = text;
  // The second line appears only when an earlier colony is still in force, so that the error is
  // not taken to mean that none is loaded.
  if (colony_) {
    shown += u'\n' + tr("Осталась прежняя колония: %1, %2.")
                         .arg(Quoted(QFileInfo(colonyName_).fileName()),
                              NestCount(static_cast<long long>(colony_->nests.size())));
  }
  colonyMessage->setText(shown);
  colonyMessage->setStyleSheet(QStringLiteral("color: #c62828;"));
}

// Reached only with a colony that was read successfully. The results, summary, map, form and kept
// copies all change in this one call, so the window does not mix two colonies.
void ComparisonWindow::ShowPrepared(const PreparedColony& prepared, const QString& name) {
  const comparison::Colony& colony = prepared.colony;
  // The results of the colony before would pass for this one's: they go.
  if (resultsView->Result() != nullptr) {
    resultsView->Show(nullptr);
    resultsView->setVisible(false);
    resultsPlaceholder->setVisible(true);
    resultsPlaceholder->setText(
        tr("Загружена другая колония: результаты прежней убраны. "
           "Нажмите «Сравнить»."));
    // The exports take their tables and plot from the view, which has just been emptied.
    exports_->SetEnabled(false);
  }
  colonySummary->setText(prepared.summary);
  colonySummary->setVisible(true);
  // Both values are put in by a single arg call, so a "%2" inside a file name is not taken for a
  // placeholder.
  colonyMessage->setText(tr("Загружено: %1 (%2).").arg(Quoted(name), prepared.formName));
  colonyMessage->setStyleSheet(QString());
  colonyMap->SetColony(colony);

  modelForm_->ShowColony(colony, prepared.mText, prepared.sigma2Text);
  colony_ = colony;
  colonyName_ = name;
  // Kept for PickRows, which parses it again.
  colonyText_ = prepared.text;
  // A table read whole offers its unused columns to pick rows by; one read in part keeps them.
  if (!colony.where) {
    // After a choice of rows `where` is set and this is skipped, so the column and value just used
    // stay in the boxes for the next choice.
    rowColumn->clear();
    for (const std::string& column : colony.unusedColumns) {
      rowColumn->addItem(QString::fromStdString(column));
    }
    rowValue->clear();
  }
  // Offered only for a table with at least one spare column. The button for all rows is enabled
  // only while a filter is in force.
  rowChoice->setVisible(colony.form == comparison::ColonyForm::Table && rowColumn->count() > 0);
  allRowsButton->setEnabled(colony.where.has_value());
}

QString ComparisonWindow::ErrorOf(const QLineEdit* field) const {
  return modelForm_->ErrorOf(field);
}

void ComparisonWindow::TakeFromMainWindow() {
  // Asked at each press, so the form gets the main window's fields as they are then. Without a
  // source the press does nothing.
  if (mainWindowFields_) {
    modelForm_->TakeModelFields(mainWindowFields_());
  }
}

// Returns a request only when the form and the colony are both in order. The form is read first
// even without a colony, so a bad field is found on the same press as the missing colony.
std::optional<ComparisonRequest> ComparisonWindow::ReadRequest(bool fitG) {
  ComparisonRequest request;
  QLineEdit* firstBad = modelForm_->Read(fitG, colony_ ? &*colony_ : nullptr, request);
  if (!colony_) {
    ShowColonyError(tr("Сначала загрузите колонию: «Открыть файл…» или «Вставить из буфера»."));
    // With no colony the focus moves to the Open button only if the form had no bad field.
    if (firstBad == nullptr) {
      openFileButton->setFocus(Qt::OtherFocusReason);
    }
    return std::nullopt;
  }
  if (firstBad != nullptr) {
    firstBad->setFocus(Qt::OtherFocusReason);
    firstBad->selectAll();
    // Left for StartComparison, which puts it into the run's message.
    firstError_ = modelForm_->ErrorSentence(firstBad);
    return std::nullopt;
  }
  // The request carries a copy, so the run does not depend on what the window holds later.
  request.colony = *colony_;
  request.colonyName = colonyName_.toStdString();
  return request;
}

// The refusals come in order: a run going on, a reading, bad input, no job. Nothing about the run
// changes until all four are passed, so a refused start leaves the former results in place.
void ComparisonWindow::StartComparison(bool fitG) {
  if (Running()) {
    return;
  }
  if (Loading()) {
    runMessage->setText(tr("Сравнение не начато: колония ещё читается."));
    return;
  }
  // Cleared first, or a sentence from an earlier attempt would be shown when only the colony is
  // missing.
  firstError_.clear();
  std::optional<ComparisonRequest> request = ReadRequest(fitG);
  if (!request) {
    runMessage->setText(firstError_.isEmpty() ? tr("Сравнение не начато: исправьте отмеченное.")
                                              : tr("Сравнение не начато: %1").arg(firstError_));
    return;
  }
  if (!job_) {
    runMessage->setText(
        tr("Расчёт в окне пока недоступен: сравните колонию командой nestsampler-cli compare."));
    return;
  }
  // One simulation per run and value of G: 199 runs with 3 values make 597. A fit counts the
  // values of both its passes. This is only the first estimate, which the job's own total replaces
  // as progress comes in.
  const int total = static_cast<int>(
      static_cast<std::size_t>(request->runs) *
      (fitG ? comparison::kAutoPassValues + comparison::kAutoFineValues : request->G.size()));
  // Copied before the request is moved into the runner on the next line. FinishRun takes the copy
  // back to go with the outcome.
  runningRequest_ = *request;
  runner_->Start(job_, std::move(*request), total);
  runTime_.start();
  // The runner's signals reach this thread through the event loop, so none can arrive before the
  // bar is reset here.
  progressBar->setRange(0, std::max(total, 1));
  progressBar->setValue(0);
  SetRunning(true);
  runMessage->setText(tr("Идёт сравнение…"));
}

// Only asks: the inputs stay locked until the runner's end arrives in FinishRun. The check is
// needed because closing the window calls this with or without a run.
void ComparisonWindow::StopComparison() {
  if (!runner_->Running()) {
    return;
  }
  runner_->Stop();
  // One request is enough; SetRunning enables the button again for the next run.
  stopButton->setEnabled(false);
  runMessage->setText(tr("Остановка…"));
}

namespace {

// The one local file a drag carries; empty for anything else (several files, a web address, text).
QString DroppedFile(const QMimeData* data) {
  // The tests run from left to right, so front() is reached only when the list holds exactly one
  // address.
  if (data == nullptr || !data->hasUrls() || data->urls().size() != 1 ||
      !data->urls().front().isLocalFile()) {
    return {};
  }
  return data->urls().front().toLocalFile();
}

}  // namespace

void ComparisonWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Qt delivers the drop only if the drag was accepted here, so a drag that cannot be used is
  // refused as it enters.
  if (!Running() && !Loading() && !DroppedFile(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
  }
}

void ComparisonWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  // Checked again because a run or a reading may have begun while the drag was over the window.
  if (Running() || Loading() || path.isEmpty()) {
    return;
  }
  event->acceptProposedAction();
  Safely([this, &path] { LoadColonyFile(path); });
}

// Switches the window between idle and running. The constructor calls it once, StartComparison
// calls it with true and FinishRun with false.
void ComparisonWindow::SetRunning(bool running) {
  for (QWidget* input : std::initializer_list<QWidget*>{openFileButton, pasteButton, compareButton,
                                                        fitButton, pickRowsButton, allRowsButton}) {
    input->setEnabled(!running);
  }
  // Set again after the loop, which would otherwise enable it for a colony that was read without a
  // filter.
  allRowsButton->setEnabled(!running && colony_ && colony_->where.has_value());
  modelForm_->SetEditable(!running, colony_ && colony_->hasRadii);
  stopButton->setEnabled(running);
  if (!running) {
    progressBar->setTextVisible(false);
  } else {
    progressBar->setTextVisible(true);
    // The button that started the run has just been disabled and cannot keep the focus. On Stop,
    // the space bar ends the run; FinishRun hands the focus back.
    stopButton->setFocus(Qt::OtherFocusReason);
  }
}

// The tests go from the gravest end to the good one: memory, error, stop, success. A run that was
// asked to stop counts as stopped even if the job still gave an outcome, and the former results
// stay on show.
void ComparisonWindow::FinishRun(const ComparisonRunEnd& end) {
  // Moving from an optional leaves it engaged, hence the reset. The request becomes lastRequest_
  // only on success, so that it changes together with outcome_.
  std::optional<ComparisonRequest> request = std::move(runningRequest_);
  runningRequest_.reset();
  // Read before SetRunning, which disables the button and so takes its focus away. If the user has
  // moved elsewhere meanwhile, the focus is left there.
  const bool focusWasOnStop = stopButton->hasFocus();
  SetRunning(false);
  if (focusWasOnStop) {
    compareButton->setFocus(Qt::OtherFocusReason);
  }
  if (end.outOfMemory) {
    runMessage->setText(tr("Сравнение прервано: недостаточно памяти."));
  } else if (end.failed) {
    runMessage->setText(end.error.isEmpty() ? tr("Сравнение прервано внутренней ошибкой программы.")
                                            : tr("Сравнение прервано ошибкой: %1").arg(end.error));
  } else if (end.stopped) {
    // 150 of 600 gives 15000 / 600 = 25 %. The product is taken in 64 bits because 100 times a
    // large count may not fit an int, and a total of 0 gives 0 %.
    runMessage->setText(
        tr("Остановлено: выполнено %1 % расчёта.")
            .arg(end.total > 0 ? static_cast<long long>(end.done) * 100 / end.total : 0));
  } else {
    // The last progress signal may have come short of the total, so the bar is filled here.
    progressBar->setValue(progressBar->maximum());
    // The timer counts milliseconds: 12345 is shown as 12.3, with the locale's decimal separator.
    runMessage->setText(
        tr("Готово за %1 с.").arg(QLocale().toString(runTime_.elapsed() / 1000.0, 'f', 1)));
    lastRequest_ = std::move(request);
    outcome_ = end.outcome;
    ShowOutcome(*lastRequest_, outcome_);
  }
}

void ComparisonWindow::ShowOutcome(const ComparisonRequest& /*request*/,
                                   const std::shared_ptr<const ComparisonOutcome>& outcome) {
  // The cast gives null for an outcome of another kind and for a null pointer. The window then
  // only says that the comparison was made, with no results and no exports.
  const auto* found = dynamic_cast<const ComparisonResultOutcome*>(outcome.get());
  if (found == nullptr) {
    resultsView->Show(nullptr);
    resultsView->setVisible(false);
    resultsPlaceholder->setVisible(true);
    resultsPlaceholder->setText(tr("Сравнение выполнено."));
    exports_->SetEnabled(false);
    return;
  }
  // Shares the outcome's ownership: the result is not copied.
  resultsView->Show(std::shared_ptr<const comparison::ComparisonResult>(outcome, &found->result),
                    found->passes);
  resultsPlaceholder->setVisible(false);
  resultsView->setVisible(true);
  exports_->SetEnabled(true);
  // The first results take room from the inputs, which are set by then; later the user's split
  // stands.
  if (!resultsWidened_) {
    // Sizes of 480 and 620 become 390 and 710, the sum being kept. Inputs already narrower than
    // 390 stay as they are.
    resultsWidened_ = true;
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int inputs = std::min(sizes.value(0), kNarrowInputs);
    splitter_->setSizes({inputs, total - inputs});
  }
}

// A reading in progress is not cancelled here; the destructor does that.
void ComparisonWindow::closeEvent(QCloseEvent* event) {
  // The run ends on its own thread; the window hides at once and takes the end when it comes.
  StopComparison();
  event->accept();
}

}  // namespace app
