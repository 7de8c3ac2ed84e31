// Any bytes as the service's answer to a cloud load: the reader never crashes and every count it
// takes is at least 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/CloudDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) return 0;
    for (const auto& member : doc.GetObject()) {
        if (!member.value.IsObject()) continue;
        CloudRecord copy;
        cloud::read(member.value, copy);
        for (int v : {copy.curYezi, copy.curHammer, copy.curBigMouth, copy.curMagicStick, copy.curBomb,
                      copy.maxLevel, copy.totalCircles, copy.totalStars, copy.totalToolbombs}) {
            if (v < 0) abort();
        }
        for (int s : copy.scores) {
            if (s < 0) abort();
        }
        // What was read writes back as a document the reader takes again.
        std::string again = cloud::write("p", copy);
        rapidjson::Document back;
        if (!gx::parseJson(again, back) || !back.IsObject()) abort();
    }
    return 0;
}
