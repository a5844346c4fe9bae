#include "app/colony_error_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "app/russian_plural.h"
#include "comparison/colony_reader.h"

namespace app {
namespace {

using comparison::ColonyProblem;
using comparison::ColonyValue;

QString Tr(const char* text) {
  return QCoreApplication::translate("app::ColonyErrorText", text);
}

// A piece of the file, quoted as the window quotes.
QString Quoted(const std::string& text) {
  return QStringLiteral("«%1»").arg(QString::fromStdString(text));
}

// The table's columns of a fact, TABs between them: «x», «y», «Вид».
QString QuotedColumns(const std::string& columns) {
  QStringList quoted;
  for (const QString& column : QString::fromStdString(columns).split(u'\t')) {
    quoted += Quoted(column.toStdString());
  }
  return quoted.join(QStringLiteral(", "));
}

QString Hex(unsigned value, int digits) {
  return QStringLiteral("0x") +
         QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString Count(long long count) {
  return QLocale().toString(count);
}

QString NotText(const QString& what) {
  return Tr("текст не в кодировке UTF-8, UTF-16 с меткой порядка байтов или Windows-1251: %1")
      .arg(what);
}

// The value's name as the column's header gives it.
QString ValueName(ColonyValue value) {
  switch (value) {
    case ColonyValue::X:
      return QStringLiteral("x");
    case ColonyValue::Y:
      return QStringLiteral("y");
    case ColonyValue::Radius:
      return QStringLiteral("r");
    case ColonyValue::Diameter:
      return QStringLiteral("d");
    case ColonyValue::None:
      break;
  }
  return {};
}

QString Limits() {
  return Tr("в файле колонии может быть не больше %1 МиБ и %2 строк")
      .arg(Count(static_cast<long long>(comparison::kMaxColonyBytes >> 20)),
           Count(static_cast<long long>(comparison::kMaxColonyLines)));
}

QString Beyond(const comparison::ColonyReadError& error) {
  const QString value =
      error.other.empty()
          ? Quoted(error.text)
          : QStringLiteral("%1 %2").arg(Quoted(error.text), QString::fromStdString(error.other));
  return Tr("%1: %2 — по модулю больше 1e150 м, предела координат и размеров гнёзд (расстояния "
            "между гнёздами вышли бы за пределы чисел)")
      .arg(ValueName(error.value), value);
}

QString Problem(const comparison::ColonyReadError& error) {
  const QString name = ValueName(error.value);
  switch (error.problem) {
    case ColonyProblem::Utf32Mark:
      return NotText(Tr("метка порядка байтов UTF-32 (сохраните файл в UTF-8)"));
    case ColonyProblem::UnpairedSurrogate:
      return NotText(Tr("непарный суррогат UTF-16 %1").arg(Hex(error.code, 4)));
    case ColonyProblem::NulInUtf16:
      return NotText(Tr("нулевой символ в тексте UTF-16"));
    case ColonyProblem::HalfUtf16Character:
      return NotText(Tr("текст UTF-16 обрывается на половине символа"));
    case ColonyProblem::NulByte:
      return NotText(
          Tr("нулевой байт, как в UTF-16 или UTF-32 без метки порядка байтов "
             "(сохраните файл в UTF-8)"));
    case ColonyProblem::NotWindows1251:
      return NotText(Tr("байт %1 — не UTF-8 и не символ Windows-1251").arg(Hex(error.code, 2)));
    case ColonyProblem::NotUtf8AfterMark:
      return NotText(Tr("байт %1 не в кодировке UTF-8, хотя файл начинается с метки UTF-8")
                         .arg(Hex(error.code, 2)));
    case ColonyProblem::Utf16MarkBefore8BitText:
      return Tr("файл начинается с метки порядка байтов UTF-16 (байты %1), но текст после неё не "
                "в UTF-16: в нём нет нулевых байтов, какие есть у цифр в UTF-16; сохраните файл в "
                "UTF-8 или удалите метку")
          .arg(error.bigEndian ? QStringLiteral("0xFE 0xFF") : QStringLiteral("0xFF 0xFE"));
    case ColonyProblem::StrayUtf8Byte:
      return Tr("байт %1 не в кодировке UTF-8, хотя весь остальной файл в UTF-8 (сохраните файл "
                "целиком в UTF-8)")
          .arg(Hex(error.code, 2));
    case ColonyProblem::TooManyBytes:
      return Tr("файл длиннее %1 МиБ; %2")
          .arg(Count(static_cast<long long>(comparison::kMaxColonyBytes >> 20)), Limits());
    case ColonyProblem::TooManyLines:
      return Tr("больше %1 строк; %2")
          .arg(Count(static_cast<long long>(comparison::kMaxColonyLines)), Limits());
    case ColonyProblem::TooManyFields:
      return Tr("больше %1 полей в одной строке — больше, чем столбцов в электронной таблице")
          .arg(Count(static_cast<long long>(comparison::kMaxRowFields)));
    case ColonyProblem::EmptyFile:
      return Tr("текст пуст");
    case ColonyProblem::OnlyEmptyLines:
      return Tr("в тексте только пустые строки");
    case ColonyProblem::EmptyLineBetweenRows:
      return error.text.empty()
                 ? Tr("пустая строка между строками гнёзд (пустые строки допустимы только в конце)")
                 : Tr("пустая строка %1 между строками гнёзд (строки из одних разделителей "
                      "допустимы только в конце)")
                       .arg(Quoted(error.text));
    case ColonyProblem::ValueMissingBefore:
      return Tr("нет значения перед %1").arg(Quoted(error.text));
    case ColonyProblem::ValueMissingAfter:
      return Tr("нет значения после %1").arg(Quoted(error.text));
    case ColonyProblem::BareRowWidth:
      return error.decimalCommas
                 ? Tr("ожидалось 2 или 3 числа (x y [r]), найдено: %1; числа с десятичной "
                      "запятой разделяйте точкой с запятой или табуляцией")
                       .arg(error.found)
                 : Tr("ожидалось 2 или 3 числа (x y [r]), найдено: %1").arg(error.found);
    case ColonyProblem::RowWidthAsLine:
      return Tr("ожидалось чисел: %1, как в строке %2, а найдено: %3")
          .arg(error.expected)
          .arg(error.onLine)
          .arg(error.found);
    case ColonyProblem::RowWidthAsHeader:
      return Tr("ожидалось полей: %1, как в заголовке, а найдено: %2")
          .arg(error.expected)
          .arg(error.found);
    case ColonyProblem::QuoteInsideField:
      return Tr("кавычка внутри поля без кавычек");
    case ColonyProblem::QuotedFieldNotClosed:
      return Tr("не закрыта кавычка поля");
    case ColonyProblem::TextAfterQuote:
      return Tr("текст после закрывающей кавычки поля");
    case ColonyProblem::HeaderWithoutXY:
      return Tr(
          "в строке заголовка должны быть столбцы «x» и «y» и, если есть, «r» или «radius» "
          "либо «d» или «diameter» (или по-русски: «х», «у», «радиус», «диаметр»), "
          "разделённые запятыми, точками с запятой или табуляциями");
    case ColonyProblem::UnknownUnit:
      return Tr("столбец %1: единица %2 не из тех, что понимает программа: м, см, мм, км "
                "(кириллицей или латиницей)")
          .arg(Quoted(error.text), Quoted(error.other));
    case ColonyProblem::SecondSizeColumn:
      return Tr("второй столбец размеров гнёзд: %1 вместе с %2; дайте радиусы или диаметры, но "
                "не то и другое")
          .arg(Quoted(error.text), Quoted(error.other));
    case ColonyProblem::SecondColumnNamed:
      return Tr("второй столбец с именем %1").arg(Quoted(error.text));
    case ColonyProblem::NotARunNumber:
      return Tr("в столбце «run» %1 — не номер прогона").arg(Quoted(error.text));
    case ColonyProblem::RunWithoutRunColumn:
      return Tr("прогон %1 не найти: в таблице нет столбца «run»").arg(error.run);
    case ColonyProblem::NoRowsOfRun:
      return Tr("в таблице нет строк прогона %1").arg(error.run);
    case ColonyProblem::RunsOnlyInTable:
      return Tr("прогон %1 не найти: прогоны бывают только в таблице со столбцом «run»")
          .arg(error.run);
    case ColonyProblem::NoColumnNamed:
      return Tr("столбца %1 нет; в таблице столбцы %2")
          .arg(Quoted(error.text), QuotedColumns(error.other));
    case ColonyProblem::NoRowsWhere:
      return Tr("ни в одной строке нет %1 в столбце %2")
          .arg(Quoted(error.other), Quoted(error.text));
    case ColonyProblem::WhereOnlyInTable:
      return Tr("строки по столбцу %1 выбираются только в таблице с заголовком")
          .arg(Quoted(error.text));
    case ColonyProblem::ValueMissing:
      return Tr("нет значения %1").arg(name);
    case ColonyProblem::NotFinite:
      return Tr("%1: %2 — не конечное число").arg(name, Quoted(error.text));
    case ColonyProblem::NotANumber:
      return error.decimalPoint
                 ? Tr("%1: %2 — не число (здесь ожидается десятичная точка: числа с десятичной "
                      "запятой разделяйте точкой с запятой или табуляцией)")
                       .arg(name, Quoted(error.text))
                 : Tr("%1: %2 — не число").arg(name, Quoted(error.text));
    case ColonyProblem::InvisibleCharacter:
      return (error.code == 0xFEFF
                  ? Tr("%1: %2 — не число: в нём невидимый символ %3 (метка порядка байтов); "
                       "удалите его")
                  : Tr("%1: %2 — не число: в нём невидимый символ %3; удалите его"))
          .arg(name, Quoted(error.text), Hex(error.code, 4).replace(0, 2, QStringLiteral("U+")));
    case ColonyProblem::BeyondMagnitude:
      return Beyond(error);
    case ColonyProblem::NegativeSize:
      return error.value == ColonyValue::Diameter
                 ? Tr("d: %1 — отрицательный диаметр").arg(Quoted(error.text))
                 : Tr("r: %1 — отрицательный радиус").arg(Quoted(error.text));
    case ColonyProblem::TooFewNests:
      return Tr("в колонии %1, а нужно хотя бы 2").arg(NestCount(error.found));
  }
  return Tr("колонию не прочитать");
}

}  // namespace

QString ColonyErrorText(const comparison::ColonyReadError& error) {
  return Tr("Строка %1, столбец %2: %3").arg(error.line).arg(error.column).arg(Problem(error));
}

}  // namespace app
