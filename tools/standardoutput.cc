// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/standardoutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace tools {

namespace {

class TOutputBuffer : public std::streambuf {
 public:
  TOutputBuffer() { setp(buffer_, buffer_ + sizeof buffer_); }
  int Error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (Drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain(); }

 private:
  // After the first failure what is written is dropped: the command ends with the error anyway.
  int Drain() {
    const char* p = pbase();
    size_t left = size_t(pptr() - pbase());
    while (error_ == 0 && left > 0) {
      const ssize_t n = ::write(STDOUT_FILENO, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
      } else {
        p += n;
        left -= size_t(n);
      }
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return error_ == 0 ? 0 : -1;
  }

  char buffer_[1 << 16];
  int error_ = 0;
};

// Never destroyed: the library flushes std::cout once more as the program ends.
TOutputBuffer* const g_buffer = new TOutputBuffer;

}  // namespace

void CheckStandardOutput() { std::cout.rdbuf(g_buffer); }

bool WriteFailed() { return g_buffer->Error() != 0; }

void ThrowOnWriteError(bool flush) {
  if (flush) std::cout.flush();
  if (g_buffer->Error() != 0) throw std::runtime_error(std::string("write error: ") + std::strerror(g_buffer->Error()));
}

}  // namespace tools
