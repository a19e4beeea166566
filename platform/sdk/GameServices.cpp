/*
 * Keeps best scores and achievement progress for one local player and mirrors them to a JSON file.
 * Activate loads the file, Authenticate then signs the player in, and only a signed-in player can
 * report scores or progress or open a view. An accepted report updates its map and saves the whole
 * store; accepted or refused, the answer goes to the callback through Later. The scripted queues
 * replace the default success of sign-ins and reports, one outcome at a time.
 */
#include "platform/sdk/GameServices.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/io/Paths.h"
#include "platform/engine/io/Settings.h"
#include "platform/sdk/JsonFile.h"
#include "platform/sdk/SdkSettings.h"

namespace engine::sdk {

namespace {
constexpr const char* kWho = "GameServices";
constexpr size_t kMaxIdLength = 256;
// The limit holds for boards and achievements separately, both when loading and when reporting.
constexpr size_t kMaxEntries = 10000;

bool ValidId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdLength;
}
}  // namespace

GameServices& GameServices::Instance() {
    static GameServices instance;
    return instance;
}

std::string GameServices::StorePath() {
    return Paths::PersistentDataDir() + "/game_services.json";
}

void GameServices::Activate() {
    mCalls.Add("Activate");
    // Loading just once keeps a repeated call from replacing the maps in memory; after Reset the
    // next call reads the file again.
    if (mActivated) return;
    mActivated = true;
    Load();
}

std::string GameServices::LocalUserName() const {
    return mAuthenticated ? Settings::GetString(SdkSettings::kLocalPlayerName, "Player") : "";
}

std::string GameServices::LocalUserId() const {
    return mAuthenticated ? "local-player" : "";
}

void GameServices::Authenticate(Done callback) {
    mCalls.Add("Authenticate");
    if (!mActivated) {
        DT_LOG_WARNING("GameServices: authenticate before activation, answered as failed");
        Later([cb = std::move(callback)] {
            if (cb) cb(false);
        });
        return;
    }
    if (mAuthenticated) {
        // Already signed in: no new sign-in flow, the answer comes on the next frame.
        Later([cb = std::move(callback)] {
            if (cb) cb(true);
        });
        return;
    }
    // Callers that arrive during a sign-in join this list and use up no scripted outcome, as one
    // is taken only when a flow starts.
    mWaiting.push_back(std::move(callback));
    if (mAuthenticating) return;  // one sign-in flow answers every waiting caller
    mAuthenticating = true;
    bool success = true;
    if (!mAuthOutcomes.empty()) {
        success = mAuthOutcomes.front();
        mAuthOutcomes.pop_front();
    }
    // The delay defaults to 3 frames and is held between 1 and 600, so a setting of 0 gives 1 and
    // 1000 gives 600.
    int frames = std::clamp(Settings::GetInt(SdkSettings::kGameServicesSignInFrames, 3), 1, 600);
    Later(
        [this, success] {
            mAuthenticating = false;
            mAuthenticated = success;
            DT_LOG_INFO("GameServices: sign-in {}", success ? "succeeded as the local player" : "failed");
            // Moving the list out first lets a callback call Authenticate again without changing
            // the vector being looped over. As mAuthenticating is already cleared, a retry after a
            // failure starts a new flow.
            auto waiting = std::move(mWaiting);
            mWaiting.clear();
            for (auto& cb : waiting)
                if (cb) cb(success);
        },
        frames);
}

void GameServices::SignOut() {
    mCalls.Add("SignOut");
    // Only the session and the open view end; scores and progress stay in memory and in the file.
    mAuthenticated = false;
    mView = GameServicesView::None;
}

bool GameServices::NextReport() {
    // Scores and progress share this queue. Both callers reach it after their own checks pass, so
    // a report refused there leaves the queue as it was.
    if (mReportOutcomes.empty()) return true;
    bool ok = mReportOutcomes.front();
    mReportOutcomes.pop_front();
    return ok;
}

void GameServices::ReportScore(int64_t score, const std::string& boardId, Done callback) {
    mCalls.Add("ReportScore", {std::to_string(score), boardId});
    bool ok = false;
    if (!mAuthenticated)
        DT_LOG_WARNING("GameServices: score for {} reported while signed out, refused", boardId);
    else if (!ValidId(boardId) || (mBoards.size() >= kMaxEntries && !mBoards.count(boardId)))
        DT_LOG_ERROR("GameServices: score for an invalid board id refused");
    else
        ok = NextReport();
    if (ok) {
        // A first score is stored as it is, even a negative one. Later ones keep the higher value,
        // so 300 after 500 leaves 500 but still answers true.
        auto [it, added] = mBoards.emplace(boardId, score);
        if (!added) it->second = std::max(it->second, score);
        Save();
    }
    Later([ok, cb = std::move(callback)] {
        if (cb) cb(ok);
    });
}

void GameServices::ReportProgress(const std::string& achievementId, double progress, Done callback) {
    mCalls.Add("ReportProgress", {achievementId, fmt::format("{}", progress)});
    // Non-finite values are refused up front because clamping can't repair a NaN. Finite ones out
    // of range are accepted, so 130 is stored as 100.
    bool ok = false;
    if (!mAuthenticated)
        DT_LOG_WARNING("GameServices: progress for {} reported while signed out, refused", achievementId);
    else if (!ValidId(achievementId) || !std::isfinite(progress) ||
             (mAchievements.size() >= kMaxEntries && !mAchievements.count(achievementId)))
        DT_LOG_ERROR("GameServices: invalid achievement report refused");
    else
        ok = NextReport();
    if (ok) {
        // Progress only moves forward, as on the service.
        double p = std::clamp(progress, 0.0, 100.0);
        auto [it, added] = mAchievements.emplace(achievementId, p);
        if (!added) it->second = std::max(it->second, p);
        Save();
    }
    Later([ok, cb = std::move(callback)] {
        if (cb) cb(ok);
    });
}

void GameServices::ShowLeaderboardUI() {
    mCalls.Add("ShowLeaderboardUI");
    if (!mAuthenticated) return;
    mView = GameServicesView::Leaderboards;
    mViewBoard.clear();
}

void GameServices::ShowLeaderboardUI(const std::string& boardId) {
    mCalls.Add("ShowLeaderboardUI", {boardId});
    if (!mAuthenticated) return;
    mView = GameServicesView::Leaderboard;
    mViewBoard = boardId;
}

void GameServices::SetDefaultLeaderboardForUI(const std::string& boardId) {
    mCalls.Add("SetDefaultLeaderboardForUI", {boardId});
    mDefaultBoard = boardId;
}

void GameServices::ShowAchievementsUI() {
    mCalls.Add("ShowAchievementsUI");
    if (!mAuthenticated) return;
    mView = GameServicesView::Achievements;
    mViewBoard.clear();
}

void GameServices::CloseView() {
    mCalls.Add("CloseView");
    mView = GameServicesView::None;
    mViewBoard.clear();
}

std::vector<LeaderboardEntry> GameServices::Leaderboards() const {
    std::vector<LeaderboardEntry> out;
    for (auto& [id, best] : mBoards) out.push_back({id, best});
    return out;
}

std::vector<AchievementEntry> GameServices::Achievements() const {
    std::vector<AchievementEntry> out;
    for (auto& [id, p] : mAchievements) out.push_back({id, p});
    return out;
}

// Zero stands both for an unknown board and for a best score of zero; Leaderboards tells them
// apart, as it lists stored boards only.
int64_t GameServices::BestScore(const std::string& boardId) const {
    auto it = mBoards.find(boardId);
    return it == mBoards.end() ? 0 : it->second;
}

double GameServices::AchievementProgress(const std::string& achievementId) const {
    auto it = mAchievements.find(achievementId);
    return it == mAchievements.end() ? 0 : it->second;
}

void GameServices::Load() {
    mBoards.clear();
    mAchievements.clear();
    auto j = JsonFile::ReadObject(StorePath(), kWho);
    if (!j) return;
    if (auto b = j->find("leaderboards"); b != j->end() && b->is_object()) {
        for (auto& [id, v] : b->items()) {
            if (mBoards.size() >= kMaxEntries) break;
            // Entries are judged one by one, so a bad one is skipped without losing the rest. A
            // score must be a JSON integer: 12 loads, 12.5 does not.
            if (ValidId(id) && v.is_number_integer())
                mBoards[id] = v.get<int64_t>();
            else
                DT_LOG_WARNING("GameServices: leaderboard entry {} in the store skipped", id.substr(0, 64));
        }
    }
    if (auto a = j->find("achievements"); a != j->end() && a->is_object()) {
        for (auto& [id, v] : a->items()) {
            if (mAchievements.size() >= kMaxEntries) break;
            if (ValidId(id) && v.is_number() && std::isfinite(v.get<double>()))
                mAchievements[id] = std::clamp(v.get<double>(), 0.0, 100.0);
            else
                DT_LOG_WARNING("GameServices: achievement entry {} in the store skipped", id.substr(0, 64));
        }
    }
}

void GameServices::Save() const {
    // Both objects are created up front so that both keys are written even when a map is empty.
    nlohmann::json j = {{"leaderboards", nlohmann::json::object()},
                        {"achievements", nlohmann::json::object()}};
    for (auto& [id, best] : mBoards) j["leaderboards"][id] = best;
    for (auto& [id, p] : mAchievements) j["achievements"][id] = p;
    JsonFile::WriteAtomic(StorePath(), j, kWho);
}

void GameServices::ScriptNextAuthenticate(bool success) {
    mAuthOutcomes.push_back(success);
}
void GameServices::ScriptNextReport(bool success) {
    mReportOutcomes.push_back(success);
}

// The store file isn't touched, so saved scores return with the next Activate. Callbacks still
// waiting for a sign-in are dropped unanswered.
void GameServices::Reset() {
    DropPending();
    mCalls.Clear();
    mActivated = mAuthenticated = mAuthenticating = false;
    mWaiting.clear();
    mAuthOutcomes.clear();
    mReportOutcomes.clear();
    mBoards.clear();
    mAchievements.clear();
    mView = GameServicesView::None;
    mViewBoard.clear();
    mDefaultBoard.clear();
}

}  // namespace engine::sdk
