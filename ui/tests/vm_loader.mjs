// Loads the pages' pure modules in node with a small global, the same files
// the pages load: each runs as a script in one shared context, its imports
// dropped (list the files it imports before it) and its exports kept as the
// plain declarations they are, so a test reads and sets them by name.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";
import vm from "node:vm";

export const uiDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

export const asScript = (text) => text.replace(/^import [^;]+;\n/gm, "").replace(/^export /gm, "");

export function loadScripts(names, globals = {}) {
  const context = vm.createContext({ console, ...globals });
  for (const name of names) {
    vm.runInContext(asScript(readFileSync(path.join(uiDir, name), "utf8")), context, { filename: name });
  }
  return { context, run: (code) => vm.runInContext(code, context) };
}
