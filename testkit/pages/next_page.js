// A second page of the same bank in the same browser process: it finds the card connected and the
// last signature where the first page left them, in the one core object the pages share.
var bank = new ActiveXObject("corvaneBankV2.corvanebank2");
alert("the reader the first page chose: " + bank.baReaderName);
alert("the last TAC signed: " + bank.TAC + " (code " + bank.PCode + ")");
bank.FdChkCode = "20000003";
var ret = bank.GenLoginData();
alert("another login from this page: " + ret + ", TAC " + bank.TAC);
