/*
 * Converts the push-to-talk settings and their button to JSON and back. The writers all build on
 * the same two value functions, so compact and indented text carry the same keys. Reading goes the
 * other way through a record reader, field by field, and returns the first error it meets. The
 * settings reader hands its button to the button reader, which passes the checked fields to
 * ptt_button_from_saved.
 */
#include "collector/ptt/ptt_saved.h"

#include <array>
#include <string_view>
#include <utility>

#include "base/json_writer.h"

namespace wendivalo::collector {
namespace json = base::json;
namespace {

// Indexed by the enumerator's value when writing and used to read the word back, so the order must
// follow PttDevice. A device added there needs its word here, or the index runs past the end.
constexpr std::array<std::string_view, 3> kDevices = {"pad", "keyboard", "mouse"};
// The fields read, in the array form's order; label_pt is written only.
constexpr std::array<std::string_view, 7> kSavedFields = {"device", "controller", "name", "code",
                                                          "vendor", "product",    "label"};
// The size is also the exact length asked of the array form; the error text in ptt_from_json
// spells that number out and has to change with it.
constexpr std::array<std::string_view, 3> kPttFields = {"enabled", "button", "microphone"};

json::Value optional_number(const std::optional<std::uint16_t>& n) {
  return n ? json::make_unsigned(*n) : json::make_null();
}

// The name of an older pad record: the label "{controller}, {standard name}".
std::string name_from_label(const std::string& controller, const std::string& label) {
  // The length is tested first because compare and substr throw for a position past the end. With
  // the controller "Pad" a label needs at least 5 characters, and "Pad, South" leaves "South" to
  // be looked up.
  if (label.size() < controller.size() + 2 ||
      label.compare(0, controller.size(), controller) != 0 ||
      label.compare(controller.size(), 2, ", ") != 0) {
    return "";
  }
  std::string rest = label.substr(controller.size() + 2);
  // The lookup serves only as a test: the name returned is the label's own remainder, and one the
  // lookup does not know gives an empty name.
  return ptt_gamepad_button_label(rest, PttLanguage::en) ? rest : "";
}

}  // namespace

json::Value saved_button_to_value(const PttButton& b) {
  return json::make_object({
      {"device", json::make_text(std::string(kDevices[static_cast<std::size_t>(b.device)]))},
      {"controller", json::make_text(b.controller)},
      {"name", json::make_text(b.name)},
      {"code", json::make_unsigned(b.code)},
      {"vendor", optional_number(b.vendor)},
      {"product", optional_number(b.product)},
      {"label", json::make_text(b.label)},
      {"label_pt", json::make_text(b.label_pt)},
  });
}

std::string saved_button_to_json(const std::optional<PttButton>& button) {
  return button ? json::write_compact(saved_button_to_value(*button)) : "null";
}

json::Member json_field_saved_button(std::string key, const std::optional<PttButton>& button) {
  return {std::move(key), button ? saved_button_to_value(*button) : json::make_null()};
}

std::string saved_button_to_json_pretty(const PttButton& button) {
  return json::write_indented(saved_button_to_value(button));
}

base::Result<std::optional<PttButton>> saved_button_from_json(const json::Value& v) {
  // Answered before the record is opened, so null is a success that holds no button and not an
  // error.
  if (v.kind == json::Kind::null) return std::optional<PttButton>{};
  auto rec = json::RecordReader::open(v, kSavedFields);
  if (!rec) return base::fail(rec.error());
  // A record without "device" is read as a pad.
  PttDevice device = PttDevice::pad;
  if (const json::Value* d = rec->find("device")) {
    auto read = json::read_word_as<PttDevice>(*d, kDevices);
    if (!read) return base::fail(read.error());
    device = *read;
  }
  auto controller = rec->optional<std::string>("controller", "");
  if (!controller) return base::fail(controller.error());
  auto name = rec->nullable<std::string>("name");
  if (!name) return base::fail(name.error());
  auto code = rec->optional<std::uint32_t>("code", 0);
  if (!code) return base::fail(code.error());
  auto vendor = rec->nullable<std::uint16_t>("vendor");
  if (!vendor) return base::fail(vendor.error());
  auto product = rec->nullable<std::uint16_t>("product");
  if (!product) return base::fail(product.error());
  auto label = rec->optional<std::string>("label", "");
  if (!label) return base::fail(label.error());

  std::string button_name;
  // The outer result was checked above; this tests the optional inside it. A name that is present
  // wins even when it is empty, so the label is tried only for a pad whose name is absent or null.
  if (*name) {
    button_name = std::move(**name);
  } else if (device == PttDevice::pad) {
    // Has to come before the controller is moved into the call below, since the label is compared
    // with it.
    button_name = name_from_label(*controller, *label);
  }
  return std::optional<PttButton>{ptt_button_from_saved(
      device, std::move(*controller), std::move(button_name), *code, *vendor, *product)};
}

json::Value ptt_to_value(const Ptt& ptt) {
  return json::make_object({
      {"enabled", json::make_bool(ptt.enabled)},
      json_field_saved_button("button", ptt.button),
      {"microphone", ptt.microphone ? json::make_text(*ptt.microphone) : json::make_null()},
  });
}

std::string ptt_to_json(const Ptt& ptt) { return json::write_compact(ptt_to_value(ptt)); }

std::string ptt_to_json_pretty(const Ptt& ptt) { return json::write_indented(ptt_to_value(ptt)); }

base::Result<Ptt> ptt_from_json(const json::Value& v) {
  // Stricter than the button's array form, which may stop early: [true, null] fails here for
  // having two elements.
  if (v.kind == json::Kind::array && v.items.size() != kPttFields.size()) {
    return base::fail(json::error_at(v, "invalid length, expected an array of 3 elements"));
  }
  auto rec = json::RecordReader::open(v, kPttFields, kPttFields.size());
  if (!rec) return base::fail(rec.error());
  Ptt ptt;
  auto enabled = rec->required("enabled");
  if (!enabled) return base::fail(enabled.error());
  auto on = json::read_bool(**enabled);
  if (!on) return base::fail(on.error());
  ptt.enabled = *on;
  // An absent "button" leaves the field empty, the same outcome as an explicit null.
  if (const json::Value* b = rec->find("button")) {
    auto button = saved_button_from_json(*b);
    if (!button) return base::fail(button.error());
    ptt.button = std::move(*button);
  }
  auto microphone = rec->nullable<std::string>("microphone");
  if (!microphone) return base::fail(microphone.error());
  ptt.microphone = std::move(*microphone);
  return ptt;
}

}  // namespace wendivalo::collector
