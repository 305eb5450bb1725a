// The old login page's script, ported: each line as it was, with `await`.
//   before: bank.FdChkCode = checkCode; if (bank.GenLoginData() != 0) fail(bank.uiSW12); post(bank.TAC);
import { CardError, openCard } from "../corvane-card.mjs";

export async function signLogin(checkCode: string, pin: string): Promise<{ tac: string; data: string }> {
  const card = await openCard();
  if ((await card.ConnectReader()) != 0) throw new Error(card.explain());
  if ((await card.ListReaders()) < 0) throw new Error(card.explain());
  card.baReaderName = await card.get.caReader1;
  if ((await card.ConnectCard()) != 0) throw new Error(card.explain());
  card.bPq = pin.length;
  card.baBuf = pin;
  if ((await card.VerifyPIN()) != 0) throw new Error(`the PIN was refused (${await card.get.uiSW12})`);
  card.FdChkCode = checkCode;
  if ((await card.GenLoginData()) != 0) throw new Error(card.explain());
  return { tac: await card.get.TAC, data: await card.get.OptionData1 };
}

// The same as one operation: its outputs, or a CardError naming what went wrong.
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
