// Every endpoint against the stub: method, path, headers, the exact body
// bytes, how the reply is read, its own time-out and whether health counts it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "collector/records/ask_reply.h"
#include "collector/records/decision_reply.h"
#include "collector/records/engineer_context_json.h"
#include "collector/server/backend_client.h"
#include "collector/server/bundle_too_large.h"
#include "collector/server/endpoints_account.h"
#include "collector/server/endpoints_admin.h"
#include "collector/server/endpoints_engineer.h"
#include "collector/server/endpoints_sessions.h"
#include "collector/server/tests/server_test_support.h"
#include "collector/status/app_version.h"
#include "collector/testing/stub_server.h"
#include "engine/features/feature_registry.h"
#include "engine/moments/engineer_context.h"

namespace wendivalo::collector {
namespace {

namespace json = base::json;
using namespace std::chrono_literals;
using testing::StubReply;
using testing::StubServer;

// Parses a literal of the tests. A function that returns a value can't use ASSERT, so a bad
// literal is recorded as a failure and null is returned for the caller to carry on with.
json::Value json_of(std::string_view text) {
  auto v = json::parse(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : json::make_null();
}

// What a call gave, as one text: "ok", the JSON it read (compact), the
// bytes, or "error: " and the full text.
template <class T>
std::string summary_of(const BackendResult<T>& r) {
  // The error is handled first because every branch below reads the value. Bringing all results to
  // text lets one table hold calls of different return types.
  if (!r) return "error: " + backend_error_text(r.error());
  // The branches are chosen at compile time, so each instance holds just the one that fits T. The
  // others would not compile for it, for instance r->version on a string.
  if constexpr (std::is_same_v<T, void>) {
    return "ok";
  } else if constexpr (std::is_same_v<T, json::Value>) {
    return json::write_compact(*r);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return *r;
  } else if constexpr (std::is_same_v<T, Answer>) {
    // Parsed answers are written back to JSON, so the comparison covers what was read from the
    // reply and not the reply's own bytes.
    return json::write_compact(answer_to_json(*r));
  } else if constexpr (std::is_same_v<T, AskAnswer>) {
    return json::write_compact(ask_answer_to_json(*r));
  } else if constexpr (std::is_same_v<T, History>) {
    return "history with " + std::to_string(r->preferences.size()) + " preferences";
  } else if constexpr (std::is_same_v<T, engine::Set>) {
    return "set " + r->version;
  } else if constexpr (std::is_same_v<T, UploadAddress>) {
    // UploadTo is what remains after these two checks. An alternative added to the variant needs
    // its own line here, or std::get would throw.
    if (std::holds_alternative<UploadUnavailable>(*r)) return "unavailable";
    if (std::holds_alternative<UploadSkip>(*r)) return "skip";
    return "upload " + json::write_compact(std::get<UploadTo>(*r).urls);
  } else {
    // What is left is taken to be a pair of JSON values, as backend_session_detail gives. A new
    // result type without first and second fails to compile here and needs its own branch.
    return "a pair " + json::write_compact(r->first) + " " + json::write_compact(r->second);
  }
}

// The form tells the test loop which headers to expect. For with_language it also selects a client
// that has had its language set.
enum class Form { standard, with_language, account, anonymous };

// One request as the stub should have received it. As the content type defaults to JSON, rows
// without a body have to pass "" twice, for the body and for the type.
struct Sent {
  std::string method;
  std::string target;
  std::string body;                               // compared byte for byte
  std::string content_type = "application/json";  // "": none
};

struct Row {
  std::string name;
  Form form = Form::standard;
  // Each lambda gets the client, the account and the plain address and uses the one its endpoint
  // takes, so that all rows share one signature.
  std::function<std::string(const BackendClient&, const Backend&, const std::string& url)> call;
  // In the order of sending. An empty list means that the call must fail before anything goes out.
  std::vector<Sent> sent;
  // Compared with summary_of's text. Two values are special: "" accepts whatever is not an error,
  // and "(decide reply)" has the test work out the expected text from kAnswer.
  std::string got;
  // True when each request of the row raises the health count by one, false when none does.
  bool health = true;
};

// Small race contexts at Spa, one naming its game; a body carries each as
// the printed tree of its server form.
engine::EngineerContext spa_digest(std::optional<std::string> sim) {
  // The sim is optional because the request bodies depend on it: with "f1" they carry a "sim" key
  // of their own, without it they have none.
  engine::EngineerContext digest;
  digest.t_s = 12.5;
  digest.session.track = "Spa";
  digest.session.sim = std::move(sim);
  // The quotation marks have to be escaped when the digest is put into a body, so a body glued
  // together without escaping would not match.
  digest.situation = "close \"fight\"";
  return digest;
}
const engine::EngineerContext kDigestF1 = spa_digest("f1");
const engine::EngineerContext kDigestLmu = spa_digest(std::nullopt);
std::string sorted_text(const engine::EngineerContext& digest) {
  // The digest's expected text comes from the project's own conversion, so the rows pin where it
  // stands in the body and not its inner layout.
  return json::write_compact(engineer_context_to_json(digest));
}
// Used twice: the stub sends it for decide, and the test loop parses it directly to know what
// decide should have returned.
const char* const kAnswer = R"({"decision": {}, "usage": {"input": 1, "output": 2}, "ms": 9})";
const char* const kAsk = R"({"question": "gap?", "command": "none", "say": ["1.2 s"], "ms": 4})";

std::vector<Row> endpoint_rows(const std::string& device) {
  // The part the two voice bodies share, without its braces. The rows add "text" or "texts" after
  // it, which keeps the keys sorted. The language is in the body although these rows expect no
  // Accept-Language header: the two are set separately.
  const std::string lang_body = R"("language":"pt-BR","priority":"engineer","session":"s1")";
  return {
      {"sign in",
       Form::with_language,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The caller passes no device. The function adds driver_identity() itself, and the key
         // lands first because keys are sorted.
         return summary_of(backend_sign_in(c, "e@x", "p w"));
       },
       {{"POST", "/v1/auth/login",
         R"({"device":")" + device + R"(","email":"e@x","password":"p w"})"}},
       R"({"token":"t"})"},
      {"register",
       Form::with_language,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // A "device" given by the caller is overwritten: "old" must not reach the server.
         return summary_of(backend_register(c, json_of(R"({"name": "N", "device": "old"})")));
       },
       {{"POST", "/v1/auth/register", R"({"device":")" + device + R"(","name":"N"})"}},
       R"({"token":"t"})"},
      {"register with null",
       Form::with_language,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // Null counts as no details and becomes an object that holds the device alone.
         return summary_of(backend_register(c, json::make_null()));
       },
       {{"POST", "/v1/auth/register", R"({"device":")" + device + R"("})"}},
       R"({"token":"t"})"},
      {"register with a number",
       Form::with_language,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // There is no object to put the device in, so the call fails on its own. The empty list
         // and the false below say that nothing was sent or counted.
         return summary_of(backend_register(c, json::make_unsigned(3)));
       },
       {},
       "error: register: the details must be a JSON object",
       false},
      {"change password",
       Form::with_language,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The stub has no script for this path and answers "{}", which is enough for a call that
         // returns nothing but success.
         return summary_of(backend_change_password(c, "a", "b"));
       },
       {{"POST", "/v1/auth/password", R"({"current":"a","new":"b"})"}},
       "ok"},
      {"send verification",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // With nothing to say the call still posts an empty object, not an empty body.
         return summary_of(backend_send_verification(c));
       },
       {{"POST", "/v1/auth/verify/send", "{}"}},
       "ok"},
      {"sign out",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_sign_out(c));
       },
       {{"POST", "/v1/auth/sign-out", "{}"}},
       "ok"},
      {"me",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_me(c));
       },
       {{"GET", "/v1/me", "", ""}},
       R"({"a":1,"b":2})"},
      {"radio levels",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The levels are wrapped on both sides: the request puts them under "levels", and the
         // bare {"overall":"less"} the stub replies with comes back under "radio".
         return summary_of(
             backend_set_radio_levels(c, json_of(R"({"overall": "less", "topics": {}})")));
       },
       {{"POST", "/v1/me/radio", R"({"levels":{"overall":"less","topics":{}}})"}},
       R"({"radio":{"overall":"less"}})"},
      {"notices",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // The stub answers this with "not json" and status 200, which the account form reads as
         // null and not as an error.
         return summary_of(backend_notices(a));
       },
       {{"GET", "/v1/me/notices", "", ""}},
       "null",
       false},
      {"notices read without ids",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // Without ids the key is still sent, as null, so the server can tell it from an empty
         // list.
         return summary_of(backend_notices_read(a, std::nullopt));
       },
       {{"POST", "/v1/me/notices/read", R"({"ids":null})"}},
       R"([1])",
       false},
      {"notices read with ids",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // Ids are signed and go out in the order given: 3, then -4.
         return summary_of(backend_notices_read(a, std::vector<std::int64_t>{3, -4}));
       },
       {{"POST", "/v1/me/notices/read", R"({"ids":[3,-4]})"}},
       R"([1])",
       false},
      {"profile",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         return summary_of(backend_profile(a, "pt-BR"));
       },
       {{"GET", "/v1/me/profile?lang=pt-BR", "", ""}},
       R"({"p":1})",
       false},
      {"profile with an odd lang",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // The value is percent-encoded for a query. Left as they are, "&" would begin another
         // parameter and "#" would end the query. The space becomes %20 here, unlike the "+" of
         // the history row.
         return summary_of(backend_profile(a, "a b&c=#"));
       },
       {{"GET", "/v1/me/profile?lang=a%20b%26c%3D%23", "", ""}},
       R"({"p":1})",
       false},
      {"profile put",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // The stub's reply has an empty body, so the result is null, whereas the text id below
         // gets the default "{}". The negative number stays as it is in the path.
         return summary_of(backend_profile_put(a, -7, "t"));
       },
       {{"PUT", "/v1/me/profile/-7", R"({"text":"t"})"}},
       "null",
       false},
      {"profile put with a text id",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // The id has to remain one path segment, so its slash becomes %2F. The dots can stay,
         // because "a b/.." as a whole is no dot segment.
         return summary_of(backend_profile_put(a, std::string_view("a b/.."), ""));
       },
       {{"PUT", "/v1/me/profile/a%20b%2F..", R"({"text":""})"}},
       "{}",
       false},
      {"profile delete with a text id",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // An id that is exactly ".." would be a step up to /v1/me when the path is resolved, so
         // here the dots are encoded as well.
         return summary_of(backend_profile_delete(a, std::string_view("..")));
       },
       {{"DELETE", "/v1/me/profile/%2E%2E", "", ""}},
       "{}",
       false},
      {"profile delete without an id",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         // Without an id the last segment goes too, slash included, and the request is for the
         // whole /v1/me/profile.
         return summary_of(backend_profile_delete(a, std::nullopt));
       },
       {{"DELETE", "/v1/me/profile", "", ""}},
       "{}",
       false},
      {"profile delete",
       Form::account,
       [](const BackendClient&, const Backend& a, const std::string&) {
         return summary_of(backend_profile_delete(a, 9));
       },
       {{"DELETE", "/v1/me/profile/9", "", ""}},
       "{}",
       false},
      {"flags",
       Form::anonymous,
       [](const BackendClient&, const Backend&, const std::string& url) {
         // This call gets the bare address, so it has neither a token nor a driver name to send.
         return summary_of(backend_flags(url));
       },
       {{"GET", "/v1/flags", "", ""}},
       R"({"f":true})",
       false},
      {"sessions",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_sessions(c));
       },
       {{"GET", "/v1/sessions", "", ""}},
       "[]"},
      {"sessions status",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_sessions_status(c));
       },
       {{"GET", "/v1/sessions/status", "", ""}},
       "{}"},
      {"session detail",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // One call sends two requests, the detail first and the samples second, and the pair
         // keeps that order. "%" is encoded as %25 too, since otherwise an id that looks encoded
         // would be decoded into another one. The health count for this row is 2.
         return summary_of(backend_session_detail(c, "a/b?c#d%"));
       },
       {{"GET", "/v1/sessions/a%2Fb%3Fc%23d%25", "", ""},
        {"GET", "/v1/sessions/a%2Fb%3Fc%23d%25/samples", "", ""}},
       R"(a pair {"id":1} [2])"},
      {"put session",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The text is passed through untouched: its inner blanks and final newline would be gone
         // if it were parsed and written again.
         return summary_of(backend_put_session(c, "..", "{ \"kept\" : 1 }\n"));
       },
       {{"PUT", "/v1/sessions/%2E%2E", "{ \"kept\" : 1 }\n"}},
       "ok",
       false},
      {"put samples",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // A single dot is a dot segment as well, so it becomes %2E. The fixed "/samples" after it
         // must not be encoded.
         return summary_of(backend_put_session_samples(c, ".", "[]"));
       },
       {{"PUT", "/v1/sessions/%2E/samples", "[]"}},
       "ok",
       false},
      {"race events",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The list is wrapped in an object, and the event's keys are sorted on the way: "kind"
         // comes before "seq" although it was written after it.
         return summary_of(backend_post_race_events(c, {json_of(R"({"seq": 1, "kind": "x"})")}));
       },
       {{"POST", "/v1/races/events", R"({"events":[{"kind":"x","seq":1}]})"}},
       "ok"},
      {"moment bundle",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The explicit length of 5 is needed because the bytes hold a zero. Built from the bare
         // literal, the string would end after three bytes on both sides, and the row would no
         // longer show that binary data arrives whole.
         return summary_of(
             backend_post_moment_bundle(c, "pc-1 race/2", 5, std::string("\x1f\x8b\x08\0\xff", 5)));
       },
       {{"POST", "/v1/races/pc-1%20race%2F2/moments/5/bundle", std::string("\x1f\x8b\x08\0\xff", 5),
         "application/gzip"}},
       "ok",
       false},
      {"upload urls",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The reply has "skip": true together with urls, and the urls win. The blank stays plain
         // inside the JSON and is encoded in the path alone. A size of 0 is sent like other sizes.
         return summary_of(
             backend_recording_upload_urls(c, "rec 1", {{"a b.ktf", 12}, {"m.json", 0}}));
       },
       {{"POST", "/v1/recordings/rec%201/upload",
         R"({"files":[{"path":"a b.ktf","size":12},{"path":"m.json","size":0}]})"}},
       R"(upload {"a b.ktf":"https://store/1"})"},
      {"recording done",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_recording_done(c, "rec", {{"x", 1}}));
       },
       {{"POST", "/v1/recordings/rec/done", R"({"files":[{"path":"x","size":1}]})"}},
       "ok"},
      {"put uploads",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The device is added beside the list here, not inside its entries.
         return summary_of(backend_put_uploads(c, json_of(R"([{"name": "r", "state": "done"}])")));
       },
       {{"PUT", "/v1/uploads",
         R"({"device":")" + device + R"(","uploads":[{"name":"r","state":"done"}]})"}},
       "ok",
       false},
      {"decide for F1",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // "sim" is taken from the digest and repeated at the top level of the body. With no view
         // given there is no "notebook" key.
         return summary_of(backend_engineer_decide(c, kDigestF1, "s1", std::nullopt));
       },
       {{"POST", "/v1/engineer/decide",
         std::string(R"({"digest":)") + sorted_text(kDigestF1) +
             R"(,"language":"pt-BR","session":"s1","sim":"f1"})"}},
       "(decide reply)"},
      {"decide for Le Mans Ultimate with an empty view",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // Presence decides here, not content: an empty object is sent as "notebook":{} where
         // nullopt would leave the key out. The digest names no sim, so that key is missing.
         return summary_of(backend_engineer_decide(c, kDigestLmu, "s1", json::make_object()));
       },
       {{"POST", "/v1/engineer/decide",
         std::string(R"({"digest":)") + sorted_text(kDigestLmu) +
             R"(,"language":"pt-BR","notebook":{},"session":"s1"})"}},
       ""},
      {"ask with nothing heard",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The audio is sent as base64, "abc" giving "YWJj". Empty lists of heard and pending
         // lines leave no key behind.
         return summary_of(backend_engineer_ask(c, "abc", kDigestF1, "s1", {}, {}, std::nullopt));
       },
       {{"POST", "/v1/engineer/ask",
         std::string(R"({"audio":"YWJj","digest":)") + sorted_text(kDigestF1) +
             R"(,"language":"pt-BR","session":"s1","sim":"f1"})"}},
       R"({"question":"gap?","command":"none","say":["1.2 s"],"ms":4})"},
      {"ask with everything",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The bytes FF 00 split into the 6-bit groups 63, 48 and 0, hence "/wA" and one "=" as
         // padding. NaN has no JSON form, so "to_s" becomes null while the key stays.
         return summary_of(backend_engineer_ask(c, std::string("\xff\0", 2), kDigestLmu, "s1",
                                                {{"box", 1.5, std::nan("")}}, {{"w1", "fuel"}},
                                                json_of(R"({"talk": []})")));
       },
       {{"POST", "/v1/engineer/ask",
         std::string(R"({"audio":"/wA=","digest":)") + sorted_text(kDigestLmu) +
             R"(,"heard":[{"from_s":1.5,"text":"box","to_s":null}],"language":"pt-BR","notebook":{"talk":[]},"pending":[{"id":"w1","text":"fuel"}],"session":"s1"})"}},
       ""},
      {"ask again without unsaid lines",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // "unsaid" is sent even when empty, unlike the "heard" and "pending" of the first ask.
         return summary_of(
             backend_engineer_ask_again(c, "gap?", kDigestF1, "s1", {}, std::nullopt));
       },
       {{"POST", "/v1/engineer/ask_again",
         std::string(R"({"digest":)") + sorted_text(kDigestF1) +
             R"(,"language":"pt-BR","question":"gap?","session":"s1","sim":"f1","unsaid":[]})"}},
       ""},
      {"ask again with unsaid lines",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_engineer_ask_again(
             c, "q", kDigestLmu, "s1", {{"P3 now", "rejected: number"}}, std::nullopt));
       },
       {{"POST", "/v1/engineer/ask_again",
         std::string(R"({"digest":)") + sorted_text(kDigestLmu) +
             R"(,"language":"pt-BR","question":"q","session":"s1","unsaid":[{"line":"P3 now","why":"rejected: number"}]})"}},
       ""},
      {"history",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // This query is form-encoded: a space becomes "+", and "é" its two UTF-8 bytes, %C3%A9.
         // The pairs keep the caller's order, so track stays ahead of car and is not sorted.
         return summary_of(backend_engineer_history(c, {{"track", "Spa Franc"}, {"car", "a&b=é"}}));
       },
       {{"GET", "/v1/engineer/history?track=Spa+Franc&car=a%26b%3D%C3%A9", "", ""}},
       "history with 1 preferences",
       false},
      {"features",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_engineer_features(c));
       },
       {{"GET", "/v1/engineer/features", "", ""}},
       "set 9",
       false},
      {"voice",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The reply is audio, so its bytes are returned unread, including the zero in the middle.
         // That is why the expected string is built with its length.
         return summary_of(backend_voice(c, "Box", "engineer", "s1"));
       },
       {{"POST", "/v1/voice", "{" + lang_body + R"(,"text":"Box"})"}},
       std::string("RIFF\0\1", 6)},
      {"voice warm-up",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_voice_warm(c, {"P1", "P2"}, "engineer", "s1"));
       },
       {{"POST", "/v1/voice/warm", "{" + lang_body + R"(,"texts":["P1","P2"]})"}},
       "ok"},
      {"error report",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The expected version is read when the table is built: what is registered in this
         // process, or "dev" when nothing is.
         return summary_of(backend_report_app_error(c, "engine", "boom \"x\"", "s1"));
       },
       {{"POST", "/v1/app/errors",
         R"({"message":"boom \"x\"","os":"linux","session":"s1","source":"engine","version":")" +
             app_version_slot().value_or("dev") + R"("})"}},
       "ok"},
      {"admin online",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_admin_online(c));
       },
       {{"GET", "/v1/admin/online", "", ""}},
       "[]"},
      {"admin reviews",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         return summary_of(backend_admin_reviews(c, std::nullopt));
       },
       {{"GET", "/v1/admin/reviews", "", ""}},
       "[]"},
      {"admin review of a race",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The pair becomes two path segments, encoded one by one, so a "#" in the race id doesn't
         // end the url.
         return summary_of(backend_admin_reviews(c, std::make_pair("ana b", "r#1")));
       },
       {{"GET", "/v1/admin/reviews/ana%20b/r%231", "", ""}},
       "[]"},
      {"admin race events",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // The list of kinds is fixed inside the call. Its commas stay plain, and its order is
         // part of the comparison, so a new kind has to be added here as well.
         return summary_of(backend_admin_race_events(c, "ana", "r?1"));
       },
       {{"GET",
         "/v1/admin/races/ana/r%3F1/events?kinds=race_started,digest,radio_line,guard,"
         "moment_mark,spotter_event,driver_question,brain_decision,brain_error",
         "", ""}},
       "[]"},
      {"stored bundle",
       Form::standard,
       [](const BackendClient& c, const Backend&, const std::string&) {
         // This is the largest 64-bit unsigned number, which shows that the sequence number isn't
         // squeezed through a signed type on its way into the path. The zero byte in the reply
         // must survive too.
         return summary_of(backend_get_bytes(c, "ana", "..", 18446744073709551615u));
       },
       {{"GET", "/v1/admin/races/ana/%2E%2E/bundles/18446744073709551615", "", ""}},
       std::string("\x1f\x8b\0", 3),
       false},
  };
}

// The replies of the script, by method and path.
void script_replies(StubServer& server) {
  server.on("POST", "/v1/auth/login", StubReply::json(R"({"token": "t"})"));
  server.on("POST", "/v1/auth/register", StubReply::json(R"({"token": "t"})"));
  server.on("GET", "/v1/me", StubReply::json(R"({"b": 2, "a": 1})"));
  server.on("POST", "/v1/me/radio", StubReply::json(R"({"overall": "less"})"));
  server.on("GET", "/v1/me/notices", StubReply::text("not json"));
  server.on("POST", "/v1/me/notices/read", StubReply::json("[1]"));
  server.on("GET", "/v1/me/profile", StubReply::json(R"({"p": 1})"));
  server.on("PUT", "/v1/me/profile/-7", StubReply::status_only(200));
  server.on("GET", "/v1/flags", StubReply::json(R"({"f": true})"));
  server.on("GET", "/v1/sessions", StubReply::json("[]"));
  server.on("GET", "/v1/sessions/status", StubReply::json("{}"));
  // Paths are registered in their encoded form, as the stub compares the target as it was sent.
  server.on("GET", "/v1/sessions/a%2Fb%3Fc%23d%25", StubReply::json(R"({"id": 1})"));
  server.on("GET", "/v1/sessions/a%2Fb%3Fc%23d%25/samples", StubReply::json("[2]"));
  server.on("POST", "/v1/recordings/rec%201/upload",
            StubReply::json(R"({"skip": true, "urls": {"a b.ktf": "https://store/1"}})"));
  server.on("POST", "/v1/engineer/decide", StubReply::json(kAnswer));
  server.on("POST", "/v1/engineer/ask", StubReply::json(kAsk));
  server.on("POST", "/v1/engineer/ask_again", StubReply::json(kAsk));
  server.on("GET", "/v1/engineer/history", StubReply::json(R"({"preferences": ["short"]})"));
  server.on("GET", "/v1/engineer/features", StubReply::json(R"({"version": "9"})"));
  server.on("POST", "/v1/voice", StubReply::text(std::string("RIFF\0\1", 6), 200, "audio/wav"));
  // The reviews of all races and of one race are scripted separately, because the second has a
  // path of its own.
  for (const char* path : {"/v1/admin/online", "/v1/admin/reviews",
                           "/v1/admin/reviews/ana%20b/r%231", "/v1/admin/races/ana/r%3F1/events"}) {
    server.on("GET", path, StubReply::json("[]"));
  }
  server.on("GET", "/v1/admin/races/ana/%2E%2E/bundles/18446744073709551615",
            StubReply::text(std::string("\x1f\x8b\0", 3), 200, "application/gzip"));
  // Whatever is not scripted gets "{}", so a wrong path would not fail by itself. The comparison
  // of targets in the test is what catches it.
  server.otherwise(StubReply::json("{}"));
}

TEST(backend_endpoints, send_their_exact_requests_and_read_their_replies) {
  StubServer server;
  script_replies(server);
  // A version of the override set, so that the standard form's header shows.
  engine::feature_overrides_install(engine::Set{"v7", "", {}, {}});
  const Backend account = account_on(server);
  const BackendClient client = backend_client_new(account);
  const std::string device = driver_identity();
  // Drops what earlier tests counted, so that the first row starts from zero.
  health_count_taken();
  for (const Row& row : endpoint_rows(device)) {
    SCOPED_TRACE(row.name);
    // Each row compares the whole log, so it has to start empty.
    server.forget_requests();
    // The language goes on a client for this row alone, and the next row starts again from the
    // plain one.
    const BackendClient used =
        row.form == Form::with_language ? backend_with_language(client, "pt-BR") : client;
    const std::string got = row.call(used, account, server.url());
    // Parsing kAnswer on its own path gives the expected answer, so fields the parser fills in
    // need not be spelled out in the table.
    if (row.got == "(decide reply)") {
      ReplyStream reply;
      // Hands over the whole text at the first pull and an empty string afterwards, which marks
      // the end of the reply. The lambda is mutable because it remembers that it has delivered.
      reply.pull = [done = false]() mutable -> base::Result<std::string> {
        if (done) return std::string();
        done = true;
        return std::string(kAnswer);
      };
      auto answer = answer_from_reply(reply);
      ASSERT_TRUE(answer) << answer.error();
      EXPECT_EQ(got, json::write_compact(answer_to_json(*answer)));
    } else if (!row.got.empty()) {
      EXPECT_EQ(got, row.got);
    } else {
      EXPECT_EQ(got.rfind("error", 0), std::string::npos) << got;
    }
    const auto sent = server.requests();
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(sent.size(), row.sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
      const testing::StubRequest& r = sent[i];
      EXPECT_EQ(r.method, row.sent[i].method);
      EXPECT_EQ(r.target, row.sent[i].target);
      EXPECT_EQ(r.body, row.sent[i].body);
      if (row.sent[i].content_type.empty()) {
        EXPECT_FALSE(r.header("Content-Type"));
      } else {
        EXPECT_EQ(r.header("Content-Type"), row.sent[i].content_type);
      }
      switch (row.form) {
        case Form::standard:
        case Form::with_language:
          EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
          EXPECT_EQ(r.header("X-Wendivalo-Driver"), device);
          EXPECT_EQ(r.header("X-Wendivalo-Engineer-Version"), "v7");
          // The two forms share every other check: the header must be there with a language and
          // must be absent without one.
          EXPECT_EQ(r.header("Accept-Language").has_value(), row.form == Form::with_language);
          break;
        case Form::account:
          EXPECT_EQ(r.header("Authorization"), "Bearer tok-1");
          EXPECT_EQ(r.header("X-Wendivalo-Driver"), device);
          // A set is installed for the whole test, so its absence here shows that the account form
          // leaves the header out, not that there was nothing to send.
          EXPECT_FALSE(r.header("X-Wendivalo-Engineer-Version"));
          EXPECT_FALSE(r.header("Accept-Language"));
          break;
        case Form::anonymous:
          EXPECT_FALSE(r.header("Authorization"));
          EXPECT_FALSE(r.header("X-Wendivalo-Driver"));
          EXPECT_FALSE(r.header("X-Wendivalo-Engineer-Version"));
          break;
      }
    }
    // Taking the count resets it for the next row. A counted row must match its number of
    // requests, so session detail gives 2, and the others must give 0.
    EXPECT_EQ(health_count_taken().calls, row.health ? row.sent.size() : 0u);
  }
  engine::feature_overrides_install(engine::Set{});
}

// The calls with a time-out of their own run past a 1 s agent's; the others
// stop at it. All wait on the stub at once.
TEST(backend_endpoints, keep_their_own_time_outs) {
  StubServer server;
  StubReply late = StubReply::json(R"({"version": "1"})");
  // The delay lies between the agent's 1000 ms and the shortest limit of a call's own, 5 s. A call
  // that keeps to the agent's limit fails, one with its own gets the reply.
  late.delay = 1600ms;
  server.otherwise(late);
  const BackendClient client = backend_client_with_agent(
      account_on(server), platform::http_agent_new(backend_agent_options(1000ms)));
  struct Row {
    std::string name;
    std::function<std::string()> call;
    bool times_out;
  };
  // The reply has a "version" because the features call fails without a usable set. The lambdas
  // hold the client by reference, so it must outlive the threads started below.
  const std::vector<Row> rows = {
      {"me", [&] { return summary_of(backend_me(client)); }, true},
      {"voice warm-up",
       [&] { return summary_of(backend_voice_warm(client, {"x"}, "engineer", "s")); }, true},
      {"history (5 s)", [&] { return summary_of(backend_engineer_history(client, {})); }, false},
      {"features (5 s)", [&] { return summary_of(backend_engineer_features(client)); }, false},
      {"bundle (60 s)", [&] { return summary_of(backend_post_moment_bundle(client, "r", 1, "x")); },
       false},
      {"stored bundle (60 s)", [&] { return summary_of(backend_get_bytes(client, "d", "r", 1)); },
       false},
  };
  std::vector<std::future<std::string>> running;
  // The async policy matters: deferred calls would run one after the other inside get(), adding up
  // their waits, whereas together they take about as long as the slowest.
  for (const Row& row : rows) running.push_back(std::async(std::launch::async, row.call));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    const std::string got = running[i].get();
    // Just the time-out is looked for, as how each reply is read is the subject of the table
    // above.
    EXPECT_EQ(got.find("Operation timed out") != std::string::npos, rows[i].times_out) << got;
  }
}

TEST(backend_engineer_history, gives_up_after_5_s) {
  StubServer server;
  StubReply slow = StubReply::json("{}");
  // Twice the limit of 5 s, so a call that waited for the reply would break the upper bound below.
  slow.delay = 10s;
  server.on("GET", "/v1/engineer/history", slow);
  const auto started = std::chrono::steady_clock::now();
  auto got = backend_engineer_history(backend_client_new(account_on(server)), {{"a", "b"}});
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(got);
  // Here the time-out comes with "backend unreachable: " in front, which backend_flags does not
  // add.
  EXPECT_EQ(got.error().root.rfind("backend unreachable: Operation timed out", 0), 0u)
      << got.error().root;
  EXPECT_GE(took, 4900ms);
  EXPECT_LT(took, 8s);
}

TEST(backend_engineer_decide, fails_on_a_reply_that_is_no_answer_without_further_context) {
  StubServer server;
  // Valid JSON with a readable "usage" but no "decision", so the exchange succeeds and the failure
  // comes from reading the answer.
  server.on("POST", "/v1/engineer/decide",
            StubReply::json(R"({"usage": {"input": 1, "output": 1}})"));
  server.on("GET", "/v1/engineer/features", StubReply::json(R"({"title": "x"})"));
  const BackendClient client = backend_client_new(account_on(server));
  auto decided = backend_engineer_decide(client, kDigestF1, "s", std::nullopt);
  ASSERT_FALSE(decided);
  EXPECT_EQ(decided.error().root.rfind("Failed to read JSON: missing field `decision`", 0), 0u)
      << decided.error().root;
  // decide passes the reader's error on bare, while features wraps its own in "backend JSON". The
  // two are checked side by side because their texts differ in just that.
  EXPECT_TRUE(decided.error().context.empty());
  auto set = backend_engineer_features(client);
  ASSERT_FALSE(set);
  EXPECT_EQ(set.error().context, std::vector<std::string>{"backend JSON"});
}

TEST(backend_recording_upload_urls, tells_unavailable_skip_and_upload_apart) {
  StubServer server;
  struct Row {
    StubReply reply;
    std::string got;
  };
  // A 503 means unavailable whatever its body, and a 502 is an error that names the url. Urls win
  // over "skip". Without them a "skip" that is not null is enough, even a text, so {"skip": null}
  // is an upload. Missing urls read as null, also when the reply is a list, and urls of another
  // shape are passed on unchecked. Broken JSON is an error without a context.
  const Row rows[] = {
      {StubReply::text("<html>restarting</html>", 503, "text/html"), "unavailable"},
      {StubReply::status_only(503), "unavailable"},
      {StubReply::text("busy", 503), "unavailable"},
      {StubReply::json(R"({"skip": "already have it"})"), "skip"},
      {StubReply::json(R"({"skip": true, "urls": {"a": "u"}})"), R"(upload {"a":"u"})"},
      {StubReply::json(R"({"skip": null})"), "upload null"},
      {StubReply::json("{}"), "upload null"},
      {StubReply::json("[1]"), "upload null"},
      {StubReply::json(R"({"urls": [1, 2]})"), "upload [1,2]"},
      {StubReply::text("nope", 502),
       "error: " + server.url() + "/v1/recordings/r/upload: backend 502: nope"},
      {StubReply::json("{"),
       "error: Failed to read JSON: syntax error while parsing object key - unexpected end of "
       "input; "
       "expected string literal at line 1, column 2"},
  };
  const BackendClient client = backend_client_new(account_on(server));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.got);
    // Registering the path again replaces the previous row's reply, so one server and one client
    // serve the whole table.
    server.on("POST", "/v1/recordings/r/upload", row.reply);
    EXPECT_EQ(summary_of(backend_recording_upload_urls(client, "r", {})), row.got);
  }
}

TEST(bundle_too_large_error, names_the_limit) {
  // The limit is printed as plain digits in bytes: 2 * 1024 * 1024 gives 2097152.
  EXPECT_EQ(bundle_too_large_error(2097152).text,
            "a bundle doesn't fit in 2097152 bytes even with one event");
}

}  // namespace
}  // namespace wendivalo::collector
