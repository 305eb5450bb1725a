((tag) => {
    /*@LANGUAGE@*/
    return { ok: false, error: "extension-updated", kind: /*@KIND@*/, message: /*@WORDS@*/[wordsLanguage(tag)] };
  })
