/*
 * Login and four inquiry operations; each reports in ret, and on success leaves its sealed result
 * in OptionData1.
 */
#pragma once

#include <cstdint>

namespace corvane {

class lib;

void GenLoginData(lib& core, std::int32_t& ret);
void GenInquiryData(lib& core, std::int32_t& ret);
void GenWorkInquiryData(lib& core, std::int32_t& ret);
void GenWorkInquiryData3(lib& core, std::int32_t& ret);
void GenTWNCHInquiryData(lib& core, std::int32_t& ret);

}  // namespace corvane
