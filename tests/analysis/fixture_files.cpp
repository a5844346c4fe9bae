/*
 * Turns comma-separated fixture files into patterns and reference values: each reader takes
 * ReadCsv's rows of text, picks columns by position and converts them with Number, and a row too
 * short throws from at().
 */
#include "fixture_files.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace analysis_test {

std::vector<std::vector<std::string>> ReadCsv(const std::string& name) {
  const std::string path = std::string(NESTSAMPLER_ANALYSIS_FIXTURES) + "/" + name;
  std::ifstream file(path);
  if (!file) {
    throw std::runtime_error("cannot open fixture " + path);
  }
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(file, line);  // header
  while (std::getline(file, line)) {
    // A blank line would give a row without fields, on which the readers' at(0) throws.
    if (line.empty()) {
      continue;
    }
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    // Splits at every comma, quoted or not; a trailing comma adds no empty field, so "1,2," gives
    // two.
    while (std::getline(stream, field, ',')) {
      fields.push_back(field);
    }
    rows.push_back(fields);
  }
  return rows;
}

double Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use: "1.5x" yields 1.5 without an error, and
  // only the end check rejects it.
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::runtime_error("not a number in a fixture: " + text);
  }
  return value;
}

analysis::Pattern ReadColony(const std::string& name) {
  analysis::Pattern colony;
  for (const auto& row : ReadCsv(name)) {
    colony.centres.push_back({Number(row.at(0)), Number(row.at(1))});
    colony.radii.push_back(Number(row.at(2)));
  }
  return colony;
}

std::vector<analysis::Pattern> ReadSimulations(const std::string& name) {
  std::vector<analysis::Pattern> patterns;
  for (const auto& row : ReadCsv(name)) {
    const auto sim = static_cast<std::size_t>(Number(row.at(0)));
    // Simulations count from 1 and their rows may come in any order; a number without rows below
    // the largest leaves an empty pattern.
    if (sim > patterns.size()) {
      patterns.resize(sim);
    }
    patterns[sim - 1].centres.push_back({Number(row.at(1)), Number(row.at(2))});
  }
  return patterns;
}

std::map<std::pair<std::string, int>, double> ReadReference(const std::string& name) {
  std::map<std::pair<std::string, int>, double> values;
  for (const auto& row : ReadCsv(name)) {
    // A repeated quantity and index keeps the last value.
    values[{row.at(0), static_cast<int>(Number(row.at(1)))}] = Number(row.at(2));
  }
  return values;
}

}  // namespace analysis_test
