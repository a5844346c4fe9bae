/*
 * Gathers characters in a 64 KiB buffer and passes them on with write(2). All three overrides
 * empty the buffer through Drain, so bytes leave in the order they came. The first error stays in
 * error_ and stops all later writing.
 */
#include "cli/descriptor_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

DescriptorBuffer::DescriptorBuffer(int descriptor)
    : descriptor_(descriptor), buffer_(std::size_t{1} << 16) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool DescriptorBuffer::WriteAll(const char* data, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t written = ::write(descriptor_, data, size);
    if (written < 0) {
      // An interrupted call wrote nothing, so the loop tries the same bytes again.
      if (errno != EINTR) {
        error_ = errno;
      }
    } else if (written == 0) {
      error_ = EIO;
    } else {
      data += written;
      size -= static_cast<std::size_t>(written);
    }
  }
  return error_ == 0;
}

bool DescriptorBuffer::Drain() {
  const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
  // Resetting the pointers leaves the bytes in place for WriteAll; after a failure they are
  // dropped, not kept for another try.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return WriteAll(buffer_.data(), size);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Drain()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size) {
  if (error_ != 0 || size <= 0) {
    return 0;
  }
  const auto count = static_cast<std::size_t>(size);
  if (count > static_cast<std::size_t>(epptr() - pptr())) {
    if (!Drain()) {
      return 0;
    }
    // A block that could never fit skips the buffer.
    if (count >= buffer_.size()) {
      return WriteAll(data, count) ? size : 0;
    }
  }
  std::memcpy(pptr(), data, count);
  pbump(static_cast<int>(count));
  return size;
}

int DescriptorBuffer::sync() {
  return Drain() ? 0 : -1;
}

}  // namespace cli
