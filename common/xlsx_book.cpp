#include "common/xlsx_book.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <locale.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace xlsx {

namespace {

// A file of our own in the temporary directory, removed when done: libxlsxwriter writes a
// workbook only to a named file.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string& why) {
    std::error_code code;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(code);
    std::string pattern = (code ? std::filesystem::path("/tmp") : dir) / "nestsampler-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
      why = std::string("no temporary file for the workbook: ") + std::strerror(errno);
      return;
    }
    ::close(descriptor);
    path_ = pattern;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!path_.empty()) {
      ::unlink(path_.c_str());
    }
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The C library's numbers in the C locale on this thread while it lives: libxlsxwriter writes
// every number with snprintf, which under a Russian LC_NUMERIC (the window's) would write "0,75",
// a value no spreadsheet reads.
class CNumbersHere {
 public:
  CNumbersHere() : c_(::newlocale(LC_NUMERIC_MASK, "C", ::duplocale(::uselocale(nullptr)))) {
    if (c_ != nullptr) {
      previous_ = ::uselocale(c_);
    }
  }
  CNumbersHere(const CNumbersHere&) = delete;
  CNumbersHere& operator=(const CNumbersHere&) = delete;
  ~CNumbersHere() {
    if (c_ != nullptr) {
      ::uselocale(previous_);
      ::freelocale(c_);
    }
  }
  bool Ready() const { return c_ != nullptr; }

 private:
  locale_t c_ = nullptr;
  locale_t previous_ = nullptr;
};

// Characters of UTF-8 text, for a column's width.
std::size_t Characters(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool WriteSheet(lxw_workbook* book, lxw_format* bold, const Sheet& sheet, std::string& why) {
  lxw_worksheet* page = workbook_add_worksheet(book, sheet.name.c_str());
  if (page == nullptr) {
    why = "the sheet name '" + sheet.name + "' cannot be a sheet's";
    return false;
  }
  std::vector<std::size_t> widths(sheet.header.size(), 0);
  const auto widen = [&widths](std::size_t column, std::size_t width) {
    if (column >= widths.size()) {
      widths.resize(column + 1, 0);
    }
    widths[column] = std::max(widths[column], width);
  };
  for (std::size_t c = 0; c < sheet.header.size(); ++c) {
    worksheet_write_string(page, 0, static_cast<lxw_col_t>(c), sheet.header[c].c_str(), bold);
    widen(c, Characters(sheet.header[c]));
  }
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    const auto row = static_cast<lxw_row_t>(r + 1);
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      const Cell& cell = sheet.rows[r][c];
      if (const auto* number = std::get_if<double>(&cell); number && std::isfinite(*number)) {
        worksheet_write_number(page, row, column, *number, nullptr);
        widen(c, 12);
      } else if (const auto* text = std::get_if<std::string>(&cell)) {
        worksheet_write_string(page, row, column, text->c_str(), nullptr);
        widen(c, Characters(*text));
      }
    }
  }
  for (std::size_t c = 0; c < widths.size(); ++c) {
    const double width = static_cast<double>(std::clamp<std::size_t>(widths[c] + 2, 8, 60));
    worksheet_set_column(page, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width,
                         nullptr);
  }
  worksheet_freeze_panes(page, 1, 0);
  return true;
}

}  // namespace

std::optional<std::string> WorkbookBytes(const std::vector<Sheet>& sheets, std::string& why) {
  TemporaryFile file(why);
  if (file.Path().empty()) {
    return std::nullopt;
  }
  const CNumbersHere numbers;
  if (!numbers.Ready()) {
    why = "the C locale for the workbook's numbers is missing";
    return std::nullopt;
  }
  lxw_workbook* book = workbook_new(file.Path().c_str());
  if (book == nullptr) {
    why = "the workbook cannot be started";
    return std::nullopt;
  }
  lxw_format* bold = workbook_add_format(book);
  format_set_bold(bold);
  bool written = true;
  for (const Sheet& sheet : sheets) {
    if (written && !WriteSheet(book, bold, sheet, why)) {
      written = false;
    }
  }
  // Closed in every case: it frees the workbook.
  const lxw_error closed = workbook_close(book);
  if (!written) {
    return std::nullopt;
  }
  if (closed != LXW_NO_ERROR) {
    why = std::string("the workbook cannot be written: ") + lxw_strerror(closed);
    return std::nullopt;
  }
  std::ifstream in(file.Path(), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    why = "the workbook written cannot be read back";
    return std::nullopt;
  }
  return std::move(bytes).str();
}

}  // namespace xlsx
