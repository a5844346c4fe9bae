#include "app/model_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QStringList>
#include <cmath>
#include <limits>

#include "analysis/deviation_test.h"
#include "analysis/sequential_test.h"
#include "app/function_words.h"
#include "app/locale_number.h"
#include "comparison/colony_radii.h"
#include "comparison/g_grid.h"
#include "comparison/run_limits.h"
#include "sampling/uniform.h"

namespace app {
namespace {

constexpr std::int64_t kMaxRuns = comparison::kMaxRuns;
constexpr auto kPilot = static_cast<std::int64_t>(analysis::kDeviationPilot);
constexpr std::size_t kMaxGValues = comparison::kMaxGValues;

const char kErrorStyle[] = "QLineEdit { border: 1px solid #c62828; }";

QString Quoted(const QString& text) {
  return QStringLiteral("«%1»").arg(text);
}

// Why a field's text is no usable number, or nothing when it is one.
QString NumberFault(const QString& text, const sampling::ParsedNumber& number) {
  if (number.status == sampling::ParsedNumber::Status::Malformed) {
    return ModelForm::tr("%1 — не число; десятичный разделитель — %2")
        .arg(Quoted(text.trimmed()), Quoted(LocaleDecimalSeparator()));
  }
  if (!number.ok() || std::fabs(number.value) > std::numeric_limits<double>::max()) {
    return ModelForm::tr("%1 — слишком большое число").arg(Quoted(text.trimmed()));
  }
  return {};
}

}  // namespace

ModelForm::ModelForm(QWidget* parent) : QGroupBox(parent) {
  setTitle(tr("Модель"));
  auto* modelLayout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  mField = AddField(form, tr("M, средний радиус, м"),
                    tr("Средний радиус гнезда, больше 0. У колонии с радиусами — среднее её "
                       "радиусов, пока поле не изменено"));
  sigma2Field = AddField(form, tr("σ², дисперсия радиуса, м²"),
                         tr("Дисперсия радиуса гнезда, 0 или больше. У колонии с радиусами — "
                            "несмещённая дисперсия её радиусов, пока поле не изменено"));
  radiiChoice = new QComboBox;
  radiiChoice->addItem(tr("радиусы колонии в случайном порядке"));
  radiiChoice->addItem(tr("по модели: нормальные с M и σ²"));
  radiiChoice->setToolTip(
      tr("Откуда берутся радиусы гнёзд при моделировании. Радиусы колонии, каждый раз в новом "
         "случайном порядке, сохраняют уровень тестов при любом распределении радиусов. По "
         "модели радиусы разыгрываются из нормального распределения; если M и σ² взяты из "
         "радиусов колонии, тесты получаются осторожнее заявленного уровня"));
  form->addRow(tr("Радиусы при моделировании"), radiiChoice);
  gField = AddField(form, tr("G, мест на м²"), QString());
  gField->setToolTip(
      tr("Густота мест для гнёзд, больше 0. Несколько значений через точку с запятой (например, "
         "%1) дают сравнение при каждом из них с одним и тем же начальным числом генератора. "
         "Десятичный разделитель — "
         "«%2» (точка тоже подходит)")
          .arg(QStringList{WriteLocaleNumber(0.05L), WriteLocaleNumber(0.1L),
                           WriteLocaleNumber(0.2L)}
                   .join(QStringLiteral("; ")),
               LocaleDecimalSeparator()));
  gField->setPlaceholderText(tr("одно значение или несколько через «;»"));
  runsField = AddField(form, tr("Число моделирований"),
                       tr("Моделирований при каждом значении G, от 1 до 100000"));
  runsField->setText(QStringLiteral("999"));
  runsMaxField = AddField(
      form, tr("Последовательно, не больше"),
      tr("Пусто — при каждом G одно и то же число моделирований. Число — глобальный тест "
         "отклонений решается последовательно: первые %1 моделирований задают масштаб, следующие "
         "учитываются по одному, пока вывод не станет надёжным (риск, что бесконечно много "
         "моделирований дали бы иной, не больше %2), но не больше этого числа; при каждом G "
         "сначала делается столько моделирований, сколько указано выше, потом вдвое больше и ещё "
         "одно, и так далее. Не решённое до предела G остаётся нерешённым")
          .arg(kPilot)
          .arg(WriteLocaleNumber(analysis::kSequentialRisk)));
  runsMaxField->setPlaceholderText(tr("пусто: число моделирований постоянно"));
  levelField =
      AddField(form, tr("Уровень"), tr("Уровень огибающих и квантилей, больше 0 и меньше 1"));
  levelField->setText(WriteLocaleNumber(0.95));
  rmaxField = AddField(form, tr("rmax, м"),
                       tr("Наибольшее расстояние функций G(r) и L(r); пусто — у каждой своё, по "
                          "правилу spatstat"));
  rmaxField->setPlaceholderText(tr("автоматически"));

  seedField =
      AddField(form, tr("Начальное число генератора"),
               tr("Состояние генератора перед первым моделированием при каждом G, от 0 до "
                  "4294967295. Заполнено по часам при открытии окна; то же начальное число при тех "
                  "же полях даёт тот же результат"));
  modelLayout->addLayout(form);
  auto* modelButtons = new QHBoxLayout;
  fromMainWindowButton = new QPushButton(tr("Взять из главного окна"));
  fromMainWindowButton->setToolTip(tr("Скопировать M, σ² и G из полей главного окна"));
  modelButtons->addWidget(fromMainWindowButton);
  modelButtons->addStretch();
  // G(r) and L(r) are always compared; the others on request, in the buttons' row, which has room
  // for them.
  for (const analysis::SummaryFunction function : analysis::kSummaryFunctions) {
    if (analysis::kHeadlineFunctions.Has(function)) {
      continue;
    }
    const std::string_view name = analysis::InfoOf(function).name;
    auto* box = new QCheckBox(tr("и %1").arg(FunctionTitle(function)));
    box->setToolTip(
        tr("Сравнить и эту функцию: её огибающая, тесты и кривые, рядом с G(r) и "
           "L(r), которые глобальный тест берёт вместе"));
    box->setObjectName(QStringLiteral("functionChoice_") +
                       QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    modelButtons->addWidget(box);
    functionChoices_.emplace_back(function, box);
  }
  modelLayout->addLayout(modelButtons);

  // The user's own choice of radii outlasts the colony it was made for.
  QObject::connect(radiiChoice, &QComboBox::activated, this,
                   [this](int index) { radiiChosen_ = index; });
  QObject::connect(fromMainWindowButton, &QPushButton::clicked, this,
                   &ModelForm::FromMainWindowAsked);
  // Enter in any field runs the comparison, as Ctrl+Enter does anywhere in the window.
  for (QLineEdit* field :
       {mField, sigma2Field, gField, runsField, runsMaxField, levelField, rmaxField, seedField}) {
    QObject::connect(field, &QLineEdit::returnPressed, this, &ModelForm::Submitted);
  }
  const std::pair<QWidget*, const char*> names[] = {
      {mField, "mField"},           {sigma2Field, "sigma2Field"},
      {radiiChoice, "radiiChoice"}, {gField, "gField"},
      {runsField, "runsField"},     {runsMaxField, "runsMaxField"},
      {levelField, "levelField"},   {rmaxField, "rmaxField"},
      {seedField, "seedField"},     {fromMainWindowButton, "fromMainWindowButton"},
  };
  for (const auto& [widget, name] : names) {
    widget->setObjectName(QLatin1String(name));
  }
}

QLineEdit* ModelForm::AddField(QFormLayout* form, const QString& label, const QString& tip) {
  auto* field = new QLineEdit;
  field->setToolTip(tip);
  form->addRow(label, field);
  fields_.insert(field, FieldText{label, tip, {}});
  QObject::connect(field, &QLineEdit::textEdited, this,
                   [this, field] { SetFieldError(field, {}); });
  return field;
}

void ModelForm::ShowColony(const comparison::Colony& colony, const QString& mText,
                           const QString& sigma2Text) {
  // Fields still showing the previous colony's radii would pass for typed values.
  if (!radiiMText_.isEmpty() && mField->text() == radiiMText_) {
    mField->clear();
  }
  if (!radiiSigma2Text_.isEmpty() && sigma2Field->text() == radiiSigma2Text_) {
    sigma2Field->clear();
  }
  radiiMText_.clear();
  radiiSigma2Text_.clear();
  if (colony.hasRadii) {
    // What the user typed stays, for this colony as for the last (a value from the advice, say);
    // an empty field shows the colony's own.
    if (mField->text().trimmed().isEmpty()) {
      radiiMText_ = mText;
      mField->setText(radiiMText_);
    }
    if (sigma2Field->text().trimmed().isEmpty()) {
      radiiSigma2Text_ = sigma2Text;
      sigma2Field->setText(radiiSigma2Text_);
    }
    mField->setPlaceholderText(tr("среднее радиусов колонии"));
    sigma2Field->setPlaceholderText(tr("дисперсия радиусов колонии"));
    radiiChoice->setCurrentIndex(radiiChosen_ ? *radiiChosen_ : 0);
    radiiChoice->setEnabled(true);
  } else {
    radiiChoice->setCurrentIndex(1);
    radiiChoice->setEnabled(false);
    mField->setPlaceholderText(tr("обязательно: у колонии нет радиусов"));
    sigma2Field->setPlaceholderText(tr("обязательно: у колонии нет радиусов"));
  }
  SetFieldError(mField, {});
  SetFieldError(sigma2Field, {});
}

void ModelForm::Fill(const ComparisonStart& start) {
  if (!start.G.empty()) {
    QStringList values;
    for (const long double g : start.G) {
      values += WriteLocaleNumber(g);
    }
    gField->setText(values.join(QStringLiteral("; ")));
  }
  if (start.seed) {
    seedField->setText(QString::number(*start.seed));
  }
  if (start.runs) {
    runsField->setText(QString::number(*start.runs));
  }
  if (start.runsMax) {
    runsMaxField->setText(QString::number(*start.runsMax));
  }
  if (start.M) {
    mField->setText(WriteLocaleNumber(*start.M));
  }
  if (start.sigma2) {
    sigma2Field->setText(WriteLocaleNumber(*start.sigma2));
  }
  if (start.colonyRadii && radiiChoice->isEnabled()) {
    radiiChoice->setCurrentIndex(*start.colonyRadii ? 0 : 1);
  }
  if (start.level) {
    levelField->setText(WriteLocaleNumber(*start.level));
  }
  if (start.rmax) {
    rmaxField->setText(WriteLocaleNumber(*start.rmax));
  }
  if (start.functions) {
    for (const auto& [function, box] : functionChoices_) {
      box->setChecked(start.functions->Has(function));
    }
  }
  if (start.fitG) {
    gField->clear();
  }
}

void ModelForm::TakeModelFields(const ModelFields& fields) {
  mField->setText(WriteLocaleNumber(fields.M));
  sigma2Field->setText(WriteLocaleNumber(fields.sigma2));
  gField->setText(WriteLocaleNumber(fields.G));
  for (QLineEdit* field : {mField, sigma2Field, gField}) {
    SetFieldError(field, {});
  }
}

void ModelForm::SetSeed(std::uint32_t seed) {
  seedField->setText(QString::number(seed));
}

void ModelForm::SetEditable(bool editable, bool colonyHasRadii) {
  for (QWidget* input :
       std::initializer_list<QWidget*>{mField, sigma2Field, gField, runsField, runsMaxField,
                                       levelField, rmaxField, seedField, fromMainWindowButton}) {
    input->setEnabled(editable);
  }
  // Without radii the model's draws are the only choice.
  radiiChoice->setEnabled(editable && colonyHasRadii);
}

void ModelForm::SetFieldError(QLineEdit* field, const QString& text) {
  const auto found = fields_.find(field);
  if (found == fields_.end()) {
    return;
  }
  // The field is marked and its tooltip says why; the whole message goes to the window's line
  // under the buttons (ErrorSentence), so that no field moves and none is cut short.
  found->error = text;
  field->setToolTip(text.isEmpty() ? found->tip : text + QStringLiteral("\n\n") + found->tip);
  field->setStyleSheet(text.isEmpty() ? QString() : QString::fromLatin1(kErrorStyle));
}

QString ModelForm::ErrorOf(const QLineEdit* field) const {
  const auto found = fields_.find(field);
  return found != fields_.end() ? found->error : QString();
}

QString ModelForm::ErrorSentence(const QLineEdit* field) const {
  const auto found = fields_.find(field);
  if (found == fields_.end() || found->error.isEmpty()) {
    return {};
  }
  return tr("«%1»: %2").arg(found->label, found->error);
}

void ModelForm::ClearFieldErrors() {
  for (QLineEdit* field :
       {mField, sigma2Field, gField, runsField, runsMaxField, levelField, rmaxField, seedField}) {
    SetFieldError(field, {});
  }
}

// Complexity: one branch per form of the input, read top to bottom.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
QLineEdit* ModelForm::Read(bool autoG, const comparison::Colony* colony,
                           ComparisonRequest& request) {
  ClearFieldErrors();
  const bool fitG = autoG;
  QLineEdit* firstBad = nullptr;
  auto fail = [&](QLineEdit* field, const QString& text) {
    SetFieldError(field, text);
    if (firstBad == nullptr) {
      firstBad = field;
    }
  };
  const bool radii = colony != nullptr && colony->hasRadii;

  // M and sigma2: left as the colony's radii filled them (or emptied), they are the radii's.
  auto readModel = [&](QLineEdit* field, const QString& radiiText, const QString& name,
                       bool zeroAllowed) -> std::optional<long double> {
    const QString text = field->text();
    if (radii && (text.trimmed().isEmpty() || text == radiiText)) {
      return std::nullopt;
    }
    if (text.trimmed().isEmpty()) {
      fail(field, tr("Укажите %1: у колонии нет радиусов").arg(name));
      return std::nullopt;
    }
    const sampling::ParsedNumber number = ReadLocaleDecimal(text);
    if (const QString fault = NumberFault(text, number); !fault.isEmpty()) {
      fail(field, fault);
      return std::nullopt;
    }
    const bool inRange = zeroAllowed ? number.value >= 0 : static_cast<double>(number.value) > 0;
    if (!inRange) {
      fail(field, zeroAllowed ? tr("%1 должна быть 0 или больше").arg(name)
                              : tr("%1 должно быть больше 0").arg(name));
      return std::nullopt;
    }
    return number.value;
  };
  request.M = readModel(mField, radiiMText_, QStringLiteral("M"), false);
  request.sigma2 = readModel(sigma2Field, radiiSigma2Text_, QStringLiteral("σ²"), true);
  request.radii = radii && radiiChoice->currentIndex() == 0 ? comparison::RadiiSource::Colony
                                                            : comparison::RadiiSource::Model;
  if (!request.M && radii && colony != nullptr && !(comparison::RadiiMean(colony->nests) > 0)) {
    fail(mField, tr("Средний радиус колонии равен 0: укажите M больше 0"));
  }

  request.autoG = fitG;
  const QStringList items = fitG ? QStringList() : gField->text().split(u';');
  for (const QString& item : items) {
    if (item.trimmed().isEmpty()) {
      continue;  // a doubled or trailing semicolon
    }
    const sampling::ParsedNumber number = ReadLocaleDecimal(item);
    if (QString fault = NumberFault(item, number); !fault.isEmpty()) {
      if (number.status == sampling::ParsedNumber::Status::Malformed) {
        fault += tr("; значения списка разделяются «;»");
      }
      fail(gField, fault);
      break;
    }
    if (!(static_cast<double>(number.value) > 0)) {
      fail(gField, tr("G должно быть больше 0, а не %1").arg(Quoted(item.trimmed())));
      break;
    }
    request.G.push_back(number.value);
  }
  if (ErrorOf(gField).isEmpty() && !fitG) {
    if (request.G.empty()) {
      fail(gField, tr("Укажите G: одно значение или несколько через «;»"));
    } else if (request.G.size() > kMaxGValues) {
      fail(gField, tr("Не больше %1 значений G за одно сравнение").arg(kMaxGValues));
    }
  }

  if (const auto runs = ReadWholeNumber(runsField->text(), 1, kMaxRuns)) {
    request.runs = static_cast<int>(*runs);
  } else {
    fail(runsField, tr("Целое число от 1 до %1").arg(kMaxRuns));
  }
  if (!runsMaxField->text().trimmed().isEmpty()) {
    if (const auto most = ReadWholeNumber(runsMaxField->text(), kPilot + 1, kMaxRuns); !most) {
      fail(runsMaxField, tr("Целое число от %1 до %2 (первые %3 моделирований задают масштаб "
                            "теста) или пусто")
                             .arg(kPilot + 1)
                             .arg(kMaxRuns)
                             .arg(kPilot));
    } else if (ErrorOf(runsField).isEmpty() && *most < request.runs) {
      fail(runsMaxField, tr("Не меньше числа моделирований (%1), с которого начинается каждое G")
                             .arg(request.runs));
    } else {
      request.runsMax = static_cast<int>(*most);
    }
  }

  // The level as the tests will use it: a level just below 1 may round to 1 as a double.
  const sampling::ParsedNumber level = ReadLocaleDecimal(levelField->text());
  if (const auto value = static_cast<double>(level.value); level.ok() && value > 0 && value < 1) {
    request.level = value;
    using Problem = comparison::RunsForLevelProblem;
    const std::optional<Problem> problem = comparison::CheckRunsForLevel(request.runs, value);
    if (problem && problem->kind == Problem::Kind::LevelTooHigh) {
      // The highest level written as a person would, within it.
      fail(levelField, tr("При таком уровне ни один тест не может отвергнуть модель даже при %1 "
                          "моделированиях; укажите уровень не больше %2")
                           .arg(kMaxRuns)
                           .arg(WriteLocaleNumber(std::floor(problem->mostLevel * 1e5) / 1e5)));
    } else if (problem && ErrorOf(runsField).isEmpty()) {
      fail(runsField, tr("Слишком мало моделирований для уровня %1: при числе меньше %2 "
                         "p-значение не может опуститься до %3, и ни один тест не отвергнет "
                         "модель; укажите %2 или больше")
                          .arg(levelField->text().trimmed())
                          .arg(problem->fewest)
                          .arg(WriteLocaleNumber(std::round((1 - value) * 1e9) / 1e9)));
    }
  } else {
    fail(levelField, tr("Число больше 0 и меньше 1, например %1").arg(WriteLocaleNumber(0.95)));
  }

  if (!rmaxField->text().trimmed().isEmpty()) {
    const sampling::ParsedNumber rmax = ReadLocaleDecimal(rmaxField->text());
    if (const QString fault = NumberFault(rmaxField->text(), rmax); !fault.isEmpty()) {
      fail(rmaxField, fault);
    } else if (!(static_cast<double>(rmax.value) > 0)) {
      fail(rmaxField, tr("rmax должно быть больше 0 (или пусто: автоматически)"));
    } else {
      request.rmax = static_cast<double>(rmax.value);
    }
  }

  request.functions = analysis::kDefaultFunctions;
  for (const auto& [function, box] : functionChoices_) {
    if (box->isChecked()) {
      request.functions.Add(function);
    }
  }

  if (const auto seed = ReadWholeNumber(seedField->text(), 0, sampling::kMaxSeed)) {
    request.seed = static_cast<std::uint32_t>(*seed);
  } else {
    fail(seedField, tr("Целое число от 0 до 4294967295"));
  }

  return firstBad;
}

}  // namespace app
