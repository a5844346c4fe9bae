/*
 * Supplies the translated wording for the summary functions: short names such as L(r), lists of
 * them, full titles, and what leaving the envelope on either side means. It keeps no state, and
 * each text is chosen by the function, with the side added for the envelope.
 */
#include "app/function_words.h"

#include <QCoreApplication>
#include <cstddef>
#include <vector>

namespace app {
namespace {

// All texts share this one context, so a translation filed under another is not found.
QString Tr(const char* text) {
  return QCoreApplication::translate("app::GlobalTest", text);
}

}  // namespace

QString FunctionName(analysis::SummaryFunction function) {
  const std::string_view symbol = analysis::InfoOf(function).symbol;
  // The length is passed because a string_view need not end in a zero.
  return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size())) +
         QStringLiteral("(r)");
}

QString FunctionNames(analysis::FunctionSet functions) {
  const std::vector<analysis::SummaryFunction> list = functions.List();
  QString names;
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Testing the first position before the last keeps a single name free of " и ". Three names
    // read "a, b и c"; an empty set gives an empty string.
    names += (i == 0                 ? QString()
              : i + 1 == list.size() ? Tr(" и ")
                                     : QStringLiteral(", ")) +
             FunctionName(list[i]);
  }
  return names;
}

QString FunctionTitle(analysis::SummaryFunction function) {
  switch (function) {
    case analysis::SummaryFunction::G:
      return Tr("функция ближайшего соседа G(r)");
    case analysis::SummaryFunction::L:
      return Tr("L-функция L(r)");
    case analysis::SummaryFunction::Pcf:
      return Tr("функция парной корреляции g(r)");
  }
  return {};
}

QString EnvelopeMeaning(analysis::SummaryFunction function, comparison::EnvelopeSide side) {
  // Any side other than Above is worded as below.
  const bool above = side == comparison::EnvelopeSide::Above;
  switch (function) {
    case analysis::SummaryFunction::G:
      // G(r) is the share of nests whose nearest neighbour lies within r, so a higher curve means
      // shorter distances.
      return above ? Tr("ближайшие соседи ближе, чем в модели, — там колония скученнее")
                   : Tr("ближайшие соседи дальше, чем в модели, — там колония регулярнее");
    case analysis::SummaryFunction::L:
      return above ? Tr("соседей в пределах r больше, чем в модели, — там колония скученнее")
                   : Tr("соседей в пределах r меньше, чем в модели, — там колония регулярнее");
    case analysis::SummaryFunction::Pcf:
      return above ? Tr("пар гнёзд на расстоянии r больше, чем в модели, — там колония скученнее")
                   : Tr("пар гнёзд на расстоянии r меньше, чем в модели, — там колония "
                        "регулярнее");
  }
  return {};
}

}  // namespace app
