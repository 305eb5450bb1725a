// Made by gen/pageapi/web_tables.py from the module's member table: change those, not this.

/** The module's methods: each resolves to its ret, a whole number. */
export type MethodName =
  | "ConnectReader"
  | "ListReaders"
  | "ConnectCard"
  | "DisConnectReader"
  | "DisConnectCard"
  | "GetCardStatus"
  | "FiscListAccounts"
  | "FiscListImportAccounts"
  | "VerifyPIN"
  | "ChangePIN"
  | "CheckCardInsert"
  | "GetReaderStatus"
  | "ReConnectCard"
  | "FiscListTradeLog"
  | "GenLoginData"
  | "GenInquiryData"
  | "GenTransferData"
  | "GenTaxData"
  | "GenCreditCardData"
  | "GenYUBData"
  | "GenPAYData"
  | "GenWorkInquiryData"
  | "GenWorkInquiryData3"
  | "GenTransferData2"
  | "GenConfirmData"
  | "GenAesData"
  | "GenAesTaxData"
  | "GenNBTfrData"
  | "GenDonateData"
  | "GenCHTPAYData"
  | "GenFIXDEPData"
  | "GenVMTData"
  | "GenSubVMTData"
  | "OpenOtherDlg"
  | "OpenOftenDlg"
  | "OpenAppointDlg"
  | "GenTWNCHInquiryData"
  | "CardDetectPullPlug";

/** Every property with its type. */
export interface Properties {
  /** a whole number, 32 bits; the session's */
  iNoR: number;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  baReaderName: string;
  /** a whole number, 32 bits; the page's */
  iDisConnectType: number;
  /** a whole number, 32 bits; the session's */
  ulProtocol: number;
  /** a whole number, 32 bits; the session's */
  ulState: number;
  /** a whole number, 32 bits; the session's */
  ulLen: number;
  /** text of at most 2500 bytes in Big5; the session's */
  baATR: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account0: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  account7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount0: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  importaccount7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  issueNo: string;
  /** text of at most 2500 bytes in Big5; the session's */
  Remark: string;
  /** a whole number, 16 bits; the page's */
  bPq: number;
  /** text of at most 2500 bytes in Big5; the page's */
  baBuf: string;
  /** text of at most 2500 bytes in Big5; the page's */
  Pin: string;
  /** text of at most 2500 bytes in Big5; the page's */
  FdId: string;
  /** text of at most 2500 bytes in Big5; the page's */
  FdChkCode: string;
  /** a whole number, 32 bits; the page's */
  curAccntIndex: number;
  /** text of at most 2500 bytes in Big5; the page's */
  Account: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ICC: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TACLen: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TAC: string;
  /** text of at most 2500 bytes in Big5; the page's */
  PCode: string;
  /** text of at most 2500 bytes in Big5; the page's */
  money: string;
  /** text of at most 2500 bytes in Big5; the page's */
  AcceptNo: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ImprtAccnt: string;
  /** text of at most 2500 bytes in Big5; the page's */
  DateTime: string;
  /** text of at most 2500 bytes in Big5; the page's */
  AgencyNo: string;
  /** a whole number, 32 bits; the page's */
  uiSW12: number;
  /** text of at most 2500 bytes in Big5; the page's */
  PaymentType: string;
  /** text of at most 2500 bytes in Big5; the page's */
  CancelNo: string;
  /** text of at most 2500 bytes in Big5; the page's */
  MerchantID: string;
  /** a whole number, 32 bits; the page's */
  CheckPINLength: number;
  /** a whole number, 32 bits; the page's */
  CheckPINType: number;
  /** a whole number, 32 bits; the page's */
  dwAttrId: number;
  /** text of at most 2500 bytes in Big5; the page's */
  pbAttr: string;
  /** a whole number, 32 bits; the page's */
  pcbAttrLen: number;
  /** a whole number, 32 bits; the page's */
  iResetType: number;
  /** text of at most 2500 bytes in Big5; the page's */
  InquiryTxnID: string;
  /** text of at most 2500 bytes in Big5; the page's */
  TransferTxnID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog1: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog2: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog3: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog4: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog5: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog8: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog9: string;
  /** text of at most 2500 bytes in Big5; the session's */
  tradeLog10: string;
  /** text of at most 2500 bytes in Big5; the page's */
  OptionData1: string;
  /** text of at most 2500 bytes in Big5; the page's */
  exportName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  importName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  WorkInquiryTxnID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  newPinPadReader: string;
  /** text of at most 2500 bytes in Big5; the session's */
  isPinPadReader: string;
  /** text of at most 2500 bytes in Big5; the page's */
  WorkInquiryTxnID3: string;
  /** a whole number, 32 bits; the page's */
  tokenKey: number;
  /** text of at most 2500 bytes in Big5; the session's */
  versionID: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader6: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader7: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader8: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader9: string;
  /** text of at most 2500 bytes in Big5; the session's */
  caReader10: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ConfirmName: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ConfirmData: string;
  /** text of at most 2500 bytes in Big5; the page's */
  taxType: string;
  /** text of at most 2500 bytes in Big5; the page's */
  paymentDesc: string;
  /** text of at most 2500 bytes in Big5; the page's */
  deadLine: string;
  /** text of at most 2500 bytes in Big5; the page's */
  inspectOrg: string;
  /** text of at most 2500 bytes in Big5; the page's */
  InvoiceNo: string;
  /** text of at most 2500 bytes in Big5; the session's */
  noPullPlugReader: string;
  /** text of at most 2500 bytes in Big5; the session's */
  isPullPlugReader: string;
  /** text of at most 2500 bytes in Big5; the page's */
  Currency: string;
  /** text of at most 2500 bytes in Big5; the page's */
  VMTmoney: string;
  /** text of at most 2500 bytes in Big5; the page's */
  bankCodeNames: string;
  /** text of at most 2500 bytes in Big5; the page's */
  initInfos: string;
  /** text of at most 2500 bytes in Big5; the page's */
  comboIndex: string;
  /** text of at most 2500 bytes in Big5; the page's */
  ID: string;
}

/** The properties a page can read. */
export type Readable = Omit<Properties,
  | "tokenKey"
  | "ConfirmName"
  | "ConfirmData"
  | "taxType"
  | "paymentDesc"
  | "deadLine"
  | "inspectOrg"
  | "InvoiceNo"
  | "Currency"
  | "VMTmoney"
  | "bankCodeNames"
  | "initInfos"
  | "ID">;

/** The properties a page can write. */
export type Writable = Omit<Properties,
  | "versionID"
  | "comboIndex">;

/** A property is read through `get` (`await card.get.TAC`): a bare read is a type error. */
declare const readThroughGet: unique symbol;
export type ReadThroughGet = { readonly [readThroughGet]: "read a property through get: await card.get.NAME" };

/** The same as an old page writes them: `card.FdChkCode = value` (read them through `get`). */
export interface Writes {
  get iNoR(): ReadThroughGet;
  set iNoR(value: number);
  get caReader1(): ReadThroughGet;
  set caReader1(value: string);
  get caReader2(): ReadThroughGet;
  set caReader2(value: string);
  get caReader3(): ReadThroughGet;
  set caReader3(value: string);
  get caReader4(): ReadThroughGet;
  set caReader4(value: string);
  get caReader5(): ReadThroughGet;
  set caReader5(value: string);
  get baReaderName(): ReadThroughGet;
  set baReaderName(value: string);
  get iDisConnectType(): ReadThroughGet;
  set iDisConnectType(value: number);
  get ulProtocol(): ReadThroughGet;
  set ulProtocol(value: number);
  get ulState(): ReadThroughGet;
  set ulState(value: number);
  get ulLen(): ReadThroughGet;
  set ulLen(value: number);
  get baATR(): ReadThroughGet;
  set baATR(value: string);
  get account0(): ReadThroughGet;
  set account0(value: string);
  get account1(): ReadThroughGet;
  set account1(value: string);
  get account2(): ReadThroughGet;
  set account2(value: string);
  get account3(): ReadThroughGet;
  set account3(value: string);
  get account4(): ReadThroughGet;
  set account4(value: string);
  get account5(): ReadThroughGet;
  set account5(value: string);
  get account6(): ReadThroughGet;
  set account6(value: string);
  get account7(): ReadThroughGet;
  set account7(value: string);
  get importaccount0(): ReadThroughGet;
  set importaccount0(value: string);
  get importaccount1(): ReadThroughGet;
  set importaccount1(value: string);
  get importaccount2(): ReadThroughGet;
  set importaccount2(value: string);
  get importaccount3(): ReadThroughGet;
  set importaccount3(value: string);
  get importaccount4(): ReadThroughGet;
  set importaccount4(value: string);
  get importaccount5(): ReadThroughGet;
  set importaccount5(value: string);
  get importaccount6(): ReadThroughGet;
  set importaccount6(value: string);
  get importaccount7(): ReadThroughGet;
  set importaccount7(value: string);
  get issueNo(): ReadThroughGet;
  set issueNo(value: string);
  get Remark(): ReadThroughGet;
  set Remark(value: string);
  get bPq(): ReadThroughGet;
  set bPq(value: number);
  get baBuf(): ReadThroughGet;
  set baBuf(value: string);
  get Pin(): ReadThroughGet;
  set Pin(value: string);
  get FdId(): ReadThroughGet;
  set FdId(value: string);
  get FdChkCode(): ReadThroughGet;
  set FdChkCode(value: string);
  get curAccntIndex(): ReadThroughGet;
  set curAccntIndex(value: number);
  get Account(): ReadThroughGet;
  set Account(value: string);
  get ICC(): ReadThroughGet;
  set ICC(value: string);
  get TACLen(): ReadThroughGet;
  set TACLen(value: string);
  get TAC(): ReadThroughGet;
  set TAC(value: string);
  get PCode(): ReadThroughGet;
  set PCode(value: string);
  get money(): ReadThroughGet;
  set money(value: string);
  get AcceptNo(): ReadThroughGet;
  set AcceptNo(value: string);
  get ImprtAccnt(): ReadThroughGet;
  set ImprtAccnt(value: string);
  get DateTime(): ReadThroughGet;
  set DateTime(value: string);
  get AgencyNo(): ReadThroughGet;
  set AgencyNo(value: string);
  get uiSW12(): ReadThroughGet;
  set uiSW12(value: number);
  get PaymentType(): ReadThroughGet;
  set PaymentType(value: string);
  get CancelNo(): ReadThroughGet;
  set CancelNo(value: string);
  get MerchantID(): ReadThroughGet;
  set MerchantID(value: string);
  get CheckPINLength(): ReadThroughGet;
  set CheckPINLength(value: number);
  get CheckPINType(): ReadThroughGet;
  set CheckPINType(value: number);
  get dwAttrId(): ReadThroughGet;
  set dwAttrId(value: number);
  get pbAttr(): ReadThroughGet;
  set pbAttr(value: string);
  get pcbAttrLen(): ReadThroughGet;
  set pcbAttrLen(value: number);
  get iResetType(): ReadThroughGet;
  set iResetType(value: number);
  get InquiryTxnID(): ReadThroughGet;
  set InquiryTxnID(value: string);
  get TransferTxnID(): ReadThroughGet;
  set TransferTxnID(value: string);
  get tradeLog1(): ReadThroughGet;
  set tradeLog1(value: string);
  get tradeLog2(): ReadThroughGet;
  set tradeLog2(value: string);
  get tradeLog3(): ReadThroughGet;
  set tradeLog3(value: string);
  get tradeLog4(): ReadThroughGet;
  set tradeLog4(value: string);
  get tradeLog5(): ReadThroughGet;
  set tradeLog5(value: string);
  get tradeLog6(): ReadThroughGet;
  set tradeLog6(value: string);
  get tradeLog7(): ReadThroughGet;
  set tradeLog7(value: string);
  get tradeLog8(): ReadThroughGet;
  set tradeLog8(value: string);
  get tradeLog9(): ReadThroughGet;
  set tradeLog9(value: string);
  get tradeLog10(): ReadThroughGet;
  set tradeLog10(value: string);
  get OptionData1(): ReadThroughGet;
  set OptionData1(value: string);
  get exportName(): ReadThroughGet;
  set exportName(value: string);
  get importName(): ReadThroughGet;
  set importName(value: string);
  get WorkInquiryTxnID(): ReadThroughGet;
  set WorkInquiryTxnID(value: string);
  get newPinPadReader(): ReadThroughGet;
  set newPinPadReader(value: string);
  get isPinPadReader(): ReadThroughGet;
  set isPinPadReader(value: string);
  get WorkInquiryTxnID3(): ReadThroughGet;
  set WorkInquiryTxnID3(value: string);
  get tokenKey(): ReadThroughGet;
  set tokenKey(value: number);
  get caReader6(): ReadThroughGet;
  set caReader6(value: string);
  get caReader7(): ReadThroughGet;
  set caReader7(value: string);
  get caReader8(): ReadThroughGet;
  set caReader8(value: string);
  get caReader9(): ReadThroughGet;
  set caReader9(value: string);
  get caReader10(): ReadThroughGet;
  set caReader10(value: string);
  get ConfirmName(): ReadThroughGet;
  set ConfirmName(value: string);
  get ConfirmData(): ReadThroughGet;
  set ConfirmData(value: string);
  get taxType(): ReadThroughGet;
  set taxType(value: string);
  get paymentDesc(): ReadThroughGet;
  set paymentDesc(value: string);
  get deadLine(): ReadThroughGet;
  set deadLine(value: string);
  get inspectOrg(): ReadThroughGet;
  set inspectOrg(value: string);
  get InvoiceNo(): ReadThroughGet;
  set InvoiceNo(value: string);
  get noPullPlugReader(): ReadThroughGet;
  set noPullPlugReader(value: string);
  get isPullPlugReader(): ReadThroughGet;
  set isPullPlugReader(value: string);
  get Currency(): ReadThroughGet;
  set Currency(value: string);
  get VMTmoney(): ReadThroughGet;
  set VMTmoney(value: string);
  get bankCodeNames(): ReadThroughGet;
  set bankCodeNames(value: string);
  get initInfos(): ReadThroughGet;
  set initInfos(value: string);
  get ID(): ReadThroughGet;
  set ID(value: string);
}

/** Each method's inputs (what the page writes for it) and outputs (what it leaves to read). */
export interface Operations {
  /** No refusal of its own. */
  ConnectReader: { inputs: never; outputs: never };
  /** No refusal of its own. */
  ListReaders: { inputs: never; outputs: "iNoR" | "caReader1" | "caReader2" | "caReader3" | "caReader4" | "caReader5" | "caReader6" | "caReader7" | "caReader8" | "caReader9" | "caReader10" };
  /** Refusals: no-card-application */
  ConnectCard: { inputs: "baReaderName"; outputs: "ulProtocol" | "ulState" | "ulLen" | "baATR" | "uiSW12" | "baBuf" | "Pin" };
  /** No refusal of its own. */
  DisConnectReader: { inputs: never; outputs: "baBuf" | "Pin" };
  /** No refusal of its own. */
  DisConnectCard: { inputs: "iDisConnectType"; outputs: "baBuf" | "Pin" };
  /** No refusal of its own. */
  GetCardStatus: { inputs: "baReaderName"; outputs: "ulState" | "ulLen" | "baATR" };
  /** Refusals: connect-first */
  FiscListAccounts: { inputs: never; outputs: "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: connect-first */
  FiscListImportAccounts: { inputs: never; outputs: "importaccount0" | "importaccount1" | "importaccount2" | "importaccount3" | "importaccount4" | "importaccount5" | "importaccount6" | "importaccount7" };
  /** Refusals: reader-pin-limits, connect-first, bad-input */
  VerifyPIN: { inputs: "baBuf" | "bPq" | "tokenKey"; outputs: "uiSW12" | "baBuf" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: reader-cannot-change-pin, reader-pin-limits, connect-first, bad-input */
  ChangePIN: { inputs: "Pin" | "CheckPINLength" | "CheckPINType" | "tokenKey"; outputs: "uiSW12" };
  /** No refusal of its own. */
  CheckCardInsert: { inputs: "baReaderName"; outputs: never };
  /** No refusal of its own. */
  GetReaderStatus: { inputs: "dwAttrId"; outputs: "pbAttr" | "pcbAttrLen" };
  /** No refusal of its own. */
  ReConnectCard: { inputs: "iResetType"; outputs: "ulProtocol" | "ulState" | "ulLen" | "baATR" };
  /** Refusals: connect-first */
  FiscListTradeLog: { inputs: never; outputs: "tradeLog1" | "tradeLog2" | "tradeLog3" | "tradeLog4" | "tradeLog5" | "tradeLog6" | "tradeLog7" | "tradeLog8" | "tradeLog9" | "tradeLog10" | "uiSW12" };
  /** Refusals: check-code-reused, connect-first, no-pin-permit, bad-input */
  GenLoginData: { inputs: "FdChkCode" | "InquiryTxnID"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "InquiryTxnID" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenInquiryData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "InquiryTxnID"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "InquiryTxnID" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenTransferData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "tokenKey"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenTaxData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "PaymentType" | "CancelNo" | "taxType" | "paymentDesc" | "deadLine" | "inspectOrg" | "InvoiceNo" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenCreditCardData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "TransferTxnID" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenYUBData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" | "TransferTxnID" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenPAYData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenWorkInquiryData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "WorkInquiryTxnID"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "WorkInquiryTxnID" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, connect-first, bad-input */
  GenWorkInquiryData3: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "WorkInquiryTxnID3"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "WorkInquiryTxnID3" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, bad-input */
  GenTransferData2: { inputs: "Account" | "issueNo" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenConfirmData: { inputs: "ConfirmName" | "ConfirmData" | "TAC" | "OptionData1"; outputs: "OptionData1" | "uiSW12" };
  /** Refusals: bad-input */
  GenAesData: { inputs: "issueNo" | "Account" | "AcceptNo" | "ImprtAccnt" | "money" | "tokenKey"; outputs: "OptionData1" | "TAC" | "AcceptNo" | "ImprtAccnt" };
  /** Refusals: bad-input */
  GenAesTaxData: { inputs: "issueNo" | "Account" | "CancelNo" | "money"; outputs: "OptionData1" | "TAC" };
  /** Refusals: check-code-reused, cancelled, connect-first, no-pin-permit, bad-input */
  GenNBTfrData: { inputs: "FdChkCode" | "OptionData1" | "money" | "FdId" | "DateTime" | "ImprtAccnt"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "TransferTxnID" | "ImprtAccnt" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenDonateData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenCHTPAYData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "AcceptNo" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenFIXDEPData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenVMTData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName" | "Currency" | "VMTmoney"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: check-code-reused, cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first, no-pin-permit, bad-input */
  GenSubVMTData: { inputs: "FdChkCode" | "curAccntIndex" | "Account" | "OptionData1" | "money" | "FdId" | "DateTime" | "exportName" | "importName" | "ImprtAccnt" | "ConfirmName" | "Currency" | "VMTmoney"; outputs: "PCode" | "Account" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" | "issueNo" | "Remark" | "account0" | "account1" | "account2" | "account3" | "account4" | "account5" | "account6" | "account7" };
  /** Refusals: cancelled, no-dialog, dialog-library, connect-first */
  OpenOtherDlg: { inputs: "bankCodeNames" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "uiSW12" };
  /** Refusals: cancelled, no-dialog, dialog-library, connect-first */
  OpenOftenDlg: { inputs: "initInfos" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "comboIndex" | "uiSW12" };
  /** Refusals: cancelled, no-dialog, dialog-library, connect-first */
  OpenAppointDlg: { inputs: "initInfos" | "tokenKey"; outputs: "AcceptNo" | "ImprtAccnt" | "comboIndex" | "uiSW12" };
  /** Refusals: connect-first, bad-input */
  GenTWNCHInquiryData: { inputs: "DateTime" | "ID" | "OptionData1"; outputs: "InquiryTxnID" | "PCode" | "ICC" | "TACLen" | "TAC" | "OptionData1" | "uiSW12" };
  /** Refusals: cancelled, card-not-pulled, other-card, pin-refused, reader-lost, no-dialog, dialog-library, internal, connect-first */
  CardDetectPullPlug: { inputs: never; outputs: "uiSW12" };
}
