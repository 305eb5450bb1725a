// Runs on the bank's pages only: gives the page its card object (page.js) and carries the page's
// requests to the extension, and the answers back.
"use strict";

const script = document.createElement("script");
script.src = chrome.runtime.getURL("page.js");
script.onload = () => script.remove();
(document.head || document.documentElement).appendChild(script);

function answer(seq, reply) {
  window.postMessage({ corvane: "answer", seq, reply }, window.location.origin);
}

window.addEventListener("message", (event) => {
  if (event.source !== window || !event.data || event.data.corvane !== "request") return;
  const { seq, op, name, value } = event.data;
  chrome.runtime.sendMessage({ op, name, value }).then(
    (reply) => answer(seq, reply || { ok: false, error: "extension", message: "the extension gave no answer" }),
    (failure) => answer(seq, { ok: false, error: "extension", message: String((failure && failure.message) || failure) }));
});
