// One connection to the card host for the whole browser, as the one browser process the card module
// was made for: every page shares its core object and its verified PIN. Each message carries the
// sender's address as the browser gives it, never what a page claims.
"use strict";

const HOST = "com.corvane.bank";
// The host's limits: a frame of at most 64 KiB (a value the module takes always fits), a page
// address of at most 1023 characters.
const MAX_REQUEST_BYTES = 64 * 1024;
const MAX_PAGE_ADDRESS = 1023;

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
// Bank pages connected now: when none is left, the host lets go of the card after a short grace.
let bankPages = 0;

function tellPages() {
  if (port !== null) port.postMessage({ id: 0, op: "pages", count: bankPages });
}

function connect() {
  port = chrome.runtime.connectNative(HOST);
  tellPages();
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

// The page's address without its fragment: a link may carry any fragment, and the page is the same.
function withoutFragment(address) {
  const hash = typeof address === "string" ? address.indexOf("#") : -1;
  return hash < 0 ? address : address.slice(0, hash);
}

// One connection per page; the page's address is the one the browser gives for the connection.
chrome.runtime.onConnect.addListener((pagePort) => {
  const page = withoutFragment(pagePort.sender && pagePort.sender.url);
  const fromTab = Boolean(pagePort.sender && pagePort.sender.tab);
  if (fromTab && allowedPage(page)) {
    bankPages += 1;
    tellPages();
    pagePort.onDisconnect.addListener(() => {
      bankPages -= 1;
      tellPages();
    });
  }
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
    if (page.length > MAX_PAGE_ADDRESS) {
      respond({ ok: false, error: "address-too-long", message: "the page's address is longer than " + MAX_PAGE_ADDRESS + " characters" });
      return;
    }
    if (!["set", "get", "mth"].includes(message.op) || typeof message.name !== "string") {
      respond({ ok: false, error: "bad-request", message: "a request names an operation (set, get, mth) and a member" });
      return;
    }
    const id = nextId++;
    const request = { id, page, op: message.op, name: message.name };
    if (message.op === "set") request.value = message.value;
    // Measured here: the host could only answer an oversized frame without knowing its request.
    if (new TextEncoder().encode(JSON.stringify(request)).length > MAX_REQUEST_BYTES) {
      respond({ ok: false, error: "too-large", message: "the request is larger than " + MAX_REQUEST_BYTES / 1024 + " KiB" });
      return;
    }
    if (port === null) connect();
    waiting.set(id, respond);
    port.postMessage(request);
  });
});
