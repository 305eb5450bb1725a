// Made by tools/pageapi/generate.py from the module's member table: change the table, not this file.
export const MEMBERS = Object.freeze({
 "ConnectReader": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "ListReaders": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "iNoR": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "session"
 },
 "caReader1": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader2": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader3": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader4": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader5": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "ConnectCard": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "baReaderName": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "DisConnectReader": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "DisConnectCard": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "iDisConnectType": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "GetCardStatus": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "ulProtocol": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "session"
 },
 "ulState": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "session"
 },
 "ulLen": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "session"
 },
 "baATR": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account0": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account1": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account2": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account3": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account4": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account5": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account6": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "account7": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount0": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount1": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount2": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount3": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount4": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount5": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount6": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "importaccount7": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "FiscListAccounts": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "issueNo": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "Remark": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "FiscListImportAccounts": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "VerifyPIN": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "bPq": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "short",
  "scope": "page"
 },
 "baBuf": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "Pin": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "FdId": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "FdChkCode": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "curAccntIndex": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "Account": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "ICC": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "TACLen": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "TAC": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "PCode": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "money": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "AcceptNo": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "ImprtAccnt": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "DateTime": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "AgencyNo": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "ChangePIN": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "uiSW12": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "PaymentType": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "CancelNo": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "MerchantID": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "CheckCardInsert": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "CheckPINLength": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "CheckPINType": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "dwAttrId": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "pbAttr": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "pcbAttrLen": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "GetReaderStatus": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "ReConnectCard": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "iResetType": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "InquiryTxnID": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "TransferTxnID": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "tradeLog1": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog2": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog3": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog4": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog5": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog6": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog7": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog8": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog9": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "tradeLog10": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "FiscListTradeLog": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "OptionData1": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenLoginData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenInquiryData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenTransferData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "exportName": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "importName": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenTaxData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenCreditCardData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenYUBData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenPAYData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "WorkInquiryTxnID": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenWorkInquiryData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "newPinPadReader": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "isPinPadReader": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "WorkInquiryTxnID3": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenWorkInquiryData3": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "tokenKey": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "long",
  "scope": "page"
 },
 "versionID": {
  "kind": "property",
  "get": true,
  "put": false,
  "type": "string",
  "scope": "session"
 },
 "caReader6": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader7": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader8": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader9": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "caReader10": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "GenTransferData2": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "ConfirmName": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "ConfirmData": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenConfirmData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenAesData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenAesTaxData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenNBTfrData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenDonateData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "taxType": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "paymentDesc": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "deadLine": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "inspectOrg": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "InvoiceNo": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "noPullPlugReader": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "isPullPlugReader": {
  "kind": "property",
  "get": true,
  "put": true,
  "type": "string",
  "scope": "session"
 },
 "GenCHTPAYData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenFIXDEPData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenVMTData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "GenSubVMTData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "Currency": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "VMTmoney": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "bankCodeNames": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "initInfos": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "comboIndex": {
  "kind": "property",
  "get": true,
  "put": false,
  "type": "string",
  "scope": "page"
 },
 "OpenOtherDlg": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "OpenOftenDlg": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "OpenAppointDlg": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "ID": {
  "kind": "property",
  "get": false,
  "put": true,
  "type": "string",
  "scope": "page"
 },
 "GenTWNCHInquiryData": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 },
 "CardDetectPullPlug": {
  "kind": "method",
  "get": false,
  "put": false,
  "type": "long",
  "scope": "page"
 }
});
