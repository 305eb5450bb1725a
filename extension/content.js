// Runs on the bank's pages only, beside the page's card object (page.js, in the page's own world):
// carries the page's requests to the extension over one connection for this document, and the
// answers and the card events back. It remembers the card host's session this document worked
// with, so that a page whose session ended is told so instead of working on an empty one.
"use strict";

function extensionGone() {
  return { ok: false, error: "extension", kind: PAGE_CODES.extension.kind, message: PAGE_CODES.extension.words };
}

function toPage(message) {
  window.postMessage(message, window.location.origin);
}

let port = null;
let session = null;  // the card host's session of this document's card operations
const waiting = new Map();  // seq: op
const CARD_OPERATIONS = ["set", "get", "mth", "run"];

function connection() {
  if (port !== null) return port;
  port = chrome.runtime.connect({ name: "card" });
  port.onMessage.addListener((reply) => {
    if (reply.event) {
      toPage({ corvane: "event", event: reply.event, reader: reply.reader });
      return;
    }
    // Only the card's work ties a document to a session: a page that asked for its status has nothing to lose.
    if (reply.session && (CARD_OPERATIONS.includes(waiting.get(reply.seq)) || reply.error === "session-lost")) session = reply.session;
    waiting.delete(reply.seq);
    toPage({ corvane: "answer", seq: reply.seq, reply });
  });
  port.onDisconnect.addListener(() => {
    port = null;
    for (const seq of waiting.keys()) toPage({ corvane: "answer", seq, reply: extensionGone() });
    waiting.clear();
  });
  return port;
}

window.addEventListener("message", (event) => {
  if (event.source !== window || !event.data || event.data.corvane !== "request") return;
  const { seq, op, name, value, inputs, outputs } = event.data;
  waiting.set(seq, op);
  try {
    connection().postMessage({ seq, op, name, value, inputs, outputs, session });
  } catch (e) {
    // The extension was updated or stopped under this page: its context is gone for good.
    waiting.delete(seq);
    toPage({ corvane: "answer", seq, reply: extensionGone() });
  }
});
