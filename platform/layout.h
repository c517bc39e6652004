// Where the window and its controls stand, in twips (1/1440 inch). Both front
// ends place their widgets from these figures.
#pragma once

#include "platform/platform.h"

namespace kumo::layout {

struct Rect {
  int left, top, width, height;
};

// The client area on the screen.
inline constexpr Rect kClient = {6975, 630, 4185, 1665};

// Outer heights with the toolbar shown and hidden.
inline constexpr int kOuterHeightWithToolbar = 2355;
inline constexpr int kOuterHeightWithoutToolbar = 1780;
// The title and menu bars and the borders: the outer height less the client's.
inline constexpr int kNonClientHeight = kOuterHeightWithToolbar - kClient.height;
// Hiding the toolbar moves the controls below it up by this much.
inline constexpr int kToolbarShift = 500;

// The controls as the window is built, toolbar shown.
inline constexpr Rect kCmb1 = {120, 480, 3975, 300};
inline constexpr Rect kToolber1 = {0, 0, 4185, 420};
inline constexpr Rect kTxtkomento = {120, 1080, 3975, 495};
inline constexpr Rect kLbl1 = {120, 840, 495, 255};
inline constexpr Rect kLblindex = {3000, 840, 735, 255};

inline constexpr Rect PlaceOf(Control control) {
  switch (control) {
    case Control::List:
      return kCmb1;
    case Control::Toolbar:
      return kToolber1;
    case Control::Comment:
      return kTxtkomento;
    case Control::CommentLabel:
      return kLbl1;
    case Control::PositionLabel:
      return kLblindex;
  }
  return kCmb1;
}

// Twips per logical pixel.
inline constexpr int kTwipsPerPixel = 15;

}  // namespace kumo::layout
