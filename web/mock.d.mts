// A card for a page's own unit tests, without a browser (see mock.mjs).
export interface MockScript {
  /** The card's PIN; "1234" when not given. */
  pin?: string;
  /** Tries left on the card; 3 when not given. */
  tries?: number;
  /** What the person does in the module's dialogs. */
  person?: "confirms" | "cancels" | "lets-the-countdown-run-out";
  /** A method during which the card is taken out of the reader. */
  pulledDuring?: import("./members.js").MethodName | null;
  /** Whether the card host is there, and of this version. */
  host?: "installed" | "missing" | "other-version";
  /** The language of the words, as a page's `<html lang>` ("zh-TW": Traditional Chinese). */
  lang?: string;
}

/** Puts the mock where the extension puts its card object; `openCard()` then opens it. */
export declare function installMockCard(script?: MockScript): void;
