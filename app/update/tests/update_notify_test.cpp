/*
 * Runs update_notify against a fake notifier and an environment held in a map, so neither a
 * desktop session nor the process's real variables affect the outcome. A rig keeps the offer, the
 * record of what was last told, the shown notifications and the log lines together, and repeated
 * calls on one rig therefore see the state that earlier calls left behind. The last test calls
 * platform::ui_language_preferred directly, the same function the rig plugs in as the fallback for
 * a missing language setting.
 */
#include "app/update/update_notify.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui_languages.h"

namespace wendivalo::app {
namespace {

struct NotifyRig {
  Updates updates;
  platform::FakeNotifier fake;
  std::optional<std::string> setting;
  std::map<std::string, std::string> env;
  std::vector<std::string> lines;

  // The deps are rebuilt on each call, so a test may change the setting, the environment or the
  // fake's result between calls. What must survive between calls, such as updates.notified, lives
  // in the rig.
  void notify() {
    UpdateNotifyDeps deps;
    deps.ui_language = [this] { return setting; };
    deps.preferred = [this] {
      return platform::ui_language_preferred([this](const char* name) -> const char* {
        // The returned pointer points into the map's own string, so env must not change while the
        // lookup is in use; nullptr stands for an unset variable.
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      });
    };
    deps.notifier = platform::notifier_fake(fake);
    update_notify(updates, deps, [this](const std::string& l) { lines.push_back(l); });
  }
};

TEST(update_notify, picks_the_language_from_the_setting_then_the_environment) {
  struct Case {
    std::optional<std::string> setting;
    std::map<std::string, std::string> env;
    bool mandatory;
    std::string title;
    std::string body;
  };
  // The body depends on the language and the mandatory flag only; the version appears in the
  // title.
  const std::string en =
      "Open Wendivalo to update: it closes for a moment and opens again by itself.";
  const std::string pt =
      "Abra o Wendivalo para atualizar: ele fecha por um instante e abre de novo sozinho.";
  // True also when a session begins during the download and the install
  // waits for its end.
  const std::string en_m =
      "A required update: it installs once you're out of a session, and Wendivalo opens again "
      "by itself.";
  const std::string pt_m =
      "Uma atualização obrigatória: ela é instalada quando você estiver fora de uma sessão, e o "
      "Wendivalo abre de novo sozinho.";
  // The setting wins over the environment: "en" with LANG pt_BR gives English. Without a setting,
  // pt_PT still selects the Portuguese text, "PT-BR" shows that letter case does not matter, and
  // LANG "C" or an empty environment falls back to English. In the last row LANGUAGE beats LANG,
  // and its first entry decides.
  const Case cases[] = {
      {"en", {{"LANG", "pt_BR.UTF-8"}}, false, "Wendivalo 0.13.9 is ready", en},
      {std::nullopt, {{"LANG", "pt_PT.UTF-8"}}, false, "Wendivalo 0.13.9 está pronto", pt},
      {std::nullopt, {}, false, "Wendivalo 0.13.9 is ready", en},
      {"PT-BR", {}, false, "Wendivalo 0.13.9 está pronto", pt},
      {"pt", {}, true, "Atualizando o Wendivalo para 0.13.9", pt_m},
      {std::nullopt, {{"LANG", "C"}}, true, "Updating Wendivalo to 0.13.9", en_m},
      {std::nullopt,
       {{"LANGUAGE", "pt_BR:en"}, {"LANG", "en_US.UTF-8"}},
       true,
       "Atualizando o Wendivalo para 0.13.9",
       pt_m},
  };
  for (const Case& c : cases) {
    NotifyRig rig;
    rig.setting = c.setting;
    rig.env = c.env;
    rig.updates.offer.offer =
        UpdateOffer{"0.13.9", c.mandatory, c.mandatory ? "waiting" : "ask", 0, std::nullopt};
    rig.notify();
    ASSERT_EQ(rig.fake.shown.size(), 1u);
    EXPECT_EQ(rig.fake.shown[0].first, c.title);
    EXPECT_EQ(rig.fake.shown[0].second, c.body);
    // The log line repeats the title and leaves out the body.
    EXPECT_EQ(rig.lines, std::vector<std::string>{"[update] told: " + c.title});
  }
}

TEST(update_notify, tells_once_per_version_and_flag_and_never_retries_a_failure) {
  NotifyRig rig;
  rig.updates.offer.offer = UpdateOffer{"0.13.9", false, "ask", 0, std::nullopt};
  // The fake still records the attempt in shown when it returns this failure, which is why shown
  // holds one entry further down.
  rig.fake.result = base::fail("no session bus");
  rig.notify();
  rig.notify();
  EXPECT_EQ(rig.lines, std::vector<std::string>{"[update] notification failed: no session bus"});
  // The pair is remembered although showing it failed; that is what keeps the second call silent.
  ASSERT_TRUE(rig.updates.notified.last);
  EXPECT_EQ(*rig.updates.notified.last, (std::pair<std::string, bool>{"0.13.9", false}));
  // "later" for the same pair: nothing new.
  rig.updates.offer.offer->state = "later";
  rig.notify();
  EXPECT_EQ(rig.fake.shown.size(), 1u);
  // The same version turned mandatory: told again.
  rig.fake.result = base::Result<void>();
  // The pair goes from {"0.13.9", false} to {"0.13.9", true}, and a change in either half is
  // enough to tell again.
  rig.updates.offer.offer = UpdateOffer{"0.13.9", true, "waiting", 0, std::nullopt};
  rig.notify();
  EXPECT_EQ(rig.fake.shown.size(), 2u);
  EXPECT_EQ(rig.lines.back(), "[update] told: Updating Wendivalo to 0.13.9");
}

TEST(update_notify, says_nothing_while_failed_downloading_or_installing) {
  for (const char* state : {"failed", "downloading", "installing"}) {
    NotifyRig rig;
    rig.updates.offer.offer = UpdateOffer{"0.13.9", false, state, 0, std::nullopt};
    rig.notify();
    EXPECT_TRUE(rig.fake.shown.empty()) << state;
    // An unset record matters here: were the pair stored in these states, a later "ask" for the
    // same version would stay silent.
    EXPECT_FALSE(rig.updates.notified.last) << state;
  }
  NotifyRig none;
  none.notify();
  EXPECT_TRUE(none.fake.shown.empty());
}

TEST(ui_language_preferred, takes_the_first_set_variable_cut_and_dashed) {
  struct Case {
    std::map<std::string, std::string> env;
    std::optional<std::string> expected;
  };
  // An empty variable counts as unset, so LANGUAGE "" lets LC_ALL answer. A value of "C" ends the
  // search instead of passing it on: LC_ALL "C" with LANG "pt_BR" gives none. The value is cut at
  // ":", "." or "@" and its underscore becomes a dash, so "de_AT:pt_BR" gives "de-AT" and
  // "fr_FR@euro" gives "fr-FR".
  const Case cases[] = {
      {{{"LANG", "pt_BR.UTF-8"}}, "pt-BR"},
      {{{"LANGUAGE", "de_AT:pt_BR"}, {"LANG", "pt_BR.UTF-8"}}, "de-AT"},
      {{{"LANGUAGE", ""}, {"LC_ALL", "fr_FR@euro"}, {"LANG", "pt_BR"}}, "fr-FR"},
      {{{"LC_MESSAGES", "es_ES.UTF-8"}, {"LANG", "pt_BR"}}, "es-ES"},
      {{{"LC_ALL", "C"}, {"LANG", "pt_BR"}}, std::nullopt},
      {{{"LANG", "POSIX"}}, std::nullopt},
      {{{"LANG", "C.UTF-8"}}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = platform::ui_language_preferred([&](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    });
    EXPECT_EQ(got, c.expected);
  }
}

}  // namespace
}  // namespace wendivalo::app
