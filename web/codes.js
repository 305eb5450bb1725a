// Made by tools/pageapi/generate.py from tools/pageapi/codes.json: change that file, not this one.
export const PAGE_CODES = Object.freeze({
 "refused-origin": {
  "kind": "refused",
  "words": "only https pages of the bank's sites may use the card"
 },
 "check-code-reused": {
  "kind": "refused",
  "words": "this check code was used already; ask the bank's server for a new one"
 },
 "pin-wrong": {
  "kind": "person",
  "words": "the PIN is wrong; the card allows {tries} more tries"
 },
 "pin-entry-timeout": {
  "kind": "person",
  "words": "no PIN was typed on the reader in time; no try was used"
 },
 "pin-entry-cancelled": {
  "kind": "person",
  "words": "the PIN entry was cancelled on the reader; no try was used"
 },
 "pin-confirmation-differs": {
  "kind": "person",
  "words": "the new PIN and its confirmation typed on the reader differ; the PIN was not changed"
 },
 "pin-entry-length": {
  "kind": "person",
  "words": "the PIN typed on the reader was too short or too long; no try was used"
 },
 "cancelled": {
  "kind": "person",
  "words": "the person cancelled"
 },
 "card-not-pulled": {
  "kind": "person",
  "words": "the card was not taken out and inserted again as the window asked"
 },
 "other-card": {
  "kind": "person",
  "words": "another card was inserted; insert the card the PIN was verified on"
 },
 "timeout": {
  "kind": "person",
  "words": "the card or the reader did not answer in time"
 },
 "busy": {
  "kind": "person",
  "words": "the card is in use by a dialog of {whose}; wait until it is closed"
 },
 "pin-blocked": {
  "kind": "card",
  "words": "the card's PIN is blocked; contact the bank"
 },
 "pin-refused": {
  "kind": "card",
  "words": "the card refused the PIN verified before; verify the PIN again"
 },
 "card-refused": {
  "kind": "card",
  "words": "the card refused the command (status word {sw})"
 },
 "no-card-application": {
  "kind": "card",
  "words": "the card in the reader is not a bank card of this service"
 },
 "no-card": {
  "kind": "card",
  "words": "there is no card in the reader, or it was taken out; insert the card and connect again"
 },
 "card-unresponsive": {
  "kind": "card",
  "words": "the card does not answer; take it out, wipe the chip and insert it again"
 },
 "no-reader": {
  "kind": "reader",
  "words": "no card reader is attached, or not the one named; plug it in and list the readers again"
 },
 "card-in-use": {
  "kind": "reader",
  "words": "another program holds the card; close it and try again"
 },
 "reader-cannot-change-pin": {
  "kind": "reader",
  "words": "this card reader's keypad cannot change the PIN; change it on a reader without a keypad or at the bank"
 },
 "reader-pin-limits": {
  "kind": "reader",
  "words": "this card reader's keypad does not take PINs of the length this card uses; use another reader"
 },
 "reader-failure": {
  "kind": "reader",
  "words": "the card reader failed ({pcsc})"
 },
 "no-service": {
  "kind": "setup",
  "words": "the smart-card service pcscd is not running; start it, or install the corvane-card package again"
 },
 "no-permission": {
  "kind": "setup",
  "words": "the smart-card service refused this user; see the README on polkit"
 },
 "no-dialog": {
  "kind": "setup",
  "words": "the card module could not show its window: no display; use the card from the desktop the browser runs on"
 },
 "dialog-library": {
  "kind": "setup",
  "words": "the card module's window library is missing or cannot load: install the corvane-card package again and restart the browser"
 },
 "session-lost": {
  "kind": "setup",
  "words": "the card session ended (the card host stopped or was started again); start over from the bank's first page"
 },
 "host-missing": {
  "kind": "setup",
  "words": "the card host is not installed: install the corvane-card package"
 },
 "host-forbids-extension": {
  "kind": "setup",
  "words": "the card host does not allow this extension: install the corvane-card package again"
 },
 "host-ended": {
  "kind": "setup",
  "words": "the card host ended; load the page again"
 },
 "version-mismatch": {
  "kind": "setup",
  "words": "the card host is version {host} and the browser extension {extension}: install the corvane-card package again"
 },
 "extension-updated": {
  "kind": "setup",
  "words": "the browser extension was updated or restarted under this page; load the page again"
 },
 "internal": {
  "kind": "setup",
  "words": "the card host failed inside; load the page again"
 },
 "connect-first": {
  "kind": "page",
  "words": "the card was not connected from the bank's site in this session yet; call ConnectCard first"
 },
 "not-connected": {
  "kind": "page",
  "words": "the card is not connected; call ConnectReader and ConnectCard first"
 },
 "no-pin-permit": {
  "kind": "page",
  "words": "the PIN was not verified on this card; call VerifyPIN first"
 },
 "bad-input": {
  "kind": "page",
  "words": "the card module refused an input of the page (detail {detail})"
 },
 "address-too-long": {
  "kind": "page",
  "words": "the page's address is longer than 1023 characters"
 },
 "too-large": {
  "kind": "page",
  "words": "the request is larger than 64 KiB"
 },
 "too-long": {
  "kind": "page",
  "words": "{name} takes at most 2500 bytes of Big5 text"
 },
 "bad-request": {
  "kind": "page",
  "words": "the request is not one the card object makes"
 },
 "unknown-op": {
  "kind": "page",
  "words": "no such operation"
 },
 "unknown-name": {
  "kind": "page",
  "words": "the card module has no member {name}"
 },
 "not-a-property": {
  "kind": "page",
  "words": "{name} is a method: run or call it"
 },
 "not-a-method": {
  "kind": "page",
  "words": "{name} is a property: set or get it"
 },
 "not-allowed": {
  "kind": "page",
  "words": "{name} cannot be used that way (it is read-only or write-only)"
 },
 "bad-value": {
  "kind": "page",
  "words": "{name} does not take that value"
 }
});
