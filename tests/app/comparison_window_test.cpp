// Drives the comparison window as a user would, in the locale the test runs under (CTest runs it
// under C.UTF-8 and ru_RU.UTF-8): colonies pasted from a spreadsheet or opened from a file, the
// model's fields in the user's notation, and comparisons run, stopped and closed on a fake engine.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "../locale_check.h"
#include "../presentation/recording_clipboard.h"
#include "app/colony_map.h"
#include "app/command_line.h"
#include "app/comparison_job.h"
#include "app/comparison_window.h"
#include "app/form1.h"
#include "app/locale_number.h"
#include "sampling/parameter_text.h"
#include "tests/app/comparison_window_ui.h"

using app::ComparisonRequest;
using app::ComparisonWindow;
using app::TForm1;

namespace {

using testing_support::Ui;

// 12:34:56.789 UTC seeds the stream with this state.
constexpr std::uint32_t kClockSeed = 45296789u;

// Four nests as a Russian spreadsheet copies them: TABs, decimal commas, a header row.
const char kSpreadsheet[] = "x\ty\tr\r\n0,5\t0\t1\r\n4,5\t0\t2\r\n4,5\t3\t3\r\n0,5\t3\t4\r\n";

// The seed is copied in from the request by FakeJob::Run, so a test can tell that the outcome the
// window holds came from the run it asked for. finishedComparisonReachesTheResults casts the
// window's outcome back to this type and expects the seed typed in the field.
struct FakeOutcome : app::ComparisonOutcome {
  std::uint32_t seed = 0;
};

// Reports a third of the simulations done at once, then waits for the stop (or, when told not
// to wait, finishes); records what it was asked.
class FakeJob : public app::ComparisonJob {
 public:
  // Runs on a worker thread while the test goes on driving the window. The order is fixed: the
  // request is recorded, a third is reported, and then a failure, a wait for the stop or a finish
  // follows. A run that is to fail throws before the wait, so it ends without anyone pressing
  // Stop, yet after progress has been shown.
  std::shared_ptr<const app::ComparisonOutcome> Run(const ComparisonRequest& request,
                                                    const app::ComparisonProgress& progress,
                                                    const std::atomic<bool>& stop) override {
    {
      // The lock covers the append alone. Held over the waiting loop below, it would block a test
      // that calls Requests() during a run, and that test could then never press Stop.
      const std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    // With the default 999 runs and one value of G the total is 999 and the first report is 333;
    // with two values it is 1998 and 666. The progress tests count on these numbers, the division
    // being in whole numbers.
    const int total = request.runs * static_cast<int>(request.G.size());
    progress(total / 3, total);
    // ComparisonRefused carries a text meant for the user, which the window shows after its own
    // words; engineErrorIsShownAndTheWindowGoesOn compares the whole line.
    if (fail) {
      throw app::ComparisonRefused("модель отказала");
    }
    if (failInside) {
      // An exception of another type than ComparisonRefused, with a text no user should read. The
      // window is expected to answer it with a general message that leaves these words out.
      throw std::logic_error("vector::_M_range_check");
    }
    // Polls the flag every millisecond, so a stop is seen almost at once and the worker does not
    // spin meanwhile. With waitForStop false the loop is skipped and the run finishes by itself.
    while (waitForStop && !stop) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Noted before the return, so that once the window reports the run over, or the form is gone,
    // the test can read whether the run ended by a stop or by finishing.
    stopped = stop.load();
    if (stop) {
      // A null outcome is how a stopped run ends: no final progress is reported, and the window is
      // left without a LastOutcome.
      return nullptr;
    }
    progress(total, total);
    auto outcome = std::make_shared<FakeOutcome>();
    outcome->seed = request.seed;
    return outcome;
  }

  // Returns a copy made under the lock, since the worker may be appending while the test reads. A
  // reference to the vector would escape the lock.
  std::vector<ComparisonRequest> Requests() {
    const std::lock_guard lock(mutex_);
    return requests_;
  }

  // The switches are atomic because the test sets them on its own thread and Run reads them on the
  // worker's. Set them before starting a run: Run looks at fail and failInside once, early on. By
  // default a run lasts until it is stopped, which lets a test look at the window in mid-run
  // without racing against the finish.
  std::atomic<bool> waitForStop{true};
  std::atomic<bool> fail{false};
  std::atomic<bool> failInside{false};  // with an error of the system's, in its English
  std::atomic<bool> stopped{false};

 private:
  std::mutex mutex_;
  std::vector<ComparisonRequest> requests_;
};

// Null when no popup is open, or when the open popup is something other than a menu, so the caller
// has to check before using it.
QMenu* OpenPopupMenu() {
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

}  // namespace

class ComparisonWindowTest : public QObject {
  Q_OBJECT

 private:
  // Handed to the form in init(). They are declared ahead of it, so they are destroyed after it,
  // and init() clears them by assignment, which keeps the same objects in place. This clipboard is
  // not the system one, which Paste() fills through QApplication.
  presentation_test::RecordingClipboard clipboard;
  presentation_test::RecordingMessageBox messages;
  // Shared with the form, so that the job outlives it: destroyingTheWindowsDuringARunStopsIt reads
  // job->stopped after the form has been destroyed.
  std::shared_ptr<FakeJob> job;
  std::unique_ptr<TForm1> form;
  // Not owned here. The comparison window goes with the form, so this pointer must be cleared
  // wherever the form is reset, as cleanup() and destroyingTheWindowsDuringARunStopsIt do.
  ComparisonWindow* window = nullptr;
  // The decimal separator of the locale under test, a point in C and a comma in ru_RU. It is read
  // once in initTestCase(), and Local() depends on it.
  QString sep;

  // A number's text with the user's separator in place of the point.
  QString Local(const char* text) const { return QString::fromUtf8(text).replace(u'.', sep); }

  // Goes through the system clipboard and a real click on the button, so the window reads the text
  // as it would from another program. An earlier clipboard content is replaced.
  void Paste(const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(Ui(window).pasteButton, Qt::LeftButton);
  }
  // Replaces the field's text key by key. QLineEdit emits textEdited for typed keys and not for
  // setText, and the difference between a value the user typed and one put in by the program is
  // what several tests are about. An empty text leaves the field empty, since Delete has removed
  // the selection by then.
  void Type(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // Typing G is enough to make the request complete: the spreadsheet has radii, so M and σ² are
  // filled from them, and the other fields have defaults or may stay empty. It returns right after
  // the click, so the caller waits for progress or for the end of the run itself.
  void StartOnTheSpreadsheet() {
    Paste(QString::fromUtf8(kSpreadsheet));
    Type(Ui(window).gField, Local("0.05"));
    QTest::mouseClick(Ui(window).compareButton, Qt::LeftButton);
  }
  // The state to be found after a run, however it ended: the inputs open again and Stop closed. A
  // QVERIFY that fails in here is recorded and leaves this helper, but the test that called it
  // goes on to its next line.
  void ExpectIdleAndUsable() {
    QVERIFY(!window->Running());
    for (QWidget* input : std::initializer_list<QWidget*>{
             Ui(window).openFileButton, Ui(window).pasteButton, Ui(window).mField,
             Ui(window).gField, Ui(window).seedField, Ui(window).fromMainWindowButton,
             Ui(window).compareButton}) {
      QVERIFY2(input->isEnabled(), qPrintable(input->objectName()));
    }
    QVERIFY(!Ui(window).stopButton->isEnabled());
  }

 private slots:
  // The order matters: the locale of the run is checked first, then made Qt's default, and the
  // separator is read from that default last. Read earlier, it could belong to another locale than
  // the one the fields use.
  void initTestCase() {
    nestsampler_test::RequireTestLocale();
    QLocale::setDefault(QLocale::system());
    sep = QLocale().decimalPoint();
  }

  // Runs before each test function and each data row, so no colony, typed value or request passes
  // from one to the next. The clock given to the form is fixed at 12:34:56.789: 45296 whole
  // seconds and 789 thousandths make the seed 45296789, which kClockSeed repeats.
  void init() {
    clipboard = {};
    messages = {};
    job = std::make_shared<FakeJob>();
    form = std::make_unique<TForm1>(clipboard, messages, [] {
      return sampling::UtcTimeOfDay{12, 34, 56, 789};
    });
    // The fake engine is put in before the comparison window is opened, so the tests' runs reach
    // it and take no real simulation time.
    form->SetComparisonJob(job);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    window = form->OpenComparison();
    // Keys and focus are delivered to the active window. Without this step and the wait below, the
    // tests that look at focusWidget() or press shortcuts would depend on the window manager.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
  }
  // The form goes first, while the job is still held here, and the window pointer is cleared
  // because the window went with the form. After a test that has reset the form itself these steps
  // do nothing.
  void cleanup() {
    form.reset();  // and with it the comparison window, stopping any run
    window = nullptr;
    job.reset();
  }

  // No colony has been loaded yet: the fields show their defaults in the user's notation, rmax is
  // empty with a hint in its placeholder, and there is no table to copy.
  void opensWithTheClockSeedAndDefaults() {
    QCOMPARE(window->windowTitle(), QString("Сравнение колонии с моделью"));
    QCOMPARE(Ui(window).seedField->text(), QString::number(kClockSeed));
    QCOMPARE(Ui(window).runsField->text(), QString("999"));
    QCOMPARE(Ui(window).levelField->text(), Local("0.95"));
    QVERIFY(Ui(window).rmaxField->text().isEmpty());
    QVERIFY(!Ui(window).rmaxField->placeholderText().isEmpty());
    QVERIFY(Ui(window).gField->toolTip().contains(Local("0.05; 0.1; 0.2")));
    QVERIFY(!Ui(window).copyTableButton->isEnabled());
    QVERIFY(!window->LoadedColony());
  }

  // The expected figures follow from the four rows. The nests are the corners of a rectangle 4 m
  // by 3 m, hence 12 m². The radii 1, 2, 3, 4 have the mean 2.5 and squared deviations that sum to
  // 5; divided by 3, one less than their number, that gives 1.6667.
  void pastedSpreadsheetIsSummarisedInTheUsersLocale() {
    Paste(QString::fromUtf8(kSpreadsheet));
    QVERIFY(window->LoadedColony());
    QCOMPARE(Ui(window).colonySummary->text(),
             Local("Гнёзд: 4\n"
                   "Границы колонии: x от 0.5 до 4.5 м, y от 0 до 3 м\n"
                   "Площадь выпуклой оболочки: 12 м²\n"
                   "Радиусы: среднее 2.5 м, дисперсия 1.6667 м², от 1 до 4 м"));
    // The model's radius fields take the radii's exact mean and variance.
    QCOMPARE(Ui(window).mField->text(), Local("2.5"));
    // The summary rounds the variance to four decimals while the field shows it to the last digit
    // of a double, so the two texts differ for the same value.
    QCOMPARE(Ui(window).sigma2Field->text(), Local("1.6666666666666667"));
    Type(Ui(window).gField, Local("0.05"));
    std::optional<ComparisonRequest> request = window->ReadRequest();
    QVERIFY(request);
    // The request leaves M and σ² unset when their fields still show what the colony filled in.
    // Reading them back from the text would put rounded values in place of the radii's own.
    QVERIFY2(!request->M && !request->sigma2, "left as filled, they are the radii's own values");
    QCOMPARE(request->colony.nests.size(), std::size_t{4});
    QCOMPARE(request->colonyName, std::string("буфер обмена"));
    // A value typed over the radii's is the user's.
    Type(Ui(window).sigma2Field, Local("0.25"));
    request = window->ReadRequest();
    QVERIFY(request && request->sigma2);
    // The expectation is parsed with a point whatever the locale, so the comparison shows that the
    // user's notation gave exactly the same number.
    QCOMPARE(*request->sigma2, sampling::ParseDecimal("0.25", '.').value);
  }

  // The expected lines are written with a point, and the test turns it into the user's separator.
  // The pasted numbers keep their decimal commas in both locales, so the reader has to take a
  // comma under C as well.
  void otherClipboardForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("firstLines");
    QTest::addColumn<bool>("radii");
    QTest::newRow("rows without a header")
        << "1,5\t2\r\n-2\t4,25\r\n0\t0\r\n"
        << "Гнёзд: 3\nГраницы колонии: x от -2 до 1.5 м, y от 0 до 4.25 м" << false;
    QTest::newRow("the main window's own copy")
        << "0,000\t0,000\r\n-5,585\t-2,029\r\n5,250\t3,775\r\n"
        << "Гнёзд: 3\nГраницы колонии: x от -5.585 до 5.25 м, y от -2.029 до 3.775 м" << false;
    QTest::newRow("Cyrillic header with units")
        << "Х, м\tУ, м\tрадиус\n0\t0\t1\n10\t0\t1\n"
        << "Гнёзд: 2\nГраницы колонии: x от 0 до 10 м, y от 0 до 0 м" << true;
  }
  void otherClipboardForms() {
    QFETCH(QString, text);
    QFETCH(QString, firstLines);
    QFETCH(bool, radii);
    Paste(text);
    // The comparison stops after the lines given, because what follows in the summary depends on
    // the radii and is tested elsewhere. The actual summary is printed on a failure.
    QVERIFY2(Ui(window).colonySummary->text().startsWith(Local(qPrintable(firstLines))),
             qPrintable(Ui(window).colonySummary->text()));
    QCOMPARE(window->LoadedColony()->hasRadii, radii);
    // A colony with radii fills M and one without leaves it empty, so this is the opposite of
    // radii in each row.
    QCOMPARE(Ui(window).mField->text().isEmpty(), !radii);
  }

  // A named pipe is read off the window's thread: its writer is waited for, and the reading can
  // be given up, leaving the colony loaded before.
  void aPipeIsWaitedForAndCanBeCancelled() {
    // Loaded first, so that there is a colony of four nests to keep when the reading of the pipe
    // is given up.
    Paste(QString::fromUtf8(kSpreadsheet));
    // A folder of this run's own: CTest runs the suite in two locales at once.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("colony.fifo"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    // False means that the colony is not loaded on return; Loading() tells that the reading is
    // still going on. The same pair is checked for the large file further down.
    QVERIFY(!window->LoadColonyFile(pipe));
    QVERIFY(window->Loading());
    QVERIFY(Ui(window).cancelLoadButton->isVisible());
    QVERIFY(Ui(window).colonyMessage->text().contains("Читается колония «colony.fifo»"));
    QTest::qWait(200);  // no writer: still waiting, and the window answers meanwhile
    QVERIFY(window->Loading());
    QTest::mouseClick(Ui(window).cancelLoadButton, Qt::LeftButton);
    QVERIFY(!window->Loading());
    QVERIFY2(Ui(window).colonyMessage->text().contains("Чтение колонии отменено"),
             qPrintable(Ui(window).colonyMessage->text()));
    // Four nests are the spreadsheet's: the reading that was given up has changed nothing.
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{4});

    // With a writer the pipe's colony comes in: another pipe, which the reading given up, on its
    // way out, cannot take from.
    QFile::remove(pipe);
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QVERIFY(!window->LoadColonyFile(pipe));
    // Opening a pipe for writing blocks until somebody opens it for reading, so the writer needs a
    // thread of its own; on the test's thread it could hold up the window. The path is copied into
    // the thread.
    std::thread writer([pipe] {
      QFile out(pipe);
      if (out.open(QIODevice::WriteOnly)) {
        out.write("x;y\n0;0\n3;4\n6;0\n");
      }
    });
    // The waiting macro keeps the event loop turning, and through it the window learns that the
    // reading has ended. A plain sleep here would wait for nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 10000);
    writer.join();
    QVERIFY2(Ui(window).colonyMessage->text().contains("Загружено: «colony.fifo»"),
             qPrintable(Ui(window).colonyMessage->text()));
    // Three nests and not four, so the colony is the pipe's and not the one kept from before.
    // ColonyName gives the whole path, while the message names the file alone.
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{3});
    QCOMPARE(window->ColonyName(), pipe);
    QFile::remove(pipe);
  }

  // A colony of half a million nests, every place twice: read off the window's thread, summed
  // up in a few lines, drawn without holding the window up, and the window within the screen.
  // The window's thread is timed by a timer of its own; the bound is far above the goal (a
  // tenth of a second, measured by hand), to catch the seconds-long stalls without flaking.
  void aLargeColonyKeepsTheWindowAnswering() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pairs.csv"));
    {
      // The inner block closes the file, and with it writes out what is buffered, before the
      // window starts to read it. Without the block the last part of the text could be missing on
      // disk.
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QByteArray text("x;y\n");
      // Places on a grid of 500 by 500: i = 501 gives x = 1, y = 1. Each row is added twice, so
      // 250000 places make 500000 nests, and no place holds just one.
      for (int i = 0; i < 250000; ++i) {
        const QByteArray row =
            QByteArray::number(i % 500) + ';' + QByteArray::number(i / 500) + '\n';
        text += row;
        text += row;
      }
      file.write(text);
    }
    window->show();
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    // Measures the gap between two ticks. While the window's thread is busy the timer cannot fire,
    // so a stall shows as a long gap; an idle thread gives about the 10 ms of the interval. The
    // clock, last and longest belong to the test function and outlive the timer that uses them.
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      longest = std::max(longest, clock.elapsed() - last);
      last = clock.elapsed();
    });
    ticks.start(10);
    QVERIFY(!window->LoadColonyFile(path));
    QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 60000);
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{500000});
    const QRect screen = window->screen()->availableGeometry();
    // Three sizes, up and down, make the map draw the whole colony anew at each, with the ticks
    // still running. The wait lets the resize and the painting happen before the next size.
    for (const double share : {0.7, 0.95, 0.8}) {
      window->resize(screen.size() * share);
      QTest::qWait(100);
    }
    ticks.stop();
    // Checked after the loading and the resizing, so it covers both. The longest gap is printed on
    // a failure, and by qInfo at the end in any case.
    QVERIFY2(longest < 1000, qPrintable(QString::number(longest)));
    const QString summary = Ui(window).colonySummary->text();
    // The limits on lines and characters keep the 250000 shared places from being listed one by
    // one; a label that long would also push the window beyond the screen, which is checked next.
    QVERIFY2(summary.split(u'\n').size() <= 6 && summary.size() < 500, qPrintable(summary));
    QVERIFY2(window->height() <= screen.height() && window->width() <= screen.width(),
             qPrintable(QStringLiteral("%1 x %2 on %3 x %4")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(screen.width())
                            .arg(screen.height())));
    qInfo("the window's thread was held up at most %lld ms", static_cast<long long>(longest));
  }

  // However many nests share places, the summary names a few and says how many more, in one
  // line; numbers far from 1 keep their exponent.
  void theSummaryStaysShort() {
    QString text;
    for (int i = 0; i < 5000; ++i) {
      text += QStringLiteral("1\t2\n3\t%1\n").arg(i);
    }
    // One coordinate is enormous and the other tiny. Written out without an exponent, 1e149 alone
    // would take 150 digits and break the limit on length checked below.
    text += QStringLiteral("1e149\t-2,5e-12\n");
    Paste(text);
    QVERIFY2(window->LoadedColony(), qPrintable(Ui(window).colonyMessage->text()));
    const QString summary = Ui(window).colonySummary->text();
    QVERIFY2(summary.split(u'\n').size() <= 6, qPrintable(summary));
    QVERIFY2(summary.contains(QStringLiteral("Внимание: 5000 гнёзд стоят ровно в 1 точке (строки "
                                             "1, 3, 5, 7, 9 и ещё 4995 в точке (1; 2))")),
             qPrintable(summary));
    QVERIFY2(summary.size() < 400, qPrintable(summary));
    // The letter of the exponent may be written large or small, depending on the locale, so the
    // case is left out of the comparison.
    QVERIFY2(summary.contains(QStringLiteral("до 1e+149 м"), Qt::CaseInsensitive),
             qPrintable(summary));
  }

  // Units and diameters in a header are read as metres and radii, and the summary says so.
  void convertedUnitsAreSaid() {
    // Each column has a unit of its own. 1500 mm and 2000 mm become 1.5 m and 2 m; the diameters
    // 30 cm and 10 cm become the radii 0.15 m and 0.05 m, with the mean 0.1 and the variance
    // 0.0025 + 0.0025 = 0.005. Two nests always lie on one line, hence the area of 0.
    Paste(QString::fromUtf8("X, мм\tY, мм\tДиаметр (см)\n0\t0\t30\n1500\t2000\t10\n"));
    QVERIFY2(window->LoadedColony(), qPrintable(Ui(window).colonyMessage->text()));
    QCOMPARE(Ui(window).colonySummary->text(),
             Local("Гнёзд: 2\n"
                   "Границы колонии: x от 0 до 1.5 м, y от 0 до 2 м\n"
                   "Площадь выпуклой оболочки: 0 (гнёзда на одной прямой)\n"
                   "Радиусы: среднее 0.1 м, дисперсия 0.005 м², от 0.05 до 0.15 м\n"
                   "Пересчёт в метры: x, y из мм; радиус — половина диаметра, из см"));
  }

  // Columns are counted in characters from 1, not in fields: in "1;1;-2" the radius starts at
  // character 5. A fault of something missing is placed just past the text, so the short row "4;5"
  // is reported at column 4, and a single nest at the line after it.
  void badTextIsPlacedAndKeepsThePreviousColony_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << "x\ty\n1,5\t2\nabc\t3\n"
                                  << "Строка 3, столбец 1: x: «abc» — не число";
    QTest::newRow("one nest") << "1\t2\n"
                              << "Строка 2, столбец 1: в колонии 1 гнездо, а нужно хотя бы 2";
    QTest::newRow("empty line between rows")
        << "1 2\n\n3 4\n"
        << "Строка 2, столбец 1: пустая строка между строками гнёзд";
    QTest::newRow("four numbers") << "1 2 3 4\n5 6 7 8\n"
                                  << "Строка 1, столбец 1: ожидалось 2 или 3 числа (x y [r]), "
                                     "найдено: 4";
    QTest::newRow("a row too short") << "1;2;3\n4;5\n"
                                     << "Строка 2, столбец 4: ожидалось чисел: 3, как в строке "
                                        "1, а найдено: 2";
    QTest::newRow("negative radius") << "x;y;r\n0;0;1\n1;1;-2\n"
                                     << "Строка 3, столбец 5: r: «-2» — отрицательный радиус";
    QTest::newRow("a negative diameter") << "x;y;d\n0;0;1\n1;1;-2\n"
                                         << "Строка 3, столбец 5: d: «-2» — отрицательный диаметр";
    QTest::newRow("an unknown unit")
        << "x, ft\ty\n0\t0\n1\t1\n"
        << "Строка 1, столбец 1: столбец «x, ft»: единица «ft» не из тех, что понимает "
           "программа: м, см, мм, км (кириллицей или латиницей)";
    QTest::newRow("radii and diameters") << "x\ty\tr\td\n0\t0\t1\t2\n1\t1\t1\t2\n"
                                         << "Строка 1, столбец 7: второй столбец размеров гнёзд: "
                                            "«d» вместе с «r»; дайте радиусы или диаметры, но не "
                                            "то и другое";
    // The bound holds for metres, after the unit is applied: 2e147 km is 2e150 m, above 1e150,
    // although the number as written is below it.
    QTest::newRow("beyond the bound in a unit")
        << "x, km\ty\n0\t0\n2e147\t0\n"
        << "Строка 3, столбец 1: x: «2e147» km — по модулю больше 1e150 м";
    QTest::newRow("infinite") << "x\ty\n1\tinf\n2\t3\n"
                              << "Строка 2, столбец 3: y: «inf» — не конечное число";
    // The faulty text goes into the message as it stands. "%1" is also the mark that QString::arg
    // replaces, so a message put together by repeated calls of arg could swallow it.
    QTest::newRow("a percent sign stays") << "x\ty\n1\t%1\n"
                                          << "Строка 2, столбец 3: y: «%1» — не число";
    QTest::newRow("nothing but blanks") << " \n\t\n"
                                        << "Строка 1, столбец 1: в тексте только пустые строки";
    QTest::newRow("an empty clipboard") << ""
                                        << "В буфере обмена нет текста";
  }
  // Each row starts from a good colony, and a refusal must leave all of it: the nests, the summary
  // and the M taken from the radii. The message has to give the place of the fault and say that
  // the former colony stays.
  void badTextIsPlacedAndKeepsThePreviousColony() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    Paste(QString::fromUtf8(kSpreadsheet));
    const QString summary = Ui(window).colonySummary->text();
    const QString m = Ui(window).mField->text();
    Paste(text);
    QVERIFY2(Ui(window).colonyMessage->text().contains(message),
             qPrintable(Ui(window).colonyMessage->text()));
    QVERIFY(Ui(window).colonyMessage->text().contains("Осталась прежняя колония"));
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{4});
    QCOMPARE(Ui(window).colonySummary->text(), summary);
    QCOMPARE(Ui(window).mField->text(), m);
  }

  // Fields still showing the radii of a colony that is gone would pass for the user's values.
  void aColonyWithoutRadiiEmptiesTheRadiiFields() {
    Paste(QString::fromUtf8(kSpreadsheet));
    // σ² is typed over and M is left as the colony filled it. The next paste has no radii, so M is
    // emptied, its value having gone with its colony, while the typed σ² stays.
    Type(Ui(window).sigma2Field, Local("0.3"));
    Paste("1\t2\n3\t4\n");
    QVERIFY(Ui(window).mField->text().isEmpty());
    QCOMPARE(Ui(window).sigma2Field->text(), Local("0.3"));
    Type(Ui(window).gField, "1");
    QVERIFY(!window->ReadRequest());
    QVERIFY(window->ErrorOf(Ui(window).mField).contains("у колонии нет радиусов"));
    // A refused request puts the focus into the field at fault, so the user can type the missing
    // value at once. The mark goes as soon as the field is edited, before another request is read.
    QCOMPARE(QApplication::focusWidget(), Ui(window).mField);
    Type(Ui(window).mField, Local("1.5"));
    QVERIFY(window->ErrorOf(Ui(window).mField).isEmpty());
    const std::optional<ComparisonRequest> request = window->ReadRequest();
    QVERIFY(request && request->M && request->sigma2);
  }

  // The simulations take the colony's own radii unless the user asks for the model's; a colony
  // without radii leaves only the model's.
  void radiiAreTheColonysUnlessChosenOtherwise() {
    Paste(QString::fromUtf8(kSpreadsheet));
    Type(Ui(window).gField, "1");
    QVERIFY(Ui(window).radiiChoice->isEnabled());
    std::optional<ComparisonRequest> request = window->ReadRequest();
    QVERIFY(request && request->radii == comparison::RadiiSource::Colony);
    // Index 0 is the colony's radii and index 1 the model's. QComboBox emits activated for a
    // choice made by key or mouse and not for setCurrentIndex. This test sets the index from code
    // and finds it at 0 at the end; reloadingKeepsWhatTheUserTyped chooses by key and finds its
    // choice kept.
    Ui(window).radiiChoice->setCurrentIndex(1);
    request = window->ReadRequest();
    QVERIFY(request && request->radii == comparison::RadiiSource::Model);
    Paste("1\t2\n3\t4\n");
    Type(Ui(window).mField, Local("1.5"));
    Type(Ui(window).sigma2Field, Local("0.1"));
    // Without radii there is nothing to choose between, so the box is disabled and the request
    // says Model whatever was picked before. A colony with radii brings the first choice back.
    QVERIFY(!Ui(window).radiiChoice->isEnabled());
    request = window->ReadRequest();
    QVERIFY(request && request->radii == comparison::RadiiSource::Model);
    Paste(QString::fromUtf8(kSpreadsheet));
    QCOMPARE(Ui(window).radiiChoice->currentIndex(), 0);
  }

  // Loading a colony again, or another, keeps the M and σ² the user typed and the radii they
  // chose; an emptied field shows the colony's own again.
  void reloadingKeepsWhatTheUserTyped() {
    Paste(QString::fromUtf8(kSpreadsheet));
    const QString colonyM = Ui(window).mField->text();
    QVERIFY(!colonyM.isEmpty());
    // Values unlike the colony's own, so that after the reload the typed text cannot be mistaken
    // for a fresh filling.
    Type(Ui(window).mField, Local("1.4912"));
    Type(Ui(window).sigma2Field, Local("0.078"));
    Ui(window).radiiChoice->setFocus(Qt::TabFocusReason);
    QTest::keyClick(Ui(window).radiiChoice, Qt::Key_Down);  // «по модели»
    QCOMPARE(Ui(window).radiiChoice->currentIndex(), 1);
    Paste(QString::fromUtf8(kSpreadsheet));
    QCOMPARE(Ui(window).mField->text(), Local("1.4912"));
    QCOMPARE(Ui(window).sigma2Field->text(), Local("0.078"));
    QCOMPARE(Ui(window).radiiChoice->currentIndex(), 1);
    // Emptying a field gives it back to the colony: the next load fills M with the mean of the
    // radii again. σ² was not emptied and keeps what was typed.
    Type(Ui(window).mField, "");
    Paste(QString::fromUtf8(kSpreadsheet));
    QCOMPARE(Ui(window).mField->text(), colonyM);
    QCOMPARE(Ui(window).sigma2Field->text(), Local("0.078"));
  }

  void openedFileIsReadInItsEncoding() {
    // The function the window calls to ask for a path is replaced, so the button works without a
    // modal dialog that would wait for a person. An empty path stands for a cancelled one, as at
    // the end of this test.
    window->chooseColonyFile = [](QWidget*) {
      return QString(NESTSAMPLER_COLONY_FIXTURES "/cp1251_semicolons.csv");
    };
    QTest::mouseClick(Ui(window).openFileButton, Qt::LeftButton);
    // Checked right after the click, with no waiting: an ordinary small file is loaded by the time
    // the click returns, unlike the pipe, the large file and the endless device.
    QVERIFY2(window->LoadedColony(), qPrintable(Ui(window).colonyMessage->text()));
    QVERIFY(window->LoadedColony()->hasRadii);
    QVERIFY(Ui(window).colonyMessage->text().contains("cp1251_semicolons.csv"));
    QCOMPARE(window->ColonyName(), QString(NESTSAMPLER_COLONY_FIXTURES "/cp1251_semicolons.csv"));

    // A UTF-8 file with one stray byte is refused where the byte is.
    window->chooseColonyFile = [](QWidget*) {
      return QString(NESTSAMPLER_COLONY_FIXTURES "/utf8_stray_byte.csv");
    };
    QTest::mouseClick(Ui(window).openFileButton, Qt::LeftButton);
    QVERIFY2(Ui(window).colonyMessage->text().contains(
                 "Строка 3, столбец 2: байт 0xA0 не в кодировке UTF-8, хотя весь остальной файл в "
                 "UTF-8 (сохраните файл целиком в UTF-8)"),
             qPrintable(Ui(window).colonyMessage->text()));
    // The colony with radii from the first file is still there. The same check follows each
    // refusal below, so one that dropped the colony would be caught where it happened.
    QVERIFY(window->LoadedColony()->hasRadii);

    window->chooseColonyFile = [](QWidget*) { return QString("/nonexistent/colony.csv"); };
    QTest::mouseClick(Ui(window).openFileButton, Qt::LeftButton);
    QVERIFY(Ui(window).colonyMessage->text().contains("Не удалось открыть файл"));
    QVERIFY(window->LoadedColony()->hasRadii);
    // An endless device is read no further than a colony may reach, and refused.
    window->chooseColonyFile = [](QWidget*) { return QString("/dev/zero"); };
    // The reading goes on beyond the click, hence the wait for its end. The timeout also fails the
    // test if the device were read without a limit.
    QTest::mouseClick(Ui(window).openFileButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Loading(), 20000);
    QVERIFY2(Ui(window).colonyMessage->text().contains("«zero» не прочитана"),
             qPrintable(Ui(window).colonyMessage->text()));
    QVERIFY(window->LoadedColony()->hasRadii);
    // A cancelled dialog changes nothing.
    window->chooseColonyFile = [](QWidget*) { return QString(); };
    // The message is taken before the cancelled choice and compared after it, whatever it says:
    // cancelling must not even clear the last error.
    const QString message = Ui(window).colonyMessage->text();
    QTest::mouseClick(Ui(window).openFileButton, Qt::LeftButton);
    QCOMPARE(Ui(window).colonyMessage->text(), message);
  }

  void mainWindowFieldsAreTaken() {
    Paste(QString::fromUtf8(kSpreadsheet));
    // Three values that differ from the radii's mean and variance, so that M and σ² in the
    // comparison window can have come from the main window's fields alone.
    form->M->setText(Local("3.25"));
    form->sigma2->setText(Local("0.7"));
    form->G->setText(Local("0.12"));
    QTest::mouseClick(Ui(window).fromMainWindowButton, Qt::LeftButton);
    QCOMPARE(Ui(window).mField->text(), Local("3.25"));
    QCOMPARE(Ui(window).sigma2Field->text(), Local("0.7"));
    QCOMPARE(Ui(window).gField->text(), Local("0.12"));
    // Taken fields are the user's values even for a colony with radii.
    const std::optional<ComparisonRequest> request = window->ReadRequest();
    QVERIFY(request && request->M && request->sigma2);
    // Compared with the numbers the main window's fields read themselves, not with literals: both
    // windows have to make the same value of the same text.
    QCOMPARE(*request->M, form->M->Value());
    QCOMPARE(request->G, std::vector<long double>{form->G->Value()});
  }

  // The field column is a key of the map in the test below. An empty error means the text is
  // accepted; otherwise it is a part of the message expected. Texts passed through Local() are in
  // the user's notation, the others read the same in both locales.
  void fieldsReadTheUsersNotation_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");  // empty: accepted
    QTest::newRow("G list") << "G" << Local("0.05; 0.1;0.2;") << "";
    QTest::newRow("G with a point in any locale") << "G"
                                                  << "0.05"
                                                  << "";
    QTest::newRow("G zero") << "G"
                            << "0"
                            << "G должно быть больше 0";
    QTest::newRow("G not a number") << "G" << Local("0.05x") << "«0" + sep + "05x» — не число";
    QTest::newRow("G empty") << "G"
                             << " ; "
                             << "Укажите G";
    QTest::newRow("G beyond a double") << "G"
                                       << "1e400"
                                       << "слишком большое число";
    QTest::newRow("M zero") << "M"
                            << "0"
                            << "M должно быть больше 0";
    QTest::newRow("sigma2 zero") << "sigma2"
                                 << "0"
                                 << "";
    QTest::newRow("sigma2 negative") << "sigma2"
                                     << "-1"
                                     << "σ² должна быть 0 или больше";
    QTest::newRow("runs zero") << "runs"
                               << "0"
                               << "от 1 до 100000";
    QTest::newRow("runs too many") << "runs"
                                   << "100001"
                                   << "от 1 до 100000";
    QTest::newRow("runs decimal") << "runs" << Local("9.5") << "от 1 до 100000";
    QTest::newRow("sequential up to") << "runsMax"
                                      << "9 999"
                                      << "";
    // The upper number for a sequential run has a lowest value of its own: 999 falls short of 1000
    // by one. The next row, 1000, is within the range but below the 1500 runs that the test sets
    // first, so it meets the other check.
    QTest::newRow("sequential within the pilot") << "runsMax"
                                                 << "999"
                                                 << "от 1000 до 100000";
    QTest::newRow("sequential below the runs") << "runsMax"
                                               << "1000"
                                               << "Не меньше числа моделирований (1500)";
    // With n simulations the smallest p-value a Monte Carlo test can give is 1 / (n + 1). At the
    // default level of 0.95 it must come down to 0.05: 9 runs give 0.1 and can never reject, while
    // 19 give exactly 0.05 and are accepted in the row after.
    QTest::newRow("runs too few to reject") << "runs"
                                            << "9"
                                            << "укажите 19 или больше";
    QTest::newRow("runs the fewest that can reject") << "runs"
                                                     << "19"
                                                     << "";
    QTest::newRow("level") << "level" << Local("0.9") << "";
    // The digits are below 1, but the nearest double is 1 itself, since doubles just below 1 lie
    // about 1.1e-16 apart. The range has to be checked on the value after conversion.
    QTest::newRow("level rounding to one")
        << "level" << Local("0.99999999999999999") << "больше 0 и меньше 1";
    // A level of 0.999999 would need 1 / (n + 1) to be at most 0.000001, that is 999999 runs,
    // while the field takes no more than 100000.
    QTest::newRow("level beyond every number of runs")
        << "level" << Local("0.999999") << "ни один тест не может отвергнуть модель";
    QTest::newRow("level one") << "level"
                               << "1"
                               << "больше 0 и меньше 1";
    QTest::newRow("rmax") << "rmax" << Local("5.5") << "";
    QTest::newRow("rmax negative") << "rmax"
                                   << "-2"
                                   << "rmax должно быть больше 0";
    QTest::newRow("seed highest") << "seed"
                                  << "4294967295"
                                  << "";
    // One more than the largest unsigned 32-bit number, the type the seed is kept in. Cut down to
    // 32 bits it would turn into 0 without a word, so it has to be refused.
    QTest::newRow("seed beyond") << "seed"
                                 << "4294967296"
                                 << "от 0 до 4294967295";
    QTest::newRow("seed negative") << "seed"
                                   << "-1"
                                   << "от 0 до 4294967295";
  }
  void fieldsReadTheUsersNotation() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);
    // A colony without radii, with M, σ² and G filled in, makes a request that is accepted as it
    // stands. A refusal can then come from nothing but the field of the row.
    Paste("1\t2\n3\t4\n");
    Ui(window).mField->setText("2");
    Ui(window).sigma2Field->setText("1");
    Ui(window).gField->setText("1");
    const std::map<QString, QLineEdit*> fields = {
        {"M", Ui(window).mField},         {"sigma2", Ui(window).sigma2Field},
        {"G", Ui(window).gField},         {"runs", Ui(window).runsField},
        {"level", Ui(window).levelField}, {"rmax", Ui(window).rmaxField},
        {"seed", Ui(window).seedField},   {"runsMax", Ui(window).runsMaxField}};
    QLineEdit* edit = fields.at(field);
    // The rows for runsMax are measured against 1500 runs: 1000 is too few, 9999 is enough. The
    // other rows keep the default number.
    if (field == "runsMax") {
      Type(Ui(window).runsField, "1500");
    }
    Type(edit, text);
    const std::optional<ComparisonRequest> request = window->ReadRequest();
    QCOMPARE(window->ErrorOf(edit).isEmpty(), error.isEmpty());
    // For an accepted text the expected error is empty, and each string contains an empty one, so
    // the line before this one does the checking there. The actual message is printed on a
    // failure.
    QVERIFY2(window->ErrorOf(edit).contains(error), qPrintable(window->ErrorOf(edit)));
    QCOMPARE(bool(request), error.isEmpty());
    if (!request) {
      QCOMPARE(QApplication::focusWidget(), edit);
      return;
    }
    // Accepted values read as the batch tool reads the same digits with a point.
    auto value = [](const char* digits) { return sampling::ParseDecimal(digits, '.').value; };
    if (field == "G") {
      // The row with semicolons gives three values, its closing semicolon adding none; the row
      // with a plain point gives one in either locale.
      const std::vector<long double> expected =
          text.contains(';') ? std::vector{value("0.05"), value("0.1"), value("0.2")}
                             : std::vector{value("0.05")};
      QCOMPARE(request->G, expected);
    } else if (field == "level") {
      QCOMPARE(request->level, 0.9);
    } else if (field == "rmax") {
      QCOMPARE(request->rmax, std::optional<double>(5.5));
    } else if (field == "seed") {
      QCOMPARE(request->seed, 4294967295u);
    } else if (field == "runsMax") {
      QCOMPARE(request->runsMax, 9999);
    } else {
      QCOMPARE(request->runsMax, 0);  // empty: a fixed number of simulations
    }
  }

  // A field at fault is marked and its whole message goes to the line under the buttons and to
  // its tooltip: no field below it moves, and no message is cut short.
  void aFieldsMessageMovesNothing() {
    // The size is fixed and the pending layout is let through below before the places are noted.
    // Otherwise a late layout could shift the fields and pass for the effect of the message.
    window->resize(1360, 820);  // the window's own size
    Paste(QString::fromUtf8(kSpreadsheet));
    Type(Ui(window).gField, "1");
    QApplication::processEvents();
    // Where the fields below it are on the screen.
    const auto place = [this](const QWidget* field) { return field->mapTo(window, QPoint(0, 0)); };
    const QPoint levelBefore = place(Ui(window).levelField);
    const QPoint seedBefore = place(Ui(window).seedField);
    // 9 is within the range of the field but too few to reject at the level of 0.95, so the click
    // is answered with a message, and the engine is not called.
    Type(Ui(window).runsField, "9");
    QTest::mouseClick(Ui(window).compareButton, Qt::LeftButton);
    QApplication::processEvents();
    QVERIFY(job->Requests().empty());
    const QString message = window->ErrorOf(Ui(window).runsField);
    QVERIFY2(message.contains("Слишком мало моделирований"), qPrintable(message));
    QCOMPARE(Ui(window).runMessage->text(),
             QString("Сравнение не начато: «Число моделирований»: ") + message);
    QVERIFY(Ui(window).runsField->toolTip().startsWith(message));
    QCOMPARE(place(Ui(window).levelField), levelBefore);
    QCOMPARE(place(Ui(window).seedField), seedBefore);
    // Mended, the mark and the message go.
    Type(Ui(window).runsField, "19");
    QVERIFY(window->ErrorOf(Ui(window).runsField).isEmpty());
    QVERIFY(!Ui(window).runsField->toolTip().startsWith(message));
  }

  void noColonyIsSaid() {
    // G is filled in, yet with no colony the click starts nothing. The answer appears beside the
    // colony, where the user has to act.
    Type(Ui(window).gField, "1");
    QTest::mouseClick(Ui(window).compareButton, Qt::LeftButton);
    QVERIFY(Ui(window).colonyMessage->text().contains("Сначала загрузите колонию"));
    QVERIFY(!window->Running());
    QVERIFY(job->Requests().empty());
  }

  // Whole numbers as a Russian locale writes them, digits in groups of three, and what is not one.
  void wholeNumbersTakeDigitGroups_data() {
    // -1 can serve as the mark of a refusal because the test reads numbers from 1 to 2000000, so
    // no accepted value equals it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qlonglong>("value");  // -1: refused
    QTest::newRow("plain") << "9999" << 9999LL;
    QTest::newRow("space") << "9 999" << 9999LL;
    // These are the two no-break spaces that locales put between groups of digits, U+00A0 and
    // U+202F. They are written as escapes because in the source they would look like an ordinary
    // space.
    QTest::newRow("no-break space") << QString("100\u00A0000") << 100000LL;
    QTest::newRow("narrow no-break space") << QString("99\u202F999") << 99999LL;
    QTest::newRow("two groups") << "1 000 000" << 1000000LL;
    QTest::newRow("a group of two") << "9 99" << -1LL;
    QTest::newRow("a first group of four") << "9999 999" << -1LL;
    QTest::newRow("two spaces") << "9  999" << -1LL;
    QTest::newRow("a space at the end") << "9 " << 9LL;  // trimmed
    QTest::newRow("above the bound") << "2 000 001" << -1LL;
  }
  void wholeNumbersTakeDigitGroups() {
    QFETCH(QString, text);
    QFETCH(qlonglong, value);
    const std::optional<std::int64_t> read = app::ReadWholeNumber(text, 1, 2000000);
    QCOMPARE(read ? static_cast<qlonglong>(*read) : -1LL, value);
  }

  void progressStopAndAgain() {
    StartOnTheSpreadsheet();
    QVERIFY(window->Running());
    // A third of 999. The report crosses from the worker to the window's thread, so the value is
    // waited for and not read at once. The engine then stands still until the stop, which makes
    // 333 a lasting value.
    QTRY_COMPARE(Ui(window).progressBar->value(), 333);
    QCOMPARE(Ui(window).progressBar->maximum(), 999);
    QVERIFY(!Ui(window).compareButton->isEnabled());
    QVERIFY(!Ui(window).gField->isEnabled());
    QVERIFY(Ui(window).stopButton->isEnabled());
    // The window answers while the comparison runs.
    QTest::mouseClick(Ui(window).stopButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY(job->stopped);
    // The inputs closed during the run have to be open again. The message below says 33 % because
    // 333 of 999 were done.
    ExpectIdleAndUsable();
    // A share of the work, whatever the passes the simulations take.
    QCOMPARE(Ui(window).runMessage->text(), QString("Остановлено: выполнено 33 % расчёта."));
    QCOMPARE(Ui(window).progressBar->format(), QString("%p %"));
    QVERIFY(!window->LastOutcome());

    // Again, by the keyboard from a field, with a scan of two values.
    Type(Ui(window).gField, Local("0.05; 0.5"));
    // Ctrl+Enter in the field starts the run, with no click on the button. Two values of G double
    // the work: 2 × 999 = 1998.
    QTest::keyClick(Ui(window).gField, Qt::Key_Return, Qt::ControlModifier);
    QVERIFY(window->Running());
    QTRY_COMPARE(Ui(window).progressBar->maximum(), 1998);
    QTest::mouseClick(Ui(window).stopButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QCOMPARE(job->Requests().size(), std::size_t{2});
    QCOMPARE(job->Requests()[1].G.size(), std::size_t{2});
  }

  // F1 and «Справка» open the Russian help from the files beside the program (the source tree's
  // in a build), and it says what G is and what to do when no G fits.
  void helpOpensInRussian() {
    window->show();
    QTest::keyClick(window, Qt::Key_F1);
    QDialog* help = nullptr;
    // Looked for by object name and waited for, as the help may open after the key has been
    // handled. The pointer is set within the condition and used after it.
    QTRY_VERIFY((help = window->findChild<QDialog*>("helpWindow")) != nullptr);
    QVERIFY(help->isVisible());
    const auto* text = help->findChild<QTextBrowser*>("helpText");
    QVERIFY(text != nullptr);
    const QString shown = text->toPlainText();
    for (const char* phrase : {"Что делает модель", "G, мест на м²", "Если ни одно G не подходит",
                               "длине экстремального ранга"}) {
      QVERIFY2(shown.contains(QString::fromUtf8(phrase)), phrase);
    }
    help->close();
    // The closed help is destroyed, not hidden, since it is no longer found among the window's
    // children. Waiting for that ensures the button's help found below is a new one.
    QTRY_VERIFY(window->findChild<QDialog*>("helpWindow") == nullptr);
    QTest::mouseClick(Ui(window).helpButton, Qt::LeftButton);
    QTRY_VERIFY(window->findChild<QDialog*>("helpWindow") != nullptr);
    window->findChild<QDialog*>("helpWindow")->close();
  }

  // The keys: Enter in a field runs the comparison, Esc stops it; Ctrl+O opens a colony and
  // Ctrl+V pastes one outside the text fields, where Ctrl+V pastes into the field.
  void keysRunStopOpenAndPaste() {
    Paste(QString::fromUtf8(kSpreadsheet));
    Type(Ui(window).gField, Local("0.05"));
    QTest::keyClick(Ui(window).gField, Qt::Key_Return);
    QVERIFY(window->Running());
    // Sent to the window and not to a field, because the fields are closed during a run and do not
    // take keys.
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY(job->stopped);
    QCOMPARE(job->Requests().size(), std::size_t{1});

    window->chooseColonyFile = [](QWidget*) {
      return QString(NESTSAMPLER_COLONY_FIXTURES "/cp1251_semicolons.csv");
    };
    // The focus is moved out of the text fields first. The paste further down depends on that: in
    // a field, Ctrl+V would go into its text and load no colony.
    Ui(window).compareButton->setFocus();
    QTest::keyClick(window, Qt::Key_O, Qt::ControlModifier);
    QVERIFY2(Ui(window).colonyMessage->text().contains("cp1251_semicolons.csv"),
             qPrintable(Ui(window).colonyMessage->text()));

    QApplication::clipboard()->setText("1\t2\n3\t4\n5\t6\n");
    Ui(window).compareButton->setFocus();
    QTest::keyClick(Ui(window).compareButton, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{3});
    // In a field, Ctrl+V is the field's own paste.
    QApplication::clipboard()->setText("0.7");
    // Now the focus is in a field, and the same keys must put the text there. The three nests
    // counted at the end show that the colony was not touched.
    Ui(window).rmaxField->clear();
    Ui(window).rmaxField->setFocus();
    QTest::keyClick(Ui(window).rmaxField, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Ui(window).rmaxField->text(), QString("0.7"));
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{3});
  }

  void finishedComparisonReachesTheResults() {
    // Set before the start, so the worker finds it and runs to its end without a stop. The seed
    // and the number of runs are typed before the paste, which must leave them alone.
    job->waitForStop = false;
    Type(Ui(window).seedField, "12345");
    Type(Ui(window).runsField, "99");
    StartOnTheSpreadsheet();
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    ExpectIdleAndUsable();
    QVERIFY(Ui(window).runMessage->text().startsWith("Готово"));
    const auto* outcome = dynamic_cast<const FakeOutcome*>(window->LastOutcome().get());
    QVERIFY(outcome != nullptr);
    // The seed has made the whole round: from the field into the request, to the worker, into the
    // outcome and back to the window.
    QCOMPARE(outcome->seed, 12345u);
    QCOMPARE(window->LastRequest()->runs, 99);
    QCOMPARE(Ui(window).progressBar->value(), Ui(window).progressBar->maximum());
  }

  void engineErrorIsShownAndTheWindowGoesOn() {
    job->fail = true;
    StartOnTheSpreadsheet();
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    ExpectIdleAndUsable();
    QCOMPARE(Ui(window).runMessage->text(), QString("Сравнение прервано ошибкой: модель отказала"));
    QVERIFY(!window->LastOutcome());
    // The system's own words are not the user's: the window says only what happened.
    job->fail = false;
    // The second run is started from the window the first error left, which shows that a failed
    // run does not keep it from working. One switch is turned off before the other is set, since
    // Run looks at fail first.
    job->failInside = true;
    StartOnTheSpreadsheet();
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    ExpectIdleAndUsable();
    QCOMPARE(Ui(window).runMessage->text(),
             QString("Сравнение прервано внутренней ошибкой программы."));
  }

  void closingTheWindowStopsTheRun() {
    StartOnTheSpreadsheet();
    QTRY_COMPARE(Ui(window).progressBar->value(), 333);
    // Closing hides the window and asks the run to stop; the worker ends a little later, hence the
    // wait. The object stays alive, and OpenComparison() is expected to return the same pointer
    // below.
    window->close();
    QVERIFY(!window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY(job->stopped);
    // Opened again, it is the same window, idle, with its colony.
    QCOMPARE(form->OpenComparison(), window);
    QVERIFY(window->isVisible());
    ExpectIdleAndUsable();
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{4});
  }

  void destroyingTheWindowsDuringARunStopsIt() {
    StartOnTheSpreadsheet();
    QTRY_COMPARE(Ui(window).progressBar->value(), 333);
    // The checks after this use the job alone, which the test still holds. There is no waiting for
    // the stop: it must have been seen by the time the form is gone.
    form.reset();  // waits for the worker, which sees the stop
    window = nullptr;
    QVERIFY(job->stopped);
  }

  void closingTheMainWindowDuringARunEndsTheProgram() {
    StartOnTheSpreadsheet();
    QTRY_COMPARE(Ui(window).progressBar->value(), 333);
    QTimer closing;
    // The form has to be closed from inside the event loop, so a timer of zero length does it as
    // soon as exec() below is running. Closed before exec(), it could not end the loop.
    closing.setSingleShot(true);
    QObject::connect(&closing, &QTimer::timeout, [this] { form->close(); });
    closing.start(0);
    QTimer hung;  // a window left open fails here
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    hung.start(5000);
    // Zero is the code of an ordinary quit, which Qt makes when the last window is closed; a
    // comparison window left open would prevent it. The second timer then ends the loop with 1, so
    // the test fails here after five seconds and does not hang.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 5000);
    QVERIFY(job->stopped);
  }

  // F1 in the main window opens the same help.
  void f1InTheMainWindowOpensTheHelp() {
    // The key is pressed in a text field, where a user would be, and the help is then looked for
    // under the main window and not under the comparison window.
    form->M->setFocus();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form->M, Qt::Key_F1);
    QDialog* help = nullptr;
    QTRY_VERIFY((help = form->findChild<QDialog*>("helpWindow")) != nullptr);
    QVERIFY(help->findChild<QTextBrowser*>("helpText")->toPlainText().contains("Справка"));
    help->close();
  }

  void controlKOpensOneWindow() {
    // init() has already opened the window, so it is closed first; otherwise its being visible
    // would say nothing about the key.
    window->close();
    form->M->setFocus();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form->M, Qt::Key_K, Qt::ControlModifier);
    QVERIFY(window->isVisible());
    QCOMPARE(form->M->text(), Local("2.00"));  // the field did not take the key
    QTest::keyClick(form.get(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(form->OpenComparison(), window);
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Counts the windows of this type in the whole program, hidden ones included, so a second one
    // made by the repeated key would be found even if it was never shown.
    QCOMPARE(
        std::count_if(windows.begin(), windows.end(),
                      [](QWidget* w) { return qobject_cast<ComparisonWindow*>(w) != nullptr; }),
        1);
  }

  void contextMenusOpenTheWindow_data() {
    QTest::addColumn<QString>("view");
    QTest::newRow("picture") << "Image1";
    QTest::newRow("coordinate list") << "TLpoints";
  }
  void contextMenusOpenTheWindow() {
    QFETCH(QString, view);
    window->close();
    QWidget* widget = form->findChild<QWidget*>(view);
    QVERIFY(widget != nullptr);
    // A scrolling list receives mouse events on its viewport, not on itself, so the event has to
    // go there. The picture is a plain widget and takes it directly.
    if (auto* list = qobject_cast<QAbstractScrollArea*>(widget)) {
      widget = list->viewport();
    }
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            widget->mapToGlobal(QPoint(20, 20)));
    // Delivered at once, without a real mouse. The handler has to return with the menu still open,
    // since the test goes on to look for it; a menu run in a loop of its own would hold the test
    // here.
    QApplication::sendEvent(widget, &event);
    QMenu* menu = OpenPopupMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions()[0]->text(), QString("Сравнить колонию с моделью…"));
    menu->actions()[0]->trigger();
    menu->close();
    QVERIFY(window->isVisible());
  }

  // A table with a column the reader does not use offers it to pick rows by: the rows of one
  // value are read (as compare --where reads them), all of them again on request, and a value no
  // row has is said and leaves the colony as it was.
  void rowsOfOneValueArePicked() {
    // Four rows, three of them with one species. The third column is none of x, y and r, so it is
    // the one offered for picking.
    QVERIFY(
        window->LoadColonyText("x;y;Вид;r\n1;2;Formica rufa;0,2\n3;4;Lasius niger;0,3\n"
                               "5;1;Formica rufa;0,25\n2;6;Formica rufa;0,3\n",
                               "виды.csv"));
    auto* choice = window->findChild<QWidget*>("rowChoice");
    auto* column = window->findChild<QComboBox*>("rowColumn");
    auto* value = window->findChild<QLineEdit*>("rowValue");
    auto* pick = window->findChild<QPushButton*>("pickRowsButton");
    auto* all = window->findChild<QPushButton*>("allRowsButton");
    if (choice == nullptr || column == nullptr || value == nullptr || pick == nullptr ||
        all == nullptr) {
      QFAIL("the row choice's widgets are missing");
      return;
    }
    QVERIFY(!choice->isHidden());
    QCOMPARE(column->currentText(), QString("Вид"));
    QVERIFY(!all->isEnabled());
    value->setText("Formica rufa");
    QTest::mouseClick(pick, Qt::LeftButton);
    // The whole table is still at hand after picking: "3 из 4" is counted against it, and the
    // button for all rows brings the fourth nest back without loading anew.
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{3});
    QVERIFY(
        Ui(window).colonySummary->text().contains("Только строки с «Formica rufa» в столбце "
                                                  "«Вид»: 3 из 4."));
    QVERIFY(all->isEnabled());
    value->setText("Myrmica");
    QTest::mouseClick(pick, Qt::LeftButton);
    // No row has this value, so the rows picked before stay: still three, neither none nor all
    // four.
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{3});
    QVERIFY2(Ui(window).colonyMessage->text().contains("ни в одной строке нет «Myrmica» в столбце "
                                                       "«Вид»"),
             qPrintable(Ui(window).colonyMessage->text()));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t{4});
    QVERIFY(!window->LoadedColony()->where);
    // A table whose every column is read has nothing to pick by.
    QVERIFY(window->LoadColonyText("x;y\n0;0\n1;1\n", "xy.csv"));
    QVERIFY(choice->isHidden());
  }

  // A colony file dropped from a file manager loads as "Открыть файл…" loads it; several files,
  // or a web address, are refused and the colony loaded before stays.
  void aDroppedFileLoads() {
    const QString colony = QStringLiteral(NESTSAMPLER_COLONY_FIXTURES "/utf8_latin_units.csv");
    // Sends the two events a real drag would: the entering, which the window may accept or refuse,
    // and the drop. The drop is sent even after a refusal, so the colony check below covers both
    // handlers. What is returned is whether the entering was accepted.
    const auto drop = [this](const QList<QUrl>& urls) {
      QMimeData data;
      data.setUrls(urls);
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &dropped);
      return enter.isAccepted();
    };
    // The same good file twice, so the refusal is for the number of files and not for what is in
    // them.
    QVERIFY(!drop({QUrl::fromLocalFile(colony), QUrl::fromLocalFile(colony)}));
    QVERIFY(!drop({QUrl(QStringLiteral("https://example.org/colony.csv"))}));
    QVERIFY(!window->LoadedColony());
    QVERIFY(drop({QUrl::fromLocalFile(colony)}));
    QVERIFY(window->LoadedColony());
    QCOMPARE(window->ColonyName(), colony);
  }

  void commandLineFillsTheWindow() {
    const char* colony = NESTSAMPLER_COLONY_FIXTURES "/utf8_latin_units.csv";
    // The list holds the arguments without the program's name. It mixes the forms of writing: "="
    // and a separate word, a decimal and an exponent, a number with a plus sign. The fields must
    // show them tidied: 0.1 for 1e-1 and 50 for +50.
    const auto read = app::ReadCommandLine(
        {"--compare", colony, "--G=0.05,1e-1", "--seed", "7", "--runs", "+50"});
    const auto* start = std::get_if<app::WindowStart>(&read);
    // get_if gives null when the reading produced something other than a start of the window, so
    // this is checked before the result is used.
    QVERIFY(start != nullptr && start->comparison);
    window->Fill(*start->comparison);
    QVERIFY2(window->LoadedColony(), qPrintable(Ui(window).colonyMessage->text()));
    QCOMPARE(Ui(window).gField->text(), Local("0.05; 0.1"));
    QCOMPARE(Ui(window).seedField->text(), QString("7"));
    QCOMPARE(Ui(window).runsField->text(), QString("50"));
    const std::optional<ComparisonRequest> request = window->ReadRequest();
    QVERIFY(request);
    QCOMPARE(request->G, (std::vector{sampling::ParseDecimal("0.05", '.').value,
                                      sampling::ParseDecimal("1e-1", '.').value}));
    QCOMPARE(request->seed, 7u);
    QCOMPARE(request->runs, 50);

    // Every model and fit option the window offers.
    const auto more = app::ReadCommandLine(
        {"--compare", colony, "--M", "1.5", "--sigma2=0.2", "--radii", "model", "--G", "0.01:1:3",
         "--level", "0.9", "--rmax", "5", "--runs-max", "4999", "--functions", "G,L,pcf"});
    const auto* filled = std::get_if<app::WindowStart>(&more);
    QVERIFY(filled != nullptr && filled->comparison);
    window->Fill(*filled->comparison);
    QCOMPARE(Ui(window).mField->text(), Local("1.5"));
    QCOMPARE(Ui(window).sigma2Field->text(), Local("0.2"));
    QCOMPARE(Ui(window).radiiChoice->currentIndex(), 1);
    QCOMPARE(Ui(window).gField->text(), Local("0.01; 0.1; 1"));
    QCOMPARE(Ui(window).levelField->text(), Local("0.9"));
    QCOMPARE(Ui(window).rmaxField->text(), QString("5"));
    const std::optional<ComparisonRequest> asked = window->ReadRequest();
    QVERIFY(asked);
    QCOMPARE(asked->radii, std::optional(comparison::RadiiSource::Model));
    QCOMPARE(asked->level, 0.9);
    QCOMPARE(asked->rmax, std::optional(5.0));
    QCOMPARE(Ui(window).runsMaxField->text(), QString("4999"));
    QCOMPARE(asked->runsMax, 4999);
    // --functions ticks the box of g(r), which the request then compares beside G and L; unticked,
    // the defaults.
    auto* pcf = window->findChild<QCheckBox*>("functionChoice_pcf");
    if (pcf == nullptr) {
      QFAIL("no box for g(r)");
      return;
    }
    QVERIFY(pcf->isChecked());
    QVERIFY(asked->functions ==
            (analysis::FunctionSet{analysis::SummaryFunction::G, analysis::SummaryFunction::L,
                                   analysis::SummaryFunction::Pcf}));
    pcf->setChecked(false);
    // The box is unticked by hand after the command line set it. The request must follow the box
    // and not remember the option.
    QVERIFY(window->ReadRequest()->functions == analysis::kDefaultFunctions);

    // A file alone, as a file manager hands it over, opens in the comparison window.
    const auto alone = app::ReadCommandLine({colony});
    const auto* opened = std::get_if<app::WindowStart>(&alone);
    QVERIFY(opened != nullptr && opened->comparison);
    QCOMPARE(opened->comparison->colonyFile, std::optional<std::string>(colony));

    // --G auto leaves G to "Подобрать G".
    const auto fit = app::ReadCommandLine({"--compare", "--G", "auto"});
    const auto* fitStart = std::get_if<app::WindowStart>(&fit);
    QVERIFY(fitStart != nullptr && fitStart->comparison && fitStart->comparison->fitG);
    window->show();
    window->Fill(*fitStart->comparison);
    QVERIFY(Ui(window).gField->text().isEmpty());
    QVERIFY(Ui(window).runMessage->text().contains("Подобрать G"));
  }

  // A colony of many nests is drawn pixel by pixel, to the same scale.
  void mapKeepsOneScaleAndNorthUp_data() {
    QTest::addColumn<int>("copies");
    QTest::newRow("each nest drawn") << 1;
    QTest::newRow("drawn by pixels") << 10000;
  }
  void mapKeepsOneScaleAndNorthUp() {
    QFETCH(int, copies);
    // A right triangle: nests at the lower left, the lower right and the upper left.
    Paste(QStringLiteral("0\t0\n8\t0\n0\t2\n").repeated(copies));
    QCOMPARE(window->LoadedColony()->nests.size(), std::size_t(3 * copies));
    app::ColonyMap* map = Ui(window).colonyMap;
    map->resize(400, 300);
    const QImage image = map->grab().toImage();
    // The search keeps to the area where nests are drawn, so dark pixels outside it do not count.
    const QRectF area = map->DrawingArea();
    QRect dark;
    int topRight = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y) {
      for (int x = int(area.left()); x < int(area.right()); ++x) {
        if (qGray(image.pixel(x, y)) < 80) {
          // Joins each dark pixel to the rectangle, which starts empty and ends as the smallest
          // one around all the dots.
          dark |= QRect(x, y, 1, 1);
          // Counts dark pixels in the upper right quarter, with a margin around the middle. The
          // triangle has no nest there; drawn upside down, the nest at (8; 0) would land in it.
          topRight += x > area.center().x() + 20 && y < area.center().y() - 10 ? 1 : 0;
        }
      }
    }
    QVERIFY(!dark.isEmpty());
    QCOMPARE(topRight, 0);
    // Dots are about 5 pixels across; the centres span 8 m by 2 m at one scale.
    const double ratio = (dark.width() - 5.0) / (dark.height() - 5.0);
    QVERIFY2(std::abs(ratio - 4.0) < 0.1, qPrintable(QString::number(ratio)));
  }

  void scaleBarTakesRoundLengths_data() {
    // The bar takes the longest length of 1, 2 or 5 times a power of ten that fits. At 10 pixels
    // to the metre, 55 pixels are 5.5 m, so 5; 45 pixels are 4.5 m, so 2. At 1000 to the metre, 30
    // pixels are 0.03 m, so 0.02.
    QTest::addColumn<double>("pixelsPerMetre");
    QTest::addColumn<double>("maxPixels");
    QTest::addColumn<double>("metres");
    QTest::newRow("ten metres") << 10.0 << 100.0 << 10.0;
    QTest::newRow("five") << 10.0 << 55.0 << 5.0;
    QTest::newRow("two") << 10.0 << 45.0 << 2.0;
    QTest::newRow("centimetres") << 1000.0 << 30.0 << 0.02;
    QTest::newRow("kilometres") << 0.01 << 120.0 << 10000.0;
  }
  void scaleBarTakesRoundLengths() {
    QFETCH(double, pixelsPerMetre);
    QFETCH(double, maxPixels);
    QFETCH(double, metres);
    QCOMPARE(app::ScaleBarMetres(pixelsPerMetre, maxPixels), metres);
  }
};

// Supplies main() with a QApplication, which widgets and the clipboard need, and runs the private
// slots as tests. The .moc file is included after it because the class with Q_OBJECT is declared
// in a source file and not in a header.
QTEST_MAIN(ComparisonWindowTest)
#include "comparison_window_test.moc"
