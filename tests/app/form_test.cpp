// Drives the real main window with keys and mouse clicks, as a user would.
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <new>

#include "../locale_check.h"
#include "../presentation/recording_clipboard.h"
#include "app/application_title.h"
#include "app/form1.h"
#include "app/qt_message_box.h"
#include "sampling/generate_sample.h"

using app::TForm1;
using presentation_test::RecordingClipboard;
using presentation_test::RecordingMessageBox;

namespace {

// 12:34:56.789 UTC seeds the stream with this state.
constexpr std::uint32_t kSeed = 45296789u;

// The defaults are the settings a new window starts with, so StateAfterRuns({}) stands for a run
// with untouched fields. The L suffixes matter: 0.05 as a double is a different number from 0.05L,
// and the window's fields read extended numbers.
struct Parameters {
  long double m = 2, sigma2 = 0.5L, n = 20, g = 0.05L;
};

// The stream state after `runs` runs from kSeed with these parameters, made without the window.
std::uint32_t StateAfterRuns(const Parameters& p, int runs = 1) {
  // One stream serves all the runs, so the second run starts where the first one ended. That is
  // how a window behaves when Generate is used twice, and enterAfterAClickedRunStartsAnother
  // relies on it.
  sampling::UniformStream stream{kSeed};
  for (int i = 0; i < runs; ++i) {
    // The returned sample is of no interest here; the call is made for the draws it takes from the
    // stream. Two runs that differ in how many uniforms they use end in different states.
    sampling::GenerateSample({p.m, p.sigma2, p.n, p.g}, stream, nullptr);
  }
  return stream.UniformState;
}

int CountNests(const sampling::SampleState& state) {
  int count = 0;
  for (auto it = state.Nests.begin(); it != state.Nests.end(); ++it) {
    ++count;
  }
  return count;
}

// Runs `action` at the first event processing of the run that `start` begins.
void DuringTheRun(const std::function<void()>& start, std::function<void()> action) {
  // The timer has to be set before start() is called, because start() returns only after the run
  // is over. With a delay of 0 it fires as soon as the run lets events through.
  QTimer::singleShot(0, std::move(action));
  start();
}

}  // namespace

// Tests of the window call Open, act through keys and clicks, and then compare the window's stream
// state with StateAfterRuns. Equal states show that the window ran the expected number of times
// with the expected parameters; a state still equal to kSeed shows that nothing was drawn.
class FormTest : public QObject {
  Q_OBJECT

 private:
  // Members are destroyed in reverse order, which would put the window after the two recorders it
  // was given. cleanup() therefore resets it while both still exist.
  std::unique_ptr<TForm1> form;
  // Takes the place of the system clipboard, so a test can read which copy was made (calls) and
  // what it contained.
  RecordingClipboard clipboard;
  // Collects the message texts in shown. No dialog waits for an answer, so a click that ends in an
  // error returns to the test.
  RecordingMessageBox messages;

  // The default time gives kSeed: 12 h 34 min 56 s are 45296 seconds, times 1000 plus 789 makes
  // 45296789. A second call within a test starts over with a new window and empty recorders.
  void Open(sampling::UtcTimeOfDay time = {12, 34, 56, 789}) {
    clipboard = {};
    messages = {};
    // The clock captures the time by value, since the window may call it after Open has returned.
    // It gives the same time on each call, which makes the seed predictable.
    form = std::make_unique<TForm1>(clipboard, messages, [time] { return time; });
    form->show();
    QApplication::setActiveWindow(form.get());
    // Focus and key checks need an active window: QApplication::focusWidget() finds nothing in a
    // window that has not been activated yet.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  std::uint32_t Stream() const { return form->Sample().uniform.UniformState; }
  // The field must be a QLineEdit, as the cast is unchecked. The click lands near the left edge,
  // away from the step button at the right. Deleting first lets an empty text leave the field
  // empty. Focus stays in the field afterwards, so the text remains as typed until something else
  // takes the focus.
  void TypeInto(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5));
    field->setFocus(Qt::MouseFocusReason);
    static_cast<QLineEdit*>(field)->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  // The click takes the focus from the field being edited, so its text is brought into range
  // before the run reads it. The whole run happens inside this call, and it returns when the run
  // is over.
  void ClickGenerate() { QTest::mouseClick(form->Bgenerate, Qt::LeftButton); }
  void ExpectIdleWithButtons() {
    QVERIFY(!form->RunInProgress());
    QVERIFY(form->Bgenerate->isEnabled());
    QVERIFY(form->Button1->isEnabled());
    QVERIFY(form->Button2->isEnabled());
  }

 private slots:
  void initTestCase() { nestsampler_test::RequireTestLocale(); }
  void init() { QLocale::setDefault(QLocale::c()); }
  // QtTest calls this after failed tests too, so a window does not live on into the next test, and
  // a locale set by a test does not either.
  void cleanup() {
    form.reset();
    QLocale::setDefault(QLocale::c());
  }

  void startUpState_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("point") << QLocale::c() << ".";
    QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << ",";
  }
  void startUpState() {
    QFETCH(QLocale, locale);
    QFETCH(QString, separator);
    // The locale must be set before Open, because the fields write their start texts while the
    // window is being built.
    QLocale::setDefault(locale);
    Open();
    QCOMPARE(form->M->text(), "2" + separator + "00");
    QCOMPARE(form->sigma2->text(), "0" + separator + "50");
    QCOMPARE(form->N->text(), QString("20"));
    QCOMPARE(form->G->text(), "0" + separator + "05");
    // The first five layers start ticked and the sixth one does not.
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(form->CLBox1->IsChecked(i), i != 5);
    }
    QCOMPARE(form->TLpoints->count(), 0);
    QCOMPARE(QApplication::focusWidget(), form->M);
    QVERIFY(!form->PictureImage().Exists());
    QCOMPARE(form->windowTitle(), QString("Генератор случайных выборок"));
    // QIcon may return a smaller pixmap than asked for but not a larger one, so an exact 32 by 32
    // shows that the icon is present and has at least that size.
    QCOMPARE(form->windowIcon().pixmap(32, 32).size(), QSize(32, 32));
    QCOMPARE(Stream(), kSeed);
  }

  // The expected titles take the last part of the path, cut it at its first point, keep the first
  // letter and lower the rest: build/bin/NestSampler gives NestSampler and then Nestsampler, while
  // Project1.exe.bak ends at Project1.
  void applicationTitleComesFromTheExecutable_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/nestsampler"
                           << "nestsampler";
    QTest::newRow("capitals after the first") << "build/bin/NestSampler"
                                              << "Nestsampler";
    QTest::newRow("up to the first point") << "Project1.exe.bak"
                                           << "Project1";
    QTest::newRow("first letter kept") << "nEST"
                                       << "nest";
  }
  void applicationTitleComesFromTheExecutable() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(app::ApplicationTitle(path), title);
  }

  void messageBoxHasOnlyOkAndNoIcon() {
    app::QtMessageBox box(QStringLiteral("nestsampler"));
    QString title, text;
    // Starts as Warning so that the later check for NoIcon cannot pass unless the lambda has read
    // the box.
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    // Show blocks until the box is closed, so the lambda is queued beforehand and runs inside the
    // box's own event loop. It copies the properties out first and closes the box last.
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(shown != nullptr);
      title = shown->windowTitle();
      text = shown->text();
      icon = shown->icon();
      buttons = shown->standardButtons();
      shown->accept();
    });
    box.Show("Дык нечего!");
    QCOMPARE(title, QString("nestsampler"));
    QCOMPARE(text, QString("Дык нечего!"));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  }

  void progressBarRefusesAMaximumBelowItsMinimum() {
    Open();
    form->ProgressBar1->SetMin(5);
    // A maximum of 4 under a minimum of 5 throws, while a maximum equal to the minimum is
    // accepted, as the next call shows.
    QVERIFY_THROWS_EXCEPTION(std::range_error, form->ProgressBar1->SetMax(4));
    form->ProgressBar1->SetMax(5);
    QCOMPARE(form->ProgressBar1->maximum(), 5);
  }

  void windowIsFixedWithoutMaximise() {
    Open();
    QCOMPARE(form->size(), QSize(726, 493));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    // A window can be maximised without the button, by the system or by code. The equal minimum
    // and maximum sizes have to hold the window at 726 by 493 even then.
    form->showMaximized();
    QCoreApplication::processEvents();
    QCOMPARE(form->size(), QSize(726, 493));
  }

  // Enter leaves the focus in the field, so no range check comes between typing and running: the
  // run uses 7 although M's largest value is 5. The later Tab does leave the field, and the text
  // becomes 5.00 after the run.
  void enterRunsWithTheTypedValue() {
    Open();
    TypeInto(form->M, "7");
    QTest::keyClick(form->M, Qt::Key_Return);
    QCOMPARE(Stream(), StateAfterRuns({7, 0.5L, 20, 0.05L}));
    QCOMPARE(form->M->text(), QString("7"));
    // The plot side is m times 4 times the root of n, spread over 487 pixels. With m = 7 and n =
    // 20 that is about 125.22 / 487, or 0.2571 per pixel; with the limited value 5 it would be
    // about 0.1837.
    QCOMPARE(form->PictureStateOf().MetresPerPixel,
             static_cast<double>(7 * (4 * std::sqrt(20.0L)) / 487));
    QTest::keyClick(form->M, Qt::Key_Tab);
    QCOMPARE(form->M->text(), QString("5.00"));
    QVERIFY(messages.shown.empty());
  }

  // The counterpart to running by Enter: the click moves the focus first, so 7 becomes 5.00 and
  // the run reads 5.
  void clickRunsWithTheCheckedValue() {
    Open();
    TypeInto(form->M, "7");
    ClickGenerate();
    QCOMPARE(form->M->text(), QString("5.00"));
    QCOMPARE(Stream(), StateAfterRuns({5, 0.5L, 20, 0.05L}));
    QCOMPARE(form->TLpoints->count(), 20);
    QVERIFY(form->PictureStateOf().HaveSample);
  }

  // Leaving the field rewrites 0.125 as 0.13, and the run then reads that rounded text. Enter runs
  // with 0.125 itself. The two cases end in different stream states, so a mix-up of the order
  // would show.
  void varianceByClickAndByEnter() {
    Open();
    TypeInto(form->sigma2, "0.125");
    ClickGenerate();
    QCOMPARE(form->sigma2->text(), QString("0.13"));
    QCOMPARE(Stream(), StateAfterRuns({2, 0.13L, 20, 0.05L}));

    Open();
    TypeInto(form->sigma2, "0.125");
    QTest::keyClick(form->sigma2, Qt::Key_Enter);
    QCOMPARE(form->sigma2->text(), QString("0.125"));
    QCOMPARE(Stream(), StateAfterRuns({2, 0.125L, 20, 0.05L}));
  }

  // Leaving the empty field writes its minimum, 0. A run for no nests is refused before the first
  // draw, which is why the stream still has its seed, and the refusal appears as red on the
  // picture and not as a message.
  void emptiedNIsARefusedRun() {
    Open();
    TypeInto(form->N, "");
    ClickGenerate();
    QCOMPARE(form->N->text(), QString("0"));
    QCOMPARE(Stream(), kSeed);
    QVERIFY(form->Sample().StopFlag);
    QVERIFY(!form->PictureStateOf().HaveSample);
    QCOMPARE(form->PictureImage().Image().pixelColor(100, 100), QColor(255, 0, 0));
    QVERIFY(messages.shown.empty());
    ExpectIdleWithButtons();
  }

  void densityZeroMakesNoPlaces() {
    Open();
    form->G->setFocus();
    // Five steps lead from 0.05 to 0.00, and the sixth shows that the text stays there. Enter then
    // runs with the 0 that the text reads as, without an exit check in between.
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(form->G, Qt::Key_Down);
    }
    QCOMPARE(form->G->text(), QString("0.00"));
    QTest::keyClick(form->G, Qt::Key_Return);
    QVERIFY(form->Sample().NestPlaces.empty());
    QCOMPARE(CountNests(form->Sample()), 20);
    // Every nest after the first found no place: the count is shown on hovering the sample.
    const QString tip = QStringLiteral("Гнёзд без свободного места, поставленных в центр: 19");
    QCOMPARE(form->Image1->toolTip(), tip);
    QCOMPARE(form->TLpoints->toolTip(), tip);
    QVERIFY(messages.shown.empty());
  }

  // A mean radius of 0, typed and run with Enter before the field brings it into its range, gives
  // a plot and a scale of 0, on which nothing can be drawn: the run is refused and says so on the
  // picture.
  void zeroMeanRadiusIsARefusedRun() {
    Open();
    // A normal run comes first so that there are hints and a sample to clear. The refused run must
    // then remove both hints and leave the stream where this first run ended.
    ClickGenerate();
    QVERIFY(!form->Image1->toolTip().isEmpty());
    TypeInto(form->M, "0");
    QTest::keyClick(form->M, Qt::Key_Return);
    QCOMPARE(form->M->text(), QString("0"));
    QCOMPARE(Stream(), StateAfterRuns({}, 1));
    QVERIFY(form->Sample().StopFlag);
    QVERIFY(!form->PictureStateOf().HaveSample);
    QCOMPARE(form->PictureImage().Image().pixelColor(100, 100), QColor(255, 0, 0));
    QVERIFY(form->Image1->toolTip().isEmpty());
    QVERIFY(form->TLpoints->toolTip().isEmpty());
    QVERIFY(messages.shown.empty());
    ExpectIdleWithButtons();
  }

  // The run processes events, so a key can arrive in the middle of it. Had one of the two nested
  // keys started a run, the stream would have gone past the state of a single run.
  void enterDuringARunDoesNothing() {
    Open();
    bool nested = false;
    DuringTheRun([&] { QTest::keyClick(form->M, Qt::Key_Return); },
                 [&] {
                   nested = form->RunInProgress();
                   QTest::keyClick(form->M, Qt::Key_Return);
                   QTest::keyClick(form->N, Qt::Key_Enter);
                 });
    // Without this check the test could pass for the wrong reason: if the queued lambda had not
    // run during the run, the stream would match as well.
    QVERIFY(nested);
    QCOMPARE(Stream(), StateAfterRuns({}, 1));
  }

  void enterAfterAClickedRunStartsAnother() {
    Open();
    ClickGenerate();
    QCOMPARE(QApplication::focusWidget(), form.get());
    QTest::keyClick(form.get(), Qt::Key_Return);
    QCOMPARE(Stream(), StateAfterRuns({}, 2));
  }

  void enterInTheListsDoesNothing() {
    Open();
    // An unhandled key goes on to the parent widget, and Enter at the window starts a run. The
    // lists must therefore keep the key to themselves.
    for (QWidget* list :
         {static_cast<QWidget*>(form->TLpoints), static_cast<QWidget*>(form->CLBox1)}) {
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Return);
      QTest::keyClick(list, Qt::Key_Enter);
    }
    QCOMPARE(Stream(), kSeed);
    QVERIFY(!form->PictureImage().Exists());
  }

  void enterOnAFocusedCopyButtonCopies() {
    Open();
    ClickGenerate();
    form->Button1->setFocus();
    QTest::keyClick(form->Button1, Qt::Key_Return);
    QCOMPARE(clipboard.calls, std::vector<std::string>{"image"});
    QCOMPARE(clipboard.image.size(), QSize(503, 487));
    form->Button2->setFocus();
    QTest::keyClick(form->Button2, Qt::Key_Space);
    // rfind with position 0 tests for a prefix. The copied table has decimal commas although the C
    // locale is set, tabs between columns and CR LF at line ends.
    QVERIFY(clipboard.text.rfind("0,000\t0,000\r\n", 0) == 0);
    // Still the state after one run: Enter on a focused button pressed that button and did not
    // reach the window as a request for another run.
    QCOMPARE(Stream(), StateAfterRuns({}, 1));
  }

  void copyBeforeAnyRunSaysNothingToCopy() {
    Open();
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(messages.shown, std::vector<std::string>{"Дык нечего!"});
    QVERIFY(clipboard.calls.empty());
  }

  void layerListKeys() {
    Open();
    form->CLBox1->setFocus();
    // Minus comes first because five layers are ticked at the start, so clearing is visible. Plus
    // then starts from none ticked and has to tick the sixth as well.
    QTest::keyClick(form->CLBox1, Qt::Key_Minus);
    for (int i = 0; i < 6; ++i) {
      QVERIFY(!form->CLBox1->IsChecked(i));
    }
    QTest::keyClick(form->CLBox1, Qt::Key_Plus);
    for (int i = 0; i < 6; ++i) {
      QVERIFY(form->CLBox1->IsChecked(i));
    }
    form->CLBox1->setCurrentRow(2);
    QTest::keyClick(form->CLBox1, Qt::Key_Space);
    QVERIFY(!form->CLBox1->IsChecked(2));
    QCOMPARE(form->CLBox1->toolTip(), QString("Что показывать на картинке"));
  }

  void defaultsRestoreFieldsAndLayersOnly() {
    Open();
    ClickGenerate();
    // QImage shares its pixels until one side is written to, so this copy keeps the old picture
    // even if the window draws over its own.
    const QImage picture = form->PictureImage().Image();
    TypeInto(form->M, "3");
    TypeInto(form->G, "0.5");
    // One ticked layer is cleared and the unticked one is set, so the check after Button3 sees
    // changes undone in both directions.
    form->CLBox1->SetChecked(0, false);
    form->CLBox1->SetChecked(5, true);
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->M->text(), QString("2.00"));
    QCOMPARE(form->sigma2->text(), QString("0.50"));
    QCOMPARE(form->N->text(), QString("20"));
    QCOMPARE(form->G->text(), QString("0.05"));
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(form->CLBox1->IsChecked(i), i != 5);
    }
    QCOMPARE(form->PictureImage().Image(), picture);
    QCOMPARE(form->TLpoints->count(), 20);
  }

  void stopWhileIdleChangesNothing() {
    Open();
    // A stop request made while idle must not be remembered, or the next run would end early and
    // have fewer than 20 nests.
    QTest::mouseClick(form->BStop, Qt::LeftButton);
    QVERIFY(!form->PictureImage().Exists());
    ClickGenerate();
    QVERIFY(form->PictureStateOf().HaveSample);
    QCOMPARE(CountNests(form->Sample()), 20);
  }

  // Events are first processed while the first nest is being placed. That nest is finished and
  // counted, the run then ends, and the incomplete sample gets a red picture and no rows in the
  // table.
  void stopDuringARunEndsItAfterTheCurrentNest() {
    Open();
    DuringTheRun([&] { ClickGenerate(); }, [&] { QTest::mouseClick(form->BStop, Qt::LeftButton); });
    QCOMPARE(CountNests(form->Sample()), 1);
    QVERIFY(!form->PictureStateOf().HaveSample);
    QCOMPARE(form->PictureImage().Image().pixelColor(100, 100), QColor(255, 0, 0));
    QCOMPARE(form->TLpoints->count(), 0);
    ExpectIdleWithButtons();
  }

  void errorsAreShownAndLeaveTheWindowUsable_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative N") << "N"
                                << "-5"
                                << "Invalid floating point operation";
    QTest::newRow("negative variance") << "sigma2"
                                       << "-1"
                                       << "Invalid floating point operation";
    // With n = 20 the side would be 1e308 times about 17.9, or 1.79e309, above the largest double
    // of about 1.8e308. An extended number can still hold it, so the overflow comes with the step
    // to double.
    QTest::newRow("plot side beyond a double") << "M"
                                               << "1e308"
                                               << "Floating point overflow";
    QTest::newRow("exponential overflowing") << "G"
                                             << "-1e10"
                                             << "Floating point overflow";
  }
  void errorsAreShownAndLeaveTheWindowUsable() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Open();
    auto* edit = form->findChild<QLineEdit*>(field);
    QVERIFY(edit != nullptr);
    TypeInto(edit, text);
    // Enter is needed here: a click on Generate would first pull the value into the field's range,
    // -5 to 0 for example, and the error could not occur.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(messages.shown, std::vector<std::string>{message.toStdString()});
    ExpectIdleWithButtons();
    // The window goes on: the defaults and a click make a complete sample.
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    ClickGenerate();
    QVERIFY(form->PictureStateOf().HaveSample);
  }

  void zeroUniformForTheLogarithmIsReported() {
    // Started at 13:08:24.784 the stream's 80th draw is exactly 0. With no places (G shows 0.00
    // and reads 0) a run draws one uniform for the Poisson variate and then two per nest, so the
    // 40th nest takes the logarithm of 0.
    Open({13, 8, 24, 784});
    // Typing into N afterwards takes the focus from G, which is when G's text turns into 0.00. One
    // draw for the Poisson variate and two for each of 39 nests make 79, so the next nest begins
    // with the 80th.
    TypeInto(form->G, "0");
    TypeInto(form->N, "40");
    ClickGenerate();
    QCOMPARE(form->G->text(), QString("0.00"));
    QCOMPARE(messages.shown, std::vector<std::string>{"Floating point division by zero"});
    QCOMPARE(CountNests(form->Sample()), 39);
    QVERIFY2(!form->PictureImage().Exists(), "a failed run draws nothing");
    ExpectIdleWithButtons();
    // The second run continues the stream behind the zero instead of starting from the seed again,
    // where it would meet the same error.
    ClickGenerate();
    QCOMPARE(CountNests(form->Sample()), 40);
    QVERIFY(form->PictureStateOf().HaveSample);
  }

  void outOfMemoryIsReportedAndTheListsKept() {
    Open();
    static int allowed;
    allowed = 30;
    sampling::BeforeRecordAllocation = [] {
      // Lets 30 allocations pass, counting down from 30 to 1, and throws at the 31st. The variable
      // is static so that the lambda can use it without a capture.
      if (allowed-- <= 0) {
        throw std::bad_alloc();
      }
    };
    ClickGenerate();
    // The hook is shared by the whole program, so it must go before the next run, which would
    // otherwise run out of memory too.
    sampling::BeforeRecordAllocation = nullptr;
    QCOMPARE(messages.shown, std::vector<std::string>{"Out of memory"});
    // One allocation belongs to one record, so the places and nests made before the error add up
    // to the 30 that were allowed.
    QCOMPARE(form->Sample().NestPlaces.size() + form->Sample().Nests.size(), std::size_t{30});
    ExpectIdleWithButtons();
    ClickGenerate();
    QCOMPARE(CountNests(form->Sample()), 20);
  }

  // Stops, closes, defaults and layer changes during runs, many times over in one session: no
  // crash, no leak (the sanitizer build checks), and every window ends idle.
  void interruptionsDuringRunsRepeated() {
    for (int round = 0; round < 60; ++round) {
      // A different time in each round gives different seeds, and N grows from 60 to 119.
      Open({static_cast<int>(round % 24), round % 60, 0, round});
      form->N->SetValue(60 + round);
      int processings = 0;
      const int action = round % 4;
      std::function<void()> interrupt = [&] {
        ++processings;
        switch (action) {
          case 0:
            QTest::mouseClick(form->BStop, Qt::LeftButton);
            break;
          case 1:
            form->close();
            break;
          case 2:
            QTest::mouseClick(form->Button3, Qt::LeftButton);
            break;
          default:
            form->CLBox1->setFocus();
            // This branch is taken when round % 4 is 3. Of those rounds 3, 11, 19 and so on clear
            // all layers, and 7, 15, 23 and so on tick them all.
            QTest::keyClick(form->CLBox1, round % 8 == 3 ? Qt::Key_Minus : Qt::Key_Plus);
            break;
        }
      };
      DuringTheRun([&] { ClickGenerate(); }, interrupt);
      // Shows that the interruption came during the run: the click has returned, and no further
      // events have been processed by the test since.
      QVERIFY(processings == 1);
      QVERIFY(!form->RunInProgress());
      QVERIFY(messages.shown.empty());
      if (action >= 2) {
        QVERIFY(form->PictureStateOf().HaveSample);  // changes during a run do not stop it
      }
      // A closed window is not asked to run again; the other three actions must leave a window
      // that can complete a new run.
      if (action != 1) {
        ExpectIdleWithButtons();
        ClickGenerate();
        QVERIFY(form->PictureStateOf().HaveSample);
      }
      form.reset();
    }
  }

  void closingBeforeAnyRun() {
    Open();
    form->close();
    QVERIFY(form->PictureImage().Exists());
    const QImage image = form->PictureImage().Image();
    QCOMPARE(image.pixelColor(5, 5), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(400, 400), QColor(255, 255, 255));
    bool red = false;
    // The exact place of the letters depends on the font, so an area is searched for one pure red
    // pixel instead of testing a fixed point.
    for (int y = 10; y < 25; ++y) {
      for (int x = 10; x < 150; ++x) {
        red = red || image.pixelColor(x, y) == QColor(255, 0, 0);
      }
    }
    QVERIFY2(red, "the close notice is written at the top left");
    QVERIFY(form->Sample().Nests.empty());
  }

  void closingDuringARunStopsItAndKeepsTheNotice() {
    Open();
    form->N->SetValue(180);
    form->M->SetValue(0.1L);
    DuringTheRun([&] { ClickGenerate(); }, [&] { form->close(); });
    QVERIFY(!form->RunInProgress());
    QVERIFY(form->Sample().StopFlag);
    // The nest being placed when the window closed lands in the emptied list.
    QCOMPARE(CountNests(form->Sample()), 1);
    QVERIFY(form->Sample().NestPlaces.empty());
    // White at the point where a stopped run is red: ending the run must not paint the stop
    // picture over the close notice.
    QCOMPARE(form->PictureImage().Image().pixelColor(100, 100), QColor(255, 255, 255));
    QVERIFY(messages.shown.empty());
  }

  void closingDuringARunEndsTheProgram() {
    Open();
    form->N->SetValue(180);
    QElapsedTimer sinceClose;
    // The run has to start from inside exec(), as it does in use, so that closing the last window
    // ends a main loop that is waiting beneath the run. exec() returns 0 in that case.
    QTimer::singleShot(0, [&] {
      DuringTheRun([&] { ClickGenerate(); },
                   [&] {
                     sinceClose.start();
                     form->close();
                   });
    });
    QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // a hung close fails here
    QCOMPARE(QApplication::exec(), 0);
    // Measured from just before close(), so the time to build the window and start the run does
    // not count.
    QVERIFY(sinceClose.elapsed() < 1000);
  }
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
