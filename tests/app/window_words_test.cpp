// The window's wording of what the engine reports as facts (a colony the reader refuses, a model
// that refuses the colony, runs that stop): Russian throughout, the pieces of the file it quotes,
// the symbols of the model and the names of encodings apart.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QtTest>
#include <new>

#include "app/colony_error_text.h"
#include "app/file_dialogs.h"
#include "app/run_stop_text.h"
#include "comparison/colony_reader.h"
#include "tests/comparison/bad_colonies.h"

namespace {

using comparison::ColonyProblem;
using comparison::ColonyReadError;

// The Latin words of `text` outside what it quotes of the file («...»), its hexadecimal bytes and
// its numbers and Unicode's names of characters (U+FEFF), other than symbols and the names of
// encodings.
QStringList LatinWords(QString text, const QString& unit) {
  text.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
  text.remove(QRegularExpression(QStringLiteral("\\b0x[0-9A-F]+\\b")));
  text.remove(QRegularExpression(QStringLiteral("\\bU\\+[0-9A-F]{4,6}\\b")));
  text.remove(QRegularExpression(QStringLiteral("\\b\\d+e\\d+\\b")));
  // Symbols: the columns' (x, y, r, d), the model's (G, M, N) and e of e^-lambda.
  static const QStringList kAllowed = {
      QStringLiteral("x"),   QStringLiteral("y"),      QStringLiteral("r"), QStringLiteral("d"),
      QStringLiteral("G"),   QStringLiteral("M"),      QStringLiteral("N"), QStringLiteral("e"),
      QStringLiteral("UTF"), QStringLiteral("Windows")};
  QStringList words;
  const QRegularExpression latin(QStringLiteral("[A-Za-z]+"));
  for (const QRegularExpressionMatch& match : latin.globalMatch(text)) {
    const QString word = match.captured();
    if (!kAllowed.contains(word) && word != unit) {
      words += word;
    }
  }
  return words;
}

class WindowWordsTest : public QObject {
  Q_OBJECT

 private slots:
  // The file dialog's "Type" column: folders, files by their suffix, files without one.
  void fileTypesAreWordedInRussian() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const app::RussianFileTypes types;
    QCOMPARE(types.type(QFileInfo(folder.path())), QString("Папка"));
    QCOMPARE(types.type(QFileInfo(folder.filePath("колония.csv"))), QString("Файл CSV"));
    QCOMPARE(types.type(QFileInfo(folder.filePath("README"))), QString("Файл"));
    QCOMPARE(types.type(QFileInfo(QStringLiteral("/"))), QString("Диск"));
  }

  void everyRefusedColonyIsWordedInRussian() {
    for (const colony_fixtures::BadCase& c : colony_fixtures::BadColonies()) {
      const auto read = comparison::ReadColony(c.text, c.run);
      QVERIFY2(std::holds_alternative<ColonyReadError>(read), c.name);
      const ColonyReadError& error = std::get<ColonyReadError>(read);
      const QString text = app::ColonyErrorText(error);
      QVERIFY2(text.startsWith(
                   QStringLiteral("Строка %1, столбец %2: ").arg(error.line).arg(error.column)),
               qPrintable(text));
      const QStringList latin = LatinWords(text, QString::fromStdString(error.other));
      QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("%1: %2 in: %3")
                                               .arg(QString::fromUtf8(c.name),
                                                    latin.join(QStringLiteral(", ")), text)));
    }
  }

  // Every kind of problem, the limits of the file included, with pieces of text to quote.
  void everyProblemIsWordedInRussian() {
    for (int kind = 0; kind <= static_cast<int>(ColonyProblem::TooFewNests); ++kind) {
      for (const comparison::ColonyValue value :
           {comparison::ColonyValue::X, comparison::ColonyValue::Diameter}) {
        ColonyReadError error{.line = 3,
                              .column = 7,
                              .problem = static_cast<ColonyProblem>(kind),
                              .value = value,
                              .text = "abc",
                              .other = "ft",
                              .found = 4,
                              .expected = 3,
                              .onLine = 2,
                              .run = 5,
                              .code = 0xA0};
        const QString text = app::ColonyErrorText(error);
        const QStringList latin = LatinWords(text, QStringLiteral("ft"));
        QVERIFY2(latin.isEmpty(), qPrintable(QStringLiteral("problem %1: %2 in: %3")
                                                 .arg(kind)
                                                 .arg(latin.join(QStringLiteral(", ")), text)));
        QVERIFY2(!text.contains(QStringLiteral("колонию не прочитать")), qPrintable(text));
      }
    }
  }

  // Every refusal of the model and every way a set of runs stops.
  void refusalsAndStopsAreWordedInRussian() {
    sampling::Refusal beyond;
    beyond.lambda = 12000.5L;
    beyond.plotSide = 1000;
    beyond.mostPlaces = 11355.5;
    beyond.largestG = 0.011355L;
    beyond.largestN = 38;
    sampling::Refusal onlyM = beyond;
    onlyM.largestG.reset();
    onlyM.largestN.reset();
    onlyM.largestM = 0.5L;
    sampling::Refusal noPlot;
    noPlot.kind = sampling::Refusal::Kind::NoPlot;
    sampling::Refusal noNests;
    noNests.kind = sampling::Refusal::Kind::NoNests;
    QStringList texts;
    for (const sampling::Refusal& refusal : {beyond, onlyM, noPlot, noNests}) {
      texts += app::ModelRefusalText(refusal);
      texts += app::RunStopText({.run = 4, .kind = sampling::RunKind::Refused, .refusal = refusal});
    }
    texts += app::RunStopText({.run = 4, .kind = sampling::RunKind::Refused, .lambda = 9e9L});
    texts += app::RunStopText(
        {.run = 4, .kind = sampling::RunKind::Failed, .failure = std::bad_alloc().what()});
    texts += app::RunStopText({.run = 4,
                               .kind = sampling::RunKind::Failed,
                               .failure = "vector::_M_realloc_insert",
                               .madeAgain = true});
    texts += app::RunStopText({.run = 7, .cameOutDifferently = true});
    texts += app::RunStopText({.cameOutDifferently = true});
    texts += app::RunStopText({.requested = true});
    for (const QString& text : texts) {
      const QStringList latin = LatinWords(text, {});
      QVERIFY2(latin.isEmpty(),
               qPrintable(QStringLiteral("%1 in: %2").arg(latin.join(QStringLiteral(", ")), text)));
    }
    QVERIFY(texts.contains(QStringLiteral("моделирование 4 не удалось: не хватило памяти")));
  }

  // A % in the file's text is shown as it is, not taken for a place of an argument.
  void percentInTheFileStays() {
    const auto read = comparison::ReadColony("0;0\n1;%1x\n");
    QVERIFY(std::holds_alternative<ColonyReadError>(read));
    QCOMPARE(app::ColonyErrorText(std::get<ColonyReadError>(read)),
             QStringLiteral("Строка 2, столбец 3: y: «%1x» — не число"));
  }
};

}  // namespace

QTEST_GUILESS_MAIN(WindowWordsTest)
#include "window_words_test.moc"
