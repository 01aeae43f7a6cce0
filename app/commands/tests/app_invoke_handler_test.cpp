// The dispatcher over the command reference's edge cases: names, each
// decoding rejection with its whole text, the first failing parameter ending
// the call, managed state, the payload rules, and where bodies run.
#include "app/commands/app_invoke_handler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/commands/app_version_command.h"
#include "app/commands/call.h"
#include "app/commands/command_table.h"
#include "app/commands/task_pools.h"
#include "app/commands/tests/reply_recorder.h"
#include "base/json_writer.h"
#include "platform/webview/web_view_fake.h"
#include "platform/webview/web_view_headless.h"

namespace {

using namespace wendivalo::app;
namespace json = wendivalo::base::json;

// What the recording body saw: every run, on which thread, with which args.
struct BodyRuns {
  // Asynchronous bodies append from task threads while the test thread reads, so both vectors
  // below are touched only with this mutex held.
  std::mutex mutex;
  std::vector<std::string> runs;  // "name: arg text, ..."
  // Pushed in the same locked block as runs, so entry i here is the thread that ran runs[i].
  std::vector<std::thread::id> threads;
};
// A global because recording_body receives nothing but the call and has no other place to write.
// It outlives each test, so the fixture has to empty it.
BodyRuns g_body_runs;

// Tries the alternatives one after another; get_if gives null for those the value does not hold.
// The order of d.args is kept, so the text also shows the order in which the parameters were
// decoded.
std::string decoded_text(const DecodedCall& d) {
  std::string out;
  for (const ArgValue& a : d.args) {
    if (!out.empty()) out += ", ";
    if (const auto* s = std::get_if<std::string>(&a)) {
      out += *s;
    } else if (const auto* n = std::get_if<std::uint64_t>(&a)) {
      out += std::to_string(*n);
    } else if (const auto* b = std::get_if<std::uint8_t>(&a)) {
      out += std::to_string(*b);
    } else if (const auto* f = std::get_if<double>(&a)) {
      // Goes through the JSON writer because std::to_string would print 2.5 as 2.500000, and the
      // expected texts are written in the short form.
      out += json::write_compact(json::make_float(*f));
    } else if (const auto* o = std::get_if<std::optional<std::string>>(&a)) {
      // An empty optional and the text "none" come out the same here, so a test that must tell
      // them apart cannot rely on this text.
      out += o->value_or("none");
    } else {
      // Flags, signed numbers, lists, pairs, channels and the like end up here. The tests that
      // compare runs() exactly use commands with text, count, byte, number and optional text; a
      // test on another kind needs a branch of its own above.
      out += "?";
    }
  }
  return out;
}

// Records first and resolves last. A test waits for the reply and then reads runs(), so resolving
// earlier would let it look before an asynchronous run had been written down.
void recording_body(CommandCall& call) {
  {
    // The inner block releases the lock before the reply settles, so whoever is woken by the reply
    // can call runs() without waiting on this body.
    std::lock_guard<std::mutex> lock(g_body_runs.mutex);
    g_body_runs.runs.push_back(std::string(call.spec.name) + ": " + decoded_text(call.decoded));
    g_body_runs.threads.push_back(std::this_thread::get_id());
  }
  call.reply.resolve_null();
}

// Leaves the reply unsettled and throws, so the rejection a test sees, with what() after "task
// failed: ", has to come from the code that called the body.
void throwing_body(CommandCall&) { throw std::runtime_error("the disk went away"); }

// Returns normally without touching the reply, which is the one case where neither a result nor an
// exception tells the caller how the command ended.
void silent_body(CommandCall&) {}

class dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, entries from an earlier test in the same process would break the exact
    // comparisons of runs().
    std::lock_guard<std::mutex> lock(g_body_runs.mutex);
    g_body_runs.runs.clear();
    g_body_runs.threads.clear();
  }

  // Every row runs the recording body, except app_version.
  Commands recording(ManagedState state) {
    // Starts from the bodies commands_make installs and then overwrites them, so app_version keeps
    // its real body. The state, host and pools are passed in here, and the last two belong to the
    // fixture, which outlives the test's local Commands.
    Commands c = commands_make(state, &host_, &pools_);
    for (const CommandSpec& spec : command_table()) {
      // Bodies are indexed by the row's id, not by name; command_table_test checks that each id
      // equals the row's place in the table.
      if (spec.name != "app_version") c.bodies[spec.id] = &recording_body;
    }
    return c;
  }
  // Both states present. The third member is the flag app_version gives back as the second element
  // of its answer, here false.
  ManagedState managed() { return {engine(), updates(), false}; }
  // A non-null address with no Engine object behind it. That is enough for the missing-state
  // check, but a body installed by a test must not read through it.
  Engine* engine() { return reinterpret_cast<Engine*>(&engine_stand_in_); }
  Updates* updates() { return reinterpret_cast<Updates*>(&updates_stand_in_); }

  // The outcome of one call (waiting for an asynchronous one), as outcome_text.
  std::string invoke(Commands& c, std::string name, Payload payload) {
    // The recorder lives on this stack frame, so wait() must come before the return: it blocks
    // until the reply has settled, and an asynchronous call then no longer needs the recorder or c
    // to deliver its outcome.
    ReplyRecorder r;
    commands_invoke(c, Call{std::move(name), std::move(payload), "main", r.reply()});
    return outcome_text(r.wait());
  }
  std::vector<std::string> runs() {
    // Hands back a copy made under the lock, so the caller compares without holding it.
    std::lock_guard<std::mutex> lock(g_body_runs.mutex);
    return g_body_runs.runs;
  }

  wendivalo::platform::FakeWebViewHost fake_;
  // Built from fake_, so fake_ has to stay declared above it: members are initialised in
  // declaration order.
  wendivalo::platform::WebViewHost host_ = fake_.host();
  // Declared after host_ and therefore destroyed before it, so the pools go away while the host
  // they may be used with still exists.
  TaskPools pools_;
  int engine_stand_in_ = 0;
  int updates_stand_in_ = 0;
};

struct DispatchCase {
  const char* name;
  const char* payload;
  // A text ending in "not JSON: " is compared as a prefix, any other text in full.
  std::string expected;  // outcome_text
};

TEST_F(dispatch, rejects_or_runs_each_call_as_the_reference_says) {
  Commands c = recording(managed());
  // Shared start of radio_since's refusals. With count and "3.5" appended it gives the whole text:
  // which argument, which command, the accepted range and the value found.
  const std::string since = "err:invalid args `after` for command `radio_since`: ";
  const std::string count = "expected a whole number from 0 to 18446744073709551615, found ";
  // Two things are easy to miss in these rows. The found value is written back out from the parsed
  // number, so 5e0 is reported as 5.0. And a text payload is parsed even for a command without
  // arguments: status refuses one with invalid UTF-8, yet accepts an empty one.
  const DispatchCase cases[] = {
      // Names: byte for byte, as sent.
      {"Status", "{}", "err:Command Status not found"},
      {"status ", "{}", "err:Command status  not found"},
      {"radio_since_later_x", "{}", "err:Command radio_since_later_x not found"},
      {"set_radio_levels_xy", "{}", "err:Command set_radio_levels_xy not found"},
      {"set_iracing_side_cal", "{}", "err:Command set_iracing_side_cal not found"},
      {"set_radio_levels__", "{}", "err:Command set_radio_levels__ not found"},
      {"", "{}", "err:Command  not found"},
      {"status", "{}", "ok:null"},
      // radio_since's count.
      {"radio_since", R"({"after":0})", "ok:null"},
      {"radio_since", R"({"after":3.5})", since + count + "3.5"},
      {"radio_since", R"({"after":-1})", since + count + "-1"},
      {"radio_since", R"({"after":"3"})", since + count + "\"3\""},
      {"radio_since", R"({"after":5.0})", since + count + "5.0"},
      {"radio_since", R"({"after":5e0})", since + count + "5.0"},
      {"radio_since", R"({"after":null})", since + count + "null"},
      {"radio_since", "{}", since + "command radio_since missing required key after"},
      {"radio_since", R"({"After":1})", since + "command radio_since missing required key after"},
      // Unknown keys are ignored; a key given twice counts its last value.
      {"radio_since", R"({"after":7,"before":"x"})", "ok:null"},
      {"radio_since", R"({"after":"x","after":8})", "ok:null"},
      // A payload that is not an object has no keys.
      {"radio_since", "[7]", since + "command radio_since missing required key after"},
      {"report_moment", "[7]", "ok:null"},
      {"status", "", "ok:null"},
      // radio_played: waitedMs missing with text present; lost missing or null.
      {"radio_played", R"({"text":"Box","voiceMs":1,"seconds":2})",
       "err:invalid args `waitedMs` for command `radio_played`: command radio_played missing "
       "required key waitedMs"},
      {"radio_played", R"({"text":"Box","waitedMs":5,"voiceMs":1,"seconds":2})", "ok:null"},
      {"radio_played", R"({"text":"Box","waitedMs":5,"voiceMs":1,"seconds":2,"lost":null})",
       "ok:null"},
      {"radio_played", R"({"text":"Box","waitedMs":5,"voiceMs":1,"seconds":2,"lost":"late"})",
       "ok:null"},
      // The first failing parameter ends decoding: text is wrong before waitedMs is missing.
      {"radio_played", R"({"text":5,"voiceMs":"x"})",
       "err:invalid args `text` for command `radio_played`: expected a string, found 5"},
      {"radio_played", R"({"text":"a","waitedMs":1,"voiceMs":"x","lost":3})",
       "err:invalid args `voiceMs` for command `radio_played`: " + count + "\"x\""},
      // set_radio_volume's byte.
      {"set_radio_volume", R"({"percent":300})",
       "err:invalid args `percent` for command `set_radio_volume`: expected a whole number from 0 "
       "to 255, found 300"},
      {"set_radio_volume", R"({"percent":0})", "ok:null"},
      // set_library's optional path.
      {"set_library", "{}", "ok:null"},
      {"set_library", R"({"path":null})", "ok:null"},
      {"set_library", R"({"path":1})",
       "err:invalid args `path` for command `set_library`: expected a string or null, found 1"},
      // Not JSON, read by the strict reader.
      {"radio_since", R"({"after":1,})",
       "err:invalid args for command `radio_since`: the arguments are not JSON: "},
      {"radio_since", R"({"after":1} x)",
       "err:invalid args for command `radio_since`: the arguments are not JSON: "},
      {"status", "{\"a\":\"\xff\"}",
       "err:invalid args for command `status`: the arguments are not JSON: "},
  };
  for (const DispatchCase& dc : cases) {
    const std::string got = invoke(c, dc.name, std::string(dc.payload));
    // The size comparison makes sure some reader message follows the prefix; starts_with alone
    // would also pass if nothing came after the colon.
    if (dc.expected.ends_with("not JSON: ")) {
      // The reader's own message follows; only its presence is ours.
      EXPECT_TRUE(got.starts_with(dc.expected) && got.size() > dc.expected.size())
          << dc.name << " " << dc.payload << " -> " << got;
    } else {
      EXPECT_EQ(got, dc.expected) << dc.name << " " << dc.payload;
    }
  }
}

TEST_F(dispatch, the_body_gets_the_decoded_arguments_and_runs_only_when_all_decode) {
  Commands c = recording(managed());
  // The keys arrive out of order and with an unknown x, but the body must see them in the table's
  // order: text, waitedMs, voiceMs, seconds, lost, recorded as "Box, 12, 900, 2.5, none".
  EXPECT_EQ(invoke(c, "radio_played",
                   std::string(R"({"seconds":2.5,"lost":null,"voiceMs":900,"text":"Box",)"
                               R"("waitedMs":12,"x":[]})")),
            "ok:null");
  EXPECT_EQ(invoke(c, "set_radio_volume", std::string(R"({"percent":0})")), "ok:null");
  // 256 is one past the byte's top value. Had it been wrapped to eight bits it would have become 0
  // and run the body with a volume of zero.
  EXPECT_EQ(invoke(c, "set_radio_volume", std::string(R"({"percent":256})")).substr(0, 4), "err:");
  EXPECT_EQ(invoke(c, "radio_since", std::string(R"({"after":5.0})")).substr(0, 4), "err:");
  // Four calls went in and two entries came out, which shows that a refused argument keeps the
  // body from running at all.
  EXPECT_EQ(runs(), (std::vector<std::string>{"radio_played: Box, 12, 900, 2.5, none",
                                              "set_radio_volume: 0"}));
}

TEST_F(dispatch, a_bytes_payload_fails_at_the_first_named_argument) {
  Commands c = recording(managed());
  const BytesPayload bytes{{1, 2, 3}};
  EXPECT_EQ(invoke(c, "radio_since", bytes),
            "err:invalid args `after` for command `radio_since`: command radio_since expected a "
            "value for key after but the IPC call used a bytes payload");
  // The path is optional, and an object without it decodes to none, but a bytes payload is still
  // an error: the lookup of the key itself fails, before the question of a missing value comes up.
  EXPECT_EQ(invoke(c, "set_library", bytes),
            "err:invalid args `path` for command `set_library`: command set_library expected a "
            "value for key path but the IPC call used a bytes payload");
  // A command without named arguments never looks at the payload.
  EXPECT_EQ(invoke(c, "status", bytes), "ok:null");
  // Nothing follows the colon, because the Engine and Updates parameters of status are not among
  // the decoded arguments.
  EXPECT_EQ(runs(), std::vector<std::string>{"status: "});
}

TEST_F(dispatch, a_missing_managed_state_is_rejected_before_any_argument) {
  Commands no_engine = recording({nullptr, updates(), false});
  EXPECT_EQ(invoke(no_engine, "status", std::string("{}")),
            "err:state not managed for field `engine` on command `status`. You must call "
            "`.manage()` before using this command");
  // The argument "x" would be refused too; that the engine is named instead proves the state is
  // looked at first.
  EXPECT_EQ(invoke(no_engine, "radio_since", std::string(R"({"after":"x"})")),
            "err:state not managed for field `engine` on command `radio_since`. You must call "
            "`.manage()` before using this command");
  // Commands that take no Engine still run.
  EXPECT_EQ(invoke(no_engine, "feature", std::string(R"({"name":"s8.report_moment"})")), "ok:null");
  EXPECT_EQ(invoke(no_engine, "update_not_now", std::string("{}")), "ok:null");

  Commands no_updates = recording({engine(), nullptr, false});
  EXPECT_EQ(invoke(no_updates, "status", std::string("{}")),
            "err:state not managed for field `updates` on command `status`. You must call "
            "`.manage()` before using this command");
  EXPECT_EQ(invoke(no_updates, "update_now", std::string("{}")),
            "err:state not managed for field `updates` on command `update_now`. You must call "
            "`.manage()` before using this command");
  // The four rejected calls above left no entry, so a missing state stops the call before its
  // body.
  EXPECT_EQ(runs(), (std::vector<std::string>{"feature: s8.report_moment", "update_not_now: "}));

  // update_now declares Updates before Engine: with neither, Updates is named.
  Commands none = recording({});
  EXPECT_EQ(invoke(none, "update_now", std::string("{}")),
            "err:state not managed for field `updates` on command `update_now`. You must call "
            "`.manage()` before using this command");
}

TEST_F(dispatch, a_payload_above_one_mebibyte_is_refused_before_reading) {
  Commands c = recording(managed());
  // Valid JSON one byte over: refused for its size, not read.
  std::string over = R"({"after":1,"pad":")";
  // Fills up so that the two closing characters land one byte over the bound. The opening has 18
  // bytes: 1048576 - 18 - 1 = 1048557 x's, and 18 + 1048557 + 2 = 1048577.
  over += std::string(kMaxPayloadBytes - over.size() - 1, 'x');
  over += "\"}";
  ASSERT_EQ(over.size(), kMaxPayloadBytes + 1);
  EXPECT_EQ(invoke(c, "radio_since", over),
            "err:invalid args for command `radio_since`: the arguments are not JSON: more than "
            "1048576 bytes");
  // The text ends in x, quote, brace, so size - 3 is the last x. Removing it keeps the JSON valid
  // and brings the size to exactly 1048576, which shows the bound itself is allowed.
  over.erase(over.size() - 3, 1);  // exactly the bound: read
  EXPECT_EQ(invoke(c, "radio_since", over), "ok:null");
}

TEST_F(dispatch, synchronous_bodies_run_on_the_calling_thread_and_settle_before_it_returns) {
  Commands c = recording(managed());
  ReplyRecorder r;
  Call call{"radio_since", std::string(R"({"after":1})"), "main", r.reply()};
  EXPECT_TRUE(app_invoke_handler(c, call));
  // now() does not wait, so this holds only if the reply was settled before the dispatcher
  // returned; wait() would hide a late settlement.
  EXPECT_EQ(outcome_text(r.now()), "ok:null");
  EXPECT_EQ(r.thread(), std::this_thread::get_id());
  EXPECT_EQ(r.settlements(), 1);
}

TEST_F(dispatch, an_asynchronous_call_is_handled_at_once_and_rejected_later_by_its_task) {
  Commands c = recording(managed());
  // Holds every task thread busy until released, so the call cannot have
  // been decoded when the dispatcher returns.
  std::atomic<bool> release{false};
  std::atomic<int> holding{0};
  // One spinning task per task thread, and the wait below for all of them to have started. With a
  // single thread left free, the call could be decoded before the check that it is still
  // unsettled.
  for (std::size_t i = 0; i < kTaskThreads; ++i) {
    // The tasks refer to release and holding on this stack frame and spin until release is set.
    // Use EXPECT, not ASSERT, up to that point: an early return would leave them spinning on
    // variables that are gone.
    pools_.spawn([&] {
      holding.fetch_add(1);
      while (!release) std::this_thread::yield();
    });
  }
  while (holding.load() < static_cast<int>(kTaskThreads)) std::this_thread::yield();

  ReplyRecorder bad;
  Call call{"download_bundle", std::string(R"({"driver":"d","race":"r","seq":1.5})"), "main",
            bad.reply()};
  // True although seq is invalid: for an asynchronous command the return value says the name was
  // recognised, and the refusal arrives later through the reply.
  EXPECT_TRUE(app_invoke_handler(c, call));
  EXPECT_FALSE(bad.now()) << "settled before its task ran";
  release = true;
  EXPECT_EQ(outcome_text(bad.wait()),
            "err:invalid args `seq` for command `download_bundle`: expected a whole number from 0 "
            "to 18446744073709551615, found 1.5");
  EXPECT_NE(bad.thread(), std::this_thread::get_id());

  ReplyRecorder good;
  Call ok{"server_session", std::string(R"({"id":"abc"})"), "main", good.reply()};
  EXPECT_TRUE(app_invoke_handler(c, ok));
  EXPECT_EQ(outcome_text(good.wait()), "ok:null");
  EXPECT_NE(good.thread(), std::this_thread::get_id());
  // download_bundle is absent: its task decoded, refused and never reached the body.
  EXPECT_EQ(runs(), std::vector<std::string>{"server_session: abc"});
}

TEST_F(dispatch, an_unknown_name_is_left_to_the_framework_untouched) {
  Commands c = recording(managed());
  // Declared before the call, so it is destroyed after it. The call still owns an unsettled reply,
  // which rejects into the recorder when dropped.
  ReplyRecorder r;
  Call call{"status_now", std::string("{}"), "main", r.reply()};
  EXPECT_FALSE(app_invoke_handler(c, call));
  EXPECT_FALSE(r.now());
  // The name must not have been moved out on the way, since the caller builds the not-found text
  // from it.
  EXPECT_EQ(call.name, "status_now");
  EXPECT_EQ(command_not_found(call.name), "Command status_now not found");
}

TEST_F(dispatch, rows_without_a_body_and_bodies_that_throw_reject_with_their_texts) {
  // Skips recording(), so the rows keep what commands_make gave them, which for status and sign_in
  // is no body.
  Commands c = commands_make(managed(), &host_, &pools_);
  EXPECT_EQ(invoke(c, "status", std::string("{}")), "err:command status is not built yet");
  EXPECT_EQ(invoke(c, "sign_in", std::string(R"({"email":"a","password":"b","uiLanguage":"en"})")),
            "err:command sign_in is not built yet");
  // Decoding still comes first.
  EXPECT_EQ(invoke(c, "sign_in", std::string("{}")),
            "err:invalid args `email` for command `sign_in`: command sign_in missing required "
            "key email");

  // account is asynchronous and recheck_setup synchronous, so both ways of running a body have to
  // turn the exception into the same rejection. command_find gives null for an unknown name, so a
  // renamed command would crash here instead of failing a check.
  c.bodies[command_find("account")->id] = &throwing_body;
  c.bodies[command_find("recheck_setup")->id] = &throwing_body;
  EXPECT_EQ(invoke(c, "account", std::string("{}")), "err:task failed: the disk went away");
  EXPECT_EQ(invoke(c, "recheck_setup", std::string("{}")), "err:task failed: the disk went away");
}

TEST_F(dispatch, app_version_answers_the_running_version_and_the_updated_flag) {
  Commands first = commands_make(managed(), &host_, &pools_);
  // The version is spelled out, so this text and the one below change together with the version
  // the command reports.
  EXPECT_EQ(invoke(first, "app_version", std::string("{}")), R"(ok:["0.13.8",false])");
  Commands updated = commands_make({engine(), updates(), true}, &host_, &pools_);
  EXPECT_EQ(invoke(updated, "app_version", std::string("{}")), R"(ok:["0.13.8",true])");
  Commands unmanaged = commands_make({}, &host_, &pools_);
  EXPECT_EQ(invoke(unmanaged, "app_version", std::string("{}")),
            "err:state not managed for field `engine` on command `app_version`. You must call "
            "`.manage()` before using this command");
}

TEST_F(dispatch, a_synchronous_body_that_gives_no_reply_is_settled_before_the_dispatcher_returns) {
  Commands c = commands_make(managed(), &host_, &pools_);
  c.bodies[command_find("recheck_setup")->id] = &silent_body;
  ReplyRecorder r;
  Call call{"recheck_setup", std::string("{}"), "main", r.reply()};
  // The call is still alive in this scope when the reply is checked, so waiting for the caller's
  // Call to be destroyed would be too late: the dispatcher has to settle the reply itself or let
  // go of it before returning.
  EXPECT_TRUE(app_invoke_handler(c, call));
  EXPECT_EQ(outcome_text(r.now()), "err:task failed: the command gave no reply");
}

TEST_F(dispatch, calls_posted_from_other_threads_run_synchronous_bodies_on_the_loop_one_at_a_time) {
  wendivalo::platform::HeadlessHost headless = wendivalo::platform::web_view_headless();
  Commands c = recording(managed());
  // Sized once and never grown, because the senders hold references into it and a reallocation
  // would move the recorders under them.
  std::vector<ReplyRecorder> replies(40);
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      // Sender t takes t, t + 4, t + 8 and so on, ten calls each with no index shared; sender 1
      // posts 1, 5, ... 37. As the step is even, senders 0 and 2 post the synchronous calls, 1 and
      // 3 the asynchronous ones.
      for (int i = t; i < 40; i += 4) {
        const bool sync = i % 2 == 0;
        commands_post(headless.host, c,
                      Call{sync ? "radio_since" : "server_session",
                           std::string(sync ? R"({"after":1})" : R"({"id":"x"})"), "main",
                           replies[i].reply()});
      }
    });
  }
  // Started after the senders, so calls may already be posted when run() begins; those must be
  // kept and run too. The 0 it returns is the value given to quit below.
  std::thread loop([&] { EXPECT_EQ(headless.host.run({}), 0); });
  for (std::thread& s : senders) s.join();
  // Read before the join, after which get_id() no longer names the loop thread.
  std::thread::id loop_id = loop.get_id();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(outcome_text(replies[i].wait()), "ok:null") << i;
    if (i % 2 == 0) {
      EXPECT_EQ(replies[i].thread(), loop_id) << i;
    } else {
      EXPECT_NE(replies[i].thread(), loop_id) << i;
    }
  }
  // Comes after all forty waits, since a synchronous call still queued when the loop ends would
  // have no thread to run on.
  headless.host.quit(0);
  loop.join();
  EXPECT_EQ(runs().size(), 40u);
}

TEST(reply, settles_once_and_a_forgotten_reply_rejects) {
  ReplyRecorder r;
  {
    Reply reply = r.reply();
    Reply copy = reply;
    // Both objects stand for one settlement: resolving the copy makes the original report settled
    // and turns its later reject("late") into nothing.
    copy.resolve_null();
    reply.reject("late");
    EXPECT_TRUE(reply.settled());
  }
  EXPECT_EQ(outcome_text(r.now()), "ok:null");
  EXPECT_EQ(r.settlements(), 1);

  ReplyRecorder dropped;
  { Reply forgotten = dropped.reply(); }
  // now() is enough here: the rejection is made while the last Reply is being destroyed, at the
  // closing brace of the block above.
  EXPECT_EQ(outcome_text(dropped.now()), "err:task failed: the command gave no reply");
}

}  // namespace
