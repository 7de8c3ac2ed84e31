// Reading and writing sandbox-store.json: {"nextOrder":N,"held":[{"product":"...","order":"..."}]}.
#include "hosts/sandbox/SandboxStoreFile.h"

#include <algorithm>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/JSONHelper.h"

namespace {
constexpr const char* kFile = "sandbox-store.json";  // names the file in log lines
// A store holds a handful of purchases; a file with more is not the store's own.
constexpr size_t kMaxHeld = 100;
constexpr size_t kMaxIdLength = 256;
using J = JSONHelper;
}  // namespace

bool SandboxStoreFile::apply(const std::string& text) {
    rapidjson::Document doc;
    if (!gx::parseJson(text, doc) || !doc.IsObject()) return false;
    nextOrder = std::max<int64_t>(1, J::optInt64(doc, "nextOrder", 1, J::Numbers::WholeOnly, kFile));
    held.clear();
    if (const rapidjson::Value* list = J::optArray(doc, "held", kFile)) {
        for (const auto& e : list->GetArray()) {
            std::string product = J::optString(e, "product", "", J::Text::StringOnly, kFile);
            std::string order = J::optString(e, "order", "", J::Text::StringOnly, kFile);
            if (product.empty() || product.size() > kMaxIdLength || order.size() > kMaxIdLength ||
                held.size() >= kMaxHeld) {
                gx::log("%s: a held purchase that is no purchase; skipped", kFile);
                continue;
            }
            held.push_back({std::move(product), std::move(order)});
        }
    }
    return true;
}

std::string SandboxStoreFile::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    auto text = [&w](const std::string& s) {
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    };
    w.StartObject();
    w.Key("nextOrder");
    w.Int64(nextOrder);
    w.Key("held");
    w.StartArray();
    for (const Held& h : held) {
        w.StartObject();
        w.Key("product");
        text(h.product);
        w.Key("order");
        text(h.order);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

SandboxStoreFile SandboxStoreFile::load(const std::string& path) {
    SandboxStoreFile file;
    auto& files = gx::FileUtils::getInstance();
    if (!files.isFileExist(path)) return file;
    if (!file.apply(files.getStringFromFile(path))) {
        // The store's next write would put an empty file in its place and lose the purchases it
        // held for good: the damaged one is kept beside it, to be mended by hand.
        std::string aside;
        for (int n = 1; n <= 100 && aside.empty(); ++n) {
            const std::string name = path + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
            if (files.renameIfFree(path, name)) aside = name;
        }
        gx::log("%s: %s is not a JSON object; the store holds nothing (the file is %s)", kFile, path.c_str(),
                aside.empty() ? "left in place" : ("kept as " + aside).c_str());
        return SandboxStoreFile();
    }
    return file;
}

bool SandboxStoreFile::save(const std::string& path) const {
    return gx::FileUtils::getInstance().writeFileAtomically(path, toJson());
}
