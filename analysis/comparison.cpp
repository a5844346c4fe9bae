#include "analysis/comparison.h"

#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

namespace analysis {

namespace {

// The colony's scalar statistics checked as Finish will test them, so that a colony that cannot be
// tested is refused before any simulation, with the message Compare gives.
double CheckedLevel(const Measures& colony, double level) {
  for (const std::optional<double>& observed :
       {std::optional<double>(colony.meanNN), colony.clarkEvans, colony.meanNNGap}) {
    if (observed) {
      TestScalar(*observed, {}, level);
    }
  }
  return level;
}

}  // namespace

ComparisonBuilder::ComparisonBuilder(const Measures& colony, const DistanceGrid& gridG,
                                     const DistanceGrid& gridL, double level)
    : colony_{colony.hullArea, colony.meanNN, colony.clarkEvans, colony.meanNNGap, {}, {}},
      level_(CheckedLevel(colony, level)),
      G_(colony.G, gridG, level) {
  if (colony.L) {
    L_.emplace(*colony.L, gridL, level);
  }
}

void ComparisonBuilder::Add(const Measures& simulation, bool rankedBelow) {
  marks_.push_back(rankedBelow ? 1 : 0);
  scalars_.meanNN.push_back(simulation.meanNN);
  scalars_.clarkEvans.push_back(simulation.clarkEvans);
  scalars_.meanNNGap.push_back(simulation.meanNNGap);
  scalars_.hullArea.push_back(static_cast<double>(simulation.hullArea));
  G_.Add(&simulation.G, rankedBelow);
  if (L_) {
    L_->Add(simulation.L ? &*simulation.L : nullptr, rankedBelow);
  }
}

void ComparisonBuilder::AddAgain(const Measures& simulation) {
  G_.AddAgain(&simulation.G);
  if (L_) {
    L_->AddAgain(simulation.L ? &*simulation.L : nullptr);
  }
}

void ComparisonBuilder::Add(const Measures& scalars, std::span<const double> G,
                            std::span<const double> L, bool rankedBelow) {
  marks_.push_back(rankedBelow ? 1 : 0);
  scalars_.meanNN.push_back(scalars.meanNN);
  scalars_.clarkEvans.push_back(scalars.clarkEvans);
  scalars_.meanNNGap.push_back(scalars.meanNNGap);
  scalars_.hullArea.push_back(static_cast<double>(scalars.hullArea));
  G_.Add(G, rankedBelow);
  if (L_) {
    L_->Add(L, rankedBelow);
  }
}

void ComparisonBuilder::EndFirstPass() {
  G_.EndFirstPass();
  if (L_) {
    L_->EndFirstPass();
  }
}

ComparisonBuilder::Departures ComparisonBuilder::DeparturesOf(std::span<const double> G,
                                                              std::span<const double> L) const {
  Departures departures;
  departures.G = G_.DeparturesOf(G);
  if (L_) {
    departures.L = L_->DeparturesOf(L);
  }
  return departures;
}

void ComparisonBuilder::AddAgain(std::span<const double> G, std::span<const double> L,
                                 const Departures& departures) {
  G_.AddAgain(G, departures.G);
  if (L_) {
    L_->AddAgain(L, departures.L);
  }
}

void ComparisonBuilder::AddAllAgain(std::span<const Departures> departures, const CurveAt& G,
                                    const CurveAt& L, int jobs) {
  const auto addG = [&] {
    for (std::size_t i = 0; i < departures.size(); ++i) {
      G_.AddAgain(G(i), departures[i].G);
    }
  };
  const auto addL = [&] {
    for (std::size_t i = 0; i < departures.size() && L_; ++i) {
      L_->AddAgain(L(i), departures[i].L);
    }
  };
  if (jobs < 2 || !L_) {
    addG();
    addL();
    return;
  }
  std::exception_ptr errorL;
  std::thread threadL([&] {
    try {
      addL();
    } catch (...) {
      errorL = std::current_exception();
    }
  });
  try {
    addG();
  } catch (...) {
    threadL.join();
    throw;
  }
  threadL.join();
  if (errorL) {
    std::rethrow_exception(errorL);
  }
}

Comparison ComparisonBuilder::Finish() {
  const RankedBelow below = marks_;
  Comparison comparison;
  comparison.meanNN = TestScalar(colony_.meanNN, scalars_.meanNN, level_, below);
  if (colony_.clarkEvans) {
    comparison.clarkEvans = TestScalar(*colony_.clarkEvans, scalars_.clarkEvans, level_, below);
  }
  if (colony_.meanNNGap) {
    comparison.meanNNGap = TestScalar(*colony_.meanNNGap, scalars_.meanNNGap, level_, below);
  }
  comparison.G = G_.Finish();
  if (L_) {
    comparison.L = L_->Finish();
  }
  return comparison;
}

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& grid, double level) {
  return Compare(colony, simulations, grid, grid, level);
}

Comparison Compare(const Measures& colony, std::span<const Measures> simulations,
                   const DistanceGrid& gridG, const DistanceGrid& gridL, double level,
                   RankedBelow below) {
  if (!below.empty() && below.size() != simulations.size()) {
    throw std::invalid_argument("the simulations ranked below the colony do not match them");
  }
  ComparisonBuilder builder(colony, gridG, gridL, level);
  for (std::size_t i = 0; i < simulations.size(); ++i) {
    builder.Add(simulations[i], !below.empty() && below[i] != 0);
  }
  for (const Measures& m : simulations) {
    builder.AddAgain(m);
  }
  return builder.Finish();
}

}  // namespace analysis
