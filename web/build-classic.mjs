// Makes corvane-card.js, the classic-script build (one global, `CorvaneCard`), from the ES module
// and the member table; `npm pack` runs it first (prepack).
import fs from "node:fs";

const here = new URL(".", import.meta.url);
const read = (name) => fs.readFileSync(new URL(name, here), "utf8");
const library = read("corvane-card.mjs")
  .replace(/^import .*\n/gm, "")
  .replace(/^export (class|async function|function) /gm, "$1 ");
const table = read("members.js").replace(/^\/\/.*\n/gm, "").replace(/^export const /m, "const ");
const body = (table + library).split("\n").map((line) => (line ? "  " + line : line)).join("\n");
fs.writeFileSync(new URL("corvane-card.js", here),
  "// Made from corvane-card.mjs and members.js by build-classic.mjs: `CorvaneCard.openCard()`.\n" +
  `(() => {\n  "use strict";\n${body}\n  globalThis.CorvaneCard = Object.freeze({ openCard, CardError });\n})();\n`);
