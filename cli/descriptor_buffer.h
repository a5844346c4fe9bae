#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

namespace cli {

// A stream buffer writing to a file descriptor it does not own. Every write is checked; the first
// failure is kept with its error number and fails every later write, so that a caller learns at
// the end whether all of it arrived and, if not, why.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor);
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // The error number of the first failed write, 0 while every write went through.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool Drain();
  bool WriteAll(const char* data, std::size_t size);

  int descriptor_;
  int error_ = 0;
  std::vector<char> buffer_;
};

// An output stream over a descriptor: standard output, say, which must keep streaming while every
// failure on it is found.
class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor) : std::ostream(nullptr), buffer_(descriptor) {
    rdbuf(&buffer_);
  }
  // Flushes; the error number of the first failed write, 0 when everything was written.
  int Finish() {
    flush();
    return buffer_.error();
  }

 private:
  DescriptorBuffer buffer_;
};

}  // namespace cli
