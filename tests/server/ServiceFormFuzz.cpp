// Any bytes as a form body: decoding never fails, and the decoded fields survive encoding again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FormFields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    svc::FormFields fields = svc::FormFields::decode(text);
    std::string again;
    for (const auto& [name, value] : fields.all()) {
        if (!again.empty()) again += '&';
        again += svc::formEncode(name) + "=" + svc::formEncode(value);
    }
    svc::FormFields round = svc::FormFields::decode(again);
    if (round.all() != fields.all()) abort();
    return 0;
}
