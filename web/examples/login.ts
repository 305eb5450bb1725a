// The old login page (old/login.js), ported: each line as it was, with `await`.
import { CardError, openCard } from "../corvane-card.mjs";
import type { Card } from "../corvane-card.mjs";

export const READERS = ["caReader1", "caReader2", "caReader3", "caReader4", "caReader5",
                        "caReader6", "caReader7", "caReader8", "caReader9", "caReader10"] as const;

export interface Signed {
  method: string;
  PCode: string;
  ICC: string;
  TAC: string;
  OptionData1: string;
}

// The old page's alert and throw: the step, its ret and the module's words for it.
export function fail(card: Card, step: string, ret: number): never {
  throw new Error(`${step} failed: ${ret}, ${card.explain()}`);
}

// Connects to the card in whichever reader it is, and verifies the PIN the customer typed (scrambled
// with the page's one-time key).
export async function connectAndVerify(scrambledPin: string, key: number): Promise<Card> {
  const card = await openCard();
  let ret = await card.ConnectReader();
  if (ret != 0) fail(card, "ConnectReader", ret);
  ret = await card.ListReaders();
  if (ret != 0) fail(card, "ListReaders", ret);
  for (const name of READERS.slice(0, await card.get.iNoR)) {
    card.baReaderName = await card.get[name];
    if ((await card.CheckCardInsert()) == 0) break;
  }
  ret = await card.ConnectCard();
  if (ret != 0) fail(card, "ConnectCard", ret);

  card.tokenKey = key;
  card.bPq = 16;
  card.baBuf = scrambledPin;
  ret = await card.VerifyPIN();
  if (ret != 0 || (await card.get.uiSW12) != 36864) fail(card, "VerifyPIN", ret);
  return card;
}

export async function signLogin(checkCode: string, scrambledPin: string, key: number): Promise<Signed> {
  const card = await connectAndVerify(scrambledPin, key);
  card.FdChkCode = checkCode;
  const ret = await card.GenLoginData();
  if (ret != 0) fail(card, "GenLoginData", ret);
  return { method: "GenLoginData", PCode: await card.get.PCode, ICC: await card.get.ICC, TAC: await card.get.TAC,
           OptionData1: await card.get.OptionData1 };
}

// The same login as one operation: its outputs, or a CardError naming what went wrong.
export async function signLoginAtOnce(checkCode: string): Promise<string> {
  const card = await openCard();
  try {
    const { outputs } = await card.run("GenLoginData", { FdChkCode: checkCode }, ["TAC", "OptionData1"]);
    return outputs.TAC + outputs.OptionData1;
  } catch (error) {
    if (error instanceof CardError && error.kind === "person") return "";
    throw error;
  }
}
