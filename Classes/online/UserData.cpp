// The cloud sync. Whatever the copy and the record hold, both become their merge (online/CloudMerge),
// so no branch can lose the progress of either side: a copy that arrives after the record changed
// is merged like any other. An upload is always the merge with the service's newest copy, which is
// loaded first, so that it keeps what another install put there since this one last looked. (Two
// installs saving within the same instant can still overwrite each other on the service, which
// stores the last document; each keeps its own record, and its next sync brings the rest back.)
#include "online/UserData.h"

#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "online/CloudDocument.h"
#include "online/CloudMerge.h"
#include "online/RequestUtil.h"

namespace {

std::unique_ptr<UserData>& instanceSlot() {
    static std::unique_ptr<UserData> slot;
    return slot;
}

}  // namespace

UserData* UserData::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new UserData());
    return slot.get();
}

void UserData::resetInstance() { instanceSlot().reset(); }

void UserData::init() {
    RequestUtil::getInstance()->setDataListener(
        [](const std::string& result) { UserData::getInstance()->onDataLoaded(result); });
}

void UserData::loadData() { RequestUtil::getInstance()->loadData(facebookId); }

void UserData::onDataLoaded(const std::string& result) {
    gx::log("cloud data: the service's copy arrived");
    // Whatever the answer, this load settles the upload that asked for it.
    const bool uploadWanted = m_uploadWanted;
    m_uploadWanted = false;
    rapidjson::Document doc;
    if (!gx::parseJson(result, doc) || !doc.IsObject()) {
        gx::log("cloud data: the answer is no JSON object; the local record stays%s",
                uploadWanted ? " and nothing is uploaded over a copy not seen" : "");
        return;
    }
    auto it = doc.FindMember(
        rapidjson::Value(facebookId.data(), static_cast<rapidjson::SizeType>(facebookId.size())));
    if (it == doc.MemberEnd()) {
        gx::log("cloud data: no entry for this player; the local record stays");
        // Nothing to merge with: the record itself creates the entry.
        if (uploadWanted && m_source && !facebookId.empty())
            RequestUtil::getInstance()->saveData(facebookId, cloud::write(facebookId, m_source->read()));
        return;
    }
    if (!it->value.IsObject()) {
        gx::log("cloud data: the player's entry is no object; the local record stays");
        return;
    }
    parse(it->value);
}

void UserData::parse(const rapidjson::Value& entry) {
    cloud::read(entry, m_copy);
    gx::log("loaded2");
    m_apply = m_upload = false;
    m_lastDecision = SyncDecision::Nothing;
    if (!m_source) return;
    CloudMergeOutcome outcome = mergeWithCopy(*m_source, m_copy);
    m_merged = std::move(outcome.merged);
    m_apply = outcome.apply;
    m_upload = outcome.upload;
    if (m_apply) {
        m_lastDecision = SyncDecision::Apply;
    } else if (m_upload) {
        m_lastDecision = SyncDecision::Upload;
    } else {
        gx::log("cloud data: the record and the service's copy agree; nothing to do");
        return;
    }
    updateData();
}

void UserData::updateData() {
    if (!m_source || (!m_apply && !m_upload)) return;
    if (m_apply) {
        gx::log("cloud data: the record takes what the service's copy adds");
        m_source->apply(m_merged);
    }
    if (m_upload && !facebookId.empty()) {
        gx::log("cloud data: the service's copy takes what the record adds");
        RequestUtil::getInstance()->saveData(facebookId, cloud::write(facebookId, m_merged));
    }
    gx::log("cloud data: the record and the service's copy are merged");
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}

void UserData::saveDatas() {
    if (!m_source || facebookId.empty()) return;
    // The service's copy first; its answer carries the upload out (loads coalesce: the newest
    // answer serves every upload asked for before it).
    m_uploadWanted = true;
    loadData();
}
