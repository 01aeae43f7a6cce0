// Loads the pages' pure scripts in node with a small global, the same files
// the pages load.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

export const uiDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export function loadScripts(names, globals = {}) {
  const context = vm.createContext({ console, ...globals });
  for (const name of names) {
    vm.runInContext(readFileSync(path.join(uiDir, name), "utf8"), context, { filename: name });
  }
  return { context, run: (code) => vm.runInContext(code, context) };
}
