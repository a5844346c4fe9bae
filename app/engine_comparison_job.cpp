#include "app/engine_comparison_job.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <stdexcept>
#include <thread>

#include "comparison/engine.h"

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
          return Tr("У колонии нет радиусов гнёзд: задайте sigma2.");
        case comparison::ModelProblem::RadiiMeanNotPositive:
          return Tr("Средний радиус гнёзд колонии равен %1: задайте M больше 0.")
              .arg(Number(error.model.radiiMean));
      }
      break;
    case Kind::RefusedAtEveryG:
      return Tr("Модель не может смоделировать колонию при заданных G (при G = %1: %2).")
          .arg(Number(static_cast<double>(error.G)), QString::fromStdString(error.reason));
    case Kind::NoDefaultRmax:
      return Tr(
          "Все гнёзда колонии лежат почти в одной точке, поэтому rmax по умолчанию нет: "
          "задайте rmax.");
    case Kind::BadRange:
      return Tr("Колонию нельзя измерить: %1").arg(QString::fromStdString(error.reason));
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
  engine.G = request.G;
  engine.runs = request.runs;
  engine.rmax = request.rmax;
  engine.level = request.level;
  // The result does not depend on the number of threads.
  const int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto made = comparison::RunComparison(
      std::move(engine), request.seed, jobs,
      [&progress](long long done, long long total) {
        if (progress) {
          progress(static_cast<int>(done), static_cast<int>(total));
        }
      },
      &stop);
  if (const auto* error = std::get_if<comparison::ComparisonError>(&made)) {
    throw std::runtime_error(ErrorText(*error).toStdString());
  }
  return std::make_shared<const ComparisonResultOutcome>(
      std::move(std::get<comparison::ComparisonResult>(made)));
}

}  // namespace app
