// The window in the locale the test runs under (CTest runs it under C.UTF-8 and ru_RU.UTF-8):
// fields show and read the user's decimal separator, and everything else is the same sample in
// the same text whatever the locale.
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>
#include <clocale>
#include <memory>

#include "../locale_check.h"
#include "../presentation/recording_clipboard.h"
#include "app/form1.h"
#include "app/qt_translations.h"
#include "sampling/generate_sample.h"
#include "sampling/model_defaults.h"

using app::TForm1;

namespace {

// 12:34:56.789 UTC seeds the stream with this state.
constexpr std::uint32_t kSeed = 45296789u;

// The copy of the first run at the defaults from kSeed, in any locale.
const char kFirstSampleCopy[] =
    "0,000\t0,000\r\n-5,585\t-2,029\r\n5,250\t3,775\r\n-3,174\t-6,087\r\n-1,680\t7,516\r\n"
    "1,395\t-7,716\r\n4,724\t-7,326\r\n-9,761\t3,256\r\n-9,229\t-4,712\r\n-1,161\t-10,567\r\n"
    "3,092\t10,415\r\n-6,221\t-9,348\r\n9,984\t5,604\r\n12,152\t-2,445\r\n-6,155\t-3,889\r\n"
    "-13,131\t-0,910\r\n-12,553\t-5,353\r\n5,251\t-13,383\r\n7,450\t12,167\r\n2,309\t-9,990\r\n";

std::uint32_t StateAfterOneRun(long double m) {
  sampling::ModelParameters parameters = sampling::kDefaultParameters;
  parameters.M = m;
  sampling::UniformStream stream{kSeed};
  sampling::GenerateSample(parameters, stream, nullptr);
  return stream.UniformState;
}

}  // namespace

class UserLocaleTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TForm1> form;
  presentation_test::RecordingClipboard clipboard;
  presentation_test::RecordingMessageBox messages;
  QString sep;

  // Writes a number's text with the user's separator in place of the point.
  QString Local(const char* text) const { return QString::fromLatin1(text).replace(u'.', sep); }

  void TypeInto(QWidget* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    static_cast<QLineEdit*>(field)->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }

 private slots:
  void initTestCase() {
    nestsampler_test::RequireTestLocale();
    // The fields take the separator from Qt's locale, Qt takes it from the environment, and the
    // C library's must agree with both, or the test would not be about the user's locale.
    QLocale::setDefault(QLocale::system());
    sep = QLocale().decimalPoint();
    QCOMPARE(sep, QString::fromLatin1(std::localeconv()->decimal_point));
  }

  void init() {
    clipboard = {};
    messages = {};
    form = std::make_unique<TForm1>(clipboard, messages, [] {
      return sampling::UtcTimeOfDay{12, 34, 56, 789};
    });
    form->show();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  void cleanup() { form.reset(); }

  // Qt's own words in Russian from the system's translations: a text field's menu, say.
  void qtSpeaksRussian() {
    QVERIFY(app::LoadQtTranslations(*QCoreApplication::instance(), QLocale(QLocale::Russian)));
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    QVERIFY2(undo != QStringLiteral("&Undo") && undo.contains(QRegularExpression("[А-Яа-я]")),
             qPrintable(undo));
  }

  void startUpTexts() {
    QCOMPARE(form->M->text(), Local("2.00"));
    QCOMPARE(form->sigma2->text(), Local("0.50"));
    QCOMPARE(form->N->text(), QString("20"));
    QCOMPARE(form->G->text(), Local("0.05"));
  }

  void exitCheckWritesTwoDecimals() {
    TypeInto(form->M, Local("3.5"));
    QCOMPARE(form->M->text(), Local("3.5"));
    QTest::keyClick(form->M, Qt::Key_Tab);
    QCOMPARE(form->M->text(), Local("3.50"));
    TypeInto(form->G, Local("1.2e-2"));
    QTest::keyClick(form->G, Qt::Key_Tab);
    QCOMPARE(form->G->text(), Local("0.01"));
  }

  void stepsWriteTwoDecimals() {
    form->M->setFocus();
    QTest::keyClick(form->M, Qt::Key_Up);
    QCOMPARE(form->M->text(), Local("2.01"));
    // Text that is no number steps from the minimum.
    TypeInto(form->M, Local("1.2e"));
    QTest::keyClick(form->M, Qt::Key_Up);
    QCOMPARE(form->M->text(), Local("0.02"));
    QTest::keyClick(form->M, Qt::Key_Down);
    QCOMPARE(form->M->text(), Local("0.01"));
  }

  void pasteCheckKeepsALocalNumber() {
    form->M->setFocus();
    form->M->selectAll();
    QApplication::clipboard()->setText(Local("1.5"));
    QTest::keyClick(form->M, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->M->text(), Local("1.5"));
    form->M->selectAll();
    QApplication::clipboard()->setText("1 5");
    QTest::keyClick(form->M, Qt::Key_V, Qt::ControlModifier);
    // What is no number restores the field, written with two decimals.
    QCOMPARE(form->M->text(), Local("1.50"));
  }

  void enterRunsWithTheTypedNumberAndTheSameSample() {
    TypeInto(form->M, Local("2.5"));
    QTest::keyClick(form->M, Qt::Key_Return);
    QCOMPARE(form->Sample().uniform.UniformState, StateAfterOneRun(2.5L));
    QCOMPARE(form->M->text(), Local("2.5"));
    QVERIFY(messages.shown.empty());
  }

  void sampleAndItsCopyAreTheSameInEveryLocale() {
    QTest::keyClick(form->M, Qt::Key_Return);
    QCOMPARE(form->TLpoints->count(), 20);
    QCOMPARE(form->TLpoints->item(1)->text(), QString("[-5.585] [-2.029]"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(clipboard.text, std::string(kFirstSampleCopy));
  }

  void defaultsButtonWritesTheUsersSeparator() {
    TypeInto(form->M, "4");
    TypeInto(form->G, Local("0.7"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->M->text(), Local("2.00"));
    QCOMPARE(form->sigma2->text(), Local("0.50"));
    QCOMPARE(form->G->text(), Local("0.05"));
  }
};

QTEST_MAIN(UserLocaleTest)
#include "user_locale_test.moc"
