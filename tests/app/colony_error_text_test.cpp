// The window's wording of every colony the reader refuses: Russian throughout, the pieces of the
// file it quotes and the symbols of the columns apart.
#include <QCoreApplication>
#include <QRegularExpression>
#include <QtTest>

#include "app/colony_error_text.h"
#include "comparison/colony_reader.h"
#include "tests/comparison/bad_colonies.h"

namespace {

using comparison::ColonyProblem;
using comparison::ColonyReadError;

// The Latin words of `text` outside what it quotes of the file («...»), its hexadecimal bytes and
// its numbers, other than the columns' symbols and the names of encodings.
QStringList LatinWords(QString text, const QString& unit) {
  text.remove(QRegularExpression(QStringLiteral("«[^»]*»")));
  text.remove(QRegularExpression(QStringLiteral("\\b0x[0-9A-F]+\\b")));
  text.remove(QRegularExpression(QStringLiteral("\\b\\d+e\\d+\\b")));
  static const QStringList kAllowed = {QStringLiteral("x"),   QStringLiteral("y"),
                                       QStringLiteral("r"),   QStringLiteral("d"),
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

class ColonyErrorTextTest : public QObject {
  Q_OBJECT

 private slots:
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

  // A % in the file's text is shown as it is, not taken for a place of an argument.
  void percentInTheFileStays() {
    const auto read = comparison::ReadColony("0;0\n1;%1x\n");
    QVERIFY(std::holds_alternative<ColonyReadError>(read));
    QCOMPARE(app::ColonyErrorText(std::get<ColonyReadError>(read)),
             QStringLiteral("Строка 2, столбец 3: y: «%1x» — не число"));
  }
};

}  // namespace

QTEST_GUILESS_MAIN(ColonyErrorTextTest)
#include "colony_error_text_test.moc"
