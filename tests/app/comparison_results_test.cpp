// The comparison window's results: a hand-made comparison of a small colony with a few
// deterministic "simulations" goes through the window as the engine would hand it over, and the
// table, the warnings, the clipboard and the saved files are read back, in the locale the test runs
// under (CTest runs it under C.UTF-8 and ru_RU.UTF-8).
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QHeaderView>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>

#include "../locale_check.h"
#include "analysis/comparison.h"
#include "analysis/measures.h"
#include "app/comparison_job.h"
#include "app/comparison_window.h"
#include "app/fit_summary_text.h"
#include "app/plot_words.h"
#include "app/result_table_text.h"
#include "app/result_warnings.h"
#include "comparison/csv_table.h"
#include "comparison/engine.h"
#include "comparison/result_table.h"
#include "sampling/model_run.h"
#include "sampling/number_text.h"

using app::ComparisonWindow;
using comparison::ComparisonResult;

namespace {

// Lines 6 and 7 hold one place.
const char kColony[] = "x,y,r\n0,0,1\n4,0,1\n4,3,1.5\n0,3,1\n2,1.5,0.5\n2,1.5,0.5\n";
constexpr int kRuns = 19;

struct Shape {
  bool duplicates = true;  // the colony has two nests at one place
  bool unplaced = true;    // the first G's simulations put nests at the centre
  bool stopped = true;     // a third G whose simulations stopped
};

comparison::Colony ReadFixture(bool duplicates) {
  std::string text = kColony;
  if (!duplicates) {
    text.erase(text.rfind("2,1.5"));
  }
  auto read = comparison::ReadColony(text);
  return std::get<comparison::Colony>(std::move(read));
}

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
  analysis::Pattern pattern = colony;
  for (std::size_t i = 0; i < pattern.centres.size(); ++i) {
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
  result.gridG = analysis::MakeGrid(2);
  result.gridL = analysis::MakeGrid(1.5);
  result.colonyMeasures = analysis::Measure(colony, result.gridG, result.gridL);
  result.model.M = {1, comparison::ParameterSource::RadiiMean};
  result.model.sigma2 = {0.125, comparison::ParameterSource::Given};
  result.model.radii = comparison::RadiiSource::Colony;
  result.runs = kRuns;
  result.seed = 7;
  result.level = 0.95;
  std::vector<analysis::Measures> sims;
  analysis::SimulatedScalars scalars;
  for (int k = 0; k < kRuns; ++k) {
    sims.push_back(analysis::Measure(Simulation(colony, k), result.gridG, result.gridL));
    scalars.meanNN.push_back(sims.back().meanNN);
    scalars.clarkEvans.push_back(sims.back().clarkEvans);
    scalars.meanNNGap.push_back(sims.back().meanNNGap);
  }
  const analysis::Comparison tests =
      analysis::Compare(result.colonyMeasures, sims, result.gridG, result.gridL, result.level);
  for (const long double g : {0.05L, 0.1L}) {
    comparison::GResult one;
    one.G = g;
    one.simulations.complete = true;
    one.simulations.runs = kRuns;
    one.simulations.scalars = scalars;
    one.simulations.unplacedNests.assign(kRuns, 0);
    if (g == 0.05L && shape.unplaced) {
      one.simulations.unplacedNests[3] = 2;
      one.simulations.unplacedNests[8] = 1;
    }
    one.simulations.tests = tests;
    one.tests = tests;
    result.results.push_back(std::move(one));
  }
  if (shape.stopped) {
    comparison::GResult one;
    one.G = 0.2L;
    one.simulations.stopped = "run 4 of 19 refused: no room for 6 nests";
    result.results.push_back(std::move(one));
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
  auto run = comparison::RunComparison(request, 5, 2, {}, nullptr);
  return std::get<ComparisonResult>(std::move(run));
}

// Hands the prepared result back as the engine does.
class ResultJob : public app::ComparisonJob {
 public:
  std::shared_ptr<const app::ComparisonOutcome> Run(const app::ComparisonRequest&,
                                                    const app::ComparisonProgress&,
                                                    const std::atomic<bool>&) override {
    if (!result) {
      return std::make_shared<app::ComparisonOutcome>();
    }
    return std::make_shared<app::ComparisonResultOutcome>(*result);
  }
  std::optional<ComparisonResult> result;
};

std::string Csv(const ComparisonResult& result) {
  std::ostringstream out;
  comparison::WriteCsvTable(result, out);
  return out.str();
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class ComparisonResultsTest : public QObject {
  Q_OBJECT

 private:
  std::shared_ptr<ResultJob> job;
  std::unique_ptr<ComparisonWindow> window;
  QStringList errors;  // what the window's message boxes would have said
  QString sep;

  QString Local(const char* text) const { return QString::fromUtf8(text).replace(u'.', sep); }

  void Run(std::optional<ComparisonResult> result) {
    job->result = std::move(result);
    QVERIFY(window->LoadColonyText(kColony, "colony.csv"));
    window->gField->setText("1");
    QTest::mouseClick(window->compareButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY2(window->runMessage->text().startsWith("Готово"),
             qPrintable(window->runMessage->text()));
  }

 private slots:
  void initTestCase() {
    nestsampler_test::RequireTestLocale();
    QLocale::setDefault(QLocale::system());
    sep = QLocale().decimalPoint();
  }

  void init() {
    errors.clear();
    job = std::make_shared<ResultJob>();
    window = std::make_unique<ComparisonWindow>(nullptr);
    window->SetJob(job);
    window->showError = [this](QWidget*, const QString& text) { errors += text; };
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() {
    window.reset();
    job.reset();
  }

  void tableHasTheCsvRowsInRussian() {
    const ComparisonResult result = MakeResult({});
    Run(result);
    const std::vector<comparison::TableRow> rows = comparison::TableRows(result);
    QTableWidget* table = window->resultsView->table;
    QVERIFY(window->resultsView->isVisible());
    QVERIFY(!window->resultsPlaceholder->isVisible());
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    QCOMPARE(table->columnCount(), 9);
    QCOMPARE(table->horizontalHeaderItem(5)->text(), Local("Квантиль\n2.5 %"));
    QCOMPARE(table->horizontalHeaderItem(6)->text(), Local("Квантиль\n97.5 %"));
    // With radii: 3 scalars x 2 sides, 2 functions x 2 tests and the unplaced nests, per G
    // completed; the stopped G has none.
    QCOMPARE(rows.size(), std::size_t{2 * 11});
    QCOMPARE(table->item(0, 0)->text(), Local("0.05"));
    QCOMPARE(table->item(0, 1)->text(), QString("Среднее расстояние до ближайшего гнезда, м"));
    QCOMPARE(table->item(0, 2)->text(), QString("меньше"));
    QCOMPARE(table->item(6, 1)->text(), QString("Функция G(r)"));
    QCOMPARE(table->item(6, 2)->text(), QString("MAD"));
    QCOMPARE(table->item(10, 1)->text(), QString("Гнёзда без свободного места"));
    QCOMPARE(table->item(10, 2)->text(), QString("число"));
    QCOMPARE(table->item(10, 3)->text(), QString("—"));  // no colony value for this row
    QVERIFY(table->item(10, 8)->text().isEmpty());       // nor a reading
    for (int i = 0; i < table->rowCount(); ++i) {
      const comparison::TableRow& row = rows[static_cast<std::size_t>(i)];
      // The screen shows a few digits; the tooltip has the exact value.
      if (row.observed) {
        QCOMPARE(table->item(i, 3)->toolTip(),
                 QString::fromStdString(sampling::Shortest(*row.observed)).replace(u'.', sep));
        QVERIFY(table->item(i, 3)->text().size() <= 12);
      }
      if (row.test != comparison::Test::Count) {
        QVERIFY2(!table->item(i, 8)->text().isEmpty(), qPrintable(QString::number(i)));
      }
    }
    QVERIFY(window->copyTableButton->isEnabled());
    QVERIFY(window->saveTableButton->isEnabled());
    QVERIFY(window->savePlotButton->isEnabled());
    QVERIFY(window->copyPlotButton->isEnabled());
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
                             "Квантиль 97.5 %\tp-значение\tВывод"));
    const std::map<QString, QString> names = {
        {"mean_nn", "Среднее расстояние до ближайшего гнезда, м"},
        {"clark_evans", "Индекс Кларка–Эванса"},
        {"mean_nn_gap", "Средний зазор до ближайшего гнезда, м"},
        {"G", "Функция G(r)"},
        {"L", "Функция L(r)"},
        {"unplaced_nests", "Гнёзда без свободного места"},
        {"less", "меньше"},
        {"greater", "больше"},
        {"mad", "MAD"},
        {"dclf", "DCLF"},
        {"count", "число"}};
    const QStringList csv = QString::fromStdString(Csv(result)).chopped(1).split(u'\n');
    QCOMPARE(lines.size(), csv.size());
    for (qsizetype i = 1; i < csv.size(); ++i) {
      const QStringList expected = csv[i].split(u',');
      const QStringList cells = lines[i].split(u'\t');
      QCOMPARE(cells.size(), 9);
      QCOMPARE(cells[0], QString(expected[0]).replace(u'.', sep));
      QCOMPARE(cells[1], names.at(expected[1]));
      QCOMPARE(cells[2], names.at(expected[2]));
      for (int c = 3; c < 8; ++c) {
        const QString value = expected[c] == "NA" ? QString() : QString(expected[c]);
        QCOMPARE(cells[c], QString(value).replace(u'.', sep));
      }
      QCOMPARE(cells[8], window->resultsView->table->item(int(i) - 1, 8)->text());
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
    QTest::newRow("L differs") << int(Statistic::L) << int(Test::Dclf) << true << 0.01
                               << "значимо: L(r) колонии отличается от модельной";
    QTest::newRow("G same") << int(Statistic::G) << int(Test::Mad) << true << 0.5 << "не значимо";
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
    QCOMPARE(names[5], Local(qPrintable(lo)));
    QCOMPARE(names[6], Local(qPrintable(hi)));
  }

  // The model's radii with M and sigma2 from the colony's: the tests are conservative, and the
  // window says so; with the colony's own radii, or M and sigma2 given, it has no reason to.
  void estimatedModelIsSaidToBeConservative() {
    const QString said = QString::fromUtf8("тесты осторожнее заявленного уровня");
    ComparisonResult result = MakeResult({});
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
    result.model.radii = comparison::RadiiSource::Model;
    QVERIFY(app::Warnings(result).join(u' ').contains(said));
    result.model.M.source = comparison::ParameterSource::Given;
    result.model.sigma2.source = comparison::ParameterSource::Given;
    QVERIFY(!app::Warnings(result).join(u' ').contains(said));
  }

  // The fit's ends where the grid or the model's reach ends are no bounds, and a fit with nothing
  // accepted says that no G fits and where it came nearest.
  void fitSaysWhereNoBoundIs() {
    using comparison::IntervalEnd;
    comparison::AcceptedSet set;
    set.intervals = {{0.04L, 7.5L, 12, IntervalEnd::Bound, IntervalEnd::ModelLimit}};
    QCOMPARE(app::AcceptedText(set),
             Local("от 0.04, верхней границы нет вплоть до G = 7.5 (наибольшего G, которое модель "
                   "может смоделировать для этой колонии) (12 значений)"));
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
    const app::ComparisonResultsView* view = window->resultsView;
    QCOMPARE(view->warningsArea->isVisible(), duplicates || unplaced || stopped);
    const QString text = view->warnings->text();
    const QString duplicatesText =
        Local("2 гнезда стоят ровно в 1 точке (строки 6, 7 в точке (2; 1.5))");
    QCOMPARE(text.contains(duplicatesText), duplicates);
    // 2 of 19 simulations, 3 nests: 10.5 % and 0.158 per simulation; the quantiles of
    // 17 zeros, 1 and 2 are 0 and 1.55.
    const QString unplacedText =
        QString(
            "G = %1: В %2 % моделирований часть гнёзд не нашла свободного места и поставлена в "
            "центр (в среднем %3 на моделирование, от 0 до %4 в средних 95 %). Такие "
            "моделирования не похожи на колонию, где у каждого гнезда своё место: в тестах они "
            "считаются против этого G. При большем G места больше (при G = %5 место нашлось "
            "каждому гнезду).")
            .arg(Local("0.05"), Local("10.5"), Local("0.158"), Local("1.55"), Local("0.1"));
    QVERIFY2(text.contains(unplacedText) == unplaced, qPrintable(text));
    QCOMPARE(text.contains(Local("G = 0.2: Сравнение остановлено: run 4 of 19 refused: no room "
                                 "for 6 nests")),
             stopped);
    // The plot's row of the first G carries the same warning under its heading.
    const presentation::ComparisonPlotInput plot =
        app::RussianPlotInput(MakeResult({duplicates, unplaced, stopped}));
    QCOMPARE(plot.rows.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(plot.rows[0].heading), Local("G = 0.05: 19 моделирований"));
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
    QTest::mouseClick(what == "table" ? window->saveTableButton : window->savePlotButton,
                      Qt::LeftButton);
    QVERIFY(suggested.startsWith("/data/colony"));
    if (!writable) {
      QCOMPARE(errors.size(), 1);
      QVERIFY2(errors[0].contains(path), qPrintable(errors[0]));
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
    app::ComparisonResultsView* view = window->resultsView;
    view->tabs->setCurrentWidget(view->plotView);
    QVERIFY(view->plotView->scene() != nullptr);
    bool title = false;
    for (const QGraphicsItem* item : view->plotView->scene()->items()) {
      if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) {
        title = title || text->text().startsWith("Колония colony.csv (6 гнёзд) и модель");
      }
    }
    QVERIFY(title);
    QApplication::clipboard()->clear();
    QTest::mouseClick(window->copyPlotButton, Qt::LeftButton);
    const QImage image = QApplication::clipboard()->image();
    // As the files have it: two panels wide.
    const presentation::ComparisonPlotScene files(app::RussianPlotInput(MakeResult({})),
                                                  app::RussianPlotWords());
    QCOMPARE(image.width(), 2 * 620 + 3 * 16);
    QCOMPARE(image.height(), int(files.Area().height()));
  }

  // The plot of a scan opens with the fit of G by the DCLF test on L, in Russian with the locale's
  // numbers; a long scan keeps the rows of the values the fit names and says so.
  void plotHasTheFitOfAScanInRussian() {
    ComparisonResult one = MakeResult({false, false, false});
    one.results.resize(1);
    QVERIFY(!app::RussianPlotInput(one).fit);

    const presentation::ComparisonPlotInput two = app::RussianPlotInput(MakeResult({}));
    QVERIFY(two.fit);
    QVERIFY(two.rowsNote.empty());
    QCOMPARE(QString::fromStdString(two.fit->heading),
             Local("Подбор G: L(r) DCLF на уровне 0.95 (G принимается при p > 0.05)"));
    QCOMPARE(QString::fromStdString(two.fit->pTitle), QString("p-значение L(r) DCLF"));
    QCOMPARE(QString::fromStdString(two.fit->gAxis), QString("G, мест на м²"));
    QCOMPARE(QString::fromStdString(two.fit->alphaName), Local("p = 0.05"));

    // Six values of G with the same simulations: the same D at each, so the smallest G is the best.
    ComparisonResult scan = MakeResult({false, false, false});
    for (const long double g : {0.2L, 0.4L, 0.8L, 1.6L}) {
      comparison::GResult more = scan.results[1];
      more.G = g;
      scan.results.push_back(std::move(more));
    }
    const presentation::ComparisonPlotInput plot = app::RussianPlotInput(scan);
    QVERIFY(plot.fit);
    QCOMPARE(plot.fit->G.size(), std::size_t{6});
    QCOMPARE(QString::fromStdString(plot.fit->bestName), Local("лучшее G = 0.05"));
    QVERIFY2(QString::fromStdString(plot.rowsNote).contains("из 6 значений G"),
             plot.rowsNote.c_str());
    QVERIFY(plot.rows.size() <= 3);
    QVERIFY2(QString::fromStdString(plot.rows[0].heading)
                 .startsWith(Local("G = 0.05: 19 моделирований (лучшее G")),
             plot.rows[0].heading.c_str());
    // The window's tab shows it.
    Run(scan);
    app::ComparisonResultsView* view = window->resultsView;
    view->tabs->setCurrentWidget(view->plotView);
    bool heading = false;
    for (const QGraphicsItem* item : view->plotView->scene()->items()) {
      if (const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) {
        heading = heading || text->text().startsWith("Подбор G: L(r) DCLF");
      }
    }
    QVERIFY(heading);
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
    const QString shown = window->resultsView->warnings->text();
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

  // An outcome that is no result leaves the placeholder, and nothing to export.
  void anOutcomeWithoutAResultClearsTheView() {
    Run(MakeResult({}));
    Run(std::nullopt);
    QVERIFY(window->resultsPlaceholder->isVisible());
    QVERIFY(!window->resultsView->isVisible());
    QCOMPARE(window->resultsPlaceholder->text(), QString("Сравнение выполнено."));
    for (QPushButton* button : {window->copyTableButton, window->saveTableButton,
                                window->savePlotButton, window->copyPlotButton}) {
      QVERIFY(!button->isEnabled());
    }
  }
};

QTEST_MAIN(ComparisonResultsTest)
#include "comparison_results_test.moc"
