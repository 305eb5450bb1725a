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

// What went wrong with the host, in words a user can act on. Chromium says "Specified native
// messaging host not found." or "Access to the specified native messaging host is forbidden.";
// Firefox "No such native application …" or "… does not have permission to use native application …".
function hostTrouble(why) {
  if (/not found|no such native application/i.test(why))
    return { error: "host-missing", message: "The card host is not installed: install the corvane-card package (" + why + ")" };
  if (/forbidden|not have permission/i.test(why))
    return { error: "host-forbids-extension", message: "The card host does not allow this extension: install the corvane-card package again (" + why + ")" };
  return { error: "host-ended", message: "The card host ended: " + why };
}

const EXTENSION_VERSION = chrome.runtime.getManifest().version;
const major = (version) => String(version).split(".")[0];

let port = null;
let nextId = 1;
const waiting = new Map();
// Requests wait for the host's hello: a host of another major version serves none of them.
let hello = null;
let queued = [];
let versionTrouble = null;
// Bank pages connected now: when none is left, the host lets go of the card after a short grace.
let bankPages = 0;

function tellPages() {
  if (port !== null) port.postMessage({ id: 0, op: "pages", count: bankPages });
}

function connect() {
  port = chrome.runtime.connectNative(HOST);
  hello = null;
  tellPages();
  port.onMessage.addListener((answer) => {
    if (answer.type === "hello") {
      hello = answer;
      versionTrouble = major(answer.version) === major(EXTENSION_VERSION) ? null : {
        ok: false, error: "version-mismatch",
        message: "The card host is version " + answer.version + " and the browser extension " + EXTENSION_VERSION +
                 ": install the corvane-card package again, and update the extension if the browser keeps an older one",
      };
      const ready = queued;
      queued = [];
      for (const send of ready) send();
      return;
    }
    const respond = waiting.get(answer.id);
    if (!respond) return;
    waiting.delete(answer.id);
    respond(answer);
  });
  // Firefox names the cause in the port's error, Chromium in lastError.
  port.onDisconnect.addListener((gone) => {
    const why = (gone && gone.error && gone.error.message) ||
                (chrome.runtime.lastError && chrome.runtime.lastError.message) || "it closed the connection";
    const trouble = Object.assign({ ok: false }, hostTrouble(why));
    port = null;
    hello = null;
    for (const respond of waiting.values()) respond(trouble);
    waiting.clear();
    const refused = queued;
    queued = [];
    for (const send of refused) send(trouble);
  });
}

// Runs `send` once the host has greeted (at once when it has); `send(trouble)` when the host went away first.
function whenGreeted(send) {
  if (port === null) connect();
  if (hello !== null) send();
  else queued.push(send);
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
    if (message.op === "versions") {
      whenGreeted((trouble) => respond(trouble || {
        ok: true, value: { extension: EXTENSION_VERSION, host: hello.version, module: hello.module || "" },
      }));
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
    whenGreeted((trouble) => {
      if (trouble || versionTrouble) {
        respond(trouble || versionTrouble);
        return;
      }
      waiting.set(id, respond);
      port.postMessage(request);
    });
  });
});
