#include "app/comparison_window.h"
#include "app/russian_plural.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <variant>

#include "analysis/pattern.h"
#include "app/colony_loading.h"
#include "app/colony_summary.h"
#include "app/help_window.h"
#include "app/locale_number.h"
#include "app/result_warnings.h"
#include "comparison/colony_radii.h"
#include "comparison/g_grid.h"
#include "comparison/run_limits.h"

namespace app {
namespace {

constexpr std::int64_t kMaxRuns = comparison::kMaxRuns;
constexpr std::size_t kMaxGValues = comparison::kMaxGValues;
// The inputs' width beside results: their fields and summary still read whole.
constexpr int kNarrowInputs = 390;

const char kErrorStyle[] = "QLineEdit { border: 1px solid #c62828; }";

// A summary number: about five significant digits in the user's locale, without trailing zeros.
QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

// Why a field's text is no usable number, or nothing when it is one.
QString NumberFault(const QString& text, const sampling::ParsedNumber& number) {
  if (number.status == sampling::ParsedNumber::Status::Malformed) {
    return ComparisonWindow::tr("%1 — не число; десятичный разделитель — %2")
        .arg(Quoted(text.trimmed()), Quoted(LocaleDecimalSeparator()));
  }
  if (!number.ok() || std::fabs(number.value) > std::numeric_limits<double>::max()) {
    return ComparisonWindow::tr("%1 — слишком большое число").arg(Quoted(text.trimmed()));
  }
  return {};
}

}  // namespace

ComparisonWindow::ComparisonWindow(ModelFieldsSource mainWindowFields, sampling::UtcClock clock)
    : mainWindowFields_(std::move(mainWindowFields)), clock_(std::move(clock)) {
  setWindowTitle(tr("Сравнение колонии с моделью"));
  setObjectName(QStringLiteral("ComparisonWindow"));
  chooseColonyFile = [](QWidget* parent) {
    return QFileDialog::getOpenFileName(parent, tr("Открыть колонию"), QString(),
                                        tr("Колонии (*.csv *.txt *.tsv *.dat);;Все файлы (*)"));
  };
  chooseTableFile = [](QWidget* parent, const QString& suggested) {
    // Where the decimal separator is a comma the spreadsheet's form comes first.
    const QString spreadsheet = tr("CSV для Excel (точка с запятой, десятичная запятая) (*.csv)");
    const QString batch = tr("CSV, как пишет nestsampler-cli (запятые, десятичная точка) (*.csv)");
    const bool comma = QLocale().decimalPoint() == QStringLiteral(",");
    QString chosen = comma ? spreadsheet : batch;
    const QString path =
        QFileDialog::getSaveFileName(parent, tr("Сохранить таблицу"), suggested,
                                     comma ? spreadsheet + QStringLiteral(";;") + batch
                                           : batch + QStringLiteral(";;") + spreadsheet,
                                     &chosen);
    return TableFileChoice(path, chosen == spreadsheet);
  };
  choosePlotFile = [](QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, tr("Сохранить график"), suggested,
                                        tr("Рисунок PNG (*.png);;Рисунок SVG (*.svg)"));
  };
  showError = [](QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, tr("Сравнение колонии с моделью"), text);
  };
  BuildControls();
  // Room for the inputs and a readable table, but never beyond the screen: on a small one (a
  // laptop's 1366 x 768) the window would open with its buttons out of reach.
  QSize size(1360, 820);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    size = size.boundedTo(screen->availableGeometry().size() - QSize(24, 48));
  }
  resize(size);

  sampling::UniformStream stream;
  sampling::SeedUniform(stream, clock_);
  seedField->setText(QString::number(stream.UniformState));

  runner_ = new ComparisonRunner(this);
  QObject::connect(runner_, &ComparisonRunner::Progressed, this, [this](int done, int total) {
    total = std::max(total, 1);
    progressBar->setRange(0, total);
    progressBar->setValue(std::clamp(done, 0, total));
  });
  QObject::connect(runner_, &ComparisonRunner::Finished, this,
                   [this](const ComparisonRunEnd& end) { FinishRun(end); });
  SetRunning(false);
}

ComparisonWindow::~ComparisonWindow() {
  if (loadCancel_) {
    loadCancel_->store(true);  // the reading ends on its own, with nothing of the window to touch
  }
  // The runner, a child, stops the run and waits for it as it goes.
}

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

QLineEdit* ComparisonWindow::AddField(QFormLayout* form, const QString& label, const QString& tip) {
  auto* field = new QLineEdit;
  field->setToolTip(tip);
  auto* error = new QLabel;
  error->setWordWrap(true);
  error->setStyleSheet(QStringLiteral("color: #c62828;"));
  error->setVisible(false);
  auto* cell = new QWidget;
  auto* stack = new QVBoxLayout(cell);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(2);
  stack->addWidget(field);
  stack->addWidget(error);
  form->addRow(label, cell);
  fieldErrors_.insert(field, error);
  QObject::connect(field, &QLineEdit::textEdited, this,
                   [this, field] { SetFieldError(field, {}); });
  return field;
}

void ComparisonWindow::BuildControls() {
  // Everything scrolls within the window, so that on a screen smaller than the inputs and the
  // results need the window still fits the screen, its edges and buttons within reach.
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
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
  colonyMap = new ColonyMap;
  colonyLayout->addWidget(colonyMap, 1);
  column->addWidget(colonyBox, 1);

  auto* modelBox = new QGroupBox(tr("Модель"));
  auto* modelLayout = new QVBoxLayout(modelBox);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  mField = AddField(form, tr("M, средний радиус, м"),
                    tr("Средний радиус гнезда, больше 0. У колонии с радиусами — среднее её "
                       "радиусов, пока поле не изменено"));
  sigma2Field = AddField(form, tr("σ², дисперсия радиуса, м²"),
                         tr("Дисперсия радиуса гнезда, 0 или больше. У колонии с радиусами — "
                            "несмещённая дисперсия её радиусов, пока поле не изменено"));
  radiiChoice = new QComboBox;
  radiiChoice->addItem(tr("радиусы колонии в случайном порядке"));
  radiiChoice->addItem(tr("по модели: нормальные с M и σ²"));
  radiiChoice->setToolTip(
      tr("Откуда берутся радиусы гнёзд при моделировании. Радиусы колонии, каждый раз в новом "
         "случайном порядке, сохраняют уровень тестов при любом распределении радиусов. По "
         "модели радиусы разыгрываются из нормального распределения; если M и σ² взяты из "
         "радиусов колонии, тесты получаются осторожнее заявленного уровня"));
  form->addRow(tr("Радиусы при моделировании"), radiiChoice);
  gField = AddField(form, tr("G, мест на м²"), QString());
  gField->setToolTip(
      tr("Густота мест для гнёзд, больше 0. Несколько значений через точку с запятой (например, "
         "%1) дают сравнение при каждом из них с одним и тем же начальным числом генератора. "
         "Десятичный разделитель — "
         "«%2» (точка тоже подходит)")
          .arg(QStringList{WriteLocaleNumber(0.05L), WriteLocaleNumber(0.1L),
                           WriteLocaleNumber(0.2L)}
                   .join(QStringLiteral("; ")),
               LocaleDecimalSeparator()));
  gField->setPlaceholderText(tr("одно значение или несколько через «;»"));
  runsField = AddField(form, tr("Число моделирований"),
                       tr("Моделирований при каждом значении G, от 1 до 100000"));
  runsField->setText(QStringLiteral("999"));
  levelField =
      AddField(form, tr("Уровень"), tr("Уровень огибающих и квантилей, больше 0 и меньше 1"));
  levelField->setText(WriteLocaleNumber(0.95));
  rmaxField = AddField(form, tr("rmax, м"),
                       tr("Наибольшее расстояние функций G(r) и L(r); пусто — у каждой своё, по "
                          "правилу spatstat"));
  rmaxField->setPlaceholderText(tr("автоматически"));
  seedField =
      AddField(form, tr("Начальное число генератора"),
               tr("Состояние генератора перед первым моделированием при каждом G, от 0 до "
                  "4294967295. Заполнено по часам при открытии окна; то же начальное число при тех "
                  "же полях даёт тот же результат"));
  modelLayout->addLayout(form);
  auto* modelButtons = new QHBoxLayout;
  fromMainWindowButton = new QPushButton(tr("Взять из главного окна"));
  fromMainWindowButton->setToolTip(tr("Скопировать M, σ² и G из полей главного окна"));
  modelButtons->addWidget(fromMainWindowButton);
  modelButtons->addStretch();
  modelLayout->addLayout(modelButtons);
  column->addWidget(modelBox);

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
  progressBar->setFormat(tr("%v из %m"));
  column->addWidget(progressBar);
  runMessage = new QLabel;
  runMessage->setWordWrap(true);
  runMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  column->addWidget(runMessage);

  // The results.
  auto* resultsBox = new QGroupBox(tr("Результаты"));
  auto* resultsLayout = new QVBoxLayout(resultsBox);
  resultsView = new ComparisonResultsView;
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
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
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
  QObject::connect(cancelLoadButton, &QPushButton::clicked, this, [this] {
    CancelLoading();
    ShowColonyError(tr("Чтение колонии отменено."));
  });
  QObject::connect(fromMainWindowButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { TakeFromMainWindow(); }); });
  QObject::connect(compareButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { StartComparison(); }); });
  QObject::connect(fitButton, &QPushButton::clicked, this,
                   [this] { Safely([this] { StartComparison(true); }); });
  QObject::connect(stopButton, &QPushButton::clicked, this, [this] { StopComparison(); });

  for (const QKeySequence& keys :
       {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, this);
    QObject::connect(shortcut, &QShortcut::activated, this, [this] {
      if (compareButton->isEnabled()) {
        Safely([this] { StartComparison(); });
      }
    });
  }
  QObject::connect(helpButton, &QPushButton::clicked, this, [this] { ShowHelp(this); });
  auto* helpShortcut = new QShortcut(QKeySequence::HelpContents, this);
  QObject::connect(helpShortcut, &QShortcut::activated, this, [this] { ShowHelp(this); });
  // Enter in any field of the form runs the comparison, as Ctrl+Enter does anywhere.
  for (QLineEdit* field :
       {mField, sigma2Field, gField, runsField, levelField, rmaxField, seedField}) {
    QObject::connect(field, &QLineEdit::returnPressed, this, [this] {
      if (compareButton->isEnabled()) {
        Safely([this] { StartComparison(); });
      }
    });
  }
  // Ctrl+O opens a colony file; Ctrl+V pastes a colony, except in a text field, which takes the
  // paste itself; Esc stops a run.
  auto* openShortcut = new QShortcut(QKeySequence::Open, this);
  QObject::connect(openShortcut, &QShortcut::activated, openFileButton, &QPushButton::click);
  auto* pasteShortcut = new QShortcut(QKeySequence::Paste, this);
  QObject::connect(pasteShortcut, &QShortcut::activated, pasteButton, &QPushButton::click);
  auto* stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  QObject::connect(stopShortcut, &QShortcut::activated, this, [this] {
    if (Running()) {
      StopComparison();
    } else if (Loading()) {
      cancelLoadButton->click();
    }
  });
  auto* copyShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
  QObject::connect(copyShortcut, &QShortcut::activated, this, [this] {
    if (exports_->Enabled()) {
      Safely([this] { exports_->CopyTable(); });
    }
  });

  const std::pair<QWidget*, const char*> names[] = {
      {openFileButton, "openFileButton"},
      {pasteButton, "pasteButton"},
      {cancelLoadButton, "cancelLoadButton"},
      {colonyMessage, "colonyMessage"},
      {colonySummary, "colonySummary"},
      {colonyMap, "colonyMap"},
      {mField, "mField"},
      {sigma2Field, "sigma2Field"},
      {radiiChoice, "radiiChoice"},
      {gField, "gField"},
      {runsField, "runsField"},
      {levelField, "levelField"},
      {rmaxField, "rmaxField"},
      {seedField, "seedField"},
      {fromMainWindowButton, "fromMainWindowButton"},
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

void ComparisonWindow::SetJob(std::shared_ptr<ComparisonJob> job) {
  job_ = std::move(job);
}

void ComparisonWindow::Fill(const ComparisonStart& start) {
  if (start.colonyFile) {
    LoadColonyFile(QFile::decodeName(QByteArray::fromStdString(*start.colonyFile)));
  }
  if (!start.G.empty()) {
    QStringList values;
    for (const long double g : start.G) {
      values += WriteLocaleNumber(g);
    }
    gField->setText(values.join(QStringLiteral("; ")));
  }
  if (start.seed) {
    seedField->setText(QString::number(*start.seed));
  }
  if (start.runs) {
    runsField->setText(QString::number(*start.runs));
  }
  if (start.M) {
    mField->setText(WriteLocaleNumber(*start.M));
  }
  if (start.sigma2) {
    sigma2Field->setText(WriteLocaleNumber(*start.sigma2));
  }
  if (start.colonyRadii && radiiChoice->isEnabled()) {
    radiiChoice->setCurrentIndex(*start.colonyRadii ? 0 : 1);
  }
  if (start.level) {
    levelField->setText(WriteLocaleNumber(*start.level));
  }
  if (start.rmax) {
    rmaxField->setText(WriteLocaleNumber(*start.rmax));
  }
  if (start.fitG) {
    gField->clear();
    fitButton->setFocus(Qt::OtherFocusReason);
    runMessage->setText(
        tr("G не задано: «Подобрать G» найдёт значения, с которыми колония "
           "согласуется."));
  }
}

bool ComparisonWindow::LoadColonyFile(const QString& path) {
  if (ReadingMayTakeLong(path)) {
    StartLoading(QFileInfo(path).fileName(), path,
                 [path](const std::atomic<bool>& cancel) { return LoadColony(path, cancel); });
    return false;
  }
  const std::atomic<bool> never{false};
  return ShowLoad(LoadColony(path, never), path);
}

bool ComparisonWindow::LoadColonyText(std::string_view text, const QString& name) {
  return ShowLoad(PrepareColony(text, name), name);
}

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

void ComparisonWindow::StartLoading(const QString& name, const QString& source,
                                    std::function<ColonyLoad(const std::atomic<bool>&)> work) {
  CancelLoading();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  loadCancel_ = cancel;
  loadingSource_ = source;
  colonyMessage->setText(tr("Читается колония %1…").arg(Quoted(name)));
  colonyMessage->setStyleSheet(QString());
  cancelLoadButton->setVisible(true);
  loadWatcher_ = new QFutureWatcher<ColonyLoad>(this);
  QFutureWatcher<ColonyLoad>* watcher = loadWatcher_;
  QObject::connect(watcher, &QFutureWatcher<ColonyLoad>::finished, this, [this, watcher] {
    watcher->deleteLater();
    if (watcher != loadWatcher_) {
      return;  // a reading given up for another
    }
    loadWatcher_ = nullptr;
    loadCancel_.reset();
    cancelLoadButton->setVisible(false);
    Safely([this, watcher] {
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

void ComparisonWindow::CancelLoading() {
  if (loadCancel_) {
    loadCancel_->store(true);
  }
  loadCancel_.reset();
  loadWatcher_ = nullptr;  // its result, when it comes, is let go
  cancelLoadButton->setVisible(false);
}

bool ComparisonWindow::ShowLoad(const ColonyLoad& load, const QString& source) {
  if (!load.prepared) {
    ShowColonyError(load.error);
    return false;
  }
  const bool fromFile = source != tr("буфер обмена");
  ShowPrepared(*load.prepared, fromFile ? QFileInfo(source).fileName() : source);
  if (fromFile) {
    colonyName_ = source;
  }
  return true;
}

void ComparisonWindow::ShowColonyError(const QString& text) {
  QString shown = text;
  if (colony_) {
    shown += u'\n' + tr("Осталась прежняя колония: %1, %2.")
                         .arg(Quoted(QFileInfo(colonyName_).fileName()),
                              NestCount(static_cast<long long>(colony_->nests.size())));
  }
  colonyMessage->setText(shown);
  colonyMessage->setStyleSheet(QStringLiteral("color: #c62828;"));
}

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
    exports_->SetEnabled(false);
  }
  colonySummary->setText(prepared.summary);
  colonySummary->setVisible(true);
  colonyMessage->setText(tr("Загружено: %1 (%2).").arg(Quoted(name), prepared.formName));
  colonyMessage->setStyleSheet(QString());
  colonyMap->SetColony(colony);

  // Fields still showing the previous colony's radii would pass for typed values.
  if (!radiiMText_.isEmpty() && mField->text() == radiiMText_) {
    mField->clear();
  }
  if (!radiiSigma2Text_.isEmpty() && sigma2Field->text() == radiiSigma2Text_) {
    sigma2Field->clear();
  }
  radiiMText_.clear();
  radiiSigma2Text_.clear();
  if (colony.hasRadii) {
    radiiMText_ = prepared.mText;
    radiiSigma2Text_ = prepared.sigma2Text;
    mField->setText(radiiMText_);
    sigma2Field->setText(radiiSigma2Text_);
    mField->setPlaceholderText(tr("среднее радиусов колонии"));
    sigma2Field->setPlaceholderText(tr("дисперсия радиусов колонии"));
    radiiChoice->setCurrentIndex(0);
    radiiChoice->setEnabled(true);
  } else {
    radiiChoice->setCurrentIndex(1);
    radiiChoice->setEnabled(false);
    mField->setPlaceholderText(tr("обязательно: у колонии нет радиусов"));
    sigma2Field->setPlaceholderText(tr("обязательно: у колонии нет радиусов"));
  }
  SetFieldError(mField, {});
  SetFieldError(sigma2Field, {});
  colony_ = colony;
  colonyName_ = name;
}

void ComparisonWindow::SetFieldError(QLineEdit* field, const QString& text) {
  QLabel* label = fieldErrors_.value(field);
  if (label == nullptr) {
    return;
  }
  label->setText(text);
  label->setVisible(!text.isEmpty());
  field->setStyleSheet(text.isEmpty() ? QString() : QString::fromLatin1(kErrorStyle));
}

QString ComparisonWindow::ErrorOf(const QLineEdit* field) const {
  const QLabel* label = fieldErrors_.value(field);
  return label != nullptr ? label->text() : QString();
}

void ComparisonWindow::ClearFieldErrors() {
  for (QLineEdit* field :
       {mField, sigma2Field, gField, runsField, levelField, rmaxField, seedField}) {
    SetFieldError(field, {});
  }
}

void ComparisonWindow::TakeFromMainWindow() {
  if (!mainWindowFields_) {
    return;
  }
  const ModelFields fields = mainWindowFields_();
  mField->setText(WriteLocaleNumber(fields.M));
  sigma2Field->setText(WriteLocaleNumber(fields.sigma2));
  gField->setText(WriteLocaleNumber(fields.G));
  for (QLineEdit* field : {mField, sigma2Field, gField}) {
    SetFieldError(field, {});
  }
}

std::optional<ComparisonRequest> ComparisonWindow::ReadRequest(bool fitG) {
  ClearFieldErrors();
  ComparisonRequest request;
  QLineEdit* firstBad = nullptr;
  auto fail = [&](QLineEdit* field, const QString& text) {
    SetFieldError(field, text);
    if (firstBad == nullptr) {
      firstBad = field;
    }
  };
  const bool radii = colony_ && colony_->hasRadii;

  // M and sigma2: left as the colony's radii filled them (or emptied), they are the radii's.
  auto readModel = [&](QLineEdit* field, const QString& radiiText, const QString& name,
                       bool zeroAllowed) -> std::optional<long double> {
    const QString text = field->text();
    if (radii && (text.trimmed().isEmpty() || text == radiiText)) {
      return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
      fail(field, tr("Укажите %1: у колонии нет радиусов").arg(name));
      return std::nullopt;
    }
    const sampling::ParsedNumber number = ReadLocaleDecimal(text);
    if (const QString fault = NumberFault(text, number); !fault.isEmpty()) {
      fail(field, fault);
      return std::nullopt;
    }
    const bool inRange = zeroAllowed ? number.value >= 0 : static_cast<double>(number.value) > 0;
    if (!inRange) {
      fail(field, zeroAllowed ? tr("%1 должна быть 0 или больше").arg(name)
                              : tr("%1 должно быть больше 0").arg(name));
      return std::nullopt;
    }
    return number.value;
  };
  request.M = readModel(mField, radiiMText_, QStringLiteral("M"), false);
  request.sigma2 = readModel(sigma2Field, radiiSigma2Text_, QStringLiteral("σ²"), true);
  request.radii = radii && radiiChoice->currentIndex() == 0 ? comparison::RadiiSource::Colony
                                                            : comparison::RadiiSource::Model;
  if (!request.M && radii && !(comparison::RadiiMean(colony_->nests) > 0)) {
    fail(mField, tr("Средний радиус колонии равен 0: укажите M больше 0"));
  }

  request.autoG = fitG;
  const QStringList items = fitG ? QStringList() : gField->text().split(u';');
  for (const QString& item : items) {
    if (item.trimmed().isEmpty()) {
      continue;  // a doubled or trailing semicolon
    }
    const sampling::ParsedNumber number = ReadLocaleDecimal(item);
    if (QString fault = NumberFault(item, number); !fault.isEmpty()) {
      if (number.status == sampling::ParsedNumber::Status::Malformed) {
        fault += tr("; значения списка разделяются «;»");
      }
      fail(gField, fault);
      break;
    }
    if (!(static_cast<double>(number.value) > 0)) {
      fail(gField, tr("G должно быть больше 0, а не %1").arg(Quoted(item.trimmed())));
      break;
    }
    request.G.push_back(number.value);
  }
  if (ErrorOf(gField).isEmpty() && !fitG) {
    if (request.G.empty()) {
      fail(gField, tr("Укажите G: одно значение или несколько через «;»"));
    } else if (request.G.size() > kMaxGValues) {
      fail(gField, tr("Не больше %1 значений G за одно сравнение").arg(kMaxGValues));
    }
  }

  if (const auto runs = ReadWholeNumber(runsField->text(), 1, kMaxRuns)) {
    request.runs = static_cast<int>(*runs);
  } else {
    fail(runsField, tr("Целое число от 1 до %1").arg(kMaxRuns));
  }

  // The level as the tests will use it: a level just below 1 may round to 1 as a double.
  const sampling::ParsedNumber level = ReadLocaleDecimal(levelField->text());
  if (const auto value = static_cast<double>(level.value); level.ok() && value > 0 && value < 1) {
    request.level = value;
    const std::optional<int> fewest = comparison::FewestRunsToReject(value);
    if (!fewest) {
      fail(levelField, tr("При таком уровне ни один тест не может отвергнуть модель даже при %1 "
                          "моделированиях; укажите уровень не больше %2")
                           .arg(kMaxRuns)
                           .arg(WriteLocaleNumber(0.99999)));
    } else if (ErrorOf(runsField).isEmpty() && request.runs < *fewest) {
      fail(runsField, tr("Слишком мало моделирований для уровня %1: при числе меньше %2 "
                         "p-значение не может опуститься до %3, и ни один тест не отвергнет "
                         "модель; укажите %2 или больше")
                          .arg(levelField->text().trimmed())
                          .arg(*fewest)
                          .arg(WriteLocaleNumber(std::round((1 - value) * 1e9) / 1e9)));
    }
  } else {
    fail(levelField, tr("Число больше 0 и меньше 1, например %1").arg(WriteLocaleNumber(0.95)));
  }

  if (!rmaxField->text().trimmed().isEmpty()) {
    const sampling::ParsedNumber rmax = ReadLocaleDecimal(rmaxField->text());
    if (const QString fault = NumberFault(rmaxField->text(), rmax); !fault.isEmpty()) {
      fail(rmaxField, fault);
    } else if (!(static_cast<double>(rmax.value) > 0)) {
      fail(rmaxField, tr("rmax должно быть больше 0 (или пусто: автоматически)"));
    } else {
      request.rmax = static_cast<double>(rmax.value);
    }
  }

  if (const auto seed = ReadWholeNumber(seedField->text(), 0, sampling::kMaxSeed)) {
    request.seed = static_cast<std::uint32_t>(*seed);
  } else {
    fail(seedField, tr("Целое число от 0 до 4294967295"));
  }

  if (!colony_) {
    ShowColonyError(tr("Сначала загрузите колонию: «Открыть файл…» или «Вставить из буфера»."));
    if (firstBad == nullptr) {
      openFileButton->setFocus(Qt::OtherFocusReason);
    }
    return std::nullopt;
  }
  if (firstBad != nullptr) {
    firstBad->setFocus(Qt::OtherFocusReason);
    firstBad->selectAll();
    return std::nullopt;
  }
  request.colony = *colony_;
  request.colonyName = colonyName_.toStdString();
  return request;
}

void ComparisonWindow::StartComparison(bool fitG) {
  if (Running()) {
    return;
  }
  if (Loading()) {
    runMessage->setText(tr("Сравнение не начато: колония ещё читается."));
    return;
  }
  std::optional<ComparisonRequest> request = ReadRequest(fitG);
  if (!request) {
    runMessage->setText(tr("Сравнение не начато: исправьте отмеченное."));
    return;
  }
  if (!job_) {
    runMessage->setText(
        tr("Расчёт в окне пока недоступен: сравните колонию командой nestsampler-cli compare."));
    return;
  }
  const int total = static_cast<int>(
      static_cast<std::size_t>(request->runs) *
      (fitG ? comparison::kAutoPassValues + comparison::kAutoFineValues : request->G.size()));
  runningRequest_ = *request;
  runner_->Start(job_, std::move(*request), total);
  runTime_.start();
  progressBar->setRange(0, std::max(total, 1));
  progressBar->setValue(0);
  SetRunning(true);
  runMessage->setText(tr("Идёт сравнение…"));
}

void ComparisonWindow::StopComparison() {
  if (!runner_->Running()) {
    return;
  }
  runner_->Stop();
  stopButton->setEnabled(false);
  runMessage->setText(tr("Остановка…"));
}

void ComparisonWindow::SetRunning(bool running) {
  for (QWidget* input : std::initializer_list<QWidget*>{
           openFileButton, pasteButton, mField, sigma2Field, gField, runsField, levelField,
           rmaxField, seedField, fromMainWindowButton, compareButton, fitButton}) {
    input->setEnabled(!running);
  }
  // Without radii the model's draws are the only choice.
  radiiChoice->setEnabled(!running && colony_ && colony_->hasRadii);
  stopButton->setEnabled(running);
  if (!running) {
    progressBar->setTextVisible(false);
  } else {
    progressBar->setTextVisible(true);
    stopButton->setFocus(Qt::OtherFocusReason);
  }
}

void ComparisonWindow::FinishRun(const ComparisonRunEnd& end) {
  std::optional<ComparisonRequest> request = std::move(runningRequest_);
  runningRequest_.reset();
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
    runMessage->setText(
        tr("Остановлено: выполнено %1 из %2 моделирований.").arg(end.done).arg(end.total));
  } else {
    progressBar->setValue(progressBar->maximum());
    runMessage->setText(
        tr("Готово за %1 с.").arg(QLocale().toString(runTime_.elapsed() / 1000.0, 'f', 1)));
    lastRequest_ = std::move(request);
    outcome_ = end.outcome;
    ShowOutcome(*lastRequest_, outcome_);
  }
}

void ComparisonWindow::ShowOutcome(const ComparisonRequest& /*request*/,
                                   const std::shared_ptr<const ComparisonOutcome>& outcome) {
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
    resultsWidened_ = true;
    const QList<int> sizes = splitter_->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int inputs = std::min(sizes.value(0), kNarrowInputs);
    splitter_->setSizes({inputs, total - inputs});
  }
}

void ComparisonWindow::closeEvent(QCloseEvent* event) {
  // The run ends on its own thread; the window hides at once and takes the end when it comes.
  StopComparison();
  event->accept();
}

}  // namespace app
