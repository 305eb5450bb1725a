// Makes corvane-card.js, the classic-script build (one global, `CorvaneCard`), from the ES module,
// the member table and the codes with their words; `npm pack` runs it first (prepack).
import fs from "node:fs";

const here = new URL(".", import.meta.url);
const read = (name) => fs.readFileSync(new URL(name, here), "utf8");
const library = read("corvane-card.mjs")
  .replace(/^import .*\n/gm, "")
  .replace(/^export (class|async function|function) /gm, "$1 ");
const unexported = (name) => read(name).replace(/^\/\/ Made .*\n/gm, "").replace(/^export (const|function) /gm, "$1 ");
const body = (unexported("members.js") + unexported("codes.js") + library).split("\n").map((line) => (line ? "  " + line : line)).join("\n");
fs.writeFileSync(new URL("corvane-card.js", here),
  "// Made from corvane-card.mjs, members.js and codes.js by build-classic.mjs: `CorvaneCard.openCard()`.\n" +
  `(() => {\n  "use strict";\n${body}\n  globalThis.CorvaneCard = Object.freeze({ openCard, CardError });\n})();\n`);
