// The sharing switch and the profile commands through the dispatcher against
// a loopback stand-in of the server: the read pattern's nulls, the write
// pattern's refusals, and the paths page values make.
#include "app/commands/profile_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "app/commands/tests/server_rig.h"

namespace wendivalo::app {
namespace {

TEST(profile_sharing, reads_the_switch_or_null_and_false_for_anything_else) {
  {
    ServerRig rig("");
    EXPECT_EQ(rig.invoke("sharing"), "ok:null");
    EXPECT_EQ(rig.invoke("profile", R"({"lang":"en"})"), "ok:null");
    // Both reads answered without asking the server.
    EXPECT_EQ(rig.server.request_count(), 0u);
  }
  ServerRig rig;
  // Just a JSON `true` counts as on. With a 200, a string, a missing key and an unreadable body
  // all give false, whereas a failed status gives null even though its body is valid JSON. The
  // page can thus tell "off" from "not known".
  const std::pair<StubReply, const char*> rows[] = {
      {StubReply::json(R"({"share_laps":true})"), "ok:true"},
      {StubReply::json(R"({"share_laps":"yes"})"), "ok:false"},
      {StubReply::json("{}"), "ok:false"},
      {StubReply::text("not json", 200), "ok:false"},
      {StubReply::json(R"({"detail":"x"})", 500), "ok:null"},
  };
  for (const auto& [reply, want] : rows) {
    rig.server.on("GET", "/v1/me/sharing", reply);
    EXPECT_EQ(rig.invoke("sharing"), want) << reply.body;
  }
  // An unreachable server must look the same to the page as the 500 above: null, not an error.
  rig.engine.settings->settings.dev_server = DevServer{
      "http://127.0.0.1:" + std::to_string(collector::testing::closed_loopback_port()), "tok-1"};
  EXPECT_EQ(rig.invoke("sharing"), "ok:null");
  EXPECT_EQ(rig.invoke("profile", R"({"lang":"en"})"), "ok:null");
}

TEST(profile_sharing, set_answers_the_servers_switch_and_rejects_with_its_detail) {
  ServerRig rig;
  rig.server.on("PUT", "/v1/me/sharing", StubReply::json(R"({"share_laps":false})"));
  // The page asks for on and the stub answers off. The command returns the server's state, so the
  // result is false.
  EXPECT_EQ(rig.invoke("set_sharing", R"({"on":true})"), "ok:false");
  // `at(0)` throws if nothing was sent, which fails the test instead of reading past the end. The
  // page's `on` becomes `share_laps` in the body.
  EXPECT_EQ(rig.server.requests().at(0).body, R"({"share_laps":true})");
  rig.server.on("PUT", "/v1/me/sharing", StubReply::json("{}"));
  // A successful reply without the switch counts as off, as it does when reading.
  EXPECT_EQ(rig.invoke("set_sharing", R"({"on":true})"), "ok:false");

  ServerRig signed_out("");
  signed_out.server.on("PUT", "/v1/me/sharing",
                       StubReply::json(R"({"detail":"Not signed in"})", 401));
  // The write is sent even without a token, and the refusal text is the server's own.
  EXPECT_EQ(signed_out.invoke("set_sharing", R"({"on":false})"), "err:Not signed in");
  ASSERT_EQ(signed_out.server.request_count(), 1u);
  EXPECT_EQ(signed_out.server.requests()[0].header("Authorization"), "Bearer");
  signed_out.server.on("PUT", "/v1/me/sharing",
                       StubReply::text("<html>bad gateway</html>", 502, "text/html"));
  // With no JSON `detail` to quote, the error is put together from the status and the body.
  EXPECT_EQ(signed_out.invoke("set_sharing", R"({"on":false})"),
            "err:backend 502: <html>bad gateway</html>");
}

TEST(profile_items, page_values_make_these_requests) {
  // The first two fields are what the page calls, the next three what must arrive at the server,
  // and `reply` what the page gets back.
  struct Row {
    const char* name;
    const char* args;
    const char* method;
    const char* target;
    const char* body;
    const char* reply;
  };
  // In the query a space becomes %20, & becomes %26, = becomes %3D and # becomes %23; unescaped, &
  // would start a new parameter and # would end the query. In the path the slash of `../x` becomes
  // %2F, so the id stays one segment. A delete with a missing or null id goes to the profile path
  // with no segment and no trailing slash.
  const Row rows[] = {
      {"profile", R"({"lang":"pt-BR"})", "GET", "/v1/me/profile?lang=pt-BR", "",
       R"(ok:{"items":[]})"},
      {"profile", R"({"lang":"a b&c=#"})", "GET", "/v1/me/profile?lang=a%20b%26c%3D%23", "",
       R"(ok:{"items":[]})"},
      {"profile_correct", R"({"id":12,"text":""})", "PUT", "/v1/me/profile/12", R"({"text":""})",
       R"(ok:{"items":[]})"},
      {"profile_correct", R"({"id":"a b","text":" x "})", "PUT", "/v1/me/profile/a%20b",
       R"({"text":" x "})", R"(ok:{"items":[]})"},
      {"profile_delete", R"({"id":-5})", "DELETE", "/v1/me/profile/-5", "", "ok:null"},
      {"profile_delete", R"({"id":"../x"})", "DELETE", "/v1/me/profile/..%2Fx", "", "ok:null"},
      {"profile_delete", "{}", "DELETE", "/v1/me/profile", "", "ok:null"},
      {"profile_delete", R"({"id":null})", "DELETE", "/v1/me/profile", "", "ok:null"},
  };
  // The rows must hold whether the base address ends in slashes or not: three extra ones may not
  // show up in the target.
  for (const char* slashes : {"", "///"}) {
    ServerRig rig;
    rig.engine.settings->settings.dev_server->url += slashes;
    // Answers whatever target arrives, so a wrongly built path shows as a difference in `target`
    // and not as a failed call. The delete rows expect null although this reply has a body.
    rig.server.otherwise(StubReply::json(R"({"items":[]})"));
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + " " + row.args + slashes);
      // The rig is shared by the rows, so the record is emptied to make index 0 this row's
      // request.
      rig.server.forget_requests();
      EXPECT_EQ(rig.invoke(row.name, row.args), row.reply);
      ASSERT_EQ(rig.server.request_count(), 1u);
      const StubRequest sent = rig.server.requests()[0];
      EXPECT_EQ(sent.method, row.method);
      EXPECT_EQ(sent.target, row.target);
      // Compared for the GET and DELETE rows too, which must send no body.
      EXPECT_EQ(sent.body, row.body);
      EXPECT_EQ(sent.header("Authorization"), "Bearer tok-1");
    }
  }
}

TEST(profile_items, decoding_refuses_ids_of_other_kinds_and_a_missing_lang) {
  ServerRig rig("");
  // Arguments are checked before the sign-in: with a `lang` a signed-out call answers null, but
  // without one it is an error.
  EXPECT_EQ(rig.invoke("profile", "{}"),
            "err:invalid args `lang` for command `profile`: command profile missing required key "
            "lang");
  // The two messages differ because a delete also accepts null as an id and a correction does not.
  EXPECT_EQ(rig.invoke("profile_correct", R"({"id":1.5,"text":"t"})"),
            "err:invalid args `id` for command `profile_correct`: expected a whole number or a "
            "string, found 1.5");
  EXPECT_EQ(rig.invoke("profile_delete", R"({"id":true})"),
            "err:invalid args `id` for command `profile_delete`: expected a whole number, a "
            "string or null, found true");
  // None of the refused calls got as far as a request.
  EXPECT_EQ(rig.server.request_count(), 0u);
}

TEST(profile_items, writes_resolve_on_any_2xx_and_reject_with_the_detail) {
  ServerRig rig;
  // Neither the 202 nor the plain text matters to a delete, which answers null on success.
  rig.server.on("DELETE", "/v1/me/profile/3", StubReply::text("deleted!", 202));
  EXPECT_EQ(rig.invoke("profile_delete", R"({"id":3})"), "ok:null");
  rig.server.on("PUT", "/v1/me/profile/3", StubReply::text("fine", 200));
  // A correction passes on the server's JSON, as the table above shows. When the body cannot be
  // read the write still counts as done and the answer is null.
  EXPECT_EQ(rig.invoke("profile_correct", R"({"id":3,"text":"t"})"), "ok:null");
  rig.server.on("PUT", "/v1/me/profile/4", StubReply::json(R"({"detail":"No such item"})", 404));
  EXPECT_EQ(rig.invoke("profile_correct", R"({"id":4,"text":"t"})"), "err:No such item");
  // For the read, too, an unreadable body with a 200 becomes null and not an error.
  rig.server.on("GET", "/v1/me/profile", StubReply::text("not json", 200));
  EXPECT_EQ(rig.invoke("profile", R"({"lang":"en"})"), "ok:null");
}

}  // namespace
}  // namespace wendivalo::app
