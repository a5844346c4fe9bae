// The comparison window on the engine both programs share, driven as a user would, in the locale
// the test runs under (CTest runs it under C.UTF-8 and ru_RU.UTF-8): a colony pasted from a
// spreadsheet, the fields typed in the user's notation, comparisons run to their end, stopped,
// cut short by a close, and refused by the engine. What the window shows and copies is held
// against the engine's own result for the same request.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLocale>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "../locale_check.h"
#include "app/comparison_job.h"
#include "app/comparison_window.h"
#include "app/engine_comparison_job.h"
#include "app/result_table_text.h"
#include "comparison/colony_reader.h"
#include "comparison/driver.h"
#include "comparison/engine.h"
#include "comparison/fit.h"
#include "comparison/g_grid.h"
#include "comparison/result_table.h"
#include "sampling/number_text.h"
#include "sampling/parameter_text.h"
#include "tests/app/comparison_window_ui.h"

using app::ComparisonWindow;
using comparison::ComparisonResult;
using comparison::TableRow;

namespace {

using testing_support::Ui;

// Five nests as a Russian spreadsheet copies them: TABs, decimal commas, a Cyrillic header.
const char kSpreadsheet[] =
    "Х, м\tУ, м\tРадиус, м\r\n0,5\t0\t1\r\n4,5\t0\t2\r\n4,5\t3\t3\r\n0,5\t3\t4\r\n2,25\t1,75\t0,5"
    "\r\n";
// Four nests without radii: the model's M and sigma2 are the user's.
const char kBareRows[] = "1,5\t2\r\n-2\t4,25\r\n0\t0\r\n3\t-1\r\n";

// Far beyond what the small comparisons take even in a sanitizer build: only a hang reaches it.
constexpr int kFinishMs = 120000;
// How long a stop may take to be honoured: a correctness bound, not a speed goal (the engine looks
// at the stop between simulations, each a fraction of a millisecond here).
constexpr int kStopMs = 5000;

// 200 nests on a grid of about 3 m with decimal-comma jitter: each simulation is quick, 100000 of
// them are not.
QString LargeColony() {
  QString text = QStringLiteral("x\ty\tr\n");
  for (int i = 0; i < 200; ++i) {
    text += QStringLiteral("%1,%2\t%3,%4\t0,%5\n")
                .arg((i % 20) * 3)
                .arg(i % 7)
                .arg((i / 20) * 3)
                .arg(i % 5)
                .arg(5 + i % 4);
  }
  return text;
}

// A scan of 100 values of G from 1 to 1.99, with points.
QString ManyG() {
  QStringList values;
  for (int i = 0; i < 100; ++i) {
    values += QStringLiteral("1.%1").arg(i, 2, 10, QLatin1Char('0'));
  }
  return values.join(QStringLiteral("; "));
}

long double Decimal(const QString& dotted) {
  return sampling::ParseDecimal(dotted.trimmed().toStdString(), '.').value;
}

// The fields of one comparison as the test writes them: numbers with points, typed with the
// user's separator; an empty M or sigma2 leaves the colony's radii in the field.
struct Fields {
  QString colony;
  QString M;
  QString sigma2;
  QString G;
  QString runs;
  QString level;
  QString rmax;
  QString seed;
};

// The engine's own result for the fields, read independently of the window: the colony as
// ReadColony reads the same text, the numbers as the batch tool reads their digits.
std::variant<ComparisonResult, comparison::ComparisonError> EngineResult(const Fields& fields) {
  comparison::ComparisonRequest request;
  const QByteArray bytes = fields.colony.toUtf8();
  auto read =
      comparison::ReadColony(std::string_view(bytes.constData(), std::size_t(bytes.size())));
  request.colony = std::get<comparison::Colony>(std::move(read));
  request.colonyName = "буфер обмена";
  if (!fields.M.isEmpty()) {
    request.M = Decimal(fields.M);
  }
  if (!fields.sigma2.isEmpty()) {
    request.sigma2 = Decimal(fields.sigma2);
  }
  for (const QString& g : fields.G.split(u';')) {
    request.G.push_back(Decimal(g));
  }
  request.runs = fields.runs.toInt();
  if (!fields.level.isEmpty()) {
    request.level = static_cast<double>(Decimal(fields.level));
  }
  if (!fields.rmax.isEmpty()) {
    request.rmax = static_cast<double>(Decimal(fields.rmax));
  }
  request.seed = fields.seed.toUInt();
  // One thread where the window takes every processor: the result may not depend on it.
  request.jobs = 1;
  auto run = comparison::RunRequest(std::move(request), {});
  if (auto* error = std::get_if<comparison::ComparisonError>(&run)) {
    return std::move(*error);
  }
  return std::move(std::get<comparison::MadeComparison>(run).result);
}

bool SameBits(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() &&
         (!a || std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b));
}

const comparison::ComparisonResult* ResultOf(const ComparisonWindow& window) {
  const auto* outcome =
      dynamic_cast<const app::ComparisonResultOutcome*>(window.LastOutcome().get());
  return outcome != nullptr ? &outcome->result : nullptr;
}

}  // namespace

// Stops a test at a failed check inside a helper.
#define CHECKED(call)                 \
  do {                                \
    call;                             \
    if (QTest::currentTestFailed()) { \
      return;                         \
    }                                 \
  } while (false)

class ComparisonEngineWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ComparisonWindow> window;
  QString sep;

  // A number's text with the user's separator in place of the point.
  QString Local(const QString& text) const { return QString(text).replace(u'.', sep); }
  // The exact value as the clipboard's table has it: the shortest round-trip text.
  QString Exact(double value) const {
    return QString::fromStdString(sampling::Shortest(value)).replace(u'.', sep);
  }
  QString Cell(const std::optional<double>& value) const {
    return value ? Exact(*value) : QString();
  }

  // The clipboard's table for the engine's result, its numbers written here from the rows.
  QString ExpectedTsv(const ComparisonResult& result) const {
    QString text = app::ColumnNames(result.level).join(u'\t') + u'\n';
    for (const TableRow& row : comparison::TableRows(result)) {
      text += QStringList{Exact(static_cast<double>(row.G)),
                          app::StatisticName(row),
                          app::TestName(row.test),
                          Cell(row.observed),
                          Cell(row.simMean),
                          Cell(row.simLo),
                          Cell(row.simHi),
                          Cell(row.pValue),
                          Cell(row.pLo),
                          Cell(row.pHi),
                          app::ReadingOf(row, result.level)}
                  .join(u'\t') +
              u'\n';
    }
    return text;
  }

  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(Ui(window).pasteButton, Qt::LeftButton);
  }
  void Type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // Pastes the colony and types every field; an empty M or sigma2 is left as the radii filled it.
  void Fill(const Fields& fields) {
    Paste(fields.colony);
    QVERIFY2(window->LoadedColony(), qPrintable(Ui(window).colonyMessage->text()));
    if (!fields.M.isEmpty()) {
      Type(Ui(window).mField, Local(fields.M));
    }
    if (!fields.sigma2.isEmpty()) {
      Type(Ui(window).sigma2Field, Local(fields.sigma2));
    }
    Type(Ui(window).gField, Local(fields.G));
    Type(Ui(window).runsField, fields.runs);
    Type(Ui(window).levelField,
         Local(fields.level.isEmpty() ? QStringLiteral("0.95") : fields.level));
    Type(Ui(window).rmaxField, Local(fields.rmax));
    Type(Ui(window).seedField, fields.seed);
  }
  void Compare(bool byKeyboard) {
    if (byKeyboard) {
      QTest::keyClick(Ui(window).gField, Qt::Key_Return, Qt::ControlModifier);
    } else {
      QTest::mouseClick(Ui(window).compareButton, Qt::LeftButton);
    }
    // A small comparison may be over before the click returns.
    QVERIFY2(window->Running() || !Ui(window).runMessage->text().startsWith("Сравнение не начато"),
             qPrintable(Ui(window).runMessage->text()));
  }
  void WaitForTheEnd() {
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), kFinishMs);
    ExpectIdleAndUsable();
  }
  QByteArray CopiedTable() {
    QApplication::clipboard()->clear();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    return QApplication::clipboard()->text().toUtf8();
  }
  void ExpectIdleAndUsable() {
    QVERIFY(!window->Running());
    for (QWidget* input : std::initializer_list<QWidget*>{
             Ui(window).openFileButton, Ui(window).pasteButton, Ui(window).mField,
             Ui(window).sigma2Field, Ui(window).gField, Ui(window).runsField, Ui(window).levelField,
             Ui(window).rmaxField, Ui(window).seedField, Ui(window).fromMainWindowButton,
             Ui(window).compareButton}) {
      QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
    }
    QVERIFY(!Ui(window).stopButton->isEnabled());
  }
  void ExpectNoResultShown() {
    QVERIFY(!window->LastOutcome());
    QVERIFY(Ui(window).resultsView->Result() == nullptr);
    QVERIFY(!Ui(window).resultsView->isVisible());
    QVERIFY(Ui(window).resultsPlaceholder->isVisible());
    QVERIFY(!Ui(window).copyTableButton->isEnabled());
  }
  // A small comparison after whatever came before runs to its end and shows its table.
  void ASmallComparisonRuns() {
    CHECKED(Fill({QString::fromUtf8(kSpreadsheet), {}, {}, "0.05", "19", {}, {}, "7"}));
    CHECKED(Compare(false));
    CHECKED(WaitForTheEnd());
    QVERIFY2(Ui(window).runMessage->text().startsWith("Готово"),
             qPrintable(Ui(window).runMessage->text()));
    QVERIFY(ResultOf(*window) != nullptr);
    QVERIFY(Ui(window).resultsView->isVisible());
    QVERIFY(Ui(window).resultsView->table->rowCount() > 0);
    QVERIFY(Ui(window).copyTableButton->isEnabled());
  }
  void StartTheLargeComparison(const QString& G, const QString& runs, bool waitForSimulations) {
    CHECKED(Fill({LargeColony(), {}, {}, G, runs, {}, {}, "99"}));
    CHECKED(Compare(false));
    QVERIFY(window->Running());
    if (waitForSimulations) {
      QTRY_VERIFY_WITH_TIMEOUT(Ui(window).progressBar->value() > 0, kFinishMs);
      QVERIFY(window->Running());
    }
  }

 private slots:
  void initTestCase() {
    nestsampler_test::RequireTestLocale();
    QLocale::setDefault(QLocale::system());
    sep = QLocale().decimalPoint();
  }

  void init() {
    window = std::make_unique<ComparisonWindow>(nullptr);
    window->SetJob(std::make_shared<app::EngineComparisonJob>());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
  }
  void cleanup() { window.reset(); }

  // Every number of the table, and every byte of the copied table, is the engine's for the same
  // request; the seed field makes the run repeatable.
  void tableAndClipboardAreTheEnginesResult_data() {
    QTest::addColumn<QString>("colony");
    QTest::addColumn<QString>("M");
    QTest::addColumn<QString>("sigma2");
    QTest::addColumn<QString>("G");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("rmax");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<bool>("byKeyboard");
    const QString spreadsheet = QString::fromUtf8(kSpreadsheet);
    QTest::newRow("radii, one G, by the button") << spreadsheet << ""
                                                 << ""
                                                 << "0.05"
                                                 << ""
                                                 << ""
                                                 << "12345" << false;
    QTest::newRow("radii, a scan, by Ctrl+Return") << spreadsheet << ""
                                                   << ""
                                                   << "0.05; 0.2"
                                                   << ""
                                                   << ""
                                                   << "4294967295" << true;
    QTest::newRow("rmax and level given") << spreadsheet << ""
                                          << ""
                                          << "0.1"
                                          << "0.9"
                                          << "2.5"
                                          << "0" << true;
    QTest::newRow("M and sigma2 typed over the radii") << spreadsheet << "1.75"
                                                       << "0.25"
                                                       << "0.05"
                                                       << ""
                                                       << ""
                                                       << "31" << false;
    QTest::newRow("no radii: M and sigma2 typed") << QString::fromUtf8(kBareRows) << "0.4"
                                                  << "0.01"
                                                  << "0.3"
                                                  << ""
                                                  << ""
                                                  << "2024" << true;
  }
  void tableAndClipboardAreTheEnginesResult() {
    QFETCH(QString, colony);
    QFETCH(QString, M);
    QFETCH(QString, sigma2);
    QFETCH(QString, G);
    QFETCH(QString, level);
    QFETCH(QString, rmax);
    QFETCH(QString, seed);
    QFETCH(bool, byKeyboard);
    const Fields fields{colony, M, sigma2, G, "99", level, rmax, seed};
    auto made = EngineResult(fields);
    QVERIFY(std::holds_alternative<ComparisonResult>(made));
    const ComparisonResult& engine = std::get<ComparisonResult>(made);
    const std::vector<TableRow> expected = comparison::TableRows(engine);
    QCOMPARE(expected.size() % G.split(u';').size(), std::size_t{0});
    QVERIFY(!expected.empty());

    CHECKED(Fill(fields));
    CHECKED(Compare(byKeyboard));
    CHECKED(WaitForTheEnd());
    QVERIFY2(Ui(window).runMessage->text().startsWith("Готово"),
             qPrintable(Ui(window).runMessage->text()));
    QCOMPARE(Ui(window).progressBar->value(), Ui(window).progressBar->maximum());
    const ComparisonResult* shown = ResultOf(*window);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->seed, seed.toUInt());
    QCOMPARE(shown->runs, 99);
    const std::vector<TableRow> rows = comparison::TableRows(*shown);
    QCOMPARE(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const TableRow& a = rows[i];
      const TableRow& b = expected[i];
      const QByteArray where = QByteArray("row ") + QByteArray::number(qulonglong(i));
      QVERIFY2(a.G == b.G && a.statistic == b.statistic && a.test == b.test, where);
      QVERIFY2(SameBits(a.observed, b.observed), where + " observed");
      QVERIFY2(SameBits(a.simMean, b.simMean), where + " mean");
      QVERIFY2(SameBits(a.simLo, b.simLo), where + " lower quantile");
      QVERIFY2(SameBits(a.simHi, b.simHi), where + " upper quantile");
      QVERIFY2(SameBits(a.pValue, b.pValue), where + " p-value");
    }
    // The screen's table holds the same rows, the exact values in the tooltips, each G's under a
    // line across the table with its global test.
    QTableWidget* table = Ui(window).resultsView->table;
    QVERIFY(Ui(window).resultsView->isVisible());
    QCOMPARE(table->rowCount(), int(expected.size() + 2 * shown->results.size()));
    std::size_t next = 0;
    for (int i = 0; i < table->rowCount(); ++i) {
      if (table->columnSpan(i, 0) > 1) {
        QVERIFY(next < expected.size());
        QVERIFY2(table->item(i, 0)->text().startsWith(
                     "G = " + Exact(static_cast<double>(expected[next].G)) + ". Глобальный тест"),
                 qPrintable(table->item(i, 0)->text()));
        QCOMPARE(table->columnSpan(++i, 0), table->columnCount());  // where the colony leaves it
        continue;
      }
      QVERIFY(next < expected.size());
      const TableRow& row = expected[next++];
      QCOMPARE(table->item(i, 0)->text(), Exact(static_cast<double>(row.G)));
      if (row.observed) {
        QCOMPARE(table->item(i, 3)->toolTip(), Exact(*row.observed));
      }
    }
    QCOMPARE(next, expected.size());

    const QByteArray copied = CopiedTable();
    QCOMPARE(copied, ExpectedTsv(engine).toUtf8());
    QCOMPARE(Ui(window).runMessage->text(), QString("Таблица скопирована в буфер обмена."));

    // The same fields again: the same bytes.
    const std::shared_ptr<const app::ComparisonOutcome> first = window->LastOutcome();
    CHECKED(Compare(!byKeyboard));
    CHECKED(WaitForTheEnd());
    QVERIFY(window->LastOutcome() != first);
    QCOMPARE(CopiedTable(), copied);
  }

  // A stop is honoured soon wherever the run is, shows no result, and the window goes on.
  // "Подобрать G" needs no G: it makes the batch tool's --G auto, whose every row is that G
  // compared alone, and shows the fit first.
  void fitLooksForGAndShowsItFirst() {
    const Fields fields{QString::fromUtf8(kSpreadsheet), {}, {}, "", "19", {}, {}, "11"};
    CHECKED(Fill(fields));
    QTest::mouseClick(Ui(window).fitButton, Qt::LeftButton);
    CHECKED(WaitForTheEnd());
    QVERIFY2(Ui(window).runMessage->text().startsWith("Готово"),
             qPrintable(Ui(window).runMessage->text()));
    const ComparisonResult* shown = ResultOf(*window);
    QVERIFY(shown != nullptr);
    QVERIFY(shown->results.size() >= comparison::kAutoPassValues);
    const auto* outcome =
        dynamic_cast<const app::ComparisonResultOutcome*>(window->LastOutcome().get());
    QVERIFY(outcome != nullptr && !outcome->passes.empty());
    QCOMPARE(outcome->passes.front().kind, comparison::GPass::Kind::Coarse);
    QVERIFY(std::is_sorted(shown->results.begin(), shown->results.end(),
                           [](const auto& a, const auto& b) { return a.G < b.G; }));
    QCOMPARE(Ui(window).resultsView->tabs->currentWidget(), Ui(window).resultsView->fitView);
    QCOMPARE(Ui(window).resultsView->fitView->table->rowCount(),
             static_cast<int>(shown->results.size()));
    QVERIFY(Ui(window).resultsView->fitView->summary->text().contains("L(r) DCLF"));
    QVERIFY(Ui(window).resultsView->fitView->summary->text().contains(
        "глобальный ранговый тест G(r) и L(r) вместе (ERL)"));
    // Each row says how many simulations its p-value rests on.
    QCOMPARE(Ui(window).resultsView->fitView->table->horizontalHeaderItem(2)->text(),
             QString("Моделирований"));
    QCOMPARE(Ui(window).resultsView->fitView->table->item(0, 2)->text(), QString("19"));
    // Any row is that G compared alone.
    for (const std::size_t i : {std::size_t{0}, shown->results.size() / 2}) {
      Fields alone = fields;
      alone.G =
          QString::fromStdString(sampling::Shortest(static_cast<double>(shown->results[i].G)));
      auto made = EngineResult(alone);
      QVERIFY(std::holds_alternative<ComparisonResult>(made));
      const ComparisonResult& single = std::get<ComparisonResult>(made);
      QCOMPARE(single.results.size(), std::size_t{1});
      const auto p = [](const ComparisonResult& result, std::size_t at) {
        return comparison::FitP(*result.results[at].tests, comparison::FitTest::LDclf);
      };
      QCOMPARE(std::bit_cast<std::uint64_t>(p(*shown, i)),
               std::bit_cast<std::uint64_t>(p(single, 0)));
    }
    // A comparison of one G afterwards has no fit to show.
    CHECKED(ASmallComparisonRuns());
    QCOMPARE(Ui(window).resultsView->tabs->indexOf(Ui(window).resultsView->fitView), -1);
  }

  // With «Последовательно, не больше» the engine decides the deviation test sequentially, and the
  // table and its copy say so; emptied again, the next comparison has a fixed number.
  void aSequentialComparisonSaysSo() {
    CHECKED(Fill({QString::fromUtf8(kSpreadsheet), {}, {}, "0.05", "999", {}, {}, "7"}));
    Type(Ui(window).runsMaxField, "3 000");
    CHECKED(Compare(false));
    CHECKED(WaitForTheEnd());
    const ComparisonResult* shown = ResultOf(*window);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->runsMax, 3000);
    const auto& deviation = shown->results.front().tests->deviationJoined;
    QVERIFY(deviation && deviation->sequential);
    const QString heading = Ui(window).resultsView->table->item(0, 0)->text();
    QVERIFY2(heading.contains("последовательно (масштаб по первым 999 моделированиям"),
             qPrintable(heading));
    const QString copied = QString::fromUtf8(CopiedTable());
    QVERIFY2(copied.contains("отклонений, послед."), qPrintable(copied));
    Type(Ui(window).runsMaxField, "");
    CHECKED(Compare(false));
    CHECKED(WaitForTheEnd());
    QCOMPARE(ResultOf(*window)->runsMax, 0);
    QVERIFY(!ResultOf(*window)->results.front().tests->deviationJoined->sequential);
  }

  void stopLeavesNoResultAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("G");
    QTest::addColumn<QString>("runs");
    QTest::addColumn<bool>("waitForSimulations");
    QTest::newRow("many runs, stopped at once") << "1"
                                                << "100000" << false;
    QTest::newRow("many runs, stopped midway") << "1"
                                               << "100000" << true;
    QTest::newRow("a scan of many G, stopped midway") << ManyG() << "999" << true;
  }
  void stopLeavesNoResultAndTheWindowGoesOn() {
    QFETCH(QString, G);
    QFETCH(QString, runs);
    QFETCH(bool, waitForSimulations);
    CHECKED(StartTheLargeComparison(G, runs, waitForSimulations));
    QTest::mouseClick(Ui(window).stopButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), kStopMs);
    CHECKED(ExpectIdleAndUsable());
    QVERIFY2(Ui(window).runMessage->text().startsWith("Остановлено: выполнено "),
             qPrintable(Ui(window).runMessage->text()));
    QVERIFY(Ui(window).progressBar->value() < Ui(window).progressBar->maximum());
    CHECKED(ExpectNoResultShown());
    QVERIFY(!window->LastRequest());

    CHECKED(ASmallComparisonRuns());
  }

  // A close during a run hides the window at once and stops the run; destroying the window waits
  // for its worker, which sees the stop.
  void closeDuringARun_data() {
    QTest::addColumn<bool>("destroy");
    QTest::newRow("closed, then opened again") << false;
    QTest::newRow("destroyed") << true;
  }
  void closeDuringARun() {
    QFETCH(bool, destroy);
    CHECKED(StartTheLargeComparison("1", "100000", true));
    if (destroy) {
      QElapsedTimer waited;
      waited.start();
      window.reset();
      QVERIFY2(waited.elapsed() < kStopMs, "the worker did not see the stop");
      return;
    }
    window->close();
    QVERIFY(!window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), kStopMs);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    CHECKED(ExpectIdleAndUsable());
    CHECKED(ExpectNoResultShown());
    CHECKED(ASmallComparisonRuns());
  }

  // What the engine refuses is said in Russian where the run's state is; a corrected field then
  // runs.
  void engineRefusalIsSaidAndTheWindowGoesOn_data() {
    QTest::addColumn<QString>("colony");
    QTest::addColumn<QString>("M");
    QTest::addColumn<QString>("G");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fixField");
    QTest::addColumn<QString>("fixText");
    QTest::newRow("nests at one place without rmax")
        << "x\ty\tr\n2,5\t1\t0,5\n2,5\t1\t0,5\n2,5\t1\t0,5\n"
        << ""
        << "0.05"
        << "Сравнение прервано ошибкой: Все гнёзда колонии лежат почти в одной точке, поэтому "
           "rmax по умолчанию нет: задайте rmax."
        << "rmax"
        << "2";
    QTest::newRow("the model refuses every G")
        << QString::fromUtf8(kSpreadsheet) << ""
        << "1e30; 1e40"
        << "Сравнение прервано ошибкой: Модель не может смоделировать колонию при заданных G: для "
           "её участка мест слишком много. Наибольшее G, которое модель допускает для этой "
           "колонии, — "
        << "G"
        << "0.05";
    QTest::newRow("an M whose plot is beyond a double")
        << QString::fromUtf8(kSpreadsheet) << "1e308"
        << "0.05"
        << "Сравнение прервано ошибкой: При M = " + Local("1e+308") +
               " сторона участка модели 3·M·√N для 5 гнёзд колонии больше наибольшего числа"
        << "M"
        << "2";
  }
  void engineRefusalIsSaidAndTheWindowGoesOn() {
    QFETCH(QString, colony);
    QFETCH(QString, M);
    QFETCH(QString, G);
    QFETCH(QString, message);
    QFETCH(QString, fixField);
    QFETCH(QString, fixText);
    const Fields fields{colony, M, {}, G, "19", {}, {}, "5"};
    QVERIFY(std::holds_alternative<comparison::ComparisonError>(EngineResult(fields)));
    CHECKED(Fill(fields));
    CHECKED(Compare(false));
    CHECKED(WaitForTheEnd());
    QVERIFY2(Ui(window).runMessage->text().startsWith(message),
             qPrintable(Ui(window).runMessage->text()));
    CHECKED(ExpectNoResultShown());

    Type(fixField == "rmax" ? Ui(window).rmaxField
         : fixField == "M"  ? Ui(window).mField
                            : Ui(window).gField,
         Local(fixText));
    CHECKED(Compare(true));
    CHECKED(WaitForTheEnd());
    QVERIFY2(Ui(window).runMessage->text().startsWith("Готово"),
             qPrintable(Ui(window).runMessage->text()));
    QVERIFY(ResultOf(*window) != nullptr);
    QVERIFY(Ui(window).resultsView->isVisible());
  }
};

QTEST_MAIN(ComparisonEngineWindowTest)
#include "comparison_engine_window_test.moc"
