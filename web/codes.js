// Made by gen/pageapi/web_tables.py from api/codes.json and api/words/: change those, not this.
// The page API's codes with their kinds.
export const PAGE_CODES = Object.freeze({
 "refused-origin": {
  "kind": "refused"
 },
 "check-code-reused": {
  "kind": "refused"
 },
 "pin-wrong": {
  "kind": "person"
 },
 "pin-entry-timeout": {
  "kind": "person"
 },
 "pin-entry-cancelled": {
  "kind": "person"
 },
 "pin-confirmation-differs": {
  "kind": "person"
 },
 "pin-entry-length": {
  "kind": "person"
 },
 "cancelled": {
  "kind": "person"
 },
 "card-not-pulled": {
  "kind": "person"
 },
 "other-card": {
  "kind": "person"
 },
 "timeout": {
  "kind": "person"
 },
 "busy": {
  "kind": "person"
 },
 "pin-blocked": {
  "kind": "card"
 },
 "pin-refused": {
  "kind": "card"
 },
 "card-refused": {
  "kind": "card"
 },
 "no-card-application": {
  "kind": "card"
 },
 "no-card": {
  "kind": "card"
 },
 "card-unresponsive": {
  "kind": "card"
 },
 "no-reader": {
  "kind": "reader"
 },
 "card-in-use": {
  "kind": "reader"
 },
 "reader-cannot-change-pin": {
  "kind": "reader"
 },
 "reader-pin-limits": {
  "kind": "reader"
 },
 "reader-failure": {
  "kind": "reader"
 },
 "reader-lost": {
  "kind": "reader"
 },
 "reader-stalled": {
  "kind": "reader"
 },
 "no-service": {
  "kind": "setup"
 },
 "no-permission": {
  "kind": "setup"
 },
 "no-dialog": {
  "kind": "setup"
 },
 "dialog-library": {
  "kind": "setup"
 },
 "session-lost": {
  "kind": "setup"
 },
 "page-forgotten": {
  "kind": "setup"
 },
 "host-missing": {
  "kind": "setup"
 },
 "host-forbids-extension": {
  "kind": "setup"
 },
 "host-ended": {
  "kind": "setup"
 },
 "version-mismatch": {
  "kind": "setup"
 },
 "extension-updated": {
  "kind": "setup"
 },
 "internal": {
  "kind": "setup"
 },
 "connect-first": {
  "kind": "page"
 },
 "not-connected": {
  "kind": "page"
 },
 "no-pin-permit": {
  "kind": "page"
 },
 "bad-input": {
  "kind": "page"
 },
 "opened-by-page": {
  "kind": "page"
 },
 "address-too-long": {
  "kind": "page"
 },
 "too-large": {
  "kind": "page"
 },
 "too-long": {
  "kind": "page"
 },
 "bad-request": {
  "kind": "page"
 },
 "unknown-op": {
  "kind": "page"
 },
 "unknown-name": {
  "kind": "page"
 },
 "not-a-property": {
  "kind": "page"
 },
 "not-a-method": {
  "kind": "page"
 },
 "not-allowed": {
  "kind": "page"
 },
 "bad-value": {
  "kind": "page"
 },
 "no-extension": {
  "kind": "setup"
 }
});
// Each module refusal (uiSW12 after -1001) and the code it gives.
export const DETAIL_CODES = Object.freeze({"1018": "check-code-reused", "1015": "cancelled", "2002": "card-not-pulled", "2003": "card-not-pulled", "2004": "card-not-pulled", "2005": "card-not-pulled", "2010": "other-card", "2011": "pin-refused", "1017": "no-card-application", "1022": "reader-cannot-change-pin", "1023": "reader-pin-limits", "2001": "reader-lost", "-1": "no-dialog", "-2": "dialog-library", "-99": "internal", "1016": "connect-first", "1003": "no-pin-permit", "1001": "bad-input", "1002": "bad-input", "1004": "bad-input", "1005": "bad-input", "1006": "bad-input", "1007": "bad-input", "1008": "bad-input", "1009": "bad-input", "1010": "bad-input", "1011": "bad-input", "1013": "bad-input", "1014": "bad-input", "1019": "bad-input", "1020": "bad-input", "1021": "bad-input"});
// The refusals that mean something else in one method: method, then refusal, then code.
export const METHOD_DETAIL_CODES = Object.freeze({"GenConfirmData": {"1018": "no-pin-permit"}});
// The first module refusal each code comes from.
export const REFUSAL_DETAIL = Object.freeze({"check-code-reused": 1018, "cancelled": 1015, "card-not-pulled": 2002, "other-card": 2010, "pin-refused": 2011, "no-card-application": 1017, "reader-cannot-change-pin": 1022, "reader-pin-limits": 1023, "reader-lost": 2001, "no-dialog": -1, "dialog-library": -2, "internal": -99, "connect-first": 1016, "no-pin-permit": 1003, "bad-input": 1001});
// Each PC/SC result (a method's negative ret) that has a code of its own; any other is "reader-failure".
export const PCSC_CODES = Object.freeze({"-2146435070": "cancelled", "-2146435062": "timeout", "-2146435060": "no-card", "-2146434967": "no-card", "-2146434969": "no-card", "-2146434968": "no-card", "-2146434970": "card-unresponsive", "-2146434971": "card-unresponsive", "-2146435057": "card-unresponsive", "-2146435026": "no-reader", "-2146435063": "no-reader", "-2146435049": "no-reader", "-2146435061": "card-in-use", "-2146435043": "no-service", "-2146435042": "no-service", "-2146434966": "no-permission", "-2146435069": "not-connected"});
// The host's and the module's limits: a frame's bytes, a page address's characters, a text's bytes.
export const LIMITS = Object.freeze({"messageBytes": 65536, "pageAddress": 1023, "textBytes": 2500});
// The catalogues of words, one per language.
export const WORDS = Object.freeze({
 "en": {
  "kind.refused": "the bank's rules refused the request (the page is not on the bank's sites, or a check code was used already)",
  "kind.card": "the card answered with a refusal, or cannot be used",
  "kind.reader": "the card reader or the smart-card service could not do it",
  "kind.person": "you cancelled, typed a wrong PIN, or did not answer in time",
  "kind.setup": "something on this computer is missing, or a service must be started again",
  "kind.page": "the page asked for something the card object does not do",
  "code.refused-origin": "only https pages of the bank's sites may use the card",
  "code.check-code-reused": "this check code was used already; ask the bank's server for a new one",
  "code.pin-wrong": "the PIN is wrong; the card allows {tries} more tries",
  "code.pin-entry-timeout": "no PIN was typed on the reader in time; no try was used",
  "code.pin-entry-cancelled": "the PIN entry was cancelled on the reader; no try was used",
  "code.pin-confirmation-differs": "the new PIN and its confirmation typed on the reader differ; the PIN was not changed",
  "code.pin-entry-length": "the PIN typed on the reader was too short or too long; no try was used",
  "code.cancelled": "you cancelled this operation",
  "code.card-not-pulled": "the card was not taken out and inserted again as the window asked",
  "code.other-card": "another card was inserted; insert the card the PIN was verified on",
  "code.timeout": "the card or the reader did not answer in time",
  "code.busy": "a dialog of {whose} is using the card; finish or close it, then try again",
  "code.pin-blocked": "the card's PIN is blocked; contact the bank",
  "code.pin-refused": "the card refused the PIN verified before; verify the PIN again",
  "code.card-refused": "the card refused the command (status word {sw})",
  "code.no-card-application": "the card in the reader is not a bank card of this service",
  "code.no-card": "there is no card in the reader, or it was taken out; insert the card and try again",
  "code.card-unresponsive": "the card does not answer; take it out, wipe the chip and insert it again",
  "code.no-reader": "no card reader is attached, or not the one named; plug it in and load the page again",
  "code.card-in-use": "another program holds the card, most often another browser with a bank page open; close that browser's bank pages and try again about 30 seconds later, when it has let go of the card",
  "code.reader-cannot-change-pin": "this card reader's keypad cannot change the PIN; change it on a reader without a keypad or at the bank",
  "code.reader-pin-limits": "this card reader's keypad does not take PINs of the length this card uses; use another reader",
  "code.reader-failure": "the card reader failed ({pcsc})",
  "code.reader-lost": "the card reader or the smart-card service stopped answering while the window waited for the card to be taken out and inserted again; check that the reader is plugged in, then try again",
  "code.reader-stalled": "the card reader has not answered for {seconds} seconds; take the card out, unplug the reader and plug it in again, then reload the page",
  "code.no-service": "the smart-card service pcscd is not running; start it, or install the corvane-card package again",
  "code.no-permission": "the smart-card service does not let this user use the card reader; ask this computer's administrator or the bank's support",
  "code.no-dialog": "the card module could not show its window, as there is no display; use the card from the desktop the browser runs on",
  "code.dialog-library": "the card module's window library is missing or cannot load; install the corvane-card package again and restart the browser",
  "code.session-lost": "the card host ended and the card session with it; start over from the bank's first page",
  "code.page-forgotten": "the card host had more bank pages open than it keeps and let go of what this page wrote; load the page again",
  "code.host-missing": "the card host is not installed; install the corvane-card package",
  "code.host-forbids-extension": "the card host does not allow this extension; install the corvane-card package again",
  "code.host-forbids-extension@firefox": "the card host does not allow this add-on; install the corvane-card package again",
  "code.host-ended": "the card host ended and the card session with it; start over from the bank's first page",
  "code.version-mismatch": "the card host is version {host} and the browser extension {extension}; install the corvane-card package again",
  "code.version-mismatch@firefox": "the card host is version {host} and the Firefox add-on {extension}; install the corvane-card package again",
  "code.extension-updated": "the browser extension was updated or restarted under this page; load the page again",
  "code.extension-updated@firefox": "the Firefox add-on was updated or restarted under this page; load the page again",
  "code.internal": "the card host failed inside; load the page again",
  "code.connect-first": "the card was not connected from the bank's site in this session yet; call ConnectCard first",
  "code.not-connected": "the card is not connected; call ConnectReader and ConnectCard first",
  "code.no-pin-permit": "the PIN was not verified on this card; call VerifyPIN first",
  "code.bad-input": "the card module refused an input of the page (detail {detail})",
  "code.opened-by-page": "this page was opened from another page of the bank's site, whose scripts could reach its window before the card object was made: the card is not served here. Open a page that uses the card in the same window (location.assign), not from another page (window.open, a link with a target, a link the customer opens in a new tab)",
  "code.address-too-long": "the page's address is longer than 1023 characters",
  "code.too-large": "the request is larger than 64 KiB",
  "code.too-long": "{name} takes at most 2500 bytes of Big5 text",
  "code.bad-request": "the request is not one the card object makes",
  "code.unknown-op": "no such operation",
  "code.unknown-name": "the card module has no member of that name",
  "code.not-a-property": "{name} is a method; run or call it",
  "code.not-a-method": "{name} is a property; set or get it",
  "code.not-allowed": "{name} cannot be used that way (it is read-only or write-only)",
  "code.bad-value": "{name} does not take that value",
  "code.no-extension": "the bank's browser extension is not installed or not on for this page",
  "code.no-extension@firefox": "the bank's Firefox add-on is not installed or not on for this page",
  "whose.this-page": "this page",
  "whose.another-page": "another page",
  "extension.name": "Corvane Bank card",
  "extension.description": "Lets the bank's own pages use your chip bank card through the Corvane card module.",
  "pcsc.SCARD_E_NO_SERVICE": "the smart-card service pcscd is not running",
  "pcsc.SCARD_E_SERVICE_STOPPED": "the smart-card service pcscd stopped; load the page again and try again",
  "pcsc.SCARD_E_NO_READERS_AVAILABLE": "no card reader is attached",
  "pcsc.SCARD_E_NO_SMARTCARD": "there is no card in the reader",
  "pcsc.SCARD_W_REMOVED_CARD": "the card was taken out; insert it and try again",
  "pcsc.SCARD_E_SHARING_VIOLATION": "another program or connection holds the card",
  "pcsc.SCARD_E_INSUFFICIENT_BUFFER": "the answer did not fit the buffer offered",
  "pcsc.SCARD_E_UNKNOWN_READER": "no reader has that name; plug the reader in and load the page again",
  "pcsc.SCARD_E_INVALID_HANDLE": "the connection to the card was lost; load the page again",
  "pcsc.SCARD_W_SECURITY_VIOLATION": "the smart-card service refused this user (polkit); allow the user the actions org.debian.pcsc-lite.access_pcsc and access_card, with a rule in /etc/polkit-1/rules.d/, or sign in at the machine's own desktop",
  "pcsc.explained": "{words} ({name})",
  "doctor.usage": "usage: corvane-doctor [--json] [--lang en|zh-TW] [--root DIR]\n  Looks at the card module's installation, the browsers, the smart-card service, the readers and\n  the dialogs' display, and says for each problem what to do. Ends 1 when it found a problem.\n  --json      the same for machines (codes, with the words in a field)\n  --lang      the language of the words (otherwise the locale's: zh_TW is Traditional Chinese)\n  --root DIR  look at the installation of the system under DIR (a chroot, a mounted disk)\n",
  "doctor.problem": "PROBLEM",
  "doctor.ok": "ok",
  "doctor.what-to-do": "what to do: {advice}",
  "doctor.no-problems": "no problems found",
  "doctor.problems": "{count} problem(s) found",
  "doctor.area.versions": "versions",
  "doctor.area.browsers": "browsers",
  "doctor.area.log": "log",
  "doctor.area.pcscd": "pcscd",
  "doctor.area.reader": "reader",
  "doctor.area.dialogs": "dialogs",
  "doctor.subject.module": "module",
  "doctor.subject.host": "host",
  "doctor.subject.extension": "extension",
  "doctor.subject.package": "package",
  "doctor.subject.package-files": "package files",
  "doctor.subject.support-log": "diagnostic log",
  "doctor.subject.any-browser": "any browser",
  "doctor.subject.running-host": "running card host",
  "doctor.subject.service": "service",
  "doctor.subject.readers": "readers",
  "doctor.subject.card": "card",
  "doctor.subject.display": "display",
  "doctor.subject.library": "library",
  "doctor.subject.font": "font",
  "doctor.fix.reinstall": "install the package again (sudo apt install --reinstall corvane-card)",
  "doctor.fix.install": "install the corvane-card package",
  "doctor.fix.reinstall-restart": "install the package again (sudo apt install --reinstall corvane-card), then restart the browser",
  "doctor.fix.install-restart": "install the corvane-card package, then restart the browser",
  "doctor.version.other": "{version}, not this tool's version {ours}",
  "doctor.version.not-loaded": "not loaded ({error})",
  "doctor.version.no-block": "it holds no version block",
  "doctor.version.no-answer": "no answer from {host}",
  "doctor.version.no-extension": "no extension files found",
  "doctor.version.not-packaged": "not installed from the corvane-card package",
  "doctor.files.intact": "as the package installed them",
  "doctor.files.changed": "missing or changed ({files})",
  "doctor.files.more": "{files} and {count} more",
  "doctor.log.on": "on, in {folder}",
  "doctor.log.off": "off (CORVANE_LOG=1 or 'log = on' in ~/.config/corvane/corvane.conf turns it on)",
  "doctor.browser.not-installed": "not installed",
  "doctor.browser.reaches": "reaches the card (host manifest {host}, extension {extension})",
  "doctor.browser.reaches@firefox": "reaches the card (host manifest {host}, add-on {extension})",
  "doctor.browser.by-hand": "host manifest {host}; the extension is loaded by hand (scripts/install), not checked here",
  "doctor.browser.cannot-reach": "cannot reach the card; {fault}",
  "doctor.browser.no-manifest": "no host manifest for it",
  "doctor.browser.bad-json": "{file} is not valid JSON",
  "doctor.browser.not-executable": "{file} names a host {path} that is not an executable file",
  "doctor.browser.other-extension": "{file} does not name the bank's extension {id}",
  "doctor.browser.other-extension@firefox": "{file} does not name the bank's add-on {id}",
  "doctor.browser.version": "{path}, version {version}",
  "doctor.browser.stray-file": "{path} is a file Chromium cannot load as an extension; it shows an error at every start",
  "doctor.browser.no-folder": "no extension folder in {folder}",
  "doctor.browser.no-crx": "{file} names an extension file {crx} that does not exist",
  "doctor.browser.no-external": "no external extension file for it",
  "doctor.browser.signed": "{path}, signed",
  "doctor.browser.unsigned-allowed": "{path}, unsigned, which this Firefox takes",
  "doctor.browser.unsigned": "{path} is not signed by Mozilla; Firefox ESR loads it only where xpinstall.signatures.required is false",
  "doctor.browser.no-addon": "no add-on in Firefox's system folder",
  "doctor.browser.ask-signed": "ask the bank for its signed package (a development build's add-on needs xpinstall.signatures.required false in about:config)",
  "doctor.browser.none-installed": "no browser this package serves is installed",
  "doctor.browser.none-reaches": "no browser can reach the card",
  "doctor.browser.install-one": "install Chromium or Firefox ESR (sudo apt install chromium)",
  "doctor.host.none-stale": "none older than the installed one",
  "doctor.host.stale": "started before the package was upgraded or removed (process {pids})",
  "doctor.host.restart": "restart the browser",
  "doctor.pcsc.result": "PC/SC result {result}",
  "doctor.pcsc.no-answer-within": "no answer within {seconds} s",
  "doctor.pcsc.silent": "does not answer; {why}",
  "doctor.pcsc.install": "install it (sudo apt install pcscd libccid)",
  "doctor.pcsc.start": "start it (sudo systemctl enable --now pcscd.socket), or restart it",
  "doctor.pcsc.answers": "answers",
  "doctor.pcsc.answers-version": "answers (pcsc-lite {version})",
  "doctor.pcsc.no-readers": "none; {why}",
  "doctor.pcsc.plug-in": "plug the card reader in (a USB reader needs the libccid package), then run this again",
  "doctor.pcsc.no-card": "no reader holds a card",
  "doctor.pcsc.insert": "insert the bank card into the reader, chip up and chip end first (as the picture on the reader shows)",
  "doctor.reader.card": "card present, ATR {atr}",
  "doctor.reader.no-card": "no card",
  "doctor.reader.in-use-other": "in use by another program",
  "doctor.reader.in-use-ours": "probably in use by the bank pages' card host corvane-nmhost (process {pid}); close the bank's pages to free it",
  "doctor.reader.and": "{state}, {more}",
  "doctor.reader.then": "{state}; {more}",
  "doctor.reader.features-late": "its features could not be asked within {seconds} s; {why}",
  "doctor.reader.features-refused": "its features could not be asked; {why}",
  "doctor.reader.features-refused-in-use": "its features could not be asked; {why}; {inUse}",
  "doctor.reader.pin-pad": "PIN pad (features {features})",
  "doctor.reader.no-pin-pad": "no PIN pad",
  "doctor.reader.no-pin-pad-features": "no PIN pad (features {features})",
  "doctor.display.x": "{kind} on {display}",
  "doctor.display.wayland": "Wayland on {display} (the compositor places the dialogs)",
  "doctor.display.does-not-open": "none ({display} does not open)",
  "doctor.display.none": "none",
  "doctor.display.from-desktop": "run this from the desktop session the browser runs in; without a display the money operations cannot show their confirmation and cannot be done",
  "doctor.library.missing": "{library} is missing",
  "doctor.library.reinstall": "install the package again (the dialogs' library belongs beside the module)",
  "doctor.font.none": "no Chinese font the dialogs use",
  "doctor.font.install": "install a Chinese font (sudo apt install fonts-wqy-microhei, or fonts-noto-cjk)",
  "doctor.as-found": "{text}"
 },
 "zh-Hant-TW": {
  "kind.refused": "依銀行規定無法處理這項要求（網頁不在本行網站上，或檢查碼已使用過）",
  "kind.card": "晶片金融卡拒絕了指令，或無法使用",
  "kind.reader": "讀卡機或智慧卡服務無法完成這項操作",
  "kind.person": "您已取消、密碼輸入錯誤，或未在時限內回應",
  "kind.setup": "這台電腦缺少某項元件，或某項服務需要重新啟動",
  "kind.page": "網頁要求了晶片金融卡物件不提供的功能",
  "code.refused-origin": "只有本行網站的 https 網頁可以使用晶片金融卡",
  "code.check-code-reused": "此檢查碼已使用過；請向銀行伺服器取得新的檢查碼",
  "code.pin-wrong": "密碼錯誤；這張晶片金融卡還可以再試 {tries} 次",
  "code.pin-entry-timeout": "未在時限內於讀卡機輸入密碼；不計入錯誤次數",
  "code.pin-entry-cancelled": "已在讀卡機上取消輸入密碼；不計入錯誤次數",
  "code.pin-confirmation-differs": "在讀卡機輸入的新密碼與確認密碼不一致；密碼沒有變更",
  "code.pin-entry-length": "在讀卡機輸入的密碼太短或太長；不計入錯誤次數",
  "code.cancelled": "您已取消這項操作",
  "code.card-not-pulled": "未依視窗指示拔出並重新插入晶片金融卡",
  "code.other-card": "插入的是另一張卡片；請插入剛才驗證密碼的晶片金融卡",
  "code.timeout": "晶片金融卡或讀卡機未在時限內回應",
  "code.busy": "{whose}的視窗正在使用晶片金融卡；請先完成或關閉該視窗後再試",
  "code.pin-blocked": "這張晶片金融卡的密碼已鎖定；請與銀行聯絡",
  "code.pin-refused": "晶片金融卡不接受先前驗證的密碼；請重新驗證密碼",
  "code.card-refused": "晶片金融卡拒絕了指令（狀態碼 {sw}）",
  "code.no-card-application": "讀卡機裡的卡片不是本服務的晶片金融卡",
  "code.no-card": "讀卡機裡沒有卡片，或卡片已拔出；請插入晶片金融卡後再試一次",
  "code.card-unresponsive": "晶片金融卡沒有回應；請拔出卡片、擦拭晶片後重新插入",
  "code.no-reader": "沒有連接讀卡機，或不是所指定的讀卡機；請插上讀卡機後重新載入網頁",
  "code.card-in-use": "另一個程式正在使用晶片金融卡，通常是另一個瀏覽器中開啟的銀行網頁；請關閉那個瀏覽器的銀行網頁，約 30 秒後晶片金融卡就會釋放，再試一次",
  "code.reader-cannot-change-pin": "這台讀卡機的密碼鍵盤無法變更密碼；請使用沒有密碼鍵盤的讀卡機，或到銀行辦理",
  "code.reader-pin-limits": "這台讀卡機的密碼鍵盤不接受這張卡片所用長度的密碼；請改用其他讀卡機",
  "code.reader-failure": "讀卡機發生錯誤（{pcsc}）",
  "code.reader-lost": "等待拔出並重新插入晶片金融卡時，讀卡機或智慧卡服務沒有回應；請確認讀卡機已接好，再試一次",
  "code.reader-stalled": "讀卡機已 {seconds} 秒沒有回應；請取出晶片金融卡，拔下讀卡機再接上，然後重新整理網頁",
  "code.no-service": "智慧卡服務 pcscd 沒有執行；請啟動該服務，或重新安裝 corvane-card 套件",
  "code.no-permission": "智慧卡服務不允許這位使用者使用讀卡機；請洽詢這台電腦的管理員或銀行客服",
  "code.no-dialog": "晶片金融卡模組無法顯示視窗，因為沒有可用的畫面；請在瀏覽器所在的桌面上使用晶片金融卡",
  "code.dialog-library": "晶片金融卡模組的視窗元件遺失或無法載入；請重新安裝 corvane-card 套件，並重新啟動瀏覽器",
  "code.session-lost": "讀卡程式已結束，晶片金融卡連線已中斷；請回到銀行首頁重新開始",
  "code.page-forgotten": "同時開啟的銀行網頁超過讀卡程式可保留的數量，這個網頁寫入的資料已清除；請重新載入網頁",
  "code.host-missing": "尚未安裝讀卡程式；請安裝 corvane-card 套件",
  "code.host-forbids-extension": "讀卡程式不允許這個擴充功能；請重新安裝 corvane-card 套件",
  "code.host-forbids-extension@firefox": "讀卡程式不允許這個附加元件；請重新安裝 corvane-card 套件",
  "code.host-ended": "讀卡程式已結束，晶片金融卡連線已中斷；請回到銀行首頁重新開始",
  "code.version-mismatch": "讀卡程式的版本是 {host}，瀏覽器擴充功能的版本是 {extension}；請重新安裝 corvane-card 套件",
  "code.version-mismatch@firefox": "讀卡程式的版本是 {host}，Firefox 附加元件的版本是 {extension}；請重新安裝 corvane-card 套件",
  "code.extension-updated": "瀏覽器擴充功能已在這個網頁開啟期間更新或重新啟動；請重新載入網頁",
  "code.extension-updated@firefox": "Firefox 附加元件已在這個網頁開啟期間更新或重新啟動；請重新載入網頁",
  "code.internal": "讀卡程式內部發生錯誤；請重新載入網頁",
  "code.connect-first": "這次連線中尚未從本行網站連接晶片金融卡；請先呼叫 ConnectCard",
  "code.not-connected": "晶片金融卡尚未連接；請先呼叫 ConnectReader 和 ConnectCard",
  "code.no-pin-permit": "這張晶片金融卡尚未驗證密碼；請先呼叫 VerifyPIN",
  "code.bad-input": "晶片金融卡模組拒絕了網頁的輸入資料（代碼 {detail}）",
  "code.opened-by-page": "本網頁是從本行網站的另一個網頁開啟的，該網頁的程式可能在晶片卡物件建立前就已接觸本網頁的視窗，因此本網頁不提供晶片卡服務。使用晶片卡的網頁請在同一視窗開啟（location.assign），勿從另一個網頁開啟（window.open、設定 target 的連結、客戶以新分頁開啟的連結）",
  "code.address-too-long": "網頁的網址超過 1023 個字元",
  "code.too-large": "要求的資料超過 64 KiB",
  "code.too-long": "{name} 最多只能接受 2500 位元組的 Big5 文字",
  "code.bad-request": "這不是晶片金融卡物件會送出的要求",
  "code.unknown-op": "沒有這項操作",
  "code.unknown-name": "晶片金融卡模組沒有這個名稱的成員",
  "code.not-a-property": "{name} 是方法；請用 run 或 call 呼叫",
  "code.not-a-method": "{name} 是屬性；請用 set 或 get 存取",
  "code.not-allowed": "{name} 是唯讀或唯寫的成員，不能這樣使用",
  "code.bad-value": "{name} 不接受這個值",
  "code.no-extension": "尚未安裝銀行的瀏覽器擴充功能，或擴充功能未在這個網頁啟用",
  "code.no-extension@firefox": "尚未安裝銀行的 Firefox 附加元件，或附加元件未在這個網頁啟用",
  "whose.this-page": "這個網頁",
  "whose.another-page": "另一個網頁",
  "extension.name": "Corvane 銀行晶片金融卡",
  "extension.description": "讓 Corvane 銀行的網頁使用您插在讀卡機上的晶片金融卡。",
  "pcsc.SCARD_E_NO_SERVICE": "智慧卡服務 pcscd 沒有執行",
  "pcsc.SCARD_E_SERVICE_STOPPED": "智慧卡服務 pcscd 已停止；請重新載入網頁後再試一次",
  "pcsc.SCARD_E_NO_READERS_AVAILABLE": "沒有連接讀卡機",
  "pcsc.SCARD_E_NO_SMARTCARD": "讀卡機裡沒有卡片",
  "pcsc.SCARD_W_REMOVED_CARD": "卡片已拔出；請插入卡片後再試一次",
  "pcsc.SCARD_E_SHARING_VIOLATION": "另一個程式或連線正在使用卡片",
  "pcsc.SCARD_E_INSUFFICIENT_BUFFER": "回應的資料超過提供的緩衝區",
  "pcsc.SCARD_E_UNKNOWN_READER": "沒有這個名稱的讀卡機；請插上讀卡機後重新載入網頁",
  "pcsc.SCARD_E_INVALID_HANDLE": "與晶片金融卡的連線已中斷；請重新載入網頁",
  "pcsc.SCARD_W_SECURITY_VIOLATION": "智慧卡服務拒絕了這位使用者（polkit）；請以 /etc/polkit-1/rules.d/ 中的規則允許這位使用者執行 org.debian.pcsc-lite.access_pcsc 與 access_card，或在這台電腦本機的桌面登入",
  "pcsc.explained": "{words}（{name}）",
  "doctor.usage": "用法：corvane-doctor [--json] [--lang en|zh-TW] [--root 資料夾]\n  檢查晶片金融卡模組的安裝、瀏覽器、智慧卡服務、讀卡機與對話視窗的畫面，\n  並說明每個問題的處理方式。發現問題時結束碼為 1。\n  --json         供程式讀取的相同內容（代碼，文字另列一欄）\n  --lang         文字的語言（未指定時依語系設定：zh_TW 為繁體中文）\n  --root 資料夾  檢查該資料夾下的系統安裝（chroot 或掛載的磁碟）\n",
  "doctor.problem": "問題",
  "doctor.ok": "正常",
  "doctor.what-to-do": "處理方式：{advice}",
  "doctor.no-problems": "沒有發現問題",
  "doctor.problems": "發現 {count} 個問題",
  "doctor.area.versions": "版本",
  "doctor.area.browsers": "瀏覽器",
  "doctor.area.log": "紀錄",
  "doctor.area.pcscd": "pcscd 智慧卡服務",
  "doctor.area.reader": "讀卡機",
  "doctor.area.dialogs": "對話視窗",
  "doctor.subject.module": "模組",
  "doctor.subject.host": "讀卡程式",
  "doctor.subject.extension": "擴充功能",
  "doctor.subject.package": "套件",
  "doctor.subject.package-files": "套件檔案",
  "doctor.subject.support-log": "診斷紀錄",
  "doctor.subject.any-browser": "所有瀏覽器",
  "doctor.subject.running-host": "執行中的讀卡程式",
  "doctor.subject.service": "服務",
  "doctor.subject.readers": "讀卡機",
  "doctor.subject.card": "晶片金融卡",
  "doctor.subject.display": "畫面",
  "doctor.subject.library": "視窗元件",
  "doctor.subject.font": "字型",
  "doctor.fix.reinstall": "請重新安裝套件（sudo apt install --reinstall corvane-card）",
  "doctor.fix.install": "請安裝 corvane-card 套件",
  "doctor.fix.reinstall-restart": "請重新安裝套件（sudo apt install --reinstall corvane-card），然後重新啟動瀏覽器",
  "doctor.fix.install-restart": "請安裝 corvane-card 套件，然後重新啟動瀏覽器",
  "doctor.version.other": "{version}（與本工具的版本 {ours} 不同）",
  "doctor.version.not-loaded": "無法載入（{error}）",
  "doctor.version.no-block": "其中沒有版本資訊",
  "doctor.version.no-answer": "{host} 沒有回應",
  "doctor.version.no-extension": "找不到擴充功能的檔案",
  "doctor.version.not-packaged": "不是由 corvane-card 套件安裝",
  "doctor.files.intact": "與套件安裝時相同",
  "doctor.files.changed": "遺失或已變更（{files}）",
  "doctor.files.more": "{files}，另有 {count} 個",
  "doctor.log.on": "已開啟，位於 {folder}",
  "doctor.log.off": "未開啟（設定 CORVANE_LOG=1，或在 ~/.config/corvane/corvane.conf 寫入「log = on」即可開啟）",
  "doctor.browser.not-installed": "未安裝",
  "doctor.browser.reaches": "可以使用晶片金融卡（讀卡程式描述檔 {host}，擴充功能 {extension}）",
  "doctor.browser.reaches@firefox": "可以使用晶片金融卡（讀卡程式描述檔 {host}，附加元件 {extension}）",
  "doctor.browser.by-hand": "讀卡程式描述檔 {host}；擴充功能為手動載入（scripts/install），此處不檢查",
  "doctor.browser.cannot-reach": "無法使用晶片金融卡，{fault}",
  "doctor.browser.no-manifest": "沒有為這個瀏覽器設定讀卡程式描述檔",
  "doctor.browser.bad-json": "{file} 不是有效的 JSON",
  "doctor.browser.not-executable": "{file} 指定的讀卡程式 {path} 不是可執行的檔案",
  "doctor.browser.other-extension": "{file} 沒有指定本行的擴充功能 {id}",
  "doctor.browser.other-extension@firefox": "{file} 沒有指定本行的附加元件 {id}",
  "doctor.browser.version": "{path}，版本 {version}",
  "doctor.browser.stray-file": "{path} 是 Chromium 無法當作擴充功能載入的檔案，每次啟動都會顯示錯誤",
  "doctor.browser.no-folder": "{folder} 中沒有擴充功能的資料夾",
  "doctor.browser.no-crx": "{file} 指定的擴充功能檔案 {crx} 不存在",
  "doctor.browser.no-external": "沒有為這個瀏覽器設定外部擴充功能檔案",
  "doctor.browser.signed": "{path}，已簽署",
  "doctor.browser.unsigned-allowed": "{path}，未簽署，這個 Firefox 接受未簽署的附加元件",
  "doctor.browser.unsigned": "{path} 未經 Mozilla 簽署，Firefox ESR 只在 xpinstall.signatures.required 為 false 時才會載入",
  "doctor.browser.no-addon": "Firefox 的系統資料夾中沒有附加元件",
  "doctor.browser.ask-signed": "請向銀行索取已簽署的套件（開發版的附加元件需要在 about:config 將 xpinstall.signatures.required 設為 false）",
  "doctor.browser.none-installed": "沒有安裝本套件支援的瀏覽器",
  "doctor.browser.none-reaches": "沒有任何瀏覽器可以使用晶片金融卡",
  "doctor.browser.install-one": "請安裝 Chromium 或 Firefox ESR（sudo apt install chromium）",
  "doctor.host.none-stale": "沒有比已安裝版本舊的讀卡程式",
  "doctor.host.stale": "在套件升級或移除前就已啟動（處理程序 {pids}）",
  "doctor.host.restart": "請重新啟動瀏覽器",
  "doctor.pcsc.result": "PC/SC 結果 {result}",
  "doctor.pcsc.no-answer-within": "{seconds} 秒內沒有回應",
  "doctor.pcsc.silent": "沒有回應，{why}",
  "doctor.pcsc.install": "請安裝智慧卡服務（sudo apt install pcscd libccid）",
  "doctor.pcsc.start": "請啟動智慧卡服務（sudo systemctl enable --now pcscd.socket），或重新啟動該服務",
  "doctor.pcsc.answers": "有回應",
  "doctor.pcsc.answers-version": "有回應（pcsc-lite {version}）",
  "doctor.pcsc.no-readers": "沒有找到，{why}",
  "doctor.pcsc.plug-in": "請插上讀卡機（USB 讀卡機需要 libccid 套件），然後再執行一次",
  "doctor.pcsc.no-card": "沒有任何讀卡機插著晶片金融卡",
  "doctor.pcsc.insert": "請將晶片金融卡插入讀卡機，晶片朝上、晶片端先插入（方向請依讀卡機上的圖示）",
  "doctor.reader.card": "已插入卡片，ATR {atr}",
  "doctor.reader.no-card": "沒有卡片",
  "doctor.reader.in-use-other": "正由另一個程式使用中",
  "doctor.reader.in-use-ours": "可能正由銀行網頁的讀卡程式 corvane-nmhost 使用中（處理程序 {pid}），關閉銀行網頁即可釋放",
  "doctor.reader.and": "{state}，{more}",
  "doctor.reader.then": "{state}；{more}",
  "doctor.reader.features-late": "{seconds} 秒內無法查詢讀卡機的功能，{why}",
  "doctor.reader.features-refused": "無法查詢讀卡機的功能，{why}",
  "doctor.reader.features-refused-in-use": "無法查詢讀卡機的功能，{why}，{inUse}",
  "doctor.reader.pin-pad": "有密碼鍵盤（功能 {features}）",
  "doctor.reader.no-pin-pad": "沒有密碼鍵盤",
  "doctor.reader.no-pin-pad-features": "沒有密碼鍵盤（功能 {features}）",
  "doctor.display.x": "{kind}，位於 {display}",
  "doctor.display.wayland": "Wayland，位於 {display}（對話視窗由合成器擺放）",
  "doctor.display.does-not-open": "沒有（無法開啟 {display}）",
  "doctor.display.none": "沒有",
  "doctor.display.from-desktop": "請在瀏覽器所在的桌面工作階段中執行；沒有畫面時，轉帳等交易無法顯示確認視窗，將無法完成",
  "doctor.library.missing": "缺少 {library}",
  "doctor.library.reinstall": "請重新安裝套件（對話視窗元件應與模組放在一起）",
  "doctor.font.none": "沒有對話視窗使用的中文字型",
  "doctor.font.install": "請安裝中文字型（sudo apt install fonts-wqy-microhei 或 fonts-noto-cjk）",
  "doctor.as-found": "{text}"
 }
});
// Which catalogue a language tag (a page's, a browser's, a locale) reads: Traditional Chinese for a
// bare "zh", Taiwan's, Hong Kong's and Macau's, and any Traditional Chinese tag; English for every other.
export function wordsLanguage(tag) {
  return /^zh(?:$|[.@]|[-_](?:tw|hk|mo|hant)(?:$|[-_.@]))/i.test(String(tag || "")) ? "zh-Hant-TW" : "en";
}
// The words of a key in a language, placeholders filled.
export function say(key, language, values = {}) {
  const words = WORDS[language] || WORDS.en;
  return String(words[key] ?? WORDS.en[key] ?? key).replace(/\{(\w+)\}/g, (whole, name) => (name in values ? String(values[name]) : whole));
}
