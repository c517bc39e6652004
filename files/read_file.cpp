#include "files/read_file.h"

#include <algorithm>

namespace kumo {

FileStart ReadStart(std::size_t known, std::size_t limit,
                    const std::function<ReadCount(char* buffer, std::size_t size)>& readSome) {
  constexpr std::size_t kChunk = 64 * 1024;
  FileStart read;
  read.bytes.resize(std::min(known, limit));
  std::size_t have = 0;
  for (;;) {
    if (have == read.bytes.size()) {
      if (have >= limit) {
        char next;
        ReadCount past = readSome(&next, 1);
        if (past.error) {
          read.bytes.clear();
          read.reason = SystemReason(past.error);
          return read;
        }
        read.more = past.count > 0;
        break;
      }
      // Whether the file goes on is asked into a small buffer first, so that a
      // file read whole at its size is never copied into a larger string.
      char probe[4096];
      ReadCount more = readSome(probe, std::min(sizeof probe, limit - have));
      if (more.error) {
        read.bytes.clear();
        read.reason = SystemReason(more.error);
        return read;
      }
      if (more.count == 0) {
        break;
      }
      read.bytes.resize(std::min(limit, have + std::max(kChunk, more.count)));
      std::copy_n(probe, more.count, read.bytes.data() + have);
      have += more.count;
      continue;
    }
    ReadCount got = readSome(read.bytes.data() + have, read.bytes.size() - have);
    if (got.error) {
      read.bytes.clear();
      read.reason = SystemReason(got.error);
      return read;
    }
    if (got.count == 0) {
      break;
    }
    have += got.count;
  }
  read.bytes.resize(have);
  read.ok = true;
  return read;
}

}  // namespace kumo
