#include "app/engine_comparison_job.h"
#include "app/run_stop_text.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "app/locale_number.h"
#include "comparison/auto_fit.h"
#include "comparison/engine.h"
#include "comparison/g_grid.h"
#include "comparison/screening.h"

namespace app {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("EngineComparisonJob", text);
}

QString Number(double value) {
  return QLocale().toString(value, 'g', 6);
}

// Why a comparison cannot start, in the window's words.
QString ErrorText(const comparison::ComparisonError& error) {
  using Kind = comparison::ComparisonError::Kind;
  switch (error.kind) {
    case Kind::NoModel:
      switch (error.model.problem) {
        case comparison::ModelProblem::NoRadiiForM:
          return Tr("У колонии нет радиусов гнёзд: задайте M.");
        case comparison::ModelProblem::NoRadiiForSigma2:
          return Tr("У колонии нет радиусов гнёзд: задайте σ² — дисперсию радиуса.");
        case comparison::ModelProblem::RadiiMeanNotPositive:
          return Tr("Средний радиус гнёзд колонии равен %1: задайте M больше 0.")
              .arg(Number(error.model.radiiMean));
        case comparison::ModelProblem::NoRadiiToReorder:
          return Tr("У колонии нет радиусов гнёзд: выберите радиусы по модели и задайте M и σ².");
      }
      break;
    case Kind::RefusedAtEveryG:
      // The model refuses a plot whose mean number of places is beyond its reach: the largest G
      // it takes says what to do.
      if (error.largestG) {
        return Tr("Модель не может смоделировать колонию при заданных G: для её участка мест "
                  "слишком много. Наибольшее G, которое модель допускает для этой колонии, — %1 "
                  "(или нажмите «Подобрать G»).")
            .arg(WriteLocaleNumber(static_cast<double>(*error.largestG)));
      }
      return Tr("Модель не может смоделировать колонию при заданных G (при G = %1: %2).")
          .arg(Number(static_cast<double>(error.G)), ModelRefusalText(error.refusal));
    case Kind::NoDefaultRmax:
      return Tr(
          "Все гнёзда колонии лежат почти в одной точке, поэтому rmax по умолчанию нет: "
          "задайте rmax.");
    case Kind::BadRange:
      // rmax is checked by the form; the grid's own words are the system's, not the user's.
      return Tr(
          "Колонию нельзя измерить при этом rmax: задайте rmax — положительное конечное "
          "расстояние.");
  }
  return Tr("Сравнение не может начаться.");
}

}  // namespace

std::shared_ptr<const ComparisonOutcome> EngineComparisonJob::Run(
    const ComparisonRequest& request, const ComparisonProgress& progress,
    const std::atomic<bool>& stop) {
  comparison::ComparisonRequest engine;
  engine.colony = request.colony;
  engine.colonyName = request.colonyName;
  engine.M = request.M;
  engine.sigma2 = request.sigma2;
  engine.radii = request.radii;
  engine.G = request.G;
  engine.runs = request.runs;
  engine.rmax = request.rmax;
  engine.level = request.level;
  // The result does not depend on the number of threads.
  const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const auto report = [&progress](long long done, long long total) {
    if (progress) {
      progress(static_cast<int>(done), static_cast<int>(total));
    }
  };
  if (request.fitG) {
    return FitG(std::move(engine), request.seed, jobs, report, stop);
  }
  auto made = comparison::RunComparison(std::move(engine), request.seed, jobs, report, &stop);
  if (const auto* error = std::get_if<comparison::ComparisonError>(&made)) {
    throw std::runtime_error(ErrorText(*error).toStdString());
  }
  return std::make_shared<const ComparisonResultOutcome>(
      std::move(std::get<comparison::ComparisonResult>(made)));
}

std::shared_ptr<const ComparisonOutcome> EngineComparisonJob::FitG(
    comparison::ComparisonRequest engine, std::uint32_t seed, int jobs,
    const std::function<void(long long done, long long total)>& progress,
    const std::atomic<bool>& stop) {
  // No G is given, so the model's limit is the coarse pass's to respect.
  auto prepared = comparison::PrepareComparison(engine);
  auto* result = std::get_if<comparison::ComparisonResult>(&prepared);
  if (result == nullptr) {
    throw std::runtime_error(
        ErrorText(std::get<comparison::ComparisonError>(prepared)).toStdString());
  }
  result->seed = seed;
  const auto coarse = comparison::AutoCoarseG(*result);
  if (!coarse) {
    const auto why = comparison::WhyNoAutoG(*result);
    if (why && why->kind == comparison::NoAutoG::PlotTooSmall) {
      throw std::runtime_error(
          Tr("Участок модели для этой колонии так мал (%1 м, 3·M·√N), что значения G для подбора "
             "не помещаются в числа программы; проверьте M.")
              .arg(app::WriteLocaleNumber(why->side))
              .toStdString());
    }
    throw std::runtime_error(
        Tr("Модель не может смоделировать эту колонию ни при каком G: её участок слишком велик "
           "даже для наименьшего G.")
            .toStdString());
  }
  // Both passes' values: the fine pass may leave out some already compared, and values far from
  // the level are decided with the screening's fewer simulations, so the bar may end early.
  const std::optional<comparison::ScreeningRule> screening =
      comparison::ScreeningFor(result->runs, result->level);
  const long long perG =
      static_cast<long long>(result->runs) *
          comparison::SimulationPasses(result->runs, result->gridG, result->gridL) +
      (screening ? comparison::RunsMadeApart(*screening) : 0);
  const long long total =
      perG * static_cast<long long>(comparison::kAutoPassValues + comparison::kAutoFineValues);
  long long before = 0;
  const auto compareAt = [&](long double g) {
    comparison::SimulationSinks sinks;
    sinks.stop = &stop;
    long long made = 0;
    sinks.progress = [&](int done) {
      made = done;
      progress(before + done, total);
    };
    comparison::CompareScreened(*result, g, seed, jobs, sinks, comparison::FitTest::Erl, screening);
    before += made;
  };
  auto passes = comparison::CompareAutoG(*result, *coarse, comparison::FitTest::Erl, compareAt,
                                         [&stop] { return stop.load(); });
  return std::make_shared<const ComparisonResultOutcome>(std::move(*result), std::move(passes));
}

}  // namespace app
