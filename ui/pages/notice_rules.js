"use strict";
// The plan and credits notices' rules: which one pops up, which ones the
// Settings card lists. Pure: nothing here keeps or touches anything.

// The newest unread notice not popped up yet in this run; none during a session.
export function pickNotice(items, shown, inSession) {
  if (inSession) return null;
  for (const item of Array.isArray(items) ? items : []) {
    if (item && item.read !== true && !shown.has(item.id)) return item;
  }
  return null;
}

// The card's rows: the first `limit` notices (the list comes newest first).
export function noticeRows(items, limit = 5) {
  return (Array.isArray(items) ? items : []).slice(0, limit);
}
