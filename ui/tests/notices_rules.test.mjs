// The setup card's and the plan notices' rules in node, from the same files
// the main page loads.
import { test } from "node:test";
import assert from "node:assert/strict";
import { LIMIT } from "./limits.mjs";
import { loadScripts } from "./vm_loader.mjs";

function rules() {
  return loadScripts(["pages/setup_notice.js", "pages/notice_rules.js"]).context;
}

const MIN = 60 * 1000;
// Objects made in the script's context compared as plain values.
const plain = (value) => JSON.parse(JSON.stringify(value));
const entry = (game, state, hint = "h") => ({ game, state, hint });

// Runs looks on one note: each step [now, list, racing] gives what the card
// shows then, as a short word ("ask:game:hint", "all_set:game", "tip:games:modal").
function looks(r, steps, note = r.newSetupNote()) {
  return steps.map(([now, list, racing = false, act]) => {
    const out = r.setupNoticeStep(note, list, now, racing);
    if (act) act(note, out, now);
    if (!out) return null;
    if (out.kind === "ask") return `ask:${out.g.game}:${out.g.hint}`;
    if (out.kind === "all_set") return `all_set:${out.game}`;
    return `tip:${out.games.map((g) => g.game).join(",")}:${out.modal}`;
  });
}

test("a fresh note copies seen and keeps only the stored flags", LIMIT, () => {
  const r = rules();
  const seen = { lmu: true, f1_25: false };
  const note = r.newSetupNote(seen, true);
  seen.iracing = true;
  assert.deepEqual(plain(note.seen), { lmu: true });
  assert.equal(note.modalSeen, true);
  assert.equal(note.changed, false);
  assert.equal(r.newSetupNote().modalSeen, false);
  assert.deepEqual(plain(r.newSetupNote(null, "yes").seen), {});
  assert.equal(r.newSetupNote(null, "yes").modalSeen, false);
});

test("asks in urgency order, list order among equals; a fixing ask is shown", LIMIT, () => {
  const r = rules();
  const cases = [
    [[entry("f1_25", "fixing", "setting_up"), entry("iracing", "needs_restart", "ir_close"),
      entry("lmu", "needs_user", "lmu_plugins")], "ask:lmu:lmu_plugins"],
    [[entry("f1_25", "fixing", "setting_up"), entry("iracing", "needs_restart", "ir_close")], "ask:iracing:ir_close"],
    [[entry("f1_25", "fixing", "setting_up")], "ask:f1_25:setting_up"],
    [[entry("f1_25", "needs_user", "f1_udp"), entry("lmu", "needs_user", "lmu_plugins")], "ask:f1_25:f1_udp"],
    [[entry("lmu", "unknown", "waiting"), entry("f1_25", "ok", "ready")], null],
  ];
  for (const [list, want] of cases) assert.deepEqual(looks(r, [[1000, list]]), [want], JSON.stringify(list));
});

test("a dismissed ask: 5 min without a session, 60 s after it with a session begun later, a new hint at once", LIMIT, () => {
  const r = rules();
  const ask = [entry("lmu", "needs_user", "lmu_plugins")];
  const dismiss = (note, out, now) => r.setupDismiss(note, out.g, now);
  const t0 = 10 * MIN;
  // No session: hidden until exactly 5 minutes after the dismissal.
  assert.deepEqual(looks(r, [[t0, ask, false, dismiss], [t0 + 1, ask], [t0 + 5 * MIN - 1, ask], [t0 + 5 * MIN, ask]]),
    ["ask:lmu:lmu_plugins", null, null, "ask:lmu:lmu_plugins"]);
  // A session begins 30 s after the dismissal: back 60 s after the dismissal.
  assert.deepEqual(looks(r, [[t0, ask, false, dismiss], [t0 + 30000, ask, true], [t0 + 59999, ask, true],
    [t0 + 60000, ask, true]]), ["ask:lmu:lmu_plugins", null, null, "ask:lmu:lmu_plugins"]);
  // A session already going at the dismissal does not count as one that began after it.
  assert.deepEqual(looks(r, [[t0, ask, true, dismiss], [t0 + 90000, ask, true]]), ["ask:lmu:lmu_plugins", null]);
  // Another hint for the same game shows at once; another game's ask too.
  assert.deepEqual(looks(r, [[t0, ask, false, dismiss], [t0 + 1000, [entry("lmu", "needs_user", "other")]],
    [t0 + 2000, [...ask, entry("f1_25", "needs_restart", "f1_close")]]]),
  ["ask:lmu:lmu_plugins", "ask:lmu:other", "ask:f1_25:f1_close"]);
});

test("needs_user to ok shows all set for 8 s; unread to ok and unknown to ok show nothing", LIMIT, () => {
  const r = rules();
  assert.deepEqual(looks(r, [[0, [entry("lmu", "needs_user")]], [1000, [entry("lmu", "ok")]],
    [8999, [entry("lmu", "ok")]], [9000, [entry("lmu", "ok")]]]),
  ["ask:lmu:h", "all_set:lmu", "all_set:lmu", null]);
  for (const before of ["unread", "unknown"]) {
    assert.deepEqual(looks(r, [[0, [entry("lmu", before)]], [1000, [entry("lmu", "ok")]]]), [null, null], before);
  }
  // Another pending ask goes first.
  assert.deepEqual(looks(r, [[0, [entry("lmu", "fixing"), entry("f1_25", "needs_user")]],
    [1000, [entry("lmu", "ok"), entry("f1_25", "needs_user")]], [2000, [entry("lmu", "ok"), entry("f1_25", "ok")]]]),
  ["ask:f1_25:h", "ask:f1_25:h", "all_set:f1_25"]);
});

test("an ok game joins seen once and marks the note changed", LIMIT, () => {
  const r = rules();
  const note = r.newSetupNote({ iracing: true });
  r.setupNoticeStep(note, [entry("iracing", "ok")], 0, false);
  assert.equal(note.changed, false, "already seen");
  r.setupNoticeStep(note, [entry("lmu", "ok")], 0, false);
  assert.deepEqual(plain(note.seen), { iracing: true, lmu: true });
  assert.equal(note.changed, true);
});

test("a tip after 3 s of unread in a row, once, never for a seen game; modal until the dialog was shown", LIMIT, () => {
  const r = rules();
  const unread = [entry("f1_25", "unread", "f1_check")];
  assert.deepEqual(looks(r, [[0, unread], [2900, unread], [3000, unread]]), [null, null, "tip:f1_25:true"]);
  // A break restarts the count.
  assert.deepEqual(looks(r, [[0, unread], [2000, [entry("f1_25", "unknown")]], [3000, unread], [5999, unread],
    [6000, unread]]), [null, null, null, null, "tip:f1_25:true"]);
  // Seen before: never.
  assert.deepEqual(looks(r, [[0, unread], [9000, unread]], r.newSetupNote({ f1_25: true })), [null, null]);
  // Once per note, and the dialog flag only through a tip given as the dialog.
  const note = r.newSetupNote();
  const done = (asModal) => (n, out) => r.setupTipDone(n, out.games, asModal);
  assert.deepEqual(looks(r, [[0, unread], [3000, unread, false, done(false)], [4000, unread]], note),
    [null, "tip:f1_25:true", null]);
  assert.equal(note.modalSeen, false);
  assert.equal(note.changed, false);
  const both = [entry("f1_25", "unread"), entry("iracing", "unread")];
  const other = r.newSetupNote();
  assert.deepEqual(looks(r, [[0, both], [3000, both, false, done(true)], [3500, both]], other),
    [null, "tip:f1_25,iracing:true", null]);
  assert.equal(other.modalSeen, true);
  assert.equal(other.changed, true);
  // With modalSeen stored, the tip is a card.
  assert.deepEqual(looks(r, [[0, unread], [3000, unread]], r.newSetupNote({}, true)), [null, "tip:f1_25:false"]);
});

test("an ask or all set goes before a tip", LIMIT, () => {
  const r = rules();
  assert.deepEqual(looks(r, [[0, [entry("f1_25", "unread"), entry("lmu", "needs_user")]],
    [3000, [entry("f1_25", "unread"), entry("lmu", "needs_user")]], [4000, [entry("f1_25", "unread"), entry("lmu", "ok")]],
    [12000, [entry("f1_25", "unread"), entry("lmu", "ok")]]]),
  ["ask:lmu:h", "ask:lmu:h", "all_set:lmu", "tip:f1_25:true"]);
});

test("a session start is when racing turns on", LIMIT, () => {
  const r = rules();
  const note = r.newSetupNote();
  r.setupNoticeStep(note, [], 1000, false);
  assert.equal(note.sessionAt, 0);
  r.setupNoticeStep(note, [], 2000, true);
  r.setupNoticeStep(note, [], 3000, true);
  assert.equal(note.sessionAt, 2000);
  r.setupNoticeStep(note, [], 4000, false);
  r.setupNoticeStep(note, [], 5000, true);
  assert.equal(note.sessionAt, 5000);
});

test("pickNotice: none in a session, else the newest unread not shown", LIMIT, () => {
  const r = rules();
  const items = [{ id: 3, read: true }, { id: 2, read: false }, { id: 1, read: false }];
  const cases = [
    [items, [], false, 2], [items, [], true, null], [items, [2], false, 1], [items, [2, 1], false, null],
    [[{ id: 5, read: true }], [], false, null], [[], [], false, null], [null, [], false, null],
  ];
  for (const [list, shown, inSession, want] of cases) {
    const got = r.pickNotice(list, new Set(shown), inSession);
    assert.equal(got ? got.id : null, want, JSON.stringify([shown, inSession]));
  }
});

test("noticeRows: the first five, or the limit given", LIMIT, () => {
  const r = rules();
  const items = Array.from({ length: 7 }, (_, i) => ({ id: 7 - i }));
  assert.deepEqual(r.noticeRows(items).map((n) => n.id), [7, 6, 5, 4, 3]);
  assert.deepEqual(r.noticeRows(items, 2).map((n) => n.id), [7, 6]);
  assert.deepEqual(plain(r.noticeRows([])), []);
  assert.deepEqual(plain(r.noticeRows(null)), []);
});

test("the rules keep to the note: nothing global changes", LIMIT, () => {
  const r = rules();
  const before = Object.keys(r).sort();
  const note = r.newSetupNote();
  r.setupNoticeStep(note, [entry("lmu", "needs_user")], 0, true);
  r.setupDismiss(note, entry("lmu", "needs_user"), 0);
  r.pickNotice([{ id: 1 }], new Set(), false);
  assert.deepEqual(Object.keys(r).sort(), before);
});
