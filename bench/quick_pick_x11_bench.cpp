// The quick pick as a user meets it: the real program, started on a list file
// of sample_list.h, on an X server of its own (Xvfb) with a window manager
// (openbox). Another window has the focus; Ctrl+Alt+K is pressed through
// XTEST, timed until the quick pick is mapped and painted; then a filter is
// typed a key at a time, each key timed until the list has painted again.
// At 10 and at 32,767 entries; medians and the slowest, as times and against
// 10 entries. Prints its figures; asserts nothing. Targets at 32,767 entries:
// 50 ms to painted, 16 ms a key.
//   quick_pick_x11_bench [--brief]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/sample_list.h"
#include "files/list_file.h"

extern char** environ;

namespace kumo::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The filter typed, a key at a time: ASCII without Shift, as in quick_pick_bench.
constexpr std::string_view kTyped = "github no.12 id";
constexpr std::string_view kTitle = "クイックピック";

// Keysyms (X11's keysymdef.h); a printable ASCII character is its own keysym.
constexpr std::uint32_t kControlL = 0xFFE3;
constexpr std::uint32_t kAltL = 0xFFE9;
constexpr std::uint32_t kEscape = 0xFF1B;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A program started with its output thrown away; killed with the object.
struct Child {
  pid_t pid = -1;
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { Stop(); }
  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
};

bool Spawn(Child& child, std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  int failed = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    child.pid = -1;
    std::fprintf(stderr, "cannot start %s\n", argv[0]);
  }
  return failed == 0;
}

// Xvfb on a display it chooses itself; the display's number, or nothing.
std::optional<int> StartXvfb(Child& xvfb) {
  // Xvfb writes its display's number into the pipe it inherits.
  int fds[2];
  if (pipe(fds) != 0) {
    return std::nullopt;
  }
  bool started = Spawn(xvfb, {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                              "1280x800x24", "-nolisten", "tcp"});
  close(fds[1]);
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  char c = 0;
  while (started && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    return std::nullopt;
  }
  return std::stoi(number);
}

// The connection, and what it has seen of the quick pick's window.
struct Screen {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  xcb_window_t other = 0;  // the window of "another program": this one's own
  std::uint8_t damageEvent = 0;
  std::set<xcb_window_t> watched;  // the top-level windows with a damage object

  xcb_window_t pick = 0;  // the quick pick, once it was mapped
  bool pickMapped = false;
  std::uint32_t pickArea = 1;
  std::optional<Clock::time_point> mappedAt;
  std::optional<Clock::time_point> paintedAt;
  std::uint64_t painted = 0;  // pixels reported drawn into the quick pick since Mark
  // The last drawing since Mark larger than the cursor's blink.
  std::optional<Clock::time_point> lastDrawnAt;

  void Mark() {
    mappedAt.reset();
    paintedAt.reset();
    lastDrawnAt.reset();
    painted = 0;
  }
};

xcb_atom_t Atom(xcb_connection_t* c, std::string_view name) {
  Reply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
      &std::free);
  if (!reply) {
    return {};
  }
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

xcb_window_t ActiveWindow(Screen& s) {
  static xcb_atom_t active = Atom(s.c, "_NET_ACTIVE_WINDOW");
  std::string value = Property(s.c, s.root, active);
  xcb_window_t window = 0;
  if (value.size() == sizeof window) {
    std::memcpy(&window, value.data(), sizeof window);
  }
  return window;
}

void Handle(Screen& s, xcb_generic_event_t* event) {
  std::uint8_t type = event->response_type & 0x7F;
  if (type == s.damageEvent + XCB_DAMAGE_NOTIFY) {
    auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
    if (damage->drawable == s.pick && s.pickMapped) {
      auto drawn = static_cast<std::uint64_t>(damage->area.width) * damage->area.height;
      s.painted += drawn;
      Clock::time_point now = Clock::now();
      if (!s.paintedAt && s.painted * 2 >= s.pickArea) {
        s.paintedAt = now;
      }
      if (drawn * 100 >= s.pickArea) {
        s.lastDrawnAt = now;
      }
    }
    return;
  }
  switch (type) {
    case XCB_CREATE_NOTIFY: {
      // Every new top-level window is watched from its start, before it can
      // be mapped or drawn into: its maps, and what is drawn into it.
      auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
      if (created->parent == s.root && created->window != s.other) {
        std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(s.c, created->window, XCB_CW_EVENT_MASK, &mask);
        xcb_damage_damage_t damage = xcb_generate_id(s.c);
        xcb_damage_create(s.c, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        s.watched.insert(created->window);
        xcb_flush(s.c);
      }
      break;
    }
    case XCB_MAP_NOTIFY: {
      auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (mapped->event != mapped->window || !s.watched.contains(mapped->window)) {
        break;
      }
      if (s.pick == 0) {
        static xcb_atom_t name = Atom(s.c, "_NET_WM_NAME");
        if (Property(s.c, mapped->window, name) != kTitle) {
          break;
        }
        s.pick = mapped->window;
      }
      if (mapped->window == s.pick) {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(s.c, xcb_get_geometry(s.c, s.pick), nullptr), &std::free);
        if (geometry) {
          s.pickArea = std::max(1u, static_cast<std::uint32_t>(geometry->width) * geometry->height);
        }
        s.pickMapped = true;
        s.mappedAt = Clock::now();
      }
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      auto* unmapped = reinterpret_cast<xcb_unmap_notify_event_t*>(event);
      if (unmapped->window == s.pick && unmapped->event == s.pick) {
        s.pickMapped = false;
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      auto* destroyed = reinterpret_cast<xcb_destroy_notify_event_t*>(event);
      s.watched.erase(destroyed->window);
      if (destroyed->window == s.pick) {
        s.pick = 0;
        s.pickMapped = false;
      }
      break;
    }
    default:
      break;
  }
}

// Handles events until done() or timeout; whether done() came true.
bool WaitUntil(Screen& s, const std::function<bool()>& done, Clock::duration timeout) {
  Clock::time_point end = Clock::now() + timeout;
  pollfd fd{xcb_get_file_descriptor(s.c), POLLIN, 0};
  while (!done()) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(s.c)) {
      Handle(s, event);
      std::free(event);
      if (done()) {
        return true;
      }
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0 || xcb_connection_has_error(s.c)) {
      return false;
    }
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
  return true;
}

void Pause(Screen& s, int ms) {
  WaitUntil(
      s, [] { return false; }, std::chrono::milliseconds(ms));
}

// The first keycode that gives keysym without Shift; the server's keyboard
// map is read once, so that no key pressed in a timing waits for it.
std::uint8_t Keycode(Screen& s, std::uint32_t keysym) {
  static std::vector<xcb_keysym_t> syms;
  static int per = 0;
  const xcb_setup_t* setup = xcb_get_setup(s.c);
  std::uint8_t first = setup->min_keycode;
  int count = setup->max_keycode - first + 1;
  if (syms.empty()) {
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(
            s.c, xcb_get_keyboard_mapping(s.c, first, static_cast<std::uint8_t>(count)), nullptr),
        &std::free);
    if (!map) {
      return 0;
    }
    const xcb_keysym_t* all = xcb_get_keyboard_mapping_keysyms(map.get());
    syms.assign(all, all + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    per = map->keysyms_per_keycode;
  }
  for (int i = 0; per > 0 && i < count && (i + 1) * per <= static_cast<int>(syms.size()); ++i) {
    if (syms[static_cast<std::size_t>(i * per)] == keysym) {
      return static_cast<std::uint8_t>(first + i);
    }
  }
  return 0;
}

// Presses the keys in order and releases them in reverse, through XTEST.
void Press(Screen& s, std::initializer_list<std::uint32_t> keysyms) {
  std::vector<std::uint8_t> codes;
  for (std::uint32_t keysym : keysyms) {
    codes.push_back(Keycode(s, keysym));
  }
  for (std::uint8_t code : codes) {
    xcb_test_fake_input(s.c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, s.root, 0, 0, 0);
  }
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    xcb_test_fake_input(s.c, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, s.root, 0, 0, 0);
  }
  xcb_flush(s.c);
}

// Gives the other window the focus through the window manager, as a pager
// does; asked again while it has not come.
bool FocusOther(Screen& s) {
  for (int i = 0; i < 20; ++i) {
    if (ActiveWindow(s) == s.other) {
      return true;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = s.other;
    message.type = Atom(s.c, "_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(s.c, 0, s.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(s.c);
    for (int j = 0; j < 5 && ActiveWindow(s) != s.other; ++j) {
      Pause(s, 20);
    }
  }
  return ActiveWindow(s) == s.other;
}

// Painted: the quick pick is mapped and X has reported drawing over at least
// half of it. Qt gives its windows no background (back pixmap None), so the
// server draws nothing into the quick pick by itself when it is mapped, and
// the damage is tracked on the quick pick's own window, so the window
// manager's frame drawn around it never counts: what is drawn there is Qt's
// copy of its painted widgets onto the window. After a key, the list's
// repaint covers its whole view, most of the window, where the filter box's
// text and the cursor's blink cover a strip; half the window is thus reached
// only once the list has painted.
bool Painted(const Screen& s) {
  return s.pickMapped && s.paintedAt.has_value();
}

struct Run {
  double mapped = 0;         // hotkey to mapped
  double painted = 0;        // hotkey to painted
  double settled = 0;        // hotkey to the last repaint of the opening
  std::vector<double> keys;  // each key of kTyped to the list painted
};

// Opens the quick pick, types kTyped, closes it with Escape: nothing when a
// step did not come.
std::optional<Run> OneRun(Screen& s) {
  if (!FocusOther(s)) {
    std::fprintf(stderr, "the other window did not get the focus\n");
    return std::nullopt;
  }
  Pause(s, 30);
  Run run;
  s.Mark();
  Clock::time_point start = Clock::now();
  Press(s, {kControlL, kAltL, 'k'});
  if (!WaitUntil(
          s, [&] { return Painted(s); }, std::chrono::seconds(5))) {
    std::fprintf(stderr, "the hotkey did not bring up the quick pick (%s)\n",
                 s.mappedAt ? "mapped, not painted" : "not mapped");
    return std::nullopt;
  }
  run.mapped = Ms(*s.mappedAt - start);
  run.painted = Ms(*s.paintedAt - start);
  // It paints again once it has the focus (the active palette, the cursor).
  Pause(s, 150);
  run.settled = Ms(s.lastDrawnAt.value_or(*s.paintedAt) - start);
  for (char c : kTyped) {
    s.Mark();
    start = Clock::now();
    Press(s, {static_cast<std::uint8_t>(c)});
    if (!WaitUntil(
            s, [&] { return s.paintedAt.has_value(); }, std::chrono::seconds(5))) {
      std::fprintf(stderr, "the key '%c' was not painted (%s, %llu pixels drawn)\n", c,
                   s.pickMapped ? "shown" : "hidden", static_cast<unsigned long long>(s.painted));
      return std::nullopt;
    }
    run.keys.push_back(Ms(*s.paintedAt - start));
    Pause(s, 30);
  }
  Press(s, {kEscape});
  if (!WaitUntil(
          s, [&] { return !s.pickMapped; }, std::chrono::seconds(5))) {
    std::fprintf(stderr, "Escape did not hide the quick pick\n");
    return std::nullopt;
  }
  return run;
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

double Slowest(const std::vector<double>& times) {
  return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

struct Figures {
  double firstPainted = 0;  // the first opening after start-up
  std::vector<double> mapped, painted, settled;
  std::vector<double> keys;                // every key but the first of every run
  std::vector<std::vector<double>> byKey;  // each key's times over the runs
  // Which key of kTyped (1 for the second) has the highest median.
  std::size_t SlowestKey() const {
    std::size_t slowest = 0;
    for (std::size_t k = 0; k < byKey.size(); ++k) {
      if (Median(byKey[k]) > Median(byKey[slowest])) {
        slowest = k;
      }
    }
    return slowest + 1;
  }
  double SlowestKeyMedian() const { return Median(byKey[SlowestKey() - 1]); }
};

std::optional<Figures> Measure(Screen& s, const fs::path& folder, int records, int runs) {
  fs::path list = folder / ("sample-" + std::to_string(records) + ".kum");
  Document sample = SampleList(records);
  std::string bytes = Joined(EncodeList(sample.items, sample.komento));
  std::ofstream(list, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Child program;
  if (!Spawn(program, {(folder / "kumomaru").string(), list.string()})) {
    return std::nullopt;
  }
  Figures figures;
  // The first opening, once the program has read its list and grabbed the
  // hotkey: until then the key goes to the other window, and is pressed again.
  std::optional<Run> first;
  Clock::time_point give_up = Clock::now() + std::chrono::seconds(60);
  while (!first && Clock::now() < give_up) {
    if (!FocusOther(s)) {
      Pause(s, 200);
      continue;
    }
    s.Mark();
    Clock::time_point start = Clock::now();
    Press(s, {kControlL, kAltL, 'k'});
    if (WaitUntil(
            s, [&] { return Painted(s); }, std::chrono::milliseconds(500))) {
      first = Run{Ms(*s.mappedAt - start), Ms(*s.paintedAt - start), 0, {}};
      Pause(s, 30);
      Press(s, {kEscape});
      WaitUntil(
          s, [&] { return !s.pickMapped; }, std::chrono::seconds(5));
    }
  }
  if (!first) {
    std::fprintf(stderr, "%d entries: the quick pick did not come up\n", records);
    return std::nullopt;
  }
  figures.firstPainted = first->painted;
  figures.byKey.resize(kTyped.size() - 1);
  int failed = 0;
  for (int i = 0; i < runs; ++i) {
    std::optional<Run> run = OneRun(s);
    if (!run) {
      // Said above; a run that lost a step on a busy machine is run again, twice at most.
      std::fprintf(stderr, "%d entries: a run did not finish\n", records);
      if (++failed > 2) {
        return std::nullopt;
      }
      Press(s, {kEscape});
      WaitUntil(
          s, [&] { return !s.pickMapped; }, std::chrono::seconds(5));
      --i;
      continue;
    }
    figures.mapped.push_back(run->mapped);
    figures.painted.push_back(run->painted);
    figures.settled.push_back(run->settled);
    // The first key narrows the whole list; every later one a narrowed list.
    for (std::size_t k = 1; k < run->keys.size(); ++k) {
      figures.keys.push_back(run->keys[k]);
      figures.byKey[k - 1].push_back(run->keys[k]);
    }
  }
  return figures;
}

int RunBench(bool brief) {
  Child xvfb;
  std::optional<int> display = StartXvfb(xvfb);
  if (!display) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  setenv("DISPLAY", (":" + std::to_string(*display)).c_str(), 1);
  Screen s;
  s.c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(s.c)) {
    std::fprintf(stderr, "cannot connect to the X server\n");
    return 1;
  }
  s.root = xcb_setup_roots_iterator(xcb_get_setup(s.c)).data->root;
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(s.c, &xcb_damage_id);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(s.c, &xcb_test_id);
  if (damage == nullptr || !damage->present || xtest == nullptr || !xtest->present) {
    std::fprintf(stderr, "the X server has no DAMAGE or XTEST\n");
    return 1;
  }
  std::free(xcb_damage_query_version_reply(s.c, xcb_damage_query_version(s.c, 1, 1), nullptr));
  s.damageEvent = damage->first_event;
  std::uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(s.c, s.root, XCB_CW_EVENT_MASK, &rootMask);

  Child openbox;
  Spawn(openbox, {"openbox"});
  xcb_atom_t check = Atom(s.c, "_NET_SUPPORTING_WM_CHECK");
  for (int i = 0; i < 100 && Property(s.c, s.root, check).empty(); ++i) {
    Pause(s, 50);
  }
  if (Property(s.c, s.root, check).empty()) {
    std::fprintf(stderr, "openbox did not start\n");
    return 1;
  }

  // Another program's window: this one's own, which takes the keys sent
  // before the hotkey is grabbed.
  s.other = xcb_generate_id(s.c);
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.c)).data;
  std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(s.c, XCB_COPY_FROM_PARENT, s.other, s.root, 100, 100, 400, 300, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  constexpr std::string_view kOther = "another program";
  xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.other, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      static_cast<std::uint32_t>(kOther.size()), kOther.data());
  // Takes the focus when given it (the input hint of WM_HINTS).
  std::uint32_t hints[9] = {1, 1};
  xcb_change_property(s.c, XCB_PROP_MODE_REPLACE, s.other, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                      9, hints);
  xcb_map_window(s.c, s.other);
  xcb_flush(s.c);

  // A portable copy in a folder of its own: its settings (no quick pick
  // settings file: the default hotkey, no paste) and its lists are this run's.
  char made[] = "/tmp/kumomaru-x11-bench-XXXXXX";
  if (mkdtemp(made) == nullptr) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  fs::path folder = made;
  std::error_code copied;
  fs::copy_file(KUMO_PROGRAM, folder / "kumomaru", copied);
  if (copied) {
    std::fprintf(stderr, "cannot copy %s: %s\n", KUMO_PROGRAM, copied.message().c_str());
    fs::remove_all(folder);
    return 1;
  }
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
    setenv(name, (folder / name).c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  int runs = brief ? 3 : 9;
  std::optional<Figures> floor = Measure(s, folder, 10, runs);
  std::optional<Figures> full = floor ? Measure(s, folder, kMaxEntries, runs) : std::nullopt;
  fs::remove_all(folder);
  if (!floor || !full) {
    return 1;
  }
  std::printf(
      "quick pick on X11 (Xvfb, openbox), the real program, %d runs: median / slowest, and "
      "against 10 entries\n",
      runs);
  auto line = [](const char* what, const std::vector<double>& at10,
                 const std::vector<double>& atFull) {
    std::printf("  %-28s %7.2f / %7.2f ms   %7.2f / %7.2f ms   %5.1fx / %5.1fx\n", what,
                Median(at10), Slowest(at10), Median(atFull), Slowest(atFull),
                Median(atFull) / Median(at10), Slowest(atFull) / Slowest(at10));
  };
  std::printf("  %-28s %-22s %-22s %s\n", "", "10 entries", "32,767 entries", "ratio");
  line("hotkey to mapped", floor->mapped, full->mapped);
  line("hotkey to painted", floor->painted, full->painted);
  line("hotkey to its last repaint", floor->settled, full->settled);
  line("one more key to painted", floor->keys, full->keys);
  std::printf("  the first opening after start-up: %.2f ms at 10, %.2f ms at 32,767\n",
              floor->firstPainted, full->firstPainted);
  std::printf("  the slowest key's median: %.2f ms at 10, %.2f ms at 32,767 (%.1fx)\n",
              floor->SlowestKeyMedian(), full->SlowestKeyMedian(),
              full->SlowestKeyMedian() / floor->SlowestKeyMedian());
  std::size_t slowest = full->SlowestKey();
  std::printf("  at 32,767 the slowest key is '%c' after \"%.*s\"\n", kTyped[slowest],
              static_cast<int>(slowest), kTyped.data());
  double open = Median(full->painted);
  double key = full->SlowestKeyMedian();
  std::printf("  at 32,767: hotkey to painted %s 50 ms, the slowest key %s 16 ms\n",
              open <= 50 ? "within" : "OVER", key <= 16 ? "within" : "OVER");
  return 0;
}

}  // namespace
}  // namespace kumo::bench

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  return kumo::bench::RunBench(brief);
}
