// The old transfer page (old/transfer.js), ported: each line as it was, with `await`. The module's
// confirmation (and the countdown, where the reader asks for one) shows while GenTransferData runs.
import { connectAndVerify, fail } from "./login.js";
import type { Signed } from "./login.js";

export async function signTransfer(checkCode: string, scrambledPin: string, key: number): Promise<Signed> {
  const card = await connectAndVerify(scrambledPin, key);
  if ((await card.FiscListAccounts()) < 1) fail(card, "FiscListAccounts", 0);
  card.FdChkCode = checkCode;
  card.money = "150000";
  card.FdId = "12345678";
  card.DateTime = "20261213093000";
  card.curAccntIndex = 1;
  card.AcceptNo = "812";
  card.ImprtAccnt = "8120000000000077";
  card.exportName = "王小明";
  card.importName = "台新銀行";
  card.OptionData1 = "房租 12 月";  // the memo, sealed with the TAC for the bank
  const ret = await card.GenTransferData();
  if (ret != 0) fail(card, "GenTransferData", ret);
  return { method: "GenTransferData", PCode: await card.get.PCode, ICC: await card.get.ICC, TAC: await card.get.TAC,
           OptionData1: await card.get.OptionData1 };
}
