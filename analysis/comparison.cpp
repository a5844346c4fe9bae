#include "analysis/comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The simulations the builder is told of: those of the passes, or the count it was given.
std::size_t Coming(const std::optional<ComparisonBuilder::GlobalInPasses>& passes,
                   std::size_t simulations) {
  return passes ? std::max(passes->simulations, simulations) : simulations;
}

// The depth of the tails each function keeps from the first pass: none without the global tests
// in the passes or the deviation test, and never none with them, so that the tails are there to
// record. The deviation test shares them, so they are as deep as its order statistics and the
// pointwise envelope need for the simulations to come.
std::size_t FirstPassDepth(const std::optional<ComparisonBuilder::GlobalInPasses>& passes,
                           std::size_t simulations, const Measures& colony,
                           const DistanceGrid& gridG, const DistanceGrid& gridL, double level) {
  const std::size_t coming = Coming(passes, simulations);
  const bool deviation = coming > 0 && colony.L.has_value();
  if (!passes && !deviation) {
    return 0;
  }
  std::size_t depth = std::max(std::size_t{1}, PointwiseRank(level, coming));
  if (deviation) {
    depth = std::max(depth, DeviationRank(coming + 1));
  }
  if (passes) {
    const std::size_t points = gridG.r.size() + (colony.L ? gridL.r.size() : 0);
    depth = std::max(depth, ErlTailDepth(passes->simulations, points, level, passes->budget));
  }
  return depth;
}

bool Finite(std::span<const double> curve) {
  return !curve.empty() &&
         std::all_of(curve.begin(), curve.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

ComparisonBuilder::ComparisonBuilder(const Measures& colony, const DistanceGrid& gridG,
                                     const DistanceGrid& gridL, double level,
                                     std::optional<GlobalInPasses> passes, std::size_t simulations,
                                     bool stream)
    : colony_{colony.hullArea,
              colony.boxArea,
              colony.meanNN,
              colony.clarkEvans,
              colony.meanNNGap,
              {},
              {}},
      level_(CheckedLevel(colony, level)),
      inPasses_(passes.has_value()),
      G_(colony.G, gridG, level, FirstPassDepth(passes, simulations, colony, gridG, gridL, level)),
      colonyG_(colony.G),
      colonyL_(colony.L) {
  if (colony.L) {
    L_.emplace(*colony.L, gridL, level,
               FirstPassDepth(passes, simulations, colony, gridG, gridL, level));
  }
  const std::size_t coming = Coming(passes, simulations);
  if (coming > 0 && colony.L) {
    // The function tests keep the simulations' tails from the first pass, as deep as the
    // deviation test needs (FirstPassDepth): it shares them.
    deviationG_.emplace(colony.G, coming,
                        DeviationBuilder::Shared{&G_.Tails(), [this] { return G_.Sums(); }},
                        stream);
    deviationL_.emplace(*colony.L, coming,
                        DeviationBuilder::Shared{&L_->Tails(), [this] { return L_->Sums(); }},
                        stream);
  }
}

void ComparisonBuilder::AddDeviationsAgain(std::size_t index, const Departures& departures) {
  if (departures.deviationG) {
    deviationG_->AddAgain(index, *departures.deviationG);
  }
  if (departures.deviationL) {
    deviationL_->AddAgain(index, *departures.deviationL);
  }
}

bool ComparisonBuilder::DeviatesG(std::size_t index) const {
  return deviationG_ && marks_[index] == 0 && (defined_[index] & kG) != 0;
}

bool ComparisonBuilder::DeviatesL(std::size_t index) const {
  return deviationL_ && marks_[index] == 0 && (defined_[index] & kL) != 0;
}

void ComparisonBuilder::AddDeviations(std::size_t index, std::span<const double> G,
                                      std::span<const double> L) {
  if (DeviatesG(index)) {
    deviationG_->Add(index, G);
  }
  if (DeviatesL(index)) {
    deviationL_->Add(index, L);
  }
}

void ComparisonBuilder::Add(const Measures& simulation, bool rankedBelow) {
  defined_.push_back(static_cast<char>((Finite(simulation.G) ? kG : 0) |
                                       (L_ && simulation.L && Finite(*simulation.L) ? kL : 0)));
  marks_.push_back(rankedBelow ? 1 : 0);
  scalars_.meanNN.push_back(simulation.meanNN);
  scalars_.clarkEvans.push_back(simulation.clarkEvans);
  scalars_.meanNNGap.push_back(simulation.meanNNGap);
  scalars_.hullArea.push_back(static_cast<double>(simulation.hullArea));
  scalars_.boxArea.push_back(simulation.boxArea);
  G_.Add(&simulation.G, rankedBelow);
  if (L_) {
    L_->Add(simulation.L ? &*simulation.L : nullptr, rankedBelow);
  }
  AddDeviations(marks_.size() - 1, simulation.G,
                simulation.L ? std::span<const double>(*simulation.L) : std::span<const double>());
}

void ComparisonBuilder::AddAgain(const Measures& simulation) {
  EndFirstPass();
  const std::size_t index = again_++;
  G_.AddAgain(&simulation.G);
  if (RecordsG(index)) {
    ownersG_->Add(static_cast<std::uint32_t>(index), simulation.G);
  }
  if (DeviatesG(index)) {
    deviationG_->AddAgain(index, deviationG_->MeasureOf(index, simulation.G));
  }
  if (DeviatesL(index)) {
    deviationL_->AddAgain(index, deviationL_->MeasureOf(index, *simulation.L));
  }
  if (L_) {
    L_->AddAgain(simulation.L ? &*simulation.L : nullptr);
    if (RecordsL(index)) {
      ownersL_->Add(static_cast<std::uint32_t>(index), *simulation.L);
    }
  }
}

void ComparisonBuilder::Add(const Measures& scalars, std::span<const double> G,
                            std::span<const double> L, bool rankedBelow) {
  defined_.push_back(static_cast<char>((Finite(G) ? kG : 0) | (L_ && Finite(L) ? kL : 0)));
  marks_.push_back(rankedBelow ? 1 : 0);
  scalars_.meanNN.push_back(scalars.meanNN);
  scalars_.clarkEvans.push_back(scalars.clarkEvans);
  scalars_.meanNNGap.push_back(scalars.meanNNGap);
  scalars_.hullArea.push_back(static_cast<double>(scalars.hullArea));
  scalars_.boxArea.push_back(scalars.boxArea);
  G_.Add(G, rankedBelow);
  if (L_) {
    L_->Add(L, rankedBelow);
  }
  AddDeviations(marks_.size() - 1, G, L);
}

void ComparisonBuilder::EndFirstPass() {
  G_.EndFirstPass();
  if (L_) {
    L_->EndFirstPass();
  }
  if (inPasses_ && !ownersG_) {
    ownersG_.emplace(G_.Tails());
    if (L_) {
      ownersL_.emplace(L_->Tails());
    }
  }
  if (deviationG_) {
    deviationG_->EndFirstPass();
    deviationL_->EndFirstPass();
  }
}

bool ComparisonBuilder::RecordsG(std::size_t index) const {
  return ownersG_ && index < marks_.size() && marks_[index] == 0 && (defined_[index] & kG) != 0;
}

bool ComparisonBuilder::RecordsL(std::size_t index) const {
  return ownersL_ && index < marks_.size() && marks_[index] == 0 && (defined_[index] & kL) != 0;
}

ComparisonBuilder::Departures ComparisonBuilder::DeparturesOf(std::size_t index,
                                                              std::span<const double> G,
                                                              std::span<const double> L) const {
  Departures departures;
  departures.G = G_.DeparturesOf(G);
  if (L_) {
    departures.L = L_->DeparturesOf(L);
  }
  // Locating the values only reads the records, which the second pass fills in turn.
  if (departures.G && RecordsG(index)) {
    departures.tailsG = ownersG_->Locate(G);
  }
  if (departures.L && RecordsL(index)) {
    departures.tailsL = ownersL_->Locate(L);
  }
  if (DeviatesG(index)) {
    departures.deviationG = deviationG_->MeasureOf(index, G);
  }
  if (DeviatesL(index)) {
    departures.deviationL = deviationL_->MeasureOf(index, L);
  }
  return departures;
}

void ComparisonBuilder::AddAgain(std::span<const double> G, std::span<const double> L,
                                 const Departures& departures) {
  EndFirstPass();
  const std::size_t index = again_++;
  G_.AddAgain(G, departures.G);
  if (RecordsG(index)) {
    ownersG_->Add(static_cast<std::uint32_t>(index), departures.tailsG);
  }
  AddDeviationsAgain(index, departures);
  if (L_) {
    L_->AddAgain(L, departures.L);
    if (RecordsL(index)) {
      ownersL_->Add(static_cast<std::uint32_t>(index), departures.tailsL);
    }
  }
}

void ComparisonBuilder::AddAllAgain(std::span<const Departures> departures, const CurveAt& G,
                                    const CurveAt& L, int jobs) {
  EndFirstPass();
  const std::size_t first = again_;
  again_ += departures.size();
  for (std::size_t i = 0; i < departures.size(); ++i) {
    AddDeviationsAgain(first + i, departures[i]);
  }
  const auto addG = [&] {
    for (std::size_t i = 0; i < departures.size(); ++i) {
      G_.AddAgain(G(i), departures[i].G);
      if (RecordsG(first + i)) {
        ownersG_->Add(static_cast<std::uint32_t>(first + i), departures[i].tailsG);
      }
    }
  };
  const auto addL = [&] {
    for (std::size_t i = 0; i < departures.size() && L_; ++i) {
      L_->AddAgain(L(i), departures[i].L);
      if (RecordsL(first + i)) {
        ownersL_->Add(static_cast<std::uint32_t>(first + i), departures[i].tailsL);
      }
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

void ComparisonBuilder::TestGlobally(const CurveAt& G, const CurveAt& L, int jobs) {
  if (inPasses_) {
    throw std::logic_error("the global tests are worked out in the passes");
  }
  // Which simulations each test ranks: those not below the colony with the function defined.
  std::vector<std::size_t> withG;
  std::vector<std::size_t> withL;
  std::vector<std::size_t> withBoth;
  for (std::size_t i = 0; i < marks_.size(); ++i) {
    if (marks_[i] != 0) {
      continue;
    }
    const bool g = Finite(G(i));
    const bool l = colonyL_ && Finite(L(i));
    if (g) {
      withG.push_back(i);
    }
    if (l) {
      withL.push_back(i);
    }
    if (g && l) {
      withBoth.push_back(i);
    }
  }
  const auto below = static_cast<std::size_t>(std::count(marks_.begin(), marks_.end(), 1));
  const auto test = [&](const std::vector<std::size_t>& runs, std::span<const double> colony,
                        const CurveAt& curve) {
    return TestErl(
        runs.size() + 1, colony.size(),
        [&](std::size_t i) { return i == 0 ? colony : curve(runs[i - 1]); }, below, level_, jobs);
  };
  const auto at = [](const std::vector<std::size_t>& runs, std::span<const double> colony,
                     const CurveAt& curve) {
    return [&runs, colony, &curve](std::size_t i) { return i == 0 ? colony : curve(runs[i - 1]); };
  };
  if (!colonyL_) {
    erlG_ = test(withG, colonyG_, G);
    return;
  }
  if (withG == withBoth && withL == withBoth) {
    // The usual case, every simulation with both curves: the pointwise ranks serve all three.
    analysis::ErlTests both =
        TestErlBoth(withBoth.size() + 1, colonyG_.size(), at(withBoth, colonyG_, G),
                    colonyL_->size(), at(withBoth, *colonyL_, L), below, level_, jobs);
    erlG_ = std::move(both.first);
    erlL_ = std::move(both.second);
    erlGL_ = std::move(both.joined);
    return;
  }
  erlG_ = test(withG, colonyG_, G);
  erlL_ = test(withL, *colonyL_, L);
  // Both curves joined: G's values then L's.
  erlGL_ = TestErlJoined(withBoth.size() + 1, colonyG_.size(), at(withBoth, colonyG_, G),
                         colonyL_->size(), at(withBoth, *colonyL_, L), below, level_, jobs);
}

void ComparisonBuilder::TestInPasses() {
  // Which simulations each test ranks, as TestGlobally.
  const std::size_t runs = marks_.size();
  std::vector<char> withG(runs, 0);
  std::vector<char> withL(runs, 0);
  std::vector<char> withBoth(runs, 0);
  for (std::size_t i = 0; i < runs; ++i) {
    if (marks_[i] == 0) {
      withG[i] = (defined_[i] & kG) != 0 ? 1 : 0;
      withL[i] = (defined_[i] & kL) != 0 ? 1 : 0;
      withBoth[i] = withG[i] != 0 && withL[i] != 0 ? 1 : 0;
    }
  }
  const auto below = static_cast<std::size_t>(std::count(marks_.begin(), marks_.end(), 1));
  const ErlTailPart partG{&*ownersG_, colonyG_};
  erlG_ = TestErlFromTails(std::span(&partG, 1), withG, below, level_);
  if (!colonyL_) {
    return;
  }
  const ErlTailPart partL{&*ownersL_, *colonyL_};
  erlL_ = TestErlFromTails(std::span(&partL, 1), withL, below, level_);
  const ErlTailPart both[] = {partG, partL};
  erlGL_ = TestErlFromTails(both, withBoth, below, level_);
}

Comparison ComparisonBuilder::Finish() {
  const RankedBelow below = marks_;
  if (inPasses_) {
    EndFirstPass();
  }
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
  if (inPasses_) {
    TestInPasses();
  }
  comparison.erlG = std::move(erlG_);
  comparison.erlL = std::move(erlL_);
  comparison.erlGL = std::move(erlGL_);
  if (deviationG_) {
    const DeviationBuilder::Part parts[] = {deviationG_->Finish(), deviationL_->Finish()};
    comparison.deviationGL =
        TestDeviation(parts, static_cast<std::size_t>(std::count(below.begin(), below.end(), 1)));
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
  ComparisonBuilder builder(colony, gridG, gridL, level, std::nullopt, simulations.size());
  for (std::size_t i = 0; i < simulations.size(); ++i) {
    builder.Add(simulations[i], !below.empty() && below[i] != 0);
  }
  for (const Measures& m : simulations) {
    builder.AddAgain(m);
  }
  builder.TestGlobally([&](std::size_t i) { return std::span<const double>(simulations[i].G); },
                       [&](std::size_t i) {
                         return simulations[i].L ? std::span<const double>(*simulations[i].L)
                                                 : std::span<const double>();
                       },
                       1);
  return builder.Finish();
}

}  // namespace analysis
