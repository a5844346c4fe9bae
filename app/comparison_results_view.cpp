#include "app/comparison_results_view.h"
#include "app/russian_plural.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>
#include <string>

#include "app/function_words.h"
#include "app/global_test_text.h"
#include "app/locale_number.h"
#include "app/plot_words.h"
#include "app/result_table_text.h"
#include "app/result_warnings.h"
#include "app/system_reason.h"
#include "app/table_copy.h"
#include "comparison/csv_table.h"
#include "comparison/global_test.h"
#include "comparison/result_table.h"

namespace app {
namespace {

enum Column { kG, kStatistic, kTest, kObserved, kMean, kLo, kHi, kP, kReading, kColumns };

// Pixels; a longer name is wrapped onto a second line, so that every column fits beside it.
constexpr int kLongestStatistic = 200;
// «отклонений, послед.» wraps to two lines rather than widen the table past the view.
constexpr int kLongestTest = 90;
constexpr int kNarrowestReading = 80;
constexpr int kMostWarningsHeight = 150;

// Shows the plot at the width of the view, but never so small that its words cannot be read: below
// that the view scrolls sideways.
class FittedPlotView : public QGraphicsView {
 public:
  void Fit() {
    if (scene() == nullptr || scene()->sceneRect().width() <= 0) {
      return;
    }
    const double scale =
        std::clamp(viewport()->width() / scene()->sceneRect().width(), kSmallest, 1.0);
    setTransform(QTransform::fromScale(scale, scale));
  }
  // A new plot is read from its title down.
  void ShowStart() {
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QGraphicsView::resizeEvent(event);
    Fit();
  }

 private:
  static constexpr double kSmallest = 0.7;
};

QTableWidgetItem* Item(const QString& text, const QString& tip = {}) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  if (!tip.isEmpty()) {
    item->setToolTip(tip);
  }
  return item;
}

// A value to about five digits, its exact text in the tooltip; a dash where it is undefined.
// A value of a row; an absent one says why: undefined, or beyond the range of a double.
QTableWidgetItem* NumberItem(const std::optional<double>& value, bool beyondDouble,
                             int digits = 5) {
  QTableWidgetItem* item =
      value ? Item(ShownNumber(*value, digits), WriteLocaleNumber(*value))
            : Item(QStringLiteral("—"),
                   beyondDouble ? ComparisonResultsView::tr(
                                      "за пределами чисел двойной точности (больше 1,8·10³⁰⁸): "
                                      "DCLF — это rmax, умноженный на средний квадрат "
                                      "отклонения; меньшее rmax удержит его в пределах")
                                : ComparisonResultsView::tr("не определено"));
  if (value) {
    item->setData(kExactTextRole, WriteLocaleNumber(*value));
  }
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

bool Write(const QString& path, const QByteArray& bytes, QString& error) {
  // Written beside the file and renamed over it once complete.
  QSaveFile file(path);
  errno = 0;
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    // The system's reason, not Qt's English words for it.
    error = ComparisonResultsView::tr("Не удалось записать файл «%1»: %2")
                .arg(path, SystemReason(errno, true));
    return false;
  }
  return true;
}

// The distances the curves went to, as the report gives them: " · rmax 2 м", or each function's.
QString RmaxText(const comparison::ComparisonResult& result) {
  if (const std::optional<double> common = result.CommonRmax()) {
    return ComparisonResultsView::tr(" · rmax %1 м").arg(ShownNumber(*common));
  }
  QStringList each;
  for (const analysis::SummaryFunction function : result.Functions().List()) {
    each += ComparisonResultsView::tr("%1 %2 м").arg(FunctionName(function),
                                                     ShownNumber(result.GridOf(function).rmax));
  }
  return QStringLiteral(" · rmax ") + each.join(QStringLiteral(", "));
}

QString Caption(const comparison::ComparisonResult& result) {
  return ComparisonResultsView::tr(
             "Колония «%1», %2 · M = %3 м, σ² = %4 м², %8 · по %5 моделирований при каждом "
             "G · уровень %6 · начальное число %7")
      .arg(QFileInfo(QString::fromStdString(result.colonyName)).fileName(),
           NestCount(static_cast<long long>(result.colony.nests.size())),
           ShownNumber(static_cast<double>(result.model.M.value)),
           ShownNumber(static_cast<double>(result.model.sigma2.value)),
           result.runsMax > 0
               ? ComparisonResultsView::tr("%1 (и больше, до %2, пока последовательный тест не "
                                           "решит)")
                     .arg(result.runs)
                     .arg(result.runsMax)
               : QString::number(result.runs),
           WriteLocaleNumber(result.level), QString::number(result.seed))
      .arg(result.model.radii == comparison::RadiiSource::Colony
               ? ComparisonResultsView::tr("радиусы колонии в случайном порядке")
               : ComparisonResultsView::tr("радиусы по модели"))
      .append(RmaxText(result));
}

}  // namespace

ComparisonResultsView::ComparisonResultsView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  caption = new QLabel;
  caption->setWordWrap(true);
  caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(caption);

  // Amber on pale, framed: a warning changes how every number below is read.
  warnings = new QLabel;
  warnings->setObjectName(QStringLiteral("warnings"));
  warnings->setWordWrap(true);
  warnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
  warnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  warnings->setStyleSheet(QStringLiteral("QLabel { color: #6d3600; padding: 4px; }"));
  // The details on demand, so that a long scan's warnings take a few lines of a small screen.
  warningDetails = new QToolButton;
  warningDetails->setObjectName(QStringLiteral("warningDetails"));
  warningDetails->setCheckable(true);
  warningDetails->setText(tr("Подробнее"));
  warningDetails->setToolTip(tr("Показать предупреждения целиком или по строке на каждое"));
  QObject::connect(warningDetails, &QToolButton::toggled, this, [this](bool details) {
    warningDetails->setText(details ? tr("Кратко") : tr("Подробнее"));
    ShowWarnings();
  });
  auto* warningsContent = new QWidget;
  auto* warningsLayout = new QHBoxLayout(warningsContent);
  warningsLayout->setContentsMargins(0, 0, 4, 0);
  warningsLayout->addWidget(warnings, 1);
  warningsLayout->addWidget(warningDetails, 0, Qt::AlignTop);
  warningsArea = new QScrollArea;
  warningsArea->setWidget(warningsContent);
  warningsArea->setWidgetResizable(true);
  warningsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  warningsArea->setStyleSheet(QStringLiteral(
      "QScrollArea { background: #fff3e0; border: 2px solid #ef6c00; border-radius: 3px; }"
      "QScrollArea > QWidget > QWidget { background: #fff3e0; }"));
  warningsArea->setVisible(false);
  layout->addWidget(warningsArea);

  tabs = new QTabWidget;
  table = new QTableWidget(0, kColumns);
  table->setObjectName(QStringLiteral("resultsTable"));
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setWordWrap(true);
  table->verticalHeader()->setVisible(false);
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
  table->horizontalHeader()->setStretchLastSection(true);
  EnableSelectionCopy(table);
  // The readings wrap when the last column is narrowed to the view, so rows follow its width.
  QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, table,
                   [this](int column) {
                     if (column == kReading) {
                       FitRows();
                     }
                   });
  tabs->addTab(table, tr("Таблица"));
  fitView = new FitView;  // shown as a tab when the result has several values of G
  fitView->setObjectName(QStringLiteral("fitView"));
  fitView->setParent(this);
  fitView->setVisible(false);

  auto* view = new FittedPlotView;
  view->setObjectName(QStringLiteral("plotView"));
  view->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  view->setDragMode(QGraphicsView::ScrollHandDrag);
  view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view->setBackgroundBrush(Qt::white);
  plotView = view;
  tabs->addTab(plotView, tr("Графики"));
  layout->addWidget(tabs, 1);

  QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    if (tabs->widget(index) == plotView && result_) {
      Plot();
    }
  });
}

ComparisonResultsView::~ComparisonResultsView() {
  // The view lets go of the scene before the scene goes.
  plotView->setScene(nullptr);
}

void ComparisonResultsView::Show(std::shared_ptr<const comparison::ComparisonResult> result,
                                 const std::vector<comparison::GPass>& passes) {
  plotView->setScene(nullptr);
  plot_.reset();
  exportPlot_.reset();
  result_ = std::move(result);
  if (!result_) {
    table->setRowCount(0);
    headingRows_.clear();
    ShowFit({});
    warningsArea->setVisible(false);
    caption->clear();
    return;
  }
  caption->setText(Caption(*result_));
  ShowWarnings();
  FillTable();
  ShowFit(passes);
  if (tabs->currentWidget() == plotView) {
    Plot();
  }
}

// Complexity: one clause per case, in the order the text reads.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
void ComparisonResultsView::FillTable() {
  const comparison::ComparisonResult& result = *result_;
  // Each completed G opens with its global test across the table, the verdict on a row of its own
  // and where the colony leaves the envelope on the next; its tests one by one follow as the
  // detail.
  struct Block {
    QStringList heading;
    bool rejected = false;
    std::vector<comparison::TableRow> rows;
  };
  std::vector<Block> blocks;
  int count = 0;
  for (const comparison::GResult& g : result.results) {
    if (!g.tests) {
      continue;
    }
    const std::optional<comparison::GlobalTest> global = comparison::GlobalTestOf(result, g);
    blocks.push_back(
        {tr("G = %1. %2")
             .arg(WriteLocaleNumber(static_cast<double>(g.G)), GlobalTestText(result, g))
             .split(u'\n'),
         global && global->rejected, comparison::TableRowsOf(result, g)});
    count += static_cast<int>(blocks.back().heading.size() + blocks.back().rows.size());
  }
  table->clearContents();
  table->clearSpans();
  table->setRowCount(count);
  headingRows_.clear();
  // Two-word headings on two lines: the numbers' columns need no more width than their numbers.
  QStringList headings = ShownColumnNames(result.level);
  for (QString& heading : headings) {
    if (const qsizetype space = heading.indexOf(u' '); space > 0) {
      heading[space] = u'\n';
    }
  }
  table->setHorizontalHeaderLabels(headings);
  // 1 - level as a person writes it: 1 - 0,95 is not exactly 0,05 in binary.
  const QString alpha = ShownNumber(1 - result.level, 4);
  const QColor significant(183, 28, 28);
  // Alternate shading per value of G, so that a scan's blocks stand apart.
  const QColor shade(244, 246, 250);
  bool shaded = true;
  int i = 0;
  for (const Block& block : blocks) {
    for (qsizetype line = 0; line < block.heading.size(); ++line) {
      headingRows_.push_back(i++);
    }
    shaded = !shaded;
    for (const comparison::TableRow& row : block.rows) {
      const QString g = WriteLocaleNumber(static_cast<double>(row.G));
      table->setItem(i, kG, Item(g, g));
      const QString note = StatisticNote(row.statistic);
      table->setItem(i, kStatistic,
                     Item(StatisticName(row),
                          note.isEmpty() ? StatisticName(row) : StatisticName(row) + u'\n' + note));
      table->setItem(i, kTest, Item(TestName(row.test)));
      table->setItem(i, kObserved, NumberItem(row.observed, row.beyondDouble));
      table->setItem(i, kMean, NumberItem(row.simMean, row.beyondDouble));
      table->setItem(i, kLo, NumberItem(row.simLo, row.beyondDouble));
      table->setItem(i, kHi, NumberItem(row.simHi, row.beyondDouble));
      const bool counted = row.test == comparison::Test::Count;
      table->setItem(i, kP, counted ? Item(QString()) : NumberItem(row.pValue, false, 4));
      const QString reading = ReadingOf(row, result.level);
      QTableWidgetItem* readingItem = Item(reading, reading);
      if (comparison::VerdictOf(row, result.level) == comparison::Verdict::Significant) {
        readingItem->setForeground(significant);
        readingItem->setToolTip(tr("%1 (p ≤ %2)").arg(reading, alpha));
      }
      table->setItem(i, kReading, readingItem);
      if (shaded) {
        for (int column = 0; column < kColumns; ++column) {
          table->item(i, column)->setBackground(shade);
        }
      }
      ++i;
    }
  }
  table->resizeColumnsToContents();
  table->setColumnWidth(kStatistic, std::min(table->columnWidth(kStatistic), kLongestStatistic));
  table->setColumnWidth(kTest, std::min(table->columnWidth(kTest), kLongestTest));
  // The readings take the width the view has left, wrapped: at their own width they would push the
  // table wider than the view, and the global tests across it out of sight.
  table->setColumnWidth(kReading, kNarrowestReading);
  // The headings go in once the columns have their widths, which they would otherwise widen.
  // The verdict in bold, red when the model is rejected; the lines after it plain.
  std::size_t next = 0;
  for (const Block& block : blocks) {
    for (qsizetype line = 0; line < block.heading.size(); ++line) {
      const int row = headingRows_[next++];
      QTableWidgetItem* item = Item(block.heading[line], block.heading[line]);
      if (line == 0) {
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        if (block.rejected) {
          item->setForeground(significant);
        }
      }
      item->setBackground(QColor(232, 238, 247));
      table->setItem(row, kG, item);
      table->setSpan(row, kG, 1, kColumns);
    }
  }
  FitRows();
}

// Rows as tall as their wrapped text. A heading spans the table, but the table measures a cell by
// its own column: the headings' heights are worked out here from the whole width.
void ComparisonResultsView::FitRows() {
  table->resizeRowsToContents();
  int width = 0;
  for (int column = 0; column < kColumns; ++column) {
    width += table->columnWidth(column);
  }
  const int padding =
      2 * table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 2;
  for (const int row : headingRows_) {
    const QTableWidgetItem* item = table->item(row, kG);
    if (item == nullptr) {
      continue;
    }
    const QFontMetrics metrics(item->font());
    const QRect text = metrics.boundingRect(QRect(0, 0, std::max(1, width - 2 * padding), 100000),
                                            Qt::TextWordWrap, item->text());
    table->setRowHeight(row, text.height() + 8);
  }
}

void ComparisonResultsView::ShowFit(const std::vector<comparison::GPass>& passes) {
  const int index = tabs->indexOf(fitView);
  if (!result_ || result_->results.size() < 2) {
    if (index >= 0) {
      tabs->removeTab(index);
    }
    return;
  }
  fitView->Show(*result_, passes);
  if (index < 0) {
    tabs->insertTab(0, fitView, tr("Подбор G"));
  }
  // A fit is what was asked for: its answer comes first.
  if (!passes.empty()) {
    tabs->setCurrentWidget(fitView);
  }
}

void ComparisonResultsView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitWarnings();
}

void ComparisonResultsView::ShowWarnings() {
  if (!result_) {
    return;
  }
  const QStringList all =
      warningDetails->isChecked() ? Warnings(*result_) : WarningHeadlines(*result_);
  warnings->setText(all.isEmpty() ? QString() : QStringLiteral("⚠ ") + all.join("\n⚠ "));
  warningsArea->setVisible(!all.isEmpty());
  FitWarnings();
}

// As tall as the warnings' text at the present width, up to a few lines; beyond, it scrolls.
void ComparisonResultsView::FitWarnings() {
  if (!warningsArea->isVisibleTo(this)) {
    return;
  }
  const int frame = 2 * warningsArea->frameWidth();
  const int text = warnings->heightForWidth(warningsArea->width() - frame -
                                            warningDetails->sizeHint().width() - 4);
  warningsArea->setFixedHeight(std::min(text + frame, kMostWarningsHeight));
}

presentation::ComparisonPlotScene& ComparisonResultsView::Plot() {
  if (!plot_) {
    plot_ = std::make_unique<presentation::ComparisonPlotScene>(RussianPlotInput(*result_),
                                                                RussianPlotWords(), 1);
    plotView->setScene(plot_->Scene());
    if (auto* fitted = dynamic_cast<FittedPlotView*>(plotView)) {
      fitted->Fit();
      // Once the view has taken the scene's size into its scroll bars.
      QTimer::singleShot(0, fitted, [fitted] { fitted->ShowStart(); });
    }
  }
  return *plot_;
}

presentation::ComparisonPlotScene& ComparisonResultsView::ExportPlot() {
  if (!exportPlot_) {
    exportPlot_ = std::make_unique<presentation::ComparisonPlotScene>(RussianPlotInput(*result_),
                                                                      RussianPlotWords());
  }
  return *exportPlot_;
}

bool ComparisonResultsView::FitShown() const {
  return result_ && tabs->currentWidget() == fitView;
}

QString ComparisonResultsView::TableText() const {
  if (!result_) {
    return {};
  }
  return FitShown() ? FitTableTsv(fitView->Fit()) : TableTsv(*result_);
}

bool ComparisonResultsView::SaveTable(const QString& path, QString& error,
                                      bool forSpreadsheet) const {
  if (!result_) {
    error = tr("Нет таблицы: сравнение ещё не выполнено");
    return false;
  }
  std::ostringstream csv;
  if (FitShown()) {
    comparison::WriteFitCsvTable(fitView->Fit(), csv);  // the batch tool's --fit-csv
  } else {
    comparison::WriteCsvTable(*result_, csv);
  }
  const std::string bytes = forSpreadsheet ? comparison::SpreadsheetCsv(csv.str()) : csv.str();
  return Write(path, QByteArray::fromStdString(bytes), error);
}

bool ComparisonResultsView::SaveWorkbook(const QString& path, QString& error) const {
  if (!result_) {
    error = tr("Нет таблицы: сравнение ещё не выполнено");
    return false;
  }
  std::vector<xlsx::Sheet> sheets;
  if (tabs->indexOf(fitView) >= 0) {
    sheets.push_back(FitSheet(fitView->Fit()));
  }
  sheets.push_back(TableSheet(*result_));
  std::string why;
  const std::optional<std::string> bytes = xlsx::WorkbookBytes(sheets, why);
  if (!bytes) {
    error = tr("Не удалось составить книгу «%1»: %2").arg(path, QString::fromStdString(why));
    return false;
  }
  return Write(path, QByteArray::fromStdString(*bytes), error);
}

bool ComparisonResultsView::SavePlot(const QString& path, QString& error) {
  if (!result_) {
    error = tr("Нет графика: сравнение ещё не выполнено");
    return false;
  }
  const presentation::PlotFormat format =
      presentation::PlotFormatOfName(path.toStdString()).value_or(presentation::PlotFormat::Png);
  std::string bytes;
  std::string why;
  if (!ExportPlot().Encode(format, bytes, why)) {
    error = tr("Не удалось построить график для «%1»: %2").arg(path, QString::fromStdString(why));
    return false;
  }
  return Write(path, QByteArray::fromStdString(bytes), error);
}

QImage ComparisonResultsView::PlotImage() {
  return result_ ? ExportPlot().Image() : QImage();
}

}  // namespace app
