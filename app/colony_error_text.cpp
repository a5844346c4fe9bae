#include "app/colony_error_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <array>

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ColonyErrorText", text);
}

// The reader quotes text as 'text' (cut with "..." when long); the window quotes as «text».
QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

// The reader's wording, matched whole, and its Russian. Patterns capture the parts carried over
// (column names, quoted text, counts) as %1, %2, ...
struct Wording {
  const char* english;
  const char* russian;
  int quoted;  // the capture that is quoted text, 0 for none
};

QString Translate(const QString& what) {
  static const std::array<Wording, 24> kWordings = {{
      {R"(the file is empty)", QT_TRANSLATE_NOOP("app::ColonyErrorText", "текст пуст"), 0},
      {R"(the file has only empty lines)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "в тексте только пустые строки"), 0},
      {R"(an empty line between rows \(only trailing empty lines are allowed\))",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "пустая строка между строками гнёзд (пустые строки допустимы только в "
                         "конце)"),
       0},
      {R"((x|y|r|d) is '(.*)', not a finite number)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "%1: %2 — не конечное число"), 2},
      {R"((x|y|r|d): '(.*)' is not a number \(decimal point expected\))",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "%1: %2 — не число (здесь ожидается десятичная точка: числа с "
                         "десятичной запятой разделяйте точкой с запятой или табуляцией)"),
       2},
      {R"((x|y|r|d): '(.*)' is not a number)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "%1: %2 — не число"), 2},
      {R"((x|y|r|d): '(.*)' is beyond 1e150 m in magnitude, .*)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "%1: %2 — по модулю больше 1e150 м, предела координат и размеров гнёзд "
                         "(расстояния между гнёздами вышли бы за пределы чисел)"),
       2},
      // A value in a unit the header gives, which follows the value.
      {R"((x|y|r|d): '(.*)' (\S+) is beyond 1e150 m in magnitude, .*)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "%1: %2 %3 — по модулю больше 1e150 м, предела координат и размеров гнёзд "
                         "(расстояния между гнёздами вышли бы за пределы чисел)"),
       2},
      {R"(r: '(.*)' is a negative radius)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "r: %1 — отрицательный радиус"), 1},
      {R"(d: '(.*)' is a negative diameter)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "d: %1 — отрицательный диаметр"), 1},
      {R"(the (x|y|r|d) value is missing)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "нет значения %1"), 0},
      {R"(a value is missing before '(.*)')",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "нет значения перед %1"), 1},
      {R"(a value is missing after '(.*)')",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "нет значения после %1"), 1},
      {R"(expected 2 or 3 numbers \(x y \[r\]\), found (\d+); numbers with decimal commas must be separated by semicolons or TABs)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "ожидалось 2 или 3 числа (x y [r]), найдено: %1; числа с десятичной "
                         "запятой разделяйте точкой с запятой или табуляцией"),
       0},
      {R"(expected 2 or 3 numbers \(x y \[r\]\), found (\d+))",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "ожидалось 2 или 3 числа (x y [r]), найдено: %1"),
       0},
      {R"(expected (\d+) numbers as on line (\d+), found (\d+))",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "ожидалось чисел: %1, как в строке %2, а найдено: %3"),
       0},
      {R"(expected (\d+) fields as in the header, found (\d+))",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "ожидалось полей: %1, как в заголовке, а найдено: %2"),
       0},
      {R"(the header row must name columns x and y, .*)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "в строке заголовка должны быть столбцы x и y и, если есть, r или "
                         "radius либо d или diameter (или по-русски: х, у, радиус, диаметр), "
                         "разделённые запятыми, точками с запятой или табуляциями"),
       0},
      // Two quoted parts, quoted in the Russian text itself.
      {R"(column '(.*)': the unit '(.*)' is none of .*)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "столбец «%1»: единица «%2» не из тех, что понимает программа: м, см, "
                         "мм, км (кириллицей или латиницей)"),
       0},
      {R"(a second column of nest sizes: '(.*)' as well as '(.*)'; give radii or diameters, not both)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText",
                         "второй столбец размеров гнёзд: «%1» вместе с «%2»; дайте радиусы или "
                         "диаметры, но не то и другое"),
       0},
      {R"(a second column named '(.*)')",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "второй столбец с именем %1"), 1},
      {R"(a quoted field is not closed)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "не закрыта кавычка поля"), 0},
      {R"(a quote inside an unquoted field)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "кавычка внутри поля без кавычек"), 0},
      {R"(text after the closing quote of a field)",
       QT_TRANSLATE_NOOP("app::ColonyErrorText", "текст после закрывающей кавычки поля"), 0},
  }};
  for (const Wording& wording : kWordings) {
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromUtf8(wording.english)));
    const QRegularExpressionMatch match = pattern.match(what);
    if (!match.hasMatch()) {
      continue;
    }
    QStringList parts;
    for (int i = 1; i <= match.lastCapturedIndex(); ++i) {
      parts += i == wording.quoted ? Quoted(match.captured(i)) : match.captured(i);
    }
    // One substitution for all the parts, so that a % in the colony's text stays as it is.
    const QString text = Tr(wording.russian);
    switch (parts.size()) {
      case 0:
        return text;
      case 1:
        return text.arg(parts[0]);
      case 2:
        return text.arg(parts[0], parts[1]);
      default:
        return text.arg(parts[0], parts[1], parts[2]);
    }
  }
  static const QRegularExpression kNests(
      QStringLiteral(R"(^the colony has (\d+) nests?; at least 2 are needed$)"));
  if (const QRegularExpressionMatch match = kNests.match(what); match.hasMatch()) {
    return Tr("в колонии %1, а нужно хотя бы 2").arg(NestCount(match.captured(1).toLongLong()));
  }
  static const QRegularExpression kStrayByte(QStringLiteral(
      R"(^the file is not text in UTF-8, UTF-16 with a byte-order mark or Windows-1251: byte )"
      R"((0x[0-9A-F]{2}) is not UTF-8, though the rest of the file is UTF-8 \(save it as UTF-8 )"
      R"(throughout\)$)"));
  if (const QRegularExpressionMatch match = kStrayByte.match(what); match.hasMatch()) {
    return Tr("байт %1 не в кодировке UTF-8, хотя весь остальной файл в UTF-8 (сохраните файл "
              "целиком в UTF-8)")
        .arg(match.captured(1));
  }
  static const QRegularExpression kEncoding(QStringLiteral(
      R"(^the file is not text in UTF-8, UTF-16 with a byte-order mark or Windows-1251: (.*)$)"));
  if (const QRegularExpressionMatch match = kEncoding.match(what); match.hasMatch()) {
    return Tr("текст не в кодировке UTF-8, UTF-16 с меткой порядка байтов или Windows-1251: %1")
        .arg(match.captured(1));
  }
  return what;
}

}  // namespace

QString NestCount(long long count) {
  const long long lastTwo = count % 100;
  const long long last = count % 10;
  const char* word =
      (lastTwo >= 11 && lastTwo <= 14) ? QT_TRANSLATE_NOOP("app::ColonyErrorText", "гнёзд")
      : last == 1                      ? QT_TRANSLATE_NOOP("app::ColonyErrorText", "гнездо")
      : (last >= 2 && last <= 4)       ? QT_TRANSLATE_NOOP("app::ColonyErrorText", "гнезда")
                                       : QT_TRANSLATE_NOOP("app::ColonyErrorText", "гнёзд");
  return QStringLiteral("%1 %2").arg(count).arg(Tr(word));
}

QString ColonyErrorText(const comparison::ColonyReadError& error) {
  return Tr("Строка %1, столбец %2: %3")
      .arg(error.line)
      .arg(error.column)
      .arg(Translate(QString::fromStdString(error.what)));
}

}  // namespace app
