// Writes the whole code page 932 table of this platform's backend to a file,
// one line per input, so that two backends can be compared line by line:
// every single byte, every pair of bytes, and every UTF-16 unit.
//   codepage_dump OUTPUT
#include <cstdio>
#include <fstream>
#include <string>

#include "files/codepage.h"

namespace {

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string Decoded(std::string_view bytes) {
  kumo::DecodedText decoded = kumo::DecodeCp932(bytes);
  std::string line;
  for (char16_t c : decoded.text) {
    line += ' ';
    line += Hex(c, 4);
  }
  return decoded.ok ? "ok" + line : "fails at " + std::to_string(decoded.errorOffset) + line;
}

std::string Encoded(char16_t c) {
  kumo::EncodedText encoded = kumo::EncodeCp932(std::u16string(1, c));
  std::string line;
  for (char b : encoded.bytes) {
    line += ' ';
    line += Hex(static_cast<unsigned char>(b), 2);
  }
  return encoded.ok ? "ok" + line : "fails at " + std::to_string(encoded.errorIndex) + line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: codepage_dump OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  for (unsigned b = 0; b < 0x100; ++b) {
    out << "bytes " << Hex(b, 2) << ": " << Decoded(std::string(1, static_cast<char>(b))) << "\n";
  }
  for (unsigned pair = 0; pair < 0x10000; ++pair) {
    std::string bytes{static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
    out << "bytes " << Hex(pair, 4) << ": " << Decoded(bytes) << "\n";
  }
  for (unsigned c = 0; c < 0x10000; ++c) {
    out << "text " << Hex(c, 4) << ": " << Encoded(static_cast<char16_t>(c)) << "\n";
  }
  out.close();
  return out ? 0 : 1;
}
