#include "testkit/pagehost/script_page.h"

#include <duktape.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "host/common/activation.h"
#include "testkit/pagehost/script_text.h"

namespace corvane {
namespace {

// The controls one page made; released with the page.
struct Page {
  const RegistryStore* store;
  std::string address;
  std::vector<com::IDispatch*> controls;
  std::vector<std::map<std::int32_t, std::uint16_t>> kinds;  // per control: member id -> invoke kinds

  ~Page() {
    for (com::IDispatch* control : controls) control->Release();
  }
};

Page& ThePage(duk_context* context) {
  duk_push_global_stash(context);
  duk_get_prop_string(context, -1, "page");
  auto* page = static_cast<Page*>(duk_get_pointer(context, -1));
  duk_pop_2(context);
  return *page;
}

std::string Failure(const std::string& what, com::HResult result) {
  char code[16];
  std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(result));
  return what + " (0x" + code + ")";
}

// Duktape throws by longjmp, past any C++ destructor: the work runs in a scope of its own, leaves
// one value on the stack or gives an error text, and only after its objects are gone is the error thrown.
template <typename Work>
duk_ret_t Native(duk_context* context, Work work) {
  bool failed = false;
  {
    const std::optional<std::string> error = work();
    if (error) {
      duk_push_error_object(context, DUK_ERR_ERROR, "%s", error->c_str());
      failed = true;
    }
  }
  return failed ? duk_throw(context) : 1;
}

// The control a handle names; null for a handle this page never gave.
com::IDispatch* Control(duk_context* context, duk_idx_t at, std::size_t* index = nullptr) {
  Page& page = ThePage(context);
  const auto handle = static_cast<std::size_t>(duk_get_uint(context, at));
  if (handle >= page.controls.size()) return nullptr;
  if (index != nullptr) *index = handle;
  return page.controls[handle];
}

// The member's id, or -1 for a name the control does not know.
std::int32_t MemberId(com::IDispatch* control, const std::string& name) {
  const std::u16string wide = ScriptTextToUtf16(name);
  const char16_t* names[] = {wide.c_str()};
  std::int32_t id = -1;
  return com::Succeeded(control->GetIDsOfNames(names, 1, &id)) ? id : -1;
}

// new ActiveXObject(progId) creates the control; the object the page sees is made in script below.
std::optional<std::string> CreateWork(duk_context* context) {
  Page& page = ThePage(context);
  const std::string progId = duk_safe_to_string(context, 0);
  com::IDispatch* control = nullptr;
  std::string error;
  const com::HResult result = CreateControl(*page.store, progId, page.address, &control, &error);
  if (!com::Succeeded(result)) return Failure("ActiveXObject(\"" + progId + "\"): " + error, result);
  std::map<std::int32_t, std::uint16_t> kinds;
  com::ITypeInfo* type = nullptr;
  if (com::Succeeded(control->GetTypeInfo(&type)) && type != nullptr) {
    for (std::uint32_t i = 0; i < type->FuncCount(); ++i) {
      com::FuncDesc function;
      if (com::Succeeded(type->GetFuncDesc(i, &function))) kinds[function.memberId] |= function.invokeKind;
    }
    type->Release();
  }
  page.controls.push_back(control);
  page.kinds.push_back(std::move(kinds));
  duk_push_uint(context, static_cast<duk_uint_t>(page.controls.size() - 1));
  return std::nullopt;
}

duk_ret_t Create(duk_context* context) { return Native(context, [context] { return CreateWork(context); }); }

// "method", "property" or undefined.
std::optional<std::string> KindWork(duk_context* context) {
  std::size_t index = 0;
  com::IDispatch* control = Control(context, 0, &index);
  if (control == nullptr) return "no such control";
  const std::int32_t id = MemberId(control, duk_safe_to_string(context, 1));
  const auto& kinds = ThePage(context).kinds[index];
  const auto found = kinds.find(id);
  if (id < 0 || found == kinds.end()) {
    duk_push_undefined(context);
  } else {
    duk_push_string(context, (found->second & com::kInvokeMethod) != 0 ? "method" : "property");
  }
  return std::nullopt;
}

duk_ret_t Kind(duk_context* context) { return Native(context, [context] { return KindWork(context); }); }

void PushVariant(duk_context* context, const com::Variant& value) {
  switch (value.type) {
    case com::VarType::kI2: duk_push_int(context, value.i2); break;
    case com::VarType::kI4: duk_push_int(context, value.i4); break;
    case com::VarType::kR8: duk_push_number(context, value.r8); break;
    case com::VarType::kBool: duk_push_boolean(context, value.boolean != com::kVariantFalse); break;
    case com::VarType::kBstr: {
      const std::string text = Utf16ToScriptText(com::BstrText(value.bstr));
      duk_push_lstring(context, text.data(), text.size());
      break;
    }
    default: duk_push_undefined(context);
  }
}

std::optional<std::string> Invoke(duk_context* context, std::uint16_t flags, com::Variant* argument) {
  com::IDispatch* control = Control(context, 0);
  if (control == nullptr) return "no such control";
  const std::string name = duk_safe_to_string(context, 1);
  const std::int32_t id = MemberId(control, name);
  com::DispParams params;
  const std::int32_t putId = com::kPropertyPutId;
  if (argument != nullptr) {
    params.arguments = argument;
    params.count = 1;
    params.namedIds = &putId;
    params.namedCount = 1;
  }
  com::Variant result;
  const com::HResult outcome = control->Invoke(id, flags, params, &result);
  if (!com::Succeeded(outcome)) return Failure("the control refused " + name, outcome);
  PushVariant(context, result);
  return std::nullopt;
}

duk_ret_t Get(duk_context* context) {
  return Native(context, [context] { return Invoke(context, com::kInvokePropertyGet, nullptr); });
}

duk_ret_t Call(duk_context* context) {
  return Native(context, [context] { return Invoke(context, com::kInvokeMethod, nullptr); });
}

// Values go as a script engine hands them to automation: a string as a string, a whole number that
// fits as a long and any other number as a double, a flag as a flag, undefined as empty and null as
// null; the control changes them to the member's type.
std::optional<std::string> PutWork(duk_context* context) {
  com::Variant value;
  if (duk_is_string(context, 2)) {
    duk_size_t length = 0;
    const char* text = duk_get_lstring(context, 2, &length);
    com::Bstr copy = com::AllocBstr(ScriptTextToUtf16(std::string_view(text, length)));
    if (copy == nullptr) return Failure("out of memory", com::kOutOfMemory);
    com::Variant::Own(value, copy);
  } else if (duk_is_boolean(context, 2)) {
    value.type = com::VarType::kBool;
    value.boolean = duk_get_boolean(context, 2) ? com::kVariantTrue : com::kVariantFalse;
  } else if (duk_is_number(context, 2)) {
    const double number = duk_get_number(context, 2);
    if (number >= -2147483648.0 && number <= 2147483647.0 && number == static_cast<double>(static_cast<std::int32_t>(number))) {
      value.type = com::VarType::kI4;
      value.i4 = static_cast<std::int32_t>(number);
    } else {
      value.type = com::VarType::kR8;
      value.r8 = number;
    }
  } else if (duk_is_null(context, 2)) {
    value.type = com::VarType::kNull;
  }
  return Invoke(context, com::kInvokePropertyPut, &value);
}

duk_ret_t Put(duk_context* context) { return Native(context, [context] { return PutWork(context); }); }

duk_ret_t Alert(duk_context* context) {
  std::cout << duk_safe_to_string(context, 0) << std::endl;
  return 0;
}

// The object a page sees, in the image of a control in a browser: reads and writes of its members
// go to the control, and a method is a function to call.
constexpr char kPageGlue[] = R"(
function ActiveXObject(progId) {
  var handle = __control.create(progId);
  return new Proxy({}, {
    get: function (target, name) {
      if (typeof name !== 'string') return undefined;
      var kind = __control.kind(handle, name);
      if (kind === 'method') return function () { return __control.call(handle, name); };
      if (kind === 'property') return __control.get(handle, name);
      return undefined;
    },
    set: function (target, name, value) {
      if (typeof name !== 'string' || __control.kind(handle, name) !== 'property')
        throw new TypeError('the control has no property ' + String(name));
      __control.put(handle, name, value);
      return true;
    }
  });
}
)";

void Define(duk_context* context, const char* name, duk_c_function function, duk_idx_t arguments) {
  duk_push_c_function(context, function, arguments);
  duk_put_prop_string(context, -2, name);
}

// When the running page's time is up: the engine asks every so many instructions.
struct PageClock {
  std::chrono::steady_clock::time_point deadline;
};

}  // namespace
}  // namespace corvane

extern "C" int corvane_page_out_of_time(void* heapData) {
  const auto* clock = static_cast<const corvane::PageClock*>(heapData);
  return clock != nullptr && std::chrono::steady_clock::now() > clock->deadline ? 1 : 0;
}

namespace corvane {

bool RunPageScript(const RegistryStore& store, const std::string& pageAddress, const std::string& scriptPath,
                   std::chrono::seconds timeLimit) {
  std::ifstream file(scriptPath, std::ios::binary);
  if (!file) {
    std::cerr << "pagehost: cannot read " << scriptPath << "\n";
    return false;
  }
  std::ostringstream script;
  script << file.rdbuf();

  Page page{&store, pageAddress, {}, {}};
  PageClock clock{std::chrono::steady_clock::now() + timeLimit};
  duk_context* context = duk_create_heap(nullptr, nullptr, nullptr, &clock, nullptr);
  if (context == nullptr) {
    std::cerr << "pagehost: no memory for a script engine\n";
    return false;
  }
  duk_push_global_stash(context);
  duk_push_pointer(context, &page);
  duk_put_prop_string(context, -2, "page");
  duk_pop(context);

  duk_push_global_object(context);
  duk_push_object(context);
  Define(context, "create", Create, 1);
  Define(context, "kind", Kind, 2);
  Define(context, "get", Get, 2);
  Define(context, "call", Call, 2);
  Define(context, "put", Put, 3);
  duk_put_prop_string(context, -2, "__control");
  Define(context, "alert", Alert, 1);
  duk_pop(context);

  bool ok = duk_peval_string(context, kPageGlue) == 0;
  duk_pop(context);
  if (ok) {
    duk_push_string(context, scriptPath.c_str());
    ok = duk_pcompile_lstring_filename(context, 0, script.str().data(), script.str().size()) == 0 &&
         duk_pcall(context, 0) == DUK_EXEC_SUCCESS;
  }
  if (!ok) {
    if (duk_is_error(context, -1)) duk_get_prop_string(context, -1, "stack");
    std::cerr << scriptPath << ": " << duk_safe_to_string(context, -1) << "\n";
  }
  duk_destroy_heap(context);
  return ok;
}

}  // namespace corvane
