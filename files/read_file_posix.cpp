#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "files/codepage.h"
#include "files/read_file.h"

namespace kumo {

namespace {

// Closes the descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
};

FileStart Failure(int error) {
  FileStart read;
  read.reason = SystemReason({error, std::generic_category()});
  return read;
}

}  // namespace

FileStart ReadFileStart(const fs::path& file, std::size_t limit) {
  Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    return Failure(errno);
  }
  FileStart read;
  struct stat info {};
  if (::fstat(in.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    read.bytes.resize(std::min(static_cast<std::size_t>(info.st_size), limit));
  }
  // The size known is read first; a file that grew meanwhile is read on to the limit.
  std::size_t have = 0;
  constexpr std::size_t kChunk = 64 * 1024;
  for (;;) {
    if (have == read.bytes.size()) {
      if (have >= limit) {
        char next;
        ssize_t past;
        do {
          past = ::read(in.fd, &next, 1);
        } while (past < 0 && errno == EINTR);
        read.more = past > 0;
        break;
      }
      read.bytes.resize(std::min(limit, have + kChunk));
    }
    ssize_t got = ::read(in.fd, read.bytes.data() + have, read.bytes.size() - have);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return Failure(errno);
    }
    if (got == 0) {
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  read.bytes.resize(have);
  read.ok = true;
  return read;
}

std::u16string SystemReason(const std::error_code& error) {
  std::string text = error.message();
  DecodedText decoded = DecodeUtf8(text);
  if (decoded.ok) {
    return decoded.text;
  }
  std::u16string shown;
  for (char c : text) {
    shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
  }
  return shown;
}

}  // namespace kumo
