/*
 * Talks to the X server over the toolkit's own xcb connection, so its grabs and the toolkit's
 * events share one stream. A hotkey goes from a keysym to the keycodes that produce it, each
 * grabbed on the root window once per lock state; a native event filter then picks those presses
 * out of the stream and runs the callback. The remaining functions find the active window, hand
 * the focus to a window and fake a Ctrl+V. Requests that expect no reply stay in xcb's buffer
 * until a flush, so the functions that send them end with one.
 */
#include "window/qt/x11_desktop.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace kumo::qt {

namespace {

// The keysyms of the keys a hotkey may name (X11's keysymdef.h).
constexpr std::uint32_t kKeysymF1 = 0xFFBE;
constexpr std::uint32_t kKeysymControlL = 0xFFE3;
// Keysyms of Latin letters equal their character codes, so 'v' is 0x76.
constexpr std::uint32_t kKeysymV = 'v';

// Null before the application object exists and on any platform that is not X11; the functions
// below test this result before they send anything.
xcb_connection_t* Connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The root of the first screen. Grabbing, ungrabbing and the filter's comparison must use the same
// root.
xcb_window_t Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// xcb allocates replies with malloc, so they are released with free, not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Creates the atom when the server has none by that name (the 0 argument). Waits for the server's
// reply, and gives XCB_ATOM_NONE when that fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Every keycode that gives keysym (without Shift), lowest first.
std::vector<std::uint8_t> KeycodesOf(xcb_connection_t* c, std::uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  std::uint8_t first = setup->min_keycode;
  // Both ends count: keycodes 8 to 255 make 248, which still fits the request's one-byte count.
  int count = setup->max_keycode - first + 1;
  Reply<xcb_get_keyboard_mapping_reply_t> map(
      xcb_get_keyboard_mapping_reply(
          c, xcb_get_keyboard_mapping(c, first, static_cast<std::uint8_t>(count)), nullptr),
      &std::free);
  std::vector<std::uint8_t> codes;
  if (!map) {
    return codes;
  }
  // One flat table with per entries for each keycode: with per = 7, the entries of keycode first +
  // 2 start at index 14.
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
  int per = map->keysyms_per_keycode;
  for (int i = 0; i < count; ++i) {
    // The first two levels: plain and shifted.
    for (int level = 0; level < per && level < 2; ++level) {
      if (syms[i * per + level] == keysym) {
        codes.push_back(static_cast<std::uint8_t>(first + i));
        // A key with the same keysym on both levels is listed once, so it is not grabbed twice.
        break;
      }
    }
  }
  return codes;
}

// F5 gives 0xFFBE + 4 = 0xFFC2. Letters are looked up in lower case, 'A' as 0x61.
std::uint32_t KeysymOf(const Hotkey& hotkey) {
  if (hotkey.functionKey != 0) {
    return kKeysymF1 + static_cast<std::uint32_t>(hotkey.functionKey - 1);
  }
  char c = hotkey.letter;
  return c >= 'A' && c <= 'Z' ? static_cast<std::uint32_t>(c - 'A' + 'a')
                              : static_cast<std::uint32_t>(c);
}

// Takes Alt to be Mod1 and the Windows key to be Mod4.
std::uint16_t MaskOf(std::uint8_t modifiers) {
  std::uint16_t mask = 0;
  if (modifiers & kHotkeyCtrl) {
    mask |= XCB_MOD_MASK_CONTROL;
  }
  if (modifiers & kHotkeyAlt) {
    mask |= XCB_MOD_MASK_1;
  }
  if (modifiers & kHotkeyShift) {
    mask |= XCB_MOD_MASK_SHIFT;
  }
  if (modifiers & kHotkeyWin) {
    mask |= XCB_MOD_MASK_4;
  }
  return mask;
}

// Caps Lock and Num Lock (Mod2 on every common layout) do not change the hotkey.
constexpr std::uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

}  // namespace

bool OnX11() {
  return Connection() != nullptr;
}

X11Hotkey::~X11Hotkey() {
  Ungrab();
  // qApp is null once the application is gone, and then there is no filter left to remove.
  if (installed_ && qApp) {
    qApp->removeNativeEventFilter(this);
  }
}

// Releases exactly what Grab took, so modifiers_ must still hold the mask of that grab when this
// runs. Without a connection the keycodes are just forgotten.
void X11Hotkey::Ungrab() {
  xcb_connection_t* c = Connection();
  if (c != nullptr) {
    for (std::uint8_t code : keycodes_) {
      for (std::uint16_t lock : kLocks) {
        xcb_ungrab_key(c, code, Root(c), modifiers_ | lock);
      }
    }
    xcb_flush(c);
  }
  keycodes_.clear();
}

// The old hotkey is released first, so a Grab that ends in Taken leaves none active. pressed is
// stored only on success.
HotkeyResult X11Hotkey::Grab(const Hotkey& hotkey, std::function<void()> pressed) {
  xcb_connection_t* c = Connection();
  if (c == nullptr) {
    return HotkeyResult::Unsupported;
  }
  Ungrab();
  std::vector<std::uint8_t> codes = KeycodesOf(c, KeysymOf(hotkey));
  // No key of the current layout gives this keysym; the caller hears the same answer as for a
  // refused grab.
  if (codes.empty()) {
    return HotkeyResult::Taken;
  }
  std::uint16_t mask = MaskOf(hotkey.modifiers);
  bool refused = false;
  std::vector<std::uint8_t> grabbed;
  for (std::uint8_t code : codes) {
    for (std::uint16_t lock : kLocks) {
      // The checked form lets the refusal be read right here, at one round trip per grab: two
      // keycodes and four lock states make eight.
      xcb_void_cookie_t cookie = xcb_grab_key_checked(c, 1, Root(c), mask | lock, code,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
      // Another client's grab of the same combination is refused with BadAccess.
      if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        refused = true;
        std::free(error);
      }
    }
    // Kept even after a refusal, since some of the four lock states may have been granted and
    // Ungrab must release those.
    grabbed.push_back(code);
  }
  keycodes_ = grabbed;
  modifiers_ = mask;
  if (refused) {
    Ungrab();
    return HotkeyResult::Taken;
  }
  pressed_ = std::move(pressed);
  // The filter stays installed across later Grabs; the flag keeps it from being added twice.
  if (!installed_) {
    qApp->installNativeEventFilter(this);
    installed_ = true;
  }
  return HotkeyResult::Registered;
}

bool X11Hotkey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t" || keycodes_.empty()) {
    return false;
  }
  auto* event = static_cast<xcb_generic_event_t*>(message);
  // The top bit only marks an event sent by another client, so it is masked off before comparing.
  if ((event->response_type & 0x7F) != XCB_KEY_PRESS) {
    return false;
  }
  auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
  // Ctrl with Num Lock on arrives as 0x14 and becomes 0x04, the mask that Grab stored.
  std::uint16_t state = key->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
  bool ours = std::find(keycodes_.begin(), keycodes_.end(), key->detail) != keycodes_.end();
  // A grabbed press is reported on the root window; one typed into a window of this program names
  // that window and passes on to the toolkit.
  if (!ours || state != modifiers_ || key->event != Root(Connection())) {
    return false;
  }
  // Set before the callback, which may need it to ask for the focus.
  lastPressTime = key->time;
  if (pressed_) {
    pressed_();
  }
  // True ends the event here, so the toolkit does not handle it as well.
  return true;
}

std::uint32_t X11ActiveWindow() {
  xcb_connection_t* c = Connection();
  if (c == nullptr) {
    return 0;
  }
  xcb_atom_t active = Atom(c, "_NET_ACTIVE_WINDOW");
  // Asks for one 32-bit unit. A missing property or one of another type has an empty value, so the
  // length test of 4 bytes covers both.
  Reply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), active, XCB_ATOM_WINDOW, 0, 1),
                             nullptr),
      &std::free);
  if (property && xcb_get_property_value_length(property.get()) == 4) {
    auto window = *static_cast<xcb_window_t*>(xcb_get_property_value(property.get()));
    if (window != XCB_NONE) {
      return window;
    }
  }
  Reply<xcb_get_input_focus_reply_t> focus(
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
  // A focus of none, pointer-root or the root itself names no program's window and counts as no
  // answer.
  if (focus && focus->focus != XCB_NONE && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT &&
      focus->focus != Root(c)) {
    return focus->focus;
  }
  return 0;
}

// time should be that of the user's key press, as window managers and the server may ignore a
// request older than the last focus change.
void X11Activate(std::uint32_t window, std::uint32_t time) {
  xcb_connection_t* c = Connection();
  if (c == nullptr || window == 0) {
    return;
  }
  xcb_atom_t check = Atom(c, "_NET_SUPPORTING_WM_CHECK");
  Reply<xcb_get_property_reply_t> wm(
      xcb_get_property_reply(c, xcb_get_property(c, 0, Root(c), check, XCB_ATOM_WINDOW, 0, 1),
                             nullptr),
      &std::free);
  // A window manager that follows the EWMH standard keeps this property on the root.
  if (wm && xcb_get_property_value_length(wm.get()) == 4) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = Atom(c, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager: the user asked for it
    message.data.data32[1] = time;
    // Sent to the root with the substructure masks, which is where a window manager listens for
    // such requests.
    xcb_send_event(c, 0, Root(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
  } else {
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, time);
  }
  xcb_flush(c);
}

bool X11SendPaste() {
  xcb_connection_t* c = Connection();
  if (c == nullptr) {
    return false;
  }
  std::vector<std::uint8_t> control = KeycodesOf(c, kKeysymControlL);
  std::vector<std::uint8_t> v = KeycodesOf(c, kKeysymV);
  // A layout without a V or a left Ctrl key cannot type the shortcut.
  if (control.empty() || v.empty()) {
    return false;
  }
  xcb_window_t root = Root(c);
  // Ctrl goes down first and comes up last, so V is pressed and released while it is held.
  xcb_test_fake_input(c, XCB_KEY_PRESS, control[0], XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_PRESS, v[0], XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, v[0], XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_test_fake_input(c, XCB_KEY_RELEASE, control[0], XCB_CURRENT_TIME, root, 0, 0, 0);
  xcb_flush(c);
  // Says that the keys were sent, not that the other program pasted.
  return true;
}

}  // namespace kumo::qt
