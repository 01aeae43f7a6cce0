// One real libnotify notice on a private session bus: a dbus-daemon of the
// test's own and a notification service written here with GDBus, which
// records what it was shown.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/notifier.h"

namespace wendivalo::platform {
namespace {

// GDBus checks incoming calls against these signatures before on_call sees them, so the argument
// positions read there depend on this text. Change both together.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// Filled by on_call on the serving thread and read by the test's thread, hence the lock around
// each use of the list.
struct NoticeService {
  std::mutex lock;
  std::vector<std::pair<std::string, std::string>> shown;
};

// Runs on the thread that iterates the main context the object was registered under. Each branch
// answers the invocation, since a caller left without a reply waits until its call times out.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* service = static_cast<NoticeService*>(data);
  const std::string name = method;
  if (name == "Notify") {
    const gchar* summary = nullptr;
    const gchar* body = nullptr;
    // "&s" lends a pointer into parameters instead of copying. The strings stay valid only as long
    // as the message does, so they are copied into the list before the reply is sent.
    g_variant_get_child(parameters, 3, "&s", &summary);
    g_variant_get_child(parameters, 4, "&s", &body);
    {
      std::lock_guard hold(service->lock);
      service->shown.emplace_back(summary, body);
    }
    // The reply carries the notice's id as the one unsigned value the introspection declares.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 1u));
  } else if (name == "GetCapabilities") {
    // "^as" reads the array up to its null entry, so that entry has to stay last.
    const gchar* none[] = {"body", nullptr};
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", none));
  } else if (name == "GetServerInformation") {
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(ssss)", "test", "test", "1", "1.2"));
  } else {
    // A null value replies with no results, which fits CloseNotification, the one declared method
    // left.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

// A dbus-daemon on a socket of its own, for the life of the test.
struct PrivateBus {
  // Stays -1 when the pipe or the fork fails. The destructor tests for a positive value because
  // kill with -1 would signal every process the user may signal.
  pid_t pid = -1;
  std::string address;

  PrivateBus() {
    int out[2];
    if (pipe(out) != 0) return;
    pid = fork();
    if (pid == 0) {
      // The daemon prints its address on descriptor 1, which from here on is the pipe's write end.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--print-address=1", static_cast<char*>(nullptr));
      // Reached only if the exec fails. _exit leaves without running the exit handlers and buffer
      // flushes the child copied from the test process.
      _exit(127);
    }
    // While the parent held a write end, the read below would never see the end of the pipe, and a
    // daemon that failed to start would hang the test.
    close(out[1]);
    char buffer[512];
    std::string line;
    ssize_t n = 0;
    // One read may bring only part of the line, so pieces are joined until a newline arrives or
    // the pipe ends.
    while (line.find('\n') == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0) {
      line.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // Nothing read leaves the address empty, which the test takes as a failed start.
    address = line.substr(0, line.find('\n'));
  }
  ~PrivateBus() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      // Collects the child so that it does not stay behind as a zombie.
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(notifier_libnotify, shows_a_notice_through_the_session_bus) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address.empty()) << "dbus-daemon did not start";
  // Has to come before the notifier is used, as the session bus is looked up through this
  // variable.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);

  NoticeService service;
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  // Registering an object ties its callbacks to the context that is the thread's default at that
  // moment, so the push comes before the registration.
  g_main_context_push_thread_default(context);
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      bus.address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  ASSERT_NE(connection, nullptr) << (error ? error->message : "");
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  GDBusInterfaceVTable vtable{on_call, nullptr, nullptr, {}};
  ASSERT_GT(
      g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications",
                                        info->interfaces[0], &vtable, &service, nullptr, nullptr),
      0u);
  // The service takes its well-known name before any notice is sent, because the notifier finds it
  // by that name. A synchronous call needs no running main loop, so this works before the serving
  // thread exists.
  GVariant* owned = g_dbus_connection_call_sync(
      connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  ASSERT_NE(owned, nullptr) << (error ? error->message : "");
  g_variant_unref(owned);
  // The push also made this thread the context's owner. It is given up here so that the serving
  // thread can take it over.
  g_main_context_pop_thread_default(context);
  // The show call below blocks the test's thread until the service replies, so the replies have to
  // come from another one.
  std::thread serving([&] {
    g_main_context_push_thread_default(context);
    g_main_loop_run(loop);
    g_main_context_pop_thread_default(context);
  });

  Notifier notifier = notifier_libnotify();
  auto shown = notifier.show(
      "Wendivalo 0.13.9 está pronto",
      "Abra o Wendivalo para atualizar: ele fecha por um instante e abre de novo sozinho.");
  EXPECT_TRUE(shown) << shown.error();
  {
    // The serving thread is still running here.
    std::lock_guard hold(service.lock);
    ASSERT_EQ(service.shown.size(), 1u);
    EXPECT_EQ(service.shown[0].first, "Wendivalo 0.13.9 está pronto");
    EXPECT_EQ(service.shown[0].second,
              "Abra o Wendivalo para atualizar: ele fecha por um instante e abre de novo sozinho.");
  }

  // The join would wait forever if the loop were not told to stop first, and the objects are
  // released only once no callback can use them.
  g_main_loop_quit(loop);
  serving.join();
  g_dbus_node_info_unref(info);
  g_object_unref(connection);
  g_main_loop_unref(loop);
  g_main_context_unref(context);
}

TEST(notifier_libnotify, without_a_session_bus_fails_with_a_text) {
  // Nothing listens at this path, so the connection fails and show has to return a text instead of
  // a result.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/wendivalo-bus", 1);
  Notifier notifier = notifier_libnotify();
  auto shown = notifier.show("title", "body");
  ASSERT_FALSE(shown);
  EXPECT_FALSE(shown.error().empty());
}

}  // namespace
}  // namespace wendivalo::platform
