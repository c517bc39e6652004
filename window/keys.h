// The keys the core reacts to, in its own words. Each front end translates
// its toolkit's keys into these, and builds its shortcuts out of them.
#pragma once

#include <cstdint>
#include <string>

namespace kumo {

enum class Key : std::uint8_t {
  None,
  Enter,  // the main Enter and the keypad's alike
  Delete,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
};

// The modifiers held with a key, as bits.
enum class Modifiers : std::uint8_t { None = 0, Ctrl = 1, Shift = 2 };

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<int>(a) | static_cast<int>(b));
}

// True when every modifier of wanted is among held.
constexpr bool Holds(Modifiers held, Modifiers wanted) {
  return (static_cast<int>(held) & static_cast<int>(wanted)) == static_cast<int>(wanted);
}

// A key with the modifiers held with it.
struct KeyChord {
  Key key = Key::None;
  Modifiers modifiers = Modifiers::None;

  friend constexpr bool operator==(KeyChord, KeyChord) = default;
};

constexpr KeyChord Ctrl(Key key) {
  return {key, Modifiers::Ctrl};
}

// The letter 'A' to 'Z' of a letter key; 0 for any other key.
constexpr char LetterOf(Key key) {
  return key >= Key::A && key <= Key::Z
             ? static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(Key::A)))
             : 0;
}

// The letter key of 'A' to 'Z'; None for any other character.
constexpr Key LetterKey(char letter) {
  return letter >= 'A' && letter <= 'Z'
             ? static_cast<Key>(static_cast<int>(Key::A) + (letter - 'A'))
             : Key::None;
}

// "Ctrl+N", "Ctrl+Shift+Z", "Delete": the text beside a menu caption, in the
// form QKeySequence reads; empty for no key.
std::u16string KeyText(KeyChord chord);

}  // namespace kumo
