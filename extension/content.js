// Runs on the bank's pages only: gives the page its card object (page.js) and carries the page's
// requests to the extension over one connection for the page, and the answers back.
"use strict";

const script = document.createElement("script");
script.src = chrome.runtime.getURL("page.js");
script.onload = () => script.remove();
(document.head || document.documentElement).appendChild(script);

function answer(seq, reply) {
  window.postMessage({ corvane: "answer", seq, reply }, window.location.origin);
}

let port = null;
const waiting = new Set();

function connection() {
  if (port !== null) return port;
  port = chrome.runtime.connect({ name: "card" });
  port.onMessage.addListener((reply) => {
    waiting.delete(reply.seq);
    answer(reply.seq, reply);
  });
  port.onDisconnect.addListener(() => {
    port = null;
    for (const seq of waiting) answer(seq, { ok: false, error: "extension", message: "the extension went away; load the page again" });
    waiting.clear();
  });
  return port;
}

window.addEventListener("message", (event) => {
  if (event.source !== window || !event.data || event.data.corvane !== "request") return;
  const { seq, op, name, value } = event.data;
  waiting.add(seq);
  connection().postMessage({ seq, op, name, value });
});
