/*
 * Turns one fetch of the update manifest into a stored update and its offer. update_check_offer
 * picks and expands the endpoint, has update_manifest_fetch get the text, lets
 * update_manifest_read decide whether it announces a release for the running version, and hands
 * the result to update_offer_take. Any failure on the way returns before the shared Updates is
 * touched, and so does an answer that announces nothing.
 */
#include "app/update/update_check.h"

#include <utility>

#include "app/update/semver.h"
#include "app/update/update_download.h"
#include "app/update/update_manifest.h"
#include "platform/http_agent.h"

namespace wendivalo::app {
namespace {

// A manifest is a few hundred bytes; anything this large is not one.
constexpr std::uint64_t kManifestMaxBytes = 1048576;

}  // namespace

// Gives three outcomes: the text, success with no value for a 204, or an error. Callers have to
// test the result first and the optional inside it second.
base::Result<std::optional<std::string>> update_manifest_fetch(const UpdaterConfig& config,
                                                               const std::string& url) {
  const platform::HttpAgent agent =
      update_http_agent(config, config.manifest_connect, config.manifest_overall, std::nullopt);
  platform::HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.headers = {{"Accept", "application/json"}};
  request.redirects = platform::HttpRedirects::follow_https;
  platform::HttpOutcome outcome = platform::http_send(agent, std::move(request));
  if (auto* failure = std::get_if<platform::HttpFailure>(&outcome)) {
    return base::fail("update manifest request failed: " + failure->description);
  }
  auto& reply = std::get<platform::HttpReply>(outcome);
  // Must come before the range test: 204 lies within 200 to 299 and would otherwise pass on as an
  // empty manifest.
  if (reply.status == 204) return std::optional<std::string>();
  if (reply.status < 200 || reply.status > 299) {
    return base::fail(update_status_text(
        "update manifest request failed with status: ", reply.status, reply.reason));
  }
  std::string body;
  for (;;) {
    base::Result<std::string> piece = reply.read(16384);
    if (!piece) return base::fail("update manifest request failed: " + piece.error());
    // An empty piece marks the end of the body, not a pause.
    if (piece->empty()) break;
    body += *piece;
    // Tested after the piece is added, so a body of exactly 1048576 bytes passes and one byte more
    // fails. Reading stops there, which bounds memory even if the server keeps sending.
    if (body.size() > kManifestMaxBytes) {
      return base::fail("update manifest request failed: the manifest is larger than " +
                        std::to_string(kManifestMaxBytes) + " bytes");
    }
  }
  return std::optional<std::string>(std::move(body));
}

base::Result<void> update_check_offer(Updates& updates, const UpdateCheckInputs& inputs,
                                      const UpdateLog& log) {
  // Stands in when no configuration was given, so the code below can read its fields without a
  // null test. It is static because config is a reference to it.
  static const UpdaterConfig kNone;
  const UpdaterConfig& config = inputs.config ? *inputs.config : kNone;
  base::Result<std::string> endpoint = update_endpoint_choose(config.endpoint, inputs.override_url);
  if (!endpoint) return base::fail(endpoint.error());
  EndpointValues values;
  values.current_version = inputs.running_version;
  values.arch = update_machine_arch();
  values.bundle_type = inputs.bundle_type;
  // Kept beyond the request: it is also the base against which a relative package url in the
  // manifest is resolved.
  const std::string url = update_endpoint_expand(*endpoint, values);

  base::Result<std::optional<std::string>> body = update_manifest_fetch(config, url);
  if (!body) return base::fail(body.error());
  // No manifest is a success, not an error, and an offer from an earlier check stays as it was.
  if (!*body) return base::Result<void>();
  base::Result<std::optional<UpdateRelease>> release =
      update_manifest_read(**body, inputs.running_version);
  if (!release) return base::fail(release.error());
  if (!*release) return base::Result<void>();

  // Worked out from the running version, not the offered one, so the same release can be mandatory
  // for one installation and optional for another.
  const bool mandatory = update_is_mandatory(inputs.running_version, (*release)->mandatory_since);
  PendingUpdate pending;
  pending.running_version = inputs.running_version;
  pending.version = (*release)->version;
  // Moves the text out of body, so body must not be read after this line.
  pending.manifest = std::move(**body);
  // A manifest served beside its package may name it relatively.
  pending.url = platform::http_url_resolve(url, (*release)->url).value_or((*release)->url);
  pending.signature = (*release)->signature;
  pending.mandatory_since = (*release)->mandatory_since;
  // Shares the configuration with the stored update, so the later download and signature check use
  // the same key, trust and limits. It may be null, in which case update_package_verify refuses
  // the package.
  pending.config = inputs.config;
  pending.before_exit = inputs.before_exit;
  pending.after_failed_exit = inputs.after_failed_exit;
  // Whether the update is really stored is decided there: while a run is downloading or
  // installing, the earlier one stays.
  update_offer_take(updates, std::move(pending), mandatory, log);
  return base::Result<void>();
}

}  // namespace wendivalo::app
