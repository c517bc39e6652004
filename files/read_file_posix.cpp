/*
 * Opens and reads files through POSIX calls and puts their errors into UTF-16 text. ReadFileStart
 * supplies a size hint and a read callback, while ReadStart decides how much to ask for and when
 * to stop.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  // O_CLOEXEC keeps the descriptor out of programs started later; O_NOCTTY keeps a terminal opened
  // here from becoming the controlling one.
  Descriptor in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) {
    return Failure(errno);
  }
  struct stat info {};
  // The size is only a hint. Pipes, devices and files that report 0 pass as unknown and are read
  // until a read returns nothing.
  bool sized = ::fstat(in.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
  return ReadStart(sized ? static_cast<std::size_t>(info.st_size) : 0, limit,
                   [&](char* buffer, std::size_t size) {
                     ssize_t got;
                     // A signal can interrupt a read before any byte arrives; that is no failure,
                     // so it is asked again.
                     do {
                       got = ::read(in.fd, buffer, size);
                     } while (got < 0 && errno == EINTR);
                     if (got < 0) {
                       return ReadCount{0, {errno, std::generic_category()}};
                     }
                     return ReadCount{static_cast<std::size_t>(got), {}};
                   });
}

std::u16string SystemReason(const std::error_code& error) {
  std::string text = error.message();
  DecodedText decoded = DecodeUtf8(text);
  if (decoded.ok) {
    return decoded.text;
  }
  std::u16string shown;
  for (char c : text) {
    // In a message that is not UTF-8, each byte from 0x80 up shows as one replacement character.
    // The cast matters where char is signed.
    shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<char16_t>(c) : u'\uFFFD';
  }
  return shown;
}

}  // namespace kumo
