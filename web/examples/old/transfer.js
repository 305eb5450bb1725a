// The bank's old transfer page, its script as it ran in a browser that hosted the control: the
// customer's PIN, the transfer's fields, the module's own confirmation (and its countdown, where the
// reader asks for one) and what the card signed handed to the bank.
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");

function fail(step, ret) {
  alert(step + " failed: " + ret + ", detail " + bank.uiSW12);
  throw new Error(step);
}

var ret = bank.ConnectReader();
if (ret != 0) fail("ConnectReader", ret);
ret = bank.ListReaders();
if (ret != 0) fail("ListReaders", ret);
for (var i = 1; i <= bank.iNoR; i++) {
  bank.baReaderName = bank["caReader" + i];
  if (bank.CheckCardInsert() == 0) break;
}
ret = bank.ConnectCard();
if (ret != 0) fail("ConnectCard", ret);
if (bank.FiscListAccounts() < 1) fail("FiscListAccounts", 0);

bank.tokenKey = 123456;
bank.bPq = 16;
bank.baBuf = "DCFI";
ret = bank.VerifyPIN();
if (ret != 0 || bank.uiSW12 != 36864) fail("VerifyPIN", ret);

bank.FdChkCode = "30000002";
bank.money = "150000";
bank.FdId = "12345678";
bank.DateTime = "20261213093000";
bank.curAccntIndex = 1;
bank.AcceptNo = "812";
bank.ImprtAccnt = "8120000000000077";
bank.exportName = "王小明";
bank.importName = "台新銀行";
bank.OptionData1 = "房租 12 月";  // the memo, sealed with the TAC for the bank
ret = bank.GenTransferData();
if (ret != 0) fail("GenTransferData", ret);
alert("signed GenTransferData " + bank.PCode + " " + bank.ICC + " " + bank.TAC + " " + bank.OptionData1);
