// A card for a page's own unit tests, without a browser (see mock.mjs). Every option the documents
// give is declared here; a tsc --strict test uses each (tests/web/typecheck_test.py).
import type { MethodName } from "./members.js";
import type { ReaderEvent } from "./corvane-card.mjs";

/** What the simulated card holds and the readers it sits in (each reader holds a card of it). */
export interface MockCardContents {
  /** Record 1 of the account file: the issuer's code, beginning with the bank's. */
  issueNo?: string;
  /** Record 2 of the account file, in hexadecimal. */
  remark?: string;
  /** The card's accounts (at most 8), each of 16 digits. */
  accounts?: string[];
  /** The pre-agreed receiving accounts (at most 8). */
  importAccounts?: string[];
  /** The records of the trade log. */
  tradeLog?: string[];
  /** The card's PIN; "1234" when not given. */
  pin?: string;
  /** Tries left on the card; 3 when not given. */
  tries?: number;
  /** The card's identification, as ICC answers it. */
  icc?: string;
  /** The card's answer to reset, in hexadecimal. */
  atr?: string;
  /** The readers; "Corvane Reader 00" when not given. */
  readers?: string[];
}

/** What the person does in the module's dialogs. */
export type MockPerson =
  | "confirms"
  | "cancels"
  | "lets-the-countdown-run-out"
  | "never-puts-it-back"
  | "pulls-too-soon"
  | "puts-it-back-too-soon";

/** Whether the module's windows can show, and the countdown's timer start. */
export type MockWindows = "shown" | "no-display" | "no-toolkit" | "no-timer";

export interface MockScript {
  /** What the card holds and the readers it sits in. */
  card?: MockCardContents;
  /** The card's PIN, as `card.pin`; "1234" when not given. */
  pin?: string;
  /** Tries left on the card, as `card.tries`; 3 when not given. */
  tries?: number;
  /** What the person does in the module's dialogs; "confirms" when not given. */
  person?: MockPerson;
  /** Whether the module's windows can show; "shown" when not given. */
  windows?: MockWindows;
  /** A method during which the card is taken out of the reader. */
  pulledDuring?: MethodName | null;
  /** Whether the card host is there, and of this version. */
  host?: "installed" | "missing" | "other-version";
  /** The language of the words, as a page's `<html lang>` ("zh-TW": Traditional Chinese). */
  lang?: string;
}

/** The mock's card object, as the extension's own, with the person's hands on the readers. */
export interface MockCard {
  /** Takes the card out of a reader (the first when none is named): "card-removed". */
  pull(reader?: string): void;
  /** Puts a fresh card of the script's into a reader (the first when none is named): "card-inserted". */
  insert(reader?: string): void;
  /** The smart-card service goes away ("service-lost"): a call that reaches it answers no-service. */
  loseService(): void;
  /** The smart-card service is there again ("service-back"): the page connects again where its connection went. */
  restoreService(): void;
  /** As the card object's: each event in a task of its own, `event.detail.reader` naming the reader ("" for the service). */
  addEventListener(type: ReaderEvent, listener: (event: CustomEvent<{ reader: string }>) => void): void;
  removeEventListener(type: ReaderEvent, listener: (event: CustomEvent<{ reader: string }>) => void): void;
}

/** Puts the mock where the extension puts its card object; `openCard()` then opens it. */
export declare function installMockCard(script?: MockScript): MockCard;

/** A PIN's digits as a bank's page sends them, scrambled with its one-time key (`tokenKey`). */
export declare function scramblePin(digits: string, key: number): string;
