#include "platform/webview/web_view_gtk.h"

#include <cairo.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

#include "platform/webview/page_api_script.h"

namespace wendivalo::platform {
namespace {

struct View {
  std::string label;
  GtkWidget* window = nullptr;
  WebKitWebView* web = nullptr;
  bool click_through = false;
  bool transparent = false;
  WindowSize opened_at;       // the size asked at opening: a hidden window's own
  bool wanted_shown = false;  // what the application asked; a compositor may be missing
  guint raise_source = 0;     // keeps a shown click-through box above the other windows
  std::uint64_t loads = 0;  // a page that navigated or reloaded lost its listeners
  std::set<std::string> listening;
  struct ViewRef* ref = nullptr;
};

struct GtkState;

// What the signals of one view are given: the host and the view's label.
struct ViewRef {
  std::shared_ptr<GtkState> state;
  std::string label;
};

struct GtkState {
  GtkHostOptions options;
  std::thread::id loop_thread;  // the thread that made the host
  GMainLoop* loop = nullptr;
  WebKitWebContext* context = nullptr;
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};
  int status = 0;
  std::function<void(const WindowEvent&)> on_event;
  // Only touched on the loop's thread.
  std::map<std::string, std::unique_ptr<View>> views;
  // As long as the host: a closed view's signals may still be on their way.
  std::vector<std::unique_ptr<ViewRef>> refs;
  // The script context the pages' messages come in, held: while nothing
  // holds it, WebKit makes a new wrapper object for every message and frees
  // it after the reply, a cost paid on every poll.
  JSCContext* message_context = nullptr;
  ~GtkState() {
    if (message_context != nullptr) g_object_unref(message_context);
  }
};

bool on_loop(const GtkState& s) { return std::this_thread::get_id() == s.loop_thread; }

// Work handed to GLib's default context: idle sources of one priority run in
// the order they were added, from whichever thread added them.
void idle_post(std::function<void()> work) {
  auto* held = new std::function<void()>(std::move(work));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// Runs `work` on the loop's thread and waits for its answer; fails when the
// loop has ended or does not answer within two seconds (it may be ending).
template <typename T>
base::Result<T> ask_loop(const std::shared_ptr<GtkState>& s,
                         std::function<base::Result<T>()> work) {
  if (on_loop(*s)) return work();
  if (s->ended) return base::fail("the window loop has ended");
  auto answer = std::make_shared<std::promise<base::Result<T>>>();
  std::future<base::Result<T>> got = answer->get_future();
  idle_post([answer, work = std::move(work)] { answer->set_value(work()); });
  if (got.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
    return base::fail("the window loop did not answer");
  }
  return got.get();
}

View* view_of(GtkState& s, const std::string& label) {
  auto it = s.views.find(label);
  return it == s.views.end() ? nullptr : it->second.get();
}

bool theme_is_dark() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name,
               nullptr);
  const bool dark = prefer_dark || (name != nullptr && g_str_has_suffix(name, "-dark"));
  g_free(name);
  return dark;
}

void send_event(GtkState& s, const WindowEvent& event) {
  if (s.on_event) s.on_event(event);
}

// --- the app:// scheme

void scheme_answer(WebKitURISchemeRequest* request, gpointer data) {
  auto& s = *static_cast<GtkState*>(data);
  const std::string_view uri = webkit_uri_scheme_request_get_uri(request);
  constexpr std::string_view prefix = "app://wendivalo/";
  std::optional<SchemeResponse> found;
  if (uri.starts_with(prefix) && s.options.scheme) {
    std::string_view path = uri.substr(prefix.size() - 1);
    path = path.substr(0, path.find_first_of("?#"));
    found = s.options.scheme(path);
  }
  SchemeResponse answer = found ? std::move(*found) : SchemeResponse{404, "text/plain", "", {}};
  const gsize size = answer.body.size();
  GBytes* bytes = g_bytes_new(answer.body.data(), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
  if (!answer.content_type.empty()) {
    webkit_uri_scheme_response_set_content_type(response, answer.content_type.c_str());
  }
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

// --- the views' signals

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (uri != nullptr && g_str_has_prefix(uri, "app://wendivalo/")) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_STARTED) return;
  auto& ref = *static_cast<ViewRef*>(data);
  if (View* view = view_of(*ref.state, ref.label)) {
    ++view->loads;
    view->listening.clear();
  }
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer data) {
  auto& ref = *static_cast<ViewRef*>(data);
  std::shared_ptr<GtkState> s = ref.state;
  gchar* json = jsc_value_to_json(value, 0);
  base::Result<PageMessage> message =
      json ? page_message_read(json)
           : base::Result<PageMessage>(base::fail("the message is empty"));
  g_free(json);

  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  if (s->message_context != context) {
    if (s->message_context != nullptr) g_object_unref(s->message_context);
    s->message_context = JSC_CONTEXT(g_object_ref(context));
  }
  webkit_script_message_reply_ref(reply);
  // Settles once, on the loop's thread, from wherever the reply comes.
  auto answer = [s, context, reply](std::string envelope) {
    auto settle = [context, reply, envelope = std::move(envelope)] {
      JSCValue* text = jsc_value_new_string(context, envelope.c_str());
      webkit_script_message_reply_return_value(reply, text);
      g_object_unref(text);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    };
    if (on_loop(*s)) {
      settle();
    } else {
      idle_post(std::move(settle));
    }
  };
  View* view = view_of(*s, ref.label);
  if (!message) {
    answer(page_error_envelope("invalid message from the page: " + message.error()));
  } else if (page_message_is_framework(*message)) {
    std::set<std::string> none;
    answer(framework_reply(ref.label, *message, view ? view->listening : none));
  } else if (!s->options.on_call) {
    answer(page_error_envelope("no command handler"));
  } else {
    // A reply handle may be dropped unsettled by a careless caller: the
    // application's Reply settles every call, so none is left waiting here.
    auto once = std::make_shared<std::once_flag>();
    s->options.on_call(ref.label, std::move(*message), [once, answer](std::string envelope) {
      std::call_once(*once, [&] { answer(std::move(envelope)); });
    });
  }
  return TRUE;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto& ref = *static_cast<ViewRef*>(data);
  send_event(*ref.state, WindowCloseRequested{ref.label});
  return TRUE;  // the application decides; "main" ends it
}

void on_theme(GObject*, GParamSpec*, gpointer data) {
  auto& s = *static_cast<GtkState*>(data);
  const bool dark = theme_is_dark();
  std::vector<std::string> labels;
  for (const auto& [label, view] : s.views) labels.push_back(label);
  for (const std::string& label : labels) send_event(s, WindowThemeChanged{label, dark});
}

constexpr std::chrono::milliseconds kRaiseEvery{250};

gboolean raise_box(gpointer data) {
  auto* ref = static_cast<ViewRef*>(data);
  View* view = view_of(*ref->state, ref->label);
  if (view == nullptr) return G_SOURCE_REMOVE;
  GdkWindow* gdk = gtk_widget_get_window(view->window);
  if (gdk != nullptr && gdk_window_is_visible(gdk)) gdk_window_raise(gdk);
  return G_SOURCE_CONTINUE;
}

// Sets one of WebKit's features by its name; an unknown name changes nothing.
void feature_set(WebKitSettings* settings, const char* name, bool on) {
  WebKitFeatureList* all = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(all); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(all, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), name) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, on);
    }
  }
  webkit_feature_list_unref(all);
}

// Maps or unmaps the window as asked, as far as it can be drawn as meant: a
// transparent one only while the screen has a compositor.
void view_apply_shown(View& view) {
  const bool drawable = !view.transparent ||
                        (gdk_screen_is_composited(gtk_widget_get_screen(view.window)) &&
                         gdk_visual_get_depth(gtk_widget_get_visual(view.window)) == 32);
  const bool show = view.wanted_shown && drawable;
  if (show == static_cast<bool>(gtk_widget_get_visible(view.window))) return;
  if (show) {
    gtk_widget_show_all(view.window);
    // Nothing keeps an unmanaged window on top when the game is raised over
    // it, so the box raises itself while shown; a raise of the top window
    // changes nothing.
    if (view.click_through && view.raise_source == 0) {
      view.raise_source = g_timeout_add(kRaiseEvery.count(), raise_box, view.ref);
    }
  } else {
    gtk_widget_hide(view.window);
    if (view.raise_source != 0) g_source_remove(view.raise_source);
    view.raise_source = 0;
  }
}

void on_composited(GdkScreen*, gpointer data) {
  auto& s = *static_cast<GtkState*>(data);
  for (auto& [label, view] : s.views) view_apply_shown(*view);
}

base::Result<void> open_on_loop(const std::shared_ptr<GtkState>& s, const WindowSpec& spec) {
  if (view_of(*s, spec.label) != nullptr) return base::fail("window " + spec.label + " is open");
  auto view = std::make_unique<View>();
  view->label = spec.label;
  view->click_through = spec.click_through;
  view->transparent = spec.transparent;
  view->opened_at = spec.size;
  view->wanted_shown = spec.visible;
  // A click-through box is a popup, out of the window manager's hands: a
  // manager's frame around it would take the presses its empty input shape
  // lets through, and no manager then raises, focuses or lists it.
  GtkWidget* window = gtk_window_new(spec.click_through ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_title(w, spec.title.c_str());
  gtk_window_set_default_size(w, spec.size.width, spec.size.height);
  if (spec.min_size) {
    GdkGeometry geometry{};
    geometry.min_width = spec.min_size->width;
    geometry.min_height = spec.min_size->height;
    gtk_window_set_geometry_hints(w, nullptr, &geometry, GDK_HINT_MIN_SIZE);
  }
  gtk_window_set_resizable(w, spec.resizable);
  gtk_window_set_decorated(w, spec.decorated);
  gtk_window_set_keep_above(w, spec.always_on_top);
  gtk_window_set_accept_focus(w, spec.takes_focus);
  gtk_window_set_focus_on_map(w, spec.takes_focus);
  gtk_window_set_skip_taskbar_hint(w, !spec.in_taskbar);
  gtk_window_set_skip_pager_hint(w, !spec.in_taskbar);
  if (spec.transparent) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window))) {
      gtk_widget_set_visual(window, rgba);
    }
    gtk_widget_set_app_paintable(window, TRUE);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  const std::string_view shim = page_api_script();
  const gchar* allow[] = {"app://wendivalo/*", nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(std::string(shim).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "wendivalo",
                                                                         nullptr);
  s->refs.push_back(std::make_unique<ViewRef>(ViewRef{s, spec.label}));
  ViewRef* ref = s->refs.back().get();
  view->ref = ref;
  g_signal_connect(content, "script-message-with-reply-received::wendivalo", G_CALLBACK(on_message),
                   ref);

  WebKitSettings* settings = webkit_settings_new();
  // The pages are small and mostly still: painted on the processor they
  // redraw only what changed, where a compositor without a graphics card
  // (software GL) would composite the whole window on every frame.
  webkit_settings_set_hardware_acceleration_policy(settings,
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // A hidden or minimised page's timers would run at most once a second,
  // and the radio with them: the pages slow their own rounds while hidden
  // and keep the radio's pace.
  feature_set(settings, "HiddenPageDOMTimerThrottling", false);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  // What the pages write to their console and the errors they leave
  // uncaught, for a run that has to show the pages' side of a fault. WebKit
  // writes them to the standard error, beside the program's own log,
  // whatever the setting's name says.
  const char* console = std::getenv("WENDIVALO_PAGE_CONSOLE");
  if (console != nullptr && *console != '\0') {
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
  }
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // Every window after the first shares the first one's web process: one
  // process and its caches for both pages instead of one each.
  WebKitWebView* related = nullptr;
  for (const auto& [label, other] : s->views) related = other->web;
  auto* web = WEBKIT_WEB_VIEW(
      related != nullptr
          ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                         content, "settings", settings, "website-policies", policies, nullptr)
          : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s->context, "user-content-manager",
                         content, "settings", settings, "website-policies", policies, nullptr));
  g_object_unref(content);
  g_object_unref(settings);
  g_object_unref(policies);
  if (spec.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(web, &clear);
  }
  if (!spec.resizable)
    gtk_widget_set_size_request(GTK_WIDGET(web), spec.size.width, spec.size.height);
  g_signal_connect(web, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(web, "load-changed", G_CALLBACK(on_load_changed), ref);
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), ref);
  if (spec.click_through) {
    // GTK keeps the shape and applies it again whenever the window is realised.
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_input_shape_combine_region(window, empty);
    cairo_region_destroy(empty);
  }
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(web));

  view->window = window;
  view->web = web;
  View& made = *view;
  s->views[spec.label] = std::move(view);
  webkit_web_view_load_uri(web, (std::string(kAppOrigin) + "/" + spec.page).c_str());
  // Made on the display even while hidden, so it has its X window, its
  // input shape and its page from the start.
  gtk_widget_realize(window);
  view_apply_shown(made);
  return {};
}

base::Result<WindowSize> outer_size_on_loop(GtkState& s, const std::string& label) {
  View* view = view_of(s, label);
  if (view == nullptr) return base::fail("no window " + label);
  GdkWindow* gdk = gtk_widget_get_window(view->window);
  // A hidden window has no size on the display yet: the one it was opened at.
  if (gdk == nullptr || !gtk_widget_get_mapped(view->window)) {
    const int scale = gdk != nullptr ? gdk_window_get_scale_factor(gdk) : 1;
    return WindowSize{view->opened_at.width * scale, view->opened_at.height * scale};
  }
  GdkRectangle frame{};
  gdk_window_get_frame_extents(gdk, &frame);
  const int scale = gdk_window_get_scale_factor(gdk);
  return WindowSize{frame.width * scale, frame.height * scale};
}

base::Result<std::string> snapshot_on_loop(GtkState& s, const std::string& label) {
  View* view = view_of(s, label);
  if (view == nullptr) return base::fail("no window " + label);
  struct Wait {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    cairo_surface_t* surface = nullptr;
    std::string error;
  } wait;
  webkit_web_view_get_snapshot(
      view->web, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND,
      nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        auto& w = *static_cast<Wait*>(data);
        GError* error = nullptr;
        w.surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (error != nullptr) {
          w.error = error->message;
          g_error_free(error);
        }
        g_main_loop_quit(w.loop);
      },
      &wait);
  g_main_loop_run(wait.loop);
  g_main_loop_unref(wait.loop);
  if (wait.surface == nullptr) return base::fail("no snapshot: " + wait.error);
  std::string png;
  cairo_surface_write_to_png_stream(
      wait.surface,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(wait.surface);
  return png;
}

// Runs `work` with an environment variable set, unless the user set it, and
// takes it away after: what the program later starts (the page's process,
// a browser opened for the driver) sees the environment as it was.
template <typename Work>
auto with_env_while(const char* name, const char* value, Work work) {
  const bool set_here = std::getenv(name) == nullptr;
  if (set_here) setenv(name, value, 1);
  auto result = work();
  if (set_here) unsetenv(name);
  return result;
}

}  // namespace

std::optional<GtkHost> web_view_gtk(GtkHostOptions options) {
  gdk_set_allowed_backends("x11");
  // The windows draw without GL: the display's GL would only pick visuals
  // for GL areas, which none has, and would load the software GL (some 50 MiB
  // resident) into this process.
  if (!with_env_while("GDK_GL", "disable", [] { return gtk_init_check(nullptr, nullptr); }))
    return std::nullopt;
  auto s = std::make_shared<GtkState>();
  s->options = std::move(options);
  s->loop_thread = std::this_thread::get_id();
  s->loop = g_main_loop_new(nullptr, FALSE);
  const std::string data = (s->options.data_dir / "data").string();
  const std::string cache = (s->options.data_dir / "cache").string();
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  // This process only shows what the page's process painted on the
  // processor, so WebKit here finds no EGL vendor and loads no GL; the page's
  // process, started later, needs its own and finds it.
  s->context = with_env_while("__EGL_VENDOR_LIBRARY_FILENAMES", "/dev/null", [manager] {
    return webkit_web_context_new_with_website_data_manager(manager);
  });
  g_object_unref(manager);
  // The pages come from memory: no cache of pages or resources to keep.
  webkit_web_context_set_cache_model(s->context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(s->context, "app", scheme_answer, s.get(), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(s->context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  if (GdkScreen* screen = gdk_screen_get_default()) {
    g_signal_connect(screen, "composited-changed", G_CALLBACK(on_composited), s.get());
  }
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_theme),
                     s.get());
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(on_theme), s.get());
  }

  GtkHost out;
  WebViewHost& host = out.host;
  host.open_window = [s](const WindowSpec& spec) -> base::Result<void> {
    base::Result<std::monostate> opened =
        ask_loop<std::monostate>(s, [s, spec]() -> base::Result<std::monostate> {
          if (auto made = open_on_loop(s, spec); !made) return base::fail(made.error());
          return std::monostate{};
        });
    if (!opened) return base::fail(opened.error());
    return base::ok();
  };
  host.move_window = [s](const std::string& label, std::int32_t x, std::int32_t y) {
    idle_post([s, label, x, y] {
      View* view = view_of(*s, label);
      if (view == nullptr) return;
      GdkWindow* gdk = gtk_widget_get_window(view->window);
      const int scale = gdk ? gdk_window_get_scale_factor(gdk) : 1;
      gtk_window_move(GTK_WINDOW(view->window), x / scale, y / scale);
    });
  };
  host.show_window = [s](const std::string& label, bool shown) {
    idle_post([s, label, shown] {
      View* view = view_of(*s, label);
      if (view == nullptr) return;
      view->wanted_shown = shown;
      view_apply_shown(*view);
    });
  };
  host.outer_size = [s](const std::string& label) {
    return ask_loop<WindowSize>(s, [s, label] { return outer_size_on_loop(*s, label); });
  };
  host.set_icon = [s](const std::string& label, const WindowIcon& icon) {
    idle_post([s, label, icon] {
      View* view = view_of(*s, label);
      if (view == nullptr || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4) return;
      GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
      GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(
          bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
          static_cast<int>(icon.height), static_cast<int>(icon.width * 4));
      g_bytes_unref(bytes);
      gtk_window_set_icon(GTK_WINDOW(view->window), pixbuf);
      g_object_unref(pixbuf);
    });
  };
  host.present = [s](const std::string& label) {
    idle_post([s, label] {
      View* view = view_of(*s, label);
      if (view == nullptr) return;
      gtk_window_deiconify(GTK_WINDOW(view->window));
      gtk_window_present_with_time(GTK_WINDOW(view->window), GDK_CURRENT_TIME);
    });
  };
  host.push = [s](const std::string& label, std::string json) {
    idle_post([s, label, json = std::move(json)] {
      View* view = view_of(*s, label);
      if (view == nullptr) return;
      if (const std::optional<std::string> event = pushed_event(json);
          event && !view->listening.contains(*event)) {
        return;  // only a page that listens gets an event
      }
      const std::string script = "window.__wendivalo_deliver(" + json + ");";
      webkit_web_view_evaluate_javascript(view->web, script.c_str(),
                                          static_cast<gssize>(script.size()), nullptr, nullptr,
                                          nullptr, nullptr, nullptr);
    });
  };
  host.post = [](std::function<void()> work) { idle_post(std::move(work)); };
  host.quit = [s](int status) {
    idle_post([s, status] {
      s->status = status;
      g_main_loop_quit(s->loop);
    });
  };
  host.run = [s](std::function<void(const WindowEvent&)> on_event) {
    s->on_event = std::move(on_event);
    s->ended = false;
    s->running = true;
    g_main_loop_run(s->loop);
    s->running = false;
    s->ended = true;
    s->on_event = nullptr;
    return s->status;
  };
  host.on_loop_thread = [s] { return s->running && on_loop(*s); };
  out.theme_dark = [] { return theme_is_dark(); };
  out.snapshot_png = [s](const std::string& label) { return snapshot_on_loop(*s, label); };
  out.x11_window = [s](const std::string& label) -> std::uint64_t {
    View* view = view_of(*s, label);
    if (view == nullptr) return 0;
    GdkWindow* gdk = gtk_widget_get_window(view->window);
    return gdk ? static_cast<std::uint64_t>(GDK_WINDOW_XID(gdk)) : 0;
  };
  out.close_window = [s](const std::string& label) {
    auto it = s->views.find(label);
    if (it == s->views.end()) return;
    if (it->second->raise_source != 0) g_source_remove(it->second->raise_source);
    gtk_widget_destroy(it->second->window);
    s->views.erase(it);
  };
  return out;
}

}  // namespace wendivalo::platform
