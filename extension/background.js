// One connection to the card host for the whole browser, as the one browser process the card module
// was made for: every page shares its core object and its verified PIN. Each message carries the
// sender's address as the browser gives it, never what a page claims.
"use strict";

const HOST = "com.corvane.bank";

// The bank's sites are those the content script runs on: "https://*.DOMAIN/*" in the manifest.
const DOMAINS = chrome.runtime.getManifest().content_scripts[0].matches.map(
  (pattern) => pattern.replace(/^https:\/\/\*\./, "").replace(/\/\*$/, "").toLowerCase());

function allowedPage(address) {
  let url;
  try {
    url = new URL(address);
  } catch (e) {
    return false;
  }
  if (url.protocol !== "https:") return false;
  const host = url.hostname.toLowerCase();
  return DOMAINS.some((domain) => host === domain || host.endsWith("." + domain));
}

// What went wrong with the host, in words a user can act on.
function hostTrouble(why) {
  if (/not found/i.test(why))
    return { error: "host-missing", message: "The card host is not installed: run scripts/install (" + why + ")" };
  if (/forbidden/i.test(why))
    return { error: "host-forbids-extension", message: "The card host does not allow this extension: install both again (" + why + ")" };
  return { error: "host-ended", message: "The card host ended: " + why };
}

let port = null;
let nextId = 1;
const waiting = new Map();

function connect() {
  port = chrome.runtime.connectNative(HOST);
  port.onMessage.addListener((answer) => {
    if (answer.type === "hello") return;
    const respond = waiting.get(answer.id);
    if (!respond) return;
    waiting.delete(answer.id);
    respond(answer);
  });
  port.onDisconnect.addListener(() => {
    const trouble = hostTrouble((chrome.runtime.lastError && chrome.runtime.lastError.message) || "it closed the connection");
    port = null;
    for (const respond of waiting.values()) respond(Object.assign({ ok: false }, trouble));
    waiting.clear();
  });
}

// One connection per page; the page's address is the one the browser gives for the connection.
chrome.runtime.onConnect.addListener((pagePort) => {
  const page = pagePort.sender && pagePort.sender.url;
  const fromTab = Boolean(pagePort.sender && pagePort.sender.tab);
  pagePort.onMessage.addListener((message) => {
    const respond = (reply) => {
      try {
        pagePort.postMessage(Object.assign({}, reply, { seq: message.seq }));
      } catch (e) {
        // The page went away before its answer.
      }
    };
    if (!fromTab || !allowedPage(page)) {
      respond({ ok: false, error: "refused-origin", code: 1016, message: "only https pages of the bank's sites may use the card" });
      return;
    }
    if (!["set", "get", "mth"].includes(message.op) || typeof message.name !== "string") {
      respond({ ok: false, error: "bad-request", message: "a request names an operation (set, get, mth) and a member" });
      return;
    }
    if (port === null) connect();
    const id = nextId++;
    waiting.set(id, respond);
    const request = { id, page, op: message.op, name: message.name };
    if (message.op === "set") request.value = message.value;
    port.postMessage(request);
  });
});
