/*
 * Turns the game's UDP datagrams into recorded frames, live status and engineer ticks.
 * f1_source_pass first lets settings_check choose the port, then binds a socket if none is open
 * and hands each receive to f1_source_take, which decodes it and passes race packets on to
 * apply_packet. last_data is the shared mark of a live link: a packet sets it, the periodic
 * settings check rests while it is set, and silence_test measures from it. Socket and bind trouble
 * is logged or published and tried again; failures of the timeline, meta or recording are returned
 * to the caller.
 */
#include "collector/sources/f1_source.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "base/json_writer.h"
#include "base/overloaded.h"
#include "collector/games/game_setup_checks.h"
#include "collector/loop/collector_tick.h"
#include "collector/recording/ktf_writer.h"
#include "f1/hardware_settings.h"
#include "f1/packet_decoder.h"
#include "f1/state_to_snapshot.h"
#include "snapshot/words.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;

constexpr std::uint32_t kHiccupsTolerated = 50;
constexpr std::size_t kPortCandidates = 20;
// A receive returns as soon as a datagram comes, so the time-out only sets
// how often the loop wakes while no game sends: ten times a second keeps the
// stop, the settings check and the idle work prompt at little cost. With a
// stop that wakes the wait, once a second keeps them prompt enough (the
// settings check runs every 10 s, a game's shared memory is looked for once
// a second), and the stop at once.
constexpr auto kReadTimeout = std::chrono::milliseconds(100);
constexpr auto kIdleSleep = kReadTimeout;
constexpr auto kWokenWait = std::chrono::milliseconds(1000);
// At most this many more datagrams a pass, so a flood still lets the loop
// read its stop flag.
constexpr int kQueuedPerPass = 64;

using base::Overloaded;

template <class F>
void with_status(SessionFolder& folder, F&& f) {
  if (folder.status) folder.status->with(std::forward<F>(f));
}

// Empty means unknown: no status, or no entry for the game. settings_check takes unknown as not
// running, while silence_limit_s shortens its limit only on a certain no.
std::optional<bool> f1_game_running(SessionFolder& folder) {
  std::optional<bool> running;
  with_status(folder, [&](LiveStatus& s) {
    if (const GameEntry* game = live_status_game(s, "f1_25")) running = game->running;
  });
  return running;
}

// The first of preferred, preferred + 1, ... (20 tries, stuck at 65535)
// that is not `skip` and is either our own bound port or free; else preferred.
std::uint16_t first_usable_port(std::uint16_t preferred, std::optional<std::uint16_t> skip,
                                std::optional<std::uint16_t> bound) {
  for (std::size_t i = 0; i < kPortCandidates; ++i) {
    // Added in 32 bits so the sum cannot wrap: 65530 + 10 is 65540 and is clamped to 65535, where
    // 16 bits would give 4.
    std::uint32_t wide = std::uint32_t{preferred} + static_cast<std::uint32_t>(i);
    auto candidate = static_cast<std::uint16_t>(std::min<std::uint32_t>(wide, 65535));
    if (candidate == 0 || candidate == skip) continue;
    // Our own socket holds this port, so it counts as usable without a probe.
    if (candidate == bound) return candidate;
    if (udp_port_free(candidate)) return candidate;
  }
  return preferred;
}

std::uint16_t listening_port(const F1Setup& setup, std::uint16_t preferred) {
  return std::visit(Overloaded{
                        [&](const F1SetupReady& s) { return s.port; },
                        [&](const F1SetupTurnOn& s) { return s.port; },
                        [&](const F1SetupOtherApp& s) { return s.ours; },
                        [&](const F1SetupNotFound&) { return preferred; },
                        [&](const F1SetupCloseGame&) { return preferred; },
                        [&](const F1SetupElsewhere&) { return preferred; },
                    },
                    setup);
}

// A pass with no socket to wait on.
void idle_wait(const F1Source& source) {
  if (source.stop_wake) {
    udp_wake_wait(*source.stop_wake, kWokenWait);
  } else {
    std::this_thread::sleep_for(kIdleSleep);
  }
}

// An F1 part with nothing known but the port and the last verdict.
F1Link bare_link(const F1Source& source) {
  // Callers put this in place of the whole published part, so an old error, track or connected
  // mark goes; the verdict is copied in because it would be lost too.
  F1Link link;
  link.port = source.port;
  link.setup = source.last_setup;
  return link;
}

// Reads the game's settings file, derives a verdict, switches telemetry on where the verdict
// allows it, and moves the source to the port that results. A turn-on verdict comes only while the
// game is not known to run, since f1_setup_status answers close-game otherwise.
base::Result<void> settings_check(F1Source& source, SessionFolder& folder) {
  const auto now = LoopClock::now();
  std::uint64_t recheck = source.recheck_seen;
  with_status(folder, [&](LiveStatus& s) { recheck = s.recheck_setup; });
  const bool requested = recheck != source.recheck_seen;
  source.recheck_seen = recheck;
  // With data flowing only a request gets through, so the periodic file read and port probes stop
  // while the link lives.
  const bool due =
      !source.last_data && (!source.last_check || whole_seconds(*source.last_check, now) > 9);
  if (!requested && !due) return base::ok();

  source.last_check = now;
  if (!source.documents) return base::ok();

  std::optional<std::filesystem::path> path = f1::f1_find_hardware_settings(*source.documents);
  std::optional<f1::F1UdpSettings> settings;
  if (path) {
    auto read = f1::f1_read_udp_settings(*path);
    if (read) settings = *read;
  }
  const bool running = f1_game_running(folder).value_or(false);
  std::optional<std::uint16_t> bound;
  // f1_setup_status needs our own port, or the socket we hold could look like another program on
  // the game's port.
  if (source.socket) bound = udp_local_port(*source.socket);

  F1Setup status = f1_setup_status(settings, running, source.preferred_port, bound);

  if (path) {
    if (const auto* turn_on = std::get_if<F1SetupTurnOn>(&status)) {
      const std::uint16_t port = turn_on->port;
      auto changed = f1::f1_enable_udp_telemetry(*path, port);
      // On failure the verdict stays turn-on, so the next check tries again and logs again. A
      // result of false brings no event, but the verdict still becomes ready.
      if (!changed) {
        auto r = timeline_append(folder, "f1_setup_failed",
                                 json::make_object({{"error", json::make_text(changed.error())}}));
        if (!r) return r;
      } else {
        if (*changed) {
          auto r = timeline_append(folder, "f1_setup_turned_on",
                                   json::make_object({{"file", json::make_text(path->string())},
                                                      {"port", json::make_unsigned(port)}}));
          if (!r) return r;
        }
        status = F1SetupReady{port};
      }
    }
  }

  const std::uint16_t listen = listening_port(status, source.preferred_port);
  // With 20777 configured and 20800 in the game's file, a ready verdict moves the source to 20800.
  // The old socket must go, as f1_source_pass binds only when there is none.
  if (listen != source.port) {
    source.port = listen;
    source.socket.reset();
    source.last_bind.reset();  // bind on the new port in this very pass
  }

  if (!source.last_setup || status != *source.last_setup) {
    auto r = timeline_append(folder, "f1_setup", f1_setup_event_value(status));
    if (!r) return r;
  }
  source.last_setup = status;

  // Only two fields are written here, so a check requested during a live link keeps its track and
  // session.
  with_status(folder, [&](LiveStatus& s) {
    if (!s.f1) s.f1 = F1Link{};
    s.f1->port = source.port;
    s.f1->setup = status;
  });
  return base::ok();
}

// The time-out is part of opening: udp_receive is given no limit of its own, so a socket without
// one could block the loop.
base::Result<UdpSocket> open_socket(std::uint16_t port) {
  auto socket = udp_bind_loopback(port);
  if (!socket) return socket;
  if (auto r = udp_set_read_timeout(*socket, kReadTimeout); !r) return base::fail(r.error());
  return socket;
}

// The shortest of the limits below.
constexpr std::int64_t kShortestSilenceS = 5;

// Seconds without a packet before the link counts as lost; the first match wins: 5 if the game is
// known to be closed, 600 if paused, 15 after the session's end or before any lap data, else 30. A
// pause shows either in the session data or as the player's network pause, and the index is
// checked because the list may be shorter or empty.
double silence_limit_s(const F1Source& source, SessionFolder& folder) {
  std::optional<bool> running = f1_game_running(folder);
  if (running && !*running) return kShortestSilenceS;
  const f1::F1State& state = source.state;
  bool paused = state.session && state.session->game_paused;
  if (state.player_car_index < state.status_records.size() &&
      state.status_records[state.player_car_index].network_paused) {
    paused = true;
  }
  if (paused) return 600;
  if (state.session_ended || state.lap_records.empty()) return 15;
  return 30;
}

base::Result<void> silence_test(LoopState& state, SessionFolder& folder) {
  F1Source& source = state.f1;
  if (!source.last_data) return base::ok();
  const std::int64_t silence = whole_seconds(*source.last_data, LoopClock::now());
  // Asked after every datagram: the limits, which read the live status and
  // the games list, only once a silence could reach one.
  if (silence < kShortestSilenceS) return base::ok();
  if (static_cast<double>(silence) < silence_limit_s(source, folder)) return base::ok();
  return f1_link_gone(source, folder, state.engine);
}

bool dropped_packet(const f1::F1Packet& packet) {
  // Menus send UID 0; button presses say nothing about the race.
  if (packet.header.session_uid == 0) return true;
  const auto* event = std::get_if<f1::F1Event>(&packet.body);
  return event != nullptr && std::holds_alternative<f1::F1EventButtons>(event->detail);
}

}  // namespace

void f1_link_fill(F1Link& link, const f1::F1State& state) {
  link.connected = true;
  // The link status needs three values of the snapshot; the snapshot itself
  // is built only when the engineer steps.
  if (const std::optional<f1::F1LinkFacts> facts = f1::f1_state_link_facts(state)) {
    link.track = facts->track_name;
    link.session = std::string(snapshot::session_kind_word(facts->session_kind));
    link.in_session = facts->in_realtime;
  }
}

namespace {

base::Result<void> apply_packet(LoopState& state, SessionFolder& folder, const f1::F1Packet& packet,
                                std::span<const std::byte> datagram) {
  F1Source& source = state.f1;
  // Must be read before last_data is set on the next line: it marks the packet that opens the
  // link, which alone logs f1_connected and writes the meta.
  const bool first = !source.last_data;
  source.last_data = LoopClock::now();

  f1::f1_state_apply_packet(source.state, packet);
  const std::uint64_t time_us = session_time_us(folder);
  if (folder.path) {
    if (!source.writer) {
      auto file = ktf_file_create(*folder.path);
      if (!file) return base::fail(file.error());
      source.writer = ktf_writer_new(std::move(*file));
    }
    auto written = ktf_writer_write_frame(*source.writer, time_us, datagram);
    if (!written) return base::fail(written.error());
    if (*written) folder.has_frames = true;
  }

  F1Link link = bare_link(source);
  f1_link_fill(link, source.state);
  with_status(folder, [&](LiveStatus& s) { s.f1 = std::move(link); });

  if (first) {
    auto r = timeline_append(
        folder, "f1_connected",
        json::make_object({{"format", json::make_unsigned(packet.header.packet_format)}}));
    if (!r) return r;
    if (auto meta = collector_write_meta(folder); !meta) return meta;
  }

  // The recording and the engineer share one time stamp: 2,500,000 us there is 2.5 s here.
  f1_tick(state.engine, source.state, static_cast<double>(time_us) / 1e6);
  return base::ok();
}

base::Result<void> receive_error(LoopState& state, SessionFolder& folder,
                                 const UdpReceiveError& error) {
  F1Source& source = state.f1;
  switch (error.error_class) {
    case UdpErrorClass::timeout:
      return base::ok();
    case UdpErrorClass::tolerated:
      // Only the first tolerated error in a row is logged. Fifty are survived; the 51st falls
      // through to the close below, and any datagram sets the count back to 0.
      if (source.hiccups < kHiccupsTolerated) {
        if (source.hiccups == 0) {
          auto r = timeline_append(folder, "f1_socket_hiccup",
                                   json::make_object({{"error", json::make_text(error.text)}}));
          if (!r) return r;
        }
        source.hiccups += 1;
        return base::ok();
      }
      break;
    case UdpErrorClass::other:
      break;
  }
  auto r = timeline_append(folder, "f1_socket_error",
                           json::make_object({{"error", json::make_text(error.text)}}));
  if (!r) return r;
  source.socket.reset();
  source.last_bind = LoopClock::now();  // rebind 5 s later
  source.hiccups = 0;
  return base::ok();
}

}  // namespace

F1Source f1_source_new(const CollectorConfig& config) {
  F1Source source;
  source.state = f1::f1_state_new();
  source.documents = config.documents_dir;
  source.port = config.f1_port;
  source.preferred_port = config.f1_port;
  source.stop_wake = config.stop_wake;
  return source;
}

// The order matters: the on switch is judged first, then the target address, then the port, and
// the format last. An enabled file with another format, say 2024, and a free port gives turn-on
// with the game's own port, or close-game while it runs. If the game's port 20777 is taken and
// 20777 is also configured, the probe skips it and offers 20778 when that is free.
F1Setup f1_setup_status(const std::optional<f1::F1UdpSettings>& settings, bool running,
                        std::uint16_t preferred, std::optional<std::uint16_t> bound) {
  if (!settings) return F1SetupNotFound{};
  const bool format_ok =
      settings->format && (*settings->format == 2025 || *settings->format == 2026);
  if (!settings->enabled) {
    if (running) return F1SetupCloseGame{};
    return F1SetupTurnOn{first_usable_port(preferred, std::nullopt, bound)};
  }
  if (!f1::is_loopback_host_text(*settings)) {
    return F1SetupElsewhere{settings->ip, settings->port, settings->broadcast};
  }
  const std::uint16_t port = settings->port;
  if (bound == port || udp_port_free(port)) {
    if (format_ok) return F1SetupReady{port};
    if (running) return F1SetupCloseGame{};
    return F1SetupTurnOn{port};
  }
  return F1SetupOtherApp{port, first_usable_port(preferred, port, bound)};
}

base::Result<void> f1_source_pass(LoopState& state, SessionFolder& folder) {
  F1Source& source = state.f1;
  if (auto r = settings_check(source, folder); !r) return r;

  if (!source.socket) {
    const auto now = LoopClock::now();
    if (source.last_bind && whole_seconds(*source.last_bind, now) < 5) {
      idle_wait(source);
      return base::ok();
    }
    auto socket = open_socket(source.port);
    if (!socket) {
      // A failed bind does not end the run: it is published, and last_bind holds back the next try
      // for 5 s.
      source.last_bind = now;
      F1Link link = bare_link(source);
      link.error = fmt::format("port {}: {}", source.port, socket.error());
      with_status(folder, [&](LiveStatus& s) { s.f1 = std::move(link); });
      idle_wait(source);
      return base::ok();
    }
    source.socket = std::move(*socket);
    F1Link link = bare_link(source);
    with_status(folder, [&](LiveStatus& s) { s.f1 = std::move(link); });
    auto r = timeline_append(folder, "f1_listening",
                             json::make_object({{"port", json::make_unsigned(source.port)}}));
    if (!r) return r;
  }

  // One buffer serves the whole burst, so f1_source_take must be done with its bytes before the
  // next receive overwrites them.
  std::array<std::byte, kUdpReceiveBytes> buffer{};
  UdpReceived received =
      source.stop_wake ? udp_receive_or_wake(*source.socket, buffer, *source.stop_wake, kWokenWait)
                       : udp_receive(*source.socket, buffer);
  // The game sends a frame's packets together: those already queued after a
  // wake-up are taken in the same pass, each as the next pass would take it,
  // so the loop wakes once a burst instead of once a datagram.
  for (int taken = 0;; ++taken) {
    const bool datagram = !std::holds_alternative<UdpReceiveError>(received);
    if (auto r = f1_source_take(state, folder, received, buffer); !r) return r;
    // taken is 0 for the first datagram, so a pass handles up to 65. The socket is tested because
    // the next receive dereferences it.
    if (!datagram || taken == kQueuedPerPass || !source.socket) return base::ok();
    received = udp_receive_queued(*source.socket, buffer);
    // A timeout here only means the queue is empty, so it ends the pass without another silence
    // test. Other errors go round to f1_source_take.
    if (const auto* error = std::get_if<UdpReceiveError>(&received);
        error != nullptr && error->error_class == UdpErrorClass::timeout) {
      return base::ok();
    }
  }
}

base::Result<void> f1_source_take(LoopState& state, SessionFolder& folder,
                                  const UdpReceived& received, std::span<const std::byte> buffer) {
  F1Source& source = state.f1;
  if (const auto* datagram = std::get_if<UdpDatagram>(&received)) {
    source.hiccups = 0;
    const std::span<const std::byte> bytes = buffer.first(std::min(datagram->size, buffer.size()));
    auto packet = f1::f1_decode_packet(bytes);
    // Dropped before last_data, the state or the recording is touched, so stray and menu traffic
    // cannot open a link.
    if (!packet || dropped_packet(*packet)) return base::ok();
    if (auto r = apply_packet(state, folder, *packet, bytes); !r) return r;
    return silence_test(state, folder);
  }
  if (std::holds_alternative<UdpOversize>(received)) {
    // Longer than any F1 packet: undecodable, like any other stray datagram.
    source.hiccups = 0;
    return base::ok();
  }
  if (auto r = receive_error(state, folder, std::get<UdpReceiveError>(received)); !r) return r;
  return silence_test(state, folder);
}

base::Result<void> f1_source_off(LoopState& state, SessionFolder& folder) {
  F1Source& source = state.f1;
  if (source.last_data) {
    if (auto r = f1_link_gone(source, folder, state.engine); !r) return r;
  }
  // A source that was on shows it by its socket or, after a failed bind or a socket error, by
  // last_bind. Each is cleared together with the published part, and clearing last_bind also lets
  // a source switched on again bind without the 5 s pause.
  if (source.socket) {
    source.socket.reset();
    with_status(folder, [](LiveStatus& s) { s.f1.reset(); });
  } else if (source.last_bind) {
    source.last_bind.reset();
    with_status(folder, [](LiveStatus& s) { s.f1.reset(); });
  }
  idle_wait(source);
  return base::ok();
}

base::Result<void> f1_source_end(F1Source& source) {
  // The writer is dropped and the socket closed even when finishing fails; the error is returned
  // only after that, and a second call has nothing left to finish.
  base::Result<void> finished = base::ok();
  if (source.writer) {
    finished = ktf_writer_finish(*source.writer);
    source.writer.reset();
  }
  source.socket.reset();
  return finished;
}

}  // namespace wendivalo::collector
