// The comparison window's results: a hand-made comparison of a small colony with a few
// deterministic "simulations" goes through the window as the engine would hand it over, and the
// table, the warnings, the clipboard and the saved files are read back, in the locale the test runs
// under (CTest runs it under C.UTF-8 and ru_RU.UTF-8).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "../locale_check.h"
#include "analysis/comparison.h"
#include "analysis/deviation_test.h"
#include "analysis/measures.h"
#include "analysis/sequential_test.h"
#include "app/comparison_job.h"
#include "app/comparison_window.h"
#include "app/fit_summary_text.h"
#include "app/fit_view.h"
#include "app/global_test_text.h"
#include "app/methods_text.h"
#include "app/plot_words.h"
#include "app/result_table_text.h"
#include "app/result_warnings.h"
#include "app/russian_plural.h"
#include "comparison/csv_table.h"
#include "comparison/driver.h"
#include "comparison/engine.h"
#include "comparison/global_test.h"
#include "comparison/result_table.h"
#include "sampling/model_run.h"
#include "sampling/number_text.h"
#include "tests/app/comparison_window_ui.h"

using app::ComparisonWindow;
using comparison::ComparisonResult;

namespace {

using testing_support::Ui;

// Lines 6 and 7 hold one place.
const char kColony[] = "x,y,r\n0,0,1\n4,0,1\n4,3,1.5\n0,3,1\n2,1.5,0.5\n2,1.5,0.5\n";
// The expected texts below spell out 19 and percentages derived from it, so a change here means
// changing them too. With 19 simulations the smallest Monte Carlo p-value is 1 / (19 + 1) = 0.05,
// which is just the limit for the level of 0.95 used throughout.
constexpr int kRuns = 19;

struct Shape {
  bool duplicates = true;  // the colony has two nests at one place
  bool unplaced = true;    // the first G's simulations put nests at the centre
  bool stopped = true;     // a third G whose simulations stopped
  bool pcf = false;        // g(r) compared too
};

// Without duplicates the text is cut from the last "2,1.5" on, which removes the second of the two
// equal lines and leaves five nests. The first of the pair stays, so the other nests keep their
// line numbers.
comparison::Colony ReadFixture(bool duplicates) {
  std::string text = kColony;
  if (!duplicates) {
    text.erase(text.rfind("2,1.5"));
  }
  // std::get throws if the reader returned anything but a colony, so a fixture that no longer
  // parses stops the test here instead of passing on an empty colony.
  auto read = comparison::ReadColony(text);
  return std::get<comparison::Colony>(std::move(read));
}

// Centres and radii are parallel arrays: index i in both is the colony's nest i. Simulation moves
// the centres and leaves the radii alone, which keeps the two in step.
analysis::Pattern PatternOf(const comparison::Colony& colony) {
  analysis::Pattern pattern;
  for (const comparison::ColonyNest& nest : colony.nests) {
    pattern.centres.push_back({nest.x, nest.y});
    pattern.radii.push_back(nest.r);
  }
  return pattern;
}

// The colony's nests shifted by up to 0.6 m, differently in each simulation.
analysis::Pattern Simulation(const analysis::Pattern& colony, int k) {
  // The shift depends only on k and the nest's index, so two calls of MakeResult give equal
  // results and a test may build its expectation from a second call. For k = 0 the first nest
  // moves by 0.6 sin 0 = 0 in x and 0.6 cos 0 = 0.6 in y.
  analysis::Pattern pattern = colony;
  for (std::size_t i = 0; i < pattern.centres.size(); ++i) {
    // The index in the phase moves the nests differently from one another. Without it the pattern
    // would shift as a whole and keep the colony's own distances, and the two nests at one place
    // would stay together in each simulation.
    pattern.centres[i].x += 0.6 * std::sin(1.7 * k + static_cast<double>(i));
    pattern.centres[i].y += 0.6 * std::cos(2.3 * k + 0.5 * static_cast<double>(i));
  }
  return pattern;
}

ComparisonResult MakeResult(const Shape& shape) {
  ComparisonResult result;
  result.colonyName = "/data/colony.csv";
  result.colony = ReadFixture(shape.duplicates);
  const analysis::Pattern colony = PatternOf(result.colony);
  result.box = analysis::BoundsOf(colony.centres);
  result.grids[analysis::SummaryFunction::G] = analysis::MakeGrid(2);
  result.grids[analysis::SummaryFunction::L] = analysis::MakeGrid(1.5);
  if (shape.pcf) {
    result.grids[analysis::SummaryFunction::Pcf] = analysis::MakeGrid(1.5);
  }
  result.colonyMeasures = analysis::Measure(colony, result.grids);
  result.model.M = {1, comparison::ParameterSource::RadiiMean};
  result.model.sigma2 = {0.125, comparison::ParameterSource::Given};
  result.model.radii = comparison::RadiiSource::Colony;
  result.runs = kRuns;
  result.seed = 7;
  result.level = 0.95;
  std::vector<analysis::Measures> sims;
  analysis::SimulatedScalars scalars;
  for (int k = 0; k < kRuns; ++k) {
    sims.push_back(analysis::Measure(Simulation(colony, k), result.grids));
    scalars.meanNN.push_back(sims.back().meanNN);
    scalars.clarkEvans.push_back(sims.back().clarkEvans);
    scalars.meanNNGap.push_back(sims.back().meanNNGap);
  }
  const analysis::Comparison tests =
      analysis::Compare(result.colonyMeasures, sims, result.grids, result.level);
  for (const long double g : {0.05L, 0.1L}) {
    comparison::GResult one;
    one.G = g;
    one.simulations.complete = true;
    one.simulations.runs = kRuns;
    one.simulations.scalars = scalars;
    one.simulations.asked = kRuns;
    one.simulations.leastRuns = kRuns;
    // With nests left without a place, two runs more were made and set aside.
    one.simulations.unplacedNests.assign(kRuns, 0);
    if (g == 0.05L && shape.unplaced) {
      one.simulations.unplacedNests.insert(one.simulations.unplacedNests.begin() + 3, 2);
      one.simulations.unplacedNests.insert(one.simulations.unplacedNests.begin() + 8, 1);
    }
    one.simulations.drawn = static_cast<long long>(one.simulations.unplacedNests.size());
    one.simulations.tests = tests;
    one.tests = tests;
    result.results.push_back(std::move(one));
  }
  if (shape.stopped) {
    comparison::GResult one;
    one.G = 0.2L;
    sampling::Refusal refusal;
    refusal.lambda = 12000.5L;
    refusal.plotSide = 1000;
    refusal.mostPlaces = 11355.5;
    refusal.largestG = 0.011355L;
    one.simulations.runStop = comparison::RunStop{
        .run = 4, .kind = sampling::RunKind::Refused, .refusal = refusal, .lambda = 12000.5L};
    result.results.push_back(std::move(one));
  }
  return result;
}

// Six values of G with the same simulations, the largest p at G = 0.2: the best. The same p at
// all six would name none.
ComparisonResult SixValueScan() {
  ComparisonResult scan = MakeResult({false, false, false});
  for (const long double g : {0.2L, 0.4L, 0.8L, 1.6L}) {
    comparison::GResult more = scan.results[1];
    more.G = g;
    if (g == 0.2L) {
      more.tests->deviationJoined->p = 0.9;
    }
    scan.results.push_back(std::move(more));
  }
  return scan;
}

// The colony of MakeResult with no L and no Clark-Evans index, as nests on a line have them: no
// test of G and L together either.
ComparisonResult ColonyWithoutL() {
  ComparisonResult result = MakeResult({false, false, false});
  result.colonyMeasures.curves[analysis::SummaryFunction::L].reset();
  for (comparison::GResult& g : result.results) {
    for (std::optional<analysis::Comparison>* tests : {&g.tests, &g.simulations.tests}) {
      if (*tests) {
        (*tests)->function[analysis::SummaryFunction::L].reset();
        (*tests)->functions.Remove(analysis::SummaryFunction::L);
        (*tests)->joined = {};
        (*tests)->erl[analysis::SummaryFunction::L].reset();
        (*tests)->erlJoined.reset();
        (*tests)->deviationJoined.reset();
        (*tests)->clarkEvans.reset();
      }
    }
  }
  return result;
}

// A colony the model makes with M 1 (100 nests at G 1, or the middle 18 m of 400), its coordinates
// times `scale`, compared by the engine with the model at G 0.5, 1 and 2.
ComparisonResult ModelColonyResult(bool cut, double scale) {
  comparison::ComparisonRequest request;
  request.colony.form = comparison::ColonyForm::Table;
  request.colony.hasRadii = true;
  const double half = cut ? 9 : 1e9;
  sampling::ExecuteModelRun(
      {1, 0.04L, cut ? 400.0L : 100.0L, 1}, 1, cut ? 12 : 11, [&](const sampling::NestList& nests) {
        for (const sampling::TNest& nest : nests) {
          if (std::fabs(nest.x) <= half && std::fabs(nest.y) <= half) {
            request.colony.nests.push_back({nest.x * scale, nest.y * scale, nest.r, 0});
          }
        }
      });
  request.colonyName = "colony.csv";
  request.M = 1;
  request.sigma2 = 0.04L;
  request.G = {0.5L, 1, 2};
  request.runs = 39;
  request.seed = 5;
  request.jobs = 2;
  auto run = comparison::RunRequest(request, {});
  return std::get<comparison::MadeComparison>(std::move(run)).result;
}

// Hands the prepared result back as the engine does.
class ResultJob : public app::ComparisonJob {
 public:
  // The request, the progress callback and the cancel flag are ignored, so what is typed into the
  // window has no influence on what comes back. Whatever `result` holds when the button is clicked
  // is what the window shows.
  std::shared_ptr<const app::ComparisonOutcome> Run(const app::ComparisonRequest&,
                                                    const app::ComparisonProgress&,
                                                    const std::atomic<bool>&) override {
    // With no result set, the plain base outcome is returned. This is how a test reaches the
    // window's path for an outcome that has no comparison to show.
    if (!result) {
      return std::make_shared<app::ComparisonOutcome>();
    }
    return std::make_shared<app::ComparisonResultOutcome>(*result);
  }
  // Must be set before the comparison is started. Run below does so, and the outcome gets its own
  // copy, so the same job can serve several runs in one test.
  std::optional<ComparisonResult> result;
};

// The expected text for both the saved file and the clipboard: it comes from the writer itself, so
// the tests compare the window with the batch format and not with a copy of it kept here.
std::string Csv(const ComparisonResult& result) {
  std::ostringstream out;
  comparison::WriteCsvTable(result, out);
  return out.str();
}

// The table's rows of single tests, in order: those not spanning it.
std::vector<int> DetailRows(const QTableWidget& table) {
  std::vector<int> rows;
  for (int i = 0; i < table.rowCount(); ++i) {
    // The lines of a global test span all nine columns from column 0, while an ordinary row has a
    // span of 1 there. The k-th index returned belongs to the k-th entry of comparison::TableRows,
    // which lets tests pair the two lists.
    if (table.columnSpan(i, 0) == 1) {
      rows.push_back(i);
    }
  }
  return rows;
}

// Every text the scene shows, plain or wrapped.
QStringList SceneTexts(const QGraphicsScene& scene) {
  QStringList texts;
  // QGraphicsScene returns items by stacking order, not by reading order, so callers look for
  // texts with a pattern and count them instead of relying on their position. The two text classes
  // are not derived from each other, hence a cast for each.
  for (const QGraphicsItem* item : scene.items()) {
    if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) {
      texts.append(simple->text());
    } else if (const auto* wrapped = dynamic_cast<const QGraphicsTextItem*>(item)) {
      texts.append(wrapped->toPlainText());
    }
  }
  return texts;
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  // A file that cannot be opened gives an empty array, which then fails the caller's comparison or
  // parse, so no separate check is needed.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ComparisonResultsTest : public QObject {
  Q_OBJECT

 private:
  // Shared with the window, so that a test can change the result after SetJob and the window's
  // next run picks it up.
  std::shared_ptr<ResultJob> job;
  std::unique_ptr<ComparisonWindow> window;
  QStringList errors;  // what the window's message boxes would have said
  QString sep;

  // Writes an expected text with the locale's decimal separator: "0.05" becomes "0,05" under ru_RU
  // and stays as it is under C. It replaces each full stop, so it is for texts whose stops are
  // decimal points. Sentences and file names are kept out of it and get their numbers through
  // arg().
  QString Local(const char* text) const { return QString::fromUtf8(text).replace(u'.', sep); }

  void Run(std::optional<ComparisonResult> result) {
    job->result = std::move(result);
    QVERIFY(window->LoadColonyText(kColony, "colony.csv"));
    Ui(window).gField->setText("1");
    QTest::mouseClick(Ui(window).compareButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY2(Ui(window).runMessage->text().startsWith("Готово"),
             qPrintable(Ui(window).runMessage->text()));
  }

 private slots:
  void initTestCase() {
    nestsampler_test::RequireTestLocale();
    // The default locale is set before the separator is read and before a window exists, so the
    // expected texts and the window's numbers use the same one. A separator read earlier could
    // belong to another locale.
    QLocale::setDefault(QLocale::system());
    sep = QLocale().decimalPoint();
  }

  void init() {
    errors.clear();
    job = std::make_shared<ResultJob>();
    window = std::make_unique<ComparisonWindow>(nullptr);
    // The job is replaced before the window is shown or used, so no comparison in these tests goes
    // to the real one.
    window->SetJob(job);
    // A real message box would be modal and wait for a click that never comes. Collecting the
    // texts keeps the test running and lets it check what would have been said.
    window->showError = [this](QWidget*, const QString& text) { errors += text; };
    window->show();
    // Visibility and column widths mean something only once the window is on the screen, and
    // several tests check isVisible() or measure the table.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() {
    // The window goes first, while the job and the error list it refers to still exist. The tests
    // call this after each row, so nothing shown by one row is left for the next.
    window.reset();
    job.reset();
  }

  // With "Подбор G" shown, the table copied and saved is the fit's: TAB-separated with the exact
  // values in the user's notation, and the batch tool's --fit-csv file.
  void fitTableIsExported() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    Ui(window).resultsView->tabs->setCurrentWidget(Ui(window).resultsView->fitView);
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QApplication::clipboard()->text();
    const comparison::Fit fit = comparison::FitG(result, comparison::kHeadlineTest);
    QCOMPARE(copied, app::FitTableTsv(fit));
    const QStringList lines = copied.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + static_cast<int>(fit.rows.size()));
    QVERIFY2(lines[0].startsWith("G\tp-значение\tМоделирований"), qPrintable(lines[0]));
    const QStringList first = lines[1].split(u'\t');
    QCOMPARE(first[0], Local("0.05"));
    QCOMPARE(first[1],
             QString::fromStdString(sampling::Shortest(fit.rows[0].p)).replace(u'.', sep));
    QVERIFY(Ui(window).runMessage->text().contains("подбора G"));

    QTemporaryDir dir;
    const QString path = dir.filePath("fit.csv");
    QString suggested;
    window->chooseTableFile = [&](QWidget*, const QString& offered) {
      suggested = offered;
      return path;
    };
    QTest::mouseClick(Ui(window).saveTableButton, Qt::LeftButton);
    QVERIFY2(suggested.endsWith("_подбор_G.csv"), qPrintable(suggested));
    std::ostringstream csv;
    comparison::WriteFitCsvTable(fit, csv);
    QCOMPARE(Contents(path), QByteArray::fromStdString(csv.str()));
  }

  // «Книга Excel» saves both tables as a workbook: «Подбор G» first, then «Сравнение», with the
  // copy's Russian headings and words and the numbers as numbers.
  void bothTablesAreSavedAsAWorkbook() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    QTemporaryDir dir;
    const QString path = dir.filePath("tables.xlsx");
    QString suggested;
    window->chooseTableFile = [&](QWidget*, const QString& offered) {
      suggested = offered;
      return app::TableFileChoice(path, false, true);
    };
    QTest::mouseClick(Ui(window).saveTableButton, Qt::LeftButton);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    QVERIFY2(Ui(window).runMessage->text().contains("tables.xlsx"),
             qPrintable(Ui(window).runMessage->text()));
    QVERIFY(Contents(path).startsWith("PK"));
    const auto part = [&path](const char* name) {
      QProcess unzip;
      unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QLatin1String(name)});
      return unzip.waitForFinished(10000) ? QString::fromUtf8(unzip.readAllStandardOutput())
                                          : QString();
    };
    const QString book = part("xl/workbook.xml");
    QVERIFY2(
        book.indexOf("<sheet name=\"Подбор G\"") >= 0 &&
            book.indexOf("<sheet name=\"Подбор G\"") < book.indexOf("<sheet name=\"Сравнение\""),
        qPrintable(book));
    const QString strings = part("xl/sharedStrings.xml");
    for (const char* word : {"Статистика", "p-значение", "Согласуется", "отклонений"}) {
      QVERIFY2(strings.contains(QString::fromUtf8(word)), word);
    }
    // The comparison's first p-value, a number, to the workbook's 16 digits.
    const std::vector<comparison::TableRow> rows = comparison::TableRows(result);
    QVERIFY(rows.front().pValue);
    const QString p = QString::asprintf("%.16G", *rows.front().pValue);
    QVERIFY2(part("xl/worksheets/sheet2.xml").contains("<c r=\"H2\"><v>" + p + "</v></c>"),
             qPrintable(p));
  }

  // Ctrl+C on a table copies the selected rows as TAB-separated text with the exact values and
  // the headings; its context menu offers that and the whole table.
  void selectedRowsAreCopied() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    QTableWidget* table = Ui(window).resultsView->table;
    const std::vector<int> detail = DetailRows(*table);
    table->clearSelection();
    table->selectRow(detail[3]);
    table->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith("G\tСтатистика\tТест\tНаблюдаемое"), qPrintable(lines[0]));
    const comparison::TableRow row =
        comparison::TableRows(result)[3];  // a copy: the rows are a temporary
    const QStringList cells = lines[1].split(u'\t');
    QCOMPARE(cells[3],
             QString::fromStdString(sampling::Shortest(*row.observed)).replace(u'.', sep));
    QStringList menu;
    for (const QAction* action : table->actions()) {
      menu += action->text();
    }
    QCOMPARE(menu, (QStringList{"Копировать выделенное", "Копировать таблицу", "Сохранить таблицу…",
                                "Копировать описание метода"}));
    table->actions()[1]->trigger();
    QCOMPARE(QApplication::clipboard()->text(), app::TableTsv(result));
    // The fit's table has the same menu, and copies itself.
    QTableWidget* fit = Ui(window).resultsView->fitView->table;
    QCOMPARE(fit->actions().size(), 4);
    Ui(window).resultsView->tabs->setCurrentWidget(Ui(window).resultsView->fitView);
    fit->actions()[1]->trigger();
    QCOMPARE(QApplication::clipboard()->text(),
             app::FitTableTsv(comparison::FitG(result, comparison::kHeadlineTest)));
  }

  // "Копировать описание метода": a paragraph for a paper, in Russian with the locale's numbers,
  // from the result shown; Ctrl+Shift+M does the same.
  void methodsParagraphIsCopied() {
    ComparisonResult result = MakeResult({});
    result.results.resize(1);
    Run(result);
    QVERIFY(Ui(window).copyMethodsAction->isEnabled());
    QApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    const QString text = QApplication::clipboard()->text();
    QCOMPARE(text, app::MethodsParagraph(result, {}));
    for (const char* phrase :
         {"Картированная колония (", "нулевой моделью программы nestsampler ",
          "глобальным тестом отклонений", "(Myllymäki et al. 2015",
          "по длине экстремального ранга (Mrkvička et al. 2017)", "(интервал Монте-Карло ",
          "19 моделирований", "начальное число генератора 7", "При G = "}) {
      QVERIFY2(text.contains(QString::fromUtf8(phrase)), phrase);
    }
    QVERIFY2(text.contains(Local("на уровне 0.95")), qPrintable(text));
    // A scan: the values of G the colony is consistent with, or that none is.
    const ComparisonResult scan = MakeResult({});
    const QString fit = app::MethodsParagraph(scan, {});
    QVERIFY2(fit.contains("По сетке из 3 значений G от ") &&
                 (fit.contains("колония согласуется с G") || fit.contains("ни одно значение G")),
             qPrintable(fit.right(400)));
  }

  // The count of values of G agrees with its noun whatever it is.
  void countsOfGAgree() {
    QCOMPARE(app::ValuesOfGOutOf(41), QString("из 41 значения G"));
    QCOMPARE(app::ValuesOfGOutOf(42), QString("из 42 значений G"));
    QCOMPARE(app::ValuesOfGOutOf(11), QString("из 11 значений G"));
  }

  // Saved for a Russian spreadsheet: the same table with semicolons and decimal commas, as the
  // batch tool's --decimal-comma writes it.
  void tableSavedForASpreadsheet() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    QTemporaryDir dir;
    const QString path = dir.filePath("excel.csv");
    window->chooseTableFile = [&](QWidget*, const QString&) {
      return ComparisonWindow::TableFileChoice(path, true);
    };
    QTest::mouseClick(Ui(window).saveTableButton, Qt::LeftButton);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const QByteArray bytes = Contents(path);
    QCOMPARE(bytes, QByteArray::fromStdString(comparison::SpreadsheetCsv(Csv(result))));
    QVERIFY(bytes.startsWith("G;statistic;test;observed;"));
    QVERIFY(bytes.contains("0,05;"));
  }

  // The line above the results names the rmax the curves went to.
  void captionNamesTheRmax() {
    Run(MakeResult({}));
    const QString caption = Ui(window).resultsView->caption->text();
    QVERIFY2(caption.endsWith(Local(" · rmax G(r) 2 м, L(r) 1.5 м")), qPrintable(caption));
  }

  // A colony loaded after a comparison takes the earlier colony's results off the screen, so
  // that they cannot pass for its own, and the exports with them.
  void aNewColonyClearsTheResults() {
    Run(MakeResult({}));
    QVERIFY(Ui(window).resultsView->isVisible());
    QVERIFY(Ui(window).copyTableButton->isEnabled());
    QVERIFY(window->LoadColonyText("1\t2\n3\t4\n5\t6\n", "other.csv"));
    QVERIFY(!Ui(window).resultsView->isVisible());
    QVERIFY(Ui(window).resultsPlaceholder->isVisible());
    QVERIFY(Ui(window).resultsPlaceholder->text().contains("результаты прежней убраны"));
    QVERIFY(!Ui(window).copyTableButton->isEnabled());
    QVERIFY(!Ui(window).savePlotButton->isEnabled());
  }

  // Each completed G opens with its global test on a row across the table, its CSV rows below.
  void tableHasTheCsvRowsInRussian() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    const std::vector<comparison::TableRow> rows = comparison::TableRows(result);
    QTableWidget* table = Ui(window).resultsView->table;
    QVERIFY(Ui(window).resultsView->isVisible());
    QVERIFY(!Ui(window).resultsPlaceholder->isVisible());
    // With radii: the deviation test of G and L together, the extreme rank tests of G and L
    // together, G and L, 3 scalars x 2 sides, 2 functions x 2 tests, the unplaced nests and the
    // simulations' number, per G completed; the stopped G has none.
    QCOMPARE(rows.size(), std::size_t{2} * 16);
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()) + 2 * 2);
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), Local("Квантиль\n2.5 %"));
    QCOMPARE(table->horizontalHeaderItem(6)->text(), Local("Квантиль\n97.5 %"));
    // Each G's global test: the verdict in bold, then where the colony leaves the envelope, each
    // across the table and as tall as its wrapped text.
    const int headings[] = {0, 18};
    for (std::size_t g = 0; g < std::size(headings); ++g) {
      const QStringList text = (Local(g == 0 ? "G = 0.05" : "G = 0.1") + ". " +
                                app::GlobalTestText(result, result.results[g]))
                                   .split(u'\n');
      QCOMPARE(text.size(), 2);
      for (int line = 0; line < 2; ++line) {
        const int at = headings[g] + line;
        QCOMPARE(table->columnSpan(at, 0), 9);
        QCOMPARE(table->item(at, 0)->text(), text[line]);
        QCOMPARE(table->item(at, 0)->font().bold(), line == 0);
        // Wrapped across the columns it spans, which may run past a narrow view.
        int spanned = 0;
        for (int column = 0; column < table->columnCount(); ++column) {
          spanned += table->columnWidth(column);
        }
        const QRect needed =
            QFontMetrics(table->item(at, 0)->font())
                .boundingRect(QRect(0, 0, spanned - 8, 10000), Qt::TextWordWrap, text[line]);
        QVERIFY2(table->rowHeight(at) >= needed.height(), qPrintable(text[line]));
      }
      QVERIFY2(text[0].contains("Глобальный тест отклонений G(r) и L(r) вместе (19 моделирований"),
               qPrintable(text[0]));
    }
    // At the window's size in the screenshot, the table is no wider than its view, so that the
    // lines across it show whole.
    window->resize(1360, 820);
    QTRY_VERIFY(table->viewport()->width() > 700);
    QApplication::processEvents();
    int width = 0;
    for (int column = 0; column < table->columnCount(); ++column) {
      width += table->columnWidth(column);
    }
    QVERIFY2(
        width <= table->viewport()->width(),
        qPrintable(QString::number(width) + " in " + QString::number(table->viewport()->width())));
    QCOMPARE(table->item(2, 0)->text(), Local("0.05"));
    QCOMPARE(table->item(2, 1)->text(), QString("Функции G(r) и L(r) вместе"));
    QCOMPARE(table->item(2, 2)->text(), QString("отклонений"));
    // The interval is in the line across the table, not in a column of its own.
    QVERIFY(table->item(0, 0)->text().contains("интервал Монте-Карло"));
    QCOMPARE(table->item(3, 2)->text(), QString("ERL"));
    QCOMPARE(table->item(6, 1)->text(), QString("Среднее расстояние до ближайшего гнезда, м"));
    QCOMPARE(table->item(6, 2)->text(), QString("меньше"));
    QCOMPARE(table->item(12, 1)->text(), QString("Функция G(r)"));
    QCOMPARE(table->item(12, 2)->text(), QString("MAD"));
    QCOMPARE(table->item(16, 1)->text(), QString("Гнёзда без свободного места"));
    QCOMPARE(table->item(16, 2)->text(), QString("число"));
    QCOMPARE(table->item(16, 3)->text(), QString("—"));  // no colony value for this row
    QVERIFY(table->item(16, 8)->text().isEmpty());       // nor a reading
    QCOMPARE(table->item(17, 1)->text(), QString("Моделирований"));
    QCOMPARE(table->item(17, 3)->text(), QString("19"));
    QCOMPARE(table->item(20, 0)->text(), Local("0.1"));
    const std::vector<int> detail = DetailRows(*table);
    QCOMPARE(detail.size(), rows.size());
    int significant = 0;
    for (std::size_t k = 0; k < detail.size(); ++k) {
      const int i = detail[k];
      const comparison::TableRow& row = rows[k];
      // The screen shows a few digits; the tooltip has the exact value.
      if (row.observed) {
        QCOMPARE(table->item(i, 3)->toolTip(),
                 QString::fromStdString(sampling::Shortest(*row.observed)).replace(u'.', sep));
        QVERIFY(table->item(i, 3)->text().size() <= 12);
      }
      if (row.test != comparison::Test::Count) {
        QVERIFY2(!table->item(i, 8)->text().isEmpty(), qPrintable(QString::number(i)));
        // A significant reading names the level's p-value as a person writes it, not
        // 0.050000000000000044.
        if (comparison::VerdictOf(row, 0.95) == comparison::Verdict::Significant) {
          ++significant;
          QVERIFY2(table->item(i, 8)->toolTip().endsWith(Local("(p ≤ 0.05)")),
                   qPrintable(table->item(i, 8)->toolTip()));
        }
      }
    }
    QVERIFY(significant > 0);
    QVERIFY(Ui(window).copyTableButton->isEnabled());
    QVERIFY(Ui(window).saveTableButton->isEnabled());
    QVERIFY(Ui(window).savePlotButton->isEnabled());
    QVERIFY(Ui(window).copyPlotButton->isEnabled());
  }

  // Cell by cell, the clipboard's table is the batch tool's CSV with the user's decimal separator,
  // Russian names and the reading added, so that a spreadsheet reads back the same values.
  void clipboardTableHasTheExactValues() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    QApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString copied = QApplication::clipboard()->text();
    QVERIFY(copied.endsWith(u'\n'));
    const QStringList lines = copied.chopped(1).split(u'\n');
    QCOMPARE(lines[0], Local("G\tСтатистика\tТест\tНаблюдаемое\tСреднее моделей\tКвантиль 2.5 %\t"
                             "Квантиль 97.5 %\tp-значение\tp от\tp до\tВывод"));
    const std::map<QString, QString> names = {
        {"G_and_L", "Функции G(r) и L(r) вместе"},
        {"erl", "ERL"},
        {"mean_nn", "Среднее расстояние до ближайшего гнезда, м"},
        {"clark_evans", "Индекс Кларка–Эванса"},
        {"mean_nn_gap", "Средний зазор до ближайшего гнезда, м"},
        {"G", "Функция G(r)"},
        {"L", "Функция L(r)"},
        {"unplaced_nests", "Гнёзда без свободного места"},
        {"simulations", "Моделирований"},
        {"less", "меньше"},
        {"greater", "больше"},
        {"deviation", "отклонений"},
        {"mad", "MAD"},
        {"dclf", "DCLF"},
        {"count", "число"}};
    const QStringList csv = QString::fromStdString(Csv(result)).chopped(1).split(u'\n');
    QCOMPARE(lines.size(), csv.size());
    // The table's global tests across it are no rows of the CSV.
    const std::vector<int> detail = DetailRows(*Ui(window).resultsView->table);
    QCOMPARE(detail.size() + 1, static_cast<std::size_t>(csv.size()));
    for (qsizetype i = 1; i < csv.size(); ++i) {
      const QStringList expected = csv[i].split(u',');
      const QStringList cells = lines[i].split(u'\t');
      QCOMPARE(cells.size(), 11);
      QCOMPARE(cells[0], QString(expected[0]).replace(u'.', sep));
      QCOMPARE(cells[1], names.at(expected[1]));
      QCOMPARE(cells[2], names.at(expected[2]));
      for (int c = 3; c < 10; ++c) {
        const QString value = expected[c] == "NA" ? QString() : QString(expected[c]);
        QCOMPARE(cells[c], QString(value).replace(u'.', sep));
      }
      QCOMPARE(
          cells[10],
          Ui(window).resultsView->table->item(detail[static_cast<std::size_t>(i) - 1], 8)->text());
    }
  }

  void readingsFollowTheBatchTool_data() {
    QTest::addColumn<int>("statistic");
    QTest::addColumn<int>("test");
    QTest::addColumn<bool>("observed");
    QTest::addColumn<double>("p");  // negative: none
    QTest::addColumn<QString>("reading");
    using comparison::Statistic;
    using comparison::Test;
    QTest::newRow("closer") << int(Statistic::MeanNN) << int(Test::Less) << true << 0.01
                            << "значимо: гнёзда ближе друг к другу, чем в модели";
    QTest::newRow("farther") << int(Statistic::MeanNN) << int(Test::Greater) << true << 0.05
                             << "значимо: гнёзда дальше друг от друга, чем в модели";
    QTest::newRow("not") << int(Statistic::MeanNN) << int(Test::Greater) << true << 0.0501
                         << "не значимо";
    QTest::newRow("clustered") << int(Statistic::ClarkEvans) << int(Test::Less) << true << 0.02
                               << "значимо: скученнее, чем в модели (индекс ниже модельного)";
    QTest::newRow("gap") << int(Statistic::MeanNNGap) << int(Test::Greater) << true << 0.001
                         << "значимо: между краями гнёзд больше места, чем в модели";
    QTest::newRow("L differs") << int(Statistic::Function) << int(Test::Dclf) << true << 0.01
                               << "значимо: L(r) колонии отличается от модельной";
    QTest::newRow("L same") << int(Statistic::Function) << int(Test::Mad) << true << 0.5
                            << "не значимо";
    QTest::newRow("joined differ") << int(Statistic::Joined) << int(Test::Erl) << true << 0.01
                                   << "значимо: G(r) и L(r) колонии вместе отличаются от модельных";
    QTest::newRow("too few") << int(Statistic::MeanNN) << int(Test::Less) << true << -1.0
                             << "не вычисляется: мало моделирований";
    QTest::newRow("undefined") << int(Statistic::ClarkEvans) << int(Test::Less) << false << -1.0
                               << "не определено для колонии";
    QTest::newRow("unplaced") << int(Statistic::UnplacedNests) << int(Test::Count) << false << -1.0
                              << "";
  }
  void readingsFollowTheBatchTool() {
    QFETCH(int, statistic);
    QFETCH(int, test);
    QFETCH(bool, observed);
    QFETCH(double, p);
    QFETCH(QString, reading);
    comparison::TableRow row;
    row.statistic = static_cast<comparison::Statistic>(statistic);
    // A function's row is L's, a joined row G's and L's together.
    if (row.statistic == comparison::Statistic::Function) {
      row.functions = {analysis::SummaryFunction::L};
    } else if (row.statistic == comparison::Statistic::Joined) {
      row.functions = analysis::kHeadlineFunctions;
    }
    row.test = static_cast<comparison::Test>(test);
    if (observed) {
      row.observed = 1;
    }
    if (p >= 0) {
      row.pValue = p;
    }
    QCOMPARE(app::ReadingOf(row, 0.95), reading);
  }

  void quantileColumnsAreNamedByTheLevel_data() {
    QTest::addColumn<double>("level");
    QTest::addColumn<QString>("lo");
    QTest::addColumn<QString>("hi");
    // The quantiles leave half of what the level leaves out on each side: (1 - 0.95) / 2 = 2.5 %
    // and 97.5 %, and for 0.9 it is 5 % and 95 %. Whole percentages are written without a decimal
    // part.
    QTest::newRow("0.95") << 0.95 << "Квантиль 2.5 %"
                          << "Квантиль 97.5 %";
    QTest::newRow("0.9") << 0.9 << "Квантиль 5 %"
                         << "Квантиль 95 %";
    QTest::newRow("0.99") << 0.99 << "Квантиль 0.5 %"
                          << "Квантиль 99.5 %";
  }
  void quantileColumnsAreNamedByTheLevel() {
    QFETCH(double, level);
    QFETCH(QString, lo);
    QFETCH(QString, hi);
    const QStringList names = app::ColumnNames(level);
    // The names are on one line here; the table's header breaks them after the first word.
    // qPrintable goes through the local 8-bit encoding and Local reads UTF-8, so the pair needs a
    // UTF-8 locale, which both of the CTest ones are.
    QCOMPARE(names[5], Local(qPrintable(lo)));
    QCOMPARE(names[6], Local(qPrintable(hi)));
  }

  // The model's radii with M and sigma2 from the colony's: the tests are conservative, and the
  // window says so; with the colony's own radii, or M and sigma2 given, it has no reason to.
  void estimatedModelIsSaidToBeConservative() {
    const QString said = QString::fromUtf8("тесты осторожнее заявленного уровня");
    ComparisonResult result = MakeResult({});
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
    // At this point M alone is estimated, since MakeResult already gives sigma2. One estimated
    // parameter together with radii from the model is thus enough for the warning.
    result.model.radii = comparison::RadiiSource::Model;
    QVERIFY(app::Warnings(result).join(u' ').contains(said));
    result.model.M.source = comparison::ParameterSource::Given;
    result.model.sigma2.source = comparison::ParameterSource::Given;
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
  }

  // With M from the colony's radii and most of a G's runs set aside, the window says the plot's
  // side is an estimate that makes the tests reject too often, in a line and in full.
  void estimatedSideIsSaid() {
    const QString said = QString::fromUtf8("M взято как среднее радиусов колонии");
    ComparisonResult result = MakeResult({});
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
    result.results[0].simulations.drawn = 95;  // 76 of 95 set aside
    const QString all = app::Warnings(result).join(u' ');
    QVERIFY2(all.contains(said), qPrintable(all));
    QVERIFY2(all.contains(Local("(при G = 0.05, до 80 % из них)")), qPrintable(all));
    QVERIFY(app::WarningHeadlines(result).join(u' ').contains("M взято из радиусов колонии"));
    result.model.M.source = comparison::ParameterSource::Given;
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
  }

  // Radii above the nests' spacing: a paragraph with both figures and a line of its own.
  void overlappingRadiiAreSaid() {
    ComparisonResult result = MakeResult({false, false, false});
    const QString said = QString::fromUtf8("Средний радиус гнёзд колонии");
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
    for (comparison::ColonyNest& nest : result.colony.nests) {
      nest.r = 100 * result.colonyMeasures.meanNN;
    }
    QVERIFY2(app::Warnings(result).join(u' ').contains(said),
             qPrintable(app::Warnings(result).join(u' ')));
    QVERIFY(app::WarningHeadlines(result).contains(QString::fromUtf8(
        "Радиусы колонии больше расстояний между гнёздами: проверьте их единицы.")));
  }

  // A G out of the model's reach is said as such, in full and in a line, never as stopped.
  void unreachedIsSaidNotStopped() {
    ComparisonResult result = MakeResult({false, false, false});
    comparison::GResult& g = result.results[0];
    g.tests.reset();
    g.simulations.runs = 0;
    g.simulations.drawn = 688;
    g.simulations.drawCap = 1900;
    g.simulations.unplacedNests.assign(688, 3);
    const QString all = app::Warnings(result).join(u'\n');
    QVERIFY2(all.contains(Local("G = 0.05: Ни одна из 688 колоний модели, сделанных при этом G, — "
                                "не та, где место нашлось каждому гнезду, как у колонии: значит, "
                                "такие колонии модель даёт реже чем в 1 случае из 100")),
             qPrintable(all));
    QVERIFY2(!all.contains(QString::fromUtf8("остановлено")), qPrintable(all));
    QVERIFY(app::WarningHeadlines(result).contains(
        Local("Колоний модели, похожих на эту, меньше заказанного при G = 0.05") + '.'));
    // At the cap, with a few like the colony.
    g.simulations.runs = 4;
    g.simulations.drawn = 1900;
    QVERIFY2(app::Warnings(result).join(u'\n').contains(
                 Local("Лишь 4 из 1900 колоний модели, сделанных при этом G, — те, где место "
                       "нашлось каждому гнезду, как у колонии (колоний делается не больше 100")),
             qPrintable(app::Warnings(result).join(u'\n')));
  }

  // A long scan's warnings of one kind: the first three in full, the rest in one paragraph.
  void manyGWarningsStayAFewParagraphs() {
    ComparisonResult result = MakeResult({});
    const comparison::GResult model = result.results.front();
    result.results.clear();
    for (int i = 1; i <= 40; ++i) {
      comparison::GResult g = model;
      g.G = 0.01L * i;
      g.simulations.unplacedNests.assign(kRuns, 0);
      g.simulations.unplacedNests.insert(g.simulations.unplacedNests.begin() + 1, 3);
      g.simulations.drawn = kRuns + 1;
      result.results.push_back(std::move(g));
    }
    QStringList warnings = app::Warnings(result);
    // The colony's own warnings come first; then the scan's.
    warnings.erase(std::remove_if(warnings.begin(), warnings.end(),
                                  [](const QString& w) {
                                    return !w.startsWith("G = ") && !w.startsWith("Ещё при");
                                  }),
                   warnings.end());
    QCOMPARE(warnings.size(), 4);
    QVERIFY2(warnings[0].startsWith(Local("G = 0.01: ")), qPrintable(warnings[0]));
    QVERIFY2(warnings[2].startsWith(Local("G = 0.03: ")), qPrintable(warnings[2]));
    QCOMPARE(warnings[3], Local("Ещё при 37 значениях G (от 0.04 до 0.4)") +
                              " часть гнёзд в колониях модели не нашла свободного места, и такие "
                              "колонии отложены; их доля при каждом G — в таблице «Подбор G».");
    // Until the details are asked for, one line names the values of G.
    QVERIFY(app::WarningHeadlines(result).contains(
        Local("Колонии модели, где часть гнёзд не нашла места, отложены при G = 0.01; 0.02; "
              "0.03; 0.04; 0.05; 0.06 и ещё при 34") +
        '.'));
  }

  // The fit's ends where the grid or the model's reach ends are no bounds, and a fit with nothing
  // accepted says that no G fits and where it came nearest.
  void fitSaysWhereNoBoundIs() {
    using comparison::IntervalEnd;
    comparison::AcceptedSet set;
    // An interval is given by its two ends, the number of accepted values in it and the kind of
    // each end. The lower end is a true bound and is named plainly; the upper one is where the
    // model's reach ends, so the text says that there is no upper bound up to there.
    set.intervals = {{0.04L, 7.5L, 12, IntervalEnd::Bound, IntervalEnd::ModelLimit}};
    QCOMPARE(app::AcceptedText(set),
             Local("от 0.04, верхней границы нет вплоть до G = 7.5 (наибольшего G, которое модель "
                   "может смоделировать для этой колонии) (12 значений)"));
    // Two stretches are joined by a semicolon. The first is open towards the start of the grid;
    // the second holds the single value 0.5 and is written as that number, without "from", "to" or
    // a count.
    set.intervals = {{0.01L, 0.03L, 3, IntervalEnd::GridEnd, IntervalEnd::Bound},
                     {0.5L, 0.5L, 1, IntervalEnd::Bound, IntervalEnd::Bound}};
    QCOMPARE(app::AcceptedText(set),
             Local("до 0.03, нижней границы нет вплоть до G = 0.01 (наименьшего проверенного) (3 "
                   "значения); 0.5"));
    comparison::Fit fit;
    comparison::FitRow row;
    row.G = 0.5L;
    row.p = 0.01;
    fit.rows = {row};
    // An index into the rows, not a p-value: row 0 has the largest p, 0.01. `best` is left unset,
    // which is what makes the summary say that no G fits.
    fit.largestP = 0;
    QVERIFY2(app::FitSummary(fit, {}).contains(
                 Local("Ни одно G не подходит: наибольшее p = 0.01 при G = 0.5")),
             qPrintable(app::FitSummary(fit, {})));
  }

  void warningsAreShownAboveTheTable_data() {
    QTest::addColumn<bool>("duplicates");
    QTest::addColumn<bool>("unplaced");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("none") << false << false << false;
    QTest::newRow("duplicates") << true << false << false;
    QTest::newRow("unplaced") << false << true << false;
    QTest::newRow("stopped") << false << false << true;
    QTest::newRow("all") << true << true << true;
  }
  void warningsAreShownAboveTheTable() {
    QFETCH(bool, duplicates);
    QFETCH(bool, unplaced);
    QFETCH(bool, stopped);
    Run(MakeResult({duplicates, unplaced, stopped}));
    const app::ComparisonResultsView* view = Ui(window).resultsView;
    QCOMPARE(view->warningsArea->isVisible(), duplicates || unplaced || stopped);
    // A line per kind, the values of G named, until the details are asked for.
    const QString headlines = view->warnings->text();
    QCOMPARE(headlines.count(u'\n'),
             std::max(0, int(duplicates) + int(unplaced) + int(stopped) - 1));
    QCOMPARE(headlines.contains("Гнёзда в одной точке: 2 гнезда стоят ровно в 1 точке."),
             duplicates);
    QCOMPARE(headlines.contains(Local("не нашла места, отложены при G = 0.05") + '.'), unplaced);
    QCOMPARE(headlines.contains(Local("Сравнение остановлено при G = 0.2") + '.'), stopped);
    view->warningDetails->click();
    const QString text = view->warnings->text();
    const QString duplicatesText =
        Local("2 гнезда стоят ровно в 1 точке (строки 6, 7 в точке (2; 1.5))");
    QCOMPARE(text.contains(duplicatesText), duplicates);
    // 2 of 21 runs made, 3 nests: 9.52 % and 0.143 per run; the quantiles of 19 zeros, 1 and 2
    // are 0 and 1.5.
    const QString unplacedText =
        QString(
            "G = %1: В %2 % колоний модели при этом G часть гнёзд не нашла свободного места и "
            "поставлена в центр (в среднем %3 на колонию, от 0 до %4 в средних 95 %); отложено 2 "
            "из 21, а моделирования — те, где место нашлось каждому гнезду, как у колонии. При "
            "большем G места больше (при G = %5 место нашлось каждому гнезду).")
            .arg(Local("0.05"), Local("9.52"), Local("0.143"), Local("1.5"), Local("0.1"));
    QVERIFY2(text.contains(unplacedText) == unplaced, qPrintable(text));
    QCOMPARE(
        text.contains(Local("G = 0.2: Сравнение остановлено: моделирование 4 отклонено: среднее "
                            "число мест λ = G × сторона² (сторона участка 3 × M × √N = 1000 "
                            "м) равно 12000.5 — больше, чем около 11355.5, предел модели "
                            "(e^−λ в расширенной точности равно 0); в пределы модели вернёт "
                            "G не больше 0.011355") +
                      '.'),
        stopped);
    // The plot's row of the first G carries the same warning under its heading.
    const presentation::ComparisonPlotInput plot =
        app::RussianPlotInput(MakeResult({duplicates, unplaced, stopped}));
    QCOMPARE(plot.rows.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(plot.rows[0].heading),
             Local("G = 0.05: 19 моделирований") +
                 (unplaced ? QString(" из 21 колонии модели, отложено 2") : QString()));
    QCOMPARE(QString::fromStdString(plot.rows[1].heading), Local("G = 0.1: 19 моделирований"));
    QCOMPARE(!plot.rows[0].note.empty(), unplaced);
    QVERIFY(plot.rows[1].note.empty());
  }

  void exportsWriteCompleteFilesOrSayWhy_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("writable");
    QTest::newRow("table") << "table"
                           << "t.csv" << true;
    QTest::newRow("table, missing folder") << "table"
                                           << "missing/t.csv" << false;
    QTest::newRow("plot PNG") << "plot"
                              << "p.png" << true;
    QTest::newRow("plot SVG by its suffix") << "plot"
                                            << "p.SVG" << true;
    QTest::newRow("plot, missing folder") << "plot"
                                          << "missing/p.svg" << false;
  }
  void exportsWriteCompleteFilesOrSayWhy() {
    QFETCH(QString, what);
    QFETCH(QString, name);
    QFETCH(bool, writable);
    const ComparisonResult result = MakeResult({});
    Run(result);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QString suggested;
    const auto choose = [&](QWidget*, const QString& offered) {
      suggested = offered;
      return path;
    };
    window->chooseTableFile = choose;
    window->choosePlotFile = choose;
    QTest::mouseClick(what == "table" ? Ui(window).saveTableButton : Ui(window).savePlotButton,
                      Qt::LeftButton);
    QVERIFY(suggested.startsWith("/data/colony"));
    if (!writable) {
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors[0].contains(path), qPrintable(errors[0]));
      // The system's reason in Russian, not Qt's English.
      QVERIFY2(errors[0].endsWith("такой папки нет"), qPrintable(errors[0]));
      QVERIFY(!QFile::exists(path));
      return;
    }
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    const QByteArray bytes = Contents(path);
    if (what == "table") {
      QCOMPARE(bytes, QByteArray::fromStdString(Csv(result)));
    } else if (name.endsWith("png")) {
      const QImage image = QImage::fromData(bytes, "PNG");
      QVERIFY(!image.isNull());
      QCOMPARE(image.width(), 2 * 620 + 3 * 16);
    } else {
      QXmlStreamReader svg(bytes);
      int texts = 0;
      bool russian = false;
      while (!svg.atEnd()) {
        if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() == u"text") {
          ++texts;
        } else if (svg.isCharacters() && svg.text().contains(u"моделирований")) {
          russian = true;
        }
      }
      QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
      QVERIFY(texts > 0);
      QVERIFY(russian);
    }
  }

  void plotIsShownAndCopied() {
    Run(MakeResult({}));
    app::ComparisonResultsView* view = Ui(window).resultsView;
    view->tabs->setCurrentWidget(view->plotView);
    QVERIFY(view->plotView->scene() != nullptr);
    const QStringList texts = SceneTexts(*view->plotView->scene());
    QVERIFY(texts.filter(QRegularExpression("^Колония colony.csv \\(6 гнёзд\\) и модель")).size() ==
            1);
    // Each row says its global test's verdict under its heading.
    QCOMPARE(
        texts
            .filter(QRegularExpression("^Глобальный тест отклонений G\\(r\\) и L\\(r\\) вместе: "
                                       "p = .* — модель (не )?отвергается\\..* Огибающая по "
                                       "рангам \\(ERL\\): p = .*$"))
            .size(),
        2);
    QApplication::clipboard()->clear();
    QTest::mouseClick(Ui(window).copyPlotButton, Qt::LeftButton);
    const QImage image = QApplication::clipboard()->image();
    // As the files have it: two panels wide.
    const presentation::ComparisonPlotScene files(app::RussianPlotInput(MakeResult({})),
                                                  app::RussianPlotWords());
    QCOMPARE(image.width(), 2 * 620 + 3 * 16);
    QCOMPARE(image.height(), int(files.Area().height()));
  }

  // The plot of a scan opens with the fit of G by the global deviation test of G and L together, in
  // Russian with the locale's numbers; a long scan keeps the rows of the values the fit names and
  // says so.
  void plotHasTheFitOfAScanInRussian() {
    ComparisonResult one = MakeResult({false, false, false});
    one.results.resize(1);
    QVERIFY(!app::RussianPlotInput(one).fit);

    const presentation::ComparisonPlotInput two = app::RussianPlotInput(MakeResult({}));
    QVERIFY(two.fit);
    QVERIFY(two.rowsNote.empty());
    QCOMPARE(QString::fromStdString(two.fit->heading),
             QString("Подбор G: глобальный тест отклонений G(r) и L(r) вместе на уровне %1 (G "
                     "принимается при p > %2; лучшее G — с наибольшим p)")
                 .arg(Local("0.95"), Local("0.05")));
    QCOMPARE(QString::fromStdString(two.fit->pTitle),
             QString("p-значение: глобальный тест отклонений G(r) и L(r) вместе"));
    QCOMPARE(QString::fromStdString(two.fit->gAxis), QString("G, мест на м²"));
    QCOMPARE(QString::fromStdString(two.fit->alphaName), Local("p = 0.05"));

    const ComparisonResult scan = SixValueScan();
    const presentation::ComparisonPlotInput plot = app::RussianPlotInput(scan);
    QVERIFY(plot.fit);
    QCOMPARE(plot.fit->G.size(), std::size_t{6});
    QCOMPARE(QString::fromStdString(plot.fit->bestName), Local("лучшее G = 0.2"));
    QVERIFY2(QString::fromStdString(plot.rowsNote).contains("из 6 значений G"),
             plot.rowsNote.c_str());
    QVERIFY(plot.rows.size() <= 3);
    int best = 0;
    for (const presentation::ComparisonPlotRow& row : plot.rows) {
      best += QString::fromStdString(row.heading)
                      .startsWith(Local("G = 0.2: 19 моделирований (лучшее G"))
                  ? 1
                  : 0;
    }
    QCOMPARE(best, 1);
    // The window's tab shows it.
    Run(scan);
    app::ComparisonResultsView* view = Ui(window).resultsView;
    view->tabs->setCurrentWidget(view->plotView);
    QCOMPARE(SceneTexts(*view->plotView->scene())
                 .filter(QRegularExpression("^Подбор G: глобальный тест отклонений"))
                 .size(),
             1);
  }

  void colonyWarningsAreShownOnceInRussian_data() {
    QTest::addColumn<bool>("cut");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("scaleWarned");
    QTest::newRow("whole model colony") << false << 1.0 << false;
    QTest::newRow("coordinates in decimetres") << false << 10.0 << true;
    QTest::newRow("cut by a square plot") << true << 1.0 << false;
  }
  void colonyWarningsAreShownOnceInRussian() {
    QFETCH(bool, cut);
    QFETCH(double, scale);
    QFETCH(bool, scaleWarned);
    const ComparisonResult result = ModelColonyResult(cut, scale);
    Run(result);
    Ui(window).resultsView->warningDetails->setChecked(true);
    const QString shown = Ui(window).resultsView->warnings->text();
    QCOMPARE(shown.count("Колония другого размера"), scaleWarned ? 1 : 0);
    QCOMPARE(shown.count("обрезана прямыми краями площадки"), cut ? 1 : 0);
    // Russian words only: of Latin letters, the model's symbols.
    static const QRegularExpression latin(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    const QStringList symbols = {"M", "G", "sigma2"};
    for (const QString& warning : app::Warnings(result)) {
      for (const QRegularExpressionMatch& word : latin.globalMatch(warning)) {
        QVERIFY2(symbols.contains(word.captured()), qPrintable(warning));
      }
    }
    if (scaleWarned) {
      // Both figures, and M about ten times as large.
      const QString text = app::ScaleWarning(result);
      QVERIFY2(text.contains("площадь выпуклой оболочки колонии") &&
                   text.contains("среднее расстояние до ближайшего гнезда в колонии") &&
                   text.contains("в других единицах"),
               qPrintable(text));
    }
    // The plot carries them under its title.
    const presentation::ComparisonPlotInput plot = app::RussianPlotInput(result);
    QCOMPARE(plot.warnings.size(), std::size_t{(scaleWarned ? 1u : 0u) + (cut ? 1u : 0u)});
  }

  // Where the colony leaves the envelope, in a sentence for each function and side, G's first,
  // the side above first; stretches apart by semicolons, which no decimal comma is taken for, and
  // beyond three counted.
  void exitsAreSaidInRussian() {
    using analysis::SummaryFunction;
    using comparison::EnvelopeSide;
    const QString regular = "соседей в пределах r меньше, чем в модели, — там колония регулярнее.";
    const QString closer = "ближайшие соседи ближе, чем в модели, — там колония скученнее.";
    const QString farther = "ближайшие соседи дальше, чем в модели, — там колония регулярнее.";
    const QString more = "соседей в пределах r больше, чем в модели, — там колония скученнее.";
    const struct {
      const char* what;
      std::vector<comparison::EnvelopeExit> exits;
      QString sentence;
    } cases[] = {
        {"within", {}, ""},
        {"L below over a stretch",
         {{analysis::SummaryFunction::L, EnvelopeSide::Below, 4.85, 4.88, 3}},
         QString("L(r) ниже огибающей при r %1–%2 м: ").arg(Local("4.85"), Local("4.88")) +
             regular},
        {"G above at one distance",
         {{analysis::SummaryFunction::G, EnvelopeSide::Above, 0.5, 0.5, 1}},
         QString("G(r) выше огибающей при r %1 м: ").arg(Local("0.5")) + closer},
        {"two stretches",
         {{analysis::SummaryFunction::G, EnvelopeSide::Below, 1.2, 1.5, 4},
          {analysis::SummaryFunction::G, EnvelopeSide::Below, 2, 2.25, 3}},
         QString("G(r) ниже огибающей при r %1–%2 и 2–%3 м: ")
                 .arg(Local("1.2"), Local("1.5"), Local("2.25")) +
             farther},
        {"four stretches: the last counted",
         {{analysis::SummaryFunction::L, EnvelopeSide::Above, 1, 1, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 2, 2, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 3, 3, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 4, 4, 1}},
         "L(r) выше огибающей при r 1; 2; 3 м и ещё на 1 отрезке: " + more},
        {"five stretches: two counted",
         {{analysis::SummaryFunction::L, EnvelopeSide::Above, 1, 1, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 2, 2, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 3, 3, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 4, 4, 1},
          {analysis::SummaryFunction::L, EnvelopeSide::Above, 5, 5, 1}},
         "L(r) выше огибающей при r 1; 2; 3 м и ещё на 2 отрезках: " + more},
        {"both functions and sides, G's first",
         {{analysis::SummaryFunction::L, EnvelopeSide::Below, 3, 3, 1},
          {analysis::SummaryFunction::G, EnvelopeSide::Below, 2, 2, 1},
          {analysis::SummaryFunction::G, EnvelopeSide::Above, 1, 1, 1}},
         "G(r) выше огибающей при r 1 м: " + closer + " G(r) ниже огибающей при r 2 м: " + farther +
             " L(r) ниже огибающей при r 3 м: " + regular},
    };
    for (const auto& c : cases) {
      QVERIFY2(app::ExitsSentence(c.exits) == c.sentence,
               qPrintable(QString(c.what) + ": " + app::ExitsSentence(c.exits)));
    }
  }

  // The global test's line: which curves, how many simulations (and how many placed every nest),
  // p against 1 - level and the verdict.
  void globalTestLineSaysTheVerdict() {
    const ComparisonResult report = MakeResult({});
    const struct {
      const char* what;
      bool joined;
      std::size_t used, below;  // below: runs set aside
      double p;
      bool runs;
      QString line;
      double pLower = -1;  // at or above 0: p is a bound, the exact p-value at least this
    } cases[] = {
        {"rejected", true, 999, 0, 0.043, true,
         QString("Глобальный тест G(r) и L(r) вместе (ERL, 999 моделирований): p = %1 ≤ %2 — "
                 "модель отвергается")
             .arg(Local("0.043"), Local("0.05"))},
        {"not rejected, G alone", false, 21, 0, 0.5, true,
         QString("Глобальный тест G(r) (у колонии нет L(r)) (ERL, 21 моделирование): p = %1 > %2 "
                 "— модель не отвергается")
             .arg(Local("0.5"), Local("0.05"))},
        {"runs with nests at the centre set aside", true, 588, 411, 0.001, true,
         QString("Глобальный тест G(r) и L(r) вместе (ERL, 588 моделирований из 999 колоний "
                 "модели, отложено 411): p = %1 ≤ %2 — модель отвергается")
             .arg(Local("0.001"), Local("0.05"))},
        {"set aside, out of 21", true, 19, 2, 0.05, true,
         QString("Глобальный тест G(r) и L(r) вместе (ERL, 19 моделирований из 21 колонии "
                 "модели, отложено 2): p = %1 ≤ %1 — модель отвергается")
             .arg(Local("0.05"))},
        {"under a heading that counts them", true, 19, 0, 0.05, false,
         QString("Глобальный тест G(r) и L(r) вместе (ERL): p = %1 ≤ %1 — модель отвергается")
             .arg(Local("0.05"))},
        {"curves the ranks kept cannot tell apart", true, 99999, 0, 0.03, true,
         QString("Глобальный тест G(r) и L(r) вместе (ERL, 99999 моделирований): p ≤ %1 (не "
                 "меньше %2: часть кривых не различить по сохранённым рангам) ≤ %3 — модель "
                 "отвергается")
             .arg(Local("0.03"), Local("0.025"), Local("0.05")),
         0.025},
        {"no simulation", true, 0, 0, NAN, true,
         "Глобальный тест G(r) и L(r) вместе (ERL, 0 моделирований): не вычисляется — нет "
         "моделирований, среди которых можно ранжировать колонию"},
    };
    for (const auto& c : cases) {
      comparison::GlobalTest global;
      global.joined = c.joined;
      if (!c.joined) {
        global.functions = {analysis::SummaryFunction::G};
      }
      global.test.used = c.used;
      global.drawn = static_cast<long long>(c.used) + static_cast<long long>(c.below);
      global.setAside = static_cast<long long>(c.below);
      global.test.p = c.p;
      global.test.pExact = c.pLower < 0;
      global.test.pLower = c.pLower < 0 ? c.p : c.pLower;
      global.rejected = c.p <= 1 - report.level;
      QVERIFY2(app::GlobalTestLine(report, global, c.runs) == c.line,
               qPrintable(QString(c.what) + ": " + app::GlobalTestLine(report, global, c.runs)));
    }
  }

  // Under the line, where the colony leaves the envelope, or that it stays within it.
  void globalTestTextSaysWhereTheColonyLeaves() {
    const ComparisonResult report = MakeResult({});
    const std::size_t pointsG = report.colonyMeasures.curves[analysis::SummaryFunction::G]->size();
    const std::size_t points =
        pointsG + report.colonyMeasures.curves[analysis::SummaryFunction::L]->size();
    const struct {
      const char* what;
      double p;
      std::size_t below;
      bool leave;  // the envelope's lower edge over L's last distance above the colony's L
      QString second;
    } cases[] = {
        {"within", 0.5, 0, false, "Кривые колонии всюду в пределах огибающей."},
        {"within, rejected for ties", 0.05, 0, false, "Кривые колонии всюду в пределах огибающей."},
        {"leaving", 0.01, 5, true,
         QString("L(r) ниже огибающей при r %1 м: соседей в пределах r меньше, чем в модели, — "
                 "там колония регулярнее.")
             .arg(Local("1.5"))},
    };
    for (const auto& c : cases) {
      comparison::GResult g = report.results[0];
      QVERIFY(g.tests->erlJoined);
      analysis::ErlTest& joined = *g.tests->erlJoined;
      joined.used = 19 - c.below;
      joined.p = c.p;
      joined.lo.assign(points, -1e9);
      joined.hi.assign(points, 1e9);
      if (c.leave) {
        joined.lo.back() = report.colonyMeasures.curves[analysis::SummaryFunction::L]->back() + 1;
      }
      const QStringList lines = app::GlobalTestText(report, g).split(u'\n');
      QCOMPARE(lines.size(), 2);
      QCOMPARE(lines[0], app::GlobalTestLine(report, *comparison::GlobalTestOf(report, g)));
      QVERIFY2(lines[1] == c.second, qPrintable(QString(c.what) + ": " + lines[1]));
    }
  }

  // Decided sequentially, each G's line says how and what, an open one is undecided in the fit,
  // and the methods paragraph says how the test was decided, in Russian.
  void sequentialDecisionsAreSaidInRussian() {
    ComparisonResult result = MakeResult({});
    result.runsMax = 9999;
    using Decision = analysis::SequentialRule::Decision;
    const Decision decisions[] = {Decision::Rejected, Decision::Open};
    for (std::size_t i = 0; i < 2; ++i) {
      analysis::DeviationTest& deviation = *result.results[i].tests->deviationJoined;
      deviation.sequential =
          analysis::DeviationTest::Sequential{decisions[i], 9000, analysis::kSequentialRisk};
      deviation.used = i == 0 ? 286 : 9000;
      deviation.p = i == 0 ? 0.01 : 0.049;
      deviation.pLo = i == 0 ? 0.004 : 0.045;
      deviation.pHi = i == 0 ? 0.03 : 0.054;
    }
    const auto lineOf = [&](std::size_t i) {
      return app::GlobalTestLine(result, *comparison::GlobalTestOf(result, result.results[i]));
    };
    const QString decided = lineOf(0);
    QVERIFY2(decided.contains(Local("последовательно (масштаб по первым 999 моделированиям, затем "
                                    "286 по одному, риск ошибки не больше 0.001): p = 0.01 ")),
             qPrintable(decided));
    QVERIFY2(decided.contains("модель отвергается"), qPrintable(decided));
    const QString open = lineOf(1);
    QVERIFY2(open.contains("не решено") && open.contains("ни отвергается, ни принимается"),
             qPrintable(open));
    const comparison::Fit fit = comparison::FitG(result, comparison::kHeadlineTest);
    QVERIFY(fit.rows[1].undecided);
    QVERIFY(!fit.rows[0].undecided && !fit.rows[0].accepted);
    const QString methods = app::MethodsParagraph(result, {});
    QVERIFY2(
        methods.contains(Local("Тест решался последовательно с риском ошибки не больше 0.001")),
        qPrintable(methods));
    QVERIFY2(methods.contains("до 9999 моделирований"), qPrintable(methods));
  }

  // A value of G whose p-value's interval reaches across the level is undecided in the fit's
  // summary, its table and its plot, in Russian.
  void undecidedValuesAreSaidInRussian() {
    ComparisonResult result = MakeResult({});
    for (comparison::GResult& g : result.results) {
      if (g.tests && g.tests->deviationJoined) {
        g.tests->deviationJoined->pLo = 0.01;
        g.tests->deviationJoined->pHi = 0.2;
      }
    }
    const comparison::Fit fit = comparison::FitG(result, comparison::kHeadlineTest);
    QCOMPARE(fit.undecided, std::size_t{2});
    const QString summary = app::FitSummary(fit, {});
    QVERIFY2(summary.contains("Не решено: ни одно G не согласуется с колонией наверняка."),
             qPrintable(summary));
    QVERIFY2(summary.contains(Local("Не решено при 2 значениях G: интервал Монте-Карло "
                                    "p-значения заходит за 0.05")),
             qPrintable(summary));
    QCOMPARE(app::FitTableTsv(fit).count("\tне решено\n"), 2);
    QVERIFY2(summary.contains("Не отвергнуты (согласуются или не решены): "), qPrintable(summary));
    const presentation::ComparisonPlotInput plot = app::RussianPlotInput(result);
    QVERIFY(plot.fit);
    QCOMPARE(plot.fit->undecided, (std::vector<bool>{true, true, false}));  // the last stopped
    QCOMPARE(QString::fromStdString(plot.fit->undecidedName), QString("не решено"));
    QVERIFY2(app::MethodsParagraph(result, {}).contains("не решено"),
             qPrintable(app::MethodsParagraph(result, {})));
  }

  // The methods paragraph's result as the engine's facts choose it, the batch tool's: a scan
  // whose values all have one p-value names no best G and is no undefined test.
  void methodsParagraphSaysTiedPValues() {
    ComparisonResult scan = SixValueScan();
    for (comparison::GResult& g : scan.results) {
      if (g.tests && g.tests->deviationJoined) {
        g.tests->deviationJoined->p = 0.025;
        g.tests->deviationJoined->pLo = 0.01;
        g.tests->deviationJoined->pHi = 0.04;
      }
    }
    const QString methods = app::MethodsParagraph(scan, {});
    QVERIFY2(methods.endsWith("ни одно значение G не согласуется с колонией (у всех G одно и то же "
                              "p-значение)."),
             qPrintable(methods));
  }

  // The fit says its test and level, the level's p-value to a few digits, and names the best G by
  // the largest p, the contrast left to its table.
  void fitNamesTheBestGByTheLargestP() {
    comparison::Fit fit;
    for (const auto& [g, p, d] :
         {std::tuple{0.1L, 0.2, 0.5}, std::tuple{0.2L, 0.6, 9.0}, std::tuple{0.4L, 0.01, 30.0}}) {
      comparison::FitRow row;
      row.G = g;
      row.p = p;
      row.contrast = d;
      row.accepted = p > 0.05;
      fit.rows.push_back(row);
    }
    fit.best = 1;
    fit.level = 0.95;
    const QString summary = app::FitSummary(fit, {});
    QVERIFY2(summary.contains(QString("Подбор G: глобальный тест отклонений G(r) и L(r) вместе "
                                      "на уровне %1; G согласуется с колонией, когда p больше %2.")
                                  .arg(Local("0.95"), Local("0.05"))),
             qPrintable(summary));
    QVERIFY2(summary.contains(
                 QString("Лучшее G = %1: наибольшее p = %2.").arg(Local("0.2"), Local("0.6"))),
             qPrintable(summary));
    QVERIFY2(!summary.contains("расхождение"), qPrintable(summary));
  }

  // The window's plot is in Russian: of Latin words, only the symbols and the tests' abbreviations,
  // in every part a plot may have: notes on set-aside simulations, the fit, the rows a long scan
  // keeps, panels undefined for the colony, warnings about the colony as a whole.
  void plotHasNoEnglishWords_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("two values, nests set aside at one") << "two values";
    QTest::newRow("a long scan") << "long scan";
    QTest::newRow("a colony without L") << "without L";
    QTest::newRow("a colony in decimetres") << "decimetres";
    QTest::newRow("g(r) beside G(r) and L(r)") << "pcf";
  }
  void plotHasNoEnglishWords() {
    QFETCH(QString, kind);
    const ComparisonResult result = kind == "long scan"    ? SixValueScan()
                                    : kind == "without L"  ? ColonyWithoutL()
                                    : kind == "decimetres" ? ModelColonyResult(false, 10)
                                    : kind == "pcf"        ? MakeResult({.pcf = true})
                                                           : MakeResult({});
    const presentation::ComparisonPlotInput plot = app::RussianPlotInput(result);
    // Each kind has the part it is for.
    QVERIFY(kind != "two values" || !plot.rows[0].note.empty());
    QVERIFY(kind != "long scan" || !plot.rowsNote.empty());
    QVERIFY(kind != "without L" || !plot.rows[0].envelopes[1].defined);
    QVERIFY(kind != "decimetres" || !plot.warnings.empty());
    QVERIFY(kind != "pcf" || (plot.rows[0].envelopes.size() == 3 &&
                              plot.rows[0].envelopes[2].title.starts_with("g(r): ERL p = ")));
    const presentation::PlotWords words = app::RussianPlotWords();
    std::vector<std::string> texts = {
        plot.title,    plot.rowsNote,   words.distanceAxis,  words.pointwise, words.global,
        words.outside, words.quantiles, words.simulatedMean, words.colony,    words.simulations};
    texts.insert(texts.end(), plot.warnings.begin(), plot.warnings.end());
    if (plot.fit) {
      for (const std::string* text :
           {&plot.fit->heading, &plot.fit->pTitle, &plot.fit->contrastTitle, &plot.fit->gAxis,
            &plot.fit->pAxis, &plot.fit->contrastAxis, &plot.fit->pName, &plot.fit->contrastName,
            &plot.fit->alphaName, &plot.fit->acceptedName, &plot.fit->bestName,
            &plot.fit->undecidedName}) {
        texts.push_back(*text);
      }
    }
    for (const presentation::ComparisonPlotRow& row : plot.rows) {
      for (const std::string* text :
           {&row.heading, &row.verdict, &row.note, &row.meanNN.title, &row.meanNN.axis,
            &row.clarkEvans.title, &row.clarkEvans.axis}) {
        texts.push_back(*text);
      }
      for (const presentation::EnvelopePanel& envelope : row.envelopes) {
        texts.push_back(envelope.title);
        texts.push_back(envelope.note);
      }
    }
    static const QRegularExpression latin(QStringLiteral("[A-Za-z][A-Za-z0-9]*"));
    const QStringList symbols = {"M", "G", "L", "g", "r", "p", "D", "sigma2", "ERL", "DCLF", "MAD"};
    for (const std::string& text : texts) {
      // The colony's file keeps its own name.
      const QString shown = QString::fromStdString(text).remove("colony.csv");
      for (const QRegularExpressionMatch& word : latin.globalMatch(shown)) {
        QVERIFY2(symbols.contains(word.captured()), qPrintable(shown));
      }
    }
    if (kind == "two values") {
      QVERIFY2(QString::fromStdString(plot.rows[0].envelopes[0].title).startsWith("G(r): ERL p = "),
               plot.rows[0].envelopes[0].title.c_str());
      QVERIFY2(QString::fromStdString(plot.rows[0].envelopes[1].title).contains("(G и L вместе: "),
               plot.rows[0].envelopes[1].title.c_str());
    }
  }

  // An outcome that is no result leaves the placeholder, and nothing to export.
  void anOutcomeWithoutAResultClearsTheView() {
    Run(MakeResult({}));
    Run(std::nullopt);
    QVERIFY(Ui(window).resultsPlaceholder->isVisible());
    QVERIFY(!Ui(window).resultsView->isVisible());
    QCOMPARE(Ui(window).resultsPlaceholder->text(), QString("Сравнение выполнено."));
    for (QPushButton* button : {Ui(window).copyTableButton, Ui(window).saveTableButton,
                                Ui(window).savePlotButton, Ui(window).copyPlotButton}) {
      QVERIFY(!button->isEnabled());
    }
  }
};

// Makes a QApplication, which widgets and the clipboard need, and runs the slots. The class is
// declared in a source file, so the output of moc has to be included after it.
QTEST_MAIN(ComparisonResultsTest)
#include "comparison_results_test.moc"
