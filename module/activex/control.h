#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "activex/com/interfaces.h"
#include "activex/page_keeper.h"

namespace corvane {

class lib;

// The control a page creates: every member goes to the one core object of the process; the control
// itself knows only its page (the container's moniker) and the site decision of its ConnectCard, and,
// where the host keeps pages apart, the page's own values (member table: page scope).
// A page off the allowed domains gets nothing: its methods answer 1016 in ret and do nothing, its
// property writes change nothing, its reads give empty text or 0 (versionID excepted).
class Ccorvanebank2 final : public com::IDispatch,
                            public com::IOleObject,
                            public com::IObjectSafety,
                            public com::IViewObject {
 public:
  // One reference, held by the caller; null without memory. The keeper outlives the control.
  static Ccorvanebank2* Create(lib& core, PageKeeper& pages);

  com::HResult QueryInterface(const com::Guid& id, void** out) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  com::HResult GetTypeInfo(com::ITypeInfo** out) override;
  com::HResult GetIDsOfNames(const char16_t* const* names, std::uint32_t count, std::int32_t* ids) override;
  com::HResult Invoke(std::int32_t memberId, std::uint16_t flags, const com::DispParams& params,
                      com::Variant* result) override;

  com::HResult SetClientSite(com::IOleClientSite* site) override;
  com::HResult GetClientSite(com::IOleClientSite** out) override;

  com::HResult GetInterfaceSafetyOptions(const com::Guid& id, std::uint32_t* supported, std::uint32_t* enabled) override;
  com::HResult SetInterfaceSafetyOptions(const com::Guid& id, std::uint32_t mask, std::uint32_t enabled) override;

  com::HResult Draw(int left, int top, int right, int bottom, com::DrawTarget& target) override;

 private:
  Ccorvanebank2(lib& core, PageKeeper& pages);
  ~Ccorvanebank2();
  com::HResult NamesToIds(const char16_t* const* names, std::uint32_t count, std::int32_t* ids);
  com::HResult InvokeMember(std::int32_t memberId, std::uint16_t flags, const com::DispParams& params,
                            com::Variant* result);
  com::HResult TakeClientSite(com::IOleClientSite* site);
  void TakePageAddress(const std::u16string& wide);
  std::int32_t ConnectCardFromPage();
  bool PageAllowed() const;

  lib& core_;
  PageKeeper& pages_;
  std::unique_ptr<PageKeeper::Page> page_;  // this page's own values, where pages are kept apart
  std::atomic<std::uint32_t> references_{1};
  com::IOleClientSite* site_ = nullptr;
  std::string pageAddress_;  // what fits the 1024-byte field; a longer name is refused, never cut
  bool addressRefused_ = false;  // or without an exact ANSI form
  std::uint32_t safety_ = 0;
};

}  // namespace corvane
