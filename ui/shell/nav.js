"use strict";
// The navigation between the pages.

import { settingsRadioShown, loadMicrophones } from "../pages/settings.js";
import { racesEnter } from "../pages/races.js";
import { loadList, loadReviews } from "../pages/rawdata.js";
import { motionCheck } from "./motion.js";

export function showPage(name) {
  for (const item of document.querySelectorAll(".nav-item")) {
    const current = item.dataset.page === name;
    item.classList.toggle("active", current);
    if (current) item.setAttribute("aria-current", "page");
    else item.removeAttribute("aria-current");
  }
  for (const page of document.querySelectorAll(".page")) page.classList.toggle("active", page.id === "page-" + name);
  if (name === "settings" && settingsRadioShown()) loadMicrophones();
  if (name === "races") racesEnter();
  if (name === "recordings") loadList(); else if (name === "reviews") loadReviews();
  // What moves on the page now shown moves from now.
  motionCheck();
}
