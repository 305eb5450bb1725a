// The bank's card for a page, as `corvane-card.mjs` (ES module) and `corvane-card.js` (classic
// script, `CorvaneCard`) give it. The members' names and types come from members.d.ts, which the
// build makes from the module's member table.
import type { MethodName, Operations, Readable, ReadThroughGet, Writable, Writes } from "./members.js";
import type { Code, Kind } from "./codes.js";

export type { Code, Kind, MethodName, Operations, Readable, ReadThroughGet, Writable, Writes };

/** What a method reads, as `run` takes them. */
export type Inputs<M extends MethodName> = Partial<Pick<Writable, Operations[M]["inputs"] & keyof Writable>>;
/** The names of what a method leaves to read. */
export type OutputName<M extends MethodName> = Operations[M]["outputs"] & keyof Readable;

/** A refusal or failure, with its stable code beside the words in `message`, and what else the
 *  answer had: a method's ret, uiSW12 and outputs, the module's refusal number (`detail`) and, for
 *  `busy`, whose dialog is on screen. */
export declare class CardError extends Error {
  readonly code: Code;
  readonly kind: Kind;
  readonly ret?: number;
  readonly uiSW12?: number;
  readonly outputs?: Partial<Readable>;
  readonly detail?: number;
  readonly dialog?: "this-page" | "another-page";
}

/** Whether the card host is there, without a card operation. */
export interface Status {
  ready: boolean;
  code: Code | null;
  kind?: Kind;
  message?: string;
  extension?: string;
  host?: string;
  module?: string;
}

export type ReaderEvent = "card-inserted" | "card-removed" | "reader-added" | "reader-removed" | "service-lost" | "service-back";

export interface CardBase {
  /** One operation: its inputs written, the method called, its outputs read (those named, or all of
   *  the method's), as one unit. Resolves when it succeeded, throws a CardError otherwise. */
  run<M extends MethodName, O extends OutputName<M> = OutputName<M>>(
    method: M,
    inputs?: Inputs<M>,
    outputs?: readonly O[],
  ): Promise<{ ret: number; uiSW12: number; outputs: Pick<Readable, O> }>;
  /** Each readable property, after the writes before it: `await card.get.TAC`. */
  readonly get: { readonly [K in keyof Readable]: Promise<Readable[K]> };
  /** At once, no card operation: `{ ready, code, kind, message, extension, host, module }`. */
  status(): Promise<Status>;
  /** The words for the last method's failure, or "". */
  explain(): string;
  versions(): Promise<{ extension: string; host: string; module: string }>;
  addEventListener(type: ReaderEvent, listener: (event: CustomEvent<{ reader: string }>) => void): void;
  removeEventListener(type: ReaderEvent, listener: (event: CustomEvent<{ reader: string }>) => void): void;
}

/** The card: its methods by name (each resolves to its ret), its writable properties to assign. */
export type Card = CardBase & { readonly [M in MethodName]: () => Promise<number> } & Writes;

/** Waits for the extension's card object (at most timeoutMs) and the card host; throws a CardError
 *  "no-extension", "host-missing" or "version-mismatch" when they are not there. */
export declare function openCard(options?: { timeoutMs?: number }): Promise<Card>;
