// The cloud merge. Applying never loses progress: flags kept if either side has them, lifetime
// totals the larger of the two; leaves and tools are the copy's, as the rule decides which side
// wins. A copy that arrives after the record changed since the load was sent is not applied over
// that change: the record is uploaded instead.
#include "online/UserData.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "online/CloudDocument.h"
#include "online/RequestUtil.h"

namespace {

std::unique_ptr<UserData>& instanceSlot() {
    static std::unique_ptr<UserData> slot;
    return slot;
}

// The merged record: the copy's leaves and tools, the larger totals, both sides' flags.
CloudRecord merged(const CloudRecord& local, const CloudRecord& copy) {
    CloudRecord out = local;
    out.curYezi = copy.curYezi;
    out.curHammer = copy.curHammer;
    out.curBigMouth = copy.curBigMouth;
    out.curMagicStick = copy.curMagicStick;
    out.curBomb = copy.curBomb;
    for (int CloudRecord::*total :
         {&CloudRecord::totalCircles, &CloudRecord::totalBombs, &CloudRecord::totalStars,
          &CloudRecord::totalFishes, &CloudRecord::totalIces, &CloudRecord::totalHammers,
          &CloudRecord::totalScissors, &CloudRecord::totalMagic, &CloudRecord::totalToolbombs}) {
        out.*total = std::max(local.*total, copy.*total);
    }
    out.hasRated = local.hasRated || copy.hasRated;
    out.hasPurchased = local.hasPurchased || copy.hasPurchased;
    size_t n = std::min(local.achievements.size(), copy.achievements.size());
    for (size_t i = 0; i < n; ++i) {
        out.achievements[i].id = copy.achievements[i].id;
        out.achievements[i].achieve = local.achievements[i].achieve || copy.achievements[i].achieve;
        out.achievements[i].reward = local.achievements[i].reward || copy.achievements[i].reward;
    }
    return out;
}

// Whether the merged record holds progress the copy lacks (so that the service should get it).
bool aheadOfCopy(const CloudRecord& m, const CloudRecord& copy) {
    for (int CloudRecord::*total :
         {&CloudRecord::totalCircles, &CloudRecord::totalBombs, &CloudRecord::totalStars,
          &CloudRecord::totalFishes, &CloudRecord::totalIces, &CloudRecord::totalHammers,
          &CloudRecord::totalScissors, &CloudRecord::totalMagic, &CloudRecord::totalToolbombs}) {
        if (m.*total != copy.*total) return true;
    }
    if (m.hasRated != copy.hasRated || m.hasPurchased != copy.hasPurchased) return true;
    size_t n = std::min(m.achievements.size(), copy.achievements.size());
    for (size_t i = 0; i < n; ++i) {
        if (m.achievements[i].achieve != copy.achievements[i].achieve ||
            m.achievements[i].reward != copy.achievements[i].reward) {
            return true;
        }
    }
    return false;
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

void UserData::loadData() {
    m_revisionAtLoad = m_source ? m_source->revision() : 0;
    RequestUtil::getInstance()->loadData(facebookId);
}

void UserData::onDataLoaded(const std::string& result) {
    gx::log("loaded1");
    rapidjson::Document doc;
    if (!gx::parseJson(result, doc) || !doc.IsObject()) {
        gx::log("cloud data: the answer is no JSON object; the local record stays");
        return;
    }
    const rapidjson::Value* entry = nullptr;
    auto it = doc.FindMember(
        rapidjson::Value(facebookId.data(), static_cast<rapidjson::SizeType>(facebookId.size())));
    if (it != doc.MemberEnd()) entry = &it->value;
    if (!entry || !entry->IsObject()) {
        gx::log("cloud data: no entry for this player; the local record stays");
        return;
    }
    parse(*entry);
}

void UserData::parse(const rapidjson::Value& entry) {
    cloud::read(entry, m_copy);
    gx::log("loaded2");
    m_apply = m_upload = false;
    if (!m_source) {
        m_lastDecision = SyncDecision::Nothing;
        return;
    }
    const CloudRecord local = m_source->read();
    SyncSides sides;
    sides.firstLogin = m_source->firstLogin();
    sides.localLevel = local.maxLevel;
    sides.cloudLevel = m_copy.maxLevel;
    sides.localAchievements = &local.achievements;
    sides.cloudAchievements = &m_copy.achievements;
    sides.localScores = &local.scores;
    sides.cloudScores = &m_copy.scores;
    m_lastDecision = decideSync(sides);
    if (m_lastDecision == SyncDecision::Apply && m_source->revision() != m_revisionAtLoad) {
        // The player went on playing while the copy was on its way: what the copy would replace
        // is newer than the copy.
        gx::log("cloud data: the record changed since the load was sent; uploading instead of applying");
        m_lastDecision = SyncDecision::Upload;
    }
    m_apply = m_lastDecision == SyncDecision::Apply;
    m_upload = m_lastDecision == SyncDecision::Upload;
    if (m_lastDecision == SyncDecision::Nothing) {
        gx::log("loaded3");
        gx::log("用户信息不需要同步");
        return;
    }
    updateData();
}

void UserData::updateData() {
    if (!m_source || (!m_apply && !m_upload)) return;
    if (m_upload) {
        gx::log("服务器数据更新");
        saveDatas();
    } else {
        gx::log("本地数据更新");
        const CloudRecord values = merged(m_source->read(), m_copy);
        m_source->apply(values);
        // What only this side had (a larger total, a flag, an achievement) goes to the service too.
        if (aheadOfCopy(values, m_copy)) saveDatas();
    }
    gx::log("用户信息同步完成");
    gx::NotificationCenter::getInstance().postNotification("onUserDataDownload");
}

void UserData::saveDatas() {
    if (!m_source || facebookId.empty()) return;
    RequestUtil::getInstance()->saveData(facebookId, cloud::write(facebookId, m_source->read()));
}
