"use strict";
// The main page's entry: it starts the page's parts in the order they stand
// on the page, wires the navigation and the footer's links, hands the page
// tests their handles and runs the first status round.

import * as status from "./shell/status.js";
import * as motion from "./shell/motion.js";
import * as elements from "./shell/elements.js";
import * as nav from "./shell/nav.js";
import * as format from "./shell/format.js";
import * as site from "./account/site.js";
import * as account from "./account/account.js";
import * as voices from "./radio/voices.js";
import * as player from "./radio/player.js";
import * as watchdog from "./radio/watchdog.js";
import * as engineer from "./pages/engineer.js";
import * as settings from "./pages/settings.js";
import * as amount from "./pages/amount.js";
import * as races from "./pages/races.js";
import * as raceDetail from "./pages/race_detail.js";
import * as rawdata from "./pages/rawdata.js";
import * as notices from "./pages/notices.js";
import { showPage } from "./shell/nav.js";
import { $ } from "./shell/elements.js";
import { invoke, reportError, poll } from "./shell/status.js";
import * as queue from "./radio/queue.js";
import { pageState } from "./shell/state.js";
import { mainHandles } from "./shell/test_handles.js";

// The community chat's invite, opened in the driver's browser.
const DISCORD_INVITE = "https://wendivalo.example/discord";

status.start();
site.start();
account.start();
voices.start();
player.start();
watchdog.start();
engineer.start();
settings.start();
amount.start();
races.start();
rawdata.start();
notices.start();
motion.start();

for (const item of document.querySelectorAll(".nav-item")) item.addEventListener("click", () => showPage(item.dataset.page));
$("discord-link").addEventListener("click", (event) => {
  event.preventDefault();
  invoke("open_folder", { path: DISCORD_INVITE }).catch(reportError);
});

invoke("app_version").then(([version, updated]) => {
  $("app-version").textContent = "v" + version;
  $("app-updated").hidden = !updated;
});

mainHandles({ parts: { status, motion, elements, nav, format, site, account, voices, player, watchdog, engineer, settings, amount, races, raceDetail, rawdata, notices }, queue, pageState });
poll();
